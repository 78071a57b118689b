// A dialog drawn on the program's dark ground with the accent line on top,
// as the link's dialogs are (see LinkDialogLook.h).
#pragma once

#include "platform/qt/DialogWindow.h"

class CGroundDialog : public CDialogWindow {
public:
  using CDialogWindow::CDialogWindow;

protected:
  void paintEvent(QPaintEvent* event) override;
};
