// A spreadsheet-like window of text cells: fixed (header) rows and columns
// that never scroll, a focus cell, a selection, in-place editing, and
// notices to its owner (WM_NOTIFY with a GridNotify, and a WM_COMMAND
// posted after each left-button release). The layout rules live in
// CGridGeometry; this class keeps the cells and answers the window's
// messages. Its methods are split by concern: GridCtrl.cpp (cells, counts,
// flags), GridCtrlSelection.cpp, GridCtrlClipboard.cpp, GridCtrlDragDrop.cpp,
// GridCtrlSort.cpp, GridCtrlPrint.cpp, GridCtrlFile.cpp, GridCtrlDraw.cpp,
// GridCtrlScroll.cpp, GridCtrlKeys.cpp, GridCtrlMouse.cpp and
// GridCtrlEvents.cpp (Qt events into the window's messages).
#pragma once

#include "CellRange.h"
#include "GridCell.h"
#include "GridDropTarget.h"
#include "GridGeometry.h"
#include "GridItem.h"
#include "LogFont.h"
#include "ScrollBarState.h"
#include "TitleTip.h"

#include "controls/ControlStyle.h"
#include "platform/qt/Window.h"

#include <QFont>
#include <QPixmap>

#include <map>
#include <memory>
#include <vector>

class CDialogWindow;
class CGridPrintLayout;
class CPrinterDC;
class QMenu;
class QMimeData;
class QPainter;
class QScrollBar;

// Mouse modes: the gesture under way.
constexpr int MOUSE_NOTHING = 0;
constexpr int MOUSE_SELECT_ALL = 1;
constexpr int MOUSE_SELECT_COL = 2;
constexpr int MOUSE_SELECT_ROW = 3;
constexpr int MOUSE_SELECT_CELLS = 4;
constexpr int MOUSE_PREPARE_EDIT = 10;
constexpr int MOUSE_PREPARE_DRAG = 11;

// Grid-lines modes.
constexpr int GVL_NONE = 0;
constexpr int GVL_HORZ = 1;
constexpr int GVL_VERT = 2;
constexpr int GVL_BOTH = 3;

// Commands of the right-click popup, sent to the grid's parent.
constexpr int ID_GRID_LOAD_PRESET = 714;
constexpr int ID_GRID_SAVE_PRESET = 713;
constexpr int ID_GRID_DELETE_PRESET = 715;

// The standard edit commands, when they are routed to the grid.
constexpr int ID_EDIT_COPY = 57634;
constexpr int ID_EDIT_CUT = 57635;
constexpr int ID_EDIT_PASTE = 57637;
constexpr int ID_EDIT_SELECT_ALL = 57642;

class CGridCtrl : public CWindow {
public:
  CGridCtrl(int nRows = 0, int nCols = 0, int nFixedRows = 0, int nFixedCols = 0, QWidget* parent = nullptr);
  ~CGridCtrl() override;

  // The window class a dialog template names for a grid ("MFCGridCtrl"):
  // registered once, so unbound template items of that class become grids.
  static BOOL RegisterWindowClass();
  static constexpr const char* kWindowClass = "MFCGridCtrl";
  // True once the grid is attached to a dialog item (or created on its own).
  bool IsAttached() const { return m_bAttached; }
  // Creates the grid on its own as a child of `parent` at `rect` with the
  // control id, set up as an attached dialog item is (font, scroll bars).
  BOOL Create(const QRect& rect, QWidget* parent, UINT id);

  // ---- Counts and sizes
  int GetRowCount() const { return m_nRows; }
  int GetColumnCount() const { return m_nCols; }
  int GetFixedRowCount() const { return m_nFixedRows; }
  int GetFixedColumnCount() const { return m_nFixedCols; }
  BOOL SetRowCount(int nRows);
  BOOL SetColumnCount(int nCols);
  BOOL SetFixedRowCount(int nFixedRows);
  BOOL SetFixedColumnCount(int nFixedCols);

