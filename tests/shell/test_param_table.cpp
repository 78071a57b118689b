// The parameter table: its titles and value rows line up over the sixteen
// channel columns, the dialog fills them when it opens (in either
// language), Print prints the table to PDF (and says why when the PDF
// cannot be written), and Export Excel writes a real
// workbook at the path chosen, read back here; a folder that cannot take
// the file gives one error and leaves no partial file.
#include "controls/ControlServices.h"
#include "grid/ListCtrl.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/MIC_InData.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/DataViewDlg.h"
#include "shell/ParameterTable.h"
#include "support/PlatformFileSizeLimit.h"
#include "support/PlatformSmallDisk.h"
#include "support/PlatformTempDir.h"
#include "support/PlatformZipEntry.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtPrintCapture.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>

namespace KTV_SUITE_ID {

namespace {

using Table = std::vector<std::vector<std::string>>;

// Each test gets a fresh data model and its own temporary folder. It starts in English in
// application mode 1, and TearDown puts both globals back.
class ParamTable : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    InitDeviceData();
    g_bChinese = 0;
    // Mode 1 is one of the two modes in which Export asks for a file (see the mode test below).
    // Tests needing another mode set it themselves.
    g_nAppMode = 1;
    m_data = std::make_unique<CKTV_Data>();
  }
  // The language and the mode are globals that every dialog reads, so they are reset here even
  // when a test stops halfway through a language loop.
  void TearDown() override {
    g_bChinese = 0;
    g_nAppMode = 1;
  }

  // Opens the dialog through the modal presenter and runs `steps` on it.
  void RunDialog(const std::function<void(CDataViewDlg&)>& steps) {
    // The presenter takes the place of the modal loop: it runs the steps once the dialog is up and
    // active, then ends the dialog with IDOK.
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& dlg = dynamic_cast<CDataViewDlg&>(dialog);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
      dlg.EndDialog(IDOK);
    });
    // The dialog must come back with that IDOK, and the data view must be the one and only dialog
    // run through the presenter.
    EXPECT_EQ(RunDataViewDlg(m_data.get(), nullptr), IDOK);
    EXPECT_EQ(modal.dialogsRun, std::vector<int>{IDD_DATAVIEW_DLG});
  }

  // The click lands on the centre of the widget, so it hits the button whatever its size.
  static void Click(QWidget& button) { SendClick(&button, QPoint(button.width() / 2, button.height() / 2)); }

  std::unique_ptr<CKTV_Data> m_data;
  CPlatformTempDir m_dir;
};

// Column indexes shared by table rows and list columns. kOut3 and kOut6 count from the first
// output column, so kOut6 = kFirstOutputColumn + 5 is the sixth output.
constexpr int kOut1 = CParameterTable::kFirstOutputColumn;
constexpr int kOut3 = CParameterTable::kFirstOutputColumn + 2;
constexpr int kOut6 = CParameterTable::kFirstOutputColumn + 5;
constexpr int kMic = CParameterTable::kMicColumn;
constexpr int kMusic1 = CParameterTable::kFirstMusicColumn;
constexpr int kEffect = CParameterTable::kEffectColumn;

// A set only as large as the list proves no two columns share a title. Channel titles such as CH1
// and CH6 read the same in both languages; only the first column's title changes.
TEST_F(ParamTable, ColumnTitlesAreUniqueAndNameEveryChannel) {
  for (bool chinese : {false, true}) {
    const std::vector<std::string> titles = CParameterTable::ColumnTitles(chinese);
    ASSERT_EQ(titles.size(), static_cast<size_t>(CParameterTable::kColumnCount));
    EXPECT_EQ(std::set<std::string>(titles.begin(), titles.end()).size(), titles.size());
    for (const std::string& title : titles) EXPECT_FALSE(title.empty());
    EXPECT_EQ(titles[kMusic1], "CH1");
    EXPECT_EQ(titles[kMusic1 + 5], "CH6");
  }
  EXPECT_EQ(CParameterTable::ColumnTitles(false)[0], "Args");
  EXPECT_EQ(CParameterTable::ColumnTitles(true)[0], "参数");
  EXPECT_EQ(CParameterTable::ColumnTitles(false)[kOut1 + 7], "OUT8");
}

