// The main window's own controls: the input source buttons, the mode
// preset buttons, the system menu (language, about box) and the exit
// button, whose question is answered so that the program stays (the save
// it offers is cancelled).
#pragma once

#include "SoakArea.h"

class CSoakFiles;
class CSoakMessageBoxes;

class CSoakViewArea : public CSoakArea {
public:
  CSoakViewArea(CSoakSession& session, CSoakMessageBoxes& boxes, CSoakFiles& files);
  const char* Name() const override { return "main window"; }
  int Weight() const override { return 10; }
  void Act() override;

  // The ids of the view's controls this area uses.
  static bool IsViewControl(int id);
  static bool IsModeButton(int id);

private:
  void TryToExit();

  CSoakMessageBoxes& m_boxes;
  CSoakFiles& m_files;
};