  BOOL SetRowHeight(int row, int height);
  BOOL SetColumnWidth(int col, int width);
  int GetRowHeight(int row) const;
  int GetColumnWidth(int col) const;
  int GetFixedRowHeight() const;
  int GetFixedColumnWidth() const;
  int GetVirtualWidth() const;
  int GetVirtualHeight() const;
  int GetDefaultRowHeight() const { return m_nDefCellHeight; }
  int GetDefaultColumnWidth() const { return m_nDefCellWidth; }
  int GetMargin() const { return m_nMargin; }

  bool IsValid(int row, int col) const;
  bool IsValid(const CCellID& cell) const { return IsValid(cell.row, cell.col); }
  bool IsValid(const CCellRange& range) const;

  // ---- Rows and columns
  int InsertColumn(const std::string& heading, UINT format = DT_CENTER | DT_VCENTER | DT_SINGLELINE, int column = -1);
  int InsertRow(const std::string& heading, int row = -1);
  BOOL DeleteColumn(int column);
  BOOL DeleteRow(int row);
  BOOL DeleteAllItems();

  // ---- Cells
  CGridCell* GetCell(int row, int col) const;
  virtual BOOL SetItem(const GridItem* item);
  BOOL GetItem(GridItem* item) const;
  virtual BOOL SetItemText(int row, int col, const std::string& text);
  virtual std::string GetItemText(int row, int col) const;
  BOOL SetItemState(int row, int col, UINT state);
  UINT GetItemState(int row, int col) const;
  BOOL SetItemFormat(int row, int col, UINT format);
  UINT GetItemFormat(int row, int col) const;
  BOOL SetItemFont(int row, int col, const LOGFONT& font);
  const LOGFONT& GetItemFont(int row, int col) const;
  BOOL SetItemImage(int row, int col, int image);
  int GetItemImage(int row, int col) const;
  BOOL SetItemData(int row, int col, LPARAM data);
  LPARAM GetItemData(int row, int col) const;
  // The second copy of the text that the text setter keeps.
  std::string GetItemSecondText(int row, int col) const;

  void SetModified(BOOL modified = TRUE, int row = -1, int col = -1);
  BOOL GetModified(int row = -1, int col = -1) const;
  bool IsCellEditable(int row, int col) const;
  bool IsCellEditable(const CCellID& cell) const { return IsCellEditable(cell.row, cell.col); }

  // ---- Focus and selection
  CCellID GetFocusCell() const { return m_idCurrentCell; }
  CCellID SetFocusCell(int row, int col) { return SetFocusCellID(CCellID(row, col)); }
  CCellID SetFocusCellID(CCellID cell);
  void SetSelectedRange(const CCellRange& range, BOOL forceRepaint = FALSE);
  void SetSelectedRange(int minRow, int minCol, int maxRow, int maxCol, BOOL forceRepaint = FALSE);
  CCellRange GetSelectedCellRange() const;
  int GetSelectedCount() const { return static_cast<int>(m_SelectedCellMap.size()); }
  bool IsCellSelected(int row, int col) const;
  void ResetSelectedRange();
  void SelectAllCells();
  void SelectRows(CCellID cell);
  void SelectColumns(CCellID cell);
  void SelectCells(CCellID cell);
  void ExtendSelection(CCellID cell);
  void EnsureVisible(int row, int col);
  void EnsureVisible(const CCellID& cell) { EnsureVisible(cell.row, cell.col); }
  CCellID GetRightClickedCell() const { return m_RightClickedCell; }
  int GetMouseMode() const { return m_MouseMode; }