TEST_F(ParamTable, TitlesAndValuesShareTheirRows) {
  // A delay set on output 1 and the microphone's gate switched off give known cells to read back
  // on rows 67 and 79.
  m_data->GetOutData(0)->SetDelay(259);
  m_data->GetMicData(0)->SetNoiseGate(0);
  const Table table = CParameterTable::Build(*m_data, false);
  ASSERT_EQ(table.size(), static_cast<size_t>(CParameterTable::kRowCount));
  const struct {
    int row;
    const char* title;
  } titled[] = {{0, "EQ1 Type"},  {1, "EQ1 Gain"},   {2, "EQ1 Freq"},    {3, "EQ1 Width"}, {4, "EQ1 Q"},   {5, ""},
                {48, "EQ9 Type"}, {58, "HPF_Type"},  {62, "LPF_Type"},   {66, "POL"},      {67, "Delay"},  {68, "Gain"},
                {73, "Mute"},     {76, "Threshold"}, {79, "Noise Gate"}, {84, "Balance"},  {91, "Value B"}};
  // Rows 0 to 5 form one EQ band: type, gain, frequency, width, Q and an untitled spacer. Band n's
  // type therefore sits on row 6*(n-1), so band 9's type is on row 48.
  for (const auto& t : titled) EXPECT_EQ(table[t.row][0], t.title) << t.row;

  // Output 1, band 1, of a new model.
  EXPECT_EQ(table[0][kOut1], "PEQ");
  EXPECT_EQ(table[1][kOut1], "0.0dB");
  EXPECT_EQ(table[2][kOut1], m_data->GetOutData(0)->GetEQBand(0)->GetFreqText());
  EXPECT_EQ(table[67][kOut1], "5.396ms");
  EXPECT_EQ(table[79][kMic], "OFF");
  // Each output's third level row reads switched off; only outputs have it.
  EXPECT_EQ(table[72][0], "Level 3");
  // Only the eight output columns get a value on the third level row; the first music column stays
  // empty.
  for (int out = 0; out < 8; ++out) EXPECT_EQ(table[72][kOut1 + out], "0%") << out;
  EXPECT_EQ(table[72][kMusic1], "");
  // Band counts by kind: outputs 1-2 six bands, 3-8 three, music seven,
  // microphone nine, the effect three.
  const struct {
    int row, col;
    bool filled;
  } cells[] = {{30, kOut1, true},    {36, kOut1, false},   {12, kOut3, true},  {18, kOut3, false},
               {36, kMusic1, true},  {42, kMusic1, false}, {48, kMic, true},   {12, kEffect, true},
               {18, kEffect, false}, {62, kOut6, true},    {62, kOut1, false}, {58, kOut1, true},
               {58, kMusic1, false}, {74, kMic, true},     {74, kOut1, false}, {84, kEffect, true},
               {89, kEffect, true},  {68, kEffect, true},  {76, kOut3, true},  {66, kMusic1, false}};
  // With six rows to a band, row 30 is band 6's type and row 36 is band 7's. Output 1 fills the
  // first but not the second, matching its six bands. Rows 12 and 18 (bands 3 and 4) do the same
  // for output 3's three bands.
  for (const auto& c : cells) EXPECT_EQ(!table[c.row][c.col].empty(), c.filled) << c.row << "," << c.col;
  // The effect's bands always show width and Q.
  EXPECT_FALSE(table[3][kEffect].empty());
  EXPECT_FALSE(table[4][kEffect].empty());
  // No value sits on a row without a title.
  for (size_t row = 0; row < table.size(); ++row) {
    // Rows 55 and 56 have no title and are left unchecked. Every other untitled row, such as
    // spacer row 5, must be empty in every column.
    if (!table[row][0].empty() || row == 55 || row == 56) continue;
    for (size_t col = 1; col < table[row].size(); ++col) EXPECT_EQ(table[row][col], "") << row << "," << col;
  }
}

