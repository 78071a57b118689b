// What the main frame asks of the application when one of its commands
// replaces the open document (there is one at a time): close it, or open a
// new document with the editor's view or with the start page. The
// application is the host; commands the frame does not handle itself (the
// about box) go to it too.
#pragma once

class CCaptionView;
class CQRB517View;

class IDocumentHost {
public:
  virtual ~IDocumentHost() = default;
  // Closes the open document with its child frame and view (the view's
  // link is shut down first); nothing happens when none is open.
  virtual void CloseDocument() = 0;
  // A new document, its child frame and the editor's view after its first display.
  virtual CQRB517View* OpenEditorDocument() = 0;
  // A new document whose child frame holds the start page.
  virtual CCaptionView* OpenStartPageDocument() = 0;
  // An application command (57664, the about box); true when handled.
  virtual bool OnAppCommand(int id) = 0;
};
