// The grid's mouse: clicks that focus and select, Shift and Ctrl, double
// clicks, the right-click popup, the owner's notices in order, and in-place
// edits started and ended by real events.
#include "GridTestSupport.h"

#include "grid/InPlaceEdit.h"

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

// Each test starts from ResetShellGlobals, so a global such as g_bChinese, which one test below
// sets, begins every test from the same value whatever ran before.
class GridMouse : public QtFixture {
protected:
  void SetUp() override { ResetShellGlobals(); }
};

// Returns the grid's open in-place editor as a CInPlaceEdit, or nullptr when none is open; the
// tests compare with nullptr to prove that no editor appeared.
CInPlaceEdit* OpenEditor(CGridCtrl& grid) { return OpenEditorOf<CInPlaceEdit>(grid); }

TEST_F(GridMouse, AClickOnANumberFocusesAndSelectsTheName) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  host.owner.Clear();
  // Column 0 of row 4 is pressed, yet the focus and the single selected cell land on column 1 of
  // that row.
  SendClick(&grid, CellCentre(grid, 4, 0));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
  EXPECT_EQ(grid.GetItemState(4, 1), GVIS_SELECTED);
  EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(4, 1, 4, 1));
  // The notices arrive during the click itself: first the old focus (1,1) changing, then the new
  // focus (4,1) changed.
  EXPECT_EQ(host.owner.NotifyCodes(),
            (std::vector<Notice>{Notify(LVN_ITEMCHANGING, 1, 1), Notify(LVN_ITEMCHANGED, 4, 1)}));
  // The release's command is posted: it arrives after the notices.
  ASSERT_TRUE(PumpUntil([&] { return host.owner.notices.size() == 3; }));
  // Command(2724) is what a left release posts in these tests; here it only has to come after the
  // two notices.
  EXPECT_EQ(host.owner.notices.back(), Command(2724));
  // The command's lParam carries the grid seen through its CMessageTarget base, so the comparison
  // casts to that base before taking the number.
  EXPECT_EQ(host.owner.commandSources.back(), reinterpret_cast<LPARAM>(static_cast<CMessageTarget*>(&grid)));
}

TEST_F(GridMouse, PressesOutsideTheDataRowsChangeNothing) {
  // A header cell is a cell: its release still posts the command.
  const struct {
    const char* what;
    QPoint point;
    std::vector<Notice> notices;
  } cases[] = {{"header row", QPoint(150, 5), {Command(2724)}},
               {"below the rows", QPoint(150, 195), {}},
               {"left of the grid", QPoint(-3, 40), {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpPresetGrid(grid);
    host.owner.Clear();
    SendClick(&grid, c.point);
    // The preset state is focus (1,1) with row 1 selected across columns 0 and 1, and none of
    // these presses moves it.
    EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1));
    EXPECT_EQ(grid.GetSelectedCellRange(), CCellRange(1, 0, 1, 1));
    // Pumping lets a posted command arrive before the notices are compared, so the header case
    // sees its command and the others prove that none came.
    PumpEvents(0);
    EXPECT_EQ(host.owner.notices, c.notices);
  }
}

TEST_F(GridMouse, ShiftAndCtrlClicksExtendTheSelection) {
  const struct {
    const char* what;
    Qt::KeyboardModifiers mods;
    BOOL singleRow;
    CCellRange expected;
    int count;
  } cases[] = {
      {"Shift selects from the focus to the click", Qt::ShiftModifier, TRUE, CCellRange(2, 1, 5, 1), 4},
      {"Ctrl with single-row selection: only the clicked cell", Qt::ControlModifier, TRUE, CCellRange(5, 1, 5, 1), 1},
      {"Ctrl otherwise keeps the earlier selection", Qt::ControlModifier, FALSE, CCellRange(2, 1, 5, 1), 2},
      {"a plain click replaces it", Qt::NoModifier, FALSE, CCellRange(5, 1, 5, 1), 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpPresetGrid(grid);
    grid.SetSingleRowSelection(c.singleRow);
    // The first click puts focus and selection on (2,1), the anchor that Shift extends from.
    SendClick(&grid, CellCentre(grid, 2, 1));
    SendClick(&grid, CellCentre(grid, 5, 1), Qt::LeftButton, c.mods);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(5, 1));
    EXPECT_EQ(grid.GetSelectedCellRange(), c.expected);
    // With Ctrl and no single-row selection, the range spans rows 2 to 5 but only the two clicked
    // cells are selected, so the count is 2 and not 4.
    EXPECT_EQ(grid.GetSelectedCount(), c.count);
  }
}

