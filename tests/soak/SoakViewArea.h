// The main window's own controls: the input source buttons, the mode
// preset buttons, the system menu (language, about box), and the exit
// button and the main window's close box, whose three-answer question gets
// every answer that stays: Cancel, Escape, its close box, or YES with the
// save it asks for cancelled; while the device's data are read the exit
// asks whether to quit without saving, and the run stays; while a transfer
// runs, the run leaves it or not, and stays at the next question.
#pragma once

#include "SoakArea.h"

#include <string>

class CSaveData_Dlg;
class CSoakFiles;
class CSoakMessageBoxes;
class CSoakModals;

class CSoakViewArea : public CSoakArea {
public:
  CSoakViewArea(CSoakSession& session, CSoakModals& modals, CSoakFiles& files, CSoakMessageBoxes& boxes);
  const char* Name() const override { return "main window"; }
  int Weight() const override { return 10; }
  void Act() override;

  // The ids of the view's controls this area uses.
  static bool IsViewControl(int id);
  static bool IsModeButton(int id);

private:
  // The exit's question whether to leave the transfers under way.
  static bool IsLeavingQuestion(const std::string& text);
  void TryToExit();
  void AnswerToStay(CSaveData_Dlg& question);

  CSoakFiles& m_files;
  CSoakMessageBoxes& m_boxes;
  bool m_exiting = false;
};
