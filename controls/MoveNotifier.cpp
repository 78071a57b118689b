#include "MoveNotifier.h"

#include "platform/Messages.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowStyles.h"

#include <QMouseEvent>

bool CMoveNotifier::OnMouseMove(CWindow& control, const QPoint& position, WPARAM keyFlags) {
  if (!m_on) return false;
  if (m_last && *m_last == position) return false;
  m_last = position;
  control.SendToParent(WM_CTRL_MOUSEMOVE, keyFlags, static_cast<LPARAM>(control.GetDlgCtrlID()));
  return true;
}

WPARAM MouseKeyFlags(const QMouseEvent* event) {
  WPARAM flags = 0;
  const auto buttons = event->buttons();
  if (buttons & Qt::LeftButton) flags |= MK_LBUTTON;
  if (buttons & Qt::RightButton) flags |= MK_RBUTTON;
  if (buttons & Qt::MiddleButton) flags |= MK_MBUTTON;
  if (event->modifiers() & Qt::ShiftModifier) flags |= MK_SHIFT;
  if (event->modifiers() & Qt::ControlModifier) flags |= MK_CONTROL;
  return flags;
}
