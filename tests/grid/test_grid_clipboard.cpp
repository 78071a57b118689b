// The grid's clipboard: the text a copy puts on the system clipboard, where
// a paste writes each field (empty fields keep their column, read-only
// cells keep their text), cut, the owner's notices around every changed
// cell, the Ctrl keys and the edit commands.
#include "GridTestSupport.h"

#include "grid/GridClipboardText.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

// Fixture for the clipboard tests. Each test starts with the shell globals reset and the system
// clipboard holding the sentinel "untouched". Comparing against that text shows whether a command
// wrote to the clipboard at all.
class GridClipboard : public QtFixture {
protected:
  void SetUp() override {
    ResetShellGlobals();
    SetClipboardText("untouched");
  }
  // Both helpers use the application-wide clipboard, which every test in the process shares. That
  // sharing is why SetUp puts the sentinel back before each test.
  static void SetClipboardText(const QString& text) { QGuiApplication::clipboard()->setText(text); }
  static QString ClipboardText() { return QGuiApplication::clipboard()->text(); }
};

// An editable 5 x 5 grid, one fixed row and column, cell (r, c) reading "rc".
void SetUpEditableGrid(CGridCtrl& grid) {
  // Row 0 and column 0 are fixed, so the data cells run from (1, 1) to (4, 4). The fill loop also
  // writes the fixed cells, so (0, 0) reads "00".
  grid.SetRowCount(5);
  grid.SetColumnCount(5);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int row = 0; row < 5; ++row) {
    for (int col = 0; col < 5; ++col) grid.SetItemText(row, col, std::to_string(row) + std::to_string(col));
  }
  // Clears any selection left after filling, so a test's copy sees only the cells it selects
  // afterwards.
  grid.ResetSelectedRange();
}

void Select(CGridCtrl& grid, int row, int col) {
  // ORs the selected flag into the cell's current state instead of replacing it, so flags such as
  // read-only survive. Separate calls can also build a selection that is not a rectangle.
  grid.SetItemState(row, col, grid.GetItemState(row, col) | GVIS_SELECTED);
}

// Returns the texts of columns 1 to GetColumnCount() - 1, skipping fixed column 0. On the 5 x 5
// grid this is four texts, e.g. {"11", "12", "13", "14"} for row 1.
std::vector<std::string> RowTexts(const CGridCtrl& grid, int row) {
  std::vector<std::string> texts;
  for (int col = 1; col < grid.GetColumnCount(); ++col) texts.push_back(grid.GetItemText(row, col));
  return texts;
}

// Copy spans the bounding rectangle of all selected cells, joining cells with tabs and rows with
// newlines. Unselected cells inside that rectangle become empty fields. Trace of the first case:
// (1, 1) and (3, 1) span rows 1-3 of column 1, and row 2 is unselected, giving "11\n\n31". A
// selected empty cell copies as " ", an unselected empty one as nothing.
TEST_F(GridClipboard, CopyPutsTheSelectionsBoundingRangeAsTabsAndLines) {
  const struct {
    const char* what;
    std::vector<CCellID> selected;
    std::vector<CCellID> emptied;
    const char* text;
  } cases[] = {
      {"two cells of one column, one row between", {{1, 1}, {3, 1}}, {}, "11\n\n31"},
      {"a selected empty cell copies as a space", {{2, 2}}, {{2, 2}}, " "},
      {"a row with an unselected cell between", {{1, 1}, {1, 3}}, {}, "11\t\t13"},
      {"a block", {{2, 2}, {2, 3}, {3, 2}, {3, 3}}, {}, "22\t23\n32\t33"},
      {"an unselected empty cell inside the block", {{1, 1}, {2, 2}}, {{1, 2}}, "11\t\n\t22"},
  };
  // Each case builds a fresh host and grid, so no selection or emptied text carries over to the
  // next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpEditableGrid(grid);
    // Cells are emptied before anything is selected. In the last case, emptied (1, 2) sits
    // unselected inside the (1, 1)-(2, 2) rectangle and contributes an empty field.
    for (const CCellID& cell : c.emptied) grid.SetItemText(cell.row, cell.col, "");
    for (const CCellID& cell : c.selected) Select(grid, cell.row, cell.col);
    grid.OnEditCopy();
    EXPECT_EQ(ClipboardText().toStdString(), c.text);
  }
}

// With no selected cell, BuildClipboardText returns null. Copy and cut then leave the sentinel on
// the clipboard, and cut empties no cell.
TEST_F(GridClipboard, CopyWithNothingSelectedLeavesTheClipboardAlone) {
  GridHost host;
  SetUpEditableGrid(*host.grid);
  EXPECT_EQ(host.grid->BuildClipboardText(), nullptr);
  host.grid->OnEditCopy();
  host.grid->OnEditCut();
  EXPECT_EQ(ClipboardText(), "untouched");
  EXPECT_EQ(RowTexts(*host.grid, 1), (std::vector<std::string>{"11", "12", "13", "14"}));
}