TEST_F(ParamTable, TheDialogFillsTheTableWhenItOpensInEitherLanguage) {
  // When KTV_KEEP_PRINTS names a folder, a screenshot of the dialog in each language is saved
  // there.
  const char* keep = std::getenv("KTV_KEEP_PRINTS");
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(chinese);
    g_bChinese = chinese;
    RunDialog([&](CDataViewDlg& dlg) {
      CListCtrl& list = dlg.List();
      EXPECT_EQ(dlg.windowTitle().toStdString(), chinese ? "参数值显示" : "Report");
      ASSERT_EQ(list.GetColumnCount(), CParameterTable::kColumnCount);
      ASSERT_EQ(list.GetItemCount(), CParameterTable::kRowCount);
      // The list must hold, cell by cell, exactly what Build makes from the same model in the same
      // language.
      const Table table = CParameterTable::Build(*m_data, chinese != 0);
      for (int row = 0; row < list.GetItemCount(); ++row) {
        for (int col = 0; col < list.GetColumnCount(); ++col) {
          ASSERT_EQ(list.GetItemText(row, col), table[row][col]) << row << "," << col;
        }
      }
      ListColumn first;
      ASSERT_TRUE(list.GetColumn(0, &first));
      EXPECT_EQ(first.width, 110);
      EXPECT_EQ(first.format, LVCFMT_CENTER);
      EXPECT_EQ(list.GetExtendedStyle(), LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
      EXPECT_EQ(list.GetTextColor(), 0x00FF0000u);
      EXPECT_EQ(list.GetBkColor(), 0x00FFF7F7u);
      // The column dividers cannot be dragged.
      CHeaderCtrl& header = *list.GetHeaderCtrl();
      const int divider = header.GetItemRect(0).right();
      // The test presses on the first header divider, drags 30 pixels right and releases. A
      // resizable column would grow by those pixels, so an unchanged width of 110 shows the
      // divider is fixed.
      SendMousePress(&header, QPoint(divider, 4));
      SendMouseMove(&header, QPoint(divider + 30, 4), Qt::LeftButton);
      SendMouseRelease(&header, QPoint(divider + 30, 4));
      EXPECT_EQ(list.GetColumnWidth(0), 110);
      EXPECT_EQ(dlg.PrintButton().GetWindowText(), chinese ? "打印" : "Print");
      EXPECT_EQ(dlg.ExportButton().GetWindowText(), chinese ? "导出Excel" : "Export Excel");
      const QImage shot = RenderWidget(&dlg);
      EXPECT_EQ(shot.size(), QSize(1000, 620));
      if (keep)
        shot.save(
            QString::fromStdString(std::string(keep) + (chinese ? "/param_table_zh.png" : "/param_table_en.png")));
    });
  }
}

TEST_F(ParamTable, PrintPrintsTheWholeTable) {
  const std::string pdf = m_dir.File("table.pdf");
  // The presenter sends the print to this PDF file in place of a printer and records each request.
  CPdfPrintPresenter printer(pdf);
  RunDialog([&](CDataViewDlg& dlg) { Click(dlg.PrintButton()); });
  ASSERT_EQ(printer.requests.size(), 1u);
  const int pages = PdfPageCount(pdf);
  // The table takes more than one page. The first page must carry the "Page 1 of N" count, the
  // report heading, the first row title and the last output title. The last page must reach Value
  // B, the last titled row.
  ASSERT_GE(pages, 2);
  const std::string first = PdfPageText(pdf, 1);
  EXPECT_NE(first.find("Page 1 of " + std::to_string(pages)), std::string::npos);
  EXPECT_NE(first.find("This is the report of the file"), std::string::npos);
  EXPECT_NE(first.find("EQ1 Type"), std::string::npos);
  EXPECT_NE(first.find("OUT8"), std::string::npos);
  EXPECT_NE(PdfPageText(pdf, pages).find("Value B"), std::string::npos);
  if (const char* keep = std::getenv("KTV_KEEP_PRINTS")) {
    PdfPageToPng(pdf, 1, 80, std::string(keep) + "/param_table_print1.png");
  }
}

