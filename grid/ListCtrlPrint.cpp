/*
 * Prints a list as a ruled table. OnPreparePrinting copies the column widths, formats and titles,
 * and rejects a list with no items or no columns. OnBeginPrinting then works out, in order, the
 * column positions, the cell padding, the cell font, the row height and the rows per page. The
 * header and footer parts are sized by calling the Print functions in measure-only mode, and each
 * of them moves the work rectangle as it goes. OnPrint draws one page from those figures: header,
 * title row, a page's worth of ruled rows, then the footer block at the page's bottom.
 */
#include "ListCtrlPrint.h"

#include "ListCtrl.h"
#include "ListPrintLayout.h"
#include "LogFont.h"

#include <QFontMetrics>
#include <QPrinter>

#include <algorithm>

namespace {

// Column titles are cut to this many characters when they are copied.
constexpr size_t kTitleLength = 128;
// The cells' font shrinks in these steps, down to the smallest size that
// still reads on paper.
constexpr double kPointStep = 0.5;
constexpr double kSmallestPoints = 5.0;

QString Text(const std::string& text) {
  QString out = QString::fromStdString(text);
  // Windows line breaks become single newlines so a "\r\n" in a header or footer breaks exactly
  // one line.
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

int AlignmentOf(int format) {
  // Centre is tested before right, so a format carrying both flags is centred.
  if (format & HDF_CENTER) return Qt::AlignHCenter;
  if (format & HDF_RIGHT) return Qt::AlignRight;
  return Qt::AlignLeft;
}

QFont PointFont(const char* face, int points) {
  LOGFONT lf;
  lf.SetFaceName(face);
  QFont font = QFontFromLogFont(lf);
  font.setPointSize(points);
  return font;
}

// The work rectangle's outer edges as drawn: right and bottom inclusive.
int Right(const QRect& r) { return r.left() + r.width(); }

}  // namespace

CListCtrlPrint::CListCtrlPrint() = default;
CListCtrlPrint::~CListCtrlPrint() = default;

BOOL CListCtrlPrint::OnPreparePrinting(CPrintInfo& info, BOOL preview) {
  // The first page is set even when the job is refused below.
  info.minPage = 1;
  if (!m_pList || m_pList->GetItemCount() < 1) return FALSE;
  m_nColumns = m_pList->GetColumnCount();
  if (m_nColumns < 1) return FALSE;
  m_nItems = m_pList->GetItemCount();
  m_widths.assign(static_cast<size_t>(m_nColumns), 0);
  m_formats.assign(static_cast<size_t>(m_nColumns), 0);
  m_titles.assign(static_cast<size_t>(m_nColumns), std::string());
  for (int col = 0; col < m_nColumns; ++col) {
    ListColumn column;
    // A column that cannot be read keeps width 0, format 0 and an empty title.
    if (!m_pList->GetColumn(col, &column)) continue;
    m_widths[static_cast<size_t>(col)] = column.width;
    m_formats[static_cast<size_t>(col)] = column.format;
    m_titles[static_cast<size_t>(col)] = column.title.substr(0, kTitleLength);
  }
  return CPrinterJob::OnPreparePrinting(info, preview);
}

QRect CListCtrlPrint::ApplyMargins(const QRect& rect, int resolution) const {
  // Converts millimetres to device pixels, rounded: 10 mm at 600 dpi is 10 × 600 / 25.4 + 0.5,
  // which gives 236.
  auto pixels = [resolution](int mm) { return static_cast<int>(mm * resolution / 25.4 + 0.5); };
  return rect.adjusted(pixels(m_margins.left()), pixels(m_margins.top()), -pixels(m_margins.right()),
                       -pixels(m_margins.bottom()));
}

QRect CListCtrlPrint::TextBounds(const QFont& font, const QRect& area, int flags, const std::string& text) const {
  const QFontMetrics metrics(font, const_cast<QPaintDevice*>(m_pDevice));
  // The height of 1 << 20 leaves the wrap unbounded, so the returned height is the whole wrapped
  // text's. The width is kept at least 1.
  return metrics.boundingRect(QRect(area.left(), area.top(), std::max(1, area.width()), 1 << 20),
                              flags | Qt::TextWordWrap, Text(text));
}

void CListCtrlPrint::OnBeginPrinting(CPrinterDC& dc, CPrintInfo& info) {
  m_pDevice = &dc.Printer();
  m_nResolution = dc.Resolution();
  m_listFont = PointFont("Arial", 8);
  m_headerFont = PointFont("Arial", 12);
  m_footerFont = PointFont("Times New Roman", 6);
  const QRect work = ApplyMargins(info.drawRect, m_nResolution);
  // Positions must exist before FitCellFont, since TextWidth reads them together with the padding
  // set next.
  m_positions = ScaleColumnPositions(m_widths, work.width());
  // A point of room between a cell's rules and its text.
  m_nCellPadding = std::max(2, m_nResolution / 72);
  FitCellFont();
  // The row height depends on the fitted font and its line count, so it must follow FitCellFont.
  // For 2 lines of 50 pixels with 8 pixels of padding, a row is 116 pixels.
  m_nRowHeight = m_nCellLines * QFontMetrics(m_cellFont, &dc.Printer()).height() + 2 * m_nCellPadding;
  // The header is measured with the page numbers it will show: a count with
  // more digits may wrap the header text onto more lines.
  int pageCount = 1;
  // With 1 page assumed, a list might need 12 pages. A second pass then measures the header with a
  // two-digit count, and the loop stops once the count repeats, after at most 4 passes.
  for (int pass = 0; pass < 4; ++pass) {
    m_nRowsPerPage = FitRows(info.drawRect, pageCount);
    const int count = ListPageCount(m_nItems, m_nRowsPerPage);
    if (count == pageCount) break;
    pageCount = count;
  }
  // The count is taken again from the last rows-per-page, so it matches the rows that OnPrint
  // steps by even when the loop ran out of passes.
  m_nPageCount = ListPageCount(m_nItems, m_nRowsPerPage);
  info.maxPage = m_nPageCount;
}

int CListCtrlPrint::FitRows(const QRect& drawRect, int pageCount) {
  QRect work = ApplyMargins(drawRect, m_nResolution);
  // Each measure-only call moves the work rectangle's top or bottom past its part, leaving only
  // the rows' height. The title row takes one row height.
  PrintListHeader(nullptr, work, true);
  PrintHeader(nullptr, work, pageCount, pageCount, true);
  const int listFooter = PrintListFooter(nullptr, work, true).height();
  const int footer = PrintFooter(nullptr, work, true).height();
  // The footer block's height is kept so OnPrint can place it at the bottom of the drawing area.
  m_nFooterHeight = listFooter + footer + 2;
  return ListRowsPerPage(work.height(), m_nRowHeight);
}

std::vector<std::pair<int, std::string>> CListCtrlPrint::TableTexts() const {
  std::vector<std::pair<int, std::string>> texts;
  for (int col = 0; col < m_nColumns; ++col) texts.emplace_back(col, m_titles[static_cast<size_t>(col)]);
  for (int row = 0; m_pList && row < m_nItems; ++row) {
    for (int col = 0; col < m_nColumns; ++col) texts.emplace_back(col, m_pList->GetItemText(row, col));
  }
  return texts;
}

int CListCtrlPrint::TextWidth(int col) const {
  const size_t c = static_cast<size_t>(col);
  // A column's span less the padding on both sides, at least 1.
  return std::max(1, m_positions[c + 1] - m_positions[c] - 2 * m_nCellPadding);
}

bool CListCtrlPrint::FitsOneLine(const QFont& font, int col, const std::string& text) const {
  const QFontMetrics metrics(font, const_cast<QPaintDevice*>(m_pDevice));
  return metrics.horizontalAdvance(QString::fromStdString(text)) <= TextWidth(col);
}

void CListCtrlPrint::FitCellFont() {
  const std::vector<std::pair<int, std::string>> texts = TableTexts();
  const auto allFit = [&](const QFont& font) {
    return std::all_of(texts.begin(), texts.end(), [&](const auto& t) { return FitsOneLine(font, t.first, t.second); });
  };
  m_cellFont = m_listFont;
  // The font shrinks in half-point steps until every text fits or the size reaches 5 points, so an
  // 8-point font takes at most 6 steps.
  for (double points = m_listFont.pointSizeF(); !allFit(m_cellFont) && points > kSmallestPoints;) {
    points = std::max(kSmallestPoints, points - kPointStep);
    m_cellFont.setPointSizeF(points);
  }
  // What is still too wide at the smallest size takes more lines.
  m_nCellLines = 1;
  const QFontMetrics metrics(m_cellFont, const_cast<QPaintDevice*>(m_pDevice));
  for (const auto& [col, text] : texts) {
    if (FitsOneLine(m_cellFont, col, text)) continue;
    const QRect bounds =
        metrics.boundingRect(QRect(0, 0, TextWidth(col), 1 << 20), Qt::TextWrapAnywhere, QString::fromStdString(text));
    // Rounds up: 40 pixels of text at a 13-pixel line height needs 4 lines.
    m_nCellLines = std::max(m_nCellLines, (bounds.height() + metrics.height() - 1) / metrics.height());
  }
}

void CListCtrlPrint::DrawCellText(QPainter& painter, const QRect& cell, int col, const std::string& text) const {
  const QRect room = cell.adjusted(m_nCellPadding, 0, -m_nCellPadding, 0);
  // The same one-line test as FitCellFont chooses the wrap, so a text counted as one line is never
  // wrapped.
  const int wrap = FitsOneLine(m_cellFont, col, text) ? Qt::TextSingleLine : Qt::TextWrapAnywhere;
  painter.save();
  // Clipping to the padded room keeps text that still overflows off the column rules.
  painter.setClipRect(room, Qt::IntersectClip);
  painter.setFont(m_cellFont);
  painter.drawText(room, AlignmentOf(m_formats[static_cast<size_t>(col)]) | Qt::AlignVCenter | wrap,
                   QString::fromStdString(text));
  painter.restore();
}

void CListCtrlPrint::OnEndPrinting(CPrinterDC& /*dc*/, CPrintInfo& /*info*/) {}

QSize CListCtrlPrint::PrintHeader(QPainter* painter, QRect& rect, int page, int pageCount, bool measureOnly) {
  QSize block(0, 0);
  int numberWidth = 0;
  if (!m_strPageFormat.empty()) {
    const std::string number = FormatPageNumber(m_strPageFormat, page, pageCount);
    QRect bounds = TextBounds(m_headerFont, rect, Qt::AlignRight, number);
    // Right(rect) - 1 is rect.right(), so the number's right edge meets the work area's right
    // edge.
    bounds.moveRight(Right(rect) - 1);
    numberWidth = bounds.width();
    if (!measureOnly && painter) {
      painter->setFont(m_headerFont);
      painter->drawText(bounds, Qt::AlignRight | Qt::TextWordWrap, Text(number));
    }
    block = bounds.size();
  }
  if (!m_strHeader.empty()) {
    // The header text wraps in the width the page number leaves on its left. The block is as tall
    // as the taller of the two.
    const QRect area(rect.left(), rect.top(), std::max(1, rect.width() - numberWidth), rect.height());
    const QRect bounds = TextBounds(m_headerFont, area, Qt::AlignLeft, m_strHeader);
    if (!measureOnly && painter) {
      painter->setFont(m_headerFont);
      painter->drawText(QRect(area.left(), area.top(), area.width(), bounds.height()), Qt::AlignLeft | Qt::TextWordWrap,
                        Text(m_strHeader));
    }
    block.setHeight(std::max(block.height(), bounds.height()));
  }
  // The top moves in measure-only mode as well, which is how FitRows learns the header's height.
  rect.setTop(rect.top() + block.height());
  return block;
}

// The titles' row is boxed on the same column rules as the rows under it;
// its bottom rule is the first row's top rule.
QSize CListCtrlPrint::PrintListHeader(QPainter* painter, QRect& rect, bool measureOnly) {
  if (!measureOnly && painter) {
    const int top = rect.top();
    // The top rule spans the whole table, m_positions.back() being its scaled width. The title row
    // has no bottom rule of its own, as the first data row draws it.
    painter->drawLine(rect.left(), top, rect.left() + m_positions.back(), top);
    for (int col = 0; col < m_nColumns; ++col) {
      const int left = rect.left() + m_positions[static_cast<size_t>(col)];
      const int right = rect.left() + m_positions[static_cast<size_t>(col) + 1];
      painter->drawLine(left, top, left, top + m_nRowHeight);
      DrawCellText(*painter, QRect(left, top, right - left, m_nRowHeight), col, m_titles[static_cast<size_t>(col)]);
    }
    painter->drawLine(rect.left() + m_positions.back(), top, rect.left() + m_positions.back(), top + m_nRowHeight);
  }
  rect.setTop(rect.top() + m_nRowHeight);
  return QSize(0, m_nRowHeight);
}

QSize CListCtrlPrint::PrintFooter(QPainter* painter, QRect& rect, bool measureOnly) {
  // An empty footer takes no room and draws nothing.
  if (m_strFooter.empty()) return QSize(0, 0);
  const QRect bounds = TextBounds(m_footerFont, rect, Qt::AlignLeft, m_strFooter);
  if (!measureOnly && painter) {
    painter->setFont(m_footerFont);
    painter->drawText(QRect(rect.left(), rect.top(), rect.width(), bounds.height()), Qt::AlignLeft | Qt::TextWordWrap,
                      Text(m_strFooter));
  }
  // The footer is drawn from the rectangle's top, so OnPrint passes a rectangle that starts
  // m_nFooterHeight above the bottom.
  rect.setBottom(rect.bottom() - bounds.height());
  return QSize(0, bounds.height());
}

QSize CListCtrlPrint::PrintListFooter(QPainter* /*painter*/, QRect& /*rect*/, bool /*measureOnly*/) {
  // The list footer takes no room.
  return QSize(0, 0);
}

void CListCtrlPrint::OnPrint(CPrinterDC& dc, CPrintInfo& info) {
  QPainter& painter = dc.Painter();
  painter.setBackgroundMode(Qt::TransparentMode);
  // Rules a third of a point wide, as printed tables have them.
  painter.setPen(QPen(Qt::black, std::max(1, m_nResolution / 216)));
  painter.setBrush(Qt::NoBrush);
  QRect work = ApplyMargins(info.drawRect, m_nResolution);
  PrintHeader(&painter, work, info.curPage, info.maxPage, false);
  PrintListHeader(&painter, work, false);

  // Each row and its ruling line; every rule on the column edges the titles use.
  const int right = work.left() + m_positions.back();
  int top = work.top();
  // Page 3 at 19 rows per page starts at item 38.
  const int first = (info.curPage - 1) * m_nRowsPerPage;
  for (int row = first; row < first + m_nRowsPerPage; ++row) {
    // Each row steps its height plus one pixel for its rule, the same pitch ListRowsPerPage
    // divides by.
    const int pitch = m_nRowHeight + 1;
    painter.drawLine(work.left(), top, right, top);
    // The loop runs one column past the last so the table's right edge is ruled too.
    for (int col = 0; col <= m_nColumns; ++col) {
      const int left = work.left() + m_positions[static_cast<size_t>(col)];
      painter.drawLine(left, top, left, top + pitch);
      // Rows past the list's end stay empty, so the last page is ruled to its end.
      if (col < m_nColumns && row < m_nItems && m_pList) {
        const int width = m_positions[static_cast<size_t>(col) + 1] - m_positions[static_cast<size_t>(col)];
        DrawCellText(painter, QRect(left, top, width, pitch), col, m_pList->GetItemText(row, col));
      }
    }
    top += pitch;
  }
  // Closes the last row with its bottom rule.
  painter.drawLine(work.left(), top, right, top);

  // Recomputed from the whole draw rectangle, because the work rectangle was moved down by the
  // header.
  QRect footer = ApplyMargins(info.drawRect, m_nResolution);
  footer.setTop(footer.bottom() - m_nFooterHeight);
  PrintListFooter(&painter, footer, false);
  PrintFooter(&painter, footer, false);
}
