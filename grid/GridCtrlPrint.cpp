// CGridCtrl: printing the grid. The page is mapped so that the grid's own
// units fill the paper's width; each page repeats a header band (the
// program's title, the window's title), the column headings and a footer
// band ("Page n of m", the date and time).
#include "GridCtrl.h"

#include "GridPrintLayout.h"
#include "PrinterDC.h"

#include "controls/BitmapDraw.h"
#include "model/ShellGlobals.h"
#include "platform/qt/PrintDialogPresenter.h"
#include "platform/qt/ResourceScript.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QPrinter>

#include <ctime>

namespace {

constexpr int IDS_APP_TITLE = 57344;
// The letters whose extent, divided by 52, gives the average character.
constexpr const char* kCharSample = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSATUVWXYZ";

// The title comes from the resource script in the current language; an empty string falls back to
// Qt's application name.
QString ApplicationTitle() {
  const std::string title = CResourceScript::Instance().LoadString(IDS_APP_TITLE, g_bChinese != 0);
  return title.empty() ? QCoreApplication::applicationName() : QString::fromStdString(title);
}

// The nearest window around the grid that has a title.
QString OwnerTitle(const QWidget* grid) {
  // The walk starts at the parent; an empty title is returned when no ancestor has one.
  for (const QWidget* w = grid->parentWidget(); w; w = w->parentWidget()) {
    if (!w->windowTitle().isEmpty()) return w->windowTitle();
  }
  return QString();
}

QString DateAndTime() {
  char text[128] = {};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // %c is the locale's date-and-time form; the zeroed buffer leaves an empty string if it does not
  // fit.
  std::strftime(text, sizeof text, "%c", &local);
  return QString::fromLocal8Bit(text);
}

// The header and footer bands share these flags; each call adds its own horizontal alignment.
constexpr int kBandTextFlags = Qt::TextSingleLine | Qt::AlignVCenter;

}  // namespace

QFont CGridCtrl::PrinterFont(bool bold) {
  LOGFONT lf;
  // A negative LOGFONT height asks for a character height rather than a cell height; the weight is
  // 700 for bold and 400 otherwise.
  lf.lfHeight = -9;
  lf.lfWeight = bold ? 700 : 400;
  lf.SetFaceName("Times New Roman");
  return QFontFromLogFont(lf);
}

// The order of steps is: dialog, check for data rows, StartDoc, BeginPrinting builds the layout,
// then StartPage, PrintPage and EndPage for each page, and EndPrinting. The first page that fails
// aborts the document.
void CGridCtrl::Print() {
  QPrinter printer(QPrinter::HighResolution);
  PrintDialogRequest request;
  request.printer = &printer;
  request.owner = this;
  request.documentName = ApplicationTitle().toStdString();
  if (!GetPrintDialogPresenter().Run(request).ok) return;
  // A grid without rows below its headings prints nothing.
  if (m_nRows <= m_nFixedRows) return;

  CPrinterDC dc(printer, window());
  if (!dc.StartDoc(ApplicationTitle().toStdString())) return;
  BeginPrinting(dc);
  bool failed = false;
  // The page count comes from the layout that BeginPrinting has just built; the early return above
  // means there are data rows, so that layout exists.
  for (int page = 1; page <= m_pPrintLayout->PageCount(); ++page) {
    if (!dc.StartPage()) {
      failed = true;
      break;
    }
    PrintPage(dc, page);
    if (!dc.EndPage()) {
      failed = true;
      break;
    }
    // Pending events run between pages, so the window stays responsive during a long job.
    QCoreApplication::processEvents();
  }
  // The layout is dropped before the document is ended or aborted, on both paths.
  EndPrinting(dc);
  if (failed) {
    dc.AbortDoc();
  } else {
    dc.EndDoc();
  }
}

void CGridCtrl::BeginPrinting(CPrinterDC& dc) {
  if (m_nRows <= m_nFixedRows) return;
  const QFontMetrics metrics(PrinterFont(false));
  // The width is the sample's extent divided by 52 and the height is the font's line height; the
  // layout works out its page sizes from these.
  const QSize charSize(metrics.horizontalAdvance(QString::fromLatin1(kCharSample)) / 52, metrics.height());
  std::vector<int> heights;
  // Only the rows below the headings are measured, so the layout counts rows from the first data
  // row. PrintPage adds m_nFixedRows back.
  for (int row = m_nFixedRows; row < m_nRows; ++row) heights.push_back(GetRowHeight(row));
  m_pPrintLayout = std::make_unique<CGridPrintLayout>(charSize, GetVirtualWidth(), GetFixedRowHeight(),
                                                      dc.DrawRect().size(), std::move(heights));
}

void CGridCtrl::EndPrinting(CPrinterDC& /*dc*/) { m_pPrintLayout.reset(); }

void CGridCtrl::PrintPage(CPrinterDC& dc, int page) {
  if (!m_pPrintLayout) return;
  const CGridPrintLayout& layout = *m_pPrintLayout;
  QPainter& painter = dc.Painter();
  const QSize charSize = layout.CharSize();
  painter.save();
  painter.setFont(PrinterFont(false));
  // The window starts four average characters left of the grid: with a character width of 10,
  // logical x runs from -40, so the grid's x 0 prints 40 units from the paper's left edge.
  painter.setWindow(-4 * charSize.width(), 0, layout.LogicalPageWidth(), layout.LogicalPageHeight());
  painter.setViewport(QRect(QPoint(0, 0), layout.Paper()));

  PrintHeader(painter);
  painter.save();
  // Headings start below the header band and the gap, and rows start below the headings' height.
  painter.translate(0, layout.HeaderHeight() + layout.GapHeight());
  PrintColumnHeadings(painter);
  painter.translate(0, GetFixedRowHeight());
  // The layout's page range is turned into grid rows; the end row is exclusive.
  PrintRows(painter, layout.FirstRow(page) + m_nFixedRows, layout.EndRow(page) + m_nFixedRows, layout.PageHeight());
  painter.restore();

  painter.save();
  // The footer band's top sits one footer height above the foot of the logical page.
  painter.translate(0, layout.LogicalPageHeight() - layout.FooterHeight());
  PrintFooter(painter, page);
  painter.restore();
  painter.restore();
}

