// Printing the grid: where its pages fall (a pure function of row heights
// and page height), and real jobs printed to PDF and read back: the page
// count, "Page n of N" and the column headings on every page, every row
// printed once, a row taller than a page on its own page, and nothing
// printed when the dialog is cancelled or there are no rows. The print
// dialog itself, in the program's look and language, answered with real
// input: without a printer it offers a PDF file and the job lands there. A
// PDF file that cannot be written says why and leaves nothing; a printer
// the system refuses ends the job without a word.
#include "GridTestSupport.h"

#include "support/QtAnsweringPresenters.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtContrast.h"
#include "support/QtPrintCapture.h"

#include "grid/GridPrintLayout.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/PrintSetupDialog.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

TEST(GridPrintLayoutTest, RowsFallOnPagesByTheirRunningHeight) {
  const struct {
    const char* what;
    std::vector<int> heights;
    int pageHeight;
    std::vector<int> firstRows;
  } cases[] = {
      {"three rows a page", {10, 10, 10, 10, 10, 10, 10}, 30, {0, 3, 6}},
      {"a row past the foot starts the next page", {10, 10, 11, 10}, 30, {0, 2}},
      {"a row taller than a page stands alone", {10, 50, 10}, 30, {0, 1, 2}},
      {"the first row taller than a page", {50, 10, 10}, 30, {0, 1}},
      {"a page too small for any row: one row a page", {10, 10, 10}, 0, {0, 1, 2}},
      {"no rows", {}, 30, {}},
      {"rows of no height share a page", {0, 0, 0}, 30, {0}},
  };
  for (const auto& c : cases) EXPECT_EQ(PaginateGridRows(c.heights, c.pageHeight), c.firstRows) << c.what;
}

TEST(GridPrintLayoutTest, TheLogicalPageIsTheGridWidenedByEightCharactersInThePapersProportions) {
  const CGridPrintLayout layout(QSize(6, 10), 400, 20, QSize(4800, 6800), std::vector<int>(100, 20));
  EXPECT_EQ(layout.LogicalPageWidth(), 448);
  EXPECT_EQ(layout.LogicalPageHeight(), 448 * 6800 / 4800);
  EXPECT_EQ(layout.PageHeight(), 448 * 6800 / 4800 - 20 - 60);
  const int perPage = layout.PageHeight() / 20;
  EXPECT_EQ(layout.PageCount(), (100 + perPage - 1) / perPage);
  EXPECT_EQ(layout.FirstRow(2), perPage);
  EXPECT_EQ(layout.EndRow(layout.PageCount()), 100);
  // No paper width: no division, an empty page height.
  const CGridPrintLayout none(QSize(6, 10), 400, 20, QSize(0, 0), {20, 20});
  EXPECT_EQ(none.LogicalPageHeight(), 0);
  EXPECT_EQ(none.PageCount(), 2);
}

class GridPrint : public QtFixture {
protected:
  void SetUp() override {
    ResetShellGlobals();
    m_pdf = m_dir.File("grid.pdf");
  }
  CPlatformTempDir m_dir;
  std::string m_pdf;
};

// A grid of `rows` data rows under one heading row: "R0001" ... in
// column 0, "cell r.c" in the others.
void FillRows(CGridCtrl& grid, int rows) {
  grid.SetRowCount(rows + 1);
  grid.SetColumnCount(4);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  grid.SetItemText(0, 0, "Row");
  for (int col = 1; col < 4; ++col) grid.SetItemText(0, col, "Head" + std::to_string(col));
  for (int row = 1; row <= rows; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "R%04d", row);
    grid.SetItemText(row, 0, label);
    for (int col = 1; col < 4; ++col)
      grid.SetItemText(row, col, "cell" + std::to_string(row) + "." + std::to_string(col));
  }
  for (int col = 0; col < 4; ++col) grid.SetColumnWidth(col, 90);
}

int Occurrences(const std::string& text, const std::string& word) {
  int count = 0;
  for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++count;
  return count;
}

