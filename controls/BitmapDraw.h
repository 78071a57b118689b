// Bitmaps by resource id as the buttons paint them: stretched to the
// control's size, and the control sized to its bitmap.
#pragma once

#include "platform/WinTypes.h"

#include <QColor>
#include <QPixmap>
#include <QSize>

class QPainter;
class QWidget;

// The face colour painted where a bitmap is missing.
inline QColor ButtonFaceColour() { return QColor(240, 240, 240); }

// A copy of `source` stretched to width x height (no smoothing, as a block copy does).
QPixmap StretchBitmap(const QPixmap& source, int width, int height);
// Paints bitmap `id` stretched over `size` at (0, 0); fills with the face
// colour when the id is 0 or unknown. Returns false in that case.
bool DrawBitmapById(QPainter& painter, UINT id, const QSize& size);
// The same with the disabled look of bitmap `id` (CImageStore::DisabledBitmap).
bool DrawDisabledBitmapById(QPainter& painter, UINT id, const QSize& size);
// Resizes `control` to the bitmap's size when it differs; false for an unknown id.
bool SizeToBitmap(QWidget& control, UINT id);

// The system look of a check box or radio button with the control's caption
// (the button kinds that keep it).
void DrawSystemButtonLook(QPainter& painter, QWidget& control, const QString& caption, bool checked, bool sunken,
                          bool radio);

// A COLORREF as a Qt colour.
inline QColor ColorFromRef(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
// A Qt colour as a COLORREF (alpha dropped).
inline COLORREF RefFromColor(const QColor& c) {
  return RGB(static_cast<BYTE>(c.red()), static_cast<BYTE>(c.green()), static_cast<BYTE>(c.blue()));
}
