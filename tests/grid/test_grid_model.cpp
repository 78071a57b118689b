// The grid's data model: ranges, counts, cells and items, focus and
// selection with the owner's notices, the modified flags, rows and columns
// inserted and deleted, and hostile input.
#include "GridTestSupport.h"

#include "platform/qt/DialogWindow.h"

#include <climits>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

class GridModel : public QtFixture {
protected:
  void SetUp() override { ResetShellGlobals(); }
};

// Ranges are given as (min row, min column, max row, max column). A valid range has both minimums
// at least 0 and no bound inverted, and it counts (rows) × (columns) cells: (2,3,4,5) spans rows
// 2..4 and columns 3..5, so 3 × 3 = 9. Every invalid range, including the default one, counts 0.
TEST(CellRange, ValidityCountAndIntersection) {
  const struct {
    CCellRange range;
    bool valid;
    long long count;
  } cases[] = {
      {CCellRange(1, 0, 1, 1), true, 2},  {CCellRange(0, 0, 0, 0), true, 1},
      {CCellRange(2, 3, 4, 5), true, 9},  {CCellRange(-1, 0, 1, 1), false, 0},
      {CCellRange(3, 0, 1, 1), false, 0}, {CCellRange(0, 2, 0, 1), false, 0},
      {CCellRange(), false, 0},
  };
  for (const auto& c : cases) {
    // Streaming the row bounds names the failing case in the test output.
    EXPECT_EQ(c.range.IsValid(), c.valid) << c.range.GetMinRow() << "," << c.range.GetMaxRow();
    EXPECT_EQ(c.range.Count(), c.count);
  }
  // Intersection takes the larger minimums and smaller maximums: rows max(1,3)=3 to min(5,8)=5,
  // columns max(1,0)=1 to min(5,2)=2. Ranges that do not overlap give an inverted, invalid range.
  EXPECT_EQ(CCellRange(1, 1, 5, 5).Intersect(CCellRange(3, 0, 8, 2)), CCellRange(3, 1, 5, 2));
  EXPECT_FALSE(CCellRange(1, 1, 2, 2).Intersect(CCellRange(4, 4, 5, 5)).IsValid());
  EXPECT_TRUE(CCellRange(1, 1, 2, 2).InRange(2, 1));
  EXPECT_FALSE(CCellRange(1, 1, 2, 2).InRange(3, 1));
}

// SetUpPresetGrid gives one fixed header row, six rows below it, and a fixed column 0 next to
// column 1, which is 262 pixels wide. The focus starts on the first row below the header.
TEST_F(GridModel, PresetManagerSetUpGivesOneHeaderSixNamesAndTheFirstNameFocused) {
  COwnerWindow owner;
  CGridCtrl grid(0, 0, 0, 0, &owner);
  SetUpPresetGrid(grid);
  EXPECT_EQ(grid.GetRowCount(), 7);
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(grid.GetFixedRowCount(), 1);
  EXPECT_EQ(grid.GetFixedColumnCount(), 1);
  EXPECT_EQ(grid.GetColumnWidth(1), 262);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  // Not editable: the focus cell shows as a selected cell.
  EXPECT_EQ(grid.GetItemState(1, 1), GVIS_SELECTED);
  // The selection covers the whole focus row, fixed column 0 included. This is why the range is
  // (1,0,1,1) rather than the single cell.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 0, 1, 1));
  // Placing the initial focus on (1,1) produced exactly one notice, the changed notice for that
  // cell.
  EXPECT_EQ(owner.NotifyCodes(), (std::vector<Notice>{Notify(LVN_ITEMCHANGED, 1, 1)}));
  // Rows added later take the format of the cell above.
  grid.SetRowCount(9);
  // Rows 7 and 8 copy row 6 in both the fixed and the ordinary column.
  EXPECT_EQ(grid.GetItemFormat(8, 1), 0x8025u);
  EXPECT_EQ(grid.GetItemFormat(8, 0), 0x8025u);
}

