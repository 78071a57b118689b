/*
 * Colour records are kept only here, beside the base list's items, and are read at each subitem
 * paint; each change to them triggers update().
 */
#include "ColorListCtrl.h"

#include "controls/BitmapDraw.h"

#include <algorithm>

CColorListCtrl::CColorListCtrl(QWidget* parent, int id) : CListCtrl(parent, id) {}

void CColorListCtrl::SetItemColor(int row, int column, COLORREF text, COLORREF background) {
  m_records.push_back({row, column, text, background});
  update();
}

void CColorListCtrl::SetRowColor(int row, COLORREF text, COLORREF background) {
  // Records are appended only for columns that exist now; a column added later gets none for this
  // row.
  for (int column = 0; column < GetColumnCount(); ++column) SetItemColor(row, column, text, background);
}

void CColorListCtrl::ClearColors() {
  m_records.clear();
  update();
}

BOOL CColorListCtrl::DeleteAllItems() {
  const BOOL done = CListCtrl::DeleteAllItems();
  ClearColors();
  return done;
}

BOOL CColorListCtrl::DeleteItem(int row) {
  if (!CListCtrl::DeleteItem(row)) return FALSE;
  // Runs only after the base deletion succeeds: erase, then shift, so deleting row 2 drops its
  // records and turns row 3's into row 2's.
  std::erase_if(m_records, [row](const ColourRecord& record) { return record.row == row; });
  for (ColourRecord& record : m_records) {
    if (record.row > row) --record.row;
  }
  update();
  return TRUE;
}

LRESULT CColorListCtrl::OnCustomDraw(NMLVCUSTOMDRAW* draw) {
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT: return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT: return CDRF_NOTIFYSUBITEMDRAW;
    case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
      // Window colours are set first, then every matching record overwrites them, so the last
      // match decides.
      draw->clrText = RefFromColor(palette().color(QPalette::WindowText));
      draw->clrTextBk = RefFromColor(palette().color(QPalette::Base));
      const int row = static_cast<int>(draw->nmcd.dwItemSpec);
      for (const ColourRecord& record : m_records) {
        if (record.row != row || record.column != draw->iSubItem) continue;
        draw->clrText = record.text;
        draw->clrTextBk = record.background;
      }
      return CDRF_DODEFAULT;
    }
    default: return CDRF_DODEFAULT;
  }
}

BOOL CColorListCtrl::OnNotify(WPARAM /*wParam*/, LPARAM lParam, LRESULT* result) {
  return RefuseHeaderTrack(lParam, result);
}
