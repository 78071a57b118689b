/*
 * A progress bar whose range and position live in a CProgressState. The setters change that state
 * and then post a private repaint message to the window's own handle. OnMessage turns that message
 * into update(), so the caller never asks for the repaint directly. Painting reads lower, upper
 * and position back from the state.
 */
#include "shell/ShellProgressBar.h"

#include "platform/Messages.h"
#include "platform/qt/WindowHandle.h"

#include <QLinearGradient>
#include <QPainter>

#include <algorithm>

namespace {
// A private message number offset from WM_USER, handled only by OnMessage below.
constexpr UINT WM_PROGRESS_REPAINT = WM_USER + 0x7F01;
}

CShellProgressBar::CShellProgressBar(QWidget* parent, int id) : CWindow(parent, id), m_state(0, 100) {}

void CShellProgressBar::SetRange(int lower, int upper) {
  m_state.SetRange(lower, upper);
  // The position resets to the smaller bound, so SetRange(100, 0) leaves the position at 0.
  m_state.SetPos(std::min(lower, upper));
  GetHandle()->Post(WM_PROGRESS_REPAINT, 0, 0);
}

void CShellProgressBar::SetPos(int pos) {
  m_state.SetPos(pos);
  GetHandle()->Post(WM_PROGRESS_REPAINT, 0, 0);
}

void CShellProgressBar::SetBkColor(QColor colour) {
  m_background = colour;
  update();
}

LRESULT CShellProgressBar::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_PROGRESS_REPAINT) {
    update();
    return 0;
  }
  return CWindow::OnMessage(msg, wParam, lParam);
}

void CShellProgressBar::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  p.setPen(QColor(0x3a, 0x41, 0x4d));
  // The trough is the background colour darkened by a factor of 2.6.
  p.setBrush(m_background.darker(260));
  p.drawRoundedRect(r, 3, 3);
  const int lower = GetLower();
  const int span = GetUpper() - lower;
  // An empty or reversed range draws only the trough and never divides by zero.
  if (span <= 0) return;
  // For range 0..100 at position 25, part is 0.25. In a 203-pixel-wide widget the fill rectangle
  // is 200 wide, so 50 pixels are drawn.
  const double part = std::clamp(static_cast<double>(GetPos() - lower) / span, 0.0, 1.0);
  if (part <= 0.0) return;
  QRectF fill = r.adjusted(1, 1, -1, -1);
  fill.setWidth(fill.width() * part);
  // The gradient spans only the filled part, so the full colour range shows at any progress.
  QLinearGradient g(fill.topLeft(), fill.topRight());
  g.setColorAt(0, QColor(0x1f, 0x6f, 0xd0));
  g.setColorAt(1, QColor(0x2f, 0xc0, 0xff));
  p.setPen(Qt::NoPen);
  p.setBrush(g);
  p.drawRoundedRect(fill, 2, 2);
}