// Print to a PDF file that cannot be written says why over the table and
// leaves nothing; a good path still prints.
TEST_F(ParamTable, APrintToAPdfFileThatCannotBeWrittenSaysWhyAndLeavesNothing) {
  // The helper receives the folder, a function that prints the table to a given PDF path and
  // returns the widget the message should appear over, and a language setter, so the message is
  // checked in both languages.
  ExpectUnwritablePdfSaysWhy(
      m_dir.Path(),
      [&](const std::string& pdf) {
        CPdfPrintPresenter printer(pdf);
        QWidget* table = nullptr;
        RunDialog([&](CDataViewDlg& dlg) {
          table = &dlg;
          Click(dlg.PrintButton());
        });
        return table;
      },
      [](bool chinese) { g_bChinese = chinese; });
}

// The vertical rules of a page rendered at `dpi`, in points: a rule is a
// run of dark pixels down a column longer than any glyph, a quarter of the
// page at least; `top` and `bottom` are where the first rule runs.
struct PageRules {
  // The centres of the rules, left to right, in points.
  std::vector<double> x;
  double top = 0, bottom = 0;
};

// For each pixel column, the longest run of pixels darker than gray 200 is measured. A column
// belongs to a rule when that run is longer than a quarter of the page height. Neighbouring rule
// columns form one rule, and its centre is pushed when the group ends. At 150 dpi a pixel is
// 72/150 = 0.48 pt, so a rule over pixel columns 300 to 302 is recorded at 301 * 0.48 = 144.48 pt.
PageRules VerticalRules(const QImage& page, int dpi) {
  PageRules rules;
  const double points = 72.0 / dpi;
  int groupStart = -1;
  // The loop runs one step past the last column. There the inner loop does not run, so longest
  // stays 0 and a rule touching the right edge is closed and recorded.
  for (int x = 0; x <= page.width(); ++x) {
    int longest = 0, longestEnd = 0;
    for (int y = 0, run = 0; x < page.width() && y < page.height(); ++y) {
      run = qGray(page.pixel(x, y)) < 200 ? run + 1 : 0;
      if (run > longest) longest = run, longestEnd = y;
    }
    const bool rule = longest > page.height() / 4;
    if (rule && groupStart < 0) {
      groupStart = x;
      // Only the first rule sets top and bottom. Its longest run ends at longestEnd and starts
      // longest - 1 pixels earlier: a run of 1000 ending at pixel 1099 spans pixels 100 to 1099.
      if (rules.x.empty()) rules.top = (longestEnd - longest + 1) * points, rules.bottom = longestEnd * points;
    }
    if (!rule && groupStart >= 0) {
      rules.x.push_back((groupStart + x - 1) / 2.0 * points);
      groupStart = -1;
    }
  }
  return rules;
}

