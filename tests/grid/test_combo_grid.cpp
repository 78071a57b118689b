// The combo grid's allowed texts, its drop-down list editor, and the
// in-place edit's typing rules, growth and keys.
#include "GridTestSupport.h"

#include "grid/InPlaceEdit.h"
#include "grid/InPlaceList.h"
#include "platform/qt/FontMapping.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QFontMetrics>

namespace KTV_SUITE_ID {

using namespace gridtest;

namespace {

class ComboGrid : public QtFixture {
protected:
  // Every test starts from the reset shell globals.
  void SetUp() override { ResetShellGlobals(); }
};

// An editable grid: a header row, the number column, a name column and a
// mode column whose texts are limited to three choices.
void SetUpModeGrid(CComboGridCtrl& grid) {
  // The grid has a header row and five data rows, and three columns of which column 0 is fixed.
  grid.SetRowCount(6);
  grid.SetColumnCount(3);
  grid.SetFixedRowCount(1);
  grid.SetFixedColumnCount(1);
  grid.SetColumnWidth(1, 120);
  grid.SetColumnWidth(2, 60);
  // ASSERT inside this void helper returns from the helper alone, and the calling test carries on.
  ASSERT_TRUE(grid.SetColumnChoices(2, {"Stereo", "Mono", "Surround wide"}));
  for (int r = 1; r < 6; ++r) {
    grid.SetItemText(r, 1, "Name " + std::to_string(r));
    // "Mono" is one of column 2's choices, so each of these texts is accepted.
    grid.SetItemText(r, 2, "Mono");
  }
  grid.SetFocusCell(1, 1);
}

TEST_F(ComboGrid, ColumnsWithChoicesAcceptOnlyTheirTexts) {
  CComboGridCtrl grid;
  SetUpModeGrid(grid);
  // Column 0 is fixed, so the list is refused and none is stored for it.
  EXPECT_FALSE(grid.SetColumnChoices(0, {"x"})) << "a fixed column takes no list";
  EXPECT_EQ(grid.FindColumnChoices(0), nullptr);

  const struct {
    int row;
    int col;
    std::string text;
    BOOL accepted;
  } cases[] = {
      {2, 2, "Stereo", TRUE},      {2, 2, "stereo", FALSE},  {2, 2, "Jazz", FALSE},   {2, 2, "", FALSE},
      {0, 2, "Any heading", TRUE}, {2, 1, "Any name", TRUE}, {9, 2, "Stereo", FALSE},
  };
  for (const auto& c : cases) {
    // The text before each call is kept so that a refused text can be shown to leave the cell
    // unchanged.
    const std::string before = grid.GetItemText(c.row, c.col);
    EXPECT_EQ(grid.SetItemText(c.row, c.col, c.text), c.accepted) << c.text;
    EXPECT_EQ(grid.GetItemText(c.row, c.col), c.accepted ? c.text : before) << c.text;
  }
  // A later list for the same column is kept but never consulted.
  EXPECT_TRUE(grid.SetColumnChoices(2, {"Jazz"}));
  // "Jazz" is still refused, so the first list set for a column is the one that is checked.
  EXPECT_FALSE(grid.SetItemText(3, 2, "Jazz"));
}

TEST_F(ComboGrid, ARefusedItemTextChangesNoFieldAtAll) {
  CComboGridCtrl grid;
  SetUpModeGrid(grid);
  GridItem item;
  item.row = 2;
  item.col = 2;
  item.mask = GVIF_TEXT | GVIF_PARAM | GVIF_FORMAT | GVIF_STATE | GVIF_BKCLR;
  item.szText = "Jazz";
  item.lParam = 5;
  item.nFormat = DT_RIGHT;
  item.state = GVIS_SELECTED;
  item.crBkClr = RGB(9, 9, 9);
  // A refused text stops the whole item. Data, format and selection all keep their old values
  // along with the text.
  EXPECT_FALSE(grid.SetItem(&item));
  EXPECT_EQ(grid.GetItemText(2, 2), "Mono");
  EXPECT_EQ(grid.GetItemData(2, 2), 0);
  EXPECT_EQ(grid.GetItemFormat(2, 2), 0u);
  EXPECT_FALSE(grid.IsCellSelected(2, 2));

  item.szText = "Stereo";
  EXPECT_TRUE(grid.SetItem(&item));
  EXPECT_EQ(grid.GetItemText(2, 2), "Stereo");
  EXPECT_EQ(grid.GetItemSecondText(2, 2), "Mono") << "the item setter keeps the second text";
  EXPECT_EQ(grid.GetItemData(2, 2), 5);
  EXPECT_TRUE(grid.IsCellSelected(2, 2));
  // Row 6 is one past the last row (0 to 5).
  item.row = 6;
  EXPECT_FALSE(grid.SetItem(&item));
  EXPECT_FALSE(grid.SetItem(nullptr));
}

TEST_F(ComboGrid, AComboCellEditsWithAListOfOnlyItsChoices) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  grid.SetFocusCell(2, 2);
  host.owner.Clear();
  DoubleClick(&grid, CellCentre(grid, 2, 2));
  // A QPointer becomes null once the editor is deleted. The test can then wait for the posted
  // close.
  QPointer<CInPlaceList> list = OpenEditorOf<CInPlaceList>(grid);
  ASSERT_TRUE(list);
  EXPECT_EQ(OpenEditorOf<CInPlaceEdit>(grid), nullptr);
  std::vector<std::string> offered;
  for (int i = 0; i < list->count(); ++i) offered.push_back(list->itemText(i).toStdString());
  EXPECT_EQ(offered, (std::vector<std::string>{"Stereo", "Mono", "Surround wide"}));
  EXPECT_EQ(list->currentText(), "Mono") << "the cell's text is selected";
  // "Surround wide" is wider than the 60-pixel column, so the list opens wider than its cell. Its
  // view is at least as wide as that text.
  EXPECT_EQ(list->maxVisibleItems(), 4);
  // Its choices are wider than the cell: it opens wider.
  GridRect cell;
  ASSERT_TRUE(grid.GetCellRect(2, 2, &cell));
  EXPECT_GT(list->width(), cell.Width());
  EXPECT_GE(list->view()->minimumWidth(), QFontMetrics(grid.GetFont()).horizontalAdvance("Surround wide"));

