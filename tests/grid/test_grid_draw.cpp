// The grid's layout, scroll bars, scrolling, wheel, keyboard, font and
// colour handling, and what its painting shows.
#include "GridTestSupport.h"

#include "controls/BitmapDraw.h"
#include "grid/GridAxis.h"
#include "grid/GridGeometry.h"
#include "grid/GridLook.h"
#include "grid/ScrollBarState.h"
#include "grid/WheelLines.h"
#include "platform/SettingsStore.h"
#include "platform/qt/FontMapping.h"

#include <QDir>
#include <QFontMetrics>
#include <QPainter>
#include <QComboBox>
#include <QScrollBar>

#include <cstdlib>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

// Fixture for layout, scrolling, keyboard, font, colour and painting tests; it only resets the
// shell globals before each test.
class GridDraw : public QtFixture {
protected:
  void SetUp() override { ResetShellGlobals(); }
};

// ---- Layout as values

TEST(GridAxis, FirstScrolledVisibleAndFullyVisible) {
  // One fixed size 10, then five of 20: the non-fixed part is 100 long.
  const std::vector<int> sizes = {10, 20, 20, 20, 20, 20};
  // Per case, scroll is the pixel position within the non-fixed part and client is the visible
  // length. first is the first scrolled index shown, and last, end and fullyLast describe the far
  // edge. Trace of scroll 5, client 55: position 5 lies inside row 1, so row 2 is drawn at 10.
  // Rows 2 and 3 then end at 50, and row 4 spans 50-70 but is cut at 55. That gives last 4, end 70
  // and fullyLast 3. With client 8 the fixed band alone overflows, so last is 0.
  const struct {
    int scroll;
    int client;
    int first;
    int last;
    int end;
    int fullyLast;
  } cases[] = {
      {0, 55, 1, 3, 70, 2},    // rows 1-3 from 10 to 70; row 3 cut at 55
      {0, 70, 1, 3, 70, 3},    // row 3 ends at the client edge: whole
      {5, 55, 2, 4, 70, 3},    // a position inside row 1 shows row 2 at the edge
      {20, 55, 2, 4, 70, 3},   // exactly past row 1
      {500, 55, 5, 5, 30, 5},  // never past the last row
      {0, 500, 1, 5, 110, 5},  // everything fits
      {0, 8, 1, 0, 10, 0},     // the fixed band fills the client
  };
  for (const auto& c : cases) {
    const CGridAxis axis(sizes, 1, c.scroll, c.client);
    SCOPED_TRACE(::testing::Message() << "scroll " << c.scroll << " client " << c.client);
    EXPECT_EQ(axis.FirstScrolled(), c.first);
    EXPECT_EQ(axis.Visible().last, c.last);
    EXPECT_EQ(axis.Visible().end, c.end);
    EXPECT_EQ(axis.LastFullyVisible(), c.fullyLast);
  }
  // FixedExtent is the fixed row's 10. VirtualExtent is the sum of all sizes, 10 + 5 * 20 = 110.
  // When all six entries are fixed, FirstScrolled returns the count, 6.
  EXPECT_EQ(CGridAxis(sizes, 1, 0, 50).FixedExtent(), 10);
  EXPECT_EQ(CGridAxis(sizes, 1, 0, 50).VirtualExtent(), 110);
  EXPECT_EQ(CGridAxis(sizes, 6, 0, 50).FirstScrolled(), 6) << "no non-fixed cells";
}

TEST(GridAxis, HitTestingOriginsAndVisibility) {
  const std::vector<int> sizes = {10, 20, 20, 20};
  // With scroll 20 row 1 is out of view, so the layout is: fixed row 0 at 0-9, row 2 at 10-29, row
  // 3 at 30-49. Row 3 reaches past client 45, yet coordinate 49 still hits it; 50 lies beyond the
  // last row and hits nothing. With allowFixed false, coordinates in the fixed band return -1.
  const CGridAxis axis(sizes, 1, 20, 45);  // row 1 scrolled out: row 2 at 10
  const struct {
    int coord;
    bool allowFixed;
    int index;
  } hits[] = {{-1, true, -1}, {0, true, 0},  {9, true, 0},  {9, false, -1}, {10, true, 2},
              {29, true, 2},  {30, true, 3}, {49, true, 3}, {50, true, -1}};
  for (const auto& h : hits) EXPECT_EQ(axis.IndexAt(h.coord, h.allowFixed), h.index) << h.coord;
  int origin = -1;
  EXPECT_TRUE(axis.Origin(0, &origin));
  EXPECT_EQ(origin, 0);
  EXPECT_FALSE(axis.Origin(1, &origin)) << "scrolled out above";
  EXPECT_TRUE(axis.Origin(3, &origin));
  EXPECT_EQ(origin, 30);
  EXPECT_FALSE(axis.Origin(4, &origin));
  EXPECT_TRUE(axis.IsVisible(0));
  EXPECT_FALSE(axis.IsVisible(1));
  EXPECT_TRUE(axis.IsVisible(3)) << "partly shown counts";
  EXPECT_FALSE(CGridAxis(sizes, 1, 20, 30).IsVisible(3)) << "starts at the client edge";
}