// The words of a text, split at white space.
std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::istringstream in(text);
  // Extraction with >> skips any run of spaces, tabs or newlines, so an empty or blank cell yields
  // no words.
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// Every cell of the table shows its whole text on the printout: each of
// its words is a word of the PDF (none run into a neighbour's, none lose
// a letter), every word of the table lies between two of the grid's
// rules, and the column titles stand over their own columns.
TEST_F(ParamTable, ThePrintoutShowsEveryCellWholeInsideItsColumn) {
  constexpr int kDpi = 150;
  for (int chinese : {0, 1}) {
    SCOPED_TRACE(chinese);
    g_bChinese = chinese;
    const std::string pdf = m_dir.File(chinese ? "table_zh.pdf" : "table_en.pdf");
    CPdfPrintPresenter printer(pdf);
    RunDialog([&](CDataViewDlg& dlg) { Click(dlg.PrintButton()); });
    const int pages = PdfPageCount(pdf);
    ASSERT_GE(pages, 1);
    if (const char* keep = std::getenv("KTV_KEEP_PRINTS")) {
      const std::string name = std::string(keep) + (chinese ? "/param_table_print_zh" : "/param_table_print");
      std::filesystem::copy_file(pdf, name + ".pdf", std::filesystem::copy_options::overwrite_existing);
      PdfPageToPng(pdf, 1, 100, name + ".png");
    }
    const Table table = CParameterTable::Build(*m_data, chinese != 0);
    // wanted counts each word of the cells and titles. The printout passes only if every word is
    // printed at least that often, so a word that is clipped, split or run into a neighbour goes
    // missing from printed. Titles repeated on later pages only raise the printed counts, which is
    // why the check is "at least" rather than "equal".
    std::map<std::string, int> wanted;
    for (const auto& row : table)
      for (const std::string& cell : row)
        for (const std::string& word : Words(cell)) ++wanted[word];
    const std::vector<std::string> titles = CParameterTable::ColumnTitles(chinese != 0);
    for (const std::string& title : titles)
      for (const std::string& word : Words(title)) ++wanted[word];
    std::map<std::string, int> printed;
    for (int page = 1; page <= pages; ++page) {
      SCOPED_TRACE(page);
      const std::string png = m_dir.File("page" + std::to_string(page) + ".png");
      ASSERT_TRUE(PdfPageToPng(pdf, page, kDpi, png));
      const QImage image(QString::fromStdString(png));
      const PageRules grid = VerticalRules(image, kDpi);
      const std::vector<double>& rules = grid.x;
      // A whole grid has a rule to the left of every column plus one after the last: kColumnCount
      // + 1 rules on each page.
      ASSERT_EQ(rules.size(), static_cast<size_t>(CParameterTable::kColumnCount + 1));
      const std::vector<PdfWord> words = PdfPageWords(pdf, page);
      for (const PdfWord& word : words) {
        ++printed[word.text];
        const double middle = (word.yMin + word.yMax) / 2;
        if (middle < grid.top || middle > grid.bottom) continue;  // the page's header and footer
        // upper_bound finds the first rule strictly right of the word's left edge. The word fits
        // when it ends at or before that rule and a rule exists before it. With rules at 40, 100
        // and 160, a word from 105 to 150 fits between 100 and 160; a word from 95 to 130 fails
        // because it crosses 100.
        const auto right = std::upper_bound(rules.begin(), rules.end(), word.xMin);
        const bool inside =
            right != rules.begin() && right != rules.end() && word.xMax <= *right && word.xMin >= *(right - 1);
        EXPECT_TRUE(inside) << "\"" << word.text << "\" from " << word.xMin << " to " << word.xMax << " pt";
      }
      // Each title's first word between its own column's rules, in the grid, on every page.
      for (size_t col = 0; col < titles.size(); ++col) {
        int found = 0;
        for (const PdfWord& word : words) {
          // Only words whose middle lies at or below the grid's top are counted, so the same word
          // in the page header is not taken for the title row.
          if (word.text != Words(titles[col]).front() || (word.yMin + word.yMax) / 2 < grid.top) continue;
          ++found;
          EXPECT_GE(word.xMin, rules[col]) << titles[col];
          EXPECT_LE(word.xMax, rules[col + 1]) << titles[col];
        }
        // Every page must show each title's first word at least once.
        EXPECT_GE(found, 1) << titles[col];
      }
    }
    for (const auto& [word, count] : wanted) EXPECT_GE(printed[word], count) << "\"" << word << "\"";
  }
}

