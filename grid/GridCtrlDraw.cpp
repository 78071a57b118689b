// CGridCtrl: painting, cell redraws, the font and colour handlers and
// sizing to contents. Painting only draws what the layout gives it.
#include "GridCtrl.h"

#include "GridLook.h"

#include "controls/BitmapDraw.h"
#include "controls/MemDC.h"
#include "controls/StaticText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

namespace {

QColor Colour(COLORREF c) { return ColorFromRef(c); }

// A cosmetic one-pixel line between two pixels, both included.
void Line(QPainter& painter, int x1, int y1, int x2, int y2) { painter.drawLine(x1, y1, x2, y2); }

// Fonts of the cells being drawn: most cells share one description, so the
// last one made is kept.
class CCellFontCache {
public:
  // The QFont is rebuilt only when the description differs from the last one. A run of cells
  // sharing a font reuses it. The returned reference stays good only until a call with a different
  // description.
  const QFont& Get(const LOGFONT& lf) {
    if (!m_valid || !(m_lf == lf)) {
      m_lf = lf;
      m_font = QFontFromLogFont(lf);
      m_valid = true;
    }
    return m_font;
  }

private:
  // While this is false, the first Get builds a font without relying on the unset m_lf.
  bool m_valid = false;
  LOGFONT m_lf;
  QFont m_font;
};

// One cache, held in a function-local static, is shared by every grid.
CCellFontCache& CellFonts() {
  static CCellFontCache cache;
  return cache;
}

}  // namespace

// ---- Layout wrappers

CGridGeometry CGridCtrl::Geometry() const {
  // A new geometry is built on each call from the current sizes, fixed counts, scroll positions
  // and client size. Its results therefore match the state at the moment of the call.
  const QRect client = GetClientRect();
  return CGridGeometry(CGridAxis(m_arRowHeights, m_nFixedRows, m_vBar.Pos(), client.height()),
                       CGridAxis(m_arColWidths, m_nFixedCols, m_hBar.Pos(), client.width()));
}

BOOL CGridCtrl::GetCellOrigin(int row, int col, QPoint* origin) const {
  return Geometry().GetCellOrigin(row, col, origin) ? TRUE : FALSE;
}

BOOL CGridCtrl::GetCellRect(int row, int col, GridRect* rect) const {
  return Geometry().GetCellRect(row, col, rect) ? TRUE : FALSE;
}

BOOL CGridCtrl::IsCellVisible(int row, int col) const { return Geometry().IsCellVisible(row, col) ? TRUE : FALSE; }

// Returns FALSE only for an invalid id. A valid cell gets TRUE even when nothing is invalidated
// because drawing is off or the cell is off screen.
BOOL CGridCtrl::InvalidateCellRect(const CCellID& cell) {
  if (!IsValid(cell)) return FALSE;
  if (!m_bAllowDraw || !IsCellVisible(cell.row, cell.col)) return TRUE;
  GridRect rect;
  if (GetCellRect(cell.row, cell.col, &rect)) update(rect.GrownFillArea());
  return TRUE;
}

void CGridCtrl::InvalidateAll() { update(); }

BOOL CGridCtrl::RedrawCell(int row, int col, QPainter* painter) {
  if (!m_bAllowDraw || !IsCellVisible(row, col)) return FALSE;
  GridRect rect;
  if (!GetCellRect(row, col, &rect)) return FALSE;
  // Outside a paint pass the window has no drawing surface of its own:
  // the cell is invalidated and painted with the next pass.
  if (!painter) {
    update(rect.GrownFillArea());
    return TRUE;
  }
  // Fixed cells draw their own edges, so the grid lines below are added only for scrolling cells.
  if (row < m_nFixedRows || col < m_nFixedCols) return DrawFixedCell(*painter, row, col, rect, TRUE);
  const BOOL drawn = DrawCell(*painter, row, col, rect, TRUE);
  painter->save();
  painter->setPen(QPen(Colour(m_crGridColour), 0));
  // Lines run along the bottom and right edges, where DrawGridLines places them.
  if (m_nGridLines == GVL_HORZ || m_nGridLines == GVL_BOTH)
    Line(*painter, rect.left, rect.bottom, rect.right, rect.bottom);
  if (m_nGridLines == GVL_VERT || m_nGridLines == GVL_BOTH)
    Line(*painter, rect.right, rect.top, rect.right, rect.bottom);
  painter->restore();
  return drawn;
}

