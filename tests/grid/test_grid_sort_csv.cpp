// Sorting the grid's rows by a column's text, the list-mode header press
// that asks for it, and the grid saved as comma-separated text and loaded
// back: texts with commas, quotes, line breaks and long lines come back as
// they were, and a file that cannot be read or written whole changes
// nothing.
#include "GridTestSupport.h"

#include "grid/GridCsv.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "support/PlatformFileSizeLimit.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

// Answers every message box with OK and keeps what it was asked.
class CBoxRecorder : public CMessageBoxPresenter {
public:
  // Records every request and answers OK, so a load or save that reports an error never blocks on
  // a box.
  int Show(const MessageBoxRequest& request) override {
    requests.push_back(request);
    return IDOK;
  }
  std::vector<MessageBoxRequest> requests;
};

class GridSortCsv : public QtFixture {
protected:
  void SetUp() override {
    ResetShellGlobals();
    // Every box the grid raises goes to m_boxes for the tests to count and read.
    SetMessageBoxPresenter(&m_boxes);
  }
  // The presenter is removed so that no later code reaches a recorder that no longer exists.
  void TearDown() override { SetMessageBoxPresenter(nullptr); }
  CBoxRecorder m_boxes;
};

// One fixed row and column; column 1 holds `texts`, column 2 the row number.
void FillColumn(CGridCtrl& grid, const std::vector<std::string>& texts) {
  // One extra row for the fixed heading row; data rows run from 1.
  grid.SetRowCount(static_cast<int>(texts.size()) + 1);
  grid.SetColumnCount(3);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (size_t i = 0; i < texts.size(); ++i) {
    grid.SetItemText(static_cast<int>(i) + 1, 1, texts[i]);
    grid.SetItemText(static_cast<int>(i) + 1, 2, std::to_string(i + 1));
    // Heights 20, 21, 22, ... differ per row, so a check can prove that a row's height moved with
    // its text.
    grid.SetRowHeight(static_cast<int>(i) + 1, 20 + static_cast<int>(i));
  }
}

// As FillColumn, with a second fixed row: a press on the top row does
// nothing, so the headings pressed are those of row 1.
void FillColumnUnderHeadings(CGridCtrl& grid, const std::vector<std::string>& texts) {
  FillColumn(grid, texts);
  // The empty row inserted at 1 pushes the data down, so the data now starts at row 2 below two
  // fixed rows.
  grid.InsertRow("", 1);
  grid.SetFixedRowCount(2);
}

std::vector<std::string> Column(const CGridCtrl& grid, int col) {
  std::vector<std::string> out;
  // Only rows after the fixed ones are read, so headings never appear in the result.
  for (int row = grid.GetFixedRowCount(); row < grid.GetRowCount(); ++row) out.push_back(grid.GetItemText(row, col));
  return out;
}

TEST_F(GridSortCsv, SortByTextOrdersTheRowsByCharacterCode) {
  const struct {
    const char* what;
    std::vector<std::string> texts;
    bool ascending;
    std::vector<std::string> sorted;
  } cases[] = {
      {"ascending, capitals first", {"b", "B", "a", "c", "A"}, true, {"A", "B", "a", "b", "c"}},
      {"descending", {"b", "B", "a", "c", "A"}, false, {"c", "b", "a", "B", "A"}},
      {"numbers as text", {"10", "9", "100", "1"}, true, {"1", "10", "100", "9"}},
      {"already sorted", {"a", "b", "c"}, true, {"a", "b", "c"}},
      {"reversed", {"e", "d", "c", "b", "a"}, true, {"a", "b", "c", "d", "e"}},
      {"duplicates", {"b", "a", "b", "a", "b"}, true, {"a", "a", "b", "b", "b"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    FillColumn(grid, c.texts);
    EXPECT_TRUE(grid.SortByText(1, c.ascending));
    EXPECT_EQ(Column(grid, 1), c.sorted);
    // Whole rows move: each row's number and height go with its text.
    for (int row = 1; row < grid.GetRowCount(); ++row) {
      // Column 2 holds the 1-based place before sorting; for "A" in the first case it is "5", so
      // from is 4 and the height must be 24.
      const size_t from = static_cast<size_t>(std::stoi(grid.GetItemText(row, 2)) - 1);
      EXPECT_EQ(grid.GetItemText(row, 1), c.texts[from]);
      EXPECT_EQ(grid.GetRowHeight(row), 20 + static_cast<int>(from));
    }
  }
}

TEST_F(GridSortCsv, EqualTextsSwapNothing) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  FillColumn(grid, {"same", "same", "same", "same"});
  EXPECT_TRUE(grid.SortByText(1, TRUE));
  // Equal keys keep their original order, so the numbers stay 1 to 4.
  EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(GridSortCsv, SortingRefusesWhatCannotBeSortedAndClearsTheSelection) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  FillColumn(grid, {"b", "a"});
  grid.SetFocusCell(1, 1);
  grid.SetSelectedRange(1, 1, 2, 2);
  // Column 3 lies past the three columns, so sorting is refused, yet focus and selection are still
  // cleared.
  EXPECT_FALSE(grid.SortByText(3, TRUE));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(-1, -1));
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  // Refilled with a single data row, there is nothing to sort and SortByText reports failure.
  FillColumn(grid, {"only"});
  EXPECT_FALSE(grid.SortByText(1, TRUE));
}

