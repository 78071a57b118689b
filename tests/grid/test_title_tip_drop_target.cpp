// The title tip (shown only for a text that does not fit, passing clicks
// and keys on to what lies beneath) and the grid's drop target with the
// grid's drag handlers: no drop while drops are off, copy with Ctrl, move
// without, read-only cells refused, the drop highlight moving and going.
#include "GridTestSupport.h"

#include "grid/GridDropTarget.h"
#include "grid/TitleTip.h"

#include "platform/qt/WindowStyles.h"

#include <QDragEnterEvent>
#include <QMimeData>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

class TitleTipTest : public QtFixture {
protected:
  // Every test starts from reset shell globals.
  void SetUp() override { ResetShellGlobals(); }
};

// An editable 4 x 3 grid with one fixed row and column, cell (r, c) "rc".
void SetUpSmallGrid(CGridCtrl& grid) {
  // Row 0 and column 0 are fixed. Each cell's text is its row digit followed by its column digit,
  // so cell (2, 1) holds "21".
  grid.SetRowCount(4);
  grid.SetColumnCount(3);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 3; ++col) grid.SetItemText(row, col, std::to_string(row) + std::to_string(col));
  }
}

QRect CellArea(const CGridCtrl& grid, int row, int col) {
  GridRect r;
  // GetCellRect's result is checked, so an unknown or hidden cell fails the test. Its corners
  // become a QRect, which counts both corner pixels as part of the rectangle.
  EXPECT_TRUE(grid.GetCellRect(row, col, &r));
  return QRect(QPoint(r.left, r.top), QPoint(r.right, r.bottom));
}

TEST_F(TitleTipTest, ShowsOnlyATextThatDoesNotFitItsCell) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  ASSERT_TRUE(GiveFocus(&grid));
  CTitleTip* tip = grid.GetTitleTip();
  ASSERT_NE(tip, nullptr);
  ASSERT_TRUE(tip->IsCreated());
  const QRect cell = CellArea(grid, 1, 1);

  // "ab" fits the cell, so the tip stays hidden.
  tip->Show(cell, "ab", 2);
  EXPECT_FALSE(tip->isVisible());

  const std::string longText(80, 'W');
  tip->Show(cell, longText, 2);
  ASSERT_TRUE(tip->isVisible());
  const QPoint screenLeft = grid.mapToGlobal(cell.topLeft());
  // The tip sits at the cell's screen position, moved right by the offset passed to Show, and is
  // exactly as tall as the cell.
  EXPECT_EQ(tip->geometry().left(), screenLeft.x() + 2);
  EXPECT_EQ(tip->geometry().top(), screenLeft.y());
  EXPECT_EQ(tip->height(), cell.height());
  // The shown text is padded with a space on each side. The tip is that padded text's advance in
  // the grid font plus 2 pixels.
  const int textWidth = QFontMetrics(grid.font()).horizontalAdvance(QString::fromStdString(" " + longText + " "));
  EXPECT_EQ(tip->width(), textWidth + 2);
  EXPECT_EQ(tip->ShownText().toStdString(), " " + longText + " ");
  // While shown, the tip holds the mouse grab so moves and clicks reach it first; Hide releases
  // the grab.
  EXPECT_EQ(QWidget::mouseGrabber(), tip);
  if (const char* keep = std::getenv("KTV_KEEP_PRINTS")) {
    RenderWidget(tip).save(QString::fromStdString(std::string(keep) + "/title_tip.png"));
  }

  tip->Hide();
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
  // An empty cell rectangle keeps the tip hidden even for text that does not fit.
  tip->Show(QRect(), longText);
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(TitleTipTest, StaysHiddenWhileTheProgramHasNoFocus) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  // Clearing the active window and any focus leaves the program without focus, so Show must
  // refuse.
  QApplication::setActiveWindow(nullptr);
  if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  ASSERT_EQ(QApplication::focusWidget(), nullptr);
  grid.GetTitleTip()->Show(CellArea(grid, 1, 1), std::string(80, 'W'));
  EXPECT_FALSE(grid.GetTitleTip()->isVisible());
}