TEST_F(GridMouse, AClickKeepsTheCellsOtherStateBits) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  grid.SetItemState(3, 1, GVIS_READONLY | GVIS_MODIFIED);
  SendClick(&grid, CellCentre(grid, 3, 1));
  // The click adds GVIS_SELECTED to the bits already set instead of overwriting them.
  EXPECT_EQ(grid.GetItemState(3, 1), GVIS_SELECTED | GVIS_READONLY | GVIS_MODIFIED);
  // Delete reaches the focused cell, and because it is read-only its text stays "Preset 3".
  SendKeyStroke(&grid, Qt::Key_Delete);
  EXPECT_EQ(grid.GetItemText(3, 1), "Preset 3") << "still read-only";
}

TEST_F(GridMouse, DoubleClicksInThePresetGridReachTheOwner) {
  const struct {
    int col;
    Notice notice;
  } cases[] = {{1, Notify(NM_DBLCLK, 3, 1)}, {0, Notify(NM_DBLCLK, 3, 0)}};
  for (const auto& c : cases) {
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpPresetGrid(grid);
    host.owner.Clear();
    // Both columns move the focus to (3,1), but the NM_DBLCLK notice keeps the column that was
    // actually hit.
    DoubleClick(&grid, CellCentre(grid, 3, c.col));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1));
    EXPECT_EQ(host.owner.NotifyCodes(),
              (std::vector<Notice>{Notify(LVN_ITEMCHANGING, 1, 1), Notify(LVN_ITEMCHANGED, 3, 1), c.notice}));
    // Both releases post their command, the one after the double click too.
    ASSERT_TRUE(PumpUntil([&] { return host.owner.notices.size() == 5; }));
    EXPECT_EQ(host.owner.notices[3], Command(2724));
    EXPECT_EQ(host.owner.notices[4], Command(2724));
    EXPECT_EQ(OpenEditor(grid), nullptr) << "no editor in a grid that is not editable";
  }
}

