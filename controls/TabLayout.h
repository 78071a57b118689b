// Where the tabs and the page area of a tab control lie, without a window.
// The tabs stand side by side in one row 2 pixels below the top; the page
// area is the client area inside a 2-pixel margin below the row (with no
// tabs the row takes no room, so the page area starts 4 pixels down).
#pragma once

#include <QPoint>
#include <QRect>

#include <vector>

class CTabLayout {
public:
  static constexpr int kRowTop = 2;
  static constexpr int kRowLeft = 2;
  static constexpr int kMargin = 2;

  // `widths`: each tab's width, in order; `itemHeight`: the row's height.
  void Compute(const QRect& client, const std::vector<int>& widths, int itemHeight);

  int Count() const { return static_cast<int>(m_items.size()); }
  // Empty for an index that has no tab.
  QRect ItemRect(int index) const;
  // All tabs together (empty with no tabs).
  QRect RowRect() const;
  // The page area of the client area.
  QRect PageRect() const { return Adjust(false, m_client); }
  // Window rectangle to page area (larger false), or back (larger true).
  QRect Adjust(bool larger, const QRect& r) const;
  // The tab under a point, looked for from the last to the first; -1 for none.
  int HitTest(const QPoint& p) const;

private:
  int TopInset() const;

  QRect m_client;
  int m_itemHeight = 0;
  std::vector<QRect> m_items;
};
