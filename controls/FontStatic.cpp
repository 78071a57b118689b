/*
 * Paints a label in Arial at its own size and colours, from its window text, with an optional
 * ground and either one elided line or wrapped lines. Setters store a value and then repaint the
 * label, the dialog under it, or both. While the image store keeps first-screen texts, painting
 * uses a cached image of the face instead of drawing it.
 */
#include "FontStatic.h"

#include "BitmapDraw.h"
#include "StaticClick.h"
#include "ControlStyle.h"

#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <QFontMetrics>
#include <QPainter>

CFontStatic::CFontStatic(QWidget* parent, int id) : CWindow(parent, id) {}

void CFontStatic::PreSubclassWindow() { ModifyStyle(0, SS_NOTIFY); }

void CFontStatic::SetTextParams(const std::string& /*text*/, int size, COLORREF colour, UINT flags) {
  m_fontSize = size;
  if (colour == m_textColor) return;
  m_textColor = colour;
  // Centre wins over right and right over left, so at most one of the three flags ends up set.
  m_center = (flags & FONT_STATIC_CENTER) != 0;
  m_right = !m_center && (flags & FONT_STATIC_RIGHT) != 0;
  m_left = !m_center && !m_right && (flags & FONT_STATIC_LEFT) != 0;
  RepaintParent();
}

void CFontStatic::SetBackColor(COLORREF colour) {
  m_backColor = colour;
  m_backgroundSet = true;
  repaint();
}

void CFontStatic::SetTextColor(COLORREF colour) {
  m_textColor = colour;
  repaint();
  RepaintParent();
}

void CFontStatic::SetText(const std::string& text) {
  SetWindowText(text);
  RepaintParent();
}

void CFontStatic::SetFontSize(int size) {
  m_fontSize = size;
  RepaintParent();
}

void CFontStatic::SetBlinkOn(BOOL on) {
  SetAlignLeft(on);
  repaint();
}

void CFontStatic::SetWordWrap(BOOL on) {
  m_wordWrap = on != FALSE;
  update();
}

// Counts the request and invalidates the parent's area under the label before updating the label
// itself.
void CFontStatic::RepaintParent() {
  ++m_parentRepaints;
  InvalidateParentRect();
  update();
}

UINT CFontStatic::AlignmentFlags() const {
  if (m_left) return DT_LEFT;
  if (m_right) return DT_RIGHT;
  return DT_CENTER;
}

QFont CFontStatic::TextFont() const { return MakeFont("Arial", m_fontSize, 400); }

QString CFontStatic::DisplayedText() const {
  const QString text = QString::fromStdString(GetWindowText());
  if (m_wordWrap) return text;
  // Without word wrap the text is cut to the label's width with a trailing ellipsis.
  return QFontMetrics(TextFont()).elidedText(text, Qt::ElideRight, width());
}

void CFontStatic::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Draws the kept image instead of drawing the text directly.
  if (CImageStore::Instance().KeepsFirstScreenTexts()) {
    painter.drawImage(0, 0, KeptFace());
    return;
  }
  PaintFace(painter);
}

void CFontStatic::PaintFace(QPainter& painter) const {
  if (m_backgroundSet) painter.fillRect(rect(), ColorFromRef(m_backColor));
  if (GetWindowText().empty()) return;
  painter.setFont(TextFont());
  painter.setPen(ColorFromRef(m_textColor));
  // One vertically centred line, or lines wrapped at words from the top.
  const int flags = DrawTextFlagsToQt(AlignmentFlags() | DT_VCENTER | (m_wordWrap ? 0 : DT_SINGLELINE));
  painter.drawText(rect(), flags, DisplayedText());
}

QImage CFontStatic::KeptFace() const {
  // The key holds everything PaintFace reads (size, colours, ground, alignment, wrap, dimensions,
  // text), so a change to any of them gives a different image.
  const std::string ground = m_backgroundSet ? std::to_string(m_backColor) : "none";
  const std::string name = "font-static|" + std::to_string(m_fontSize) + "|" + std::to_string(m_textColor) + "|" +
                           ground + "|" + std::to_string(AlignmentFlags()) + "|" + (m_wordWrap ? "wrap" : "line") +
                           "|" + std::to_string(width()) + "x" + std::to_string(height()) + "|" + GetWindowText();
  // The lambda draws the face onto a transparent image of the label's size for this key.
  return CImageStore::Instance().TextImage(name, [this] {
    QImage image(size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    PaintFace(painter);
    return image;
  });
}

void CFontStatic::mouseReleaseEvent(QMouseEvent* event) {
  // The parent is notified of the click before the base class handles the release.
  NotifyStaticClick(*this, event);
  CWindow::mouseReleaseEvent(event);
}