// ---- Painting

void CGridCtrl::OnDraw(QPainter& painter, const QRect& clipArea) {
  if (clipArea.isEmpty()) return;
  const GridRect clip = GridRect::FromFillArea(clipArea);
  EraseBackground(painter, clipArea);

  const CGridGeometry geometry = Geometry();
  GridRect visibleRect;
  const CCellRange visible = geometry.GetVisibleRange(&visibleRect);
  const int fixedRowHeight = geometry.Rows().FixedExtent();
  const int fixedColWidth = geometry.Cols().FixedExtent();

  // The fixed corner.
  GridRect rect;
  // The corner is laid out from pixel 0, so bottom starts at -1. Example: fixed row heights 20 and
  // 18 give rows 0..19 and 20..37.
  rect.bottom = -1;
  for (int row = 0; row < m_nFixedRows; ++row) {
    rect.top = rect.bottom + 1;
    rect.bottom = rect.top + GetRowHeight(row) - 1;
    rect.right = -1;
    for (int col = 0; col < m_nFixedCols; ++col) {
      rect.left = rect.right + 1;
      rect.right = rect.left + GetColumnWidth(col) - 1;
      DrawFixedCell(painter, row, col, rect);
    }
  }

  // Visits the cells of a band of rows and a band of columns that meet the
  // clip box, laid out from the given origins.
  auto forCells = [&](int firstRow, int lastRow, int top, int firstCol, int lastCol, int left, auto&& draw) {
    // Rows and columns are laid out in order, so once one starts past the clip box no later one
    // can meet it. The loop breaks there, but only skips ones that end before the clip.
    GridRect r;
    r.bottom = top - 1;
    for (int row = firstRow; row <= lastRow; ++row) {
      r.top = r.bottom + 1;
      r.bottom = r.top + GetRowHeight(row) - 1;
      if (r.top > clip.bottom) break;
      if (r.bottom < clip.top) continue;
      r.right = left - 1;
      for (int col = firstCol; col <= lastCol; ++col) {
        r.left = r.right + 1;
        r.right = r.left + GetColumnWidth(col) - 1;
        if (r.left > clip.right) break;
        if (r.right < clip.left) continue;
        draw(row, col, r);
      }
    }
  };

  const int minRow = visible.GetMinRow(), maxRow = visible.GetMaxRow();
  const int minCol = visible.GetMinCol(), maxCol = visible.GetMaxCol();
  // Draws the fixed columns of the visible rows, below the fixed rows. Next come the fixed rows
  // over the visible columns, right of the fixed columns. Then the scrolling cells, with grid
  // lines drawn last over them.
  forCells(minRow, maxRow, fixedRowHeight, 0, m_nFixedCols - 1, 0,
           [&](int row, int col, const GridRect& r) { DrawFixedCell(painter, row, col, r); });
  forCells(0, m_nFixedRows - 1, 0, minCol, maxCol, fixedColWidth,
           [&](int row, int col, const GridRect& r) { DrawFixedCell(painter, row, col, r); });
  forCells(minRow, maxRow, fixedRowHeight, minCol, maxCol, fixedColWidth,
           [&](int row, int col, const GridRect& r) { DrawCell(painter, row, col, r); });

  DrawGridLines(painter, visible, visibleRect);
}

