/*
 * Holds at most one mouse holder and one key holder as opaque pointers. Each event method updates
 * them and returns the holder that lost its gesture, for the caller to end.
 */
#include "GestureState.h"

CGestureState::Widget CGestureState::Pressed(Widget w, bool onHolder, int button) {
  // A press on or around the current holder, such as a second button, leaves the gesture with it.
  if (m_mouseHolder && onHolder) return nullptr;
  const Widget lost = m_mouseHolder;
  m_mouseHolder = w;
  m_button = button;
  return lost;
}

CGestureState::Widget CGestureState::Released(bool onHolder, bool allUp) {
  if (!m_mouseHolder) return nullptr;
  if (onHolder) {
    // A release while other buttons are still down keeps the holder.
    if (allUp) m_mouseHolder = nullptr;
    return nullptr;
  }
  const Widget lost = m_mouseHolder;
  m_mouseHolder = nullptr;
  return lost;
}

bool CGestureState::KeyPressed(Widget w, int key, bool autoRepeat, bool onKeyHolder) {
  const bool held = m_keyHolder && onKeyHolder && key == m_key;
  // A repeat changes nothing; it counts as input only when it is the held key at its holder.
  if (autoRepeat) return held;
  if (!held) {
    m_keyHolder = w;
    m_key = key;
  }
  return true;
}

bool CGestureState::KeyReleased(int key, bool autoRepeat, bool onKeyHolder) {
  const bool held = m_keyHolder && onKeyHolder && key == m_key;
  if (autoRepeat) return held;
  if (held) EndKeyGesture();
  return true;
}

bool CGestureState::InputLost(Widget w) {
  if (!w) return false;
  if (w == m_keyHolder) EndKeyGesture();
  if (w != m_mouseHolder) return false;
  m_mouseHolder = nullptr;
  return true;
}

void CGestureState::Forget(Widget w) {
  if (!w) return;
  if (w == m_keyHolder) EndKeyGesture();
  if (w == m_mouseHolder) m_mouseHolder = nullptr;
}

void CGestureState::EndKeyGesture() {
  m_keyHolder = nullptr;
  m_key = 0;
}