  // Down picks the next choice; Return (released) ends the edit.
  SendKeyStroke(list->EditField(), Qt::Key_Down);
  EXPECT_EQ(list->currentText(), "Surround wide");
  SendKeyStroke(list->EditField(), Qt::Key_Return);
  EXPECT_EQ(grid.GetItemText(2, 2), "Surround wide");
  EXPECT_EQ(host.owner.NotifyCodes().back(), Notify(LVN_ENDLABELEDIT, 2, 2));
  // Events are pumped until the posted close deletes the list.
  ASSERT_TRUE(PumpUntil([&] { return list.isNull(); }));
}

TEST_F(ComboGrid, ATypedTextOutsideTheChoicesLeavesTheCell) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  grid.SetFocusCell(3, 2);
  // An unshifted key starts the edit as its lowercase letter, which replaces the cell's text.
  SendKeyStroke(&grid, Qt::Key_J);
  CInPlaceList* list = OpenEditorOf<CInPlaceList>(grid);
  ASSERT_NE(list, nullptr);
  ASSERT_TRUE(list->HasEditField());
  EXPECT_EQ(list->currentText(), "j") << "the typed key replaces the text";
  TypeText(list->EditField(), "azz");
  host.owner.Clear();
  // After the typed text "jazz", Tab ends the edit. Because the text is not a choice, the cell
  // keeps "Mono", yet the end is still reported.
  SendKeyStroke(list->EditField(), Qt::Key_Tab);
  EXPECT_EQ(grid.GetItemText(3, 2), "Mono");
  EXPECT_EQ(host.owner.NotifyCodes().front(), Notify(LVN_ENDLABELEDIT, 3, 2)) << "the end is still reported";
}

TEST_F(ComboGrid, ListEditsEndedByEscapeAndCtrlDown) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  grid.SetFocusCell(2, 2);
  DoubleClick(&grid, CellCentre(grid, 2, 2));
  CInPlaceList* list = OpenEditorOf<CInPlaceList>(grid);
  ASSERT_NE(list, nullptr);
  SendKeyStroke(list->EditField(), Qt::Key_Up);
  EXPECT_EQ(list->currentText(), "Stereo");
  SendKeyStroke(list->EditField(), Qt::Key_Escape);
  // Escape restores the cell's text even though Up had moved the list to "Stereo".
  EXPECT_EQ(grid.GetItemText(2, 2), "Mono") << "Escape restores the text";

  grid.SetFocusCell(2, 2);
  DoubleClick(&grid, CellCentre(grid, 2, 2));
  list = OpenEditorOf<CInPlaceList>(grid);
  ASSERT_NE(list, nullptr);
  SendKeyStroke(list->EditField(), Qt::Key_Up);
  host.owner.Clear();
  // Ctrl+Down always ends the edit and moves on, opening the next list.
  SendKeyStroke(list->EditField(), Qt::Key_Down, Qt::ControlModifier);
  // Ctrl+Down commits "Stereo", moves the focus one row down in the same column, and opens a list
  // there.
  EXPECT_EQ(grid.GetItemText(2, 2), "Stereo");
  EXPECT_EQ(grid.GetFocusCell(), CCellID(3, 2));
  CInPlaceList* next = OpenEditorOf<CInPlaceList>(grid);
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetRow(), 3);
}

