// Random sequences of the grid's operations (counts, cells, states, focus,
// selection, keys, clicks, scrolling, rows and columns inserted and deleted)
// keep its invariants: the selected bit and the selection agree, the focus
// is none or a cell of the grid, every row and column has its size and
// every cell exists, fixed counts stay within the counts and the scroll
// positions within their bars.
#include "GridTestSupport.h"

#include <random>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

class GridInvariants : public QtFixture {};

void CheckInvariants(const CGridCtrl& grid, const std::string& step) {
  SCOPED_TRACE(step);
  const int rows = grid.GetRowCount();
  const int cols = grid.GetColumnCount();
  ASSERT_LE(grid.GetFixedRowCount(), rows);
  ASSERT_LE(grid.GetFixedColumnCount(), cols);
  int selectedBits = 0;
  for (int r = 0; r < rows; ++r) {
    ASSERT_GE(grid.GetRowHeight(r), 0);
    for (int c = 0; c < cols; ++c) {
      ASSERT_NE(grid.GetCell(r, c), nullptr) << r << "," << c;
      const bool bit = (grid.GetItemState(r, c) & GVIS_SELECTED) != 0;
      ASSERT_EQ(bit, grid.IsCellSelected(r, c)) << r << "," << c;
      selectedBits += bit ? 1 : 0;
    }
  }
  for (int c = 0; c < cols; ++c) ASSERT_GE(grid.GetColumnWidth(c), 0);
  ASSERT_EQ(selectedBits, grid.GetSelectedCount());
  if (selectedBits > 0) {
    ASSERT_TRUE(grid.IsValid(grid.GetSelectedCellRange()));
  }
  const CCellID focus = grid.GetFocusCell();
  ASSERT_TRUE(focus == CCellID() || grid.IsValid(focus)) << focus.row << "," << focus.col;
  for (int bar : {SB_VERT, SB_HORZ}) {
    const CScrollBarState& state = grid.ScrollBar(bar);
    ASSERT_GE(state.Pos(), 0);
    ASSERT_LE(state.Pos(), state.MaxPos());
  }
}

TEST_F(GridInvariants, HoldAfterEveryRandomOperation) {
  CAnsweringMenuPresenter popup;
  for (unsigned seed : {1u, 7u, 2024u}) {
    GridHost host(QSize(260, 150));
    CComboGridCtrl& grid = *host.grid;
    grid.SetColumnChoices(2, {"a", "b"});
    std::mt19937 rng(seed);
    auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    grid.SetRowCount(12);
    grid.SetColumnCount(5);
    grid.SetFixedRowCount(1);
    grid.SetFixedColumnCount(1);
    const int keys[] = {Qt::Key_Up,     Qt::Key_Down,     Qt::Key_Left, Qt::Key_Right, Qt::Key_Tab,
                        Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_Home, Qt::Key_End,   Qt::Key_Delete};
    int withSelection = 0;
    int withFocus = 0;
    for (int step = 0; step < 600; ++step) {
      const int op = pick(0, 19);
      switch (op) {
        case 0: grid.SetRowCount(pick(-2, 30)); break;
        case 1: grid.SetColumnCount(pick(-2, 9)); break;
        case 2: grid.SetFixedRowCount(pick(-1, 4)); break;
        case 3: grid.SetFixedColumnCount(pick(-1, 3)); break;
        case 4: grid.SetFocusCell(pick(-2, 32), pick(-2, 10)); break;
        case 5: grid.SetSelectedRange(pick(-2, 32), pick(-2, 10), pick(-2, 32), pick(-2, 10)); break;
        case 6: grid.SetItemState(pick(-1, 30), pick(-1, 9), static_cast<UINT>(pick(0, 0x3F))); break;
        case 7: grid.SetItemText(pick(-1, 30), pick(-1, 9), pick(0, 1) ? "a" : "text"); break;
        case 8: {
          const auto mods = pick(0, 2) == 0 ? Qt::ShiftModifier : (pick(0, 1) ? Qt::ControlModifier : Qt::NoModifier);
          SendClick(&grid, QPoint(pick(-5, 270), pick(-5, 160)), pick(0, 3) ? Qt::LeftButton : Qt::RightButton, mods);
          break;
        }
        case 9: SendKeyStroke(&grid, keys[pick(0, 9)], pick(0, 3) ? Qt::NoModifier : Qt::ShiftModifier); break;
        case 10: grid.Send(pick(0, 1) ? WM_VSCROLL : WM_HSCROLL, static_cast<WPARAM>(pick(0, 7)), 0); break;
        case 11: SendWheel(&grid, QPoint(20, 20), pick(-360, 360)); break;
        case 12: grid.InsertRow("r", pick(-1, grid.GetRowCount())); break;
        case 13: grid.InsertColumn("c", DT_CENTER, pick(-1, grid.GetColumnCount())); break;
        case 14: grid.DeleteRow(pick(-1, grid.GetRowCount())); break;
        case 15: grid.DeleteColumn(pick(-1, grid.GetColumnCount())); break;
        case 16: grid.SetEditable(pick(0, 1)); break;
        case 17: grid.SetSingleRowSelection(pick(0, 1)); break;
        case 18: grid.SetRowHeight(pick(-1, 30), pick(0, 40)); break;
        case 19: DoubleClick(&grid, QPoint(pick(0, 260), pick(0, 150))); break;
      }
      // An editor opened by a click or key is ended by taking the focus back.
      grid.setFocus();
      QCoreApplication::sendPostedEvents();
      CheckInvariants(grid,
                      "seed " + std::to_string(seed) + " step " + std::to_string(step) + " op " + std::to_string(op));
      if (HasFatalFailure()) return;
      if (grid.GetSelectedCount() > 0) ++withSelection;
      if (grid.IsValid(grid.GetFocusCell())) ++withFocus;
    }
    // The sequence really exercised selections and focus cells.
    EXPECT_GT(withSelection, 40) << withFocus;
    EXPECT_GT(withFocus, 20) << withSelection;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