// Clearing the owner after moving the focus to (5,1) leaves only the notices of the steps below to
// check.
TEST_F(GridModel, RowCountChangesFollowTheFixedRowsAndTheFocus) {
  COwnerWindow owner;
  CGridCtrl grid(0, 0, 0, 0, &owner);
  SetUpPresetGrid(grid);
  grid.SetFocusCell(5, 1);
  owner.Clear();

  // The same count changes nothing and says nothing.
  EXPECT_TRUE(grid.SetRowCount(7));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 1));
  EXPECT_EQ(grid.GetItemText(3, 1), "Preset 3");
  EXPECT_TRUE(owner.notices.empty());

  // Past the focus row: the focus goes, with a notice for the old cell.
  EXPECT_TRUE(grid.SetRowCount(4));
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  EXPECT_EQ(owner.NotifyCodes(), (std::vector<Notice>{Notify(LVN_ITEMCHANGING, 5, 1)}));
  // Rows 4..6 are freed, so no cell object is left at (4,1), while rows 0..3 keep their texts.
  EXPECT_EQ(grid.GetCell(4, 1), nullptr);
  EXPECT_EQ(grid.GetItemText(3, 1), "Preset 3");

  // Below the fixed count: the fixed count follows.
  grid.SetFixedRowCount(3);
  // With three fixed rows, shrinking to two rows lowers the fixed count to two, so fixed rows
  // never exceed the row count.
  EXPECT_TRUE(grid.SetRowCount(2));
  EXPECT_EQ(grid.GetFixedRowCount(), 2);

  // A fixed count above the row count raises the rows first.
  EXPECT_TRUE(grid.SetFixedRowCount(5));
  EXPECT_EQ(grid.GetRowCount(), 5);
  EXPECT_EQ(grid.GetFixedRowCount(), 5);
  EXPECT_TRUE(grid.SetFixedColumnCount(4));
  EXPECT_EQ(grid.GetColumnCount(), 4);
}

// The 5×4 grid has rows 0..4 and columns 0..3, so row 5 and column 4 lie outside it. Each refused
// call must return FALSE and leave the four counts and the text at (2,2) unchanged.
TEST_F(GridModel, CountsAndSizesOutsideTheirRangeAreRefusedAndChangeNothing) {
  CGridCtrl grid(5, 4, 1, 1);
  grid.SetItemText(2, 2, "kept");
  const struct {
    const char* what;
    std::function<BOOL()> call;
  } refused[] = {
      {"negative rows", [&] { return grid.SetRowCount(-1); }},
      {"negative columns", [&] { return grid.SetColumnCount(-5); }},
      {"huge rows", [&] { return grid.SetRowCount(INT_MAX); }},
      {"huge columns", [&] { return grid.SetColumnCount(1 << 20); }},
      {"too many rows", [&] { return grid.SetRowCount(65536); }},
      {"negative fixed rows", [&] { return grid.SetFixedRowCount(-2); }},
      {"huge fixed columns", [&] { return grid.SetFixedColumnCount(INT_MAX); }},
      {"width of no column", [&] { return grid.SetColumnWidth(4, 10); }},
      {"negative width", [&] { return grid.SetColumnWidth(1, -1); }},
      {"height of no row", [&] { return grid.SetRowHeight(-1, 10); }},
      {"text outside", [&] { return grid.SetItemText(5, 0, "x"); }},
      {"state outside", [&] { return grid.SetItemState(0, -1, GVIS_SELECTED); }},
      {"null item", [&] { return grid.SetItem(nullptr); }},
      {"delete no row", [&] { return grid.DeleteRow(5); }},
      {"delete no column", [&] { return grid.DeleteColumn(-1); }},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(c.call()) << c.what;
    EXPECT_EQ(grid.GetRowCount(), 5) << c.what;
    EXPECT_EQ(grid.GetColumnCount(), 4) << c.what;
    EXPECT_EQ(grid.GetFixedRowCount(), 1) << c.what;
    EXPECT_EQ(grid.GetFixedColumnCount(), 1) << c.what;
    EXPECT_EQ(grid.GetItemText(2, 2), "kept") << c.what;
  }
  // An explicit position equal to the row count (5) is refused with -1, as is column position 7 in
  // a four-column grid.
  EXPECT_EQ(grid.InsertRow("x", 5), -1);
  EXPECT_EQ(grid.InsertColumn("x", 0, 7), -1);
  EXPECT_EQ(grid.GetColumnWidth(9), -1);
  EXPECT_EQ(grid.GetRowHeight(-3), -1);
  // Getters outside the grid return fallbacks: -1 for sizes and images, an empty text, state 0,
  // and the grid's own font description.
  EXPECT_EQ(grid.GetItemText(-1, INT_MAX), "");
  EXPECT_EQ(grid.GetItemImage(99, 0), -1);
  EXPECT_EQ(grid.GetItemState(99, 0), 0u);
  EXPECT_EQ(grid.GetItemFont(99, 0), grid.GetFontDescription());
  // 1000 rows by 2000 columns would make two million cells. That is refused, although 1000 × 1 is
  // accepted.
  CGridCtrl big(1000, 1);
  EXPECT_FALSE(big.SetColumnCount(2000)) << "two million cells";
  EXPECT_EQ(big.GetColumnCount(), 1);
  // A very large width is held to what keeps pixel sums in range.
  EXPECT_TRUE(grid.SetColumnWidth(1, INT_MAX));
  EXPECT_GT(grid.GetVirtualWidth(), 0);
}

