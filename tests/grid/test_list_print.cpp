// List printing: the column, row and page arithmetic as pure functions,
// and real jobs printed to PDF and read back: the page count and "Page n of
// N" on every page, the header's lines, every row once, page ranges in
// either direction, printing to a file named afterwards, the quiet end of a
// job that has nothing to print or a printer that cannot start, and a PDF
// file that cannot be written saying why.
#include "GridTestSupport.h"

#include "support/QtAnsweringPresenters.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtPrintCapture.h"

#include "platform/qt/DialogWindow.h"
#include "platform/qt/PrintSetupDialog.h"

#include "grid/ListCtrl.h"
#include "grid/ListCtrlPrint.h"
#include "grid/ListPrintLayout.h"

#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <filesystem>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

// ScaleColumnPositions returns one more edge than there are columns, from 0 to the given width,
// each edge scaled by its share of the list's total width. For example, {100, 100, 200} totals
// 400, so 100/400 of 1000 gives 250 and 200/400 gives 500. An empty list yields only the left
// edge.
TEST(ListPrintLayoutTest, ColumnsFillTheWidthInTheListsProportions) {
  EXPECT_EQ(ScaleColumnPositions({100, 100, 200}, 1000), (std::vector<int>{0, 250, 500, 1000}));
  EXPECT_EQ(ScaleColumnPositions({110, 90}, 1000), (std::vector<int>{0, 550, 1000}));
  // Columns of no width share the width instead of dividing by nothing.
  EXPECT_EQ(ScaleColumnPositions({0, 0, 0, 0}, 1000), (std::vector<int>{0, 250, 500, 750, 1000}));
  EXPECT_EQ(ScaleColumnPositions({}, 1000), (std::vector<int>{0}));
}

// Each expected row count matches remaining / (rowHeight + 1) - 1, with a negative height counted
// as zero and never fewer than one row. For example, 310 / 10 - 1 = 30, 320 / 10 - 1 = 31, and 100
// / 1 - 1 = 99.
TEST(ListPrintLayoutTest, RowsPerPageAndPages) {
  const struct {
    int remaining, rowHeight, rows;
  } rowCases[] = {{310, 9, 30}, {319, 9, 30}, {320, 9, 31}, {15, 9, 1}, {0, 9, 1}, {-50, 9, 1}, {100, -1, 99}};
  for (const auto& c : rowCases) EXPECT_EQ(ListRowsPerPage(c.remaining, c.rowHeight), c.rows) << c.remaining;
  // Page counts round up: 31 rows at 30 per page need 2 pages. An empty list still has one page,
  // and zero rows per page counts as one row per page, so 5 items give 5 pages.
  const struct {
    int items, perPage, pages;
  } pageCases[] = {{29, 30, 1}, {30, 30, 1}, {31, 30, 2}, {60, 30, 2}, {0, 30, 1}, {5, 0, 5}};
  for (const auto& c : pageCases) EXPECT_EQ(ListPageCount(c.items, c.perPage), c.pages) << c.items;
}

TEST(ListPrintLayoutTest, ThePagesOfAChosenRange) {
  const struct {
    int from, to, min, max;
    std::vector<int> pages;
  } cases[] = {{1, 4, 1, 4, {1, 2, 3, 4}},
               {3, 1, 1, 4, {3, 2, 1}},
               {0, 9, 1, 4, {1, 2, 3, 4}},
               {2, 2, 1, 4, {2}},
               {1, kOpenPageCount, 1, kOpenPageCount, {1}},
               {5, 7, 1, 4, {4}}};
  for (const auto& c : cases) {
    EXPECT_EQ(PrintPageOrder(c.from, c.to, c.min, c.max), c.pages) << c.from << "-" << c.to;
  }
}

// Only the first two %d are filled, with the page and then the count. Other specifiers such as %s
// and %n, and any third %d, stay as written, while %% becomes a single %.
TEST(ListPrintLayoutTest, PageNumbersFillOnlyTheirPlaces) {
  EXPECT_EQ(FormatPageNumber("Page %d of %d", 2, 7), "Page 2 of 7");
  EXPECT_EQ(FormatPageNumber("第 %d 页，共 %d 页", 1, 3), "第 1 页，共 3 页");
  EXPECT_EQ(FormatPageNumber("", 1, 1), "");
  EXPECT_EQ(FormatPageNumber("%s %d %n %d %d", 1, 2), "%s 1 %n 2 %d");
  EXPECT_EQ(FormatPageNumber("100%% %d", 4, 5), "100% 4");
}

