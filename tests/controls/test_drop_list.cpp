/*
 * Checks a combo-style button and its popup list in two ways: the placement math in DropListRect
 * is checked without a display, and a live page is driven by synthetic mouse, key and wheel
 * events. Each fixture builds a page holding a CComBoxBtn with four filter types, selects row 0
 * and shows the page. CPage sits between the button and its parent and records every selection
 * notice and mouse-move notice. Because it stores the caption the button had when each notice
 * arrived, tests can prove that a choice is posted only after the caption has changed. TearDown
 * closes any open popup and clears the registered images so no test leaks state into the next.
 */
#include "support/QtContrast.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"

#include "controls/ButtonMessages.h"
#include "controls/ComBoxBtn.h"
#include "controls/DropListBox.h"
#include "controls/DropListWnd.h"
#include "platform/qt/ImageStore.h"

#include <QApplication>
#include <QScreen>

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// One recorded WM_DROPLIST_SELECT: wParam carries the id given to CreateDropList and lParam the
// chosen row index, as the tests below compare them.
struct Notice {
  WPARAM wParam;
  LPARAM lParam;
  std::string captionThen;  // the button's caption when the notice arrived
};

// Parent window of the button under test; it records the two notices it cares about and still lets
// the base class handle every message.
class CPage : public CWindow {
public:
  // Set in SetUp; while null, recorded captions are empty.
  CComBoxBtn* button = nullptr;
  std::vector<Notice> selections;
  std::vector<std::pair<WPARAM, LPARAM>> moves;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // The caption is read at delivery, not at posting, so captionThen shows whether the button's
    // text was already updated when the posted notice ran.
    if (msg == WM_DROPLIST_SELECT) selections.push_back({wParam, lParam, button ? button->GetWindowText() : ""});
    if (msg == WM_CTRL_MOUSEMOVE) moves.push_back({wParam, lParam});
    return CWindow::OnMessage(msg, wParam, lParam);
  }
};

// Notify id handed to CreateDropList; each selection notice must carry it back as wParam.
constexpr UINT kNotifyId = 1014;
// Row order of the list: index 0 is the initially selected item, index 2 reads "Butterworth" and
// index 3 "Chebyshev", as the tests expect.
const char* const kTypes[] = {"Linkwitz-Riley", "Bessel", "Butterworth", "Chebyshev"};

class DropList : public QtFixture {
protected:
  void SetUp() override {
    // These two image ids are the ones SetBitmaps names below; they are registered before the
    // button is created so its faces can be loaded.
    CImageStore::Instance().Register(67001, SolidImage(90, 20, qRgb(40, 50, 60)));
    CImageStore::Instance().Register(67002, SolidImage(90, 20, qRgb(60, 70, 80)));
    page.resize(300, 200);
    // Placed 20 pixels inside the usable screen area so that a four-row popup fits below the
    // button.
    page.move(Work().topLeft() + QPoint(20, 20));
    page.button = button = new CComBoxBtn(&page, 1010);
    button->move(10, 10);
    button->SetBitmaps(67001, 67002);
    // A fatal assertion in SetUp stops the test before any event is sent to a list that was never
    // created.
    ASSERT_EQ(button->CreateDropList(&page, kNotifyId), TRUE);
    for (const char* t : kTypes) button->AddItem(t);
    // Row 0 is the "last chosen" item that Escape and outside clicks must bring back.
    button->SetCurSel(0);
    page.show();
  }
  void TearDown() override {
    // A popup left open would keep grabbing input in the next test.
    if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
    CImageStore::Instance().ClearRegistered();
  }
  static QRect Work() { return QGuiApplication::primaryScreen()->availableGeometry(); }
  CDropListBox* List() const { return button->GetListBox(); }
  // In list coordinates, which is what the Send helpers expect when the list is the target.
  QPoint RowCentre(int index) const { return List()->GetItemRect(index).center(); }
  void Open() {
    // A press and release at (5, 5) inside the button opens the list; the assertion ends only this
    // helper, so callers should not rely on it to stop the test.
    SendMousePress(button, QPoint(5, 5));
    SendMouseRelease(button, QPoint(5, 5));
    ASSERT_TRUE(button->IsDropListShown());
  }
  void ClickRow(int index) {
    // The move comes first so the row under the pointer is lit before the press, as a real pointer
    // would do.
    SendMouseMove(List(), RowCentre(index));
    SendMousePress(List(), RowCentre(index));
    SendMouseRelease(List(), RowCentre(index));
  }