// The geometry combines a row axis and a column axis, and each point resolves on both axes
// independently. (5, 25) with fixed cells excluded gives row 1 but column -1. Cell (2, 1) spans y
// 20 + 18 = 38 to 38 + 18 - 1 = 55 and x 40 to 139. Row 3 (56-73) and column 2 (140-239) are only
// partly inside the 180 x 60 client: they count as visible but not as fully visible.
TEST(GridGeometry, CellsFromPointsAndRectangles) {
  const std::vector<int> heights = {20, 18, 18, 18};
  const std::vector<int> widths = {40, 100, 100};
  const CGridGeometry geometry(CGridAxis(heights, 1, 0, 60), CGridAxis(widths, 1, 0, 180));
  EXPECT_EQ(geometry.GetCellFromPt(QPoint(5, 5)), CCellID(0, 0));
  EXPECT_EQ(geometry.GetCellFromPt(QPoint(45, 25)), CCellID(1, 1));
  EXPECT_EQ(geometry.GetCellFromPt(QPoint(45, 25), false), CCellID(1, 1));
  EXPECT_EQ(geometry.GetCellFromPt(QPoint(5, 25), false), CCellID(1, -1));
  EXPECT_EQ(geometry.GetCellFromPt(QPoint(300, 80)), CCellID(-1, -1));
  GridRect rect;
  ASSERT_TRUE(geometry.GetCellRect(2, 1, &rect));
  EXPECT_EQ(rect, (GridRect{40, 38, 139, 55})) << "inclusive: origin + size - 1";
  GridRect visible;
  EXPECT_EQ(geometry.GetVisibleRange(&visible), CCellRange(1, 1, 3, 2));
  EXPECT_EQ(visible, (GridRect{0, 0, 180, 60})) << "clipped to the client";
  EXPECT_EQ(geometry.GetFullyVisibleRange(), CCellRange(1, 1, 2, 1));
}

// The position is clamped to [0, max - page + 1]: with range 0-399 and page 100, the highest
// position is 300. A range of 0-0 hides the bar and resets the position to 0. A range whose whole
// length fits in one page also keeps the bar hidden.
TEST(ScrollBarState, PositionStaysWithinRangeMinusPage) {
  CScrollBarState bar;
  bar.SetPage(100);
  bar.SetRange(0, 399);
  EXPECT_TRUE(bar.IsShown());
  EXPECT_EQ(bar.MaxPos(), 300);
  bar.SetPos(1000);
  EXPECT_EQ(bar.Pos(), 300);
  bar.SetPos(-4);
  EXPECT_EQ(bar.Pos(), 0);
  bar.SetPos(250);
  bar.SetRange(0, 0);
  EXPECT_FALSE(bar.IsShown());
  EXPECT_EQ(bar.Pos(), 0);
  bar.SetRange(0, 99);
  EXPECT_FALSE(bar.IsShown()) << "a page covering the range";
}

TEST(WheelLines, SettingTextsAsLinesPerNotch) {
  const struct {
    std::optional<std::string> text;
    int lines;
  } cases[] = {{std::nullopt, 3},  {"3", 3},
               {"1", 1},           {" 7", 7},
               {"0", 0},           {"-1", -1},
               {"4294967295", -1}, {"99999999999", -1},
               {"abc", 0},         {"250", kMaxWheelLines}};
  // Cases: a missing text gives 3, and leading spaces are accepted. "0" gives 0, while "-1",
  // "4294967295" and an overlong number all give -1. Non-numeric text gives 0, and values above
  // the limit are clamped to kMaxWheelLines.
  for (const auto& c : cases) EXPECT_EQ(WheelLinesFromText(c.text), c.lines) << c.text.value_or("(missing)");
}

TEST_F(GridDraw, WheelLinesComeFromTheUserSettings) {
  // The grid reads WheelScrollLines from the user settings file when it is constructed. That is
  // why a new grid is built after each value is stored.
  CSettingsStore store(g_settingsEnvironment->SettingsFile());
  {
    CGridCtrl grid;
    EXPECT_EQ(grid.GetWheelLines(), 3) << "missing value";
  }
  ASSERT_TRUE(store.SetString("Control Panel\\Desktop", "WheelScrollLines", "-1"));
  {
    CGridCtrl grid;
    EXPECT_EQ(grid.GetWheelLines(), -1);
  }
  ASSERT_TRUE(store.SetString("Control Panel\\Desktop", "WheelScrollLines", "5"));
  CGridCtrl grid;
  EXPECT_EQ(grid.GetWheelLines(), 5);
  // Removes the key so later tests again find the value missing.
  store.DeleteKey("Control Panel\\Desktop");
}

// ---- Scroll bars and scrolling

// A grid of `rows` rows of height 20 under a fixed row of 24, in a window
// that shows a few of them.
void SetUpTallGrid(CGridCtrl& grid, int rows) {
  // One extra row holds the fixed header. Three columns of 60 take 180 pixels, which fits the
  // 200-wide windows these tests use, so only the vertical bar matters.
  grid.SetRowCount(rows + 1);
  grid.SetColumnCount(3);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int r = 0; r <= rows; ++r) grid.SetRowHeight(r, r == 0 ? 24 : 20);
  for (int c = 0; c < 3; ++c) grid.SetColumnWidth(c, 60);
  for (int r = 1; r <= rows; ++r) grid.SetItemText(r, 0, std::to_string(r));
  // Scroll ranges are recomputed once the heights and widths are final.
  grid.UpdateScrollBars();
}

// The preset grid fits a 320 x 200 window, so both scroll maxima are 0. With no bar shown, the
// client rectangle covers the whole window.
TEST_F(GridDraw, AGridThatFitsHasEmptyScrollBars) {
  GridHost host(QSize(320, 200));
  SetUpPresetGrid(*host.grid);
  EXPECT_EQ(host.grid->GetVScrollMax(), 0);
  EXPECT_EQ(host.grid->GetHScrollMax(), 0);
  EXPECT_FALSE(host.grid->ScrollBar(SB_VERT).IsShown());
  EXPECT_EQ(host.grid->GetClientRect(), QRect(0, 0, 320, 200));
}

