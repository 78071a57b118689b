/*
 * Checks how an XP button picks and draws a bitmap for each mix of checked, hover, press, override
 * and disabled look, and how it notifies its parent. Each of ten image ids is registered as a
 * solid 30 x 20 image in a colour of its own, so one pixel of a rendered button tells which bitmap
 * was drawn; TearDown removes them again. A parent that records messages catches the hover
 * notices, repeat steps and click commands. CDrawnXP counts hover sounds instead of playing them.
 */
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/ButtonMessages.h"
#include "controls/XPButton.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Ten consecutive ids from 65001, in the order SetBitmaps, SetDisabledBitmaps and
// SetOverrideBitmaps take them.
enum : UINT {
  kCheckedNormal = 65001,
  kCheckedHover,
  kCheckedPressed,
  kNormal,
  kHover,
  kPressed,
  kCheckedDisabled,
  kDisabled,
  kCheckedOverride,
  kOverride
};

// Gives each id its own colour, with n running from 1 to 10. So 65001 is (23, 231, 71) and 65010
// is (230, 60, 198), its blue being 710 mod 256.
QRgb ColourOf(UINT id) {
  const int n = static_cast<int>(id - 65000);
  return qRgb(n * 23, 250 - n * 19, (n * 71) % 256);
}

using CParent = CRecordingWindow;

// Owner-drawn, as the main view's template gives it.
class CDrawnXP : public CXPButton {
public:
  // Sets owner-draw before PreSubclassWindow runs, so the button acts as an owner-drawn one from a
  // template.
  explicit CDrawnXP(QWidget* parent = nullptr, int id = 0) : CXPButton(parent, id) {
    SetStyle(BS_OWNERDRAW);
    PreSubclassWindow();
  }
  int sounds = 0;

protected:
  // Counts each hover sound, so a test can check how many sounds one hover gives.
  void PlayHoverSound() override { ++sounds; }
};

class XPButton : public QtFixture {
protected:
  void SetUp() override {
    for (UINT id = kCheckedNormal; id <= kOverride; ++id)
      CImageStore::Instance().Register(static_cast<int>(id), SolidImage(30, 20, ColourOf(id)));
  }
  void TearDown() override { CImageStore::Instance().ClearRegistered(); }
  // Gives a button all ten ids: six normal ones, two disabled and two override.
  static void Dress(CXPButton& b) {
    b.SetBitmaps(kCheckedNormal, kCheckedHover, kCheckedPressed, kNormal, kHover, kPressed);
    b.SetDisabledBitmaps(kCheckedDisabled, kDisabled);
    b.SetOverrideBitmaps(kCheckedOverride, kOverride);
  }
  // Renders the button and samples pixel (3, 3), which lies inside every 30 x 20 image.
  static QRgb Shown(CXPButton& b) { return RenderWidget(&b).pixel(3, 3); }
};

// A new button starts checked, so it shows the checked normal face until SetCheck(FALSE).
TEST_F(XPButton, ANewButtonShowsItsCheckedSet) {
  CDrawnXP b;
  Dress(b);
  EXPECT_EQ(b.GetCheck(), TRUE);
  EXPECT_EQ(Shown(b), ColourOf(kCheckedNormal));
  b.SetCheck(FALSE);
  EXPECT_EQ(Shown(b), ColourOf(kNormal));
}

TEST_F(XPButton, EachStateShowsItsBitmap) {
  const struct {
    bool checked, hovered, pressed, disabledLook, override;
    UINT expected;
  } cases[] = {
      {false, false, false, false, false, kNormal},
      {false, true, false, false, false, kHover},
      {false, true, true, false, false, kPressed},
      {true, false, false, false, false, kCheckedNormal},
      {true, true, false, false, false, kCheckedHover},
      {true, true, true, false, false, kCheckedPressed},
      {false, true, true, false, true, kOverride},  // the override hides hover and press
      {true, false, false, false, true, kCheckedOverride},
      {false, false, false, true, true, kDisabled},  // the disabled look wins over the override
      {true, false, false, true, false, kCheckedDisabled},
  };
  // Each case gets a fresh button. A press always follows a hover move, as a real press does, and
  // SetDisabledLook comes last so it applies on top of hover and press. CurrentBitmap and the
  // drawn pixel must agree.
  for (const auto& c : cases) {
    CDrawnXP b;
    Dress(b);
    b.SetCheck(c.checked);
    b.SetOverride(c.override);
    if (c.hovered) SendMouseMove(&b, QPoint(4, 4));
    if (c.pressed) SendMousePress(&b, QPoint(4, 4));
    if (c.disabledLook) b.SetDisabledLook(TRUE);
    EXPECT_EQ(b.CurrentBitmap(), c.expected);
    EXPECT_EQ(Shown(b), ColourOf(c.expected))
        << "checked " << c.checked << " hovered " << c.hovered << " pressed " << c.pressed << " disabled "
        << c.disabledLook << " override " << c.override;
  }
}

