// Ends a gesture in progress when its control can no longer hear the input
// that would end it, for every widget of the program at once, so no control
// has to remember it: a spin's arrow or a button held, a fader's thumb or a
// graph's handle dragged, a key held in a field.
//
// A mouse gesture ends when its widget is disabled (a transfer covers every
// window), hidden, its window deactivated, or a button event goes to another
// window (a popup or another window took the mouse). From that moment the
// widget's timers tick for nothing and its input is dropped; then, from the
// event loop (never inside whatever disabled or hid it), the widget's
// CWindow::OnCancelMode ends it as a release away from it would.
//
// A key's auto-repeat is input only at the widget its press went to, and
// only until the focus moves or that widget loses its input as above: a
// stepping key never steps again after an interruption, nor in a control
// that did not see it go down. Each press of a key is input as always.
#pragma once

class QEvent;
class QWidget;

class CGestureGuard {
public:
  // Sees every event on its way to a widget first (the window layer's
  // input filter hands each over): follows the gestures, ends one whose
  // widget lost its input. True: the event goes no further.
  static bool Filter(QWidget* receiver, QEvent* event);
  // The keyboard focus moved: a key held ends.
  static void FocusMoved();
  // From the moment `w`'s gesture lost its input until its end is
  // delivered: its timers tick for nothing meanwhile.
  static bool IsEnding(const QWidget* w);
  // The widget holding the mouse, and the one holding a key (null: none).
  static QWidget* MouseHolder();
  static QWidget* KeyHolder();
};
