/*
 * Per-column choice lists gate texts written through SetItemText and SetItem, and they choose the
 * cell editor: an in-place list for a column with choices, the base grid's editor otherwise.
 * Lookup scans in order, so a column's first list wins.
 */
#include "ComboGridCtrl.h"

#include "InPlaceList.h"

#include <algorithm>

CComboGridCtrl::CComboGridCtrl(QWidget* parent) : CGridCtrl(0, 0, 0, 0, parent), m_nComboStyle(CBS_DROPDOWN) {}

CComboGridCtrl::~CComboGridCtrl() { m_ColumnChoices.clear(); }

BOOL CComboGridCtrl::SetColumnChoices(int column, const std::vector<std::string>& choices) {
  if (column < 0 || column < GetFixedColumnCount()) return FALSE;
  // The choices are copied into a heap-held vector, so the caller's vector may change afterwards.
  m_ColumnChoices.emplace_back(column, std::make_unique<std::vector<std::string>>(choices));
  return TRUE;
}

const std::vector<std::string>* CComboGridCtrl::FindColumnChoices(int column) const {
  for (const auto& [col, choices] : m_ColumnChoices) {
    if (col == column) return choices.get();
  }
  return nullptr;
}

bool CComboGridCtrl::IsAllowedText(int row, int col, const std::string& text) const {
  const std::vector<std::string>* choices = FindColumnChoices(col);
  // Columns without choices and fixed header rows accept any text; otherwise the text must equal
  // one choice exactly.
  if (!choices || row < GetFixedRowCount()) return true;
  return std::find(choices->begin(), choices->end(), text) != choices->end();
}

BOOL CComboGridCtrl::SetItemText(int row, int col, const std::string& text) {
  if (!IsAllowedText(row, col, text)) return FALSE;
  return CGridCtrl::SetItemText(row, col, text);
}

BOOL CComboGridCtrl::SetItem(const GridItem* item) {
  // Invalid cells are refused first, and the text is checked only when the mask marks it as set.
  if (!item || !IsValid(item->row, item->col)) return FALSE;
  // A refused text leaves every field of the cell as it was.
  if ((item->mask & GVIF_TEXT) && !IsAllowedText(item->row, item->col, item->szText)) return FALSE;
  return CGridCtrl::SetItem(item);
}

void CComboGridCtrl::CreateCellEditor(const GridRect& rect, UINT style, UINT id, int row, int col,
                                      const std::string& text, UINT key) {
  const std::vector<std::string>* choices = FindColumnChoices(col);
  if (!choices) {
    CGridCtrl::CreateCellEditor(rect, style, id, row, col, text, key);
    return;
  }
  // The list deletes itself when its edit ends.
  new CInPlaceList(this, rect, m_nComboStyle, id, row, col, *choices, text, key);
}
