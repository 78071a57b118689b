// CGridCtrl: construction, counts and sizes, rows and columns, cells and
// the flags its owner sets.
#include "GridCtrl.h"

#include "GridLook.h"
#include "GridPrintLayout.h"
#include "WheelLines.h"

#include "model/ShellGlobals.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ResourceScript.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace {

// Bounds that keep every pixel sum inside an int and every cell address
// inside the 16-bit halves of the selection keys; counts or sizes beyond
// them are refused rather than allowed to exhaust memory or overflow.
constexpr int kMaxRowsOrCols = 65535;
// With at most 65535 per side and 1,048,576 cells in all, a 65535 by 16 grid (1,048,560 cells) is
// allowed and a 65535 by 17 grid is not.
constexpr long long kMaxCells = 1 << 20;
constexpr int kMaxCellSize = 32767;

// The counts are long long so rows * cols cannot overflow; negative counts are refused.
bool CountsAllowed(long long rows, long long cols) {
  return rows >= 0 && cols >= 0 && rows <= kMaxRowsOrCols && cols <= kMaxRowsOrCols && rows * cols <= kMaxCells;
}

}  // namespace

// The scroll-bar widgets are made before the counts are set, since SetRowCount and SetColumnCount
// call UpdateScrollBars while drawing is allowed. Rows come first: with no columns yet they hold
// no cells, and SetColumnCount then fills every row.
CGridCtrl::CGridCtrl(int nRows, int nCols, int nFixedRows, int nFixedCols, QWidget* parent) : CWindow(parent) {
  RegisterWindowClass();
  setPalette(GridDefaultPalette());
  setFocusPolicy(Qt::TabFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMouseTracking(false);

  m_crWindowText = GetSysColor(COLOR_WINDOWTEXT);
  m_crWindowColour = GetSysColor(COLOR_WINDOW);
  m_cr3DFace = GetSysColor(COLOR_3DFACE);
  m_crShadow = GetSysColor(COLOR_3DSHADOW);
  m_nRowsPerWheelNotch = ReadWheelScrollLines();
  m_Logfont = LogFontFromQFont(QApplication::font());
  m_Font = QFontFromLogFont(m_Logfont);

  for (int bar : {SB_VERT, SB_HORZ}) {
    // Each bar starts hidden and never takes the keyboard focus; its actions reach
    // OnScrollBarAction tagged with the bar that sent them.
    auto* widget = new QScrollBar(bar == SB_VERT ? Qt::Vertical : Qt::Horizontal, this);
    widget->hide();
    widget->setFocusPolicy(Qt::NoFocus);
    connect(widget, &QAbstractSlider::actionTriggered, this,
            [this, bar](int action) { OnScrollBarAction(bar, action); });
    (bar == SB_VERT ? m_pVScroll : m_pHScroll) = widget;
  }

  SetRowCount(nRows);
  SetColumnCount(nCols);
  // Fixed counts come after the full counts; a fixed count larger than the grid grows the grid to
  // fit.
  SetFixedRowCount(nFixedRows);
  SetFixedColumnCount(nFixedCols);

  m_crTextColour = m_crWindowText;
  m_crTextBkColour = m_crWindowColour;
  m_crBkColour = m_crShadow;
  m_crFixedTextColour = m_crWindowText;
  m_crFixedBkColour = m_cr3DFace;

  m_SelectedCellMap.clear();
  m_PrevSelectedCellMap.clear();
  BuildPopupMenu();
}

CGridCtrl::~CGridCtrl() {
  // An open in-place editor goes first, so it never reports to a grid that
  // is half destroyed.
  for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The two scroll bars are skipped here; Qt deletes them with the grid's remaining children.
    if (child != m_pVScroll && child != m_pHScroll) delete child;
  }
  m_pPopupMenu.reset();
  DeleteAllItems();
}

