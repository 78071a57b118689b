// CGridCtrl: sorting the rows by the text of one column, and the header
// press that asks for it in list mode.
#include "GridCtrl.h"

#include <QApplication>
#include <QCursor>

#include <utility>

void CGridCtrl::OnHeaderRowClick(CCellID cell) {
  if (!IsValid(cell)) return;
  if (!m_bListMode) {
    m_MouseMode = cell.col < m_nFixedCols ? MOUSE_SELECT_ALL : MOUSE_SELECT_COL;
    ExtendSelection(cell);
    return;
  }
  if (!m_bSortOnClick) return;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (cell.col == m_SortColumn) {
    m_bAscending = !m_bAscending;
  } else {
    m_bAscending = TRUE;
    m_SortColumn = cell.col;
  }
  SortByText(m_SortColumn, m_bAscending);
  InvalidateAll();
  QApplication::restoreOverrideCursor();
}

BOOL CGridCtrl::SortByText(int col, BOOL ascending) {
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
  return SortTextItems(col, ascending, m_nFixedRows, -1);
}

void CGridCtrl::SwapRows(int a, int b) {
  std::swap(m_RowData[static_cast<size_t>(a)], m_RowData[static_cast<size_t>(b)]);
  std::swap(m_arRowHeights[static_cast<size_t>(a)], m_arRowHeights[static_cast<size_t>(b)]);
}

BOOL CGridCtrl::SortTextItems(int col, BOOL ascending, int low, int high) {
  if (col < 0 || col >= m_nCols) return FALSE;
  if (high == -1) high = m_nRows - 1;
  if (low < 0 || high >= m_nRows || high - low < 1) return FALSE;
  // The smaller part is sorted by recursion and the larger one in this loop,
  // so even an unlucky order of many rows keeps the stack shallow.
  while (high > low) {
    int lo = low;
    int hi = high;
    const std::string pivot = GetItemText((low + high) / 2, col);
    auto before = [&](const std::string& a, const std::string& b) { return ascending ? a < b : a > b; };
    while (lo <= hi) {
      while (lo < high && before(GetItemText(lo, col), pivot)) ++lo;
      while (hi > low && before(pivot, GetItemText(hi, col))) --hi;
      if (lo <= hi) {
        if (GetItemText(lo, col) != GetItemText(hi, col)) SwapRows(lo, hi);
        ++lo;
        --hi;
      }
    }
    if (hi - low < high - lo) {
      if (low < hi) SortTextItems(col, ascending, low, hi);
      low = lo;
    } else {
      if (lo < high) SortTextItems(col, ascending, lo, high);
      high = hi;
    }
  }
  return TRUE;
}
