// The application object: start-up in its fixed order (sockets, the
// registration switches, the screen's 96-dpi rule, the timer frequency, the
// device defaults, the shared fonts, brush and role menu, the language, the
// main frame with its icon, the first document with its view), the exit,
// and the message-box override every ordinary box of the program goes through.
#pragma once

#include "platform/WinTypes.h"
#include "platform/qt/ImageStore.h"
#include "shell/DocumentHost.h"

#include <functional>
#include <future>
#include <memory>
#include <string>
#include <vector>

class CCaptionView;
class CChildFrame;
class CMainFrame;
class CQRB517Doc;
class CQRB517View;
class CShellServices;
class QWidget;

constexpr int IDS_SOCKETS_FAILED = 105;
constexpr int IDS_APP_TITLE = 57344;

class CQRB517App : public IDocumentHost {
public:
  explicit CQRB517App(std::vector<std::string> arguments = {});
  ~CQRB517App() override;
  CQRB517App(const CQRB517App&) = delete;
  CQRB517App& operator=(const CQRB517App&) = delete;

  // The one application object while it exists (null otherwise).
  static CQRB517App* Instance();

  // Start-up: TRUE to run the message loop, FALSE to end at once.
  BOOL InitInstance();
  // Exit: the link shut-down (once), the windows, the shared objects.
  int ExitInstance();
  // The registration switches: FALSE when one ends start-up.
  BOOL InitATL();
  // The message-box override: caption and self-closing by the display code;
  // one box at a time (a notice raised behind an open box waits for it).
  int DoMessageBox(const std::string& text, UINT type, int displayCode);
  // The caption of ordinary message boxes (string 57344, "MQ-T3").
  static std::string AppTitle();

  // Closes the main window for a termination signal: the link shut-down
  // first, no exit question.
  void CloseMainWindow();

  // Command 57664: the about box, modal over the main window.
  void OnAppAbout();

  // ---- The document the main frame's commands replace.
  void CloseDocument() override;
  CQRB517View* OpenEditorDocument() override;
  CCaptionView* OpenStartPageDocument() override;
  bool OnAppCommand(int id) override;

  CMainFrame* GetMainFrame() const { return m_pMainFrame.get(); }
  CQRB517View* GetView() const { return m_pView; }
  // The start page while it is the open document (null otherwise).
  CCaptionView* GetStartPage() const { return m_pStartPage; }
  CQRB517Doc* GetDocument() const { return m_pDocument.get(); }
  bool EndedBySwitch() const { return m_bEndedBySwitch; }

  // The sockets step's result (tests make it fail); default: ignore SIGPIPE, true.
  void SetSocketsInit(std::function<bool()> init) { m_socketsInit = std::move(init); }
  // What start-up waits for before it first lays out or draws text (the
  // font configuration a helper is reading): it is put behind the font gate
  // (CFontGate) when start-up begins, and whatever draws text first waits
  // there once. A start that shows only kept images waits after its first
  // paint, when the other pages are built.
  void SetBeforeFirstText(std::function<void()> wait) { m_beforeFirstText = std::move(wait); }
  // Images drawn in an earlier run, offered to the image store once the
  // program's own image makers are registered (before the first image).
  void SetImagesDrawnBefore(std::function<CImageStore::Images()> images) { m_imagesDrawnBefore = std::move(images); }

  // The first document's model depends on the device defaults and on nothing
  // the window library makes: the program sets the defaults and starts
  // building the model on a helper before the application object exists
  // (which takes longer than the model), and hands the start-up the result.
  using StartedDocument = std::future<std::unique_ptr<CQRB517Doc>>;
  static StartedDocument StartFirstDocument();
  // Start-up then neither sets the device defaults again nor builds another model.
  void SetStartedDocument(StartedDocument document) { m_pendingDocument = std::move(document); }

private:
  static StartedDocument BuildDocumentOnHelper();
  static bool InitSockets();
  BOOL OpenFirstDocument();
  // A new child frame filling the main frame, for the next document's view.
  CChildFrame* NewChildFrame();
  void RemoveMenuAndShow();

  std::vector<std::string> m_arguments;
  std::function<bool()> m_socketsInit;
  std::unique_ptr<CShellServices> m_pServices;
  std::unique_ptr<CQRB517Doc> m_pDocument;
  // The model, built on a helper while the frames are made (or since before
  // the application object); the first document takes it.
  StartedDocument m_pendingDocument;
  std::function<void()> m_beforeFirstText;
  bool m_bFontGateSet = false;
  std::function<CImageStore::Images()> m_imagesDrawnBefore;
  std::unique_ptr<CMainFrame> m_pMainFrame;
  CChildFrame* m_pChildFrame = nullptr;
  CQRB517View* m_pView = nullptr;
  CCaptionView* m_pStartPage = nullptr;
  bool m_bEndedBySwitch = false;
  bool m_bExited = false;
};

// The application's message box (through the application object's override
// when there is one); the answer IDOK, IDCANCEL, IDYES or IDNO.
int AppMessageBox(const std::string& text, UINT type, int displayCode);
// The same with the wider argument list; the owner, the caption and the
// spare argument are not used: the caption is the application title or the
// display code's.
int ShowMsgBox(QWidget* owner, const std::string& text, const std::string& caption, UINT type, UINT spare,
               int displayCode);
