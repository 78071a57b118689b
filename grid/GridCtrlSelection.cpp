// CGridCtrl: the focus cell, the selection and its rules, and scrolling a
// cell into view.
#include "GridCtrl.h"

#include <algorithm>

// Returns the focus cell from before the call, or the same cell when it is set again. The owner
// hears LVN_ITEMCHANGING about the old cell and LVN_ITEMCHANGED about the new one. An invalid cell
// clears the focus and sends only the first notice.
CCellID CGridCtrl::SetFocusCellID(CCellID cell) {
  // An address outside the grid means no focus cell.
  if (!IsValid(cell)) cell = CCellID();
  // Setting the same cell again sends no notices, but the cell is marked and repainted along with
  // the fixed cells of its row and column.
  if (cell == m_idCurrentCell) {
    if (IsValid(cell)) {
      MarkFocusCell(cell);
      RedrawCell(cell.row, cell.col);
      RedrawFixedOfColumn(cell.col);
      RedrawFixedOfRow(cell.row);
    }
    return m_idCurrentCell;
  }

  const CCellID previous = m_idCurrentCell;
  // The cell is stored before the notice, so if the owner sets another focus cell during
  // LVN_ITEMCHANGING, the comparison below sees it and this call returns without touching either
  // cell.
  m_idCurrentCell = cell;
  if (IsValid(previous)) {
    SendMessageToParent(previous.row, previous.col, LVN_ITEMCHANGING);
    // The owner may have moved the focus itself while it heard the notice.
    if (!(m_idCurrentCell == cell)) return previous;
    SetItemState(previous.row, previous.col, GetItemState(previous.row, previous.col) & ~GVIS_FOCUSED);
    RedrawCell(previous.row, previous.col);
    // The old column's or row's fixed cells are redrawn only when the focus actually leaves that
    // column or row.
    if (previous.col != cell.col) RedrawFixedOfColumn(previous.col);
    if (previous.row != cell.row) RedrawFixedOfRow(previous.row);
  }
  if (IsValid(cell)) {
    MarkFocusCell(cell);
    RedrawCell(cell.row, cell.col);
    if (previous.col != cell.col) RedrawFixedOfColumn(cell.col);
    if (previous.row != cell.row) RedrawFixedOfRow(cell.row);
    SendMessageToParent(cell.row, cell.col, LVN_ITEMCHANGED);
  }
  return previous;
}

// An editable grid adds GVIS_FOCUSED and keeps every other bit; a read-only grid shows the focus
// as a selection.
void CGridCtrl::MarkFocusCell(const CCellID& cell) {
  const UINT state = GetItemState(cell.row, cell.col);
  if (m_bEditable) {
    SetItemState(cell.row, cell.col, state | GVIS_FOCUSED);
  } else {
    // Shown as a selected cell; the read-only and modified bits stay.
    SetItemState(cell.row, cell.col, (state & ~(GVIS_FOCUSED | GVIS_DROPHILITED)) | GVIS_SELECTED);
  }
}

// Redraws the cells of rows 0 to m_nFixedRows - 1 in this column; with no fixed rows it does
// nothing.
void CGridCtrl::RedrawFixedOfColumn(int col) {
  for (int row = 0; row < m_nFixedRows; ++row) RedrawCell(row, col);
}

void CGridCtrl::RedrawFixedOfRow(int row) {
  for (int col = 0; col < m_nFixedCols; ++col) RedrawCell(row, col);
}

void CGridCtrl::SetSelectedRange(const CCellRange& range, BOOL forceRepaint) {
  SetSelectedRange(range.GetMinRow(), range.GetMinCol(), range.GetMaxRow(), range.GetMaxCol(), forceRepaint);
}

// Clears GVIS_SELECTED from every cell in m_SelectedCellMap. Unless single-row selection is on, it
// then restores the bit on the cells kept in m_PrevSelectedCellMap, and finally sets it over the
// range. The range (-1, -1, -1, -1) is invalid, so that call only clears.
void CGridCtrl::SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL forceRepaint) {
  if (!m_bEnableSelection) return;
  const CCellRange range(minRow, minCol, maxRow, maxCol);
  QRegion changed;
  // Without forceRepaint each changed cell schedules its own redraw. With it, the grown areas of
  // the shown cells are gathered into one region that is repainted once at the end.
  auto redraw = [&](int row, int col) {
    if (!forceRepaint) {
      RedrawCell(row, col);
      return;
    }
    GridRect rect;
    if (m_bAllowDraw && IsCellVisible(row, col) && GetCellRect(row, col, &rect)) changed += rect.GrownFillArea();
  };

  // Loops over a copy, so erasing stale entries from the member map cannot disturb the iteration.
  const CellMap selected = m_SelectedCellMap;
  for (const auto& [key, cell] : selected) {
    if (!IsValid(cell)) {
      m_SelectedCellMap.erase(key);
      continue;
    }
    SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) & ~GVIS_SELECTED);
    // Cells inside the new range skip this redraw, because one of the loops below sets their bit
    // again and redraws them.
    if (!range.InRange(cell)) redraw(cell.row, cell.col);
  }
  if (!m_bSingleRowSelection) {
    for (const auto& [key, cell] : m_PrevSelectedCellMap) {
      if (!IsValid(cell)) continue;
      SetItemState(cell.row, cell.col, GetItemState(cell.row, cell.col) | GVIS_SELECTED);
      redraw(cell.row, cell.col);
    }
  }
  if (IsValid(range)) {
    for (int row = minRow; row <= maxRow; ++row) {
      for (int col = minCol; col <= maxCol; ++col) {
        const UINT state = GetItemState(row, col);
        // A cell already selected, for example one restored from m_PrevSelectedCellMap above, is
        // neither set again nor redrawn a second time.
        if (state & GVIS_SELECTED) continue;
        SetItemState(row, col, state | GVIS_SELECTED);
        redraw(row, col);
      }
    }
  }
  if (forceRepaint && !changed.isEmpty()) repaint(changed);
}