// The disabled look really disables the widget; clearing it enables the widget again and brings
// back the checked normal face.
TEST_F(XPButton, DisabledLookDisablesTheWindowAndBack) {
  CDrawnXP b;
  Dress(b);
  b.SetDisabledLook(TRUE);
  EXPECT_FALSE(b.isEnabled());
  EXPECT_EQ(Shown(b), ColourOf(kCheckedDisabled));
  b.SetDisabledLook(FALSE);
  EXPECT_TRUE(b.isEnabled());
  EXPECT_EQ(Shown(b), ColourOf(kCheckedNormal));
}

// Disabled with the window it lies on (the main view while the device is
// read), without its disabled look: the recipe of its bitmap in the
// disabled state, never the enabled face.
TEST_F(XPButton, DisabledWithItsWindowShowsItsBitmapInTheDisabledLook) {
  // Clears the test images first, so 9955 to 9962 come from the store's own images. The whole
  // rendered image is compared, in the render's format, for both check states.
  CImageStore::Instance().ClearRegistered();
  for (bool checked : {false, true}) {
    CWindow host;
    auto* b = new CDrawnXP(&host);
    // 9955 and 9958: "CONNECT" checked and normal; 9961 and 9962 their disabled states.
    b->SetBitmaps(9955, 9956, 9957, 9958, 9959, 9960);
    b->SetCheck(checked);
    host.setEnabled(false);
    EXPECT_TRUE(b->ShowsDisabledLook());
    const QImage shown = RenderWidget(b);
    EXPECT_TRUE(shown == CImageStore::Instance().Image(checked ? 9961 : 9962).convertToFormat(shown.format()))
        << "checked " << checked;
    host.setEnabled(true);
    EXPECT_FALSE(b->ShowsDisabledLook());
    const QImage enabled = RenderWidget(b);
    EXPECT_TRUE(enabled == CImageStore::Instance().Image(checked ? 9955 : 9958).convertToFormat(enabled.format()));
  }
}

// Ten moves inside the button make one hover: one WM_CTRL_MOUSEMOVE to the parent with the id 1413
// in lParam, and one sound. After a leave, two moves give a second notice and a second sound; with
// the sound off, a new hover plays none.
TEST_F(XPButton, OneHoverOneNoticeAndOneSound) {
  CParent parent;
  auto* b = new CDrawnXP(&parent, 1413);
  Dress(*b);
  b->EnableMoveNotify(TRUE);
  b->SetHoverSound(TRUE);
  for (int x = 2; x < 12; ++x) SendMouseMove(b, QPoint(x, 4));
  EXPECT_EQ(b->GetHover(), TRUE);
  EXPECT_EQ(Shown(*b), ColourOf(kCheckedHover));
  ASSERT_EQ(parent.Of(WM_CTRL_MOUSEMOVE).size(), 1u);
  EXPECT_EQ(parent.Of(WM_CTRL_MOUSEMOVE)[0].lParam, 1413);
  EXPECT_EQ(b->sounds, 1);
  SendLeave(b);
  EXPECT_EQ(b->GetHover(), FALSE);
  EXPECT_EQ(Shown(*b), ColourOf(kCheckedNormal));
  SendMouseMove(b, QPoint(5, 4));
  SendMouseMove(b, QPoint(6, 4));
  EXPECT_EQ(parent.Of(WM_CTRL_MOUSEMOVE).size(), 2u) << "a new hover, a new notice";
  EXPECT_EQ(b->sounds, 2);
  b->SetHoverSound(FALSE);
  SendLeave(b);
  SendMouseMove(b, QPoint(2, 4));
  EXPECT_EQ(b->sounds, 2);
}

