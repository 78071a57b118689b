// CGridCtrl: the mouse buttons, the right-click popup, and starting and
// ending in-place edits.
#include "GridCtrl.h"

#include "InPlaceEdit.h"
#include "platform/qt/InputMessage.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "platform/qt/WindowStyles.h"

#include <QApplication>
#include <QMenu>

void CGridCtrl::OnLButtonDown(WPARAM flags, QPoint point) {
  const bool hadFocus = QApplication::focusWidget() == this;
  m_MouseMode = MOUSE_SELECT_ROW;
  m_LeftClickDownPoint = point;
  m_LeftClickDownCell = GetCellFromPt(point, true);
  if (m_LeftClickDownCell.row == 0) return;
  // A press on the number column focuses the row's first data cell.
  if (m_LeftClickDownCell.col == 0) m_LeftClickDownCell.col = 1;
  if (!IsValid(m_LeftClickDownCell)) return;

  m_SelectionStartCell = (flags & MK_SHIFT) ? m_idCurrentCell : m_LeftClickDownCell;
  TakeFocus();
  SetFocusCell(-1, -1);
  SetFocusCellID(m_LeftClickDownCell);
  // The owner may have changed the grid while it heard the focus notices.
  const CCellID pressed = m_LeftClickDownCell;
  if (!IsValid(pressed)) return;
  // Shown selected; its other state bits (read-only, modified) stay.
  SetItemState(pressed.row, pressed.col, GetItemState(pressed.row, pressed.col) | GVIS_SELECTED);
  InvalidateAll();

  if (m_bAllowDragAndDrop && hadFocus && (GetItemState(pressed.row, pressed.col) & GVIS_SELECTED)) {
    m_MouseMode = MOUSE_PREPARE_DRAG;
    return;
  }
  m_PrevSelectedCellMap.clear();
  if (flags & MK_CONTROL) m_PrevSelectedCellMap = m_SelectedCellMap;
  if (pressed.row < m_nFixedRows) {
    OnHeaderRowClick(pressed);
    return;
  }
  if (pressed.col < m_nFixedCols) return;
  m_MouseMode = m_bListMode ? MOUSE_SELECT_ROW : MOUSE_SELECT_CELLS;
  ExtendSelection(pressed);
}

void CGridCtrl::OnLButtonUp(WPARAM /*flags*/, QPoint /*point*/) {
  if (m_MouseMode == MOUSE_PREPARE_EDIT) {
    m_MouseMode = MOUSE_NOTHING;
    BeginCellEdit(m_idCurrentCell.row, m_idCurrentCell.col, VK_LBUTTON);
  } else if (m_MouseMode == MOUSE_PREPARE_DRAG) {
    ResetSelectedRange();
  }
  m_MouseMode = MOUSE_NOTHING;
  unsetCursor();
  if (IsValid(m_LeftClickDownCell)) PostCommandToOwner();
}

void CGridCtrl::OnLButtonDblClk(WPARAM /*flags*/, QPoint point) {
  const CCellID cell = GetCellFromPt(point, true);
  if (!IsValid(cell) || m_MouseMode != MOUSE_NOTHING) return;
  if (m_bEditable) {
    const CCellID pressed = m_LeftClickDownCell;
    if (IsValid(pressed) && pressed.row >= m_nFixedRows && pressed.col >= m_nFixedCols) {
      TakeFocus();
      SetFocusCellID(pressed);
      m_MouseMode = MOUSE_PREPARE_EDIT;
    }
    return;
  }
  if (cell.row >= m_nFixedRows && cell.col <= m_nFixedCols) {
    BeginCellEdit(cell.row, cell.col, VK_LBUTTON);
    m_idCurrentCell = m_LeftClickDownCell;
    SendMessageToParent(cell.row, cell.col, NM_DBLCLK);
  }
}

