/*
 * Tests for the skinned button. Each button is built from a template with a 40 × 20 rectangle, and
 * SetUp registers solid images of a distinct colour for the normal, pressed, hover, disabled and
 * focus ids. Mouse, key and focus events drive the button, and each case checks which image a
 * rendered pixel shows, the caption colour, the check state and the messages the recording parent
 * receives. Other cases cover how a mask becomes the window region, radio groups, press repeat,
 * draw modes and out-of-range arguments. TearDown clears the registrations from the shared image
 * store.
 */
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BitmapDraw.h"
#include "controls/ButtonMessages.h"
#include "controls/xSkinButton.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceTypes.h"
#include "platform/qt/WindowStyles.h"

#include <QApplication>
#include <QPainter>

#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Consecutive ids from 66001. kMask is registered only by the mask test.
enum : UINT { kNormal = 66001, kPressed, kHover, kDisabled, kFocus, kMask };

QRgb ColourOf(UINT id) {
  // n is 1 to 6 here. kNormal gives (31, 213, 83) and kPressed gives (62, 186, 166), and every
  // channel stays within 0 to 255.
  const int n = static_cast<int>(id - 66000);
  return qRgb(n * 31, 240 - n * 27, (n * 83) % 256);
}

using CParent = CRecordingWindow;

CxSkinButton* MakeSkin(QWidget* parent, int id, UINT style) {
  auto* b = new CxSkinButton(parent, id);
  ControlTemplate t;
  t.id = id;
  t.className = "CxSkinButton";
  t.rect = QRect(0, 0, 40, 20);
  t.style = style;
  // The template's rectangle sets the button to 40 × 20, the same size as the solid images, so a
  // stretched skin maps one to one.
  b->ApplyTemplate(t, false);
  return b;
}

class SkinButton : public QtFixture {
protected:
  void SetUp() override {
    for (UINT id = kNormal; id <= kFocus; ++id)
      CImageStore::Instance().Register(static_cast<int>(id), SolidImage(40, 20, ColourOf(id)));
  }
  void TearDown() override { CImageStore::Instance().ClearRegistered(); }
  // Stretch mode with no mask. Passing 0 as the disabled id leaves the button with no disabled
  // image.
  static void Dress(CxSkinButton& b, UINT disabled = kDisabled) {
    b.SetSkin(kNormal, kPressed, kHover, disabled, kFocus, 0, CxSkinButton::DRAW_STRETCH);
  }
  static QRgb Shown(CxSkinButton& b) { return RenderWidget(&b).pixel(1, 1); }
};

// Masks drawn from rows of text: '#' a shape pixel, '.' white.
QImage MaskOf(const std::vector<std::string>& rows) {
  // Width is taken from the first row, so every row must be at least that long.
  QImage mask(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), QImage::Format_RGB32);
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) mask.setPixel(x, y, rows[y][x] == '#' ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
  return mask;
}

TEST(SkinMask, RunsScanFromTheBottomRowUpAndLeftToRight) {
  const struct {
    std::vector<std::string> rows;
    std::vector<QRect> runs;
  } cases[] = {
      {{".##.", "####", ".##."}, {{1, 2, 2, 1}, {0, 1, 4, 1}, {1, 0, 2, 1}}},
      {{"#..#", "...#"}, {{3, 1, 1, 1}, {0, 0, 1, 1}, {3, 0, 1, 1}}},  // a run at the last column ends there
      {{"##.##"}, {{0, 0, 2, 1}, {3, 0, 2, 1}}},
      {{"...", "..."}, {}},
  };
  for (const auto& c : cases) {
    // White is passed as the colour outside the shape. Runs come as one-pixel-high rectangles,
    // bottom row first. For example, the first case's bottom row ".##." gives (1, 2, 2, 1).
    EXPECT_EQ(MaskRuns(MaskOf(c.rows), qRgb(255, 255, 255)), c.runs) << c.rows[0];
  }
}

