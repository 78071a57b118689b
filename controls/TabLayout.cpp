/*
 * Places tab items in one row, left to right from a fixed offset, using the widths given, and
 * works out the insets a page needs around that row. Compute stores the rectangles that every
 * other query reads, so it runs first.
 */
#include "TabLayout.h"

void CTabLayout::Compute(const QRect& client, const std::vector<int>& widths, int itemHeight) {
  m_client = client;
  m_itemHeight = itemHeight;
  m_items.clear();
  int x = client.left() + kRowLeft;
  for (int w : widths) {
    m_items.emplace_back(x, client.top() + kRowTop, w, itemHeight);
    x += w;
  }
}

QRect CTabLayout::ItemRect(int index) const {
  if (index < 0 || index >= Count()) return {};
  return m_items[static_cast<size_t>(index)];
}

QRect CTabLayout::RowRect() const {
  QRect row;
  // Uniting with the empty starting rectangle yields the other rectangle, so no items give an
  // empty row.
  for (const QRect& r : m_items) row = row.united(r);
  return row;
}

// With no items the item height is left out, leaving kRowTop + kMargin.
int CTabLayout::TopInset() const { return kRowTop + (m_items.empty() ? 0 : m_itemHeight) + kMargin; }

QRect CTabLayout::Adjust(bool larger, const QRect& r) const {
  const int top = TopInset();
  if (larger) return r.adjusted(-kMargin, -top, kMargin, kMargin);
  return r.adjusted(kMargin, top, -kMargin, -kMargin);
}

int CTabLayout::HitTest(const QPoint& p) const {
  // The search runs from the last item; -1 means no item contains the point.
  for (int i = Count() - 1; i >= 0; --i) {
    if (m_items[static_cast<size_t>(i)].contains(p)) return i;
  }
  return -1;
}
