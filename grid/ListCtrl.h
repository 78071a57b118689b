// A report-style list: rows of text cells under a column header (a
// CHeaderCtrl child of id 0 that keeps the columns' widths, titles and
// alignments), a selection and a focus row, scroll bars when the rows or
// columns do not fit, and the classic ways to draw it differently:
//  - owner draw (LVS_OWNERDRAWFIXED): the list asks MeasureItem for the row
//    height and DrawItem paints each row;
//  - custom draw: OnCustomDraw (the reflected NM_CUSTOMDRAW) may give each
//    cell its text and background colour before the list paints it.
// A left click selects the row under it and reports NM_CLICK to the owner.
// The arrow, Home, End and page keys move the focus row (OnKeyDown, which a
// subclass may keep keys from); header notices reach OnNotify first. What
// prints or exports a list reads its columns and texts through this class.
#pragma once

#include "HeaderCtrl.h"

#include "platform/qt/Window.h"

#include "platform/Messages.h"

#include <QRect>

#include <string>
#include <vector>

class QPainter;
class QScrollBar;

// Styles of the list window.
constexpr UINT LVS_REPORT = 0x0001;
constexpr UINT LVS_SINGLESEL = 0x0004;
constexpr UINT LVS_SHOWSELALWAYS = 0x0008;
constexpr UINT LVS_OWNERDRAWFIXED = 0x0400;
// Extended styles.
constexpr DWORD LVS_EX_GRIDLINES = 0x0001;
constexpr DWORD LVS_EX_FULLROWSELECT = 0x0020;

// Column formats (as the header items keep them).
constexpr int LVCFMT_LEFT = 0x0000;
constexpr int LVCFMT_RIGHT = 0x0001;
constexpr int LVCFMT_CENTER = 0x0002;

// Row states.
constexpr UINT LVIS_FOCUSED = 0x0001;
constexpr UINT LVIS_SELECTED = 0x0002;
// Which rectangle of a cell.
constexpr int LVIR_BOUNDS = 0;
constexpr int LVIR_LABEL = 2;
// GetNextItem: the next row in a state.
constexpr UINT LVNI_FOCUSED = 0x0001;
constexpr UINT LVNI_SELECTED = 0x0002;

// Notices to the owner.
constexpr int NM_CLICK = -2;
constexpr int NM_CUSTOMDRAW = -12;

// Window messages of the list's own protocol.
constexpr UINT WM_DRAWITEM = 0x002B;
constexpr UINT WM_MEASUREITEM = 0x002C;
constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
constexpr UINT SWP_NOSIZE = 0x0001;
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOACTIVATE = 0x0010;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;

struct WINDOWPOS {
  CMessageTarget* hwnd = nullptr;
  int x = 0, y = 0, cx = 0, cy = 0;
  UINT flags = 0;
};

// Owner draw: the row to paint (itemState ODS_ bits) and the height of a row.
constexpr UINT ODA_DRAWENTIRE = 0x0001;
constexpr UINT ODS_SELECTED = 0x0001;
constexpr UINT ODS_FOCUS = 0x0010;
struct DRAWITEMSTRUCT {
  UINT itemID = 0;
  UINT itemAction = ODA_DRAWENTIRE;
  UINT itemState = 0;
  QPainter* hDC = nullptr;
  QRect rcItem;
};
struct MEASUREITEMSTRUCT {
  UINT itemHeight = 0;
};

// NM_CLICK: the row and column under the pointer (-1: no row).
struct NMITEMACTIVATE {
  NMHDR hdr;
  int iItem = -1;
  int iSubItem = 0;
  QPoint ptAction;
};

// Custom draw: the stage being painted and the colours it may change.
constexpr DWORD CDDS_PREPAINT = 0x00000001;
constexpr DWORD CDDS_ITEM = 0x00010000;
constexpr DWORD CDDS_SUBITEM = 0x00020000;
constexpr DWORD CDDS_ITEMPREPAINT = CDDS_ITEM | CDDS_PREPAINT;
constexpr LRESULT CDRF_DODEFAULT = 0x00;
constexpr LRESULT CDRF_NOTIFYITEMDRAW = 0x20;
constexpr LRESULT CDRF_NOTIFYSUBITEMDRAW = 0x20;
struct NMCUSTOMDRAW {
  NMHDR hdr;
  DWORD dwDrawStage = 0;
  QPainter* hdc = nullptr;
  QRect rc;
  UINT_PTR dwItemSpec = 0;
  UINT uItemState = 0;
};
struct NMLVCUSTOMDRAW {
  NMCUSTOMDRAW nmcd;
  COLORREF clrText = 0;
  COLORREF clrTextBk = 0;
  int iSubItem = 0;
};

// One column as the header keeps it (printing and export read them).
struct ListColumn {
  std::string title;
  int width = 0;
  int format = LVCFMT_LEFT;
};

class CListCtrl : public CWindow {
public:
  explicit CListCtrl(QWidget* parent = nullptr, int id = 0);
  ~CListCtrl() override;

  // The window class a dialog template names for a list ("SysListView32"),
  // registered once, so an unbound template item of it becomes a list.
  static void RegisterWindowClass();
  static constexpr const char* kWindowClass = "SysListView32";

  // Creates the list on its own as a child of `parent` (a template item is
  // set up by the dialog instead); the subclass's set-up runs as for a
  // template item.
  BOOL Create(UINT style, const QRect& rect, QWidget* parent, UINT id);
  CHeaderCtrl* GetHeaderCtrl() const { return m_pHeader; }

