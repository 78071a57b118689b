// Where the drop-down button draws: its caption from x = 5 to just before
// the arrow, and the arrow, a filled triangle pointing down near the right
// edge, as wide as the letter "M" of its font and half as high, centred
// top to bottom. A value computed from the client size; tests check it
// without a display.
#pragma once

#include <QPoint>
#include <QRect>

#include <array>

class CDropBtnLayout {
public:
  static constexpr int TEXT_LEFT = 5;
  static constexpr int ARROW_RIGHT_MARGIN = 5;
  static constexpr int ARROW_GAP = 4;  // between the caption and the arrow

  CDropBtnLayout(QSize client, int arrowWidth);

  // The arrow's corners: top left, top right, bottom point.
  const std::array<QPoint, 3>& Arrow() const { return m_arrow; }
  QRect ArrowBounds() const;
  QRect TextRect() const { return m_text; }

private:
  std::array<QPoint, 3> m_arrow{};
  QRect m_text;
};
