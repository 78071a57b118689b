// The hidden helper window (child 1000 of the main view) that shows a
// message box which closes itself after a second. It ends only the box it
// opened itself, as that box's Return would, through the window layer; it
// never makes key presses for whatever window has the focus.
#pragma once

#include "platform/qt/Window.h"

#include <string>

class CMessageBox;

class CMsgBox : public CWindow {
public:
  static constexpr int CHILD_ID = 1000;
  static constexpr UINT TIMER_PRESS_RETURN = 100;
  static constexpr int AUTO_CLOSE_MS = 1000;
  static constexpr const char* WINDOW_NAME = "{62BAB41D-B6BB-402C-89EF-5B86830DF68C}";

  CMsgBox();

  // Makes the hidden window under `parent`, once; TRUE when it exists.
  BOOL Create(QWidget* parent);
  bool IsCreated() const { return m_bCreated; }

  // An OK box with `text` and the application's caption that closes itself
  // after a second as if its Return were pressed; the box's answer.
  int ShowAutoClose(const std::string& text);
  // Presses Return on the box this window opened; FALSE when none is open.
  BOOL PressReturn();
  // The box ShowAutoClose has open, or null.
  CMessageBox* OpenBox() const { return m_pBox; }

protected:
  void OnTimer(UINT id) override;

private:
  std::string m_strText;
  bool m_bCreated = false;
  CMessageBox* m_pBox = nullptr;
};