// Fills the clip box in bands with the fixed background, the cell background, and the window
// background past the last column and row. Each band is clamped to the clip box, and empty bands
// are skipped.
void CGridCtrl::EraseBackground(QPainter& painter, const QRect& clipArea) {
  const GridRect clip = GridRect::FromFillArea(clipArea);
  GridRect visible;
  GetVisibleRange(&visible);
  const int fixedColWidth = GetFixedColumnWidth();
  const int fixedRowHeight = GetFixedRowHeight();
  const QColor fixedBk = Colour(m_crFixedBkColour);
  auto fill = [&painter](const GridRect& r, const QColor& c) {
    if (!r.IsEmpty()) painter.fillRect(r.FillArea(), c);
  };

  if (clip.left < fixedColWidth && clip.top < visible.bottom) {
    fill(GridRect{clip.left, clip.top, fixedColWidth, visible.bottom}, fixedBk);
  }
  if (clip.top < fixedRowHeight && clip.right > fixedColWidth && clip.left < visible.right) {
    fill(GridRect{fixedColWidth - 1, clip.top, visible.right, fixedRowHeight}, fixedBk);
  }
  // The scrolling area starts past the fixed bands and is clamped to both the visible cells and
  // the clip box.
  fill(GridRect{std::max({visible.left, clip.left, fixedColWidth}), std::max({visible.top, clip.top, fixedRowHeight}),
                std::min(visible.right, clip.right), std::min(visible.bottom, clip.bottom)},
       Colour(m_crTextBkColour));
  if (visible.right < clip.right)
    fill(GridRect{visible.right, clip.top, clip.right, clip.bottom}, Colour(m_crBkColour));
  if (visible.bottom < clip.bottom && clip.left < visible.right) {
    fill(GridRect{clip.left, visible.bottom, visible.right, clip.bottom}, Colour(m_crBkColour));
  }
}

// Each vertical line sits on the last pixel of a visible column, counted from the fixed width.
// Example: a fixed width of 40 and widths of 50 and 60 put lines at x=89 and x=149.
void CGridCtrl::DrawGridLines(QPainter& painter, const CCellRange& visible, const GridRect& visibleRect) {
  if (m_nGridLines == GVL_NONE) return;
  painter.save();
  painter.setPen(QPen(Colour(m_crGridColour), 0));
  const int fixedRowHeight = GetFixedRowHeight();
  const int fixedColWidth = GetFixedColumnWidth();
  if (m_nGridLines == GVL_VERT || m_nGridLines == GVL_BOTH) {
    int x = fixedColWidth;
    for (int col = visible.GetMinCol(); col <= visible.GetMaxCol(); ++col) {
      x += GetColumnWidth(col);
      // Skipped when the visible cells do not reach below the fixed rows.
      if (visibleRect.bottom > fixedRowHeight) Line(painter, x - 1, fixedRowHeight, x - 1, visibleRect.bottom - 1);
    }
  }
  if (m_nGridLines == GVL_HORZ || m_nGridLines == GVL_BOTH) {
    int y = fixedRowHeight;
    for (int row = visible.GetMinRow(); row <= visible.GetMaxRow(); ++row) {
      y += GetRowHeight(row);
      if (visibleRect.right > fixedColWidth) Line(painter, fixedColWidth, y - 1, visibleRect.right - 1, y - 1);
    }
  }
  painter.restore();
}

// A cell's own background or text colour wins over the grid's fixed colours. The background is not
// filled when printing.
BOOL CGridCtrl::DrawFixedCell(QPainter& painter, int row, int col, GridRect rect, BOOL /*erase*/) {
  if (!m_bAllowDraw) return FALSE;
  GridItem item;
  item.row = row;
  item.col = col;
  item.mask = GVIF_TEXT | GVIF_IMAGE | GVIF_BKCLR | GVIF_FGCLR | GVIF_FORMAT;
  if (!GetItem(&item)) return FALSE;

  if (!CMemDC::IsPrinting(&painter)) {
    const COLORREF bk = item.crBkClr == CLR_DEFAULT ? m_crFixedBkColour : item.crBkClr;
    painter.fillRect(rect.FillArea(), Colour(bk));
  }
  // On paper the grid's own colours give way to black on white.
  const COLORREF fixedText = CMemDC::IsPrinting(&painter) ? RGB(0, 0, 0) : m_crFixedTextColour;
  const COLORREF text = item.crFgClr == CLR_DEFAULT ? fixedText : item.crFgClr;
  painter.save();
  painter.setFont(CellFonts().Get(GetItemFont(row, col)));
  DrawFixedCellEdge(painter, row, col, rect);
  painter.setPen(Colour(text));
  DrawCellContents(painter, row, col, rect, item);
  painter.restore();
  return TRUE;
}

