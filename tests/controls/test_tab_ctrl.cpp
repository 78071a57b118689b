/*
 * Checks the tab controls: the per-channel colour helpers, the owner-draw mode and the shared
 * custom look, the layout and selection bookkeeping of CEnTabCtrl, and its rendering, read back
 * pixel by pixel from RenderWidget. The custom look is static state set through
 * CEnTabCtrl::SetCustomLook, so the fixture resets it after every test, and DressAsPageHost sets
 * it together with a back colour and mode 2. Expected pixel colours are derived from LightenColor
 * and DarkenColor, tying the rendering checks to the colour table. A recording subclass of
 * CBaseTabCtrl pins down the order of drawing steps per mode, and one test saves a gallery picture
 * only when an environment variable names a folder.
 */
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BaseTabCtrl.h"
#include "controls/BitmapDraw.h"
#include "controls/EnTabCtrl.h"
#include "model/ShellGlobals.h"

#include <QDir>
#include <QPainter>

#include <cstdlib>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// QImage::pixel returns a QRgb, so expected COLORREF values are converted before they are compared
// with rendered pixels.
QRgb Rgb(COLORREF c) { return qRgb(GetRValue(c), GetGValue(c), GetBValue(c)); }

class TabCtrl : public QtFixture {
protected:
  // The custom look is static and shared by every CEnTabCtrl, so it is reset after each test to
  // keep one test's look from reaching the next.
  void TearDown() override { CEnTabCtrl::SetCustomLook(FALSE, 0); }
  // As the main view sets up its page host.
  static void DressAsPageHost(CEnTabCtrl& tabs) {
    tabs.SetBackColor(RGB(227, 228, 238));
    tabs.SetOwnerDrawMode(2);
    CEnTabCtrl::SetCustomLook(TRUE, 0x1F);
  }
  static void AddThree(CEnTabCtrl& tabs, bool chinese = false) {
    tabs.InsertItem(0, chinese ? "输入" : "Input");
    tabs.InsertItem(1, chinese ? "输出" : "Output");
    tabs.InsertItem(2, chinese ? "电平/延时" : "Level/Delay");
  }
};

TEST_F(TabCtrl, ColoursLightenAndDarkenPerChannel) {
  const struct {
    COLORREF in;
    double factor;
    bool lighten;
    COLORREF out;
  } cases[] = {
      {RGB(227, 228, 238), 1.5, true, RGB(255, 255, 255)},  {RGB(227, 228, 238), 0.75, false, RGB(170, 171, 178)},
      {RGB(100, 200, 30), 1.3, true, RGB(130, 255, 39)},    {RGB(255, 0, 0), 0.9, false, RGB(229, 0, 0)},
      {RGB(127, 168, 222), 0.9, false, RGB(114, 151, 199)}, {RGB(0, 0, 0), 1.9, true, RGB(0, 0, 0)},
      {RGB(10, 20, 30), 0.5, true, RGB(10, 20, 30)},   // a factor below 1 counts as 1
      {RGB(10, 20, 30), 1.5, false, RGB(10, 20, 30)},  // above 1 as 1
      {RGB(10, 20, 30), -1.0, false, RGB(0, 0, 0)},    // below 0 as 0
  };
  // Channels are scaled one by one, cut to 0..255 and the fraction dropped: 227 x 0.75 = 170.25
  // gives 170, 238 x 0.75 = 178.5 gives 178, 200 x 1.3 = 260 gives 255, and 255 x 0.9 = 229.5
  // gives 229.
  for (const auto& c : cases) {
    const COLORREF got = c.lighten ? LightenColor(c.in, c.factor) : DarkenColor(c.in, c.factor);
    EXPECT_EQ(got, c.out) << std::hex << c.in << " x " << c.factor;
  }
}

TEST_F(TabCtrl, OwnerDrawModeTakesOnlyZeroToTwo) {
  CEnTabCtrl tabs;
  // Mode 2 sets TCS_OWNERDRAWFIXED in the style; modes 3 and -1 are refused and leave mode 2 in
  // place.
  EXPECT_TRUE(tabs.SetOwnerDrawMode(2));
  EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
  EXPECT_FALSE(tabs.SetOwnerDrawMode(3));
  EXPECT_FALSE(tabs.SetOwnerDrawMode(-1));
  EXPECT_EQ(tabs.GetOwnerDrawMode(), 2);
  EXPECT_TRUE(tabs.SetOwnerDrawMode(0));
  EXPECT_FALSE(tabs.GetStyle() & TCS_OWNERDRAWFIXED);
  CEnTabCtrl::SetCustomLook(TRUE, ETC_FLAT);
  // Calling PreSubclassWindow again makes the control read the custom look now in force, which
  // turns owner drawing back on even at mode 0.
  tabs.PreSubclassWindow();
  EXPECT_TRUE(tabs.GetStyle() & TCS_OWNERDRAWFIXED) << "a custom look draws the tabs too";
  // Switching the look off clears its flags whatever flags are passed.
  CEnTabCtrl::SetCustomLook(FALSE, 0x1F);
  EXPECT_EQ(CEnTabCtrl::GetCustomLook(), 0u);
}