TEST_F(ComboGrid, AClickElsewhereEndsAListEditOfEitherStyle) {
  for (UINT style : {CBS_DROPDOWN, CBS_DROPDOWNLIST}) {
    SCOPED_TRACE(style);
    GridHost host;
    CComboGridCtrl& grid = *host.grid;
    SetUpModeGrid(grid);
    grid.SetComboStyle(style);
    grid.SetFocusCell(2, 2);
    DoubleClick(&grid, CellCentre(grid, 2, 2));
    QPointer<CInPlaceList> list = OpenEditorOf<CInPlaceList>(grid);
    ASSERT_TRUE(list);
    // The drop-down-list style has no edit field, so the key goes to the list itself.
    SendKeyStroke(list->HasEditField() ? static_cast<QWidget*>(list->EditField()) : list.data(), Qt::Key_Up);
    host.owner.Clear();
    // Clicking another cell commits the current choice, reports the end, and moves the focus to
    // the clicked cell.
    SendClick(&grid, CellCentre(grid, 4, 1));
    EXPECT_EQ(grid.GetItemText(2, 2), "Stereo");
    EXPECT_EQ(host.owner.NotifyCodes().front(), Notify(LVN_ENDLABELEDIT, 2, 2));
    EXPECT_EQ(grid.GetFocusCell(), CCellID(4, 1));
    ASSERT_TRUE(PumpUntil([&] { return list.isNull(); }));
  }
}

TEST_F(ComboGrid, TheDropDownListStyleOffersNoEditField) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  grid.SetComboStyle(CBS_DROPDOWNLIST);
  grid.SetItemText(4, 2, "Stereo");
  grid.SetFocusCell(4, 2);
  DoubleClick(&grid, CellCentre(grid, 4, 2));
  CInPlaceList* list = OpenEditorOf<CInPlaceList>(grid);
  ASSERT_NE(list, nullptr);
  EXPECT_FALSE(list->HasEditField());
  EXPECT_FALSE(list->isEditable());
  SendKeyStroke(list, Qt::Key_Down);
  SendKeyStroke(list, Qt::Key_Return);
  // Down moves from "Stereo" to the next choice in the given order, "Mono", and Return commits it.
  EXPECT_EQ(grid.GetItemText(4, 2), "Mono");
}

// ---- The in-place edit

TEST_F(ComboGrid, TypingIsLimitedToEightOneByteCharacters) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  grid.SetItemText(1, 1, "Short");
  grid.SetFocusCell(1, 1);
  // Shift+A starts the edit with "A". Of the nine letters typed after it, only seven fit.
  SendKeyStroke(&grid, Qt::Key_A, Qt::ShiftModifier);
  CInPlaceEdit* edit = OpenEditorOf<CInPlaceEdit>(grid);
  ASSERT_NE(edit, nullptr);
  TypeText(edit, "BCDEFGHIJ");
  EXPECT_EQ(edit->text(), "ABCDEFGH") << "a ninth character is refused";
  SendKeyStroke(edit, Qt::Key_Backspace);
  // The double-byte character is dropped, so the text stays at the seven characters left by
  // Backspace. A one-byte "z" still fits as the eighth.
  SendKey(edit, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("名"));
  EXPECT_EQ(edit->text(), "ABCDEFG") << "a double-byte character is dropped";
  TypeText(edit, "z");
  EXPECT_EQ(edit->text(), "ABCDEFGz");
}

TEST_F(ComboGrid, ALongCellTextIsShownWholeAndCanBeShortened) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  grid.SetItemText(1, 1, "A name of twenty chr");
  grid.SetFocusCell(1, 1);
  DoubleClick(&grid, CellCentre(grid, 1, 1));
  CInPlaceEdit* edit = OpenEditorOf<CInPlaceEdit>(grid);
  ASSERT_NE(edit, nullptr);
  // The cell's 20 characters are loaded whole, past the typing limit.
  EXPECT_EQ(edit->text(), "A name of twenty chr");
  SendKeyStroke(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "A name of twenty ch");
  TypeText(edit, "x");
  // The text is already longer than the limit, so Backspace can shorten it but typing cannot
  // lengthen it.
  EXPECT_EQ(edit->text(), "A name of twenty ch") << "no growing past the limit";
  SendKeyStroke(edit, Qt::Key_Return);
  EXPECT_EQ(grid.GetItemText(1, 1), "A name of twenty ch");
}