TEST_F(GridSortCsv, ManyRowsInAnUnluckyOrderSort) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  std::vector<std::string> texts;
  // Odd i gives 100001, 100003, ... rising while even i gives 120000, 119998, ... falling,
  // interleaved; every text has six digits, so text order equals number order.
  for (int i = 0; i < 20000; ++i) texts.push_back(std::to_string(100000 + (i % 2 ? i : 20000 - i)));
  FillColumn(grid, texts);
  EXPECT_TRUE(grid.SortByText(1, TRUE));
  const std::vector<std::string> sorted = Column(grid, 1);
  EXPECT_TRUE(std::is_sorted(sorted.begin(), sorted.end()));
}

TEST_F(GridSortCsv, AHeaderPressInListModeSortsAndASecondPressTurnsTheOrder) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  FillColumnUnderHeadings(grid, {"b", "c", "a"});
  grid.SetListMode(TRUE);
  // The top row takes no presses.
  SendClick(&grid, CellCentre(grid, 0, 1));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"b", "c", "a"}));
  // Row 1 is the heading row under the fixed top row, so this press sorts column 1 ascending.
  SendClick(&grid, CellCentre(grid, 1, 1));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"a", "b", "c"}));
  EXPECT_EQ(grid.GetSortColumn(), 1);
  SendClick(&grid, CellCentre(grid, 1, 1));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"c", "b", "a"}));
  EXPECT_FALSE(grid.GetSortAscending());
  // Another column starts ascending again.
  SendClick(&grid, CellCentre(grid, 1, 2));
  // After the descending sort, column 2 reads 2, 1, 3; a press on its heading sorts it ascending
  // to 1, 2, 3.
  EXPECT_EQ(Column(grid, 2), (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_TRUE(grid.GetSortAscending());

  grid.SetSortOnClick(FALSE);
  SendClick(&grid, CellCentre(grid, 1, 1));
  // With sort-on-click off, the press changes nothing: column 1 stays in the order column 2's sort
  // left it, b, c, a.
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"b", "c", "a"}));
}

TEST_F(GridSortCsv, OutsideListModeAHeaderPressSelectsTheColumn) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  FillColumnUnderHeadings(grid, {"b", "c", "a"});
  SendClick(&grid, CellCentre(grid, 1, 1));
  EXPECT_EQ(Column(grid, 1), (std::vector<std::string>{"b", "c", "a"}));
  // The selection covers the data rows 2 to 4 of column 1, without the two heading rows.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(2, 1, 4, 1));
}

TEST_F(GridSortCsv, SavedTextsLoadBackAsTheyWere) {
  CPlatformTempDir dir;
  const std::string path = dir.File("grid.csv");
  const std::vector<std::vector<std::string>> table = {
      {"Name", "Note", "Long"},
      {"plain", "a, b", std::string(5000, 'x')},
      {"\"quoted\"", "two\nlines", ""},
      {"频率", " spaced ", "O'Neil"},
  };
  GridHost host;
  CGridCtrl& grid = *host.grid;
  grid.SetRowCount(4);
  grid.SetColumnCount(3);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) grid.SetItemText(row, col, table[row][col]);
  }
  ASSERT_TRUE(grid.Save(path));

  GridHost other;
  CGridCtrl& loaded = *other.grid;
  ASSERT_TRUE(loaded.Load(path));
  ASSERT_EQ(loaded.GetRowCount(), 4);
  ASSERT_EQ(loaded.GetColumnCount(), 3);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) EXPECT_EQ(loaded.GetItemText(row, col), table[row][col]) << row << "," << col;
  }
  // A loaded cell is given a centred, single-line format whatever it held before.
  EXPECT_EQ(loaded.GetItemFormat(2, 1), static_cast<UINT>(DT_CENTER | DT_VCENTER | DT_SINGLELINE));
  // The columns are as wide as their widest text.
  EXPECT_GT(loaded.GetColumnWidth(2), loaded.GetColumnWidth(0));
  // A successful save and load raise no box.
  EXPECT_TRUE(m_boxes.requests.empty());
}