// The main view's page host: no tabs, so only the background and the 3-D
// frame around the page area show, white on the light side and
// RGB(170, 171, 178) on the dark side.
TEST_F(TabCtrl, APageHostWithoutTabsDrawsOnlyItsFrame) {
  CEnTabCtrl host;
  host.resize(300, 200);
  DressAsPageHost(host);
  // The page area keeps 2 pixels on the left, right and bottom and 4 at the top: 300 - 4 = 296
  // wide and 200 - 6 = 194 high.
  EXPECT_EQ(host.Layout().PageRect(), QRect(2, 4, 296, 194));
  EXPECT_EQ(host.FrameBaseColor(), RGB(227, 228, 238));
  const QImage image = RenderWidget(&host);
  // The frame colours are the back colour run through the helpers above: LightenColor by 1.5 gives
  // white and DarkenColor by 0.75 gives RGB(170, 171, 178), the first two rows of the colour
  // table.
  EXPECT_EQ(image.pixel(100, 2), qRgb(255, 255, 255)) << "top edge";
  EXPECT_EQ(image.pixel(2, 100), qRgb(255, 255, 255)) << "left edge";
  EXPECT_EQ(image.pixel(297, 100), qRgb(170, 171, 178)) << "right edge";
  EXPECT_EQ(image.pixel(100, 197), qRgb(170, 171, 178)) << "bottom edge";
  // RGB(240, 240, 240) is the same value the button-face test below expects for a selected tab
  // without a custom look.
  EXPECT_EQ(image.pixel(150, 100), Rgb(RGB(240, 240, 240))) << "the page area is left to the pages";
}

TEST_F(TabCtrl, TabsDrawInTheirLookColours) {
  CEnTabCtrl tabs;
  tabs.resize(400, 120);
  DressAsPageHost(tabs);
  AddThree(tabs);
  tabs.SetCurSel(1);
  QRect selected, other;
  // The ASSERTs stop the test before pixels are read from a rectangle the control could not
  // supply.
  ASSERT_TRUE(tabs.GetItemRect(1, &selected));
  ASSERT_TRUE(tabs.GetItemRect(2, &other));
  const QImage image = RenderWidget(&tabs);
  // Gradients start at the tab colour on the top row inside the edges.
  EXPECT_EQ(image.pixel(selected.center().x(), selected.top() - 1), qRgb(0, 0, 0)) << "selected: black";
  // RGB(114, 151, 199) is DarkenColor of RGB(127, 168, 222) by 0.9, a row of the colour table.
  EXPECT_EQ(image.pixel(other.center().x(), other.top() + 1), qRgb(114, 151, 199)) << "others: blue";
  // Edges of a back tab (flag 0x10): light left, dark right.
  EXPECT_EQ(image.pixel(other.left() + 1, other.center().y()), Rgb(LightenColor(RGB(114, 151, 199), 1.5)));
  EXPECT_EQ(image.pixel(other.right() - 1, other.center().y()), Rgb(DarkenColor(RGB(114, 151, 199), 0.75)));
  // Labels: red on the selected tab, near white on the others.
  bool red = false, white = false;
  // Labels are found by scanning every pixel of each tab rectangle for one exact colour; RGB(229,
  // 0, 0) matches DarkenColor of pure red by 0.9 in the colour table.
  for (int y = selected.top(); y <= selected.bottom(); ++y)
    for (int x = selected.left(); x <= selected.right(); ++x) red |= image.pixel(x, y) == qRgb(229, 0, 0);
  for (int y = other.top(); y <= other.bottom(); ++y)
    for (int x = other.left(); x <= other.right(); ++x) white |= image.pixel(x, y) == qRgb(229, 229, 229);
  EXPECT_TRUE(red);
  EXPECT_TRUE(white);
}