void CGridCtrl::PrintHeader(QPainter& painter) {
  const CGridPrintLayout& layout = *m_pPrintLayout;
  // The band is eight characters shorter than the page. With the origin four characters in, this
  // leaves the same four-character margin on the right.
  const QRect band(0, 0, layout.LogicalPageWidth() - 8 * layout.CharSize().width(), layout.HeaderHeight());
  painter.save();
  painter.setFont(PrinterFont(true));
  painter.setPen(Qt::black);
  // Both titles share one band: the program's title is right-aligned, the owner's title is
  // centred, and a rule runs along the band's bottom edge.
  painter.drawText(band, kBandTextFlags | Qt::AlignRight, ApplicationTitle());
  painter.drawText(band, kBandTextFlags | Qt::AlignHCenter, OwnerTitle(this));
  painter.drawLine(band.left(), band.bottom(), band.right(), band.bottom());
  painter.restore();
}

void CGridCtrl::PrintColumnHeadings(QPainter& painter) {
  int top = 0;
  for (int row = 0; row < m_nFixedRows; ++row) {
    int left = 0;
    for (int col = 0; col < m_nCols; ++col) {
      // GridRect edges are inclusive, so a column at left 0 with width 80 ends at 79.
      const GridRect rect{left, top, left + GetColumnWidth(col) - 1, top + GetRowHeight(row) - 1};
      DrawFixedCell(painter, row, col, rect);
      // Only row 0 gets a top line and only column 0 a left line; every other cell is bordered by
      // its neighbours' bottom and right lines.
      PrintCellLines(painter, rect, row == 0, col == 0);
      left += GetColumnWidth(col);
    }
    top += GetRowHeight(row);
  }
}

void CGridCtrl::PrintRows(QPainter& painter, int firstRow, int endRow, int pageHeight) {
  painter.save();
  // A row taller than the page is cut at the page's foot.
  painter.setClipRect(QRect(0, 0, GetVirtualWidth(), pageHeight), Qt::IntersectClip);
  int top = 0;
  for (int row = firstRow; row < endRow; ++row) {
    int left = 0;
    for (int col = 0; col < m_nCols; ++col) {
      const GridRect rect{left, top, left + GetColumnWidth(col) - 1, top + GetRowHeight(row) - 1};
      if (col < m_nFixedCols) {
        DrawFixedCell(painter, row, col, rect);
      } else {
        DrawCell(painter, row, col, rect);
      }
      // A page's first row draws its own top line only when there are no headings, whose bottom
      // line would otherwise border it.
      PrintCellLines(painter, rect, row == firstRow && m_nFixedRows == 0, col == 0);
      left += GetColumnWidth(col);
    }
    top += GetRowHeight(row);
  }
  painter.restore();
}

void CGridCtrl::PrintCellLines(QPainter& painter, const GridRect& rect, bool firstRow, bool firstCol) {
  if (m_nGridLines == GVL_NONE) return;
  painter.save();
  // A pen width of 0 gives Qt's cosmetic line, one device pixel wide whatever the window mapping.
  painter.setPen(QPen(ColorFromRef(m_crGridColour), 0));
  if (m_nGridLines == GVL_HORZ || m_nGridLines == GVL_BOTH) {
    // Lines outside the first column start one unit left, on the previous cell's right edge, so
    // the lines meet at the corners.
    const int left = firstCol ? rect.left : rect.left - 1;
    painter.drawLine(left, rect.bottom, rect.right, rect.bottom);
    if (firstRow) painter.drawLine(left, rect.top, rect.right, rect.top);
  }
  if (m_nGridLines == GVL_VERT || m_nGridLines == GVL_BOTH) {
    const int top = firstRow ? rect.top : rect.top - 1;
    painter.drawLine(rect.right, top, rect.right, rect.bottom);
    if (firstCol) painter.drawLine(rect.left, top, rect.left, rect.bottom);
  }
  painter.restore();
}

void CGridCtrl::PrintFooter(QPainter& painter, int page) {
  const CGridPrintLayout& layout = *m_pPrintLayout;
  const QRect band(0, 0, layout.LogicalPageWidth() - 8 * layout.CharSize().width(), layout.FooterHeight());
  painter.save();
  painter.setPen(Qt::black);
  painter.drawLine(band.left(), band.top(), band.right(), band.top());
  painter.setFont(PrinterFont(true));
  // The text sits half a line below the rule, and TextDontClip lets it run past the band's foot.
  const QRect text = band.translated(0, layout.CharSize().height() / 2);
  // Pages are numbered from 1 up to the layout's page count.
  const QString pageText = QString::asprintf("Page %d of %d", page, layout.PageCount());
  painter.drawText(text, kBandTextFlags | Qt::AlignLeft | Qt::TextDontClip, pageText);
  painter.drawText(text, kBandTextFlags | Qt::AlignRight | Qt::TextDontClip, DateAndTime());
  painter.restore();
}