TEST_F(TitleTipTest, AClickOnTheTipReachesTheCellBeneathAsAClick) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  ASSERT_TRUE(GiveFocus(&grid));
  CTitleTip* tip = grid.GetTitleTip();
  tip->Show(CellArea(grid, 2, 1), std::string(80, 'W'));
  ASSERT_TRUE(tip->isVisible());
  // Clearing the owner's record means only the notices this click causes are checked.
  host.owner.Clear();
  SendClick(tip, QPoint(4, 4));
  // Events are pumped until the owner's last notice is command 2724. The click on the tip's corner
  // must then have hidden the tip, put focus on cell (2, 1) and sent LVN_ITEMCHANGED for it.
  ASSERT_TRUE(PumpUntil([&] { return !host.owner.notices.empty() && host.owner.notices.back() == Command(2724); }));
  EXPECT_FALSE(tip->isVisible());
  EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1));
  EXPECT_EQ(host.owner.notices.back(), Command(2724));
  EXPECT_EQ(host.owner.NotifyCodes().back(), Notify(LVN_ITEMCHANGED, 2, 1));
}

TEST_F(TitleTipTest, AKeyWhileTheTipIsUpReachesTheGrid) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  ASSERT_TRUE(GiveFocus(&grid));
  grid.SetFocusCell(1, 1);
  CTitleTip* tip = grid.GetTitleTip();
  tip->Show(CellArea(grid, 1, 1), std::string(80, 'W'));
  ASSERT_TRUE(tip->isVisible());
  // Down is sent to the tip, yet the grid moves its focus from (1, 1) to (2, 1), and the tip
  // hides.
  SendKey(tip, Qt::Key_Down);
  ASSERT_TRUE(PumpUntil([&] { return grid.GetFocusCell() == CCellID(2, 1); }));
  EXPECT_FALSE(tip->isVisible());
}

TEST_F(TitleTipTest, TheMouseLeavingTheHoverAreaOrAScrollHidesTheTip) {
  // A 60-pixel-high host with 20 extra rows leaves the grid room to scroll.
  GridHost host(QSize(200, 60));
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  for (int i = 0; i < 20; ++i) grid.InsertRow("more");
  ASSERT_TRUE(GiveFocus(&grid));
  CTitleTip* tip = grid.GetTitleTip();
  tip->Show(CellArea(grid, 1, 1), std::string(80, 'W'));
  ASSERT_TRUE(tip->isVisible());
  // A move inside the tip keeps it shown. A move 200 pixels down leaves the hover area and hides
  // it.
  SendMouseMove(tip, QPoint(2, 2));
  EXPECT_TRUE(tip->isVisible());
  SendMouseMove(tip, QPoint(2, 200));
  EXPECT_FALSE(tip->isVisible());

  tip->Show(CellArea(grid, 1, 1), std::string(80, 'W'));
  ASSERT_TRUE(tip->isVisible());
  // A line-down scroll hides the tip even though the mouse has not moved.
  grid.Send(WM_VSCROLL, SB_LINEDOWN, 0);
  EXPECT_FALSE(tip->isVisible());
}

// ---- Drop target and drag handlers

class DropTargetTest : public QtFixture {
protected:
  void SetUp() override { ResetShellGlobals(); }
  // Builds MIME data that carries only text.
  static std::unique_ptr<QMimeData> Text(const char* text) {
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    return data;
  }
};

TEST_F(DropTargetTest, RegistersOneGridOnce) {
  GridHost host;
  // The grid registered its own target when it was attached. Registering the same grid again
  // fails, and another target refuses a plain widget or null.
  CGridDropTarget& target = host.grid->GetDropTarget();
  // The grid registered it when it was attached.
  EXPECT_TRUE(target.IsRegistered());
  EXPECT_EQ(target.Grid(), host.grid);
  EXPECT_TRUE(host.grid->acceptDrops());
  EXPECT_FALSE(target.Register(host.grid));

  CGridDropTarget other;
  QWidget plain;
  EXPECT_FALSE(other.Register(&plain));
  EXPECT_FALSE(other.Register(nullptr));
  EXPECT_FALSE(other.IsRegistered());
  EXPECT_FALSE(plain.acceptDrops());

  // Revoke drops the registration and turns off the grid's acceptDrops. After that, the grid can
  // be registered again.
  target.Revoke();
  EXPECT_FALSE(target.IsRegistered());
  EXPECT_FALSE(host.grid->acceptDrops());
  EXPECT_TRUE(target.Register(host.grid));
}