TEST_F(TabCtrl, WithoutACustomLookTabsUseTheButtonFace) {
  CEnTabCtrl tabs;
  tabs.resize(400, 120);
  tabs.SetOwnerDrawMode(2);
  AddThree(tabs);
  EXPECT_EQ(tabs.TabFillColor(true, 0), RGB(240, 240, 240));
  // Without a custom look an unselected tab is the button face darkened by 0.9, that is 216 on
  // each channel.
  EXPECT_EQ(tabs.TabFillColor(false, 1), DarkenColor(RGB(240, 240, 240), 0.9));
  CEnTabCtrl::SetCustomLook(TRUE, ETC_FLAT);
  EXPECT_EQ(tabs.TabFillColor(false, 1), RGB(240, 240, 240)) << "flat tabs take the back colour";
  CEnTabCtrl::SetCustomLook(TRUE, ETC_FLAT | ETC_SELECTION);
  // With ETC_SELECTION the selected tab is lightened by 1.4; 240 x 1.4 = 336 is cut to 255.
  EXPECT_EQ(tabs.TabFillColor(true, 0), LightenColor(RGB(240, 240, 240), 1.4));
}

TEST_F(TabCtrl, TheHandShowsOnlyOverTabsThatCanBeChosen) {
  CRecordingWindow view;
  CEnTabCtrl tabs(&view, 1368);
  tabs.resize(600, 120);
  AddThree(tabs);
  tabs.InsertItem(3, "Fourth");
  tabs.InsertItem(4, "Fifth");
  tabs.SetCurSel(0);
  const struct {
    int tab;
    bool hand;
  } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}, {4, true}, {-1, false}};
  for (const auto& c : cases) {
    QRect r;
    // GetItemRect fails for -1, so that case moves the mouse to a fixed point near the bottom
    // right corner instead.
    const QPoint at = tabs.GetItemRect(c.tab, &r) ? r.center() : QPoint(590, 110);
    SendMouseMove(&tabs, at);
    EXPECT_EQ(tabs.UsesHand(), c.hand) << "tab " << c.tab;
    // The hand is a bitmap cursor, so the cursor shape tells it apart from the default arrow.
    EXPECT_EQ(tabs.cursor().shape() == Qt::BitmapCursor, c.hand) << "tab " << c.tab;
  }
  // A click chooses a tab that can be chosen, and only such a tab.
  for (int tab : {3, 0, 2}) {
    QRect r;
    tabs.GetItemRect(tab, &r);
    SendClick(&tabs, r.center());
  }
  EXPECT_EQ(tabs.GetCurSel(), 2);
  EXPECT_EQ(view.Commands(), (std::vector<std::pair<int, UINT>>{{1368, TCN_SELCHANGE}}));
}

TEST_F(TabCtrl, InsertingAndDeletingKeepTheSelectedTab) {
  CEnTabCtrl tabs;
  EXPECT_EQ(tabs.GetCurSel(), -1);
  // Inserting into an empty control selects the first tab.
  tabs.InsertItem(0, "B");
  EXPECT_EQ(tabs.GetCurSel(), 0) << "the first tab is selected";
  // Inserting before the selected tab moves the selection along with it.
  tabs.InsertItem(0, "A");
  EXPECT_EQ(tabs.GetCurSel(), 1) << "B stays selected";
  // An index past the end appends, so C lands at index 2.
  tabs.InsertItem(9, "C");
  EXPECT_EQ(tabs.GetItemText(2), "C");
  // SetCurSel returns the previous selection; an index out of range returns -1 and leaves the
  // selection as it was.
  EXPECT_EQ(tabs.SetCurSel(2), 1);
  EXPECT_EQ(tabs.SetCurSel(7), -1);
  EXPECT_EQ(tabs.GetCurSel(), 2);
  // Deleting A shifts the selected C from 2 to 1; deleting C, then selected and last, leaves B at
  // 0 selected; an index past the end returns FALSE.
  EXPECT_TRUE(tabs.DeleteItem(0));
  EXPECT_EQ(tabs.GetCurSel(), 1);
  EXPECT_EQ(tabs.GetItemText(1), "C");
  EXPECT_TRUE(tabs.DeleteItem(1));
  EXPECT_EQ(tabs.GetCurSel(), 0);
  EXPECT_FALSE(tabs.DeleteItem(5));
  tabs.DeleteAllItems();
  EXPECT_EQ(tabs.GetCurSel(), -1);
  QRect r;
  EXPECT_FALSE(tabs.GetItemRect(0, &r));
}