TEST_F(GridDraw, AColumnWiderThanTheWindowCanBeScrolledTo) {
  GridHost host(QSize(200, 124));
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  grid.SetColumnWidth(0, 40);
  grid.SetColumnWidth(1, 400);
  grid.UpdateScrollBars();
  // Only part of the one data column shows: the bar reaches the rest.
  ASSERT_TRUE(grid.ScrollBar(SB_HORZ).IsShown());
  // The maximum is the non-fixed width minus one, 400 - 1.
  EXPECT_EQ(grid.GetHScrollMax(), 399);
  // Likewise a window showing only part of the first row.
  GridHost small(QSize(200, 30));
  // Only 6 pixels remain under the 24-pixel fixed row, less than one 20-pixel row, so the vertical
  // bar must appear.
  SetUpTallGrid(*small.grid, 40);
  EXPECT_TRUE(small.grid->ScrollBar(SB_VERT).IsShown());
}

TEST_F(GridDraw, TallGridScrollsByLinesPagesThumbAndEnds) {
  GridHost host(QSize(200, 124));
  CGridCtrl& grid = *host.grid;
  SetUpTallGrid(grid, 40);
  const int clientHeight = grid.GetClientRect().height();
  ASSERT_TRUE(grid.ScrollBar(SB_VERT).IsShown());
  // The vertical maximum is the non-fixed height minus one, 40 * 20 - 1 = 799. The page is the
  // client height less the fixed row's 24.
  EXPECT_EQ(grid.GetVScrollMax(), 40 * 20 - 1);
  EXPECT_EQ(grid.ScrollBar(SB_VERT).Page(), clientHeight - 24);
  EXPECT_EQ(grid.GetHScrollMax(), 0) << "three columns of 60 fit";

  // A line step moves by one row height, 20 pixels. Row 2 then becomes the top-left scroll cell.
  grid.Send(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 20);
  EXPECT_EQ(grid.GetTopLeftScrollCell(), CCellID(2, 1));
  grid.Send(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 0);
  grid.Send(WM_VSCROLL, SB_LINEUP, 0);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 0) << "nothing above the first row";

  // A page step moves by the page, the client height minus 24. SB_BOTTOM reaches MaxPos, where row
  // 40 is the last visible row.
  grid.Send(WM_VSCROLL, SB_PAGEDOWN, 0);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), clientHeight - 24);
  grid.Send(WM_VSCROLL, SB_BOTTOM, 0);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), grid.ScrollBar(SB_VERT).MaxPos());
  EXPECT_EQ(grid.GetVisibleRange().GetMaxRow(), 40);
  const int bottom = grid.GetScrollPos32(SB_VERT);
  grid.Send(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), bottom) << "the bar does not pass its end";
  grid.Send(WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 0);

  // The thumb: a position inside a row shows the next row at the edge.
  QScrollBar* bar = grid.findChild<QScrollBar*>();
  ASSERT_NE(bar, nullptr);
  for (QScrollBar* b : grid.findChildren<QScrollBar*>()) {
    if (b->orientation() == Qt::Vertical) bar = b;
  }
  bar->setSliderDown(true);
  // Position 45 lies inside row 3 (pixels 40-59), so row 4 is shown at the top edge, just as with
  // CGridAxis.
  bar->setSliderPosition(45);
  bar->setSliderDown(false);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 45);
  EXPECT_EQ(grid.GetTopLeftScrollCell().row, 4);
  // The bar's own buttons step by the grid's lines.
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(grid.GetScrollPos32(SB_VERT), 65);
  EXPECT_EQ(bar->value(), 65);
}

// The test starts at the bottom. A positive delta of 120 is one notch up, and with 3 wheel lines
// it scrolls 3 * 20 = 60 pixels. Three deltas of 40 add up to one notch, moving another 60. In
// page mode, a -120 notch scrolls down one page, clamped at the bottom. PumpUntil waits because
// the steps are posted rather than applied at once.
TEST_F(GridDraw, WheelNotchesPostLineOrPageSteps) {
  GridHost host(QSize(200, 124));
  CGridCtrl& grid = *host.grid;
  SetUpTallGrid(grid, 40);
  grid.Send(WM_VSCROLL, SB_BOTTOM, 0);
  const int bottom = grid.GetScrollPos32(SB_VERT);

  grid.SetWheelLines(3);
  SendWheel(&grid, QPoint(50, 50), 120);
  ASSERT_TRUE(PumpUntil([&] { return grid.GetScrollPos32(SB_VERT) == bottom - 60; })) << grid.GetScrollPos32(SB_VERT);
  // Parts of a notch add up: three thirds make three lines.
  for (int i = 0; i < 3; ++i) SendWheel(&grid, QPoint(50, 50), 40);
  ASSERT_TRUE(PumpUntil([&] { return grid.GetScrollPos32(SB_VERT) == bottom - 120; })) << grid.GetScrollPos32(SB_VERT);

  grid.SetWheelLines(kWheelPageMode);
  SendWheel(&grid, QPoint(50, 50), -120);
  const int page = grid.ScrollBar(SB_VERT).Page();
  ASSERT_TRUE(PumpUntil([&] { return grid.GetScrollPos32(SB_VERT) == std::min(bottom, bottom - 120 + page); }))
      << grid.GetScrollPos32(SB_VERT);
}

TEST_F(GridDraw, EnsureVisibleScrollsTheCellIntoView) {
  GridHost host(QSize(200, 124));
  CGridCtrl& grid = *host.grid;
  SetUpTallGrid(grid, 40);
  // Scrolling down brings row 30 fully into view: its bottom edge is within the client height.
  grid.EnsureVisible(30, 1);
  EXPECT_TRUE(grid.IsCellVisible(30, 1));
  GridRect rect;
  ASSERT_TRUE(grid.GetCellRect(30, 1, &rect));
  EXPECT_LE(rect.bottom, grid.GetClientRect().height()) << "shown whole";
  // For a row above the view, the grid scrolls back so that row 2 becomes the top row.
  grid.EnsureVisible(2, 1);
  EXPECT_EQ(grid.GetTopLeftScrollCell().row, 2);
  grid.EnsureVisible(INT_MAX, INT_MAX);  // no such cell: nothing to do
  EXPECT_EQ(grid.GetTopLeftScrollCell().row, 2);
}

