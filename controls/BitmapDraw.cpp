/*
 * Helpers the buttons use to paint bitmaps from the shared CImageStore by id, to size a control to
 * its bitmap, and to draw the style's check box or radio look. A zero or missing id paints the
 * button face colour instead, and the drawing calls report that by returning false.
 */
#include "BitmapDraw.h"

#include "platform/qt/ImageStore.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QWidget>

QPixmap StretchBitmap(const QPixmap& source, int width, int height) {
  // A null source or a non-positive size gives a null pixmap, and a source already at the
  // requested size is returned without scaling.
  if (source.isNull() || width <= 0 || height <= 0) return {};
  if (source.width() == width && source.height() == height) return source;
  return source.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

namespace {

bool DrawStretchedOrFace(QPainter& painter, const QPixmap& bitmap, const QSize& size) {
  if (bitmap.isNull()) {
    painter.fillRect(QRect(QPoint(0, 0), size), ButtonFaceColour());
    return false;
  }
  painter.drawPixmap(0, 0, StretchBitmap(bitmap, size.width(), size.height()));
  return true;
}

}  // namespace

bool DrawBitmapById(QPainter& painter, UINT id, const QSize& size) {
  // Id 0 skips the store and goes straight to the face fill.
  return DrawStretchedOrFace(painter, id ? CImageStore::Instance().Bitmap(static_cast<int>(id)) : QPixmap(), size);
}

bool DrawDisabledBitmapById(QPainter& painter, UINT id, const QSize& size) {
  return DrawStretchedOrFace(painter, id ? CImageStore::Instance().DisabledBitmap(static_cast<int>(id)) : QPixmap(),
                             size);
}

bool SizeToBitmap(QWidget& control, UINT id) {
  if (id == 0) return false;
  const QSize size = CImageStore::Instance().Size(static_cast<int>(id));
  // An id the store has no usable size for leaves the control as it is.
  if (!size.isValid() || size.isEmpty()) return false;
  if (control.size() != size) control.resize(size);
  return true;
}

void DrawSystemButtonLook(QPainter& painter, QWidget& control, const QString& caption, bool checked, bool sunken,
                          bool radio) {
  QStyleOptionButton option;
  option.initFrom(&control);
  option.text = caption;
  option.state |= checked ? QStyle::State_On : QStyle::State_Off;
  if (sunken) option.state |= QStyle::State_Sunken;
  control.style()->drawControl(radio ? QStyle::CE_RadioButton : QStyle::CE_CheckBox, &option, &painter, &control);
}