// Paste writes the clipboard text starting at the focus cell (1, 1): each line goes to the next
// row and each field to the next column. Commas and tabs both separate fields, and fields are
// trimmed. Example: "1,2,3,4,5,6" fills columns 1-4 with 1 to 4; 5 and 6 have no column and are
// dropped. An empty line still empties its first cell. A blank field (" ") trims to an empty text.
TEST_F(GridClipboard, PasteWritesEachFieldFromTheStartCell) {
  const struct {
    const char* what;
    const char* text;
    std::vector<std::vector<std::string>> rows;  // rows 1 to 3 after the paste at (1, 1)
  } cases[] = {
      {"comma and tab separate fields",
       "x,y\tz",
       {{"x", "y", "z", "14"}, {"21", "22", "23", "24"}, {"31", "32", "33", "34"}}},
      {"an empty line followed by a newline empties its first cell",
       "a\n\nb",
       {{"a", "12", "13", "14"}, {"", "22", "23", "24"}, {"b", "32", "33", "34"}}},
      {"a trailing newline changes nothing more",
       "a\n",
       {{"a", "12", "13", "14"}, {"21", "22", "23", "24"}, {"31", "32", "33", "34"}}},
      {"an empty field keeps the next one in its column",
       "a\t\tc",
       {{"a", "", "c", "14"}, {"21", "22", "23", "24"}, {"31", "32", "33", "34"}}},
      {"fields are trimmed, CR LF line ends included",
       "  p \t q\r\n r\r\n",
       {{"p", "q", "13", "14"}, {"r", "22", "23", "24"}, {"31", "32", "33", "34"}}},
      {"fields past the last column are dropped",
       "1,2,3,4,5,6",
       {{"1", "2", "3", "4"}, {"21", "22", "23", "24"}, {"31", "32", "33", "34"}}},
      {"a copied block with a blank cell",
       "22\t \n32\t33",
       {{"22", "", "13", "14"}, {"32", "33", "23", "24"}, {"31", "32", "33", "34"}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpEditableGrid(grid);
    // The focus cell is the paste origin. No cell is selected here, so the selection plays no
    // part.
    grid.SetFocusCell(1, 1);
    SetClipboardText(QString::fromUtf8(c.text));
    grid.OnEditPaste();
    // Only rows 1-3 are checked because no case has more than three lines.
    for (int row = 1; row <= 3; ++row) EXPECT_EQ(RowTexts(grid, row), c.rows[static_cast<size_t>(row - 1)]) << row;
  }
}

TEST_F(GridClipboard, PasteTellsTheOwnerAroundEachCellItWritesAndMarksItModified) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  grid.SetSelectedRange(1, 1, 2, 2);
  grid.SetFocusCell(1, 1);
  grid.SetItemState(1, 2, grid.GetItemState(1, 2) | GVIS_READONLY);
  // Drops the notices sent during setup so only those from the paste are compared.
  host.owner.Clear();
  SetClipboardText("a\tb\nc");
  grid.OnEditPaste();
  EXPECT_EQ(host.owner.NotifyCodes(),
            (std::vector<Notice>{Notify(LVN_BEGINLABELEDIT, 1, 1), Notify(LVN_ENDLABELEDIT, 1, 1),
                                 Notify(LVN_BEGINLABELEDIT, 2, 1), Notify(LVN_ENDLABELEDIT, 2, 1)}));
  EXPECT_EQ(grid.GetItemText(1, 2), "12");  // read-only: skipped
  EXPECT_TRUE(grid.GetModified(1, 1));
  EXPECT_TRUE(grid.GetModified(2, 1));
  EXPECT_FALSE(grid.GetModified(1, 2));
  // Written cells lose their selection; others keep it.
  EXPECT_FALSE(grid.IsCellSelected(1, 1));
  EXPECT_FALSE(grid.IsCellSelected(2, 1));
  EXPECT_TRUE(grid.IsCellSelected(2, 2));
}

// Three cases each refuse the paste: a grid that is not editable, a read-only start cell, and a
// clipboard with data but no text. In every case OnUpdateEditPaste reports false, the paste leaves
// (1, 1) at "11", and the owner hears nothing.
TEST_F(GridClipboard, PasteIsRefusedWhereNothingMayChange) {
  const struct {
    const char* what;
    BOOL editable;
    bool readOnlyStart;
    bool textOnClipboard;
  } cases[] = {{"grid not editable", FALSE, false, true},
               {"read-only start cell", TRUE, true, true},
               {"no text on the clipboard", TRUE, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpEditableGrid(grid);
    grid.SetFocusCell(1, 1);
    grid.SetEditable(c.editable);
    if (c.readOnlyStart) grid.SetItemState(1, 1, grid.GetItemState(1, 1) | GVIS_READONLY);
    if (c.textOnClipboard) {
      SetClipboardText("new");
    } else {
      // The clipboard gets data of only a binary MIME type, so it holds content but no text.
      // QClipboard::setMimeData takes ownership of the object.
      auto* data = new QMimeData;
      data->setData("application/octet-stream", QByteArray("new"));
      QGuiApplication::clipboard()->setMimeData(data);
    }
    host.owner.Clear();
    EXPECT_FALSE(grid.OnUpdateEditPaste());
    grid.OnEditPaste();
    EXPECT_EQ(grid.GetItemText(1, 1), "11");
    EXPECT_TRUE(host.owner.NotifyCodes().empty());
  }
}

// (-1, -1) means no focus cell. The paste then starts at the top-left scroll cell, which in an
// unscrolled grid is the first data cell (1, 1).
TEST_F(GridClipboard, PasteWithoutAFocusCellStartsAtTheTopLeftScrollCell) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  grid.SetFocusCell(-1, -1);
  SetClipboardText("top");
  grid.OnEditPaste();
  EXPECT_EQ(grid.GetItemText(1, 1), "top");
}

// Cut copies every selected cell, including read-only (1, 2), so the clipboard reads "11\t12\t13".
// It empties only the editable cells (1, 1) and (1, 3), each between begin-edit and end-edit
// notices. An emptied cell's state equals GVIS_MODIFIED alone, so it is no longer selected. The
// skipped read-only cell stays selected.
TEST_F(GridClipboard, CutCopiesThenEmptiesTheEditableSelectedCells) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  grid.SetSelectedRange(1, 1, 1, 3);
  grid.SetItemState(1, 2, grid.GetItemState(1, 2) | GVIS_READONLY);
  host.owner.Clear();
  grid.OnEditCut();
  EXPECT_EQ(ClipboardText(), "11\t12\t13");
  EXPECT_EQ(RowTexts(grid, 1), (std::vector<std::string>{"", "12", "", "14"}));
  EXPECT_EQ(host.owner.NotifyCodes(),
            (std::vector<Notice>{Notify(LVN_BEGINLABELEDIT, 1, 1), Notify(LVN_ENDLABELEDIT, 1, 1),
                                 Notify(LVN_BEGINLABELEDIT, 1, 3), Notify(LVN_ENDLABELEDIT, 1, 3)}));
  // A cleared cell keeps only the modified mark.
  EXPECT_EQ(grid.GetItemState(1, 1), GVIS_MODIFIED);
  EXPECT_TRUE(grid.IsCellSelected(1, 2));
}

