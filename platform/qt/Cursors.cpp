/*
 * Draws the program's own hand cursor into a transparent 32 by 32 image and maps classic cursor
 * ids onto Qt's built-in shapes. The standard hand id is served by the same program hand.
 */
#include "Cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

QImage HandCursorImage() {
  // Premultiplied ARGB keeps the antialiased edges' alpha while the path is painted over the
  // transparent fill.
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  // A pointing hand: the index finger's tip is the hot spot at (5, 0).
  QPainterPath hand;
  hand.moveTo(3.5, 2.5);
  hand.quadTo(5.5, -0.5, 7.5, 2.5);
  hand.lineTo(7.5, 11.5);
  hand.quadTo(9.5, 9.5, 11.5, 11.5);
  hand.quadTo(13.5, 9.5, 15.5, 12.0);
  hand.quadTo(17.5, 10.5, 19.5, 13.0);
  hand.lineTo(19.5, 21.0);
  hand.quadTo(18.5, 26.5, 15.5, 27.5);
  hand.lineTo(7.5, 27.5);
  hand.quadTo(3.5, 23.5, 0.5, 17.5);
  hand.quadTo(0.5, 15.0, 3.5, 16.5);
  hand.closeSubpath();
  p.setPen(QPen(Qt::black, 1.2));
  p.setBrush(Qt::white);
  p.drawPath(hand);
  // These strokes start at the path's joins at x 11.5 and 15.5, marking where the curled fingers
  // meet.
  p.drawLine(QPointF(11.5, 11.5), QPointF(11.5, 17.0));
  p.drawLine(QPointF(15.5, 12.0), QPointF(15.5, 17.0));
  return image;
}

QCursor LoadProgramCursor(UINT id) {
  if (id == IDC_HAND_CURSOR) {
    // Built once on first use and then copied out; the hot spot (5, 0) is the fingertip.
    static const QCursor hand(QPixmap::fromImage(HandCursorImage()), 5, 0);
    return hand;
  }
  return QCursor(Qt::ArrowCursor);
}

QCursor LoadStandardCursor(UINT idc) {
  switch (idc) {
    case IDC_IBEAM: return QCursor(Qt::IBeamCursor);
    case IDC_WAIT: return QCursor(Qt::WaitCursor);
    case IDC_SIZENWSE: return QCursor(Qt::SizeFDiagCursor);
    case IDC_SIZENESW: return QCursor(Qt::SizeBDiagCursor);
    case IDC_SIZEWE: return QCursor(Qt::SizeHorCursor);
    case IDC_SIZENS: return QCursor(Qt::SizeVerCursor);
    case IDC_SIZEALL: return QCursor(Qt::SizeAllCursor);
    // The standard hand id gets the program's own drawing rather than Qt's pointing-hand shape.
    case IDC_HAND: return LoadProgramCursor(IDC_HAND_CURSOR);
    default: return QCursor(Qt::ArrowCursor);
  }
}