// Headers in the current cell's row or column get a sunken edge, and all others a raised one. Both
// cases shrink rect, which is passed by reference, by one pixel on each side, so the contents are
// drawn inside the edge.
void CGridCtrl::DrawFixedCellEdge(QPainter& painter, int row, int col, GridRect& rect) {
  const bool marksFocus = IsValid(m_idCurrentCell) && (row == m_idCurrentCell.row || col == m_idCurrentCell.col);
  if (!marksFocus) {
    // Raised: light along the top and left, dark along the right and bottom.
    painter.setPen(QPen(Colour(GetSysColor(COLOR_3DHIGHLIGHT)), 0));
    Line(painter, rect.left + 1, rect.top, rect.right, rect.top);
    Line(painter, rect.left, rect.top, rect.left, rect.bottom - 1);
    painter.setPen(QPen(Colour(GetSysColor(COLOR_3DDKSHADOW)), 0));
    Line(painter, rect.right, rect.top, rect.right, rect.bottom - 1);
    Line(painter, rect.left + 1, rect.bottom, rect.right, rect.bottom);
    rect = GridRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
    return;
  }
  // Sunken inner edge: the headers of the focus row and column.
  const GridRect edge{rect.left, rect.top, rect.right + 1, rect.bottom + 1};
  painter.setPen(QPen(Colour(GetSysColor(COLOR_3DDKSHADOW)), 0));
  Line(painter, edge.left, edge.top, edge.right - 1, edge.top);
  Line(painter, edge.left, edge.top, edge.left, edge.bottom - 1);
  painter.setPen(QPen(Colour(GetSysColor(COLOR_3DLIGHT)), 0));
  Line(painter, edge.right - 1, edge.top + 1, edge.right - 1, edge.bottom - 1);
  Line(painter, edge.left + 1, edge.bottom - 1, edge.right - 1, edge.bottom - 1);
  rect = GridRect{edge.left + 1, edge.top + 1, edge.right - 1, edge.bottom - 1};
}