TEST_F(GridMouse, RightClicksShowThePopupAndSendItsCommandToTheParent) {
  // The presenter lives across every case, recording each popup it shows and answering with
  // `answer`, so `shown` is cleared per case.
  CAnsweringMenuPresenter popup;
  const struct {
    const char* what;
    // A function of the grid, because a cell's centre can only be computed once that case's grid
    // exists.
    QPoint (*point)(const CGridCtrl&);
    bool menu;
    CCellID rightClicked;
    CCellID focus;
    CCellRange selection;
  } cases[] = {
      {"header row: no menu", [](const CGridCtrl&) { return QPoint(100, 5); }, false, CCellID(), CCellID(2, 1),
       CCellRange(2, 1, 2, 1)},
      {"below the cells: no menu", [](const CGridCtrl&) { return QPoint(100, 195); }, false, CCellID(), CCellID(2, 1),
       CCellRange(2, 1, 2, 1)},
      {"the focus cell: menu, selection kept", [](const CGridCtrl& g) { return CellCentre(g, 2, 1); }, true,
       CCellID(2, 1), CCellID(2, 1), CCellRange(2, 1, 2, 1)},
      {"another name: focus cleared, its row selected", [](const CGridCtrl& g) { return CellCentre(g, 5, 1); }, true,
       CCellID(5, 1), CCellID(), CCellRange(5, 1, 5, 1)},
      {"a number: the stored cell has column 0", [](const CGridCtrl& g) { return CellCentre(g, 4, 0); }, true,
       CCellID(4, 0), CCellID(), CCellRange(4, 1, 4, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpPresetGrid(grid);
    // A left click first puts focus and selection on (2,1), the state every case starts from.
    SendClick(&grid, CellCentre(grid, 2, 1));
    // Pumping here lets the left release's posted command arrive before Clear, so it is not taken
    // for the menu's command.
    PumpEvents(0);
    host.owner.Clear();
    popup.shown.clear();
    popup.answer = ID_GRID_DELETE_PRESET;
    SendMousePress(&grid, c.point(grid), Qt::RightButton);
    SendMouseRelease(&grid, c.point(grid), Qt::RightButton);
    EXPECT_EQ(popup.shown.size(), c.menu ? 1u : 0u);
    // The stored cell keeps the column actually hit (0 for a number), while focus and selection
    // use column 1.
    EXPECT_EQ(grid.GetRightClickedCell(), c.rightClicked);
    EXPECT_EQ(grid.GetFocusCell(), c.focus);
    EXPECT_EQ(grid.GetSelectedCellRange(), c.selection);
    if (!c.menu) continue;
    EXPECT_EQ(popup.shown.back().flags, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
    EXPECT_EQ(popup.shown.back().texts,
              (std::vector<std::string>{"Load Machine Preset(&E)", "Save As Machine Preset(&I)",
                                        "Delete Machine Preset(&D)"}));
    // The menu's choice reaches the owner as a posted WM_COMMAND, so the test waits for it.
    ASSERT_TRUE(PumpUntil([&] { return !host.owner.notices.empty() && host.owner.notices.back().msg == WM_COMMAND; }));
    EXPECT_EQ(host.owner.notices.back(), Command(ID_GRID_DELETE_PRESET));
    // When a right click moves off the focus, the owner hears only that (2,1) is changing; no cell
    // gains focus, so no ITEMCHANGED follows.
    if (c.focus == CCellID()) {
      EXPECT_EQ(host.owner.NotifyCodes(), (std::vector<Notice>{Notify(LVN_ITEMCHANGING, 2, 1)}));
    } else {
      EXPECT_TRUE(host.owner.NotifyCodes().empty());
    }
    // The keys work at once after the menu (no lingering gesture).
    grid.SetFocusCell(3, 1);
    // Down from (3,1) must reach (4,1) at once; a gesture still held from the right click would
    // keep the key from moving the focus.
    SendKeyStroke(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
  }
}

TEST_F(GridMouse, PopupTextsFollowTheLanguageAndAClosedMenuSendsNothing) {
  CAnsweringMenuPresenter popup;
  g_bChinese = 1;
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  host.owner.Clear();
  // An answer of 0 closes the menu without a choice.
  popup.answer = 0;
  // Only the press is sent, and the popup is already recorded after it, so the menu is shown on
  // the press.
  SendMousePress(&grid, CellCentre(grid, 3, 1), Qt::RightButton);
  ASSERT_EQ(popup.shown.size(), 1u);
  EXPECT_EQ(popup.shown.back().texts,
            (std::vector<std::string>{"加载 机器预置场景(&E)", "另存为 机器预置场景(&I)", "删除 机器预置场景(&D)"}));
  PumpEvents(0);
  // Other notices may come, but no WM_COMMAND.
  for (const Notice& n : host.owner.notices) EXPECT_NE(n.msg, static_cast<UINT>(WM_COMMAND));
  // g_bChinese is put back so that anything after this test builds English menus.
  g_bChinese = 0;
}

// ---- Editing

// An editable grid of names.
void SetUpEditableGrid(CGridCtrl& grid) {
  SetUpPresetGrid(grid);
  grid.SetEditable(TRUE);
  // Tests below rely on this focus: typing opens the editor on (2,1), and Return shows "Preset 2".
  grid.SetFocusCell(2, 1);
}

TEST_F(GridMouse, ADoubleClickOpensTheEditorOnTheReleaseThatFollows) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  host.owner.Clear();
  const QPoint at = CellCentre(grid, 3, 1);
  SendClick(&grid, at);
  SendDoubleClick(&grid, at, Qt::LeftButton);
  // The double-click event alone opens nothing; the editor waits for the release after it.
  EXPECT_EQ(OpenEditor(grid), nullptr);
  SendMouseRelease(&grid, at, Qt::LeftButton);
  CInPlaceEdit* editor = OpenEditor(grid);
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), "Preset 3");
  // Started with the mouse, the editor keeps the arrow keys for itself instead of ending the edit
  // on them.
  EXPECT_FALSE(editor->ExitsOnArrows()) << "started with the mouse";
  EXPECT_EQ(host.owner.NotifyCodes().back(), Notify(LVN_BEGINLABELEDIT, 3, 1));
}

// How an edit ends, and what the grid and its owner see.
TEST_F(GridMouse, EditsEndedByReturnEscapeAndAClickElsewhere) {
  const struct {
    const char* what;
    std::function<void(CGridCtrl&, QWidget*)> end;
    std::string text;
    bool modified;
    CCellID focusAfter;
  } cases[] = {
      {"Return stores the text",
       [](CGridCtrl&, QWidget* e) { SendKeyStroke(e, Qt::Key_Return); },
       "Preset x",
       true,
       {3, 1}},
      {"Escape restores it",
       [](CGridCtrl&, QWidget* e) { SendKeyStroke(e, Qt::Key_Escape); },
       "Preset 3",
       false,
       {3, 1}},
      {"a click elsewhere stores it",
       [](CGridCtrl& g, QWidget*) { SendClick(&g, CellCentre(g, 5, 1)); },
       "Preset x",
       true,
       {5, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CGridCtrl& grid = *host.grid;
    SetUpEditableGrid(grid);
    // The focus is already on row 3, so the double click does not move it.
    grid.SetFocusCell(3, 1);
    DoubleClick(&grid, CellCentre(grid, 3, 1));
    // QPointer because the editor deletes itself once the edit ends; a raw pointer would dangle in
    // the wait at the end.
    QPointer<CInPlaceEdit> editor = OpenEditor(grid);
    ASSERT_TRUE(editor);
    // Backspace removes the final "3" and typing gives "Preset x", which holds only if the editor
    // opens with the caret at the end.
    SendKeyStroke(editor, Qt::Key_Backspace);
    TypeText(editor, "x");
    // Cleared after typing, so the notices checked are only those of ending the edit.
    host.owner.Clear();
    c.end(grid, editor);
    EXPECT_EQ(grid.GetItemText(3, 1), c.text);
    EXPECT_EQ(grid.GetModified(3, 1), c.modified ? TRUE : FALSE);
    const auto codes = host.owner.NotifyCodes();
    ASSERT_FALSE(codes.empty());
    // The end notice comes first, before any focus notices that a click on (5,1) produces.
    EXPECT_EQ(codes.front(), Notify(LVN_ENDLABELEDIT, 3, 1));
    EXPECT_EQ(std::count(codes.begin(), codes.end(), Notify(LVN_ENDLABELEDIT, 3, 1)), 1) << "one end notice";
    EXPECT_EQ(grid.GetFocusCell(), c.focusAfter);
    // The editor closes itself.
    ASSERT_TRUE(PumpUntil([&] { return editor.isNull(); }));
  }
}

TEST_F(GridMouse, InADialogReturnAndEscapeEndTheEditNotTheDialog) {
  CSamplesDialog dialog;
  // The grid sits inside a dialog that counts its OK and Cancel answers, so a key that got through
  // to the dialog would show in those counts.
  CGridCtrl& grid = dialog.top;
  SetUpEditableGrid(grid);
  for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
    SCOPED_TRACE(key);
    ASSERT_TRUE(GiveFocus(&grid));
    // Typing W on the focused (2,1) opens an editor holding "w".
    SendKeyStroke(&grid, Qt::Key_W);
    QPointer<CInPlaceEdit> editor = OpenEditor(grid);
    ASSERT_TRUE(editor);
    // The key must go to the editor, so the test waits until the editor has focus.
    ASSERT_TRUE(PumpUntil([&] { return editor->hasFocus(); }));
    SendKeyStroke(editor, key);
    // GetLastKey reports the key that ended the edit as a VK code.
    EXPECT_EQ(editor->GetLastKey(), key == Qt::Key_Return ? VK_RETURN : VK_ESCAPE);
    // Return stores "w"; in the second pass Escape restores the text the first pass stored, also
    // "w", so one expectation fits both keys.
    EXPECT_EQ(grid.GetItemText(2, 1), "w");
    ASSERT_TRUE(PumpUntil([&] { return editor.isNull(); }));
  }
  EXPECT_EQ(dialog.oks, 0);
  EXPECT_EQ(dialog.cancels, 0);
  // Without an editor the dialog hears them.
  ASSERT_TRUE(GiveFocus(&grid));
  // With editing off, W or Escape can no longer open or end an editor, so Escape goes on to the
  // dialog as a cancel.
  grid.SetEditable(FALSE);
  SendKeyStroke(&grid, Qt::Key_Escape);
  EXPECT_EQ(dialog.cancels, 1);
}

TEST_F(GridMouse, EndingWithDownMovesOnAndOpensTheNextEditor) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  // Row 6 is the grid's last row, so Down must wrap to row 1.
  grid.SetFocusCell(6, 1);
  // Started by typing: arrows end the edit.
  SendKeyStroke(&grid, Qt::Key_Z);
  QPointer<CInPlaceEdit> first = OpenEditor(grid);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->text(), "z") << "a typed key replaces the text";
  host.owner.Clear();
  SendKeyStroke(first, Qt::Key_Down);
  EXPECT_EQ(grid.GetItemText(6, 1), "z");
  EXPECT_EQ(grid.GetFocusCell(), CCellID(1, 1)) << "Down after the last row goes to the first";
  CInPlaceEdit* second = OpenEditor(grid);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, first.data());
  EXPECT_EQ(second->GetRow(), 1);
  EXPECT_EQ(second->selectedText(), "Preset 1");
  // The old edit ends on (6,1), the focus leaves (6,1), and a new edit begins on (1,1); no
  // ITEMCHANGED notice appears in between.
  EXPECT_EQ(host.owner.NotifyCodes(),
            (std::vector<Notice>{Notify(LVN_ENDLABELEDIT, 6, 1), Notify(LVN_ITEMCHANGING, 6, 1),
                                 Notify(LVN_BEGINLABELEDIT, 1, 1)}));
  ASSERT_TRUE(PumpUntil([&] { return first.isNull(); }));
}

