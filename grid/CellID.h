// A cell address of the grid: row, then column; (-1, -1) names no cell.
#pragma once

class CCellID {
public:
  int row = -1;
  int col = -1;

  constexpr CCellID() = default;
  constexpr CCellID(int nRow, int nCol) : row(nRow), col(nCol) {}

  // Both parts set (whether the grid has such a cell is the grid's question).
  constexpr bool IsValid() const { return row >= 0 && col >= 0; }
  constexpr bool operator==(const CCellID&) const = default;
};