TEST_F(SkinButton, MaskCutsTheWindowAndLetsTheParentThrough) {
  // Scaling 4 × 4 to 40 × 20 turns each mask pixel into a 10 × 5 block. Point (1, 1) falls in the
  // '.' corner block and (20, 10) in block (2, 2), which is '#'.
  CImageStore::Instance().Register(static_cast<int>(kMask), MaskOf({".##.", "####", "####", ".##."}).scaled(40, 20));
  QWidget page;
  page.resize(80, 40);
  FillBackground(&page, QColor(10, 60, 20));
  CxSkinButton* b = MakeSkin(&page, 1781, BS_PUSHBUTTON);
  b->SetSkin(kNormal, kPressed, kHover, 0, 0, kMask, CxSkinButton::DRAW_NORMAL);
  EXPECT_EQ(b->size(), QSize(40, 20)) << "drawn 1:1, the button takes the mask's size";
  EXPECT_FALSE(b->WindowRegion().contains(QPoint(1, 1)));
  EXPECT_TRUE(b->WindowRegion().contains(QPoint(20, 10)));
  const QImage image = RenderWidget(&page);
  EXPECT_EQ(image.pixel(1, 1), qRgb(10, 60, 20)) << "a white mask corner shows the page";
  // Pixel (20, 2) lies in block (2, 0), which is '#', so the button's normal image shows there.
  EXPECT_EQ(image.pixel(20, 2), ColourOf(kNormal));
}

TEST_F(SkinButton, SkinFollowsTheState) {
  CParent parent;
  CxSkinButton* b = MakeSkin(&parent, 1837, BS_PUSHBUTTON);
  Dress(*b);
  EXPECT_EQ(b->CurrentSkin(), CxSkinButton::SKIN_NORMAL);
  EXPECT_EQ(Shown(*b), ColourOf(kNormal));
  // A move over the button starts tracking, which selects the hover image and the red caption
  // until the leave event.
  SendMouseMove(b, QPoint(3, 3));
  EXPECT_TRUE(b->IsTracking());
  EXPECT_EQ(Shown(*b), ColourOf(kHover));
  EXPECT_EQ(b->CaptionColor(), RGB(255, 0, 0)) << "hover text colour while tracking";
  SendLeave(b);
  EXPECT_EQ(Shown(*b), ColourOf(kNormal));
  EXPECT_EQ(b->CaptionColor(), RGB(0, 0, 0));
  b->setEnabled(false);
  EXPECT_EQ(Shown(*b), ColourOf(kDisabled));
  Dress(*b, 0);
  // Dressing again with 0 for the disabled id makes the still-disabled button fall back to its
  // normal image.
  EXPECT_EQ(Shown(*b), ColourOf(kNormal)) << "no disabled bitmap: the normal one";
  CxSkinButton bare;
  EXPECT_EQ(QColor(RenderWidget(&bare).pixel(1, 1)), ButtonFaceColour()) << "no skin: the button face";
}

TEST_F(SkinButton, FocusShowsTheFocusBitmap) {
  CParent parent;
  parent.resize(100, 50);
  CxSkinButton* b = MakeSkin(&parent, 1837, BS_PUSHBUTTON);
  Dress(*b);
  // The parent must be shown and active before setFocus can take effect, and focus then arrives
  // through the event loop.
  parent.show();
  parent.activateWindow();
  b->setFocus();
  ASSERT_TRUE(PumpUntil([&] { return b->hasFocus(); }));
  EXPECT_EQ(b->CurrentSkin(), CxSkinButton::SKIN_FOCUS);
  EXPECT_EQ(Shown(*b), ColourOf(kFocus));
}