TEST_F(GridMouse, AnUnchangedTextIsNotModifiedButStillReported) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  SendKeyStroke(&grid, Qt::Key_Return);
  CInPlaceEdit* editor = OpenEditor(grid);
  ASSERT_NE(editor, nullptr);
  // "Preset 2" has 8 characters, so a caret at the end sits at position 8.
  EXPECT_EQ(editor->cursorPosition(), 8) << "Return starts with the caret at the end";
  host.owner.Clear();
  // Tab ends the edit without a change to the text and moves the focus to the next row.
  SendKeyStroke(editor, Qt::Key_Tab);
  EXPECT_FALSE(grid.GetModified(2, 1));
  EXPECT_EQ(host.owner.NotifyCodes().front(), Notify(LVN_ENDLABELEDIT, 2, 1));
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 1)) << "Tab moves on";
}

TEST_F(GridMouse, NoEditorOnReadOnlyOrMissingCells) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpEditableGrid(grid);
  grid.SetItemState(4, 1, grid.GetItemState(4, 1) | GVIS_READONLY);
  // Three refusals: a read-only cell, a row past the end, and the (-1,-1) id that means no cell.
  grid.BeginCellEdit(4, 1, VK_LBUTTON);
  grid.BeginCellEdit(99, 1, VK_LBUTTON);
  grid.BeginCellEdit(-1, -1, VK_LBUTTON);
  EXPECT_EQ(OpenEditor(grid), nullptr);
}

TEST_F(GridMouse, WithDragAndDropAPressInTheFocusedGridLeavesNothingSelected) {
  GridHost host;
  CGridCtrl& grid = *host.grid;
  SetUpPresetGrid(grid);
  grid.EnableDragAndDrop(TRUE);
  // The press below depends on the grid already having focus, so the test waits until it has.
  grid.setFocus();
  ASSERT_TRUE(PumpUntil([&] { return grid.hasFocus(); }));
  SendMousePress(&grid, CellCentre(grid, 3, 1), Qt::LeftButton);
  // With drag and drop on, a press waits as a possible drag instead of selecting at once.
  EXPECT_EQ(grid.GetMouseMode(), MOUSE_PREPARE_DRAG);
  SendMouseRelease(&grid, CellCentre(grid, 3, 1), Qt::LeftButton);
  // The release after a drag that never started leaves no selection and no focus.
  EXPECT_EQ(grid.GetSelectedCount(), 0);
  EXPECT_EQ(grid.GetFocusCell(), CCellID());
}

}  // namespace

}  // namespace KTV_SUITE_ID