// Each test starts from reset shell globals with the list window class registered before any list
// is made, and writes its PDF inside a temporary folder.
class ListPrint : public QtFixture {
protected:
  void SetUp() override {
    ResetShellGlobals();
    CListCtrl::RegisterWindowClass();
    m_pdf = m_dir.File("list.pdf");
  }
  CPlatformTempDir m_dir;
  // The PDF path most tests give to CPdfPrintPresenter and later read back with PdfPageCount and
  // PdfPageText.
  std::string m_pdf;
};

// Rows "Item 0001" ... under the titles Name (left, 100), Value (centre,
// 100) and Note (right, 200).
void FillList(CListCtrl& list, int rows) {
  // The widths 100:100:200 put the scaled column edges at a quarter and a half of the printable
  // width, which the column test checks.
  list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
  list.InsertColumn(1, "Value", LVCFMT_CENTER, 100);
  list.InsertColumn(2, "Note", LVCFMT_RIGHT, 200);
  for (int row = 0; row < rows; ++row) {
    char name[24];
    // The zero-padded four-digit numbers make every name the same length, so no name is contained
    // in another and Occurrences counts each row exactly.
    std::snprintf(name, sizeof name, "Item %04d", row + 1);
    list.InsertItem(row, name);
    list.SetItemText(row, 1, std::to_string((row + 1) * 10));
    list.SetItemText(row, 2, "note");
  }
}

void SetUpReport(CListCtrlPrint& print, const CListCtrl& list) {
  // The header ends with a trailing CRLF, and both the header and the footer span two lines.
  print.SetHeaderText("This is the report of the file\r\nMultiline!\r\n");
  print.SetFooterText("Just a huar for the footers\r\neventually multiline too ..");
  print.SetPageNumberFormat("Page %d of %d");
  print.SetList(&list);
}

int Occurrences(const std::string& text, const std::string& word) {
  int count = 0;
  // The search restarts one character past each hit, so overlapping matches are counted too.
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

TEST_F(ListPrint, ALongListPrintsEveryRowOnceUnderItsHeaderOnEveryPage) {
  CPdfPrintPresenter printer(m_pdf);
  CListCtrl list;
  FillList(list, 200);
  CListCtrlPrint print;
  SetUpReport(print, list);
  print.OnFilePrint();

  // The job opens the print dialog exactly once, and that dialog offers a page range and printing
  // to a file.
  ASSERT_EQ(printer.requests.size(), 1u);
  EXPECT_TRUE(printer.requests[0].pageRange);
  EXPECT_TRUE(printer.requests[0].printToFile);
  const int pages = PdfPageCount(m_pdf);
  ASSERT_GE(pages, 2);
  // The number of pages written agrees with the job's own count and with ListPageCount for 200
  // rows at the job's rows per page.
  EXPECT_EQ(pages, print.PageCount());
  EXPECT_EQ(pages, ListPageCount(200, print.RowsPerPage()));
  EXPECT_EQ(PdfTitle(m_pdf), "senza nome");
  std::string all;
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string text = PdfPageText(m_pdf, page);
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos);
    // The header's two lines, one under the other.
    const size_t first = text.find("This is the report of the file");
    const size_t second = text.find("Multiline!");
    ASSERT_NE(first, std::string::npos);
    ASSERT_NE(second, std::string::npos);
    // A newline between the two header lines shows they were printed one under the other, not run
    // together.
    EXPECT_NE(text.substr(first, second - first).find('\n'), std::string::npos);
    EXPECT_NE(text.find("Name"), std::string::npos);
    EXPECT_NE(text.find("Just a huar for the footers"), std::string::npos);
    EXPECT_NE(text.find("eventually multiline too"), std::string::npos);
    all += text;
  }
  // Across all pages joined together, each row appears once: none is lost or repeated at a page
  // break.
  for (int row = 1; row <= 200; ++row) {
    char name[24];
    std::snprintf(name, sizeof name, "Item %04d", row);
    EXPECT_EQ(Occurrences(all, name), 1) << name;
  }
  // When KTV_KEEP_PRINTS names a folder, the PDF and renderings of its first and last pages are
  // copied there for viewing; the outcome of the test does not depend on it.
  if (const char* keep = std::getenv("KTV_KEEP_PRINTS")) {
    std::filesystem::copy_file(m_pdf, std::string(keep) + "/list.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    PdfPageToPng(m_pdf, pages, 80, std::string(keep) + "/list_last_page.png");
    PdfPageToPng(m_pdf, 1, 80, std::string(keep) + "/list_page1.png");
  }
}