TEST_F(GridModel, TextsOfAnyLengthOrEncodingAreKeptAsGiven) {
  CGridCtrl grid(3, 3, 1, 1);
  // The cases are an empty text, 1 MiB of one letter, bytes that are invalid UTF-8, a NUL inside
  // (the length 10 keeps it), CJK text with ampersands, and bare control whitespace.
  const std::string texts[] = {
      "", std::string(1 << 20, 'x'), "\xff\xfe not UTF-8 \xc0", std::string("nul\0inside", 10), "名字 & R&B", "\t\r\n",
  };
  for (const std::string& text : texts) {
    ASSERT_TRUE(grid.SetItemText(1, 1, text));
    EXPECT_EQ(grid.GetItemText(1, 1), text);
    // SetItemText writes the second text as well, so both read back unchanged.
    EXPECT_EQ(grid.GetItemSecondText(1, 1), text);
  }
  // The resize gives the cells an area to paint before rendering.
  grid.resize(200, 100);
  RenderWidget(&grid);  // drawing any of them must not fail
}

TEST_F(GridModel, ItemsReadAndWriteTheMaskedFieldsOnly) {
  CGridCtrl grid(3, 3, 1, 1);
  grid.SetItemText(1, 1, "before");
  GridItem item;
  item.row = 1;
  item.col = 1;
  // GVIF_TEXT is not in the mask, so szText is not applied and the cell keeps "before".
  item.mask = GVIF_PARAM | GVIF_IMAGE | GVIF_BKCLR | GVIF_FORMAT;
  item.szText = "ignored";
  item.lParam = 77;
  item.iImage = 2;
  item.crBkClr = RGB(1, 2, 3);
  item.nFormat = DT_RIGHT;
  ASSERT_TRUE(grid.SetItem(&item));
  EXPECT_EQ(grid.GetItemText(1, 1), "before");
  EXPECT_EQ(grid.GetItemData(1, 1), 77);
  EXPECT_EQ(grid.GetItemImage(1, 1), 2);
  EXPECT_EQ(grid.GetItemFormat(1, 1), DT_RIGHT);

  // This second write sets only the text and the state, so the param, image, colour and format
  // from the first write stay.
  item.mask = GVIF_TEXT | GVIF_STATE;
  item.szText = "after";
  item.state = GVIS_SELECTED | GVIS_READONLY;
  ASSERT_TRUE(grid.SetItem(&item));
  EXPECT_EQ(grid.GetItemText(1, 1), "after");
  // The item setter keeps the second text; the text setter writes both.
  EXPECT_EQ(grid.GetItemSecondText(1, 1), "before");
  // A state written through the item joins the selection.
  EXPECT_TRUE(grid.IsCellSelected(1, 1));

  GridItem read;
  read.row = 1;
  read.col = 1;
  read.mask = GVIF_TEXT | GVIF_BKCLR;
  // lParam is outside the read mask, so the -5 preset here must survive GetItem.
  read.lParam = -5;
  ASSERT_TRUE(grid.GetItem(&read));
  EXPECT_EQ(read.szText, "after");
  EXPECT_EQ(read.crBkClr, RGB(1, 2, 3));
  EXPECT_EQ(read.lParam, -5) << "fields outside the mask stay as they were";
  read.row = 3;
  // Row 3 does not exist in a three-row grid (rows 0..2), so reading it fails.
  EXPECT_FALSE(grid.GetItem(&read));
  EXPECT_FALSE(grid.GetItem(nullptr));
}