void CGridCtrl::OnRButtonDown(WPARAM flags, QPoint point) {
  m_MouseMode = MOUSE_SELECT_ROW;
  m_LeftClickDownPoint = point;
  m_LeftClickDownCell = GetCellFromPt(point, true);
  if (m_LeftClickDownCell.row == 0 || !IsValid(m_LeftClickDownCell)) return;

  const CCellID pressed = m_LeftClickDownCell;
  m_SelectionStartCell = (flags & MK_SHIFT) ? m_idCurrentCell : pressed;
  TakeFocus();
  if (pressed == m_idCurrentCell) {
    m_MouseMode = MOUSE_PREPARE_EDIT;
  } else {
    SetFocusCell(-1, -1);
    ExtendSelection(pressed);
  }
  const QPoint screen = mapToGlobal(point);
  m_RightClickedCell = pressed;
  ShowPopupMenu(screen);
  // Once the menu has closed the keys work again at once (not only after
  // the next left-button release).
  m_MouseMode = MOUSE_NOTHING;
}

void CGridCtrl::ShowPopupMenu(QPoint screenPos) {
  for (QAction* action : m_pPopupMenu->actions()) {
    if (action->data().toInt() != ID_GRID_DELETE_PRESET) continue;
    action->setText(QString::fromStdString(LangText(Zh("删除 机器预置场景(&D)"), En("Delete Machine Preset(&D)"))));
  }
  // The chosen command reaches the grid's parent once the menu has closed.
  TrackPopupMenu(*m_pPopupMenu, screenPos, parentWidget(), TPM_LEFTALIGN | TPM_RIGHTBUTTON);
}

void CGridCtrl::OnHeaderColumnClick(CCellID cell) {
  if (!IsValid(cell)) return;
  m_MouseMode = cell.row < m_nFixedRows ? MOUSE_SELECT_ALL : MOUSE_SELECT_ROW;
  ExtendSelection(cell);
}

// ---- Editing

void CGridCtrl::BeginCellEdit(int row, int col, UINT key) {
  EnsureVisible(row, col);
  if (!IsValid(row, col) || !IsCellEditable(row, col) || !IsCellVisible(row, col)) return;
  if (!GetCellRect(row, col, nullptr)) return;
  SendMessageToParent(row, col, LVN_BEGINLABELEDIT);

  GridItem item;
  item.row = row;
  item.col = col;
  item.mask = GVIF_TEXT | GVIF_FORMAT;
  GridRect rect;
  // Read after the notice: its handler may have changed or scrolled the grid.
  if (!GetItem(&item) || !GetCellRect(row, col, &rect)) return;
  const UINT style = (item.nFormat & DT_RIGHT) ? ES_RIGHT : (item.nFormat & DT_CENTER) ? ES_CENTER : ES_LEFT;
  CreateCellEditor(rect, style, IDC_INPLACE_CONTROL, row, col, item.szText, key);
}

void CGridCtrl::CreateCellEditor(const GridRect& rect, UINT style, UINT id, int row, int col, const std::string& text,
                                 UINT key) {
  // The editor lives on its own and deletes itself when its edit ends.
  new CInPlaceEdit(this, rect, style, id, row, col, text, key);
}

void CGridCtrl::StoreEditedText(int row, int col, const std::string& text) {
  if (text == GetItemText(row, col)) return;
  SetModified(TRUE, row, col);
  SetItemText(row, col, text);
}

LRESULT CGridCtrl::OnCellEditEnd(const GridEditNotify* notify) {
  if (!notify) return 0;
  const GridItem& item = notify->item;
  StoreEditedText(item.row, item.col, item.szText);
  InvalidateCellRect(CCellID(item.row, item.col));
  SendMessageToParent(item.row, item.col, LVN_ENDLABELEDIT);
  const UINT key = static_cast<UINT>(item.lParam);
  if (key == VK_TAB || (key >= VK_PRIOR && key <= VK_DOWN)) {
    OnKeyDown(key, 0, 0);
    BeginCellEdit(m_idCurrentCell.row, m_idCurrentCell.col, key);
  }
  return 0;
}
