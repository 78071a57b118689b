// Where a printed grid's pages fall, in the grid's own (logical) units: the
// page is the grid's width plus four characters each side, as high as the
// paper's proportions make it; each page holds a header band, the column
// headings, as many rows as fit and a footer band. Every page holds at
// least one row, and a row taller than a page gets a page of its own
// (printed clipped there).
#pragma once

#include <QSize>

#include <vector>

// The first row (index into `rowHeights`) of each page: a page ends before
// the row that would take its running height past `pageHeight`.
std::vector<int> PaginateGridRows(const std::vector<int>& rowHeights, int pageHeight);

class CGridPrintLayout {
public:
  // `charSize`: the printer font's average character size; `virtualWidth`
  // and `fixedRowHeight`: the grid's; `paper`: the printable area in device
  // pixels; `rowHeights`: the rows below the fixed ones.
  CGridPrintLayout(QSize charSize, int virtualWidth, int fixedRowHeight, QSize paper, std::vector<int> rowHeights);

  QSize CharSize() const { return m_charSize; }
  QSize Paper() const { return m_paper; }
  int LogicalPageWidth() const { return m_logicalWidth; }
  int LogicalPageHeight() const { return m_logicalHeight; }
  // The height the rows of one page may take.
  int PageHeight() const { return m_pageHeight; }
  int PageCount() const { return static_cast<int>(m_firstRows.size()); }
  // Rows [FirstRow(page), EndRow(page)) of `rowHeights`, page from 1.
  int FirstRow(int page) const;
  int EndRow(int page) const;
  // The header band's height, the gap after it and the footer band's height.
  int HeaderHeight() const { return 2 * m_charSize.height(); }
  int GapHeight() const { return m_charSize.height(); }
  int FooterHeight() const { return 2 * m_charSize.height(); }

private:
  QSize m_charSize;
  QSize m_paper;
  int m_logicalWidth = 0;
  int m_logicalHeight = 0;
  int m_pageHeight = 0;
  std::vector<int> m_rowHeights;
  std::vector<int> m_firstRows;
};
