/*
 * Lays out a grid for printing. The constructor widens the grid's virtual width by margins, scales
 * that to the paper's aspect ratio, and subtracts the fixed rows and margins to get the height
 * left for data rows. It then splits the row heights into pages. FirstRow and EndRow give each
 * page's half-open row span from those page starts.
 */
#include "GridPrintLayout.h"

std::vector<int> PaginateGridRows(const std::vector<int>& rowHeights, int pageHeight) {
  std::vector<int> firstRows;
  long long sum = 0;
  int rowsOnPage = 0;
  for (size_t row = 0; row < rowHeights.size(); ++row) {
    const int height = rowHeights[row];
    // A new page starts when the next row would overflow and the page already holds a row, so a
    // row taller than the page gets a page to itself. Heights 40, 40, 40 on a 100-high page give
    // page starts 0 and 2.
    if (firstRows.empty() || (rowsOnPage > 0 && sum + height > pageHeight)) {
      firstRows.push_back(static_cast<int>(row));
      sum = 0;
      rowsOnPage = 0;
    }
    sum += height;
    ++rowsOnPage;
  }
  return firstRows;
}

CGridPrintLayout::CGridPrintLayout(QSize charSize, int virtualWidth, int fixedRowHeight, QSize paper,
                                   std::vector<int> rowHeights)
    : m_charSize(charSize), m_paper(paper), m_rowHeights(std::move(rowHeights)) {
  m_logicalWidth = virtualWidth + 8 * charSize.width();
  m_logicalHeight =
      paper.width() > 0 ? static_cast<int>(static_cast<long long>(m_logicalWidth) * paper.height() / paper.width()) : 0;
  m_pageHeight = m_logicalHeight - fixedRowHeight - 6 * charSize.height();
  m_firstRows = PaginateGridRows(m_rowHeights, m_pageHeight);
}

int CGridPrintLayout::FirstRow(int page) const {
  // Pages count from 1; a page outside 1 to PageCount() gives row 0.
  if (page < 1 || page > PageCount()) return 0;
  return m_firstRows[static_cast<size_t>(page - 1)];
}

int CGridPrintLayout::EndRow(int page) const {
  if (page < 1 || page > PageCount()) return 0;
  // The end is one past the last row: with starts 0 and 2 over 3 rows, page 1 ends at 2 and page 2
  // ends at 3.
  return page == PageCount() ? static_cast<int>(m_rowHeights.size()) : m_firstRows[static_cast<size_t>(page)];
}