TEST_F(GridModel, FocusCellStateUnderTheEditableFlag) {
  COwnerWindow owner;
  CGridCtrl grid(4, 3, 1, 1, &owner);
  // The states are set before the focus lands on the cell. This shows which bits survive focusing.
  grid.SetItemState(2, 2, GVIS_READONLY | GVIS_MODIFIED | GVIS_DROPHILITED);
  grid.SetEditable(FALSE);
  grid.SetFocusCell(2, 2);
  // Shown as selected; read-only and modified are kept (drop-highlight is not).
  EXPECT_EQ(grid.GetItemState(2, 2), GVIS_SELECTED | GVIS_READONLY | GVIS_MODIFIED);
  EXPECT_TRUE(grid.IsCellSelected(2, 2));

  grid.SetEditable(TRUE);
  grid.SetItemState(1, 1, GVIS_READONLY);
  grid.SetFocusCell(1, 1);
  // An editable grid marks the focus cell as focused instead of selected. The focus bit leaves
  // (2,2) when the focus moves away.
  EXPECT_EQ(grid.GetItemState(1, 1), GVIS_READONLY | GVIS_FOCUSED);
  EXPECT_EQ(grid.GetItemState(2, 2) & GVIS_FOCUSED, 0u);

  // The same cell again: no notice.
  owner.Clear();
  // SetFocusCell returns the previous focus. Here that is the same cell, so nothing is sent.
  EXPECT_EQ(grid.SetFocusCell(1, 1), CCellID(1, 1));
  EXPECT_TRUE(owner.notices.empty());
  // Moving on: the old cell hears it is left, then the new one is reached.
  EXPECT_EQ(grid.SetFocusCell(3, 2), CCellID(1, 1));
  EXPECT_EQ(owner.NotifyCodes(), (std::vector<Notice>{Notify(LVN_ITEMCHANGING, 1, 1), Notify(LVN_ITEMCHANGED, 3, 2)}));
  // An address outside the grid is no focus cell.
  owner.Clear();
  // Only the changing notice for the old cell (3,2) is sent. There is no changed notice, because
  // no new cell is reached.
  grid.SetFocusCell(40, 1);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  EXPECT_EQ(owner.NotifyCodes(), (std::vector<Notice>{Notify(LVN_ITEMCHANGING, 3, 2)}));
}

TEST_F(GridModel, SelectedRangesAndThePreviousSelection) {
  CGridCtrl grid(6, 5, 1, 1);
  grid.SetSelectedRange(1, 1, 2, 2);
  EXPECT_EQ(grid.GetSelectedCount(), 4);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 2, 2));

  const struct {
    const char* what;
    CCellRange range;
    int count;
  } cases[] = {
      {"inverted rows select nothing", CCellRange(4, 1, 3, 2), 0},
      {"a negative bound only deselects", CCellRange(-1, 1, 3, 2), 0},
      {"past the last column selects nothing", CCellRange(1, 1, 2, 5), 0},
      {"a whole block", CCellRange(1, 1, 5, 4), 20},
      {"fixed cells may be selected", CCellRange(0, 0, 0, 4), 5},
  };
  // Each range replaces the previous selection. The whole block counts 5 rows × 4 columns = 20,
  // and the fixed row 0 across columns 0..4 counts 5.
  for (const auto& c : cases) {
    grid.SetSelectedRange(c.range);
    EXPECT_EQ(grid.GetSelectedCount(), c.count) << c.what;
  }
  // Nothing selected: the bounding range is (rows, columns, -1, -1).
  grid.SetSelectedRange(-1, -1, -1, -1);
  // The empty bounding range is inverted, starting at the counts (6 rows, 5 columns), so it is
  // never valid.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(6, 5, -1, -1));

  grid.SetSelectedRange(3, 3, 3, 3);
  grid.SelectAllCells();
  // SelectAllCells replaces the single cell (3,3) with every non-fixed cell: rows 1..5 and columns
  // 1..4.
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 5, 4));
  grid.EnableSelection(FALSE);
  grid.SetSelectedRange(2, 2, 2, 2);
  EXPECT_EQ(grid.GetSelectedCount(), 20) << "selection disabled: nothing changes";
  grid.EnableSelection(TRUE);
  // ResetSelectedRange clears the focus as well as the selection.
  grid.ResetSelectedRange();
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
}