  // ---- Flags and colours
  void SetEditable(BOOL editable = TRUE);
  BOOL IsEditable() const { return m_bEditable; }
  void SetListMode(BOOL listMode = TRUE) { m_bListMode = listMode; }
  BOOL GetListMode() const { return m_bListMode; }
  void SetSingleRowSelection(BOOL single = TRUE) { m_bSingleRowSelection = single; }
  BOOL GetSingleRowSelection() const { return m_bSingleRowSelection; }
  void EnableSelection(BOOL enable = TRUE);
  BOOL IsSelectable() const { return m_bEnableSelection; }
  void SetRowResize(BOOL allow = TRUE) { m_bAllowRowResize = allow; }
  BOOL GetRowResize() const { return m_bAllowRowResize; }
  void SetColumnResize(BOOL allow = TRUE) { m_bAllowColumnResize = allow; }
  BOOL GetColumnResize() const { return m_bAllowColumnResize; }
  void SetHandleTabKey(BOOL handle = TRUE) { m_bHandleTabKey = handle; }
  BOOL GetHandleTabKey() const { return m_bHandleTabKey; }
  void SetDoubleBuffering(BOOL buffer = TRUE) { m_bDoubleBuffer = buffer; }
  BOOL GetDoubleBuffering() const { return m_bDoubleBuffer; }
  void EnableTitleTips(BOOL enable = TRUE) { m_bTitleTips = enable; }
  BOOL GetTitleTips() const { return m_bTitleTips; }
  void EnableDragAndDrop(BOOL allow = TRUE) { m_bAllowDragAndDrop = allow; }
  BOOL GetDragAndDrop() const { return m_bAllowDragAndDrop; }
  void SetSortOnClick(BOOL sort = TRUE) { m_bSortOnClick = sort; }
  BOOL GetSortOnClick() const { return m_bSortOnClick; }
  // Whether painting and scroll-bar updates are done (off during bulk changes).
  void SetRedraw(BOOL allowDraw, BOOL resetScrollBars = FALSE);
  BOOL GetRedraw() const { return m_bAllowDraw; }

  void SetGridLines(int mode) { m_nGridLines = mode; }
  int GetGridLines() const { return m_nGridLines; }
  void SetGridColor(COLORREF colour) { m_crGridColour = colour; }
  COLORREF GetGridColor() const { return m_crGridColour; }
  void SetTextColor(COLORREF colour) { m_crTextColour = colour; }
  COLORREF GetTextColor() const { return m_crTextColour; }
  void SetTextBkColor(COLORREF colour) { m_crTextBkColour = colour; }
  COLORREF GetTextBkColor() const { return m_crTextBkColour; }
  void SetBkColor(COLORREF colour) { m_crBkColour = colour; }
  COLORREF GetBkColor() const { return m_crBkColour; }
  void SetFixedTextColor(COLORREF colour) { m_crFixedTextColour = colour; }
  COLORREF GetFixedTextColor() const { return m_crFixedTextColour; }
  void SetFixedBkColor(COLORREF colour) { m_crFixedBkColour = colour; }
  COLORREF GetFixedBkColor() const { return m_crFixedBkColour; }
  // Images cells may show by index (none by default; the grid does not own them).
  void SetImageList(const std::vector<QPixmap>* images) { m_pImageList = images; }

  // ---- Font
  // As WM_SETFONT: the font's description becomes the grid's and every
  // cell's; the margin and the default sizes are measured anew.
  void SetFont(const QFont& font);
  const QFont& GetFont() const { return m_Font; }
  const LOGFONT& GetFontDescription() const { return m_Logfont; }

  // ---- Layout
  CGridGeometry Geometry() const;
  QRect GetClientRect() const;
  CCellID GetTopLeftScrollCell() const { return Geometry().GetTopLeftScrollCell(); }
  CCellRange GetVisibleRange(GridRect* rect = nullptr) const { return Geometry().GetVisibleRange(rect); }
  CCellRange GetFullyVisibleRange() const { return Geometry().GetFullyVisibleRange(); }
  CCellID GetCellFromPt(QPoint point, bool allowFixed = true) const {
    return Geometry().GetCellFromPt(point, allowFixed);
  }
  BOOL GetCellOrigin(int row, int col, QPoint* origin) const;
  BOOL GetCellRect(int row, int col, GridRect* rect) const;
  BOOL IsCellVisible(int row, int col) const;
  BOOL InvalidateCellRect(const CCellID& cell);
  BOOL RedrawCell(int row, int col, QPainter* painter = nullptr);