TEST_F(ListPrint, TheColumnsTakeTheirShareOfThePrintableWidth) {
  CPdfPrintPresenter printer(m_pdf);
  CListCtrl list;
  FillList(list, 3);
  CListCtrlPrint print;
  SetUpReport(print, list);
  print.OnFilePrint();
  // Three columns give four edges, and the last edge is the full width of the table.
  const std::vector<int>& positions = print.ColumnPositions();
  ASSERT_EQ(positions.size(), 4u);
  const int width = positions.back();
  EXPECT_NEAR(positions[1], width / 4, 1);
  EXPECT_NEAR(positions[2], width / 2, 1);
  // A4 at 600 dpi less 10 mm each side.
  QPrinter a4(QPrinter::HighResolution);
  a4.setResolution(600);
  a4.setPageSize(QPageSize(QPageSize::A4));
  const int printable = a4.pageLayout().paintRectPixels(600).width();
  // 10 mm at 600 dpi is 10 * 600 / 25.4 = 236.2 pixels, which rounds to 236, taken from each side
  // of A4's paint width.
  EXPECT_NEAR(width, printable - 2 * static_cast<int>(10 * 600 / 25.4 + 0.5), 1);
}

TEST_F(ListPrint, APageRangePrintsItsPagesInTheOrderChosen) {
  const struct {
    int from, to;
    std::vector<int> pages;
  } cases[] = {{3, 1, {3, 2, 1}}, {2, 3, {2, 3}}, {0, 99, {1, 2, 3}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.from);
    // Removing the file lets the read-back see only this case's output.
    std::filesystem::remove(m_pdf);
    CPdfPrintPresenter printer(m_pdf);
    printer.fromPage = c.from;
    printer.toPage = c.to;
    CListCtrl list;
    FillList(list, 1);
    CListCtrlPrint probe;
    SetUpReport(probe, list);
    // A one-row probe job finds the rows per page. Then 2 * perPage + 1 rows give exactly three
    // pages, because the count rounds up.
    probe.OnFilePrint();
    const int perPage = probe.RowsPerPage();
    CListCtrl longList;
    FillList(longList, 2 * perPage + 1);
    CListCtrlPrint print;
    SetUpReport(print, longList);
    // The probe job has written the PDF, so it is removed before the real job prints.
    std::filesystem::remove(m_pdf);
    print.OnFilePrint();
    EXPECT_EQ(print.PagesPrinted(), c.pages);
    ASSERT_EQ(PdfPageCount(m_pdf), static_cast<int>(c.pages.size()));
    // The first page of the file carries the first chosen page's number; for example, the range
    // 3..1 starts with "Page 3 of 3".
    EXPECT_NE(PdfPageText(m_pdf, 1).find("Page " + std::to_string(c.pages.front()) + " of 3"), std::string::npos);
  }
}

TEST_F(ListPrint, TheLastPageIsRuledToItsEnd) {
  CPdfPrintPresenter printer(m_pdf);
  CListCtrl list;
  FillList(list, 2);
  CListCtrlPrint print;
  SetUpReport(print, list);
  print.OnFilePrint();
  ASSERT_EQ(PdfPageCount(m_pdf), 1);
  const std::string png = m_dir.File("ruled.png");
  ASSERT_TRUE(PdfPageToPng(m_pdf, 1, 50, png));
  const QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  // The table's left rule runs on well below the two rows printed: in the
  // page's left quarter, dark pixels are found on most lines between the
  // middle and the footer.
  int ruledLines = 0;
  // The scan covers the band from half to eight tenths of the page height. A line counts once, at
  // its first pixel in the left quarter with a gray value below 240.
  for (int y = page.height() / 2; y < page.height() * 8 / 10; ++y) {
    for (int x = 0; x < page.width() / 4; ++x) {
      if (qGray(page.pixel(x, y)) < 240) {
        ++ruledLines;
        break;
      }
    }
  }
  // The band is 30% of the page height, so more than 25% means over five sixths of its lines are
  // ruled.
  EXPECT_GT(ruledLines, page.height() * 25 / 100);
}