TEST_F(GridModel, ModifiedFlagsOfCellsAndTheGrid) {
  CGridCtrl grid(4, 4, 1, 1);
  grid.SetModified(TRUE, 0, 3);
  EXPECT_TRUE(grid.GetModified());
  EXPECT_FALSE(grid.GetModified(0, 3)) << "row 0 sets only the grid's flag";
  // Two cells are marked so that clearing one shows the other is unaffected.
  grid.SetModified(TRUE, 2, 2);
  grid.SetModified(TRUE, 3, 1);
  EXPECT_TRUE(grid.GetModified(2, 2));
  grid.SetModified(FALSE, 2, 2);
  EXPECT_FALSE(grid.GetModified(2, 2));
  EXPECT_TRUE(grid.GetModified(3, 1));
  grid.SetModified(FALSE, 0, 0);
  EXPECT_FALSE(grid.GetModified());
  EXPECT_FALSE(grid.GetModified(3, 1)) << "a clear grid flag clears every cell";
}

TEST_F(GridModel, InsertedAndDeletedRowsAndColumnsKeepCellsInStep) {
  CGridCtrl grid;
  // Inserting a column into an empty grid returns index 0 and creates a header row for its title.
  EXPECT_EQ(grid.InsertColumn("First"), 0);
  EXPECT_EQ(grid.GetRowCount(), 1) << "a grid without rows gets one";
  EXPECT_EQ(grid.InsertColumn("Third", DT_RIGHT), 1);
  // Inserting at position 1 shifts "Third" to column 2, which keeps its DT_RIGHT format.
  EXPECT_EQ(grid.InsertColumn("Second", DT_LEFT, 1), 1);
  EXPECT_EQ(grid.GetItemText(0, 1), "Second");
  EXPECT_EQ(grid.GetItemText(0, 2), "Third");
  EXPECT_EQ(grid.GetItemFormat(0, 2), DT_RIGHT);
  EXPECT_GT(grid.GetColumnWidth(1), 0);
  EXPECT_EQ(grid.InsertRow("r1"), 1);
  // "r1" was appended as row 1. Inserting "r0" at 1 pushes it down to row 2.
  EXPECT_EQ(grid.InsertRow("r0", 1), 1);
  EXPECT_EQ(grid.GetItemText(1, 0), "r0");
  EXPECT_EQ(grid.GetItemText(2, 0), "r1");
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  grid.SetItemText(2, 2, "keep");

  // Deleting the only fixed row lowers the fixed count to zero. Rows shift up, so "keep" moves
  // from (2,2) to (1,2), and deleting column 1 then moves it to (1,1).
  EXPECT_TRUE(grid.DeleteRow(0));
  EXPECT_EQ(grid.GetFixedRowCount(), 0);
  EXPECT_TRUE(grid.DeleteColumn(1));
  EXPECT_EQ(grid.GetItemText(1, 1), "keep");
  EXPECT_EQ(grid.GetColumnCount(), 2);
  EXPECT_EQ(grid.GetRowCount(), 2);

  // DeleteAllItems removes every row and column, leaving no virtual height.
  EXPECT_TRUE(grid.DeleteAllItems());
  EXPECT_EQ(grid.GetRowCount(), 0);
  EXPECT_EQ(grid.GetColumnCount(), 0);
  EXPECT_EQ(grid.GetVirtualHeight(), 0);
}