TEST_F(GridPrint, EveryPageHasItsNumberTheHeadingsAndItsRowsOnce) {
  CPdfPrintPresenter printer(m_pdf);
  GridHost host;
  host.owner.setWindowTitle("Presets");
  FillRows(*host.grid, 150);
  host.grid->Print();
  ASSERT_EQ(printer.requests.size(), 1u);
  EXPECT_FALSE(printer.requests[0].pageRange);
  EXPECT_FALSE(printer.requests[0].printToFile);

  const int pages = PdfPageCount(m_pdf);
  ASSERT_GT(pages, 2);
  EXPECT_EQ(PdfTitle(m_pdf), "MQ-T3");
  std::string all;
  for (int page = 1; page <= pages; ++page) {
    SCOPED_TRACE(page);
    const std::string text = PdfPageText(m_pdf, page);
    EXPECT_NE(text.find("Page " + std::to_string(page) + " of " + std::to_string(pages)), std::string::npos);
    EXPECT_NE(text.find("Head1"), std::string::npos);
    EXPECT_NE(text.find("Head3"), std::string::npos);
    EXPECT_NE(text.find("MQ-T3"), std::string::npos);
    EXPECT_NE(text.find("Presets"), std::string::npos);
    all += text;
  }
  for (int row = 1; row <= 150; ++row) {
    char label[16];
    std::snprintf(label, sizeof label, "R%04d", row);
    EXPECT_EQ(Occurrences(all, label), 1) << label;
  }
  // The rows run in order over the pages.
  EXPECT_NE(PdfPageText(m_pdf, 1).find("R0001"), std::string::npos);
  EXPECT_NE(PdfPageText(m_pdf, pages).find("R0150"), std::string::npos);
}

TEST_F(GridPrint, ARowTallerThanAPageIsPrintedOnAPageOfItsOwn) {
  CPdfPrintPresenter printer(m_pdf);
  GridHost host;
  FillRows(*host.grid, 3);
  host.grid->SetRowHeight(2, 5000);
  host.grid->Print();
  ASSERT_EQ(PdfPageCount(m_pdf), 3);
  EXPECT_NE(PdfPageText(m_pdf, 1).find("R0001"), std::string::npos);
  const std::string tall = PdfPageText(m_pdf, 2);
  EXPECT_NE(tall.find("R0002"), std::string::npos);
  EXPECT_EQ(tall.find("R0003"), std::string::npos);
  EXPECT_NE(PdfPageText(m_pdf, 3).find("R0003"), std::string::npos);
  EXPECT_NE(PdfPageText(m_pdf, 3).find("Page 3 of 3"), std::string::npos);
}