TEST_F(SkinButton, DraggingOffShowsNormalUntilTheMouseReturns) {
  CParent parent;
  CxSkinButton* b = MakeSkin(&parent, 1837, BS_PUSHBUTTON);
  Dress(*b);
  SendMouseMove(b, QPoint(3, 3));
  SendMousePress(b, QPoint(3, 3));
  EXPECT_EQ(Shown(*b), ColourOf(kPressed));
  EXPECT_EQ(b->CaptionColor(), RGB(255, 0, 0)) << "hover colour while the button is down";
  // Moving off with the left button held releases the pushed look without ending the press, so
  // returning shows the pressed image again.
  SendMouseMove(b, QPoint(200, 3), Qt::LeftButton);
  EXPECT_FALSE(b->IsPushed());
  EXPECT_EQ(Shown(*b), ColourOf(kNormal));
  SendMouseMove(b, QPoint(5, 5), Qt::LeftButton);
  EXPECT_EQ(Shown(*b), ColourOf(kPressed));
  SendMouseRelease(b, QPoint(200, 5));
  EXPECT_EQ(parent.Count(WM_COMMAND), 0u) << "released outside: no click";
  SendMousePress(b, QPoint(3, 3));
  SendMouseRelease(b, QPoint(3, 3));
  EXPECT_EQ(parent.Count(WM_COMMAND), 1u);
  EXPECT_EQ(b->GetCheck(), FALSE) << "a push button never checks";
}