  BOOL AutoSizeColumn(int col);
  BOOL AutoSizeRow(int row);
  void AutoSizeColumns();
  void AutoSizeRows();
  void AutoSize();
  void ExpandColumnsToFit();
  void ExpandRowsToFit();
  void ExpandToFit();
  // Width and height of a cell's contents (text in the cell's font, 4
  // margins wide and 2 high, plus its image).
  virtual QSize MeasureCell(int row, int col) const;

  // ---- Scrolling
  void UpdateScrollBars();
  int GetScrollPos32(int bar, bool track = false) const;
  BOOL SetScrollPos32(int bar, int pos, BOOL redraw = TRUE);
  int GetVScrollMax() const { return m_nVScrollMax; }
  int GetHScrollMax() const { return m_nHScrollMax; }
  const CScrollBarState& ScrollBar(int bar) const { return bar == SB_VERT ? m_vBar : m_hBar; }
  int GetWheelLines() const { return m_nRowsPerWheelNotch; }
  void SetWheelLines(int lines) { m_nRowsPerWheelNotch = lines; }

  // ---- Message handlers (the window's messages; Qt events reach them in
  // GridCtrlEvents.cpp, and tests may send the messages themselves)
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  void OnHScroll(UINT code, UINT thumbPos);
  void OnVScroll(UINT code, UINT thumbPos);
  void OnMouseWheel(int delta);
  void OnSize();
  void OnSysColorChange();
  void OnKeyDown(UINT key, UINT repeat = 1, UINT flags = 0);
  void OnChar(UINT ch, UINT repeat = 1, UINT flags = 0);
  // Which keys the grid keeps from the dialog around it.
  UINT OnGetDlgCode() const override;
  void OnLButtonDown(WPARAM flags, QPoint point);
  void OnLButtonUp(WPARAM flags, QPoint point);
  void OnLButtonDblClk(WPARAM flags, QPoint point);
  void OnRButtonDown(WPARAM flags, QPoint point);
  LRESULT OnCellEditEnd(const GridEditNotify* notify);

  // ---- Editing
  virtual void BeginCellEdit(int row, int col, UINT key);
  virtual void CreateCellEditor(const GridRect& rect, UINT style, UINT id, int row, int col, const std::string& text,
                                UINT key);
  virtual void StoreEditedText(int row, int col, const std::string& text);

  // ---- Clipboard (GridCtrlClipboard.cpp). Ctrl+A, C, V and X reach the
  // commands, as do the standard edit commands sent to the grid.
  // The selection's bounding range as clipboard text ("\t" between cells,
  // "\n" between rows, " " for a selected empty cell); null when nothing
  // is selected.
  virtual std::unique_ptr<QMimeData> BuildClipboardText() const;
  // Empties every selected editable cell, telling the owner around each.
  virtual void ClearSelectedCells();
  // Writes the data's text into the grid from `start` on; false when the
  // start cell is not editable or the data has no text.
  virtual BOOL PasteText(CCellID start, const QMimeData* data);
  virtual void OnEditCut();
  virtual void OnEditCopy();
  virtual void OnEditPaste();
  virtual void OnEditSelectAll();
  // Whether each command can run now (the edit commands' update handlers).
  BOOL OnUpdateEditCopy() const;
  BOOL OnUpdateEditCut() const;
  BOOL OnUpdateEditPaste() const;
  BOOL OnUpdateEditSelectAll() const;

  // ---- Drawing
  virtual void OnDraw(QPainter& painter, const QRect& clip);
  virtual BOOL DrawFixedCell(QPainter& painter, int row, int col, GridRect rect, BOOL erase = FALSE);
  virtual BOOL DrawCell(QPainter& painter, int row, int col, GridRect rect, BOOL erase = FALSE);