// ---- Keyboard

TEST_F(GridDraw, KeysMoveTheFocusAroundThePresetGrid) {
  // In the preset grid, per these cases, the data cells are rows 1-6 of a single column 1. Down
  // and Up wrap between rows 1 and 6, and Tab moves to the next line. Shift+Tab at the first cell
  // stays put. Left and Right cannot leave column 1, and an unhandled key such as F5 changes
  // nothing.
  const struct {
    const char* what;
    CCellID from;
    int key;
    Qt::KeyboardModifiers mods;
    CCellID to;
  } cases[] = {
      {"Down on the last row wraps", {6, 1}, Qt::Key_Down, Qt::NoModifier, {1, 1}},
      {"Down", {2, 1}, Qt::Key_Down, Qt::NoModifier, {3, 1}},
      {"Up on the first row wraps", {1, 1}, Qt::Key_Up, Qt::NoModifier, {6, 1}},
      {"Tab on the last cell wraps", {6, 1}, Qt::Key_Tab, Qt::NoModifier, {1, 1}},
      {"Tab at a line end", {3, 1}, Qt::Key_Tab, Qt::NoModifier, {4, 1}},
      {"Shift+Tab goes back a line", {4, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {3, 1}},
      {"Shift+Tab on the first cell stays", {1, 1}, Qt::Key_Backtab, Qt::ShiftModifier, {1, 1}},
      {"Page Down with all rows shown", {2, 1}, Qt::Key_PageDown, Qt::NoModifier, {6, 1}},
      {"Page Up with all rows shown", {5, 1}, Qt::Key_PageUp, Qt::NoModifier, {1, 1}},
      {"End", {2, 1}, Qt::Key_End, Qt::NoModifier, {6, 1}},
      {"Home", {4, 1}, Qt::Key_Home, Qt::NoModifier, {1, 1}},
      {"Left stops at the fixed column", {4, 1}, Qt::Key_Left, Qt::NoModifier, {4, 1}},
      {"Right stops at the last column", {4, 1}, Qt::Key_Right, Qt::NoModifier, {4, 1}},
      {"another key", {4, 1}, Qt::Key_F5, Qt::NoModifier, {4, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpPresetGrid(grid);
    grid.SetFocusCell(c.from.row, c.from.col);
    host.owner.Clear();
    SendKeyStroke(&grid, c.key, c.mods);
    EXPECT_EQ(grid.GetFocusCell(), c.to);
    // When the focus stays, the owner receives no notice of any kind.
    if (c.to == c.from) {
      EXPECT_TRUE(host.owner.notices.empty());
      continue;
    }
    // The old cell hears it is left; the new one gets no notice.
    EXPECT_EQ(host.owner.NotifyCodes(), (std::vector<Notice>{Notify(LVN_ITEMCHANGING, c.from.row, c.from.col)}));
    EXPECT_EQ(grid.GetItemState(c.to.row, c.to.col), GVIS_SELECTED);
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(c.to.row, c.to.col, c.to.row, c.to.col));
  }
}

// With no focus cell, moving keys and Delete have no effect: the focus stays (-1, -1), no notice
// is sent and the text is kept.
TEST_F(GridDraw, KeysDoNothingWithoutAFocusCell) {
  GridHost host;
  SetUpPresetGrid(*host.grid);
  host.grid->SetFocusCell(-1, -1);
  host.owner.Clear();
  for (int key : {Qt::Key_Down, Qt::Key_Tab, Qt::Key_Delete, Qt::Key_End}) SendKeyStroke(host.grid, key);
  EXPECT_EQ(host.grid->GetFocusCell(), CCellID());
  EXPECT_TRUE(host.owner.notices.empty());
  EXPECT_EQ(host.grid->GetItemText(1, 1), "Preset 1");
}

// Delete acts on focus cell (3, 1). A read-only cell gets nothing, not even a notice. In a grid
// that is not editable the owner still hears LVN_DELETEITEM but the text stays. In an editable
// grid the cell is emptied and marked modified. The focus never moves.
TEST_F(GridDraw, DeleteKeyByCellAndEditableFlag) {
  const struct {
    const char* what;
    BOOL editable;
    UINT state;
    bool emptied;
    bool notice;
  } cases[] = {
      {"read-only cell: nothing", FALSE, GVIS_READONLY, false, false},
      {"not editable: the owner hears the key, the cell stays", FALSE, 0, false, true},
      {"editable: emptied and marked modified", TRUE, 0, true, true},
      {"editable read-only: nothing", TRUE, GVIS_READONLY, false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpPresetGrid(grid);
    grid.SetEditable(c.editable);
    grid.SetFocusCell(3, 1);
    grid.SetItemState(3, 1, grid.GetItemState(3, 1) | c.state);
    host.owner.Clear();
    SendKeyStroke(&grid, Qt::Key_Delete);
    EXPECT_EQ(grid.GetItemText(3, 1), c.emptied ? "" : "Preset 3");
    EXPECT_EQ(grid.GetModified(3, 1), c.emptied ? TRUE : FALSE);
    const std::vector<Notice> expected =
        c.notice ? std::vector<Notice>{Notify(LVN_DELETEITEM, 3, 1)} : std::vector<Notice>{};
    EXPECT_EQ(host.owner.NotifyCodes(), expected);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
  }
}

TEST_F(GridDraw, KeyMovesScrollTheFocusIntoView) {
  GridHost host(QSize(200, 124));
  CGridCtrl& grid = *host.grid;
  SetUpTallGrid(grid, 40);
  grid.SetFocusCell(1, 1);
  // Ten Down keys from row 1 reach row 11, which lies below the first view. The grid scrolls so
  // that the row is shown whole.
  for (int i = 0; i < 10; ++i) SendKeyStroke(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(11, 1));
  GridRect rect;
  ASSERT_TRUE(grid.IsCellVisible(11, 1));
  ASSERT_TRUE(grid.GetCellRect(11, 1, &rect));
  EXPECT_LE(rect.bottom, grid.GetClientRect().height());

  SendKeyStroke(&grid, Qt::Key_End);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(40, 1));
  EXPECT_TRUE(grid.IsCellVisible(40, 1));
  // Down on the last row wraps to the first, which is then shown.
  SendKeyStroke(&grid, Qt::Key_Down);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
  EXPECT_TRUE(grid.IsCellVisible(1, 1));
  EXPECT_EQ(grid.GetTopLeftScrollCell().row, 1);
  // Page Down moves the focus by the rows the page moved.
  SendKeyStroke(&grid, Qt::Key_PageDown);
  // Page Down moves the focus by as many rows as the top row moved. Starting at row 1, the focus
  // lands on 1 + (new top row - 1).
  const int shownAfterPage = grid.GetTopLeftScrollCell().row;
  EXPECT_EQ(grid.GetFocusCell().row, 1 + (shownAfterPage - 1));
}

TEST_F(GridDraw, TabIsTheGridsWhileItHandlesTab) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  // DLGC_WANTTAB is in the dialog code only while the grid handles Tab itself. Arrows and
  // characters are always wanted.
  EXPECT_EQ(grid.OnGetDlgCode(), DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB);
  grid.SetHandleTabKey(FALSE);
  EXPECT_EQ(grid.OnGetDlgCode(), DLGC_WANTARROWS | DLGC_WANTCHARS);
  grid.SetHandleTabKey(TRUE);
  grid.SetFocusCell(2, 1);
  SendKeyStroke(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
}

TEST_F(GridDraw, CtrlASelectsEveryDataCellAndKeepsTheFocus) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  grid.SetFocusCell(3, 1);
  // Ctrl+A selects all 6 data cells of the one data column and leaves the focus on (3, 1).
  SendKeyStroke(&grid, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 1, 6, 1));
  EXPECT_EQ(grid.GetSelectedCount(), 6);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
}