  CPage page;
  CComBoxBtn* button = nullptr;
};

// With 14-pixel rows and an 800 x 600 work area: a button at y 50 with height 20 ends on row 69,
// so the list starts there. Four rows give 4 x 14 + 1 = 57. Thirty rows are capped at 130 + 1. A
// button at y 524 ends on 543, and 543 + 57 = 600 still fits. One pixel lower, 544 + 57 = 601 does
// not, so the list goes above: 525 - 56 = 469.
TEST(DropListPlace, UnderTheButtonAsTallAsItsRowsElseAbove) {
  const QRect work(0, 0, 800, 600);
  const struct {
    QRect button;
    int count;
    QRect expected;
  } cases[] = {
      {{100, 50, 90, 20}, 1, {100, 69, 90, 15}},    // one row: the row's height, from the button's last line
      {{100, 50, 90, 20}, 4, {100, 69, 90, 57}},    // 4 x 14 + 1
      {{100, 50, 90, 20}, 30, {100, 69, 90, 131}},  // capped at 130 (+1), the rest scrolls
      {{100, 50, 90, 20}, 0, {100, 69, 90, 131}},   // an empty list keeps the full height
      {{100, 560, 90, 20}, 4, {100, 504, 90, 56}},  // near the bottom: above, ending at the button
      {{100, 524, 90, 20}, 4, {100, 543, 90, 57}},  // exactly reaching the bottom still fits
      {{100, 525, 90, 20}, 4, {100, 469, 90, 56}},
  };
  for (const auto& c : cases) {
    // The streamed values name the failing case.
    EXPECT_EQ(DropListRect(c.button, 90, c.count, 14, CComBoxBtn::kMaxListHeight, work), c.expected)
        << c.button.y() << " " << c.count;
  }
}

// The popup exists from CreateDropList on but stays hidden, and a mouse move over the button
// reaches the page as WM_CTRL_MOUSEMOVE with wParam 0 and the button id 1010.
TEST_F(DropList, PopupIsMadeHiddenAndNeverTakesTheFocusBeforeItOpens) {
  ASSERT_NE(button->GetDropList(), nullptr);
  EXPECT_FALSE(button->IsDropListShown());
  button->EnableMoveNotify(TRUE);
  SendMouseMove(button, QPoint(4, 4));
  ASSERT_EQ(page.moves.size(), 1u);
  EXPECT_EQ(page.moves[0], std::make_pair(WPARAM(0), LPARAM(1010))) << "the key flags, not -1";
  EXPECT_FALSE(List()->hasFocus());
}

TEST_F(DropList, PressOpensTheListUnderTheButton) {
  Open();
  // The popup's own geometry is in global coordinates, so the button's rectangle is mapped to
  // global before the two are compared.
  const QRect popup = button->GetDropList()->geometry();
  const QRect b(button->mapToGlobal(QPoint(0, 0)), button->size());
  // The popup's first line shares the button's last line, as in the first placement case.
  EXPECT_EQ(popup.top(), b.bottom());
  EXPECT_EQ(popup.left(), b.left());
  EXPECT_EQ(popup.width(), b.width());
  // Four rows at the list's own row height plus one pixel, short of the cap, so no scroll bar
  // appears.
  EXPECT_EQ(popup.height(), 4 * List()->GetItemHeight() + 1);
  EXPECT_FALSE(List()->HasScrollBar());
  EXPECT_FALSE(button->IsHovered());
}

// The choice is posted, so the page sees nothing until events are pumped; by then the caption
// already reads the new item.
TEST_F(DropList, MouseChoiceReachesTheParentAfterTheCaptionChanged) {
  Open();
  SendMouseMove(List(), RowCentre(2));
  EXPECT_EQ(List()->GetCurSel(), 2) << "the row under the mouse lights up";
  ClickRow(2);
  EXPECT_FALSE(button->IsDropListShown());
  EXPECT_EQ(button->GetWindowText(), "Butterworth");
  EXPECT_TRUE(button->IsHovered()) << "the hover look stays until the mouse comes and goes";
  EXPECT_TRUE(page.selections.empty()) << "posted, not sent";
  ASSERT_TRUE(PumpUntil([&] { return !page.selections.empty(); }));
  EXPECT_EQ(page.selections[0].wParam, kNotifyId);
  EXPECT_EQ(page.selections[0].lParam, 2);
  EXPECT_EQ(page.selections[0].captionThen, "Butterworth");
  EXPECT_EQ(button->GetCurSel(), 2);
  // The list remembers the chosen row, which FillingKeepsTheRememberedChoice relies on after a
  // refill.
  EXPECT_EQ(List()->GetRemembered(), 2);
}

