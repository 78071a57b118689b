// The frame inside the main window that holds the main view: no caption, no
// border, at (0, 0) with 1254 x 775 pixels until the view's first display
// shrinks it to the form.
#pragma once

#include "platform/qt/Window.h"

class CChildFrame : public CWindow {
public:
  static constexpr int WIDTH = 1254;
  static constexpr int HEIGHT = 775;

  explicit CChildFrame(QWidget* mainFrame);
  // Shrinks (never grows) the frame to hold a view of `size`.
  void FitToView(QSize size);
};