TEST_F(GridDraw, TabAcrossAWideGridScrollsColumnsAndBackToTheStartOfTheNextLine) {
  GridHost host(QSize(200, 150));
  CGridCtrl& grid = *host.grid;
  // Eight 60-pixel columns in a 200-wide window leave 140 pixels beside the fixed column, so the
  // horizontal bar is needed.
  grid.SetRowCount(5);
  grid.SetColumnCount(8);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int c = 0; c < 8; ++c) grid.SetColumnWidth(c, 60);
  for (int r = 0; r < 5; ++r) grid.SetRowHeight(r, 20);
  grid.UpdateScrollBars();
  ASSERT_TRUE(grid.ScrollBar(SB_HORZ).IsShown());
  grid.SetFocusCell(1, 1);
  // Six Tabs from (1, 1) reach the last column, 7, and scroll right to show it. The next Tab wraps
  // to (2, 1) and scrolls fully left. Shift+Tab, sent here as Tab with the Shift modifier, returns
  // to (1, 7) and scrolls it back into view.
  for (int i = 0; i < 6; ++i) SendKeyStroke(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 7));
  EXPECT_TRUE(grid.IsCellVisible(1, 7));
  EXPECT_GT(grid.GetScrollPos32(SB_HORZ), 0);
  SendKeyStroke(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
  EXPECT_EQ(grid.GetScrollPos32(SB_HORZ), 0) << "the next line starts at the left";
  EXPECT_TRUE(grid.IsCellVisible(2, 1));
  SendKeyStroke(&grid, Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 7));
  EXPECT_TRUE(grid.IsCellVisible(1, 7));
}

TEST_F(GridDraw, SizingToContentsAndToTheWindow) {
  GridHost host(QSize(300, 150));
  CGridCtrl& grid = *host.grid;
  grid.SetRowCount(3);
  grid.SetColumnCount(3);
  grid.SetFixedRowCount(1);
  grid.SetItemText(1, 1, "a much longer text than the others");
  grid.SetItemText(2, 1, "short");
  // AutoSizeColumn gives column 1 the width of its widest measured cell, which here is (1, 1) with
  // the long text. Column 3 does not exist in a 3-column grid and row -1 is invalid, so both calls
  // return false.
  EXPECT_TRUE(grid.AutoSizeColumn(1));
  EXPECT_EQ(grid.GetColumnWidth(1), grid.MeasureCell(1, 1).width());
  EXPECT_GT(grid.MeasureCell(1, 1).width(), grid.MeasureCell(2, 1).width());
  EXPECT_FALSE(grid.AutoSizeColumn(3));
  EXPECT_FALSE(grid.AutoSizeRow(-1));

  grid.SetColumnWidth(0, 50);
  grid.SetColumnWidth(1, 50);
  grid.SetColumnWidth(2, 51);
  // The columns total 151 pixels, and they are widened until the virtual width equals the client
  // width. The extra is shared, so columns 0 and 1, both 50 before, end within one pixel of each
  // other.
  grid.ExpandColumnsToFit();
  EXPECT_EQ(grid.GetVirtualWidth(), grid.GetClientRect().width());
  const int first = grid.GetColumnWidth(0);
  EXPECT_LE(std::abs(first - grid.GetColumnWidth(1)), 1) << "the difference is shared out";
  // Shrinking the same way.
  grid.SetColumnWidth(1, 300);
  // With column 1 at 300 the total exceeds the client width, and the same call shrinks the columns
  // to fit.
  grid.ExpandColumnsToFit();
  EXPECT_EQ(grid.GetVirtualWidth(), grid.GetClientRect().width());
}