// The files of `folder` whose names start with a dot: a workbook being
// written waits under such a name.
std::vector<std::string> HiddenFiles(const std::string& folder) {
  std::vector<std::string> hidden;
  // The error_code overload makes a missing or unreadable folder yield an empty list instead of
  // throwing.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    const std::string name = entry.path().filename().string();
    if (name.front() == '.') hidden.push_back(name);
  }
  return hidden;
}

// XML text with its five entities decoded.
std::string DecodeXml(std::string text) {
  // &amp; is decoded last, so text holding a literal entity, "&amp;lt;", becomes "&lt;" and is not
  // decoded a second time into "<".
  const std::pair<const char*, const char*> entities[] = {
      {"&apos;", "'"}, {"&quot;", "\""}, {"&lt;", "<"}, {"&gt;", ">"}, {"&amp;", "&"}};
  for (const auto& [entity, plain] : entities) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at)) {
      text.replace(at, std::string(entity).size(), plain);
      // The search resumes after the inserted text, so a replacement is never rescanned.
      at += std::string(plain).size();
    }
  }
  return text;
}

TEST_F(ParamTable, ExportWritesAWorkbookWithTheTableAsText) {
  const std::string file = m_dir.File("report.xlsx");
  CAnsweringFilePresenter files({file});
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter scoped(&boxes);
  RunDialog([&](CDataViewDlg& dlg) {
    // The apostrophe, ampersand, angle brackets and Chinese text check that the workbook escapes
    // these cells and that they read back unchanged through DecodeXml.
    dlg.List().SetItemText(0, 1, "O'Neil");
    dlg.List().SetItemText(1, 1, "频率 & <Q>");
    Click(dlg.ExportButton());
  });
  ASSERT_EQ(files.requests.size(), 1u);
  // A save dialog, not an open one, proposing LV250.xlsx under the title Export. A successful
  // export shows no message box.
  EXPECT_FALSE(files.requests[0].open);
  EXPECT_EQ(files.requests[0].fileName, "LV250.xlsx");
  EXPECT_EQ(files.requests[0].title, "Export");
  EXPECT_TRUE(boxes.Seen().empty());
  ASSERT_TRUE(std::filesystem::exists(file));
  EXPECT_EQ(HiddenFiles(m_dir.Path()), std::vector<std::string>{}) << "the pending workbook is gone";

  const std::string workbook = ReadZipEntry(file, "xl/workbook.xml");
  EXPECT_NE(workbook.find("name=\"LV250\""), std::string::npos);
  const std::string strings = DecodeXml(ReadZipEntry(file, "xl/sharedStrings.xml"));
  for (const std::string& title : CParameterTable::ColumnTitles(false)) {
    EXPECT_NE(strings.find(">" + title + "<"), std::string::npos) << title;
  }
  EXPECT_NE(strings.find(">O'Neil<"), std::string::npos);
  EXPECT_NE(strings.find(">频率 & <Q><"), std::string::npos);
  EXPECT_NE(strings.find(">EQ1 Type<"), std::string::npos);
  const std::string sheet = ReadZipEntry(file, "xl/worksheets/sheet1.xml");
  // The title row and one row per table row, every cell a text.
  EXPECT_NE(sheet.find("<row r=\"1\""), std::string::npos);
  // Row 1 holds the titles and rows 2 to kRowCount + 1 hold the table, so no row kRowCount + 2 may
  // exist. No cell is typed as a number; the cells refer to shared strings.
  EXPECT_NE(sheet.find("<row r=\"" + std::to_string(CParameterTable::kRowCount + 1) + "\""), std::string::npos);
  EXPECT_EQ(sheet.find("<row r=\"" + std::to_string(CParameterTable::kRowCount + 2) + "\""), std::string::npos);
  EXPECT_EQ(sheet.find("t=\"n\""), std::string::npos);
  EXPECT_NE(sheet.find("t=\"s\""), std::string::npos);
}