TEST_F(TabCtrl, TabsStandInOneRowAboveThePageArea) {
  CEnTabCtrl tabs;
  tabs.resize(500, 200);
  tabs.SetItemSize(-1, 24);
  AddThree(tabs);
  QRect a, b, c;
  tabs.GetItemRect(0, &a);
  tabs.GetItemRect(1, &b);
  tabs.GetItemRect(2, &c);
  // Tabs start 2 pixels in from the corner and follow one another without a gap.
  EXPECT_EQ(a.topLeft(), QPoint(2, 2));
  EXPECT_EQ(a.height(), 24);
  EXPECT_EQ(b.left(), a.right() + 1);
  EXPECT_EQ(c.left(), b.right() + 1);
  EXPECT_GT(c.width(), a.width()) << "wider text, wider tab";
  QRect page(0, 0, 500, 200);
  // AdjustRect(FALSE) turns the window rectangle into the page area: top 2 + 24 + 2 = 28, height
  // 200 - 28 - 2 = 170, and 2 pixels off each side; AdjustRect(TRUE) undoes exactly that.
  tabs.AdjustRect(FALSE, &page);
  EXPECT_EQ(page, QRect(2, 28, 496, 170));
  tabs.AdjustRect(TRUE, &page);
  EXPECT_EQ(page, QRect(0, 0, 500, 200));
  EXPECT_EQ(tabs.HitTest(b.center()), 1);
  EXPECT_EQ(tabs.HitTest(QPoint(250, 150)), -1);
}

// A tab control that records its drawing steps.
class CRecordingTabs : public CBaseTabCtrl {
public:
  using CBaseTabCtrl::CBaseTabCtrl;
  // Each override appends one step name, so the vector records the order in which the base class
  // calls them.
  std::vector<std::string> steps;

protected:
  void DrawItem(QPainter&, const DrawItemInfo& item) override {
    steps.push_back("tab " + std::to_string(item.index) + (item.selected ? " selected" : ""));
  }
  void PaintPageFrame(QPainter&, const DrawItemInfo&) override { steps.push_back("frame"); }
  void PaintTabEdges(QPainter&, const DrawItemInfo& item) override {
    steps.push_back("edges " + std::to_string(item.index));
  }
};

// Drawn by the program (mode 2): the frame, the other tabs from the last to
// the first, the selected tab last, each followed by its edges; with mode 1
// only the tabs are the program's; with mode 0 nothing is.
TEST_F(TabCtrl, DrawingStepsRunInTheirOrder) {
  const struct {
    int mode;
    std::vector<std::string> steps;
  } cases[] = {{2, {"frame", "tab 3", "edges 3", "tab 2", "edges 2", "tab 0", "edges 0", "tab 1 selected", "edges 1"}},
               {1, {"tab 0", "tab 1 selected", "tab 2", "tab 3"}},
               {0, {}}};
  for (const auto& c : cases) {
    // The constructor takes the owner-draw mode under test.
    CRecordingTabs tabs(c.mode);
    tabs.resize(400, 100);
    for (int i = 0; i < 4; ++i) tabs.InsertItem(i, "T" + std::to_string(i));
    // Tab 1 is selected so that in mode 2 it is skipped among the back tabs and drawn last.
    tabs.SetCurSel(1);
    RenderWidget(&tabs);
    EXPECT_EQ(tabs.steps, c.steps) << "mode " << c.mode;
  }
}

TEST_F(TabCtrl, GalleryOfThreeTabsWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_TAB_PNG");
  // Without the variable the test is skipped, so ordinary runs write no files.
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_TAB_PNG to a folder to save the gallery";
  for (bool chinese : {false, true}) {
    // The sheet fits two 420 by 160 renders side by side with 8-pixel margins: 8 + 420 + 8 + 420 +
    // 8 = 864 wide and 8 + 160 + 8 = 176 high.
    QImage sheet(2 * 420 + 24, 160 + 16, QImage::Format_ARGB32);
    sheet.fill(QColor(0x1e, 0x22, 0x29));
    QPainter painter(&sheet);
    CEnTabCtrl host;
    host.resize(420, 160);
    DressAsPageHost(host);
    painter.drawImage(8, 8, RenderWidget(&host));
    CEnTabCtrl tabs;
    tabs.resize(420, 160);
    DressAsPageHost(tabs);
    AddThree(tabs, chinese);
    tabs.SetCurSel(1);
    painter.drawImage(16 + 420, 8, RenderWidget(&tabs));
    // The painter is ended before the sheet is saved.
    painter.end();
    const QString path = QDir(folder).filePath(chinese ? "tabs_zh.png" : "tabs_en.png");
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
