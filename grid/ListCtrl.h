// A report-style list: titled columns (width, alignment) over rows of
// texts, one per column. It keeps its texts itself and shows them in a
// table view; what prints or exports a list reads it through this class.
#pragma once

#include "platform/WinTypes.h"
#include "platform/qt/Window.h"

#include <string>
#include <vector>

class QHeaderView;
class QTableWidget;

// Column alignments (the header's formats use the same values).
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;
constexpr int HDF_RIGHT = LVCFMT_RIGHT;
constexpr int HDF_CENTER = LVCFMT_CENTER;
// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

struct ListColumn {
  std::string title;
  int width = 0;
  int format = LVCFMT_LEFT;
};

class CListCtrl : public CWindow {
public:
  explicit CListCtrl(QWidget* parent = nullptr);
  ~CListCtrl() override;

  // The window class a dialog template names for a list ("SysListView32").
  static void RegisterWindowClass();
  static constexpr const char* kWindowClass = "SysListView32";

  // Columns: inserted at `col` (appended past the end); -1 when refused.
  int InsertColumn(int col, const std::string& title, int format = LVCFMT_LEFT, int width = -1);
  int GetColumnCount() const { return static_cast<int>(m_columns.size()); }
  bool GetColumn(int col, ListColumn* column) const;
  int GetColumnWidth(int col) const;
  BOOL SetColumnWidth(int col, int width);
  // Whether the user may drag the column dividers.
  void SetColumnsResizable(bool resizable);

  // Rows: a new row at `row` (appended past the end) with its first text.
  int InsertItem(int row, const std::string& text);
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  // False for a row or column the list does not have.
  BOOL SetItemText(int row, int col, const std::string& text);
  std::string GetItemText(int row, int col) const;
  BOOL DeleteAllItems();

  void SetExtendedStyle(DWORD style);
  DWORD GetExtendedStyle() const { return m_extendedStyle; }
  void SetBkColor(COLORREF colour);
  void SetTextColor(COLORREF colour);
  void SetTextBkColor(COLORREF colour);
  COLORREF GetBkColor() const { return m_bkColour; }
  COLORREF GetTextColor() const { return m_textColour; }

  QTableWidget* View() const { return m_view; }
  QHeaderView* Header() const;

protected:
  void resizeEvent(QResizeEvent* event) override;

private:
  void ApplyColours();
  void ShowRow(int row);

  std::vector<ListColumn> m_columns;
  std::vector<std::vector<std::string>> m_rows;
  DWORD m_extendedStyle = 0;
  COLORREF m_bkColour = 0x00FFFFFF;
  COLORREF m_textColour = 0;
  COLORREF m_textBkColour = 0x00FFFFFF;
  QTableWidget* m_view = nullptr;
};
