// The grid's layout in client pixels: both axes together give the top-left
// scroll cell, the visible ranges, hit-testing, cell origins, rectangles and
// visibility. A value over the grid's size arrays and scroll positions,
// used by painting, scrolling, the keyboard and the mouse alike.
#pragma once

#include "CellRange.h"
#include "GridAxis.h"
#include "GridRect.h"

#include <QPoint>
#include <QSize>

class CGridGeometry {
public:
  CGridGeometry(const CGridAxis& rows, const CGridAxis& cols) : m_rows(rows), m_cols(cols) {}

  const CGridAxis& Rows() const { return m_rows; }
  const CGridAxis& Cols() const { return m_cols; }

  CCellID GetTopLeftScrollCell() const { return CCellID(m_rows.FirstScrolled(), m_cols.FirstScrolled()); }
  // (top-left row, top-left column, max row, max column); `rect` receives
  // (0, 0, right, bottom) of the cells shown, clipped to the client.
  CCellRange GetVisibleRange(GridRect* rect = nullptr) const;
  CCellRange GetFullyVisibleRange() const;
  // Row and column under a client point; -1 parts where there is no cell.
  CCellID GetCellFromPt(QPoint point, bool allowFixed = true) const;
  bool GetCellOrigin(int row, int col, QPoint* origin) const;
  // Origin to origin + size - 1 on both axes.
  bool GetCellRect(int row, int col, GridRect* rect) const;
  // Partly shown cells count; cells scrolled out above or left do not.
  bool IsCellVisible(int row, int col) const { return m_rows.IsVisible(row) && m_cols.IsVisible(col); }

private:
  CGridAxis m_rows;
  CGridAxis m_cols;
};
