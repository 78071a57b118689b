// Process-wide hooks of the window layer, installed on the application the
// first time a window is made: the focus history the windows' focus
// handlers are told about.
#pragma once

class QWidget;

class CWindowHooks {
public:
  // Installs the hooks on the running application (once per application).
  static void Install();
  // The widget that held the focus before the current focus change began
  // (valid inside a focus-in handler; null when none or unknown).
  static QWidget* FocusBefore();
};
