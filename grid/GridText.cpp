/*
 * Maps a DrawText format onto Qt alignment and text flags, then draws the text once, eliding or
 * wrapping it as the format asks.
 */
#include "GridText.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

int HorizontalAlignment(UINT format) {
  if (format & DT_CENTER) return Qt::AlignHCenter;
  if (format & DT_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

int VerticalAlignment(UINT format) {
  // Vertical placement applies to single lines only, as DrawText does.
  if (!(format & DT_SINGLELINE)) return Qt::AlignTop;
  if (format & DT_VCENTER) return Qt::AlignVCenter;
  if (format & DT_BOTTOM) return Qt::AlignBottom;
  return Qt::AlignTop;
}

}  // namespace

void DrawGridText(QPainter& painter, const QRect& rect, const QString& text, UINT format) {
  // An empty or inverted area, or no text, draws nothing.
  if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty()) return;
  int flags = HorizontalAlignment(format) | VerticalAlignment(format);
  QString shown = text;
  if (format & DT_SINGLELINE) {
    flags |= Qt::TextSingleLine;
    // Only single lines are elided, to the area's width; a multi-line format wraps instead when
    // DT_WORDBREAK is set.
    if (format & DT_END_ELLIPSIS) shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
  } else if (format & DT_WORDBREAK) {
    flags |= Qt::TextWordWrap;
  }
  painter.drawText(rect, flags, shown);
}
