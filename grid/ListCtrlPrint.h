// Prints a report list as a ruled table over as many pages as it needs:
// on every page a header block (the header text, and the page number on
// the right), the boxed row of column titles, the rows, and a footer block.
// The columns fill the paper's width in the list's proportions.
#pragma once

#include "PrinterJob.h"

#include <QFont>
#include <QMargins>
#include <QSize>

#include <string>
#include <utility>
#include <vector>

class CListCtrl;

class CListCtrlPrint : public CPrinterJob {
public:
  CListCtrlPrint();
  ~CListCtrlPrint() override;

  void SetList(const CListCtrl* list) { m_pList = list; }
  // "\r\n" breaks a line; long texts wrap.
  void SetHeaderText(const std::string& text) { m_strHeader = text; }
  void SetFooterText(const std::string& text) { m_strFooter = text; }
  // Its first "%d" takes the page, its second the page count.
  void SetPageNumberFormat(const std::string& format) { m_strPageFormat = format; }

  BOOL OnPreparePrinting(CPrintInfo& info, BOOL preview = FALSE) override;
  void OnBeginPrinting(CPrinterDC& dc, CPrintInfo& info) override;
  void OnPrint(CPrinterDC& dc, CPrintInfo& info) override;
  void OnEndPrinting(CPrinterDC& dc, CPrintInfo& info) override;

  // Each moves the work rectangle past what it takes (the top for the
  // header parts, the bottom for the footer) and returns its size; with
  // `measureOnly` nothing is drawn.
  QSize PrintHeader(QPainter* painter, QRect& rect, int page, int pageCount, bool measureOnly);
  QSize PrintListHeader(QPainter* painter, QRect& rect, bool measureOnly);
  QSize PrintFooter(QPainter* painter, QRect& rect, bool measureOnly);
  QSize PrintListFooter(QPainter* painter, QRect& rect, bool measureOnly);
  // The draw rectangle less the margins (millimetres at the printer's resolution).
  QRect ApplyMargins(const QRect& rect, int resolution) const;

  // The job's figures once begun.
  // The cells' font: the list's, made smaller until every title and item
  // fits its column on one line, never below the smallest legible size;
  // what still does not fit then takes more lines (CellLines).
  const QFont& CellFont() const { return m_cellFont; }
  int CellLines() const { return m_nCellLines; }
  int RowsPerPage() const { return m_nRowsPerPage; }
  int RowHeight() const { return m_nRowHeight; }
  int FooterHeight() const { return m_nFooterHeight; }
  const std::vector<int>& ColumnPositions() const { return m_positions; }
  int PageCount() const { return m_nPageCount; }

private:
  // Text drawn or measured with the classic word-break rules.
  QRect TextBounds(const QFont& font, const QRect& area, int flags, const std::string& text) const;
  // How many rows fit once the header of a job of `pageCount` pages is set.
  int FitRows(const QRect& drawRect, int pageCount);
  // Every text the table prints with the column it prints in.
  std::vector<std::pair<int, std::string>> TableTexts() const;
  // The room a cell of column `col` leaves its text, across.
  int TextWidth(int col) const;
  bool FitsOneLine(const QFont& font, int col, const std::string& text) const;
  void FitCellFont();
  // One cell's text, on as many lines as its room needs, never past its edges.
  void DrawCellText(QPainter& painter, const QRect& cell, int col, const std::string& text) const;

  const CListCtrl* m_pList = nullptr;
  std::string m_strHeader;
  std::string m_strFooter;
  std::string m_strPageFormat;
  QMargins m_margins{10, 10, 10, 10};  // millimetres
  QFont m_listFont;
  QFont m_cellFont;
  int m_nCellLines = 1;
  int m_nCellPadding = 2;
  QFont m_headerFont;
  QFont m_footerFont;
  const QPaintDevice* m_pDevice = nullptr;
  int m_nResolution = 96;
  int m_nRowHeight = 0;
  int m_nFooterHeight = 0;
  int m_nRowsPerPage = 1;
  int m_nColumns = 0;
  int m_nItems = 0;
  int m_nPageCount = 1;
  std::vector<int> m_widths;
  std::vector<int> m_positions;
  std::vector<int> m_formats;
  std::vector<std::string> m_titles;
};