TEST_F(GridSortCsv, AFileThatCannotBeReadOrWrittenIsReportedAndChangesNothing) {
  CPlatformTempDir dir;
  GridHost host;
  CGridCtrl& grid = *host.grid;
  FillColumn(grid, {"keep"});
  const struct {
    const char* what;
    const char* content;  // null: no file
  } cases[] = {{"missing", nullptr}, {"open quote", "a,\"never closed\nb\n"}, {"text after a quote", "\"a\"b,c\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.File(std::string(c.what) + ".csv");
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // Load reads it.
    if (c.content) std::ofstream(path) << c.content;
    m_boxes.requests.clear();
    EXPECT_FALSE(grid.Load(path));
    ASSERT_EQ(m_boxes.requests.size(), 1u);
    // The box names the file that failed.
    EXPECT_NE(m_boxes.requests[0].text.find(path), std::string::npos);
    // A failed load leaves the earlier contents in place.
    EXPECT_EQ(grid.GetItemText(1, 1), "keep");
  }

  const std::string kept = dir.File("kept.csv");
  std::ofstream(kept) << "old\n";
  // Without write permission on the directory, no file can be created there.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  m_boxes.requests.clear();
  const bool saved = grid.Save(kept);
  // Write permission comes back at once, before any assertion, so a failing check cannot leave the
  // directory locked.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all);
  // Root ignores the permission bits, so the failure is expected only for other users.
  if (::geteuid() != 0) {
    EXPECT_FALSE(saved);
    EXPECT_EQ(m_boxes.requests.size(), 1u);
  }
  std::ifstream in(kept);
  std::string first;
  std::getline(in, first);
  // A save that went through rewrites the file from the heading row, whose three empty cells
  // format as ",,".
  EXPECT_EQ(first, saved ? ",," : "old");
}

// A save cut short by a file-size limit (room left on the disk) fails in
// the program's box, the system's reason in its language; the old file
// stays whole and no temporary file is left.
TEST_F(GridSortCsv, ASaveCutShortByAFileSizeLimitSaysWhyAndKeepsTheOldFile) {
  CPlatformTempDir dir;
  GridHost host;
  CGridCtrl& grid = *host.grid;
  // One text of 8192 bytes cannot fit under the 2048-byte limit set below.
  FillColumn(grid, {std::string(8192, 'x')});
  const std::string path = dir.File("grid.csv");
  const struct {
    int chinese;
    std::string text;
  } cases[] = {
      {0, "An error occurred with the file \"" + path + "\": File too large"},
      {1, "文件 \"" + path + "\" 出错: 文件过大"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chinese ? "Chinese" : "English");
    // The box's wording, and the system's reason within it, follow this flag.
    g_bChinese = c.chinese;
    std::ofstream(path) << "old\n";
    m_boxes.requests.clear();
    BOOL saved = TRUE;
    {
      // The limit is scoped so that it ends before the checks read the file back.
      CPlatformFileSizeLimit limit(2048);
      saved = grid.Save(path);
    }
    EXPECT_FALSE(saved);
    ASSERT_EQ(m_boxes.requests.size(), 1u);
    EXPECT_EQ(m_boxes.requests[0].text, c.text);
    std::ifstream in(path);
    // The old file must still hold its old contents, byte for byte.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old\n");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path()))
      names.push_back(entry.path().filename().string());
    // The only file left in the directory is the old grid.csv.
    EXPECT_EQ(names, std::vector<std::string>{"grid.csv"}) << "no temporary file is left";
  }
  g_bChinese = 0;
}

TEST(GridCsvText, QuotingAndParsing) {
  // "b,c" is quoted for its comma, each inner quote is doubled inside quotes, and the empty last
  // field leaves a trailing comma before the newline.
  EXPECT_EQ(FormatCsvLine({"a", "b,c", "say \"hi\"", ""}), "a,\"b,c\",\"say \"\"hi\"\"\",\n");
  const struct {
    const char* content;
    std::vector<std::vector<std::string>> rows;
  } cases[] = {
      {"", {}},
      {"a", {{"a"}}},
      {"a,b\nc,d\n", {{"a", "b"}, {"c", "d"}}},
      {"a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
      {"a,\n", {{"a", ""}}},
      {"\"x\ny\",\"\"\n", {{"x\ny", ""}}},
      {"\"\"", {{""}}},
      {"\"a\"\"b\"", {{"a\"b"}}},
  };
  for (const auto& c : cases) {
    std::vector<std::vector<std::string>> rows;
    std::string error;
    // Every case here must parse; CRLF reads as LF, a trailing comma adds an empty field, and a
    // quoted field may hold a line break.
    EXPECT_TRUE(ParseCsv(c.content, rows, error)) << c.content << ": " << error;
    EXPECT_EQ(rows, c.rows) << c.content;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
