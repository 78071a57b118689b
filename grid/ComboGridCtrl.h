// A grid that keeps, per column, an optional list of allowed texts: such a
// column refuses other texts (header rows excepted) and edits its cells
// with a drop-down list of the choices.
#pragma once

#include "GridCtrl.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

class CComboGridCtrl : public CGridCtrl {
public:
  explicit CComboGridCtrl(QWidget* parent = nullptr);
  ~CComboGridCtrl() override;

  // FALSE for a fixed column; otherwise the list is copied and kept (a
  // later list for the same column is kept too but never consulted).
  BOOL SetColumnChoices(int column, const std::vector<std::string>& choices);
  const std::vector<std::string>* FindColumnChoices(int column) const;

  // The drop-down style editors are made with: CBS_DROPDOWN (2, default)
  // or CBS_DROPDOWNLIST (3).
  void SetComboStyle(UINT style) { m_nComboStyle = style; }
  UINT GetComboStyle() const { return m_nComboStyle; }

  BOOL SetItemText(int row, int col, const std::string& text) override;
  BOOL SetItem(const GridItem* item) override;
  void CreateCellEditor(const GridRect& rect, UINT style, UINT id, int row, int col, const std::string& text,
                        UINT key) override;

private:
  bool IsAllowedText(int row, int col, const std::string& text) const;

  std::vector<std::pair<int, std::unique_ptr<std::vector<std::string>>>> m_ColumnChoices;
  UINT m_nComboStyle;
};