BOOL CGridCtrl::RegisterWindowClass() {
  // The function-local static runs the registration once, however many grids are made. The factory
  // makes an empty 0 by 0 grid for each template item.
  static const bool registered = [] {
    CDialogWindow::RegisterControlClass(kWindowClass,
                                        [](QWidget* parent) { return new CGridCtrl(0, 0, 0, 0, parent); });
    return true;
  }();
  return registered ? TRUE : FALSE;
}

bool DDX_GridControl(CDialogWindow& dialog, int id, CGridCtrl& grid) {
  if (grid.IsAttached()) return true;
  return dialog.BindControl(id, grid);
}

BOOL CGridCtrl::Create(const QRect& rect, QWidget* parent, UINT id) {
  setParent(parent);
  setGeometry(rect);
  SetDlgCtrlID(static_cast<int>(id));
  // This gives the same set-up an attached dialog item gets: drop target, title tip, font and
  // scroll bars.
  PreSubclassWindow();
  if (parent && parent->isVisible()) show();
  return TRUE;
}

void CGridCtrl::PreSubclassWindow() {
  m_bAttached = true;
  m_DropTarget.Register(this);
  // The title tip is made once, and only if title tips are on when the grid is attached; turning
  // them on later makes none.
  if (m_bTitleTips && !m_pTitleTip) {
    m_pTitleTip = std::make_unique<CTitleTip>();
    m_pTitleTip->Create(this);
  }
  ApplyFontDescription(m_Logfont);
  UpdateScrollBars();
}

void CGridCtrl::BuildPopupMenu() {
  m_pPopupMenu = std::make_unique<QMenu>();
  const bool chinese = g_bChinese != 0;
  const struct {
    int id;
    int stringZh;
    int stringEn;
  } items[] = {{ID_GRID_LOAD_PRESET, 6100, 6120}, {ID_GRID_SAVE_PRESET, 6101, 6121}, {ID_GRID_DELETE_PRESET, 0, 0}};
  for (const auto& item : items) {
    const std::string text =
        item.stringEn ? CResourceScript::Instance().LoadString(chinese ? item.stringZh : item.stringEn, chinese) : "";
    QAction* action = m_pPopupMenu->addAction(QString::fromStdString(text));
    action->setData(item.id);
  }
}

COLORREF CGridCtrl::GetSysColor(int index) const { return GridSysColor(palette(), index); }

// ---- Counts and sizes

BOOL CGridCtrl::SetRowCount(int nRows) {
  // A refused count returns FALSE and changes nothing; an unchanged count returns TRUE with
  // nothing done.
  if (!CountsAllowed(nRows, m_nCols)) return FALSE;
  if (nRows == m_nRows) return TRUE;
  // Fixed rows shrink with the grid so they never exceed it.
  if (nRows < m_nFixedRows) m_nFixedRows = nRows;
  if (m_idCurrentCell.row >= nRows) SetFocusCell(-1, -1);
  // The owner may have changed the grid while it heard of the focus change.
  if (nRows == m_nRows) return TRUE;

  // Cells past the new end are cleared first, which also drops selected ones from the selection
  // map.
  for (int row = nRows; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) ClearCell(row, col);
  }
  // Shrinking truncates the row data; growing keeps every row and appends below.
  const int oldRows = std::min<int>(m_nRows, nRows);
  m_RowData.resize(static_cast<size_t>(oldRows));
  m_arRowHeights.resize(static_cast<size_t>(nRows), m_nDefCellHeight);
  // The count is set before the new rows exist so GetCell accepts the row above. Each new cell
  // then copies the format of the cell above it: growing from 2 to 4 rows, row 2 copies row 1 and
  // row 3 copies row 2.
  m_nRows = nRows;
  for (int row = oldRows; row < nRows; ++row) {
    m_RowData.emplace_back();
    GridRow& cells = m_RowData.back();
    cells.reserve(static_cast<size_t>(m_nCols));
    for (int col = 0; col < m_nCols; ++col) cells.push_back(CreateCell(row, col));
  }
  if (m_bAllowDraw) {
    UpdateScrollBars();
    InvalidateAll();
  }
  return TRUE;
}