TEST_F(GridModel, RemovedCellsLeaveTheSelection) {
  CGridCtrl grid(8, 4, 1, 1);
  grid.SetSelectedRange(1, 1, 7, 3);
  // Shrinking clips the selection: rows 1..7 become 1..3 in a four-row grid, and columns 1..3
  // become 1..1 with two columns.
  grid.SetRowCount(4);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 3, 3));
  grid.SetColumnCount(2);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 3, 1));
  // Growing the grid back does not restore the clipped selection.
  grid.SetRowCount(8);
  EXPECT_FALSE(grid.IsCellSelected(6, 1)) << "new cells start unselected";
}

TEST_F(GridModel, AnOwnerChangingTheGridInsideANoticeLeavesItWhole) {
  COwnerWindow owner;
  CGridCtrl grid(0, 0, 0, 0, &owner);
  SetUpPresetGrid(grid);
  // While leaving (1,1), the owner shrinks the grid to two rows, so the target row 5 no longer
  // exists when the focus move goes on.
  owner.onNotify = [&grid](const GridNotify& n) {
    if (n.hdr.code == LVN_ITEMCHANGING) grid.SetRowCount(2);
  };
  grid.SetFocusCell(5, 1);
  EXPECT_EQ(grid.GetRowCount(), 2);
  // The focus ends as none, yet row 1 keeps its selection and its selected state.
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 0, 1, 1));
  EXPECT_EQ(grid.GetItemState(1, 1), GVIS_SELECTED);
}

TEST_F(GridModel, AGridWithoutOwnerSendsItsNoticesToNobody) {
  CGridCtrl grid(5, 3, 1, 1);
  grid.SetFocusCell(2, 2);
  grid.SetFocusCell(3, 1);
  // The Delete key is handled without an owner and leaves the focus where it was.
  grid.OnKeyDown(VK_DELETE);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
}

TEST_F(GridModel, DialogItemsBecomeGridsAttachedByDataExchangeOrMadeByClass) {
  // The class can be registered repeatedly, and each call reports success.
  EXPECT_TRUE(CGridCtrl::RegisterWindowClass());
  EXPECT_TRUE(CGridCtrl::RegisterWindowClass()) << "registering twice is harmless";
  // The dialog first: its member grid goes before it.
  CDialogWindow dialog;
  CComboGridCtrl member;
  ASSERT_TRUE(dialog.LoadTemplate(2500));
  EXPECT_FALSE(member.IsAttached());
  EXPECT_EQ(member.GetMargin(), 0);
  // DDX_GridControl attaches the member to dialog item 2724. It takes the item's ID, its geometry
  // from the template, and the dialog as parent.
  ASSERT_TRUE(DDX_GridControl(dialog, 2724, member));
  EXPECT_TRUE(member.IsAttached());
  EXPECT_EQ(member.GetDlgCtrlID(), 2724);
  EXPECT_EQ(member.geometry(), QRect(8, 8, 344, 120));
  EXPECT_EQ(member.parentWidget(), &dialog);
  // Attaching measured the font: a margin and default sizes from it.
  EXPECT_GT(member.GetMargin(), 0);
  EXPECT_GT(member.GetDefaultRowHeight(), 10);
  // A second exchange leaves the attached grid alone.
  member.SetDlgCtrlID(1);
  EXPECT_TRUE(DDX_GridControl(dialog, 2725, member));
  EXPECT_EQ(member.GetDlgCtrlID(), 1);
  // The item nobody binds is made a grid by its class name.
  const std::vector<CWindow*> made = dialog.CreateUnboundControls();
  ASSERT_EQ(made.size(), 1u);
  auto* other = dynamic_cast<CGridCtrl*>(made[0]);
  ASSERT_NE(other, nullptr);
  EXPECT_TRUE(other->IsAttached());
}

}  // namespace

}  // namespace KTV_SUITE_ID