// Three jobs each end without a dialog or a file: a list with neither rows nor columns, a row
// without columns, and no list at all.
TEST_F(ListPrint, NothingToPrintShowsNoDialog) {
  CPdfPrintPresenter printer(m_pdf);
  CListCtrl empty;
  CListCtrlPrint print;
  SetUpReport(print, empty);
  print.OnFilePrint();
  CListCtrl noColumns;
  noColumns.InsertItem(0, "row");
  CListCtrlPrint other;
  SetUpReport(other, noColumns);
  other.OnFilePrint();
  CListCtrlPrint withoutList;
  withoutList.OnFilePrint();
  EXPECT_TRUE(printer.requests.empty());
  EXPECT_FALSE(std::filesystem::exists(m_pdf));
}

TEST_F(ListPrint, PrintingToAFileAsksForItsName) {
  CPdfPrintPresenter printer(m_pdf);
  // The dialog answers "print to file" without a file name, so the job must ask for one.
  printer.printToFileWithoutName = true;
  CListCtrl list;
  FillList(list, 5);
  {
    // With no answers given, the file dialog is cancelled. It must have been a save dialog with
    // the shown title and default name, and nothing was printed.
    CAnsweringFilePresenter files;
    CListCtrlPrint print;
    SetUpReport(print, list);
    print.OnFilePrint();
    ASSERT_EQ(files.requests.size(), 1u);
    EXPECT_FALSE(files.requests[0].open);
    EXPECT_EQ(files.requests[0].title, "Print to File");
    EXPECT_EQ(files.requests[0].fileName, "Output.pdf");
    EXPECT_TRUE(print.PagesPrinted().empty());
  }
  const std::string chosen = m_dir.File("chosen.pdf");
  // This time the dialog answers with the chosen path, and the five rows fit on one page.
  CAnsweringFilePresenter files({chosen});
  CListCtrlPrint print;
  SetUpReport(print, list);
  print.OnFilePrint();
  EXPECT_EQ(PdfPageCount(chosen), 1);
}

// The program's print dialog lets a person choose the pages: a step up of
// the first page and a typed last page print only those, to the PDF file
// typed in.
TEST_F(ListPrint, PagesChosenInTheDialogAreThePagesPrinted) {
  CShownPrintDialog shown({});
  // The script stands in for the person at the dialog: it selects all text in the file-name box,
  // types the PDF path, steps From up from 1 to 2, which also checks "some pages", types 2 as To,
  // and clicks OK.
  shown.person = [&](CPrintSetupDialog& dialog) {
    ASSERT_TRUE(dialog.SomePages().isVisible()) << "a list job offers its pages";
    EXPECT_TRUE(dialog.AllPages().isChecked());
    ASSERT_TRUE(GiveFocus(&dialog.FileName()));
    SendKey(&dialog.FileName(), Qt::Key_A, Qt::ControlModifier);
    TypeText(&dialog.FileName(), QString::fromStdString(m_pdf));
    dialog.FromPage().setFocus();
    SendKeyStroke(&dialog.FromPage(), Qt::Key_Up);
    EXPECT_EQ(dialog.FromPage().value(), 2);
    EXPECT_TRUE(dialog.SomePages().isChecked()) << "choosing a page chooses a range";
    dialog.ToPage().setFocus();
    SendKey(&dialog.ToPage(), Qt::Key_A, Qt::ControlModifier);
    TypeText(&dialog.ToPage(), "2");
    EXPECT_EQ(dialog.ToPage().value(), 2);
    SendClick(&dialog.OkButton(), dialog.OkButton().rect().center());
  };
  CListCtrl list;
  FillList(list, 200);
  CListCtrlPrint print;
  SetUpReport(print, list);
  print.OnFilePrint();
  EXPECT_EQ(shown.runs, 1);
  // Only page 2 is printed, so the file has one page, numbered against the full page count.
  EXPECT_EQ(print.PagesPrinted(), std::vector<int>{2});
  ASSERT_EQ(PdfPageCount(m_pdf), 1);
  EXPECT_NE(PdfPageText(m_pdf, 1).find("Page 2 of " + std::to_string(print.PageCount())), std::string::npos);
}