BOOL CGridCtrl::SetColumnCount(int nCols) {
  if (!CountsAllowed(m_nRows, nCols)) return FALSE;
  if (nCols == m_nCols) return TRUE;
  if (nCols < m_nFixedCols) m_nFixedCols = nCols;
  if (m_idCurrentCell.col >= nCols) SetFocusCell(-1, -1);
  if (nCols == m_nCols) return TRUE;

  for (int col = nCols; col < m_nCols; ++col) {
    for (int row = 0; row < m_nRows; ++row) ClearCell(row, col);
  }
  const int oldCols = std::min(m_nCols, nCols);
  m_arColWidths.resize(static_cast<size_t>(nCols), m_nDefCellWidth);
  for (GridRow& cells : m_RowData) cells.resize(static_cast<size_t>(oldCols));
  // As in SetRowCount, the count is set first so GetCell works. Rows are extended top to bottom,
  // so a new cell in row 0 has format 0 and every new cell below copies it.
  m_nCols = nCols;
  for (int row = 0; row < m_nRows; ++row) {
    GridRow& cells = m_RowData[static_cast<size_t>(row)];
    for (int col = oldCols; col < nCols; ++col) cells.push_back(CreateCell(row, col));
  }
  if (m_bAllowDraw) {
    UpdateScrollBars();
    InvalidateAll();
  }
  return TRUE;
}

BOOL CGridCtrl::SetFixedRowCount(int nFixedRows) {
  if (nFixedRows < 0) return FALSE;
  // A fixed count above the row count first grows the grid; if that growth is refused, nothing
  // changes.
  if (nFixedRows > m_nRows && !SetRowCount(nFixedRows)) return FALSE;
  // A focus cell that would fall inside the fixed rows is given up.
  if (m_idCurrentCell.row < nFixedRows) SetFocusCell(-1, -1);
  m_nFixedRows = std::min(nFixedRows, m_nRows);
  if (m_bAllowDraw) InvalidateAll();
  return TRUE;
}

BOOL CGridCtrl::SetFixedColumnCount(int nFixedCols) {
  if (nFixedCols < 0) return FALSE;
  if (nFixedCols > m_nCols && !SetColumnCount(nFixedCols)) return FALSE;
  if (m_idCurrentCell.col < nFixedCols) SetFocusCell(-1, -1);
  m_nFixedCols = std::min(nFixedCols, m_nCols);
  if (m_bAllowDraw) InvalidateAll();
  return TRUE;
}

BOOL CGridCtrl::SetRowHeight(int row, int height) {
  if (row < 0 || row >= m_nRows || height < 0) return FALSE;
  // Heights above 32767 are clamped; nothing is repainted here.
  m_arRowHeights[static_cast<size_t>(row)] = std::min(height, kMaxCellSize);
  return TRUE;
}

BOOL CGridCtrl::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= m_nCols || width < 0) return FALSE;
  m_arColWidths[static_cast<size_t>(col)] = std::min(width, kMaxCellSize);
  return TRUE;
}

int CGridCtrl::GetRowHeight(int row) const {
  if (row < 0 || row >= m_nRows) return -1;
  return m_arRowHeights[static_cast<size_t>(row)];
}

int CGridCtrl::GetColumnWidth(int col) const {
  if (col < 0 || col >= m_nCols) return -1;
  return m_arColWidths[static_cast<size_t>(col)];
}

int CGridCtrl::GetFixedRowHeight() const { return Geometry().Rows().FixedExtent(); }
int CGridCtrl::GetFixedColumnWidth() const { return Geometry().Cols().FixedExtent(); }
int CGridCtrl::GetVirtualWidth() const { return Geometry().Cols().VirtualExtent(); }
int CGridCtrl::GetVirtualHeight() const { return Geometry().Rows().VirtualExtent(); }

