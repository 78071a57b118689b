/*
 * Answers layout questions by asking the row axis and the column axis the same thing and joining
 * the two answers into a cell, a range, a point or a rectangle.
 */
#include "GridGeometry.h"

#include <algorithm>

CCellRange CGridGeometry::GetVisibleRange(GridRect* rect) const {
  const CGridAxis::Span rows = m_rows.Visible();
  const CGridAxis::Span cols = m_cols.Visible();
  // Clipped to the client: if the last shown column ends at 620 in a client 600 wide, right
  // becomes 600.
  if (rect) {
    *rect = GridRect{0, 0, std::min(cols.end, m_cols.ClientExtent()), std::min(rows.end, m_rows.ClientExtent())};
  }
  return CCellRange(m_rows.FirstScrolled(), m_cols.FirstScrolled(), rows.last, cols.last);
}

CCellRange CGridGeometry::GetFullyVisibleRange() const {
  return CCellRange(m_rows.FirstScrolled(), m_cols.FirstScrolled(), m_rows.LastFullyVisible(),
                    m_cols.LastFullyVisible());
}

CCellID CGridGeometry::GetCellFromPt(QPoint point, bool allowFixed) const {
  return CCellID(m_rows.IndexAt(point.y(), allowFixed), m_cols.IndexAt(point.x(), allowFixed));
}

bool CGridGeometry::GetCellOrigin(int row, int col, QPoint* origin) const {
  int x = 0;
  int y = 0;
  // Fails when either axis has no origin for its index, and then leaves *origin as it was.
  if (!m_rows.Origin(row, &y) || !m_cols.Origin(col, &x)) return false;
  if (origin) *origin = QPoint(x, y);
  return true;
}

bool CGridGeometry::GetCellRect(int row, int col, GridRect* rect) const {
  QPoint origin;
  if (!GetCellOrigin(row, col, &origin)) return false;
  // Right and bottom are inclusive: a 30-pixel column with origin x 100 gives left 100 and right
  // 129.
  if (rect) {
    *rect = GridRect{origin.x(), origin.y(), origin.x() + m_cols.Size(col) - 1, origin.y() + m_rows.Size(row) - 1};
  }
  return true;
}
