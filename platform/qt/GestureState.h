// Which widget holds a gesture in progress, and what each input or window
// event means for it (CGestureGuard feeds it the events; widgets are opaque
// keys here, so the rules are tested without a display):
//  - the mouse: held by the widget a button went down on, until the buttons
//    are up again. A button event at a widget that neither holds it nor
//    contains the holder (Qt hands an ignored press on to the parents) means
//    the holder lost the mouse: a popup or another window has it now;
//  - a key: held by the widget its press went to, until it comes up. Its
//    auto-repeat is input only there, and only while the gesture lasts;
//    any move of the keyboard focus ends it;
//  - either ends when its widget can no longer hear its end (disabled,
//    hidden, its window deactivated): InputLost.
#pragma once

class CGestureState {
public:
  using Widget = const void*;

  // ---- The mouse ----------------------------------------------------------------------
  // A button went down at `w` (a press or a double click); `onHolder`: `w`
  // holds the mouse or contains the widget that does. Returns the holder
  // that lost the mouse to it (null: none); `w` holds it from now on.
  Widget Pressed(Widget w, bool onHolder, int button);
  // A button came up (`onHolder`: where the holder is, or around it);
  // `allUp`: no button is down any more. Returns the holder that lost the
  // mouse (null: none).
  Widget Released(bool onHolder, bool allUp);
  Widget MouseHolder() const { return m_mouseHolder; }
  // The button that began the mouse's gesture.
  int HeldButton() const { return m_button; }

  // ---- Keys ---------------------------------------------------------------------------
  // A key went down at `w` (`onKeyHolder`: `w` holds the key gesture or
  // contains the widget that does, as Qt hands an ignored key on). True when
  // it is input: a first press, or the repeat of the key held there.
  bool KeyPressed(Widget w, int key, bool autoRepeat, bool onKeyHolder);
  // A key came up. True when it is input: a key's own release, or a
  // repeat's release while its gesture lasts.
  bool KeyReleased(int key, bool autoRepeat, bool onKeyHolder);
  Widget KeyHolder() const { return m_keyHolder; }
  void FocusMoved() { EndKeyGesture(); }

  // ---- Either -------------------------------------------------------------------------
  // `w` can no longer hear the end of its gestures: they end. True when it
  // held the mouse (the caller ends that gesture as a release would).
  bool InputLost(Widget w);
  // `w` is gone: its gestures are forgotten, nothing is ended.
  void Forget(Widget w);

private:
  void EndKeyGesture();

  Widget m_mouseHolder = nullptr;
  int m_button = 0;
  Widget m_keyHolder = nullptr;
  int m_key = 0;
};