// Holding with repeat on runs kRepeatTimer, and each WM_XP_REPEAT carries the id in wParam and a
// count from 1 in lParam. PumpUntil lets the timer fire at least three times. Release stops the
// timer and sets the count back to 0.
TEST_F(XPButton, HoldingStepsTheRepeatUntilReleased) {
  CParent parent;
  auto* b = new CDrawnXP(&parent, 3900);
  Dress(*b);
  b->SetRepeat(TRUE);
  SendMouseMove(b, QPoint(4, 4));
  SendMousePress(b, QPoint(4, 4));
  EXPECT_TRUE(b->IsTimerRunning(CXPButton::kRepeatTimer));
  ASSERT_TRUE(PumpUntil([&] { return parent.Of(WM_XP_REPEAT).size() >= 3; }));
  const auto repeats = parent.Of(WM_XP_REPEAT);
  for (size_t i = 0; i < repeats.size(); ++i) {
    EXPECT_EQ(repeats[i].wParam, 3900u);
    EXPECT_EQ(repeats[i].lParam, static_cast<LPARAM>(i + 1)) << "counts 1, 2, 3 ...";
  }
  EXPECT_GE(b->GetRepeatCount(), 3);
  SendMouseRelease(b, QPoint(4, 4));
  EXPECT_FALSE(b->IsTimerRunning(CXPButton::kRepeatTimer));
  EXPECT_EQ(b->GetRepeatCount(), 0);
}

// Without SetRepeat no timer starts, and press then release give exactly one WM_COMMAND whose
// wParam packs the id low and BN_CLICKED high.
TEST_F(XPButton, NoRepeatUnlessTurnedOn) {
  CParent parent;
  auto* b = new CDrawnXP(&parent, 3901);
  Dress(*b);
  SendMousePress(b, QPoint(4, 4));
  EXPECT_FALSE(b->IsTimerRunning(CXPButton::kRepeatTimer));
  SendMouseRelease(b, QPoint(4, 4));
  PumpEvents();
  EXPECT_TRUE(parent.Of(WM_XP_REPEAT).empty());
  ASSERT_EQ(parent.Of(WM_COMMAND).size(), 1u);
  EXPECT_EQ(parent.Of(WM_COMMAND)[0].wParam, MAKELONG(3901, BN_CLICKED));
}

// Once dressed, the owner-drawn button takes its bitmaps' 30 x 20 size; a button without
// BS_OWNERDRAW keeps the 80 x 40 it was given.
TEST_F(XPButton, TakesItsBitmapsSizeOnlyWhenOwnerDrawn) {
  CDrawnXP drawn;
  drawn.resize(80, 40);
  Dress(drawn);
  EXPECT_EQ(drawn.size(), QSize(30, 20));
  CXPButton system;
  system.resize(80, 40);
  Dress(system);
  EXPECT_EQ(system.size(), QSize(80, 40)) << "the system draws it: it keeps its size";
}

TEST_F(XPButton, AStateWithoutBitmapShowsTheCaption) {
  CDrawnXP b;
  b.resize(120, 30);
  b.SetWindowText("WWWW");
  b.SetTextColor(RGB(255, 255, 0));
  // Counts strongly yellow pixels: red and green over 180, blue under 80. More than 20 of them
  // means the caption was drawn in the yellow text colour.
  auto yellow = [](const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c(image.pixel(x, y));
        if (c.red() > 180 && c.green() > 180 && c.blue() < 80) ++n;
      }
    return n;
  };
  EXPECT_GT(yellow(RenderWidget(&b)), 20);
  Dress(b);
  EXPECT_EQ(yellow(RenderWidget(&b)), 0) << "the bitmaps carry the labels";
}

// The default cursor is a custom bitmap cursor; turning the hand cursor off gives the plain arrow.
TEST_F(XPButton, HandCursorCanBeTurnedOff) {
  CXPButton b;
  EXPECT_EQ(b.cursor().shape(), Qt::BitmapCursor);
  b.SetUseHandCursor(FALSE);
  EXPECT_EQ(b.cursor().shape(), Qt::ArrowCursor);
}

}  // namespace

}  // namespace KTV_SUITE_ID