// In a grid that is not editable, cut neither copies nor empties: the clipboard keeps the sentinel
// and row 1 is unchanged.
TEST_F(GridClipboard, CutInAGridThatIsNotEditableDoesNothing) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  grid.SetSelectedRange(1, 1, 1, 2);
  grid.SetEditable(FALSE);
  grid.OnEditCut();
  EXPECT_EQ(ClipboardText(), "untouched");
  EXPECT_EQ(RowTexts(grid, 1), (std::vector<std::string>{"11", "12", "13", "14"}));
}

// Round trip: rows 1-2, columns 1-3 are copied with (1, 2) empty and (2, 1) holding an apostrophe
// and non-ASCII text, then pasted at (3, 2). The empty selected cell copies as " " and trims back
// to "" on paste. Column 1 of rows 3 and 4 is left untouched because the block starts at column 2.
TEST_F(GridClipboard, ACopiedBlockPastesBackCellForCell) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  grid.SetItemText(1, 2, "");
  grid.SetItemText(2, 1, "O'Neil 频率");
  grid.SetSelectedRange(1, 1, 2, 3);
  grid.OnEditCopy();
  grid.ResetSelectedRange();
  grid.SetFocusCell(3, 2);
  grid.OnEditPaste();
  EXPECT_EQ(RowTexts(grid, 3), (std::vector<std::string>{"31", "11", "", "13"}));
  EXPECT_EQ(RowTexts(grid, 4), (std::vector<std::string>{"41", "O'Neil 频率", "22", "23"}));
}