  // ---- Columns (kept by the header)
  virtual int InsertColumn(int column, const std::string& heading, int format = LVCFMT_LEFT, int width = -1,
                           int subItem = -1);
  int GetColumnCount() const { return m_pHeader->GetItemCount(); }
  bool GetColumn(int column, ListColumn* info) const;
  int GetColumnWidth(int column) const;
  BOOL SetColumnWidth(int column, int width);
  // Whether the user may drag the column dividers (a subclass's OnNotify
  // may refuse them as well).
  void SetColumnsResizable(bool resizable) { m_bColumnsResizable = resizable; }

  // ---- Rows
  // Inserts a row with its first cell's text; its index, -1 on failure.
  int InsertItem(int item, const std::string& text);
  virtual BOOL DeleteItem(int item);
  virtual BOOL DeleteAllItems();
  int GetItemCount() const { return static_cast<int>(m_rows.size()); }
  BOOL SetItemText(int item, int subItem, const std::string& text);
  std::string GetItemText(int item, int subItem) const;
  BOOL SetItemData(int item, LPARAM data);
  LPARAM GetItemData(int item) const;
  // Sets the `mask` bits of the row's state to those of `state`. Selecting
  // a row in a single-selection list deselects the others, and a new focus
  // row takes the focus from the old one.
  BOOL SetItemState(int item, UINT state, UINT mask);
  UINT GetItemState(int item, UINT mask) const;
  // The next row after `start` (-1: from the first) with any of the flags.
  int GetNextItem(int start, UINT flags) const;

  // ---- Layout
  // The row's whole width or one cell's (LVIR_LABEL: the text area, a
  // little inside the first column), in client coordinates.
  BOOL GetItemRect(int item, QRect* rect, int code) const;
  BOOL GetSubItemRect(int item, int subItem, int code, QRect* rect) const;
  // The row under the point, -1 for none; the column too when asked.
  int HitTest(QPoint point, int* subItem = nullptr) const;
  int GetTopIndex() const { return m_top; }
  int GetCountPerPage() const;
  BOOL EnsureVisible(int item, BOOL partialOK);
  // The height rows have now.
  int GetRowHeight() const { return m_itemHeight; }
  // Where the rows are drawn: the client area below the header, beside the bars.
  QRect ItemArea() const;

  // ---- Look
  DWORD SetExtendedStyle(DWORD styles);
  DWORD GetExtendedStyle() const { return m_exStyle; }
  BOOL SetBkColor(COLORREF colour) { return SetColour(m_bkColour, colour); }
  COLORREF GetBkColor() const { return m_bkColour; }
  BOOL SetTextColor(COLORREF colour) { return SetColour(m_textColour, colour); }
  COLORREF GetTextColor() const { return m_textColour; }
  BOOL SetTextBkColor(COLORREF colour) { return SetColour(m_textBkColour, colour); }
  COLORREF GetTextBkColor() const { return m_textBkColour; }
  // The colours of a selected row.
  COLORREF GetHighlightColor() const;
  COLORREF GetHighlightTextColor() const;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  UINT OnGetDlgCode() const override;
  void PreSubclassWindow() override;

protected:
  // Owner draw: one row (DrawItem) and the rows' height (MeasureItem, which
  // may change itemHeight).
  virtual void DrawItem(DRAWITEMSTRUCT* draw);
  virtual void MeasureItem(MEASUREITEMSTRUCT* measure);
  // Notices of the header: TRUE when handled, with the answer in `result`.
  virtual BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* result);
  // For an OnNotify that keeps the user from resizing columns: TRUE, with
  // the answer 1, for the header's begin-track notices.
  static BOOL RefuseHeaderTrack(LPARAM lParam, LRESULT* result);
  // The reflected NM_CUSTOMDRAW of each stage; the default lets the list draw.
  virtual LRESULT OnCustomDraw(NMLVCUSTOMDRAW* draw);
  // A key went down; the default moves the focus row and scrolls.
  virtual void OnKeyDown(UINT key);
  void DefaultKeyDown(UINT key);
  // The list asks for its row height again (WM_WINDOWPOSCHANGED).
  void RemeasureItems();
  // The header window becomes `header`, which takes over the columns.
  void SubclassHeader(CHeaderCtrl& header);

  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  void UseGridSelection();
  struct Row {
    std::vector<std::string> texts;
    UINT state = 0;
    LPARAM data = 0;
  };

  BOOL SetColour(COLORREF& slot, COLORREF colour);
  int TotalColumnWidth() const;
  void LayoutChildren();
  void ScrollTo(int top, int left);
  // The focus (and the selection) moves to `item`, scrolled into view.
  void MoveFocusTo(int item);
  void PaintRows(QPainter& painter);
  void PaintRowByDefault(QPainter& painter, int item, LRESULT itemAnswer);
  void PaintGridLines(QPainter& painter);
  LRESULT CustomDrawStage(DWORD stage, QPainter& painter, const QRect& rect, int item, int subItem,
                          NMLVCUSTOMDRAW* record);
  int HeaderHeight() const;

  CHeaderCtrl* m_pHeader;
  CHeaderCtrl* m_pOwnHeader;  // the header made with the list, until one is subclassed
  QScrollBar* m_pVScroll = nullptr;
  QScrollBar* m_pHScroll = nullptr;
  std::vector<Row> m_rows;
  int m_top = 0;
  int m_left = 0;
  int m_itemHeight = 0;
  DWORD m_exStyle = 0;
  COLORREF m_bkColour;
  COLORREF m_textColour;
  COLORREF m_textBkColour;
  int m_pressedItem = -1;
  bool m_bColumnsResizable = true;
};
