// A rectangle with the classic edges: left and top inside, right and bottom
// the first pixel outside for fills, while a cell's rectangle names its
// last pixel (origin + size - 1), so fills of a cell grow it by one.
#pragma once

#include <QRect>

struct GridRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  int Width() const { return right - left; }
  int Height() const { return bottom - top; }
  bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const GridRect&) const = default;

  // The area a fill of this rectangle covers (right and bottom excluded).
  QRect FillArea() const { return QRect(left, top, right - left, bottom - top); }
  // The area a fill covers once the rectangle is grown by one to the right
  // and bottom: the whole cell, grid lines included.
  QRect GrownFillArea() const { return QRect(left, top, right - left + 1, bottom - top + 1); }
  static GridRect FromFillArea(const QRect& r) {
    return GridRect{r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
  }
};