bool CGridCtrl::IsValid(int row, int col) const { return row >= 0 && row < m_nRows && col >= 0 && col < m_nCols; }

bool CGridCtrl::IsValid(const CCellRange& range) const {
  // The range must be valid in itself, and its far corner must lie inside the grid.
  return range.IsValid() && range.GetMaxRow() < m_nRows && range.GetMaxCol() < m_nCols;
}

// ---- Rows and columns

int CGridCtrl::InsertColumn(const std::string& heading, UINT format, int column) {
  // A column of -1 appends; any other value must name an existing column, so appending happens
  // only through -1.
  if (column < -1 || (column >= 0 && column >= m_nCols)) return -1;
  // The count is checked with at least one row, because a grid with no rows is given one before
  // the column goes in.
  if (!CountsAllowed(std::max(m_nRows, 1), static_cast<long long>(m_nCols) + 1)) return -1;
  ResetSelectedRange();
  if (m_nRows < 1) SetRowCount(1);
  if (column == -1) column = m_nCols;

  m_arColWidths.insert(m_arColWidths.begin() + column, m_nDefCellWidth);
  ++m_nCols;
  for (int row = 0; row < m_nRows; ++row) {
    GridRow& cells = m_RowData[static_cast<size_t>(row)];
    cells.insert(cells.begin() + column, CreateCell(row, column));
  }
  // The heading is row 0's text and the format goes to every row. The width is the heading
  // measured in a demibold copy of the grid font plus a margin each side: 40 pixels of heading
  // with a margin of 3 gives 46.
  SetItemText(0, column, heading);
  for (int row = 0; row < m_nRows; ++row) SetItemFormat(row, column, format);
  QFont bold = m_Font;
  bold.setWeight(QFont::DemiBold);
  const int width = QFontMetrics(bold).horizontalAdvance(QString::fromStdString(heading)) + 2 * m_nMargin;
  SetColumnWidth(column, width);
  // The focus column moves right with the cells when the new column goes in at or before it.
  if (m_idCurrentCell.col != -1 && m_idCurrentCell.col >= column) ++m_idCurrentCell.col;
  UpdateScrollBars();
  return column;
}

int CGridCtrl::InsertRow(const std::string& heading, int row) {
  if (row < -1 || (row >= 0 && row >= m_nRows)) return -1;
  // The same rules as InsertColumn apply, with a grid of no columns given one.
  if (!CountsAllowed(static_cast<long long>(m_nRows) + 1, std::max(m_nCols, 1))) return -1;
  ResetSelectedRange();
  if (m_nCols < 1) SetColumnCount(1);
  if (row == -1) row = m_nRows;

  m_arRowHeights.insert(m_arRowHeights.begin() + row, m_nDefCellHeight);
  m_RowData.insert(m_RowData.begin() + row, GridRow());
  ++m_nRows;
  GridRow& cells = m_RowData[static_cast<size_t>(row)];
  // m_nRows already counts the new row, so each new cell copies the format of the cell above the
  // insertion point; a row inserted at 0 takes format 0.
  for (int col = 0; col < m_nCols; ++col) cells.push_back(CreateCell(row, col));
  SetItemText(row, 0, heading);
  QFont bold = m_Font;
  bold.setWeight(QFont::DemiBold);
  // The height is the demibold font's line height plus a margin above and below.
  SetRowHeight(row, QFontMetrics(bold).height() + 2 * m_nMargin);
  if (m_idCurrentCell.row != -1 && m_idCurrentCell.row >= row) ++m_idCurrentCell.row;
  UpdateScrollBars();
  return row;
}

