/*
 * Reports mouse moves to the parent, skipping repeats of one position, and turns Qt mouse state
 * into MK_ key flags.
 */
#include "MoveNotifier.h"

#include "platform/Messages.h"
#include "platform/qt/KeyMapping.h"
#include "platform/qt/Window.h"

#include <QMouseEvent>

bool CMoveNotifier::OnMouseMove(CWindow& control, const QPoint& position, WPARAM keyFlags) {
  if (!m_on) return false;
  // The first move after switching on always passes, since no position is stored yet.
  if (m_last && *m_last == position) return false;
  m_last = position;
  control.SendToParent(WM_CTRL_MOUSEMOVE, keyFlags, static_cast<LPARAM>(control.GetDlgCtrlID()));
  return true;
}

WPARAM MouseKeyFlags(const QMouseEvent* event) { return MouseKeyFlagsFrom(event->buttons(), event->modifiers()); }
