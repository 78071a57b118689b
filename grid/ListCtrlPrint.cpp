#include "ListCtrlPrint.h"

#include "ListCtrl.h"
#include "ListPrintLayout.h"
#include "LogFont.h"

#include <QFontMetrics>
#include <QPrinter>

#include <algorithm>

namespace {

constexpr size_t kTitleLength = 128;

QString Text(const std::string& text) {
  QString out = QString::fromStdString(text);
  out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  return out;
}

int AlignmentOf(int format) {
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
    if (!m_pList->GetColumn(col, &column)) continue;
    m_widths[static_cast<size_t>(col)] = column.width;
    m_formats[static_cast<size_t>(col)] = column.format;
    m_titles[static_cast<size_t>(col)] = column.title.substr(0, kTitleLength);
  }
  return CPrinterJob::OnPreparePrinting(info, preview);
}

QRect CListCtrlPrint::ApplyMargins(const QRect& rect, int resolution) const {
  auto pixels = [resolution](int mm) { return static_cast<int>(mm * resolution / 25.4 + 0.5); };
  return rect.adjusted(pixels(m_margins.left()), pixels(m_margins.top()), -pixels(m_margins.right()),
                       -pixels(m_margins.bottom()));
}

QRect CListCtrlPrint::TextBounds(const QFont& font, const QRect& area, int flags, const std::string& text) const {
  const QFontMetrics metrics(font, const_cast<QPaintDevice*>(m_pDevice));
  return metrics.boundingRect(QRect(area.left(), area.top(), std::max(1, area.width()), 1 << 20),
                              flags | Qt::TextWordWrap, Text(text));
}

void CListCtrlPrint::OnBeginPrinting(CPrinterDC& dc, CPrintInfo& info) {
  m_pDevice = &dc.Printer();
  m_nResolution = dc.Resolution();
  m_listFont = PointFont("Arial", 8);
  m_headerFont = PointFont("Arial", 12);
  m_footerFont = PointFont("Times New Roman", 6);
  m_nRowHeight = QFontMetrics(m_listFont, &dc.Printer()).height() + 4;

  const QRect work = ApplyMargins(info.drawRect, m_nResolution);
  m_positions = ScaleColumnPositions(m_widths, work.width());
  // The header is measured with the page numbers it will show: a count with
  // more digits may wrap the header text onto more lines.
  int pageCount = 1;
  for (int pass = 0; pass < 4; ++pass) {
    m_nRowsPerPage = FitRows(info.drawRect, pageCount);
    const int count = ListPageCount(m_nItems, m_nRowsPerPage);
    if (count == pageCount) break;
    pageCount = count;
  }
  m_nPageCount = ListPageCount(m_nItems, m_nRowsPerPage);
  info.maxPage = m_nPageCount;
}

int CListCtrlPrint::FitRows(const QRect& drawRect, int pageCount) {
  QRect work = ApplyMargins(drawRect, m_nResolution);
  PrintListHeader(nullptr, work, true);
  PrintHeader(nullptr, work, pageCount, pageCount, true);
  const int listFooter = PrintListFooter(nullptr, work, true).height();
  const int footer = PrintFooter(nullptr, work, true).height();
  m_nFooterHeight = listFooter + footer + 2;
  return ListRowsPerPage(work.height(), m_nRowHeight);
}

void CListCtrlPrint::OnEndPrinting(CPrinterDC& /*dc*/, CPrintInfo& /*info*/) {}

QSize CListCtrlPrint::PrintHeader(QPainter* painter, QRect& rect, int page, int pageCount, bool measureOnly) {
  QSize block(0, 0);
  int numberWidth = 0;
  if (!m_strPageFormat.empty()) {
    const std::string number = FormatPageNumber(m_strPageFormat, page, pageCount);
    QRect bounds = TextBounds(m_headerFont, rect, Qt::AlignRight, number);
    bounds.moveRight(Right(rect) - 1);
    numberWidth = bounds.width();
    if (!measureOnly && painter) {
      painter->setFont(m_headerFont);
      painter->drawText(bounds, Qt::AlignRight | Qt::TextWordWrap, Text(number));
    }
    block = bounds.size();
  }
  if (!m_strHeader.empty()) {
    const QRect area(rect.left(), rect.top(), std::max(1, rect.width() - numberWidth), rect.height());
    const QRect bounds = TextBounds(m_headerFont, area, Qt::AlignLeft, m_strHeader);
    if (!measureOnly && painter) {
      painter->setFont(m_headerFont);
      painter->drawText(QRect(area.left(), area.top(), area.width(), bounds.height()), Qt::AlignLeft | Qt::TextWordWrap,
                        Text(m_strHeader));
    }
    block.setHeight(std::max(block.height(), bounds.height()));
  }
  rect.setTop(rect.top() + block.height());
  return block;
}