TEST_F(ComboGrid, TheEditGrowsWithItsTextUpToTheGridsEdge) {
  GridHost host(QSize(230, 150));
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  // A large font in a 30-pixel column makes each typed "W" widen the edit.
  grid.SetFont(MakeFont("Arial", -30));
  grid.SetColumnWidth(1, 30);
  grid.SetItemText(1, 1, "");
  grid.SetFocusCell(1, 1);
  DoubleClick(&grid, CellCentre(grid, 1, 1));
  CInPlaceEdit* edit = OpenEditorOf<CInPlaceEdit>(grid);
  ASSERT_NE(edit, nullptr);
  const int start = edit->width();
  TypeText(edit, "WWW");
  EXPECT_GT(edit->width(), start);
  const int grown = edit->width();
  SendKeyStroke(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->width(), grown) << "it never shrinks";
  TypeText(edit, "WWWWW");
  // QRect::right() is the last pixel inside the edit, so right() + 1 equal to the client width
  // means the edit ends exactly at the grid's right edge.
  EXPECT_EQ(edit->geometry().right() + 1, grid.GetClientRect().width()) << "stops at the grid's right edge";
}

TEST_F(ComboGrid, ArrowsMoveTheCaretOrEndTheEditByHowItStarted) {
  const struct {
    const char* what;
    bool byMouse;
    Qt::KeyboardModifiers mods;
    bool ends;
  } cases[] = {
      {"started with the mouse: the caret moves", true, Qt::NoModifier, false},
      {"started with the mouse, Ctrl held: ends", true, Qt::ControlModifier, true},
      {"started by typing: ends", false, Qt::NoModifier, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    GridHost host;
    CComboGridCtrl& grid = *host.grid;
    SetUpModeGrid(grid);
    grid.SetFocusCell(2, 1);
    if (c.byMouse) {
      DoubleClick(&grid, CellCentre(grid, 2, 1));
    } else {
      SendKeyStroke(&grid, Qt::Key_Q);
    }
    QPointer<CInPlaceEdit> edit = OpenEditorOf<CInPlaceEdit>(grid);
    ASSERT_TRUE(edit);
    const int caret = edit->cursorPosition();
    // The same Left press either moves the caret by one or ends the edit, depending on how the
    // edit started and on Ctrl.
    SendKeyStroke(edit, Qt::Key_Left, c.mods);
    if (!c.ends) {
      EXPECT_EQ(edit->cursorPosition(), caret - 1);
      EXPECT_TRUE(edit->isVisible());
      continue;
    }
    EXPECT_EQ(edit->GetLastKey(), VK_LEFT);
    // Column 1 is the first column that is not fixed, so Left from it keeps the focus on (2,1).
    EXPECT_EQ(grid.GetFocusCell(), CCellID(2, 1)) << "Left stops at the first data column";
    ASSERT_TRUE(PumpUntil([&] { return edit.isNull(); }));
  }
}

TEST_F(ComboGrid, EscapeReportsTheInitialTextWithItsKey) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  grid.SetFocusCell(3, 1);
  // Typing "k" starts the edit with that letter replacing "Name 3".
  SendKeyStroke(&grid, Qt::Key_K);
  CInPlaceEdit* edit = OpenEditorOf<CInPlaceEdit>(grid);
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(edit->text(), "k");
  host.owner.Clear();
  SendKeyStroke(edit, Qt::Key_Escape);
  EXPECT_EQ(edit->GetLastKey(), VK_ESCAPE);
  // Escape puts the starting text back in the edit and leaves the cell unmodified. The owner
  // receives exactly one notice, the end of the edit.
  EXPECT_EQ(edit->text(), "Name 3");
  EXPECT_EQ(grid.GetItemText(3, 1), "Name 3");
  EXPECT_FALSE(grid.GetModified(3, 1));
  EXPECT_EQ(host.owner.NotifyCodes(), (std::vector<Notice>{Notify(LVN_ENDLABELEDIT, 3, 1)}));
}

TEST_F(ComboGrid, ARightClickInTheEditShowsNoMenu) {
  GridHost host;
  CComboGridCtrl& grid = *host.grid;
  SetUpModeGrid(grid);
  DoubleClick(&grid, CellCentre(grid, 1, 1));
  CInPlaceEdit* edit = OpenEditorOf<CInPlaceEdit>(grid);
  ASSERT_NE(edit, nullptr);
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(3, 3), edit->mapToGlobal(QPoint(3, 3)));
  // The edit accepts the context-menu event itself. No popup opens and the edit stays open.
  QCoreApplication::sendEvent(edit, &menu);
  EXPECT_TRUE(menu.isAccepted());
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  EXPECT_TRUE(edit->isVisible());
}

}  // namespace

}  // namespace KTV_SUITE_ID