TEST_F(DropTargetTest, WhileDropsAreOffNothingCanBeDroppedOrHighlighted) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  // Drag and drop is off until EnableDragAndDrop turns it on.
  ASSERT_FALSE(grid.GetDragAndDrop());
  CGridDropTarget& target = grid.GetDropTarget();
  const QPoint over = CellCentre(grid, 1, 1);
  auto data = Text("dropped");
  // With no key held and with Ctrl held, each drag callback refuses; the drop fails and leaves no
  // highlight and no change to the cell text.
  for (DWORD keys : {DWORD{0}, static_cast<DWORD>(MK_CONTROL)}) {
    EXPECT_EQ(target.OnDragEnter(&grid, data.get(), keys, over), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragScroll(&grid, keys, over), DROPEFFECT_NONE);
    EXPECT_EQ(target.OnDragOver(&grid, data.get(), keys, over), DROPEFFECT_NONE);
  }
  EXPECT_FALSE(target.OnDrop(&grid, data.get(), DROPEFFECT_COPY, over));
  EXPECT_EQ(grid.GetItemState(1, 1) & GVIS_DROPHILITED, 0u);
  EXPECT_EQ(grid.GetItemText(1, 1), "11");

  // A real drag entering the grid is refused.
  QDragEnterEvent enter(over, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&grid, &enter);
  EXPECT_FALSE(enter.isAccepted());
}

TEST_F(DropTargetTest, DragsOverEditableCellsCopyWithCtrlAndMoveWithout) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  grid.EnableDragAndDrop(TRUE);
  // Cell (2, 2) is made read-only, so drops there are refused with or without Ctrl.
  grid.SetItemState(2, 2, grid.GetItemState(2, 2) | GVIS_READONLY);
  CGridDropTarget& target = grid.GetDropTarget();
  auto data = Text("dropped");
  const struct {
    const char* what;
    CCellID cell;
    DWORD keys;
    DROPEFFECT effect;
  } cases[] = {{"editable, Ctrl", {1, 1}, MK_CONTROL, DROPEFFECT_COPY},
               {"editable", {1, 2}, 0, DROPEFFECT_MOVE},
               {"read-only", {2, 2}, 0, DROPEFFECT_NONE},
               {"read-only, Ctrl", {2, 2}, MK_CONTROL, DROPEFFECT_NONE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QPoint point = CellCentre(grid, c.cell.row, c.cell.col);
    EXPECT_EQ(target.OnDragEnter(&grid, data.get(), c.keys, point), c.effect);
    EXPECT_EQ(target.OnDragOver(&grid, data.get(), c.keys, point), c.effect);
    // OnDragScroll's effect depends only on the Ctrl key, even over the read-only cell.
    EXPECT_EQ(target.OnDragScroll(&grid, c.keys, point), (c.keys & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE);
    // Leaving between cases clears the highlight before the next case enters.
    target.OnDragLeave(&grid);
  }
  // Text is needed.
  QMimeData image;
  image.setData("image/png", QByteArray("x"));
  // Data without text is refused even over an editable cell.
  EXPECT_EQ(target.OnDragEnter(&grid, &image, 0, CellCentre(grid, 1, 1)), DROPEFFECT_NONE);
}

TEST_F(DropTargetTest, TheHighlightFollowsTheDragAndTheDropPastesThere) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  grid.EnableDragAndDrop(TRUE);
  CGridDropTarget& target = grid.GetDropTarget();
  // The tab splits the text over two cells, so the drop fills (3, 1) with "x" and (3, 2) with "y".
  auto data = Text("x\ty");
  auto lit = [&](int row, int col) { return (grid.GetItemState(row, col) & GVIS_DROPHILITED) != 0; };

  target.OnDragEnter(&grid, data.get(), 0, CellCentre(grid, 1, 1));
  EXPECT_TRUE(lit(1, 1));
  target.OnDragOver(&grid, data.get(), 0, CellCentre(grid, 2, 1));
  EXPECT_FALSE(lit(1, 1));
  EXPECT_TRUE(lit(2, 1));
  // Over a fixed cell there is no cell to drop on.
  EXPECT_EQ(target.OnDragOver(&grid, data.get(), 0, CellCentre(grid, 0, 1)), DROPEFFECT_NONE);
  EXPECT_FALSE(lit(2, 1));
  EXPECT_FALSE(target.OnDrop(&grid, data.get(), DROPEFFECT_MOVE, CellCentre(grid, 0, 1)));

  target.OnDragOver(&grid, data.get(), 0, CellCentre(grid, 3, 1));
  EXPECT_TRUE(lit(3, 1));
  // Leaving clears the highlight. A later drop on (3, 1) succeeds and also clears it.
  target.OnDragLeave(&grid);
  EXPECT_FALSE(lit(3, 1));

  target.OnDragEnter(&grid, data.get(), 0, CellCentre(grid, 3, 1));
  EXPECT_TRUE(target.OnDrop(&grid, data.get(), DROPEFFECT_MOVE, CellCentre(grid, 3, 1)));
  EXPECT_FALSE(lit(3, 1));
  EXPECT_EQ(grid.GetItemText(3, 1), "x");
  EXPECT_EQ(grid.GetItemText(3, 2), "y");
}