TEST_F(GridDraw, InADialogTabStaysInTheGridUnlessItLeavesTabToTheDialog) {
  // A dialog holding two grids. The test checks that Tab moves inside the top grid while the grid
  // handles Tab, and moves on to the bottom grid once it does not.
  CSamplesDialog dialog;
  CGridCtrl& grid = dialog.top;
  SetUpPresetGrid(grid);
  SetUpPresetGrid(*dialog.bottom);
  ASSERT_TRUE(GiveFocus(&grid));
  grid.SetFocusCell(2, 1);
  SendKeyStroke(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
  EXPECT_TRUE(grid.hasFocus());
  // Once the grid leaves Tab to the dialog, Tab moves on to the next control.
  grid.SetHandleTabKey(FALSE);
  // The focus cell stays (3, 1) and the widget focus passes to the bottom grid. The pump waits for
  // that change.
  SendKeyStroke(&grid, Qt::Key_Tab);
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
  EXPECT_TRUE(PumpUntil([&] { return dialog.bottom->hasFocus(); }));
}

// ---- Font and colours

TEST_F(GridDraw, FontSetsTheMarginAndDefaultsForNewRowsOnly) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  const int oldHeight = grid.GetRowHeight(3);
  // The negative size is a LOGFONT-style height; the grid's fonts report a pixel size of 16 for
  // it.
  const QFont font = MakeFont("Arial", -16);
  grid.SetFont(font);
  const QFontMetrics metrics(font);
  // The margin is the width of a space. The default row height is the font height plus any
  // non-negative leading plus two margins. The default column width is 12 average characters plus
  // two margins.
  EXPECT_EQ(grid.GetMargin(), metrics.horizontalAdvance(QLatin1Char(' ')));
  EXPECT_EQ(grid.GetDefaultRowHeight(), metrics.height() + std::max(0, metrics.leading()) + 2 * grid.GetMargin());
  EXPECT_EQ(grid.GetDefaultColumnWidth(), metrics.averageCharWidth() * 12 + 2 * grid.GetMargin());
  EXPECT_EQ(grid.GetRowHeight(3), oldHeight) << "existing rows keep their heights";
  // Raising the count to 9 adds rows 7 and 8, and they take the new default height. Rows that
  // already existed keep their heights.
  grid.SetRowCount(9);
  EXPECT_EQ(grid.GetRowHeight(8), grid.GetDefaultRowHeight());
  EXPECT_EQ(QFontFromLogFont(grid.GetItemFont(2, 1)).pixelSize(), 16) << "every cell takes the font";
  // WM_GETFONT returns a pointer to the grid's QFont in the result value.
  const auto* reported = reinterpret_cast<const QFont*>(grid.Send(WM_GETFONT, 0, 0));
  ASSERT_NE(reported, nullptr);
  EXPECT_EQ(reported->pixelSize(), 16);
}

TEST_F(GridDraw, PaletteChangesReachOnlyColoursTheProgramDidNotSet) {
  CGridCtrl grid;
  // These two colours are set by the program, so the palette change below must not touch them. RGB
  // packs its arguments as 0x00BBGGRR, so 0x00FF9933 is red 0x33, green 0x99, blue 0xFF.
  grid.SetTextColor(RGB(1, 2, 3));
  grid.SetGridColor(0x00FF9933);
  QPalette palette = grid.palette();
  palette.setColor(QPalette::Base, QColor(10, 20, 30));
  palette.setColor(QPalette::Button, QColor(40, 50, 60));
  palette.setColor(QPalette::Text, QColor(70, 80, 90));
  // Colours left unset follow the new palette: Base gives the text background, Button the fixed
  // background, and Text the fixed text.
  grid.setPalette(palette);
  EXPECT_EQ(grid.GetTextBkColor(), RGB(10, 20, 30));
  EXPECT_EQ(grid.GetFixedBkColor(), RGB(40, 50, 60));
  EXPECT_EQ(grid.GetFixedTextColor(), RGB(70, 80, 90));
  EXPECT_EQ(grid.GetTextColor(), RGB(1, 2, 3));
  EXPECT_EQ(grid.GetGridColor(), 0x00FF9933u);
}

// ---- Painting

// Counts the cells painted.
class CCountingGrid : public CGridCtrl {
public:
  // The counters count each call of the overridden draw methods. Each override then delegates to
  // the base class, so the painting itself is unchanged.
  int cells = 0;
  int fixedCells = 0;
  BOOL DrawCell(QPainter& painter, int row, int col, GridRect rect, BOOL erase) override {
    ++cells;
    return CGridCtrl::DrawCell(painter, row, col, rect, erase);
  }
  BOOL DrawFixedCell(QPainter& painter, int row, int col, GridRect rect, BOOL erase) override {
    ++fixedCells;
    return CGridCtrl::DrawFixedCell(painter, row, col, rect, erase);
  }
};

// The grid has 1001 rows by 40 columns and is scrolled down one page in a 300 x 200 window.
// Painting touches only the visible non-fixed range: rows times columns of that range, under 200
// of the 40,000 cells. The fixed cells drawn are the corner plus one header per visible row and
// one per visible column.
TEST_F(GridDraw, PaintingDrawsOnlyTheCellsInView) {
  CCountingGrid grid;
  grid.Create(QRect(0, 0, 300, 200), nullptr, 1);
  grid.SetRowCount(1001);
  grid.SetColumnCount(40);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  grid.Send(WM_VSCROLL, SB_PAGEDOWN, 0);
  RenderWidget(&grid);
  const CCellRange visible = grid.GetVisibleRange();
  EXPECT_EQ(grid.cells,
            (visible.GetMaxRow() - visible.GetMinRow() + 1) * (visible.GetMaxCol() - visible.GetMinCol() + 1));
  EXPECT_LT(grid.cells, 200);
  EXPECT_EQ(grid.fixedCells,
            1 + (visible.GetMaxRow() - visible.GetMinRow() + 1) + (visible.GetMaxCol() - visible.GetMinCol() + 1));
}

