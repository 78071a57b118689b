/*
 * A label that paints its own window text. Each paint fills its background colour, picks a bold
 * face by the global language flag, and centres the text when flag 0x20 is set. The setters store
 * their value and repaint, and SetTextParams sets the text last.
 */
#include "shell/ShellFontStatic.h"

#include "model/ShellGlobals.h"
#include "platform/qt/FontMapping.h"

#include <QPainter>

namespace {
constexpr UINT kCentred = 0x20;
}

CShellFontStatic::CShellFontStatic(QWidget* parent, int id) : CWindow(parent, id) {}

void CShellFontStatic::SetTextParams(const std::string& text, int size, QColor colour, UINT flags) {
  m_nSize = size;
  if (colour != m_text) {
    m_text = colour;
    m_nFlags = flags;
  }
  SetWindowText(text);
}

void CShellFontStatic::SetTextColor(QColor colour) {
  m_text = colour;
  update();
}

void CShellFontStatic::SetBackColor(QColor colour) {
  m_background = colour;
  update();
}

void CShellFontStatic::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), m_background);
  p.setPen(m_text);
  // g_bChinese is read on every paint, so a language switch shows at the next repaint.
  p.setFont(MakeFont(g_bChinese ? "宋体" : "Arial", m_nSize, 600));
  // Only bit 0x20 is read; without it the text is left-aligned and vertically centred.
  const Qt::Alignment align = (m_nFlags & kCentred) ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignVCenter);
  p.drawText(rect(), align, QString::fromStdString(GetWindowText()));
}