TEST_F(GridPrint, NothingIsPrintedWhenCancelledOrWithoutRows) {
  {
    CPdfPrintPresenter printer(m_pdf);
    printer.cancel = true;
    GridHost host;
    FillRows(*host.grid, 5);
    host.grid->Print();
    EXPECT_EQ(printer.requests.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
  }
  {
    CPdfPrintPresenter printer(m_pdf);
    GridHost host;
    FillRows(*host.grid, 0);
    host.grid->Print();
    EXPECT_FALSE(std::filesystem::exists(m_pdf));
  }
}

TEST_F(GridPrint, APrinterThatCannotStartEndsTheJobQuietly) {
  CPdfPrintPresenter printer(m_pdf);
  printer.refusedPrinter = true;
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter showingBoxes(&boxes);
  GridHost host;
  FillRows(*host.grid, 5);
  host.grid->Print();
  EXPECT_EQ(printer.requests.size(), 1u);
  EXPECT_TRUE(boxes.Seen().empty()) << "a printer the system refuses says nothing";
  EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
}

// A PDF file that cannot be written says why over the grid's window and
// leaves nothing; a good path still prints.
TEST_F(GridPrint, APdfFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  GridHost host;
  FillRows(*host.grid, 20);
  ExpectUnwritablePdfSaysWhy(
      m_dir.Path(),
      [&](const std::string& pdf) {
        CPdfPrintPresenter printer(pdf);
        host.grid->Print();
        return &host.owner;
      },
      [](bool chinese) { CDialogWindow::SetLanguageSource([chinese] { return chinese; }); });
  CDialogWindow::SetLanguageSource({});
}

TEST_F(GridPrint, APageLooksLikeTheGrid) {
  CPdfPrintPresenter printer(m_pdf);
  GridHost host;
  host.owner.setWindowTitle("Presets");
  FillRows(*host.grid, 60);
  GridItem red;
  red.row = 3;
  red.col = 2;
  red.mask = GVIF_BKCLR;
  red.crBkClr = RGB(255, 0, 0);
  host.grid->SetItem(&red);
  host.grid->Print();
  const std::string png = m_dir.File("page1.png");
  ASSERT_TRUE(PdfPageToPng(m_pdf, 1, 60, png));
  const QImage page(QString::fromStdString(png));
  ASSERT_FALSE(page.isNull());
  // A4 at 60 dpi, portrait; the grid is drawn in black on white with a red cell.
  EXPECT_NEAR(page.width(), 496, 3);
  EXPECT_NEAR(page.height(), 702, 3);
  bool redSeen = false;
  for (int y = 0; y < page.height() && !redSeen; ++y) {
    for (int x = 0; x < page.width() && !redSeen; ++x) {
      const QColor c = page.pixelColor(x, y);
      redSeen = c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  }
  EXPECT_TRUE(redSeen);
  if (const char* keep = std::getenv("KTV_KEEP_PRINTS")) {
    std::filesystem::copy_file(m_pdf, std::string(keep) + "/grid.pdf",
                               std::filesystem::copy_options::overwrite_existing);
    PdfPageToPng(m_pdf, 1, 100, std::string(keep) + "/grid_page1.png");
  }
}

// The contrast of each text a person reads in the dialog (disabled ones at
// 3:1, the others at 4.5:1), measured on its painted pixels.
void ExpectReadableTexts(CPrintSetupDialog& dialog) {
  const QImage shot = RenderWidget(&dialog);
  EXPECT_LT(QtRelativeLuminance(QtGroundColour(shot, shot.rect())), 0.1) << "the program's dark ground";
  std::vector<std::pair<QWidget*, QRect>> texts;
  for (QLabel* label : dialog.findChildren<QLabel*>())
    if (label->isVisible()) texts.emplace_back(label, label->contentsRect());
  texts.emplace_back(&dialog.Destination(), dialog.Destination().rect().adjusted(4, 3, -24, -3));
  texts.emplace_back(&dialog.FileName(), dialog.FileName().rect().adjusted(4, 3, -4, -3));
  for (QPushButton* button : {&dialog.BrowseButton(), &dialog.OkButton(), &dialog.CancelButton()})
    texts.emplace_back(button, button->rect().adjusted(4, 3, -4, -3));
  for (const auto& [widget, area] : texts) {
    const QRect place(widget->mapTo(&dialog, area.topLeft()), area.size());
    const double least = widget->isEnabled() ? 4.5 : 3.0;
    EXPECT_GE(QtTextContrast(shot, place), least)
        << widget->metaObject()->className() << " " << widget->objectName().toStdString();
  }
}

class GridPrintDialog : public GridPrint {
protected:
  void TearDown() override { CDialogWindow::SetLanguageSource({}); }
};

TEST_F(GridPrintDialog, WithoutAPrinterItOffersAPdfFileAndTheJobLandsInTheFileNamed) {
  for (bool chinese : {false, true}) {
    SCOPED_TRACE(chinese);
    CDialogWindow::SetLanguageSource([chinese] { return chinese; });
    const std::string typed = m_dir.File(chinese ? "typed_zh" : "typed");
    const std::string browsed = m_dir.File(chinese ? "browsed_zh.pdf" : "browsed.pdf");
    CShownPrintDialog shown({});
    CAnsweringFilePresenter files({browsed});
    shown.person = [&](CPrintSetupDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle().toStdString(), chinese ? "打印" : "Print");
      ASSERT_EQ(dialog.Destination().count(), 1);
      EXPECT_TRUE(dialog.IsPdfChosen());
      EXPECT_EQ(dialog.Destination().currentText().toStdString(), chinese ? "PDF 文件" : "PDF file");
      EXPECT_TRUE(dialog.NoPrinterNote().isVisible());
      EXPECT_TRUE(dialog.FileName().isEnabled());
      EXPECT_TRUE(dialog.OkButton().isEnabled()) << "a file is proposed";
      ExpectReadableTexts(dialog);
      if (const char* keep = std::getenv("KTV_KEEP_PRINTS"))
        RenderWidget(&dialog).save(
            QString::fromStdString(std::string(keep) + (chinese ? "/print_dialog_zh.png" : "/print_dialog.png")));
      // Browse fills the field with the file chosen there.
      SendClick(&dialog.BrowseButton(), dialog.BrowseButton().rect().center());
      ASSERT_EQ(files.requests.size(), 1u);
      EXPECT_FALSE(files.requests[0].open);
      EXPECT_EQ(dialog.FileName().text().toStdString(), browsed);
      // No name, no print; a name typed without its extension gets ".pdf".
      ASSERT_TRUE(GiveFocus(&dialog.FileName()));
      SendKey(&dialog.FileName(), Qt::Key_A, Qt::ControlModifier);
      SendKeyStroke(&dialog.FileName(), Qt::Key_Delete);
      EXPECT_FALSE(dialog.OkButton().isEnabled());
      TypeText(&dialog.FileName(), QString::fromStdString(typed));
      EXPECT_TRUE(dialog.OkButton().isEnabled());
      SendClick(&dialog.OkButton(), dialog.OkButton().rect().center());
    };
    GridHost host;
    FillRows(*host.grid, 20);
    host.grid->Print();
    EXPECT_EQ(shown.runs, 1);
    EXPECT_FALSE(std::filesystem::exists(browsed));
    ASSERT_EQ(PdfPageCount(typed + ".pdf"), 1);
    EXPECT_NE(PdfPageText(typed + ".pdf", 1).find("Head1"), std::string::npos);
  }
}

// Print with a PDF file in a folder that cannot take it: the program's box
// over the dialog says why, the dialog stays open with the name to be
// corrected, and the corrected name prints; in either language.
TEST_F(GridPrintDialog, APdfFileInAFolderThatCannotTakeItKeepsTheDialogOpenWithTheName) {
  const struct {
    bool chinese;
    const char* said;
  } cases[] = {{false, "The PDF file cannot be saved: the folder does not exist.\n"},
               {true, "无法保存 PDF 文件：文件夹不存在。\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chinese);
    CDialogWindow::SetLanguageSource([&c] { return c.chinese; });
    const std::string missing = m_dir.File("missing/grid.pdf");
    const std::string corrected = m_dir.File(c.chinese ? "grid_zh.pdf" : "grid.pdf");
    CRecordingMessageBoxPresenter boxes;
    CScopedPresenter showingBoxes(&boxes);
    boxes.Answer(IDOK);
    CShownPrintDialog shown({});
    QWidget* dialogShown = nullptr;
    bool openAfterPrint = false;
    std::string nameLeft;
    const auto typeName = [](CPrintSetupDialog& dialog, const std::string& name) {
      ASSERT_TRUE(GiveFocus(&dialog.FileName()));
      SendKey(&dialog.FileName(), Qt::Key_A, Qt::ControlModifier);
      TypeText(&dialog.FileName(), QString::fromStdString(name));
    };
    shown.person = [&](CPrintSetupDialog& dialog) {
      dialogShown = &dialog;
      typeName(dialog, missing);
      SendClick(&dialog.OkButton(), dialog.OkButton().rect().center());
      openAfterPrint = dialog.isVisible();
      nameLeft = dialog.FileName().text().toStdString();
      if (!openAfterPrint) return;
      typeName(dialog, corrected);
      SendClick(&dialog.OkButton(), dialog.OkButton().rect().center());
    };
    GridHost host;
    FillRows(*host.grid, 20);
    host.grid->Print();
    EXPECT_EQ(shown.runs, 1);
    EXPECT_TRUE(openAfterPrint) << "the dialog stays open";
    EXPECT_EQ(nameLeft, missing) << "with the name";
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{c.said + m_dir.File("missing")});
    ASSERT_EQ(boxes.Seen().size(), 1u);
    EXPECT_EQ(boxes.Seen()[0].owner, dialogShown);
    EXPECT_EQ(PdfPageCount(corrected), 1);
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("missing")));
  }
}