TEST_F(ParamTable, AFolderThatCannotTakeTheFileGivesOneErrorAndNoPartialFile) {
  // A plain file standing where a folder should be makes the second case.
  const std::string notAFolder = m_dir.File("plain.txt");
  std::ofstream(notAFolder) << "x";
  const struct {
    const char* what;
    std::string path;
  } cases[] = {{"missing folder", m_dir.File("missing/report.xlsx")},
               {"a file where the folder should be", notAFolder + "/report.xlsx"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CAnsweringFilePresenter files({c.path});
    CRecordingMessageBoxPresenter boxes;
    CScopedPresenter scoped(&boxes);
    for (int chinese : {0, 1}) {
      g_bChinese = chinese;
      boxes.Clear();
      RunDialog([&](CDataViewDlg& dlg) { Click(dlg.ExportButton()); });
      ASSERT_EQ(boxes.Texts().size(), 1u);
      // rfind(prefix, 0) == 0 is a starts-with test. The single box must begin with the export
      // error text of the current language; what follows is not checked here.
      EXPECT_EQ(boxes.Texts()[0].rfind(CDataViewDlg::ExportErrorText(chinese != 0), 0), 0u) << boxes.Texts()[0];
      EXPECT_FALSE(std::filesystem::exists(c.path));
      EXPECT_EQ(HiddenFiles(m_dir.Path()), std::vector<std::string>{}) << "no partial file";
    }
  }
  EXPECT_EQ(CDataViewDlg::ExportErrorText(false), "Export Excel error!");
  EXPECT_EQ(CDataViewDlg::ExportErrorText(true), "导出Excel错误!");
}

// A workbook that cannot be written whole (a full disk, a file-size limit
// with room left) is said with the system's reason, not the workbook
// library's words for its own step, and in the box's language; the old
// file stays and nothing is left beside it.
TEST_F(ParamTable, AnExportCutShortSaysWhyInTheBoxsLanguageAndKeepsTheOldFile) {
  // The small disk may be unavailable. In that case its row is skipped, and the test is reported
  // as skipped only at the end, after the file-size row has run.
  CPlatformSmallDisk disk(m_dir.File("small"), CPlatformSmallDisk::Access::Writable);
  const struct {
    const char* what;
    bool fullDisk;
    const char* english;
    const char* chinese;
  } cases[] = {
      {"a full disk", true, "the workbook cannot be written whole: No space left on device",
       "无法完整写入工作簿：磁盘空间不足"},
      {"a file-size limit", false, "the workbook cannot be written whole: File too large",
       "无法完整写入工作簿：文件过大"},
  };
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter scoped(&boxes);
  for (const auto& c : cases) {
    if (c.fullDisk && !disk.Mounted()) continue;
    const std::string folder = c.fullDisk ? disk.Path() : m_dir.File("limited");
    std::filesystem::create_directories(folder);
    const std::string file = folder + "/report.xlsx";
    // Old content that must survive the failed export.
    std::ofstream(file) << "old";
    if (c.fullDisk) {
      // The full-disk row starts the export with no room left on the disk.
      ASSERT_TRUE(disk.LeaveRoom(0));
    }
    // Hidden files already present are recorded, so only new ones count as leftovers.
    const std::vector<std::string> before = HiddenFiles(folder);
    for (int chinese : {0, 1}) {
      SCOPED_TRACE(std::string(c.what) + (chinese ? ", in Chinese" : ""));
      g_bChinese = chinese;
      boxes.Clear();
      CAnsweringFilePresenter files({file});
      {
        // The 2048-byte limit lives only inside this block, so it is lifted before the file is
        // read back below.
        std::unique_ptr<CPlatformFileSizeLimit> limit;
        if (!c.fullDisk) limit = std::make_unique<CPlatformFileSizeLimit>(2048);
        RunDialog([&](CDataViewDlg& dlg) { Click(dlg.ExportButton()); });
      }
      // The box text is the export error, a newline, the file's path, a colon and the system's
      // reason in the box's language.
      EXPECT_EQ(boxes.Texts(), std::vector<std::string>{CDataViewDlg::ExportErrorText(chinese != 0) + "\n" + file +
                                                        ": " + (chinese ? c.chinese : c.english)});
      std::ifstream kept(file);
      // Reading the whole file back proves the old content survived.
      EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "old");
      EXPECT_EQ(HiddenFiles(folder), before) << "no partial file";
    }
  }
  g_bChinese = 0;
  if (!disk.Mounted()) GTEST_SKIP() << "the full disk's row: " << disk.Why();
}

