// The optional mouse-move notice to the parent: WM_CTRL_MOUSEMOVE (key
// flags, control id), sent once per distinct position while switched on.
#pragma once

#include "platform/WinTypes.h"

#include <QPoint>

#include <optional>

class CWindow;
class QMouseEvent;

class CMoveNotifier {
public:
  void Enable(bool on) { m_on = on; }
  bool IsEnabled() const { return m_on; }
  // Sends the notice when switched on and the position is new; true when sent.
  bool OnMouseMove(CWindow& control, const QPoint& position, WPARAM keyFlags);

private:
  bool m_on = false;
  std::optional<QPoint> m_last;
};

// MK_ key flags of a mouse event.
WPARAM MouseKeyFlags(const QMouseEvent* event);