TEST_F(GridPrintDialog, APrinterComesFirstAndThePdfFileStaysOnOffer) {
  CShownPrintDialog shown({"Office", "Lab"});
  shown.person = [&](CPrintSetupDialog& dialog) {
    ASSERT_EQ(dialog.Destination().count(), 3);
    EXPECT_EQ(dialog.Destination().currentText().toStdString(), "Office");
    EXPECT_FALSE(dialog.IsPdfChosen());
    EXPECT_FALSE(dialog.NoPrinterNote().isVisible());
    EXPECT_FALSE(dialog.FileName().isEnabled()) << "a printer needs no file";
    EXPECT_TRUE(dialog.OkButton().isEnabled());
    ExpectReadableTexts(dialog);
    // The keys walk the list to the PDF file, which takes a file again.
    ASSERT_TRUE(GiveFocus(&dialog.Destination()));
    SendKeyStroke(&dialog.Destination(), Qt::Key_Down);
    SendKeyStroke(&dialog.Destination(), Qt::Key_Down);
    EXPECT_TRUE(dialog.IsPdfChosen());
    EXPECT_TRUE(dialog.FileName().isEnabled());
    SendClick(&dialog.CancelButton(), dialog.CancelButton().rect().center());
  };
  GridHost host;
  FillRows(*host.grid, 5);
  host.grid->Print();
  EXPECT_EQ(shown.runs, 1);
  EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path())) << "cancelled: nothing printed";
}

}  // namespace

}  // namespace KTV_SUITE_ID
