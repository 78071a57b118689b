// The channel pages of the main window (the Signal Input page, the output
// page with its strips, vehicle diagram and speaker roles, the Volume
// page): switched by their buttons, and used through every control a page
// shows (the EQ graphs of the input and output pages also by their band
// handles). After a quiet period each page is shown by its button
// and must show what the model holds: loading it again from the model
// changes none of its controls and sends nothing.
#pragma once

#include "SoakArea.h"

class CWindow;
class IViewPage;

class CSoakPagesArea : public CSoakArea {
public:
  using CSoakArea::CSoakArea;
  const char* Name() const override { return "pages"; }
  int Weight() const override { return 45; }
  void Act() override;
  void CheckQuiet() override;

  // The page shown, and a page's name for the journal.
  IViewPage* ShownPage();
  static const char* PageName(int page);
  // Shows `page` with a click on its button; false when it did not show.
  bool ShowByButton(int page);
  // Loads the page shown from the model again; every control that changes
  // goes to the session as a problem.
  void CheckShownPage();

private:
  bool DragGraphBand(CWindow& page);
};