CCellRange CGridCtrl::GetSelectedCellRange() const {
  // With nothing selected, the range is inverted, e.g. (10, 5, -1, -1) for 10 rows and 5 columns.
  // The loop starts from the same values, so any selected cell narrows them.
  if (m_SelectedCellMap.empty()) return CCellRange(m_nRows, m_nCols, -1, -1);
  int minRow = m_nRows, minCol = m_nCols, maxRow = -1, maxCol = -1;
  for (const auto& [key, cell] : m_SelectedCellMap) {
    minRow = std::min(minRow, cell.row);
    minCol = std::min(minCol, cell.col);
    maxRow = std::max(maxRow, cell.row);
    maxCol = std::max(maxCol, cell.col);
  }
  return CCellRange(minRow, minCol, maxRow, maxCol);
}

bool CGridCtrl::IsCellSelected(int row, int col) const {
  return IsValid(row, col) && m_SelectedCellMap.count(CellKey(row, col)) != 0;
}

void CGridCtrl::ResetSelectedRange() {
  // Nothing selected means nothing kept for a Ctrl+click either.
  m_PrevSelectedCellMap.clear();
  SetSelectedRange(-1, -1, -1, -1);
  SetFocusCell(-1, -1);
}

void CGridCtrl::SelectAllCells() {
  if (!m_bEnableSelection) return;
  SetSelectedRange(m_nFixedRows, m_nFixedCols, m_nRows - 1, m_nCols - 1);
}

void CGridCtrl::SelectRows(CCellID cell) {
  // Selects whole rows from the anchor m_SelectionStartCell to the given row, across non-fixed
  // columns only. An anchor row of 7 and a cell row of 3 select rows 3 to 7, columns m_nFixedCols
  // to m_nCols - 1.
  if (!m_bEnableSelection || cell.row < m_nFixedRows || !IsValid(cell)) return;
  // In list mode with single-row selection, only the cell's own row is selected, whatever the
  // anchor.
  if (m_bListMode && m_bSingleRowSelection) {
    SetSelectedRange(cell.row, m_nFixedCols, cell.row, m_nCols - 1);
    return;
  }
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), m_nFixedCols,
                   std::max(m_SelectionStartCell.row, cell.row), m_nCols - 1);
}

void CGridCtrl::SelectColumns(CCellID cell) {
  if (!m_bEnableSelection || cell.col < m_nFixedCols || !IsValid(cell)) return;
  SetSelectedRange(m_nFixedRows, std::min(m_SelectionStartCell.col, cell.col), m_nRows - 1,
                   std::max(m_SelectionStartCell.col, cell.col));
}

void CGridCtrl::SelectCells(CCellID cell) {
  if (!m_bEnableSelection || cell.row < m_nFixedRows || cell.col < m_nFixedCols || !IsValid(cell)) return;
  SetSelectedRange(std::min(m_SelectionStartCell.row, cell.row), std::min(m_SelectionStartCell.col, cell.col),
                   std::max(m_SelectionStartCell.row, cell.row), std::max(m_SelectionStartCell.col, cell.col));
}

void CGridCtrl::ExtendSelection(CCellID cell) {
  if (!m_bEnableSelection) return;
  // The shape that grows follows m_MouseMode; any other mode leaves the selection as it is.
  switch (m_MouseMode) {
    case MOUSE_SELECT_ALL: SelectAllCells(); break;
    case MOUSE_SELECT_COL: SelectColumns(cell); break;
    case MOUSE_SELECT_ROW: SelectRows(cell); break;
    case MOUSE_SELECT_CELLS: SelectCells(cell); break;
    default: break;
  }
}

void CGridCtrl::EnsureVisible(int row, int col) {
  // A cell outside the grid has nothing to scroll to (and a far-off address
  // must not turn into millions of scroll steps).
  if (!IsValid(row, col)) return;
  // Sends one line-scroll message per missing column or row. With visible columns 2 to 5, col 8
  // sends three SB_LINERIGHT messages and col 0 sends two SB_LINELEFT.
  const CCellRange visible = GetVisibleRange();
  for (int n = col - visible.GetMaxCol(); n > 0; --n) Send(WM_HSCROLL, SB_LINERIGHT, 0);
  for (int n = visible.GetMinCol() - col; n > 0; --n) Send(WM_HSCROLL, SB_LINELEFT, 0);
  for (int n = row - visible.GetMaxRow(); n > 0; --n) Send(WM_VSCROLL, SB_LINEDOWN, 0);
  for (int n = visible.GetMinRow() - row; n > 0; --n) Send(WM_VSCROLL, SB_LINEUP, 0);

  // The last visible column or row may be shown only in part, so a cell whose right or bottom edge
  // passes the client area gets one more line scroll on that axis.
  GridRect rect;
  if (!GetCellRect(row, col, &rect)) return;
  const QRect client = GetClientRect();
  if (rect.right > client.width()) Send(WM_HSCROLL, SB_LINERIGHT, 0);
  if (rect.bottom > client.height()) Send(WM_VSCROLL, SB_LINEDOWN, 0);
}