TEST_F(DropList, KeysMoveAndReturnChooses) {
  Open();
  // Three Downs from row 0 reach row 3, and one Up goes back to 2; End then jumps to the last row,
  // 3.
  SendKey(List(), Qt::Key_Down);
  SendKey(List(), Qt::Key_Down);
  SendKey(List(), Qt::Key_Down);
  SendKey(List(), Qt::Key_Up);
  EXPECT_EQ(List()->GetCurSel(), 2);
  SendKey(List(), Qt::Key_End);
  EXPECT_EQ(List()->GetCurSel(), 3);
  SendKey(List(), Qt::Key_Return);
  EXPECT_FALSE(button->IsDropListShown());
  ASSERT_TRUE(PumpUntil([&] { return !page.selections.empty(); }));
  EXPECT_EQ(page.selections[0].wParam, kNotifyId);
  EXPECT_EQ(page.selections[0].lParam, 3);
  EXPECT_EQ(button->GetWindowText(), "Chebyshev");
}

TEST_F(DropList, KeyboardOpensTheList) {
  SendKey(button, Qt::Key_Space);
  EXPECT_TRUE(button->IsDropListShown());
  // Closed between the two ways so the second key is the one that has to open it.
  button->GetDropList()->Dismiss();
  // Alt+Down is the second keyboard way to open; Space was the first.
  SendKey(button, Qt::Key_Down, Qt::AltModifier);
  EXPECT_TRUE(button->IsDropListShown());
}

// Each way first moves the highlight to row 1, so a choice leaking through would show up as row 1.
TEST_F(DropList, EscapeAndOutsideClicksCloseWithoutAChoice) {
  const struct { const char* how; } ways[] = {{"escape"}, {"click outside"}, {"release outside"}};
  for (const auto& way : ways) {
    Open();
    SendKey(List(), Qt::Key_Down);
    const std::string how = way.how;
    if (how == "escape") {
      SendKey(List(), Qt::Key_Escape);
    } else if (how == "click outside") {
      SendMousePress(button->GetDropList(), QPoint(-40, 300));
    } else {
      // A press inside on row 1 followed by a release far outside must not choose row 1.
      SendMousePress(List(), RowCentre(1));
      SendMouseRelease(List(), QPoint(200, 400));
    }
    EXPECT_FALSE(button->IsDropListShown()) << how;
    PumpEvents();  // a choice would be posted as the popup closed
    EXPECT_TRUE(page.selections.empty()) << how;
    EXPECT_EQ(button->GetCurSel(), 0) << how << ": the last chosen item returns";
    EXPECT_EQ(button->GetWindowText(), "Linkwitz-Riley") << how;
  }
}

TEST_F(DropList, AGroupHeaderIsNoChoice) {
  // Rows become: 0 header "Filters", 1 "Bessel", 2 header "Shelves", 3 "Low".
  List()->ResetContent();
  ASSERT_EQ(List()->AddGroupItem(1, "Filters", RGB(200, 200, 0), RGB(255, 255, 0)), 0);
  ASSERT_EQ(List()->AddGroupItem(1, "Bessel", RGB(255, 255, 255), RGB(255, 255, 255)), 1);
  // With only group 1 present, adding to group 3 is refused with LB_ERR and adds no row, so
  // "Shelves" still lands on row 2.
  EXPECT_EQ(List()->AddGroupItem(3, "Too far", 0, 0), LB_ERR);
  ASSERT_EQ(List()->AddGroupItem(2, "Shelves", RGB(200, 200, 0), RGB(255, 255, 0)), 2);
  List()->AddGroupItem(2, "Low", RGB(255, 255, 255), RGB(255, 255, 255));
  EXPECT_EQ(List()->GetGroupCount(), 2);
  Open();
  // A click on header row 0 neither closes the list nor posts anything, which the single selection
  // counted below confirms.
  ClickRow(0);
  EXPECT_TRUE(button->IsDropListShown()) << "the list stays open";
  SendKey(List(), Qt::Key_Home);
  EXPECT_EQ(List()->GetCurSel(), 1) << "the keys pass over headers";
  ClickRow(3);
  ASSERT_TRUE(PumpUntil([&] { return !page.selections.empty(); }));
  EXPECT_EQ(page.selections.size(), 1u);
  EXPECT_EQ(page.selections[0].lParam, 3);
  // Deleting header row 2 removes group 2, so only one group remains.
  EXPECT_EQ(List()->DeleteItem(2), 2) << "a header takes its group with it";
  EXPECT_EQ(List()->GetGroupCount(), 1);
}

