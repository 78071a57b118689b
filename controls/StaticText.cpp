/*
 * Maps a static control's window style to DrawText flags, then maps those flags to Qt alignment
 * and text flags plus an elide mode, and draws the text with them.
 */
#include "StaticText.h"

#include "ControlStyle.h"

#include "platform/qt/WindowStyles.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStringList>

UINT StaticTextFlags(UINT style) {
  UINT flags = 0;
  if (style & SS_CENTER) flags |= DT_CENTER;
  if (style & SS_RIGHT) flags |= DT_RIGHT;
  if (style & SS_CENTERIMAGE) flags |= DT_VCENTER | DT_SINGLELINE;
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  if (style & SS_WORDELLIPSIS) flags |= DT_WORD_ELLIPSIS;
  if (style & SS_ENDELLIPSIS) flags |= DT_END_ELLIPSIS;
  if (style & SS_PATHELLIPSIS) flags |= DT_PATH_ELLIPSIS;
  if ((style & 0xC20C) == 0) flags |= DT_WORDBREAK;
  return flags;
}

namespace {

int QtFlags(UINT dt) {
  // Centre wins over right when both are set; neither gives left.
  int qt = (dt & DT_CENTER) ? Qt::AlignHCenter : ((dt & DT_RIGHT) ? Qt::AlignRight : Qt::AlignLeft);
  if (dt & DT_SINGLELINE) {
    // Vertical alignment applies only to a single line; multi-line text always starts at the top.
    qt |= Qt::TextSingleLine |
          ((dt & DT_VCENTER) ? Qt::AlignVCenter : ((dt & DT_BOTTOM) ? Qt::AlignBottom : Qt::AlignTop));
  } else {
    qt |= Qt::AlignTop;
    if (dt & DT_WORDBREAK) qt |= Qt::TextWordWrap;
  }
  // Without DT_NOPREFIX, '&' marks a mnemonic and is not drawn.
  if (!(dt & DT_NOPREFIX)) qt |= Qt::TextShowMnemonic;
  if (dt & DT_NOCLIP) qt |= Qt::TextDontClip;
  return qt;
}

Qt::TextElideMode ElideMode(UINT dt) {
  // A path ellipsis wins and cuts from the middle; word and end ellipses both cut at the right.
  if (dt & DT_PATH_ELLIPSIS) return Qt::ElideMiddle;
  if (dt & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) return Qt::ElideRight;
  return Qt::ElideNone;
}

}  // namespace

void DrawStaticText(QPainter& painter, const QRect& rect, const QString& text, UINT dtFlags) {
  QString shown = text;
  const Qt::TextElideMode elide = ElideMode(dtFlags);
  if (elide != Qt::ElideNone) {
    // Each line that does not fit is shortened with an ellipsis.
    const QFontMetrics metrics(painter.font());
    // A single line is elided as one string; otherwise each '\n'-separated line is cut to the
    // rectangle's width on its own.
    QStringList lines = (dtFlags & DT_SINGLELINE) ? QStringList{text} : text.split('\n');
    for (QString& line : lines) line = metrics.elidedText(line, elide, rect.width());
    shown = lines.join('\n');
  }
  painter.drawText(rect, QtFlags(dtFlags), shown);
}