TEST_F(DropTargetTest, CallbacksForAnotherWindowNeverReachTheGrid) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  grid.EnableDragAndDrop(TRUE);
  CGridDropTarget& target = grid.GetDropTarget();
  QWidget other;
  auto data = Text("x");
  const QPoint point = CellCentre(grid, 1, 1);
  // Even with Ctrl held, callbacks naming another widget refuse, and the grid's highlight and text
  // stay unchanged.
  EXPECT_EQ(target.OnDragEnter(&other, data.get(), MK_CONTROL, point), DROPEFFECT_NONE);
  EXPECT_EQ(target.OnDragOver(&other, data.get(), MK_CONTROL, point), DROPEFFECT_NONE);
  EXPECT_EQ(target.OnDragScroll(&other, MK_CONTROL, point), DROPEFFECT_NONE);
  EXPECT_FALSE(target.OnDrop(&other, data.get(), DROPEFFECT_COPY, point));
  EXPECT_EQ(grid.GetItemState(1, 1) & GVIS_DROPHILITED, 0u);
  EXPECT_EQ(grid.GetItemText(1, 1), "11");
}

TEST_F(DropTargetTest, RealDragEventsReachTheGridThroughTheTarget) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  grid.EnableDragAndDrop(TRUE);
  auto data = Text("real");
  const QPoint point = CellCentre(grid, 2, 2);
  // Real Qt events are used here: Ctrl makes the entering drag a copy, and the drop event writes
  // "real" into cell (2, 2).
  QDragEnterEvent enter(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&grid, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(enter.dropAction(), Qt::CopyAction);
  QDropEvent drop(point, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::ControlModifier);
  QApplication::sendEvent(&grid, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(grid.GetItemText(2, 2), "real");
}

TEST_F(DropTargetTest, TheDragImageIsAPictureOfTheFocusCell) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpSmallGrid(grid);
  CCellID cell(7, 7);
  // With no focus cell, MakeDragImage returns an empty picture and overwrites the passed cell (7,
  // 7) with (-1, -1).
  grid.SetFocusCell(-1, -1);
  EXPECT_TRUE(grid.MakeDragImage(&cell).isNull());
  EXPECT_EQ(cell, CCellID(-1, -1));
  grid.SetFocusCell(2, 1);
  // With focus on (2, 1), the passed cell becomes (2, 1) and the picture is that cell's size.
  const QPixmap image = grid.MakeDragImage(&cell);
  EXPECT_EQ(cell, CCellID(2, 1));
  EXPECT_EQ(image.size(), CellArea(grid, 2, 1).size());
}

}  // namespace

}  // namespace KTV_SUITE_ID
