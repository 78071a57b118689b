#include "Show_Link.h"

#include "BitmapDraw.h"
#include "ControlStyle.h"

#include <QPainter>
#include <QStyleOptionButton>

namespace {
// The caption is centred in the client area less this much on the right.
constexpr int kRightInset = 19;
}  // namespace

CShow_Link::CShow_Link(QWidget* parent, int id) : CWindow(parent, id) {}

void CShow_Link::PreSubclassWindow() {
  m_drawMode = ButtonKindFromStyle(GetStyle());
  SetStyle(OwnerDrawStyleFor(GetStyle()));
  update();
}

void CShow_Link::StartBlink() {
  m_blinking = true;
  m_phase = false;
  SetTimer(kBlinkTimer, kBlinkMs);
}

void CShow_Link::StopBlink() {
  m_blinking = false;
  m_phase = false;
  KillTimer(kBlinkTimer);
  update();
}

void CShow_Link::SetFont(const QFont* font) {
  m_font = font;
  update();
}

COLORREF CShow_Link::CurrentTextColor() const {
  if (!m_blinking) return m_textColor;
  return m_phase ? m_altBlinkColor : m_blinkColor;
}

void CShow_Link::OnTimer(UINT id) {
  if (id != kBlinkTimer) return CWindow::OnTimer(id);
  m_phase = !m_phase;
  update();
}

void CShow_Link::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QString caption = QString::fromStdString(GetWindowText());
  if (m_drawMode == BUTTON_KIND_RADIO) return;
  if (m_drawMode == BUTTON_KIND_CHECK) {
    QStyleOptionButton option;
    option.initFrom(this);
    option.text = caption;
    style()->drawControl(QStyle::CE_CheckBox, &option, &painter, this);
    return;
  }
  painter.fillRect(rect(), ColorFromRef(m_background));
  painter.setPen(ColorFromRef(CurrentTextColor()));
  painter.setFont(m_font ? *m_font : font());
  painter.drawText(rect().adjusted(0, 0, -kRightInset, 0), Qt::AlignCenter | Qt::TextSingleLine, caption);
}