// Focus wins over selection: a focused cell gets the plain background and an outline, even when it
// is also selected. When printing, the focus, selection and drop states are not drawn.
BOOL CGridCtrl::DrawCell(QPainter& painter, int row, int col, GridRect rect, BOOL /*erase*/) {
  if (!m_bAllowDraw) return FALSE;
  GridItem item;
  item.row = row;
  item.col = col;
  item.mask = GVIF_TEXT | GVIF_IMAGE | GVIF_STATE | GVIF_BKCLR | GVIF_FGCLR | GVIF_FORMAT;
  if (!GetItem(&item)) return FALSE;

  const bool printing = CMemDC::IsPrinting(&painter);
  // On paper the grid's own colours give way to black on white; a cell's
  // own colours stay.
  const COLORREF bk = item.crBkClr != CLR_DEFAULT ? item.crBkClr : printing ? RGB(255, 255, 255) : m_crTextBkColour;
  COLORREF text = item.crFgClr != CLR_DEFAULT ? item.crFgClr : printing ? RGB(0, 0, 0) : m_crTextColour;
  const QColor outline = Colour(GridFocusOutlineColor());
  painter.save();
  if ((item.state & GVIS_FOCUSED) && !printing) {
    painter.fillRect(rect.GrownFillArea(), Colour(bk));
    painter.setPen(QPen(outline, 0));
    painter.setBrush(Qt::NoBrush);
    // With a cosmetic pen, a QRect of width w covers w+1 pixels, so the outline ends one pixel
    // inside the cell's right and bottom. The contents then shrink by one pixel on each side.
    painter.drawRect(QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
    rect = GridRect{rect.left + 1, rect.top + 1, rect.right - 1, rect.bottom - 1};
  } else if ((item.state & GVIS_SELECTED) && !printing) {
    painter.fillRect(rect.GrownFillArea(), Colour(GetSysColor(COLOR_HIGHLIGHT)));
    text = GetSysColor(COLOR_HIGHLIGHTTEXT);
  } else {
    painter.fillRect(rect.GrownFillArea(), Colour(bk));
  }
  // The drop outline is drawn over whichever fill was used. It sits one pixel further in when the
  // cell also has focus.
  if ((item.state & GVIS_DROPHILITED) && !printing) {
    painter.setPen(QPen(outline, 0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(rect.left, rect.top, rect.right - rect.left - 1, rect.bottom - rect.top - 1));
  }
  painter.setFont(CellFonts().Get(GetItemFont(row, col)));
  painter.setPen(Colour(text));
  DrawCellContents(painter, row, col, rect, item);
  painter.restore();
  return TRUE;
}

// Insets the margin on both sides. An image drawn at the top-left pushes the text right by its
// width plus one margin. An out-of-range image index draws nothing and leaves the text where it
// is.
void CGridCtrl::DrawCellContents(QPainter& painter, int /*row*/, int /*col*/, GridRect rect, const GridItem& item) {
  rect.left += m_nMargin;
  rect.right -= m_nMargin;
  if (m_pImageList && item.iImage >= 0 && static_cast<size_t>(item.iImage) < m_pImageList->size()) {
    const QPixmap& image = (*m_pImageList)[static_cast<size_t>(item.iImage)];
    painter.drawPixmap(rect.left, rect.top, image);
    rect.left += image.width() + m_nMargin;
  }
  // Cell text is drawn as it is: an "&" shows as itself.
  DrawStaticText(painter, rect.FillArea(), QString::fromStdString(item.szText), item.nFormat | DT_NOPREFIX);
}

// ---- Font and colours

void CGridCtrl::SetFont(const QFont& font) { Send(WM_SETFONT, reinterpret_cast<WPARAM>(&font), TRUE); }

// The margin is the width of a space. The default height is the line height plus any positive
// leading plus two margins, and the default width is 12 average characters plus two margins.
// Example: space 4, height 16, leading 0 and average width 7 give a margin of 4, a height of 24
// and a width of 92.
void CGridCtrl::ApplyFontDescription(const LOGFONT& lf) {
  m_Logfont = lf;
  m_Font = QFontFromLogFont(lf);
  const QFontMetrics metrics(m_Font);
  m_nMargin = metrics.horizontalAdvance(QLatin1Char(' '));
  m_nDefCellHeight = metrics.height() + std::max(0, metrics.leading()) + 2 * m_nMargin;
  m_nDefCellWidth = metrics.averageCharWidth() * 12 + 2 * m_nMargin;
  InvalidateAll();
}

// Each colour that still equals the system colour recorded before follows the new one, and colours
// set to anything else stay. The comparisons must come before the recorded values are replaced.
void CGridCtrl::OnSysColorChange() {
  const COLORREF windowText = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF window = GetSysColor(COLOR_WINDOW);
  const COLORREF face = GetSysColor(COLOR_3DFACE);
  const COLORREF shadow = GetSysColor(COLOR_3DSHADOW);
  if (m_crTextColour == m_crWindowText) m_crTextColour = windowText;
  if (m_crFixedTextColour == m_crWindowText) m_crFixedTextColour = windowText;
  if (m_crTextBkColour == m_crWindowColour) m_crTextBkColour = window;
  if (m_crBkColour == m_crShadow) m_crBkColour = shadow;
  if (m_crFixedBkColour == m_cr3DFace) m_crFixedBkColour = face;
  m_crWindowText = windowText;
  m_crWindowColour = window;
  m_cr3DFace = face;
  m_crShadow = shadow;
  InvalidateAll();
}

// ---- Sizing to contents and to the window

QSize CGridCtrl::MeasureCell(int row, int col) const {
  // A missing cell measures 0x0. Fixed cells are measured in demi-bold. Four margins are added
  // across and two down. An image adds its width and can raise the height.
  const CGridCell* cell = GetCell(row, col);
  if (!cell) return QSize(0, 0);
  QFont font = QFontFromLogFont(cell->lfFont);
  if (row < m_nFixedRows || col < m_nFixedCols) font.setWeight(QFont::DemiBold);
  const QSize text = QFontMetrics(font).size(0, QString::fromStdString(cell->szText));
  QSize size(text.width() + 4 * m_nMargin, text.height() + 2 * m_nMargin);
  if (m_pImageList && cell->iImage >= 0 && static_cast<size_t>(cell->iImage) < m_pImageList->size()) {
    const QPixmap& image = (*m_pImageList)[static_cast<size_t>(cell->iImage)];
    size.rwidth() += image.width();
    size.setHeight(std::max(size.height(), image.height()));
  }
  return size;
}

BOOL CGridCtrl::AutoSizeColumn(int col) {
  // An out-of-range index returns FALSE and changes nothing. Otherwise the width becomes that of
  // the widest cell in the column.
  if (col < 0 || col >= m_nCols) return FALSE;
  int width = 0;
  for (int row = 0; row < m_nRows; ++row) width = std::max(width, MeasureCell(row, col).width());
  SetColumnWidth(col, width);
  UpdateScrollBars();
  return TRUE;
}

BOOL CGridCtrl::AutoSizeRow(int row) {
  if (row < 0 || row >= m_nRows) return FALSE;
  int height = 0;
  for (int col = 0; col < m_nCols; ++col) height = std::max(height, MeasureCell(row, col).height());
  SetRowHeight(row, height);
  UpdateScrollBars();
  return TRUE;
}

void CGridCtrl::AutoSizeColumns() {
  for (int col = 0; col < m_nCols; ++col) AutoSizeColumn(col);
}

void CGridCtrl::AutoSizeRows() {
  for (int row = 0; row < m_nRows; ++row) AutoSizeRow(row);
}

// Measures every cell once, filling the column widths and row heights in the same pass. Scroll
// bars and the repaint are updated only while drawing is allowed.
void CGridCtrl::AutoSize() {
  std::vector<int> widths(static_cast<size_t>(m_nCols), 0);
  std::vector<int> heights(static_cast<size_t>(m_nRows), 0);
  for (int row = 0; row < m_nRows; ++row) {
    for (int col = 0; col < m_nCols; ++col) {
      const QSize size = MeasureCell(row, col);
      widths[static_cast<size_t>(col)] = std::max(widths[static_cast<size_t>(col)], size.width());
      heights[static_cast<size_t>(row)] = std::max(heights[static_cast<size_t>(row)], size.height());
    }
  }
  for (int col = 0; col < m_nCols; ++col) SetColumnWidth(col, widths[static_cast<size_t>(col)]);
  for (int row = 0; row < m_nRows; ++row) SetRowHeight(row, heights[static_cast<size_t>(row)]);
  if (m_bAllowDraw) {
    UpdateScrollBars();
    InvalidateAll();
  }
}

namespace {

// Spreads `difference` pixels over the sizes: an equal share to each, the
// remainder one pixel at a time from the first; no size goes below 0.
void SpreadDifference(std::vector<int>& sizes, int difference) {
  if (sizes.empty()) return;
  const int count = static_cast<int>(sizes.size());
  // Integer division truncates toward zero, so the remainder's sign is applied on its own.
  // Example: sizes {10,10,10} with +5 become 12,12,11, and with -5 become 8,8,9. The clamp at 0
  // can leave the total short of the full difference.
  const int share = difference / count;
  const int remainder = std::abs(difference) % count;
  for (int i = 0; i < count; ++i) {
    int size = sizes[static_cast<size_t>(i)] + share;
    if (i < remainder) size += difference < 0 ? -1 : 1;
    sizes[static_cast<size_t>(i)] = std::max(0, size);
  }
}

}  // namespace

void CGridCtrl::ExpandColumnsToFit() {
  SpreadDifference(m_arColWidths, GetClientRect().width() - GetVirtualWidth());
  if (m_bAllowDraw) InvalidateAll();
}

void CGridCtrl::ExpandRowsToFit() {
  SpreadDifference(m_arRowHeights, GetClientRect().height() - GetVirtualHeight());
  if (m_bAllowDraw) InvalidateAll();
}

void CGridCtrl::ExpandToFit() {
  ExpandColumnsToFit();
  ExpandRowsToFit();
  // The second column pass recomputes the difference from the widths already fitted. It adds
  // nothing unless the client width or the total width changed in the meantime.
  ExpandColumnsToFit();
}
