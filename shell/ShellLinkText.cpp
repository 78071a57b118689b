/*
 * A status label painting a dot and its text. StartBlink starts a timer, and each tick flips
 * m_bAlternate. TextColor chooses the steady, on or off colour from whether that timer is running
 * and from the flag. Every change calls update.
 */
#include "shell/ShellLinkText.h"

#include <QPainter>

namespace {
const QColor kSteady(0xd8, 0xde, 0xe9);
const QColor kBlinkOn(0xff, 0x6b, 0x5a);
const QColor kBlinkOff(0x8a, 0x93, 0xa3);
}  // namespace

CShellLinkText::CShellLinkText(QWidget* parent, int id) : CWindow(parent, id) {}

void CShellLinkText::StartBlink() {
  // Resetting the flag makes every blink begin with kBlinkOn.
  m_bAlternate = false;
  SetTimer(TIMER_BLINK, BLINK_MS);
  update();
}

void CShellLinkText::StopBlink() {
  KillTimer(TIMER_BLINK);
  m_bAlternate = false;
  update();
}

void CShellLinkText::SetFont(const QFont& font) {
  setFont(font);
  update();
}

QColor CShellLinkText::TextColor() const {
  if (!IsBlinking()) return kSteady;
  return m_bAlternate ? kBlinkOff : kBlinkOn;
}

void CShellLinkText::OnTimer(UINT id) {
  if (id != TIMER_BLINK) return;
  m_bAlternate = !m_bAlternate;
  update();
}

void CShellLinkText::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The dot is fixed green when not blinking and follows the text colour while blinking.
  const QColor dot = IsBlinking() ? TextColor() : QColor(0x27, 0xc2, 0x81);
  p.setPen(Qt::NoPen);
  p.setBrush(dot);
  const int d = 8;
  // An 8-pixel dot at x 2, centred vertically (height 20 puts it at y 6). The text starts at d + 8
  // = 16, six pixels right of the dot.
  p.drawEllipse(QRect(2, (height() - d) / 2, d, d));
  p.setPen(TextColor());
  p.setFont(font());
  p.drawText(rect().adjusted(d + 8, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
             QString::fromStdString(GetWindowText()));
}
