// CGridCtrl: copying, cutting and pasting cell text through the system
// clipboard, and the edit commands' update handlers.
#include "GridCtrl.h"

#include "GridClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

// Builds tab-separated text from the bounding range of the selection. Cells in a row are joined by
// tabs and rows by newlines, with no separator after the last. A cell inside the range that is not
// selected adds no text but keeps its tab, and a selected empty cell becomes one space. Example: a
// 2x2 range holding A and B over an empty selected cell and C gives "A\tB\n \tC". Returns null
// when no valid range is selected.
std::unique_ptr<QMimeData> CGridCtrl::BuildClipboardText() const {
  const CCellRange range = GetSelectedCellRange();
  if (!IsValid(range)) return nullptr;
  std::string text;
  for (int row = range.GetMinRow(); row <= range.GetMaxRow(); ++row) {
    for (int col = range.GetMinCol(); col <= range.GetMaxCol(); ++col) {
      if (GetCell(row, col) && IsCellSelected(row, col)) {
        const std::string cellText = GetItemText(row, col);
        text += cellText.empty() ? std::string(" ") : cellText;
      }
      if (col != range.GetMaxCol()) text += '\t';
    }
    if (row != range.GetMaxRow()) text += '\n';
  }
  auto data = std::make_unique<QMimeData>();
  data->setText(QString::fromStdString(text));
  return data;
}

// Does nothing on a read-only grid. Otherwise it clears only the selected cells that exist and are
// editable. Each one is wrapped in begin and end label-edit notifications to the parent and marked
// modified.
void CGridCtrl::ClearSelectedCells() {
  if (!m_bEditable) return;
  // Clearing a cell deselects it, so the cells are taken from a copy.
  const CellMap selected = m_SelectedCellMap;
  for (const auto& [key, cell] : selected) {
    if (!GetCell(cell.row, cell.col) || !IsCellEditable(cell)) continue;
    SendMessageToParent(cell.row, cell.col, LVN_BEGINLABELEDIT);
    ClearCell(cell.row, cell.col);
    SetModified(TRUE, cell.row, cell.col);
    SendMessageToParent(cell.row, cell.col, LVN_ENDLABELEDIT);
  }
  // One repaint after all cells are cleared, not one per cell.
  InvalidateAll();
}

// Writes the parsed lines as a block whose top-left cell is start: line i goes to row start.row+i,
// and field j to column start.col+j. Fields that fall past the grid's edge are dropped, and no
// rows or columns are added. Returns FALSE only when start is not valid or editable, or when there
// is no text. Otherwise it returns TRUE, even if no cell changed.
BOOL CGridCtrl::PasteText(CCellID start, const QMimeData* data) {
  if (!IsValid(start) || !IsCellEditable(start) || !data || !data->hasText()) return FALSE;
  const std::vector<std::vector<std::string>> lines = ParsePastedText(data->text().toStdString());
  for (size_t line = 0; line < lines.size(); ++line) {
    const int row = start.row + static_cast<int>(line);
    const std::vector<std::string>& fields = lines[line];
    for (size_t field = 0; field < fields.size(); ++field) {
      const int col = start.col + static_cast<int>(field);
      // A read-only cell keeps its text wherever the paste would reach it.
      if (!IsValid(row, col) || !IsCellEditable(row, col)) continue;
      SendMessageToParent(row, col, LVN_BEGINLABELEDIT);
      SetItemText(row, col, fields[field]);
      SetModified(TRUE, row, col);
      SendMessageToParent(row, col, LVN_ENDLABELEDIT);
      // Each pasted cell is taken out of the selection once its text is set.
      SetItemState(row, col, GetItemState(row, col) & ~GVIS_SELECTED);
    }
  }
  InvalidateAll();
  return TRUE;
}

// Copy does nothing when there is no selected range.
void CGridCtrl::OnEditCopy() {
  std::unique_ptr<QMimeData> data = BuildClipboardText();
  // The clipboard owns what it is given.
  if (data) QGuiApplication::clipboard()->setMimeData(data.release());
}

void CGridCtrl::OnEditCut() {
  if (!m_bEditable) return;
  std::unique_ptr<QMimeData> data = BuildClipboardText();
  if (!data) return;
  QGuiApplication::clipboard()->setMimeData(data.release());
  // The text is taken before the cells are emptied. Selected read-only cells are copied but keep
  // their text, because clearing skips them.
  ClearSelectedCells();
}

void CGridCtrl::OnEditPaste() {
  if (!m_bEditable) return;
  // Pastes at the current cell, or at the top-left scrolled cell when there is no current cell.
  CCellID target = m_idCurrentCell;
  if (!IsValid(target)) target = GetTopLeftScrollCell();
  if (!IsValid(target)) return;
  PasteText(target, QGuiApplication::clipboard()->mimeData());
}

void CGridCtrl::OnEditSelectAll() { SelectAllCells(); }

BOOL CGridCtrl::OnUpdateEditCopy() const {
  const CCellRange range = GetSelectedCellRange();
  return IsValid(range) && range.Count() > 0;
}

BOOL CGridCtrl::OnUpdateEditCut() const { return m_bEditable && OnUpdateEditCopy(); }

// Enabled only when the current cell is valid and editable and the clipboard holds text.
BOOL CGridCtrl::OnUpdateEditPaste() const {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return IsValid(m_idCurrentCell) && IsCellEditable(m_idCurrentCell) && data && data->hasText();
}

BOOL CGridCtrl::OnUpdateEditSelectAll() const { return m_bEnableSelection; }