BOOL CGridCtrl::DeleteColumn(int column) {
  if (column < 0 || column >= m_nCols) return FALSE;
  ResetSelectedRange();
  for (int row = 0; row < m_nRows; ++row) {
    // Clearing first drops a selected cell's key from the selection map before the cell goes.
    ClearCell(row, column);
    GridRow& cells = m_RowData[static_cast<size_t>(row)];
    cells.erase(cells.begin() + column);
  }
  m_arColWidths.erase(m_arColWidths.begin() + column);
  --m_nCols;
  if (column < m_nFixedCols) --m_nFixedCols;
  // The focus is set directly, not through SetFocusCellID: it is lost if its column goes, and
  // shifted left if it lay to the right.
  if (m_idCurrentCell.col == column) {
    m_idCurrentCell = CCellID();
  } else if (m_idCurrentCell.col > column) {
    --m_idCurrentCell.col;
  }
  UpdateScrollBars();
  return TRUE;
}

BOOL CGridCtrl::DeleteRow(int row) {
  if (row < 0 || row >= m_nRows) return FALSE;
  ResetSelectedRange();
  for (int col = 0; col < m_nCols; ++col) ClearCell(row, col);
  m_RowData.erase(m_RowData.begin() + row);
  m_arRowHeights.erase(m_arRowHeights.begin() + row);
  --m_nRows;
  if (row < m_nFixedRows) --m_nFixedRows;
  if (m_idCurrentCell.row == row) {
    m_idCurrentCell = CCellID();
  } else if (m_idCurrentCell.row > row) {
    --m_idCurrentCell.row;
  }
  UpdateScrollBars();
  return TRUE;
}

BOOL CGridCtrl::DeleteAllItems() {
  ResetSelectedRange();
  m_arColWidths.clear();
  m_arRowHeights.clear();
  for (int row = 0; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) ClearCell(row, col);
  }
  m_RowData.clear();
  m_SelectedCellMap.clear();
  m_PrevSelectedCellMap.clear();
  m_idCurrentCell = CCellID();
  // Counts go to zero only after every cell is cleared, since ClearCell finds cells through
  // GetCell, which checks the counts.
  m_nRows = m_nFixedRows = m_nCols = m_nFixedCols = 0;
  UpdateScrollBars();
  return TRUE;
}

// ---- Cells

std::unique_ptr<CGridCell> CGridCtrl::CreateCell(int row, int col) {
  // New cells start with the grid's font description and, below row 0, the format of the cell
  // above.
  auto cell = std::make_unique<CGridCell>();
  if (row > 0 && col >= 0 && col < m_nCols) {
    if (const CGridCell* above = GetCell(row - 1, col)) cell->nFormat = above->nFormat;
  }
  cell->lfFont = m_Logfont;
  return cell;
}

void CGridCtrl::ClearCell(int row, int col) {
  CGridCell* cell = GetCell(row, col);
  if (!cell) return;
  // State 0 clears every bit, read-only included, and going through SetItemState keeps the
  // selection map in step. Only the first text copy is emptied; the second copy, image, colours
  // and data stay.
  SetItemState(row, col, 0);
  cell->szText.clear();
}

CGridCell* CGridCtrl::GetCell(int row, int col) const {
  // Both the counts and the stored vectors are checked, since during resizing the counts move
  // before or after the vectors do.
  if (!IsValid(row, col) || static_cast<size_t>(row) >= m_RowData.size()) return nullptr;
  const GridRow& cells = m_RowData[static_cast<size_t>(row)];
  if (static_cast<size_t>(col) >= cells.size()) return nullptr;
  return cells[static_cast<size_t>(col)].get();
}

BOOL CGridCtrl::SetItemText(int row, int col, const std::string& text) {
  CGridCell* cell = GetCell(row, col);
  if (!cell) return FALSE;
  cell->szText = text;
  // Both copies get the text, and the whole grid is repainted for one cell.
  cell->szSecondText = text;
  InvalidateAll();
  return TRUE;
}

std::string CGridCtrl::GetItemText(int row, int col) const {
  const CGridCell* cell = GetCell(row, col);
  return cell ? cell->szText : std::string();
}

std::string CGridCtrl::GetItemSecondText(int row, int col) const {
  const CGridCell* cell = GetCell(row, col);
  return cell ? cell->szSecondText : std::string();
}

