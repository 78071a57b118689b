// The transparency mask of a bitmap drawn with a key colour: the pixels of
// that colour are left out when the bitmap is drawn over something else.
// The key is a given colour, or (CLR_KEY_FROM_PIXEL) the colour of one pixel
// of the image itself, usually its top-left corner.
#pragma once

#include "platform/WinTypes.h"

#include <QImage>
#include <QPixmap>

constexpr COLORREF CLR_KEY_FROM_PIXEL = 0xFF000000;

class CKeyColourMask {
public:
  CKeyColourMask() = default;
  // Marks the pixels of `image` that show the key colour.
  CKeyColourMask(const QImage& image, COLORREF key, int x, int y);

  bool IsEmpty() const { return m_mask.isNull(); }
  // True where the image is left out.
  bool IsTransparentAt(int x, int y) const;
  // `image` with the masked pixels made transparent; pixels outside the mask
  // (an image larger than the mask) stay as they are.
  QPixmap Apply(const QImage& image) const;

private:
  QImage m_mask;  // 8-bit: 255 where transparent
};