// Wheel deltas add up until they reach a full 120-unit notch. For example, -60 and -50 move
// nothing, and the following -10 completes the notch and moves to row 3. Every notch posts a
// choice, even one that cannot move past an end. The nine posts are 1, 2, 3, 3, 3, 2, 1, 0, 0.
TEST_F(DropList, WheelNotchesStepAndPostEvenAtTheEnds) {
  const struct {
    int delta;
    int selection;  // after the message; -1: nothing posted
  } steps[] = {
      {-120, 1}, {-120, 2}, {-60, -1}, {-50, -1}, {-10, 3}, {-120, 3},
      {-120, 3}, {120, 2},  {40, -1},  {80, 1},   {120, 0}, {120, 0},
  };
  // One post is expected for each step with a selection of 0 or more.
  size_t expectedPosts = 0;
  for (const auto& s : steps) {
    SendWheel(button, QPoint(5, 5), s.delta);
    if (s.selection >= 0) {
      ++expectedPosts;
      EXPECT_EQ(button->GetCurSel(), s.selection) << s.delta;
      EXPECT_EQ(button->GetWindowText(), kTypes[s.selection]);
    }
  }
  // Pumps until all posts arrive, then checks that no extra post followed.
  ASSERT_TRUE(PumpUntil([&] { return page.selections.size() >= expectedPosts; }));
  ASSERT_EQ(page.selections.size(), expectedPosts);
  EXPECT_EQ(page.selections[4].lParam, 3) << "past the last item: still posted";
  EXPECT_EQ(page.selections.back().lParam, 0);
}

TEST_F(DropList, DisabledWithShowNullReadsNullUntilEnabled) {
  // With sync-on-enable set, a button disabled by itself reads "NULL" in both its text and its
  // drawn face.
  button->SetSyncTextOnEnable(TRUE);
  button->EnableWindow(FALSE);
  button->SetCurSel(2);
  EXPECT_EQ(button->GetWindowText(), "NULL");
  EXPECT_EQ(button->CurrentFace().caption, "NULL");
  button->EnableWindow(TRUE);
  EXPECT_EQ(button->GetWindowText(), "Butterworth");
  EXPECT_EQ(button->CurrentFace().caption, kTypes[2]);
}

// A list set while its window is disabled (a transfer disables the whole
// view) shows the item once the window is enabled again: "NULL" belongs to
// a list disabled itself.
TEST_F(DropList, AListSetWhileItsWindowIsDisabledShowsItsItemAfterwards) {
  // Runs with the flag off and on; in both runs only the parent is disabled, so the item must show
  // once the parent is enabled again.
  for (BOOL showNull : {FALSE, TRUE}) {
    button->SetSyncTextOnEnable(showNull);
    page.setEnabled(false);
    button->SetCurSel(showNull ? 1 : 3);
    page.setEnabled(true);
    const char* item = kTypes[showNull ? 1 : 3];
    EXPECT_EQ(button->GetWindowText(), item) << showNull;
    EXPECT_EQ(button->CurrentFace().caption, item) << showNull;
  }
}