BOOL CGridCtrl::GetItem(GridItem* item) const {
  if (!item) return FALSE;
  const CGridCell* cell = GetCell(item->row, item->col);
  if (!cell) return FALSE;
  // Text goes through the virtual GetItemText, so GetItem returns a derived grid's text.
  if (item->mask & GVIF_TEXT) item->szText = GetItemText(item->row, item->col);
  if (item->mask & GVIF_PARAM) item->lParam = cell->lParam;
  if (item->mask & GVIF_IMAGE) item->iImage = cell->iImage;
  if (item->mask & GVIF_STATE) item->state = cell->state;
  if (item->mask & GVIF_FORMAT) item->nFormat = cell->nFormat;
  if (item->mask & GVIF_BKCLR) item->crBkClr = cell->crBkClr;
  if (item->mask & GVIF_FGCLR) item->crFgClr = cell->crFgClr;
  if (item->mask & GVIF_FONT) item->lfFont = cell->lfFont;
  return TRUE;
}

BOOL CGridCtrl::SetItem(const GridItem* item) {
  if (!item) return FALSE;
  CGridCell* cell = GetCell(item->row, item->col);
  if (!cell) return FALSE;
  // Unlike SetItemText, GVIF_TEXT writes only the first copy and repaints nothing.
  if (item->mask & GVIF_TEXT) cell->szText = item->szText;
  if (item->mask & GVIF_PARAM) cell->lParam = item->lParam;
  if (item->mask & GVIF_IMAGE) cell->iImage = item->iImage;
  // State goes through SetItemState to keep the selection map in step.
  if (item->mask & GVIF_STATE) SetItemState(item->row, item->col, item->state);
  if (item->mask & GVIF_FORMAT) cell->nFormat = item->nFormat;
  if (item->mask & GVIF_BKCLR) cell->crBkClr = item->crBkClr;
  if (item->mask & GVIF_FGCLR) cell->crFgClr = item->crFgClr;
  if (item->mask & GVIF_FONT) cell->lfFont = item->lfFont;
  return TRUE;
}

BOOL CGridCtrl::SetItemState(int row, int col, UINT state) {
  CGridCell* cell = GetCell(row, col);
  if (!cell) return FALSE;
  // The map changes only when the selected bit flips. Keys pack col into the high 16 bits and row
  // into the low 16, so row 3, col 2 gives 0x00020003.
  const bool wasSelected = (cell->state & GVIS_SELECTED) != 0;
  const bool isSelected = (state & GVIS_SELECTED) != 0;
  if (wasSelected && !isSelected) m_SelectedCellMap.erase(CellKey(row, col));
  if (!wasSelected && isSelected) m_SelectedCellMap[CellKey(row, col)] = CCellID(row, col);
  cell->state = state;
  return TRUE;
}

UINT CGridCtrl::GetItemState(int row, int col) const {
  const CGridCell* cell = GetCell(row, col);
  return cell ? cell->state : 0;
}

BOOL CGridCtrl::SetItemFormat(int row, int col, UINT format) {
  CGridCell* cell = GetCell(row, col);
  if (!cell) return FALSE;
  cell->nFormat = format;
  return TRUE;
}

UINT CGridCtrl::GetItemFormat(int row, int col) const {
  const CGridCell* cell = GetCell(row, col);
  return cell ? cell->nFormat : 0;
}

BOOL CGridCtrl::SetItemFont(int row, int col, const LOGFONT& font) {
  CGridCell* cell = GetCell(row, col);
  if (!cell) return FALSE;
  cell->lfFont = font;
  return TRUE;
}

const LOGFONT& CGridCtrl::GetItemFont(int row, int col) const {
  const CGridCell* cell = GetCell(row, col);
  // An invalid cell gives the grid's own description, so the reference is never to a temporary.
  return cell ? cell->lfFont : m_Logfont;
}