  // ---- Drag-and-drop (GridCtrlDragDrop.cpp): text dragged over the grid,
  // taken only while drag-and-drop is allowed. Point in client coordinates.
  DROPEFFECT OnDragEnter(const QMimeData* data, DWORD keyState, QPoint point);
  DROPEFFECT OnDragOver(const QMimeData* data, DWORD keyState, QPoint point);
  void OnDragLeave();
  BOOL OnDrop(const QMimeData* data, DROPEFFECT effect, QPoint point);
  // A picture of the focus cell (and which cell it is).
  QPixmap MakeDragImage(CCellID* cell);
  CGridDropTarget& GetDropTarget() { return m_DropTarget; }
  // The title tip (made when the grid is attached, while title tips are on).
  CTitleTip* GetTitleTip() const { return m_pTitleTip.get(); }

  // ---- Sorting (GridCtrlSort.cpp): the rows below the fixed ones by the
  // text of a column, compared by character code.
  BOOL SortByText(int col, BOOL ascending);
  BOOL SortTextItems(int col, BOOL ascending, int low, int high);
  int GetSortColumn() const { return m_SortColumn; }
  BOOL GetSortAscending() const { return m_bAscending; }

  // ---- Printing (GridCtrlPrint.cpp): the print dialog, then every page.
  void Print();
  virtual void BeginPrinting(CPrinterDC& dc);
  virtual void PrintPage(CPrinterDC& dc, int page);
  virtual void EndPrinting(CPrinterDC& dc);
  virtual void PrintColumnHeadings(QPainter& painter);
  virtual void PrintHeader(QPainter& painter);
  virtual void PrintFooter(QPainter& painter, int page);
  // The printer font: "Times New Roman", 9 units high, normal or bold.
  static QFont PrinterFont(bool bold);

  // ---- Comma-separated text files (GridCtrlFile.cpp); a file error is
  // reported to the user and gives false.
  BOOL Save(const std::string& fileName);
  BOOL Load(const std::string& fileName);

  // The popup menu of the right button (items 714, 713, 715).
  QMenu* GetPopupMenu() const { return m_pPopupMenu.get(); }

protected:
  virtual std::unique_ptr<CGridCell> CreateCell(int row, int col);
  virtual void ClearCell(int row, int col);
  virtual void OnHeaderRowClick(CCellID cell);
  virtual void OnHeaderColumnClick(CCellID cell);

  void PreSubclassWindow() override;
  // WM_NOTIFY with a GridNotify to the owner; its answer.
  LRESULT SendMessageToParent(int row, int col, int code);
  // The owner's WM_COMMAND after a left-button release.
  void PostCommandToOwner();
  // The keyboard focus to the grid (ends an in-place edit).
  void TakeFocus();
  // Colours of the palette indexes the grid follows.
  COLORREF GetSysColor(int index) const;

  // Qt events.
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void changeEvent(QEvent* event) override;

private:
  using GridRow = std::vector<std::unique_ptr<CGridCell>>;
  using CellMap = std::map<DWORD, CCellID>;
  static DWORD CellKey(int row, int col) {
    return (static_cast<DWORD>(static_cast<WORD>(col)) << 16) | static_cast<WORD>(row);
  }

  void BuildPopupMenu();
  void SetDropHighlight(const CCellID& cell, bool on);
  void SwapRows(int a, int b);
  void PrintRows(QPainter& painter, int firstRow, int endRow, int pageHeight);
  void PrintCellLines(QPainter& painter, const GridRect& rect, bool firstRow, bool firstCol);
  void ShowPopupMenu(QPoint screenPos);
  // The focus cell's state under the editable flag.
  void MarkFocusCell(const CCellID& cell);
  // The fixed-row cells of a column and the fixed-column cells of a row.
  void RedrawFixedOfColumn(int col);
  void RedrawFixedOfRow(int row);
  void InvalidateAll();
  void ApplyFontDescription(const LOGFONT& lf);
  void ApplyScrollBars(int vMax, int hMax, int vPage, int hPage);
  void LayoutScrollBars();
  void OnScroll(int bar, UINT code, UINT thumbPos);
  void OnScrollBarAction(int bar, int action);
  void EraseBackground(QPainter& painter, const QRect& clip);
  void DrawGridLines(QPainter& painter, const CCellRange& visible, const GridRect& visibleRect);
  // The raised or sunken look of a header cell.
  void DrawFixedCellEdge(QPainter& painter, int row, int col, GridRect& rect);
  void DrawCellContents(QPainter& painter, int row, int col, GridRect rect, const GridItem& item);
  // Keyboard: the target of a navigation key; false when the key only gets
  // default processing.
  bool MoveTargetByKey(UINT key, CCellID& target, bool& changedLine);
  void FollowKeyMove(UINT key, const CCellID& target, bool changedLine);
  void OnDeleteKey();
  std::vector<int>& SizesOf(int bar) { return bar == SB_VERT ? m_arRowHeights : m_arColWidths; }
  CScrollBarState& BarOf(int bar) { return bar == SB_VERT ? m_vBar : m_hBar; }
  QScrollBar* WidgetOf(int bar) const { return bar == SB_VERT ? m_pVScroll : m_pHScroll; }