// Records that the end step ran.
class CRecordingListPrint : public CListCtrlPrint {
public:
  // Counts each call, then lets the base class end the job as usual.
  void OnEndPrinting(CPrinterDC& dc, CPrintInfo& info) override {
    ++ends;
    CListCtrlPrint::OnEndPrinting(dc, info);
  }
  int ends = 0;
};

// A job whose document cannot start still ends: a PDF file that cannot be
// written with one box saying why, a printer the system refuses without a
// word.
TEST_F(ListPrint, ADocumentThatCannotStartStillEndsTheJob) {
  const struct {
    const char* what;
    bool refusedPrinter;
    size_t boxes;
  } cases[] = {{"a PDF in a missing folder", false, 1}, {"a printer the system refuses", true, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPdfPrintPresenter printer(m_dir.File("no/such/folder/list.pdf"));
    printer.refusedPrinter = c.refusedPrinter;
    CRecordingMessageBoxPresenter boxes;
    // For this case, message boxes go to the recorder instead of the screen.
    CScopedPresenter showingBoxes(&boxes);
    CListCtrl list;
    FillList(list, 5);
    CRecordingListPrint print;
    SetUpReport(print, list);
    print.OnFilePrint();
    // In each case the end step runs exactly once, no page is printed, and the missing folder is
    // not created.
    EXPECT_EQ(print.ends, 1);
    EXPECT_TRUE(print.PagesPrinted().empty());
    EXPECT_EQ(boxes.Seen().size(), c.boxes);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("no")));
  }
}

// A PDF file that cannot be written says why over the list's window and
// leaves nothing; a good path still prints.
TEST_F(ListPrint, APdfFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  CListCtrl list;
  FillList(list, 30);
  ExpectUnwritablePdfSaysWhy(
      m_dir.Path(),
      [&](const std::string& pdf) {
        CPdfPrintPresenter printer(pdf);
        CListCtrlPrint print;
        SetUpReport(print, list);
        // Setting the list as owner places the error message over the list's window.
        print.SetOwner(&list);
        print.OnFilePrint();
        return &list;
      },
      [](bool chinese) { CDialogWindow::SetLanguageSource([chinese] { return chinese; }); });
  CDialogWindow::SetLanguageSource({});
}

TEST_F(ListPrint, HeaderAndFooterTextsTakeTheirRoomFromTheRows) {
  CListCtrl list;
  FillList(list, 5);
  // Prints the five-row list with the given texts and returns its rows per page and its footer
  // height.
  auto rowsWith = [&](const std::string& header, const std::string& footer) {
    CPdfPrintPresenter printer(m_pdf);
    CListCtrlPrint print;
    print.SetHeaderText(header);
    print.SetFooterText(footer);
    print.SetPageNumberFormat("Page %d of %d");
    print.SetList(&list);
    print.OnFilePrint();
    return std::make_pair(print.RowsPerPage(), print.FooterHeight());
  };
  const auto plain = rowsWith("Short", "");
  // An empty footer leaves only its two spare pixels.
  EXPECT_EQ(plain.second, 2);
  std::string longHeader;
  // Sixty repetitions make 900 characters of header, which must wrap onto several lines and so
  // take room from the rows.
  for (int i = 0; i < 60; ++i) longHeader += "wrapping words ";
  const auto wrapped = rowsWith(longHeader, "");
  EXPECT_LT(wrapped.first, plain.first);
  // A three-line footer grows past the 2-pixel minimum and leaves fewer rows than the plain
  // layout.
  const auto withFooter = rowsWith("Short", "one\r\ntwo\r\nthree");
  EXPECT_GT(withFooter.second, 2);
  EXPECT_LT(withFooter.first, plain.first);
}

}  // namespace

}  // namespace KTV_SUITE_ID
