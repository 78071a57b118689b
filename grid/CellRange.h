// A block of cells from (min row, min column) to (max row, max column),
// both corners included.
#pragma once

#include "CellID.h"

class CCellRange {
public:
  constexpr CCellRange() = default;
  constexpr CCellRange(int minRow, int minCol, int maxRow, int maxCol)
      : m_nMinRow(minRow), m_nMinCol(minCol), m_nMaxRow(maxRow), m_nMaxCol(maxCol) {}

  int GetMinRow() const { return m_nMinRow; }
  int GetMinCol() const { return m_nMinCol; }
  int GetMaxRow() const { return m_nMaxRow; }
  int GetMaxCol() const { return m_nMaxCol; }
  void Set(int minRow, int minCol, int maxRow, int maxCol);

  // All four bounds set and neither axis inverted (the grid's IsValid also
  // checks the maxima against its counts).
  bool IsValid() const;
  bool InRange(int row, int col) const;
  bool InRange(const CCellID& cell) const { return InRange(cell.row, cell.col); }
  CCellID GetTopLeft() const { return CCellID(m_nMinRow, m_nMinCol); }
  // (max row - min row + 1) * (max column - min column + 1); 0 for an invalid range.
  long long Count() const;
  // The larger minima and the smaller maxima.
  CCellRange Intersect(const CCellRange& other) const;

  bool operator==(const CCellRange&) const = default;

private:
  int m_nMinRow = -1;
  int m_nMinCol = -1;
  int m_nMaxRow = -1;
  int m_nMaxCol = -1;
};
