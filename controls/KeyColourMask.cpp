#include "KeyColourMask.h"

namespace {

// The key as a test on one pixel: a colour picked from the image must match
// that pixel whole (alpha included); a given colour matches opaque pixels of
// its red, green and blue.
bool MatchesKey(QRgb pixel, bool picked, QRgb pickedPixel, COLORREF key) {
  if (picked) return pixel == pickedPixel;
  return qAlpha(pixel) == 255 && qRed(pixel) == GetRValue(key) && qGreen(pixel) == GetGValue(key) &&
         qBlue(pixel) == GetBValue(key);
}

}  // namespace

CKeyColourMask::CKeyColourMask(const QImage& source, COLORREF key, int x, int y) {
  if (source.isNull()) return;
  const QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const bool picked = key == CLR_KEY_FROM_PIXEL;
  const QRgb pickedPixel = image.valid(x, y) ? image.pixel(x, y) : image.pixel(0, 0);
  m_mask = QImage(image.size(), QImage::Format_Grayscale8);
  for (int row = 0; row < image.height(); ++row) {
    const auto* in = reinterpret_cast<const QRgb*>(image.constScanLine(row));
    uchar* out = m_mask.scanLine(row);
    for (int col = 0; col < image.width(); ++col) out[col] = MatchesKey(in[col], picked, pickedPixel, key) ? 255 : 0;
  }
}

bool CKeyColourMask::IsTransparentAt(int x, int y) const {
  return m_mask.valid(x, y) && m_mask.constScanLine(y)[x] != 0;
}

QPixmap CKeyColourMask::Apply(const QImage& source) const {
  if (source.isNull()) return {};
  QImage image = source.convertToFormat(QImage::Format_ARGB32);
  const int rows = std::min(image.height(), m_mask.height());
  const int cols = std::min(image.width(), m_mask.width());
  for (int row = 0; row < rows; ++row) {
    auto* pixels = reinterpret_cast<QRgb*>(image.scanLine(row));
    const uchar* mask = m_mask.constScanLine(row);
    for (int col = 0; col < cols; ++col) {
      if (mask[col]) pixels[col] = qRgba(0, 0, 0, 0);
    }
  }
  return QPixmap::fromImage(image);
}