// Reads one pixel of a rendered image as a QColor.
QColor Pixel(const QImage& image, int x, int y) { return QColor(image.pixel(x, y)); }

// Renders the preset grid with focus on (3, 1) and checks pixel colours. The focus cell of a grid
// that is not editable is highlighted right to its corner pixel, so it has no outline. The other
// cells show the text background.
TEST_F(GridDraw, PresetGridShowsItsSelectionHeadersAndGridLines) {
  GridHost host(QSize(420, 200));
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  grid.SetFocusCell(3, 1);
  const QImage image = RenderWidget(&grid);
  const QPalette palette = grid.palette();

  GridRect name;
  ASSERT_TRUE(grid.GetCellRect(3, 1, &name));
  // The focus name of a grid that is not editable: highlight, no outline.
  EXPECT_EQ(Pixel(image, name.left + 2, name.top + 2), palette.color(QPalette::Highlight));
  EXPECT_EQ(Pixel(image, name.left, name.top), palette.color(QPalette::Highlight));
  GridRect other;
  ASSERT_TRUE(grid.GetCellRect(2, 1, &other));
  EXPECT_EQ(Pixel(image, other.left + 2, other.top + 2), ColorFromRef(grid.GetTextBkColor()));
  // Grid lines in the manager's colour (red 0x33, green 0x99, blue 0xFF)
  // along each cell's right and bottom edge.
  EXPECT_EQ(Pixel(image, other.right, other.top + 3), QColor(0x33, 0x99, 0xFF));
  EXPECT_EQ(Pixel(image, other.left + 5, other.bottom), QColor(0x33, 0x99, 0xFF));

  // Headers: those of the focus row and column are sunken (dark top-left
  // edge), the others raised (light top-left edge).
  const QColor dark = palette.color(QPalette::Shadow);
  const QColor light = palette.color(QPalette::Light);
  GridRect header;
  ASSERT_TRUE(grid.GetCellRect(3, 0, &header));
  EXPECT_EQ(Pixel(image, header.left, header.top + 3), dark) << "number of the focus row";
  ASSERT_TRUE(grid.GetCellRect(0, 1, &header));
  EXPECT_EQ(Pixel(image, header.left, header.top + 3), dark) << "heading of the focus column";
  ASSERT_TRUE(grid.GetCellRect(2, 0, &header));
  EXPECT_EQ(Pixel(image, header.left, header.top + 3), light) << "number of another row";
  // Outside the cells: the background colour.
  EXPECT_EQ(Pixel(image, 415, 195), ColorFromRef(grid.GetBkColor()));
}

TEST_F(GridDraw, DoubleBufferingChangesNothingThatShows) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  grid.SetFocusCell(4, 1);
  // Double buffering is on by default. Turning it off must give a pixel-identical image.
  ASSERT_TRUE(grid.GetDoubleBuffering());
  const QImage buffered = RenderWidget(&grid);
  grid.SetDoubleBuffering(FALSE);
  EXPECT_EQ(RenderWidget(&grid), buffered);
}

TEST_F(GridDraw, EditableFocusCellIsOutlined) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  grid.SetEditable(TRUE);
  // Clears the selection so that the focus cell is not filled with the highlight and its outline
  // can be seen.
  grid.SetSelectedRange(-1, -1, -1, -1);
  grid.SetFocusCell(2, 1);
  const QImage image = RenderWidget(&grid);
  GridRect rect;
  ASSERT_TRUE(grid.GetCellRect(2, 1, &rect));
  // The cell's left edge carries the outline colour, while four pixels inside it shows the plain
  // text background.
  EXPECT_EQ(Pixel(image, rect.left, rect.top + 4), ColorFromRef(GridFocusOutlineColor()));
  EXPECT_EQ(Pixel(image, rect.left + 4, rect.top + 4), ColorFromRef(grid.GetTextBkColor()));
}

// Pixels of a text colour inside a cell.
int InkIn(const QImage& image, const GridRect& rect, const QColor& ink) {
  // Counts the pixels strictly inside the cell's border lines whose summed per-channel difference
  // from the ink is under 90. That catches anti-aliased glyph edges. Example: for black ink, a
  // pixel (30, 30, 29) sums to 89 and counts.
  int count = 0;
  for (int y = rect.top + 1; y < rect.bottom; ++y) {
    for (int x = rect.left + 1; x < rect.right; ++x) {
      const QColor c = Pixel(image, x, y);
      if (std::abs(c.red() - ink.red()) + std::abs(c.green() - ink.green()) + std::abs(c.blue() - ink.blue()) < 90) {
        ++count;
      }
    }
  }
  return count;
}

TEST_F(GridDraw, AmpersandsAreDrawnAsTheyAre) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  // Removes the focus and selection so both cells are drawn in the plain text colour on the plain
  // background.
  grid.SetFocusCell(-1, -1);
  grid.SetSelectedRange(-1, -1, -1, -1);
  grid.SetItemText(2, 1, "&&&");
  grid.SetItemText(3, 1, "&&&&&&");
  const QImage image = RenderWidget(&grid);
  GridRect three, six;
  ASSERT_TRUE(grid.GetCellRect(2, 1, &three));
  ASSERT_TRUE(grid.GetCellRect(3, 1, &six));
  const QColor ink = ColorFromRef(grid.GetTextColor());
  const int inkThree = InkIn(image, three, ink);
  const int inkSix = InkIn(image, six, ink);
  EXPECT_GT(inkThree, 0);
  // With "&&" read as one "&" both cells would show the same three signs.
  EXPECT_GT(inkSix, inkThree * 3 / 2);
}