TEST_F(SkinButton, CheckingOneRadioUnchecksTheRestOfItsGroup) {
  CParent dialog;
  // WS_GROUP starts a group: a, b and c form one group, and next starts another.
  CxSkinButton* a = MakeSkin(&dialog, 1, BS_AUTORADIOBUTTON | WS_GROUP);
  CxSkinButton* b = MakeSkin(&dialog, 2, BS_AUTORADIOBUTTON);
  CxSkinButton* c = MakeSkin(&dialog, 3, BS_AUTORADIOBUTTON);
  CxSkinButton* next = MakeSkin(&dialog, 4, BS_AUTORADIOBUTTON | WS_GROUP);
  next->Send(BM_SETCHECK, BST_CHECKED, 0);
  a->Send(BM_SETCHECK, BST_CHECKED, 0);
  PumpEvents();
  b->Send(BM_SETCHECK, BST_CHECKED, 0);
  // Unchecking the other radios of the group happens through the event loop, so the test pumps
  // until a clears.
  ASSERT_TRUE(PumpUntil([&] { return !a->GetCheck(); }));
  EXPECT_EQ(b->GetCheck(), TRUE);
  // A click checks a radio button released over it.
  SendMousePress(c, QPoint(3, 3));
  SendMouseRelease(c, QPoint(3, 3));
  EXPECT_EQ(c->Send(BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  ASSERT_TRUE(PumpUntil([&] { return !b->GetCheck(); }));
  EXPECT_EQ(a->GetCheck(), FALSE);
  EXPECT_EQ(next->GetCheck(), TRUE) << "the next group keeps its check";
  EXPECT_EQ(Shown(*c), QColor(ButtonFaceColour()).rgb()) << "checked without skins: the face";
}

TEST_F(SkinButton, SpaceTogglesACheckBoxAndAClickDoesNot) {
  CParent dialog;
  CxSkinButton* box = MakeSkin(&dialog, 5, BS_AUTOCHECKBOX);
  Dress(*box);
  SendMousePress(box, QPoint(3, 3));
  SendMouseRelease(box, QPoint(3, 3));
  // A mouse click leaves the check box unchecked, while each Space press toggles it. The release
  // after the first press lets the second count as a new press.
  EXPECT_EQ(box->GetCheck(), FALSE);
  SendKey(box, Qt::Key_Space);
  EXPECT_EQ(box->GetCheck(), TRUE);
  EXPECT_EQ(Shown(*box), ColourOf(kPressed)) << "checked shows the pressed bitmap";
  SendKeyRelease(box, Qt::Key_Space);
  SendKey(box, Qt::Key_Space);
  EXPECT_EQ(box->GetCheck(), FALSE);
  EXPECT_EQ(dialog.Count(WM_COMMAND), 2u) << "the click and the space release";
}

TEST_F(SkinButton, HoldingRepeatsTheValueUntilReleaseOrFocusLoss) {
  CParent parent;
  CxSkinButton* b = MakeSkin(&parent, 1781, BS_PUSHBUTTON);
  // While the button is held, the repeat timer sends WM_SKIN_REPEAT carrying the control id and
  // this value.
  b->SetPressRepeat(42);
  SendMousePress(b, QPoint(3, 3));
  ASSERT_TRUE(PumpUntil([&] { return parent.Count(WM_SKIN_REPEAT) >= 2; }));
  for (const auto& m : parent.Of(WM_SKIN_REPEAT))
    EXPECT_EQ(std::make_pair(m.wParam, m.lParam), std::make_pair(WPARAM(1781), LPARAM(42)));
  SendMouseRelease(b, QPoint(3, 3));
  EXPECT_FALSE(b->IsTimerRunning(CxSkinButton::kRepeatTimer));
  SendDoubleClick(b, QPoint(3, 3));
  EXPECT_TRUE(b->IsTimerRunning(CxSkinButton::kRepeatTimer)) << "a double click presses again";
  SendFocusOut(b);
  EXPECT_FALSE(b->IsButtonDown());
  EXPECT_FALSE(b->IsTimerRunning(CxSkinButton::kRepeatTimer)) << "losing the focus ends the press";
}

TEST_F(SkinButton, DrawModesAndLimits) {
  // A 2 x 2 checker tiled over the button repeats; stretched it covers it.
  QImage checker(2, 2, QImage::Format_RGB32);
  checker.setPixel(0, 0, qRgb(255, 0, 0));
  checker.setPixel(1, 0, qRgb(0, 0, 255));
  checker.setPixel(0, 1, qRgb(0, 0, 255));
  checker.setPixel(1, 1, qRgb(255, 0, 0));
  CImageStore::Instance().Register(66100, checker);
  CxSkinButton b;
  b.resize(10, 10);
  // 7 is beyond the draw modes and comes back as DRAW_TILE. The negative focus margin comes back
  // as 0.
  b.SetSkin(66100, 0, 0, 0, 0, 0, 7, 0, -3);
  EXPECT_EQ(b.GetDrawMode(), CxSkinButton::DRAW_TILE);
  EXPECT_EQ(b.GetFocusMargin(), 0);
  QImage tiled = RenderWidget(&b);
  // Tiling repeats the checker every 2 pixels: (8, 8) maps to checker (0, 0), which is red, and
  // (9, 8) maps to (1, 0), which is blue.
  EXPECT_EQ(tiled.pixel(8, 8), qRgb(255, 0, 0));
  EXPECT_EQ(tiled.pixel(9, 8), qRgb(0, 0, 255));
  b.SetSkin(66100, 0, 0, 0, 0, 0, -1);
  // A negative mode comes back as DRAW_NORMAL.
  EXPECT_EQ(b.GetDrawMode(), CxSkinButton::DRAW_NORMAL);
  const QImage plain = RenderWidget(&b);
  EXPECT_EQ(plain.pixel(1, 1), qRgb(255, 0, 0));
  EXPECT_EQ(plain.pixel(5, 5), qRgb(0, 0, 0)) << "1:1 leaves the rest unpainted";
  b.SetSkin(66100, 0, 0, 0, 0, 0, 1);
  const QImage stretched = RenderWidget(&b);
  EXPECT_EQ(stretched.pixel(1, 1), qRgb(255, 0, 0));
  // Stretched over 10 × 10, each checker pixel covers 5 × 5, so (8, 1) takes checker (1, 0), which
  // is blue.
  EXPECT_EQ(stretched.pixel(8, 1), qRgb(0, 0, 255));
}

TEST_F(SkinButton, PreviousColourAndHandCursor) {
  CxSkinButton b;
  // SetTextColor returns the previous colour, and the first call reveals the default of black.
  EXPECT_EQ(b.SetTextColor(RGB(1, 2, 3)), RGB(0, 0, 0));
  EXPECT_EQ(b.SetTextColor(RGB(4, 5, 6)), RGB(1, 2, 3));
  // The button sets its own bitmap cursor rather than a standard shape.
  EXPECT_EQ(b.cursor().shape(), Qt::BitmapCursor);
  b.SetToolTipText("Start");
  EXPECT_EQ(b.toolTip(), QString("Start"));
}

}  // namespace

}  // namespace KTV_SUITE_ID
