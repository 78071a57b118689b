/*
 * Turns mouse moves, hover-timer ticks and leaves into Entered, Left or None changes, following
 * the tracker's mode.
 */
#include "HoverTracker.h"

CHoverTracker::Change CHoverTracker::OnMouseMove(bool inside) {
  switch (m_mode) {
    case Mode::OnMove:
      if (inside && !m_hovered) {
        m_hovered = true;
        return Change::Entered;
      }
      if (!inside && m_hovered) {
        m_hovered = false;
        return Change::Left;
      }
      return Change::None;
    case Mode::OnHover:
      if (inside) m_armed = true;
      return Change::None;
    case Mode::Once:
      if (inside && !m_hovered) {
        m_hovered = true;
        return Change::Entered;
      }
      return Change::None;
  }
  return Change::None;
}

// Only an armed hover counts. The arm is used up even when the control was already hovered.
CHoverTracker::Change CHoverTracker::OnHoverTime() {
  if (!m_armed) return Change::None;
  m_armed = false;
  if (m_hovered) return Change::None;
  m_hovered = true;
  return Change::Entered;
}

CHoverTracker::Change CHoverTracker::OnLeave() {
  m_armed = false;
  if (!m_hovered) return Change::None;
  m_hovered = false;
  return Change::Left;
}
