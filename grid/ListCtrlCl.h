// The coloured report list: owner drawn, every cell with its own background
// and text colour looked up in four colour lists (column background, cell
// background, column text, cell text; a cell's colour wins over its
// column's), the alignment of its column, a settable row height and the list
// font of the current language. Its header is a CHeaderCtrlCl. Columns
// cannot be resized by the user, and Tab, Page Down, End, Home, the arrows
// and Delete do nothing in it (Page Up keeps its default).
#pragma once

#include "CellColourList.h"
#include "HeaderCtrlCl.h"

#include "ListCtrl.h"

#include <QFont>

class CListCtrlCl : public CListCtrl {
public:
  explicit CListCtrlCl(QWidget* parent = nullptr, int id = 0);

  // The class name dialog templates give the list ("CListCtrlCl"),
  // registered once, so an unbound template item of it becomes one.
  static BOOL RegisterWindowClass();

  // Owner draw, a hot-tracking header, and the header taken over.
  void PreSubclassWindow() override;
  // The column's title and alignment go to the header ('0' left, '1'
  // centre, '2' right; other formats centre).
  int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1,
                   int subItem = -1) override;

  // 0: the height the list chooses.
  void SetRowHeight(int height);
  int GetRowHeightSetting() const { return m_nRowHeight; }
  BOOL SetTextColor(COLORREF colour);
  COLORREF GetDefaultTextColor() const { return m_color; }

  // None repaints: the caller invalidates when needed.
  void SetColumnBkColor(int column, COLORREF colour) { m_ptrListColBk.SetColumn(column, colour); }
  void SetItemBkColor(int column, int row, COLORREF colour) { m_ptrListItemBk.SetCell(row, column, colour); }
  void SetRowBkColor(int row, COLORREF colour);
  void SetColumnTextColor(int column, COLORREF colour) { m_ptrListColText.SetColumn(column, colour); }
  void SetItemTextColor(int column, int row, COLORREF colour) { m_ptrListItemText.SetCell(row, column, colour); }
  void SetRowTextColor(int row, COLORREF colour);

  void SetHeaderGradient(int red, int green, int blue, int step) { m_Header.SetGradient(red, green, blue, step); }
  void SetHeaderHeightFactor(float factor) { m_Header.SetHeightFactor(factor); }
  void SetHeaderTextColor(COLORREF colour) { m_Header.SetTitleTextColor(colour); }
  // The list fonts of the two languages (list and header alike).
  void SetFonts(const QFont& chinese, const QFont& english);

  CHeaderCtrlCl& Header() { return m_Header; }
  // The colours a cell is drawn in when its row is not selected.
  COLORREF CellBackground(int row, int column) const;
  COLORREF CellTextColour(int row, int column) const;

protected:
  void DrawItem(DRAWITEMSTRUCT* draw) override;
  void MeasureItem(MEASUREITEMSTRUCT* measure) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result) override;
  void OnKeyDown(UINT key) override;

private:
  CHeaderCtrlCl m_Header;
  int m_nRowHeight = 0;
  COLORREF m_color = 0;
  CCellColourList m_ptrListColBk;
  CCellColourList m_ptrListItemBk;
  CCellColourList m_ptrListColText;
  CCellColourList m_ptrListItemText;
};
