// A report list that colours cells through custom draw: a list of colour
// records {row, column, text colour, background}; the last record of a cell
// gives its colours, other cells keep the window colours. Columns cannot be
// resized by the user. Deleting a row removes its records, and the records
// of the rows below move up with their rows.
#pragma once

#include "ListCtrl.h"

#include <vector>

class CColorListCtrl : public CListCtrl {
public:
  struct ColourRecord {
    int row = -1;
    int column = -1;
    COLORREF text = 0;
    COLORREF background = 0;
    bool operator==(const ColourRecord&) const = default;
  };

  explicit CColorListCtrl(QWidget* parent = nullptr, int id = 0);

  // Each appends a record and repaints.
  void SetItemColor(int row, int column, COLORREF text, COLORREF background);
  void SetRowColor(int row, COLORREF text, COLORREF background);
  void ClearColors();
  BOOL DeleteAllItems() override;
  BOOL DeleteItem(int row) override;
  const std::vector<ColourRecord>& Records() const { return m_records; }

protected:
  LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;

private:
  std::vector<ColourRecord> m_records;
};