  // Colours.
  COLORREF m_crTextColour = 0;
  COLORREF m_crTextBkColour = 0;
  COLORREF m_crBkColour = 0;
  COLORREF m_crFixedTextColour = 0;
  COLORREF m_crFixedBkColour = 0;
  COLORREF m_crGridColour = RGB(192, 192, 192);
  // The palette colours the drawing colours came from, to follow changes.
  COLORREF m_crWindowText = 0, m_crWindowColour = 0, m_cr3DFace = 0, m_crShadow = 0;

  int m_nGridLines = GVL_BOTH;
  BOOL m_bEditable = TRUE;
  BOOL m_bModified = FALSE;
  BOOL m_bAllowDragAndDrop = FALSE;
  BOOL m_bListMode = FALSE;
  BOOL m_bSingleRowSelection = FALSE;
  BOOL m_bAllowDraw = TRUE;
  BOOL m_bEnableSelection = TRUE;
  BOOL m_bSortOnClick = TRUE;
  BOOL m_bHandleTabKey = TRUE;
  BOOL m_bDoubleBuffer = TRUE;
  BOOL m_bTitleTips = TRUE;
  std::unique_ptr<QMenu> m_pPopupMenu;

  int m_nRows = 0, m_nFixedRows = 0, m_nCols = 0, m_nFixedCols = 0;
  std::vector<int> m_arRowHeights;
  std::vector<int> m_arColWidths;
  int m_nMargin = 0;
  int m_nDefCellWidth = 30;
  int m_nDefCellHeight = 10;
  int m_nVScrollMax = 0, m_nHScrollMax = 0;
  LOGFONT m_Logfont;
  QFont m_Font;
  const std::vector<QPixmap>* m_pImageList = nullptr;
  std::vector<GridRow> m_RowData;

  int m_MouseMode = MOUSE_NOTHING;
  QPoint m_LeftClickDownPoint, m_LastMousePoint;
  CCellID m_LeftClickDownCell, m_SelectionStartCell;
  CCellID m_RightClickedCell;
  CCellID m_idCurrentCell;
  BOOL m_bAllowRowResize = TRUE, m_bAllowColumnResize = TRUE;
  int m_nRowsPerWheelNotch = 3;
  int m_nWheelRemainder = 0;  // part of a notch from fine-grained wheels
  CellMap m_SelectedCellMap, m_PrevSelectedCellMap;
  CCellID m_LastDragOverCell;
  BOOL m_bAscending = TRUE;
  int m_SortColumn = -1;

  CGridDropTarget m_DropTarget;
  std::unique_ptr<CTitleTip> m_pTitleTip;
  std::unique_ptr<CGridPrintLayout> m_pPrintLayout;

  bool m_bAttached = false;
  CScrollBarState m_vBar, m_hBar;
  QScrollBar* m_pVScroll = nullptr;
  QScrollBar* m_pHScroll = nullptr;

  friend class CGridCtrlTestAccess;
};

// Binds a grid member to the dialog's template item `id`, as dialog data
// exchange does; nothing when the grid is already attached. False when the
// template has no such item.
bool DDX_GridControl(CDialogWindow& dialog, int id, CGridCtrl& grid);