// A grid as the gallery shows it: fixed header row and number column, a
// selection, names, a mode column of allowed texts and long notes.
void FillGalleryGrid(CComboGridCtrl& grid, bool chinese) {
  // Builds the same grid in either language: a language-specific font, a header row, a number
  // column, and data columns whose widths are fixed by the widths array.
  grid.SetFont(MakeFont(chinese ? "微软雅黑" : "Arial", -14));
  grid.SetRowCount(13);
  grid.SetColumnCount(4);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  grid.SetGridColor(0x00FF9933);
  const int widths[] = {44, 130, 96, 150};
  for (int c = 0; c < 4; ++c) grid.SetColumnWidth(c, widths[c]);
  const char* headsEn[] = {"No.", "Preset", "Mode", "Note"};
  const char* headsZh[] = {"序号", "场景名", "模式", "备注"};
  const char* namesEn[] = {"Living room", "KTV & Bar", "Car - front", "Stage", "Studio", "Night"};
  const char* namesZh[] = {"客厅", "KTV & 酒吧", "车载前场", "舞台", "录音室", "夜间"};
  // Column 2 is the mode column and gets its list of three allowed texts.
  grid.SetColumnChoices(2, chinese ? std::vector<std::string>{"立体声", "单声道", "环绕声"}
                                   : std::vector<std::string>{"Stereo", "Mono", "Surround"});
  for (int c = 0; c < 4; ++c) {
    grid.SetItemFormat(0, c, 0x25);
    grid.SetItemText(0, c, chinese ? headsZh[c] : headsEn[c]);
  }
  for (int r = 1; r < grid.GetRowCount(); ++r) {
    for (int c = 0; c < 4; ++c) grid.SetItemFormat(r, c, c == 1 || c == 3 ? 0x8024 : 0x8025);
    grid.SetItemText(r, 0, std::to_string(r));
    // Names repeat every six rows, as row r takes name (r - 1) % 6. The mode is the third choice
    // on every fourth row and the first otherwise. Only rows divisible by 3 get a note.
    grid.SetItemText(r, 1, chinese ? namesZh[(r - 1) % 6] : namesEn[(r - 1) % 6]);
    grid.SetItemText(r, 2, chinese ? (r % 4 ? "立体声" : "环绕声") : (r % 4 ? "Stereo" : "Surround"));
    grid.SetItemText(
        r, 3, r % 3 == 0 ? (chinese ? "很长的备注文字以省略号结尾" : "a long note that ends in an ellipsis") : "");
  }
  grid.UpdateScrollBars();
}

TEST_F(GridDraw, GalleryWhenAsked) {
  // The gallery runs only when the variable names a folder. Otherwise the test is skipped, so
  // normal runs write no files.
  const char* folder = std::getenv("KTV_SAVE_GRID_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_GRID_PNG to a folder to save the gallery";
  for (bool chinese : {false, true}) {
    g_bChinese = chinese ? 1 : 0;
    // The sheet holds two panels side by side: 10 + 440 for the left panel, then the right panel
    // starting at x = 470, inside 2 * 460 + 30 = 950 pixels.
    QImage sheet(2 * 460 + 30, 300, QImage::Format_ARGB32);
    sheet.fill(GridDefaultPalette().color(QPalette::Window));
    QPainter painter(&sheet);

    // Left: a selection, the focus cell of an editable grid and an open
    // in-place editor over a name.
    {
      GridHost host(QSize(440, 250));
      host.owner.setPalette(GridDefaultPalette());
      host.owner.setAutoFillBackground(true);
      CComboGridCtrl& grid = *host.grid;
      FillGalleryGrid(grid, chinese);
      grid.SetSelectedRange(2, 1, 4, 3);
      grid.SetFocusCell(3, 3);
      // Opens the in-place editor on row 6's name with the key 'N', then types further text into
      // whichever widget has the focus.
      grid.BeginCellEdit(6, 1, 'N');
      TypeText(QApplication::focusWidget(), chinese ? "ew" : "ew set");
      painter.drawImage(10, 10, RenderWidget(&host.owner));
      // Gives the focus back to the grid and runs pending events before the host goes out of
      // scope.
      grid.setFocus();
      PumpEvents(0);
    }
    // Right: the preset manager's look (not editable, a selected row) with
    // a mode cell's drop-down list open, offering only its allowed texts.
    {
      GridHost host(QSize(440, 250));
      host.owner.setPalette(GridDefaultPalette());
      host.owner.setAutoFillBackground(true);
      CComboGridCtrl& grid = *host.grid;
      FillGalleryGrid(grid, chinese);
      grid.SetFocusCell(2, 1);
      grid.SetSelectedRange(2, 1, 2, 3);
      // Opening the mode cell's editor by mouse gives a combo box. The focused widget may be the
      // combo itself or a child of it, so both are tried.
      grid.BeginCellEdit(5, 2, VK_LBUTTON);
      auto* list = dynamic_cast<QComboBox*>(QApplication::focusWidget()->parentWidget());
      if (!list) list = dynamic_cast<QComboBox*>(QApplication::focusWidget());
      ASSERT_NE(list, nullptr);
      const QPoint origin(470, 10);
      painter.drawImage(origin, RenderWidget(&host.owner));
      list->showPopup();
      PumpEvents(0);
      // The open list is a separate popup widget. It is rendered on its own and drawn at its
      // position relative to the host, inside the right panel.
      if (QWidget* popup = QApplication::activePopupWidget()) {
        const QPoint at = host.owner.mapFromGlobal(popup->mapToGlobal(QPoint(0, 0)));
        painter.drawImage(origin + at, RenderWidget(popup));
        list->hidePopup();
      }
      grid.setFocus();
      PumpEvents(0);
    }
    painter.end();
    const QString path = QDir(folder).filePath(chinese ? "grid_zh.png" : "grid_en.png");
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
  // Puts the language flag back to 0 so later tests run in English.
  g_bChinese = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