// Drives the commands through real clicks and key strokes. A click selects one cell, Ctrl+C copies
// it, and Ctrl+V pastes at the next clicked cell. Because a written cell loses its selection, it
// is clicked again before Ctrl+X can empty it. Ctrl+A selects the data cells (1, 1)-(4, 4),
// leaving out the fixed row and column.
TEST_F(GridClipboard, TheCtrlKeysReachTheCommands) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  // Keys are sent only once the grid holds the focus; the test stops if it cannot get it.
  ASSERT_TRUE(GiveFocus(&grid));
  SendClick(&grid, CellCentre(grid, 2, 2));
  SendKeyStroke(&grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "22");
  SendClick(&grid, CellCentre(grid, 3, 3));
  SendKeyStroke(&grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(grid.GetItemText(3, 3), "22");
  // The pasted cell is no longer selected: a click selects it again.
  EXPECT_FALSE(grid.IsCellSelected(3, 3));
  SendClick(&grid, CellCentre(grid, 3, 3));
  SendKeyStroke(&grid, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(grid.GetItemText(3, 3), "");
  SendKeyStroke(&grid, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 4, 4));
}

// In the preset grid, Ctrl+C copies the clicked name. Ctrl+V and Ctrl+X change neither the name
// nor the clipboard, so "Other" is still there after the cut.
TEST_F(GridClipboard, ThePresetGridCopiesTheSelectedNameAndRefusesPaste) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  ASSERT_TRUE(GiveFocus(&grid));
  SendClick(&grid, CellCentre(grid, 3, 1));
  SendKeyStroke(&grid, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(ClipboardText(), "Preset 3");
  SetClipboardText("Other");
  SendKeyStroke(&grid, Qt::Key_V, Qt::ControlModifier);
  SendKeyStroke(&grid, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(grid.GetItemText(3, 1), "Preset 3");
  EXPECT_EQ(ClipboardText(), "Other");
}

// The OnUpdate* queries report whether each command can run now. With a focus cell but no
// selection, copy and cut are off while paste and select-all are on.
TEST_F(GridClipboard, TheEditCommandsRunAndReportWhenTheyCan) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  grid.SetFocusCell(1, 1);
  EXPECT_FALSE(grid.OnUpdateEditCopy());
  EXPECT_FALSE(grid.OnUpdateEditCut());
  EXPECT_TRUE(grid.OnUpdateEditPaste());
  EXPECT_TRUE(grid.OnUpdateEditSelectAll());

  // The WM_COMMAND messages with the edit IDs reach the same commands as the direct calls. After
  // select-all, copy and cut become available.
  grid.Send(WM_COMMAND, ID_EDIT_SELECT_ALL, 0);
  EXPECT_TRUE(grid.OnUpdateEditCopy());
  EXPECT_TRUE(grid.OnUpdateEditCut());
  // Replaces the select-all range with the single cell (2, 2), so the copy yields just "22".
  grid.SetSelectedRange(2, 2, 2, 2);
  grid.Send(WM_COMMAND, ID_EDIT_COPY, 0);
  EXPECT_EQ(ClipboardText(), "22");
  grid.SetFocusCell(4, 4);
  grid.Send(WM_COMMAND, ID_EDIT_PASTE, 0);
  EXPECT_EQ(grid.GetItemText(4, 4), "22");
  // The paste at (4, 4) cleared that cell's selection, so it is selected again before the cut.
  grid.SetSelectedRange(4, 4, 4, 4);
  grid.Send(WM_COMMAND, ID_EDIT_CUT, 0);
  EXPECT_EQ(grid.GetItemText(4, 4), "");

  // Turning editing off disables cut and paste. Disabling selection then also disables select-all.
  grid.SetEditable(FALSE);
  EXPECT_FALSE(grid.OnUpdateEditCut());
  EXPECT_FALSE(grid.OnUpdateEditPaste());
  grid.EnableSelection(FALSE);
  EXPECT_FALSE(grid.OnUpdateEditSelectAll());
}

// ParsePastedText splits text into lines, then lines into fields at commas and tabs, trimming each
// field. An empty last line has no fields, which is why "a\n" pastes just one cell. An empty line
// that is followed by a newline, as in "\n" or the middle of "a\n\nb", holds one empty field.
// Trailing separators still count: "a\t\t" gives three fields.
TEST(GridClipboardText, LinesAndFieldsOfPastedText) {
  using Lines = std::vector<std::vector<std::string>>;
  const struct {
    const char* text;
    Lines lines;
  } cases[] = {
      {"", {{}}},
      {"a", {{"a"}}},
      {"a\n", {{"a"}, {}}},
      {"\n", {{""}, {}}},
      {"a,,b", {{"a", "", "b"}}},
      {"a\t\t", {{"a", "", ""}}},
      {" x , y ", {{"x", "y"}}},
      {"a\n\nb", {{"a"}, {""}, {"b"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParsePastedText(c.text), c.lines) << c.text;
}

}  // namespace

}  // namespace KTV_SUITE_ID
