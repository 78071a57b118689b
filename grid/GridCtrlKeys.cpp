// CGridCtrl: the keyboard. Keys move a target cell from the focus cell;
// the focus follows it with a selection of that one cell (or row), and the
// grid scrolls it into view.
#include "GridCtrl.h"

#include "platform/qt/InputMessage.h"

#include <QApplication>

UINT CGridCtrl::OnGetDlgCode() const {
  // While an in-place editor has the focus every key is the editor's: the
  // dialog around the grid acts on none (Return and Escape end the edit).
  const QWidget* focus = QApplication::focusWidget();
  if (focus && focus != this && isAncestorOf(focus)) return DLGC_WANTALLKEYS;
  return (m_bHandleTabKey && GetKeyState(VK_CONTROL) >= 0) ? (DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB)
                                                           : (DLGC_WANTARROWS | DLGC_WANTCHARS);
}

void CGridCtrl::OnKeyDown(UINT key, UINT /*repeat*/, UINT /*flags*/) {
  if (!IsValid(m_idCurrentCell)) return;
  CCellID target = m_idCurrentCell;
  bool changedLine = false;
  if (GetKeyState(VK_CONTROL) < 0) {
    switch (key) {
      case 'A': OnEditSelectAll(); break;
      case 'C': OnEditCopy(); break;
      case 'V': OnEditPaste(); break;
      case 'X': OnEditCut(); break;
      default: break;
    }
  }
  if (!MoveTargetByKey(key, target, changedLine)) return;
  FollowKeyMove(key, target, changedLine);
}

bool CGridCtrl::MoveTargetByKey(UINT key, CCellID& target, bool& changedLine) {
  // The first non-fixed row: where moves past the last row wrap to.
  const int firstRow = m_nFixedRows;
  const int lastRow = m_nRows - 1;
  const int lastCol = m_nCols - 1;
  switch (key) {
    case VK_TAB:
      if (GetKeyState(VK_SHIFT) < 0) {
        if (target.col > m_nFixedCols) {
          --target.col;
        } else if (target.col == m_nFixedCols && target.row > firstRow) {
          --target.row;
          target.col = lastCol;
          changedLine = true;
        } else {
          return false;
        }
      } else if (target.col < lastCol) {
        ++target.col;
      } else {
        target.row = target.row < lastRow ? target.row + 1 : firstRow;
        target.col = m_nFixedCols;
        changedLine = true;
      }
      return true;
    case VK_NEXT: {
      const int top = GetTopLeftScrollCell().row;
      Send(WM_VSCROLL, SB_PAGEDOWN, 0);
      const int moved = GetTopLeftScrollCell().row - top;
      target.row = moved > 0 ? std::min(lastRow, target.row + moved) : lastRow;
      return true;
    }
    case VK_PRIOR: {
      const int top = GetTopLeftScrollCell().row;
      Send(WM_VSCROLL, SB_PAGEUP, 0);
      const int moved = top - GetTopLeftScrollCell().row;
      target.row = moved > 0 ? std::max(firstRow, target.row - moved) : firstRow;
      return true;
    }
    case VK_END:
      Send(WM_VSCROLL, SB_BOTTOM, 0);
      target.row = lastRow;
      return true;
    case VK_HOME:
      Send(WM_VSCROLL, SB_TOP, 0);
      target.row = firstRow;
      return true;
    case VK_LEFT:
      if (target.col > m_nFixedCols) --target.col;
      return true;
    case VK_RIGHT:
      if (target.col < lastCol) ++target.col;
      return true;
    case VK_UP: target.row = target.row > firstRow ? target.row - 1 : lastRow; return true;
    case VK_DOWN: target.row = target.row < lastRow ? target.row + 1 : firstRow; return true;
    case VK_DELETE: OnDeleteKey(); return false;
    default: return false;
  }
}

void CGridCtrl::FollowKeyMove(UINT key, const CCellID& target, bool changedLine) {
  const CCellID from = m_idCurrentCell;
  if (target == from || !IsValid(target)) return;
  if (m_MouseMode == MOUSE_NOTHING) {
    m_PrevSelectedCellMap.clear();
    m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
    m_SelectionStartCell = target;
    SetFocusCell(-1, -1);
    m_idCurrentCell = target;
    ExtendSelection(target);
    m_MouseMode = MOUSE_NOTHING;
  }
  // The headers of the old and new focus row and column change their look.
  InvalidateAll();
  if (IsCellVisible(target.row, target.col)) return;

  EnsureVisible(target);
  // One more line in the direction of travel shows the target whole; a move
  // that wrapped round to the other end needs none.
  const bool shift = GetKeyState(VK_SHIFT) < 0;
  const bool wrapped = ((key == VK_DOWN || (key == VK_TAB && !shift)) && target.row < from.row) ||
                       ((key == VK_UP || (key == VK_TAB && shift)) && target.row > from.row);
  switch (key) {
    case VK_TAB:
      if (shift) {
        if (changedLine) {
          if (!wrapped) Send(WM_VSCROLL, SB_LINEUP, 0);
          SetScrollPos32(SB_HORZ, m_nHScrollMax);
        } else {
          Send(WM_HSCROLL, SB_LINELEFT, 0);
        }
      } else if (changedLine) {
        if (!wrapped) Send(WM_VSCROLL, SB_LINEDOWN, 0);
        SetScrollPos32(SB_HORZ, 0);
      } else {
        Send(WM_HSCROLL, SB_LINERIGHT, 0);
      }
      break;
    case VK_LEFT: Send(WM_HSCROLL, SB_LINELEFT, 0); break;
    case VK_RIGHT: Send(WM_HSCROLL, SB_LINERIGHT, 0); break;
    case VK_UP:
      if (!wrapped) Send(WM_VSCROLL, SB_LINEUP, 0);
      break;
    case VK_DOWN:
      if (!wrapped) Send(WM_VSCROLL, SB_LINEDOWN, 0);
      break;
    default: break;
  }
  InvalidateAll();
}

void CGridCtrl::OnDeleteKey() {
  const CCellID cell = m_idCurrentCell;
  if (GetItemState(cell.row, cell.col) & GVIS_READONLY) return;
  // An editable grid empties the cell as an edit; in one that is not, the
  // owner hears the key and empties the cell itself once it has carried
  // out what the key asks.
  if (m_bEditable) {
    SetItemText(cell.row, cell.col, "");
    SetModified(TRUE, cell.row, cell.col);
  }
  SendMessageToParent(cell.row, cell.col, LVN_DELETEITEM);
  RedrawCell(cell.row, cell.col);
}

void CGridCtrl::OnChar(UINT ch, UINT /*repeat*/, UINT /*flags*/) {
  if (GetKeyState(VK_CONTROL) < 0 || m_MouseMode != MOUSE_NOTHING) return;
  if (ch == VK_TAB && m_bHandleTabKey) return;
  BeginCellEdit(m_idCurrentCell.row, m_idCurrentCell.col, ch);
}