TEST_F(ParamTable, ExportDoesNothingOutsideModesOneAndTwoOrWhenCancelled) {
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter scoped(&boxes);
  {
    CAnsweringFilePresenter files({m_dir.File("mode3.xlsx")});
    // In mode 3 the export asks for no file and writes none.
    g_nAppMode = 3;
    RunDialog([&](CDataViewDlg& dlg) { Click(dlg.ExportButton()); });
    EXPECT_TRUE(files.requests.empty());
    EXPECT_FALSE(std::filesystem::exists(m_dir.File("mode3.xlsx")));
  }
  g_nAppMode = 2;
  // With no answers given, the presenter cancels each file dialog. Two clicks therefore make two
  // requests and leave neither a file nor a box.
  CAnsweringFilePresenter cancelled;
  RunDialog([&](CDataViewDlg& dlg) {
    Click(dlg.ExportButton());
    Click(dlg.ExportButton());
  });
  ASSERT_EQ(cancelled.requests.size(), 2u);
  // The same name is proposed each time, in the program's folder.
  EXPECT_EQ(cancelled.requests[0].fileName, cancelled.requests[1].fileName);
  EXPECT_EQ(cancelled.requests[0].folder, cancelled.requests[1].folder);
  EXPECT_NE(cancelled.requests[0].folder.find("MusicFile"), std::string::npos);
  EXPECT_TRUE(boxes.Seen().empty());
}

TEST_F(ParamTable, AnEmptyTableNeitherPrintsNorExports) {
  CPdfPrintPresenter printer(m_dir.File("empty.pdf"));
  CAnsweringFilePresenter files({m_dir.File("empty.xlsx")});
  // This test drives the dialog through DoModal rather than RunDialog. It empties the list, then
  // calls the print and export handlers directly.
  CDataViewDlg dialog;
  CAnsweringModalPresenter modal([&](CDialogWindow& d) {
    auto& dlg = dynamic_cast<CDataViewDlg&>(d);
    dlg.List().DeleteAllItems();
    dlg.OnPrint();
    dlg.OnExport();
    dlg.EndDialog(IDOK);
  });
  dialog.SetData(m_data.get());
  dialog.DoModal();
  EXPECT_TRUE(printer.requests.empty());
  EXPECT_TRUE(files.requests.empty());
}

TEST_F(ParamTable, MakeDirsCreatesTheFoldersOfAPath) {
  const std::string file = m_dir.File("a/b/c/report.xlsx");
  // With TRUE, the last part of the path is a file name. The folders a/b/c are made, and the call
  // returns FALSE while report.xlsx is absent and TRUE once it exists. With FALSE, the whole path
  // is made as folders.
  EXPECT_FALSE(CDataViewDlg::MakeDirs(file, TRUE));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("a/b/c")));
  std::ofstream(file) << "x";
  EXPECT_TRUE(CDataViewDlg::MakeDirs(file, TRUE));
  EXPECT_TRUE(CDataViewDlg::MakeDirs(m_dir.File("d/e"), FALSE));
  EXPECT_TRUE(std::filesystem::is_directory(m_dir.File("d/e")));
}

}  // namespace

}  // namespace KTV_SUITE_ID
