#include "shell/PagePlaceholder.h"

#include "model/ShellGlobals.h"
#include "platform/qt/FontMapping.h"

#include <QPainter>

CPagePlaceholder::CPagePlaceholder(QWidget* parent, const std::string& english, const std::string& chinese)
    : CWindow(parent), m_english(english), m_chinese(chinese) {}

std::string CPagePlaceholder::Title() const { return g_bChinese ? m_chinese : m_english; }

void CPagePlaceholder::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(rect(), QColor(0x1e, 0x22, 0x29));
  const QRectF frame = QRectF(rect()).adjusted(6.5, 6.5, -6.5, -6.5);
  p.setPen(QPen(QColor(0x3a, 0x41, 0x4d), 1.0, Qt::DashLine));
  p.setBrush(QColor(0x26, 0x2b, 0x33));
  p.drawRoundedRect(frame, 8, 8);
  p.setPen(QColor(0x8a, 0x93, 0xa3));
  p.setFont(MakeFont(g_bChinese ? "微软雅黑" : "Arial", -22, 600));
  p.drawText(rect(), Qt::AlignCenter, QString::fromStdString(Title()));
}