BOOL CGridCtrl::SetItemImage(int row, int col, int image) {
  CGridCell* cell = GetCell(row, col);
  if (!cell) return FALSE;
  cell->iImage = image;
  return TRUE;
}

int CGridCtrl::GetItemImage(int row, int col) const {
  const CGridCell* cell = GetCell(row, col);
  return cell ? cell->iImage : -1;
}

BOOL CGridCtrl::SetItemData(int row, int col, LPARAM data) {
  CGridCell* cell = GetCell(row, col);
  if (!cell) return FALSE;
  cell->lParam = data;
  return TRUE;
}

LPARAM CGridCtrl::GetItemData(int row, int col) const {
  const CGridCell* cell = GetCell(row, col);
  return cell ? cell->lParam : 0;
}

void CGridCtrl::SetModified(BOOL modified, int row, int col) {
  // Only a cell at row 1 or below and column 1 or to the right is marked; any other pair, the
  // defaults included, sets the grid-wide flag.
  if (row >= 1 && col >= 1) {
    const UINT state = GetItemState(row, col);
    if (modified) {
      SetItemState(row, col, state | GVIS_MODIFIED);
      m_bModified = TRUE;
    } else {
      SetItemState(row, col, state & ~GVIS_MODIFIED);
    }
  } else {
    m_bModified = modified;
  }
  // While the grid-wide flag is clear, no cell keeps its mark: SetModified(FALSE) clears every
  // cell's GVIS_MODIFIED, and so does unmarking one cell of an unmodified grid.
  if (!m_bModified) {
    for (int r = 0; r < m_nRows; ++r) {
      for (int c = 0; c < m_nCols; ++c) {
        if (CGridCell* cell = GetCell(r, c)) cell->state &= ~GVIS_MODIFIED;
      }
    }
  }
}

BOOL CGridCtrl::GetModified(int row, int col) const {
  // A pair with row and col both 0 or more reads that cell's own bit; otherwise the grid-wide flag
  // is returned.
  if (row >= 0 && col >= 0) return (GetItemState(row, col) & GVIS_MODIFIED) ? TRUE : FALSE;
  return m_bModified;
}

bool CGridCtrl::IsCellEditable(int row, int col) const {
  return m_bEditable && !(GetItemState(row, col) & GVIS_READONLY);
}

// ---- Flags

void CGridCtrl::SetEditable(BOOL editable) {
  m_bEditable = editable;
  // The focus cell is set again to itself so its marking follows the new flag.
  SetFocusCellID(m_idCurrentCell);
}

void CGridCtrl::EnableSelection(BOOL enable) { m_bEnableSelection = enable; }

void CGridCtrl::SetRedraw(BOOL allowDraw, BOOL resetScrollBars) {
  m_bAllowDraw = allowDraw;
  // Turning drawing off only records it; turning it on repaints, recomputing the scroll bars first
  // when asked.
  if (!allowDraw) return;
  if (resetScrollBars) UpdateScrollBars();
  InvalidateAll();
}

// ---- Notices

LRESULT CGridCtrl::SendMessageToParent(int row, int col, int code) {
  // The GridNotify is a local, so the pointer in lParam is good only while SendToParent runs; the
  // owner's answer is returned.
  GridNotify notify;
  notify.hdr.hwndFrom = this;
  notify.hdr.idFrom = static_cast<UINT_PTR>(GetDlgCtrlID());
  notify.hdr.code = code;
  notify.iRow = row;
  notify.iColumn = col;
  return SendToParent(WM_NOTIFY, static_cast<WPARAM>(GetDlgCtrlID()), reinterpret_cast<LPARAM>(&notify));
}

void CGridCtrl::PostCommandToOwner() {
  // wParam carries the control id in its low word and 0 in its high word; lParam points to the
  // grid as a CMessageTarget.
  PostToParent(WM_COMMAND, MAKELONG(static_cast<WORD>(GetDlgCtrlID()), 0),
               reinterpret_cast<LPARAM>(static_cast<CMessageTarget*>(this)));
}