QSize CListCtrlPrint::PrintListHeader(QPainter* painter, QRect& rect, bool measureOnly) {
  if (!measureOnly && painter) {
    painter->setFont(m_listFont);
    painter->drawRect(QRect(rect.left(), rect.top(), rect.width(), m_nRowHeight));
    for (int col = 0; col < m_nColumns; ++col) {
      const QRect cell(rect.left() + m_positions[static_cast<size_t>(col)], rect.top(),
                       m_positions[static_cast<size_t>(col) + 1] - m_positions[static_cast<size_t>(col)], m_nRowHeight);
      painter->drawRect(cell);
      painter->drawText(cell, AlignmentOf(m_formats[static_cast<size_t>(col)]) | Qt::AlignVCenter,
                        QString::fromStdString(m_titles[static_cast<size_t>(col)]));
      painter->drawLine(cell.topLeft(), cell.bottomLeft());
      painter->drawLine(cell.topLeft(), cell.topRight());
    }
  }
  rect.setTop(rect.top() + m_nRowHeight);
  return QSize(0, m_nRowHeight);
}

QSize CListCtrlPrint::PrintFooter(QPainter* painter, QRect& rect, bool measureOnly) {
  if (m_strFooter.empty()) return QSize(0, 0);
  const QRect bounds = TextBounds(m_footerFont, rect, Qt::AlignLeft, m_strFooter);
  if (!measureOnly && painter) {
    painter->setFont(m_footerFont);
    painter->drawText(QRect(rect.left(), rect.top(), rect.width(), bounds.height()), Qt::AlignLeft | Qt::TextWordWrap,
                      Text(m_strFooter));
  }
  rect.setBottom(rect.bottom() - bounds.height());
  return QSize(0, bounds.height());
}

QSize CListCtrlPrint::PrintListFooter(QPainter* /*painter*/, QRect& /*rect*/, bool /*measureOnly*/) {
  return QSize(0, 0);
}

void CListCtrlPrint::OnPrint(CPrinterDC& dc, CPrintInfo& info) {
  QPainter& painter = dc.Painter();
  painter.setBackgroundMode(Qt::TransparentMode);
  painter.setPen(Qt::black);
  painter.setBrush(Qt::NoBrush);
  QRect work = ApplyMargins(info.drawRect, m_nResolution);
  PrintHeader(&painter, work, info.curPage, info.maxPage, false);
  PrintListHeader(&painter, work, false);

  painter.setFont(m_listFont);
  int top = work.top();
  const int first = (info.curPage - 1) * m_nRowsPerPage;
  for (int row = first; row < first + m_nRowsPerPage; ++row) {
    QRect cell;
    for (int col = 0; col < m_nColumns; ++col) {
      cell = QRect(work.left() + m_positions[static_cast<size_t>(col)], top,
                   m_positions[static_cast<size_t>(col) + 1] - m_positions[static_cast<size_t>(col)], m_nRowHeight);
      // Rows past the list's end stay empty, so the last page is ruled to its end.
      if (row < m_nItems && m_pList) {
        painter.drawText(cell.adjusted(2, 0, -2, 0),
                         AlignmentOf(m_formats[static_cast<size_t>(col)]) | Qt::AlignVCenter,
                         QString::fromStdString(m_pList->GetItemText(row, col)));
      }
      painter.drawLine(cell.topLeft(), cell.bottomLeft());
      painter.drawLine(cell.topLeft(), cell.topRight());
    }
    painter.drawLine(cell.topRight(), cell.bottomRight());
    top += m_nRowHeight + 1;
  }
  painter.drawLine(work.left(), top, Right(work) - 1, top);

  QRect footer = ApplyMargins(info.drawRect, m_nResolution);
  footer.setTop(footer.bottom() - m_nFooterHeight);
  PrintListFooter(&painter, footer, false);
  PrintFooter(&painter, footer, false);
}