// "NULL" says the list does not apply: a list disabled only with its window
// (the whole form while the device is read) keeps showing its item, chosen
// before or meanwhile.
TEST_F(DropList, DisabledOnlyWithItsWindowAListKeepsShowingItsItem) {
  // Here the parent's disabling alone leaves the item visible; only EnableWindow(FALSE) on the
  // button brings "NULL".
  button->SetSyncTextOnEnable(TRUE);
  button->SetCurSel(1);
  page.setEnabled(false);
  EXPECT_FALSE(button->isEnabled());
  EXPECT_EQ(button->CurrentFace().caption, kTypes[1]);
  button->SetCurSel(2);
  EXPECT_EQ(button->GetWindowText(), kTypes[2]);
  EXPECT_EQ(button->CurrentFace().caption, kTypes[2]);
  button->EnableWindow(FALSE);
  EXPECT_EQ(button->CurrentFace().caption, "NULL") << "disabled itself as well";
  button->EnableWindow(TRUE);
  page.setEnabled(true);
  EXPECT_EQ(button->CurrentFace().caption, kTypes[2]);
}

// A list disabled without a disabled image of its own shows its own face
// greyed, dark as the program's other greyed lists, and its item still reads
// on it at 3:1 or more: never grey text on a blank light face.
TEST_F(DropList, DisabledWithoutADisabledImageGreysItsOwnFaceAndStillReads) {
  constexpr UINT kListFace = 697, kListHover = 698;  // the program's list faces
  CComBoxBtn list(&page, 1011);
  list.SetBitmaps(kListFace, kListHover);
  list.resize(124, 22);
  list.SetWindowText("24 dB/Oct");
  list.EnableWindow(FALSE);
  const QImage shot = RenderWidget(&list);
  // Inset 10 pixels at each side and 3 at top and bottom, so only the text area is measured.
  const QRect text = shot.rect().adjusted(10, 3, -10, -3);
  // The face must be dark and the text must still reach 3:1 against it.
  EXPECT_GE(QtTextContrast(shot, text), 3.0);
  EXPECT_LT(QtGroundColour(shot, text).lightness(), 96) << "a dark face, as the program's other greyed lists";
}

TEST_F(DropList, ManyRowsScrollAndTheKeysFollow) {
  // Four types plus twenty items make 24 rows, far past the 130-pixel cap.
  for (int i = 0; i < 20; ++i) button->AddItem("Item " + std::to_string(i));
  Open();
  EXPECT_EQ(button->GetDropList()->height(), CComBoxBtn::kMaxListHeight + 1);
  EXPECT_TRUE(List()->HasScrollBar());
  SendKey(List(), Qt::Key_End);
  // End reaches the last row, 23, and the list scrolls so that this row lies within its height.
  EXPECT_EQ(List()->GetCurSel(), 23);
  EXPECT_GT(List()->GetTopIndex(), 0) << "the chosen row is scrolled into view";
  const QRect row = List()->GetItemRect(23);
  EXPECT_LE(row.bottom(), List()->height());
  SendKey(List(), Qt::Key_Return);
  ASSERT_TRUE(PumpUntil([&] { return !page.selections.empty(); }));
  EXPECT_EQ(page.selections[0].lParam, 23);
}

TEST_F(DropList, AButtonNearTheBottomOpensAbove) {
  // The page sits 40 pixels above the bottom of the work area, too low for the list below, so it
  // must open above.
  page.move(Work().left() + 10, Work().bottom() - 40);
  Open();
  const QRect b(button->mapToGlobal(QPoint(0, 0)), button->size());
  // The popup ends one pixel above the button's top.
  EXPECT_EQ(button->GetDropList()->geometry().bottom(), b.top() - 1);
}

TEST_F(DropList, FillingKeepsTheRememberedChoice) {
  CDropListBox list;
  // Row 1 is remembered while the list is still empty.
  list.SetRemembered(1);
  list.AddString("a");
  // With a single row, index 1 does not exist yet, so nothing is selected.
  EXPECT_EQ(list.GetCurSel(), -1);
  list.AddString("b");
  EXPECT_EQ(list.GetCurSel(), 1) << "the second row brings back the remembered one";
  list.InsertString(0, "c");
  EXPECT_EQ(list.GetText(0), "c");
  // The insert at 0 shifts the remembered row from 1 to 2.
  EXPECT_EQ(list.GetCurSel(), 2) << "an insert before it keeps the same row selected";
  list.ResetContent();
  EXPECT_EQ(list.GetCount(), 0);
  // Clearing the list also resets the remembered row to 0.
  EXPECT_EQ(list.GetRemembered(), 0);
}

}  // namespace

}  // namespace KTV_SUITE_ID
