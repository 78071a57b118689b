// Process-wide hooks of the window layer, installed on the application the
// first time a window is made:
//  - pre-translation: a key or mouse-button event on its way to a widget
//    inside our windows first goes to the PreTranslateMessage of the
//    innermost window around it, then to each window further out up to the
//    top-level one (a control, its strip, its page, the page host, the
//    view); the first that reports it handled ends it, else the event goes
//    on to the widget as usual. It sees events sent by tests as well as the
//    keyboard's and mouse's own;
//  - keys for a disabled widget, or one inside a disabled window, go
//    nowhere: no window's pre-translation, no key handling of the widget's
//    own (a covered question neither answers Return nor closes on Escape);
//  - click focus: after the hooks, a press gives the focus to the pressed
//    widget that takes focus on clicks, so a hook that moved the focus away
//    never leaves a clicked edit without it;
//  - the focus history the windows' focus handlers are told about.
#pragma once

class QEvent;
class QWidget;

class CWindowHooks {
public:
  // Installs the hooks on the running application (once per application).
  static void Install();
  // The widget that held the focus before the current focus change began
  // (valid inside a focus-in handler; null when none or unknown).
  static QWidget* FocusBefore();
  // Runs the pre-translation walk for `event` addressed to `target`: true
  // when a window handled it (the event must then go no further).
  static bool PreTranslate(QWidget* target, QEvent* event);
};
