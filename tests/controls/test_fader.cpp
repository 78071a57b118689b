#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BitmapSlider.h"
#include "controls/NumEdit.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/ShellGlobals.h"
#include "model/Units.h"
#include "platform/Messages.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceScript.h"

#include <QDir>
#include <QLineEdit>
#include <QPainter>

#include <cstdlib>
#include <memory>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kId = 3851;

// One solid colour per image id, so "which image is drawn" is a colour check.
enum : UINT {
  kChannel = 64001,
  kActiveChannel,
  kShortChannel,
  kThumb,
  kActiveThumb,
  kDisabledThumb,
  kKeyedThumb,
  kOddThumb
};
constexpr QRgb kChannelColour = 0xff203040;
constexpr QRgb kActiveChannelColour = 0xff2080c0;
constexpr QRgb kThumbColour = 0xffd0d0d0;
constexpr QRgb kActiveThumbColour = 0xff30a0ff;
constexpr QRgb kDisabledThumbColour = 0xff606060;
constexpr QRgb kKey = 0xffff00ff;

// A page that records what its fader posts and sends, and applies a band
// fader's notice to its band as the EQ pages do.
class CFaderPage : public CRecordingWindow {
public:
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    if (band && msg == WM_SLIDER_MOVED) band->SetGainCode(fader->GetValue());
    return CRecordingWindow::OnMessage(msg, wParam, lParam);
  }
  CFilter* band = nullptr;
  CBitmapSlider* fader = nullptr;
};

// A thumb image as the pages' thumbs are: its top-left pixel is the key colour.
QImage KeyedSolid(int width, int height, QRgb colour) {
  QImage image = SolidImage(width, height, colour);
  image.setPixel(0, 0, kKey);
  return image;
}

class Fader : public QtFixture {
protected:
  void SetUp() override {
    CImageStore& store = CImageStore::Instance();
    store.Register(kChannel, SolidImage(30, 160, kChannelColour));
    store.Register(kActiveChannel, SolidImage(30, 160, kActiveChannelColour));
    store.Register(kThumb, KeyedSolid(20, 20, kThumbColour));
    store.Register(kActiveThumb, KeyedSolid(20, 20, kActiveThumbColour));
    store.Register(kDisabledThumb, KeyedSolid(20, 20, kDisabledThumbColour));
    QImage keyed = SolidImage(20, 20, kThumbColour);
    for (int x = 0; x < 20; ++x) keyed.setPixel(x, 0, kKey);
    keyed.setPixel(0, 1, kKey);
    store.Register(kKeyedThumb, keyed);
    store.Register(kOddThumb, KeyedSolid(20, 21, kThumbColour));
    store.Register(kShortChannel, SolidImage(30, 22, kChannelColour));
    page.resize(200, 300);
    fader = new CBitmapSlider(&page, kId);
    page.fader = fader;
    Dress(*fader, 240);
  }
  void TearDown() override { CImageStore::Instance().ClearRegistered(); }

  // As the pages set a fader up: images, range, margins, move notices.
  static void Dress(CBitmapSlider& f, int maximum, UINT thumb = kThumb) {
    f.SetChannelBitmaps(kChannel, 0, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
    f.SetThumbBitmaps(thumb, kActiveThumb, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
    f.SetRange(0, maximum, FALSE);
    f.SetMargin(5, 1, 1, 1);
    f.EnableMoveNotify(TRUE);
  }
  int ThumbCentre() const { return fader->Geometry().Pos2Pixel(fader->GetPos()); }
  QRgb PixelAt(int x, int y) { return RenderWidget(fader).pixel(x, y); }
  // Drag the thumb from where it is to row `to` in one-pixel moves; a timer
  // tick after every move delivers the 50 ms notice.
  void DragTo(int to) {
    int y = ThumbCentre();
    SendMousePress(fader, QPoint(15, y));
    const int step = to > y ? 1 : -1;
    while (y != to) {
      y += step;
      SendMouseMove(fader, QPoint(15, y), Qt::LeftButton);
      ASSERT_TRUE(DeliverTimer(*fader, CBitmapSlider::kMoveTimer));
    }
    SendMouseRelease(fader, QPoint(15, y));
    PumpEvents();
  }

  // The 50 ms ticks come from the suite, never from the clock (but in
  // the one case that proves the real timer).
  std::unique_ptr<ManualTimers> manualTimers = std::make_unique<ManualTimers>();
  CFaderPage page;
  CBitmapSlider* fader = nullptr;
};

TEST_F(Fader, TakesTheChannelSizeAndItsGeometry) {
  EXPECT_EQ(fader->size(), QSize(30, 160));
  EXPECT_EQ(fader->Geometry().Track(), 160 - 2 - 20);
  EXPECT_EQ(ThumbCentre(), 11);
  // Without a channel image the client area is the channel, at any size.
  fader->SetChannelBitmaps(0, 0, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  fader->resize(30, 100);
  EXPECT_EQ(fader->Geometry().Track(), 100 - 2 - 20);
  fader->SetPos(240);
  EXPECT_EQ(fader->Geometry().ThumbTop(240), 100 - 1 - 20);
}

// A drag from one end to the other and back: every notice carries the
// fader's id and a position inside the range, the 50 ms notices come only
// for steps that moved, and the release tells where the thumb stopped.
TEST_F(Fader, DragFromEndToEndKeepsEveryNoticeInsideTheRange) {
  const struct {
    const char* name;
    int maximum, lowest, highest;
    int channelHeight;
  } cases[] = {{"range 0..240", 240, 0, 240, 160},
               {"range 0..600 on fewer rows", 600, 0, 600, 160},
               {"reversed range", -240, -240, 0, 160},
               {"zero range", 0, 0, 0, 160},
               {"zero track", 240, 0, 0, 22}};
  for (const auto& c : cases) {
    CFaderPage host;
    host.resize(100, 400);
    CBitmapSlider f(&host, kId);
    Dress(f, c.maximum);
    if (c.channelHeight != 160) f.SetChannelBitmaps(kShortChannel, 0, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
    fader = &f;
    DragTo(f.height() + 80);
    const int bottom = f.GetPos();
    DragTo(-80);
    const int top = f.GetPos();
    for (const auto& m : host.messages) {
      if (m.msg != WM_SLIDER_MOVING && m.msg != WM_SLIDER_MOVED) continue;
      EXPECT_EQ(m.wParam, static_cast<WPARAM>(kId)) << c.name;
      EXPECT_GE(m.lParam, c.lowest) << c.name;
      EXPECT_LE(m.lParam, c.highest) << c.name;
    }
    const auto moved = host.Of(WM_SLIDER_MOVED);
    ASSERT_EQ(moved.size(), 2u) << c.name << ": one notice per release";
    EXPECT_EQ(moved[0].lParam, bottom) << c.name;
    EXPECT_EQ(moved[1].lParam, top) << c.name;
    EXPECT_EQ(top, 0) << c.name;
    const bool canMove = c.highest != c.lowest && f.Geometry().Track() > 0;
    if (canMove) {
      EXPECT_EQ(bottom, c.maximum) << c.name;
      EXPECT_GT(host.Of(WM_SLIDER_MOVING).size(), 10u) << c.name << ": drag steps are reported";
    } else {
      EXPECT_TRUE(host.Of(WM_SLIDER_MOVING).empty()) << c.name << ": nothing moved";
    }
  }
  fader = nullptr;
}

TEST_F(Fader, MovingNoticeComesOnlyOnTheTimerAfterAMove) {
  fader->SetPos(100);
  const int centre = ThumbCentre();
  SendMousePress(fader, QPoint(15, centre));
  EXPECT_TRUE(fader->IsDragging());
  EXPECT_TRUE(fader->IsTimerRunning(CBitmapSlider::kMoveTimer));
  SendMouseMove(fader, QPoint(15, centre + 30), Qt::LeftButton);
  PumpEvents();
  EXPECT_TRUE(page.Of(WM_SLIDER_MOVING).empty()) << "not before the timer";
  ASSERT_TRUE(DeliverTimer(*fader, CBitmapSlider::kMoveTimer));
  ASSERT_TRUE(DeliverTimer(*fader, CBitmapSlider::kMoveTimer));
  PumpEvents();
  const auto moving = page.Of(WM_SLIDER_MOVING);
  ASSERT_EQ(moving.size(), 1u) << "a second tick without a move says nothing";
  EXPECT_EQ(moving[0].lParam, fader->GetPos());
  EXPECT_GT(fader->GetPos(), 100);
  SendMouseRelease(fader, QPoint(15, centre + 30));
  PumpEvents();
  EXPECT_FALSE(fader->IsTimerRunning(CBitmapSlider::kMoveTimer));
  ASSERT_EQ(page.Of(WM_SLIDER_MOVED).size(), 1u);
  EXPECT_EQ(page.Of(WM_SLIDER_MOVED)[0].lParam, fader->GetPos());
}

// The real 50 ms timer delivers the moving notice without a tick from the test.
TEST_F(Fader, TheMoveTimerRunsByItself) {
  manualTimers.reset();
  fader->SetPos(100);
  const int centre = ThumbCentre();
  SendMousePress(fader, QPoint(15, centre));
  SendMouseMove(fader, QPoint(15, centre + 20), Qt::LeftButton);
  ASSERT_TRUE(PumpUntil([&] { return !page.Of(WM_SLIDER_MOVING).empty(); }));
  SendMouseRelease(fader, QPoint(15, centre + 20));
}

TEST_F(Fader, APressBesideTheThumbMovesOneStepAndStartsNoDrag) {
  const struct { int offset, expected; } cases[] = {{40, 101}, {139, 101}, {-40, 99}, {-90, 99}};
  for (const auto& c : cases) {
    fader->SetPos(100);
    page.messages.clear();
    const int y = ThumbCentre() + c.offset;
    SendMousePress(fader, QPoint(15, y));
    EXPECT_EQ(fader->GetPos(), c.expected) << c.offset;
    EXPECT_FALSE(fader->IsDragging()) << c.offset;
    SendMouseMove(fader, QPoint(15, y + 10), Qt::LeftButton);
    EXPECT_EQ(fader->GetPos(), c.expected) << "moves after such a press do not drag";
    SendMouseRelease(fader, QPoint(15, y + 10));
    PumpEvents();
    ASSERT_EQ(page.Of(WM_SLIDER_MOVED).size(), 1u);
    EXPECT_EQ(page.Of(WM_SLIDER_MOVED)[0].lParam, c.expected);
  }
}

// With an odd thumb height the bottom row reads one step past the thumb at
// the maximum; the step still never leaves the range.
TEST_F(Fader, AStepPressAtAnEndStaysInsideTheRange) {
  CFaderPage host;
  CBitmapSlider f(&host, kId);
  Dress(f, 240, kOddThumb);
  f.SetPos(240);
  SendMousePress(&f, QPoint(15, f.height() - 1));
  SendMouseRelease(&f, QPoint(15, f.height() - 1));
  f.SetPos(0);
  SendMousePress(&f, QPoint(15, 0));
  SendMouseRelease(&f, QPoint(15, 0));
  PumpEvents();
  const auto moved = host.Of(WM_SLIDER_MOVED);
  ASSERT_EQ(moved.size(), 2u);
  EXPECT_EQ(moved[0].lParam, 240);
  EXPECT_EQ(moved[1].lParam, 0);
}

TEST_F(Fader, KeysMoveByTheirStepAndEachPostsTheMove) {
  const struct {
    int key, from, expected;
  } cases[] = {{Qt::Key_PageUp, 100, 87}, {Qt::Key_PageDown, 100, 113}, {Qt::Key_End, 100, 240},
               {Qt::Key_Home, 100, 0},    {Qt::Key_Right, 100, 101},    {Qt::Key_Down, 100, 101},
               {Qt::Key_Left, 100, 99},   {Qt::Key_Up, 100, 99},        {Qt::Key_Up, 0, 0},
               {Qt::Key_Down, 240, 240},  {Qt::Key_PageUp, 5, 0},       {Qt::Key_PageDown, 235, 240}};
  for (const auto& c : cases) {
    fader->SetPos(c.from);
    page.messages.clear();
    SendKey(fader, c.key);
    PumpEvents();
    EXPECT_EQ(fader->GetPos(), c.expected) << "key " << std::hex << c.key << " from " << std::dec << c.from;
    const auto moved = page.Of(WM_SLIDER_MOVED);
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_EQ(moved[0].wParam, static_cast<WPARAM>(kId));
    EXPECT_EQ(moved[0].lParam, c.expected);
  }
  fader->SetPos(50);
  page.messages.clear();
  SendKey(fader, Qt::Key_A);
  PumpEvents();
  EXPECT_EQ(fader->GetPos(), 50);
  EXPECT_TRUE(page.messages.empty()) << "other keys are not the fader's";
}

TEST_F(Fader, WheelStepsOneNotchAtATime) {
  const struct {
    int delta, from, expected;
  } cases[] = {{-120, 100, 101}, {120, 100, 99}, {240, 100, 100}, {-60, 100, 100}, {120, 0, 0}, {-120, 240, 240}};
  for (const auto& c : cases) {
    fader->SetPos(c.from);
    page.messages.clear();
    SendWheel(fader, QPoint(5, 5), c.delta);
    PumpEvents();
    EXPECT_EQ(fader->GetPos(), c.expected) << "delta " << c.delta;
    ASSERT_EQ(page.Of(WM_SLIDER_MOVED).size(), 1u) << "every wheel message is reported";
    EXPECT_EQ(page.Of(WM_SLIDER_MOVED)[0].lParam, c.expected);
  }
}

// A disabled fader (an EQ locked by the input page) takes no input at all:
// no press, no key and no wheel moves it or reaches the page.
TEST_F(Fader, ADisabledFaderIgnoresPressKeysAndWheel) {
  fader->SetPos(100);
  fader->Enable(FALSE);
  page.messages.clear();
  SendMousePress(fader, QPoint(15, ThumbCentre() + 40));
  SendMouseMove(fader, QPoint(15, ThumbCentre() + 60), Qt::LeftButton);
  SendMouseRelease(fader, QPoint(15, ThumbCentre() + 60));
  SendKey(fader, Qt::Key_Down);
  SendWheel(fader, QPoint(5, 5), -120);
  SendWheel(fader, QPoint(5, 5), 120);
  PumpEvents();
  EXPECT_EQ(fader->GetPos(), 100);
  EXPECT_FALSE(fader->IsDragging());
  EXPECT_FALSE(fader->IsTimerRunning(CBitmapSlider::kMoveTimer));
  for (const auto& m : page.messages) {
    EXPECT_NE(m.msg, WM_SLIDER_MOVED);
    EXPECT_NE(m.msg, WM_SLIDER_MOVING);
  }
  fader->Enable(TRUE);
  SendWheel(fader, QPoint(5, 5), -120);
  EXPECT_EQ(fader->GetPos(), 101) << "enabled again, it moves";
}

TEST_F(Fader, DisablingDuringADragEndsIt) {
  fader->SetPos(100);
  SendMousePress(fader, QPoint(15, ThumbCentre()));
  ASSERT_TRUE(fader->IsDragging());
  fader->Enable(FALSE);
  EXPECT_FALSE(fader->IsDragging());
  SendMouseMove(fader, QPoint(15, 150), Qt::LeftButton);
  EXPECT_EQ(fader->GetPos(), 100);
  fader->Enable(TRUE);
  SendMouseMove(fader, QPoint(15, 150), Qt::LeftButton);
  EXPECT_EQ(fader->GetPos(), 100) << "the drag does not come back";
}

// The gain field and its fader show the focus look together, whichever of
// the two has the focus; the fader tells the page where it stands when it
// gains it.
TEST_F(Fader, FocusSharesTheLookWithTheBuddyFieldAndReportsThePosition) {
  CNumEdit field(&page, 3650);
  field.setGeometry(100, 10, 60, 20);
  fader->SetBuddyEdit(&field);
  field.SetBuddySlider(fader);
  fader->SetPos(42);
  ASSERT_TRUE(ShowActive(&page));
  ASSERT_TRUE(GiveFocus(fader));
  PumpEvents();
  EXPECT_TRUE(field.IsActive());
  EXPECT_TRUE(fader->GetFocusLook());
  const auto moving = page.Of(WM_SLIDER_MOVING);
  ASSERT_EQ(moving.size(), 1u);
  EXPECT_EQ(moving[0].wParam, static_cast<WPARAM>(kId));
  EXPECT_EQ(moving[0].lParam, 42);
  EXPECT_EQ(fader->CurrentThumb(), CBitmapSlider::ThumbShown::Active);

  ASSERT_TRUE(GiveFocus(field.LineEdit()));
  EXPECT_TRUE(field.IsActive());
  EXPECT_TRUE(fader->GetFocusLook()) << "the field's focus lights the fader";
  page.setFocus();
  ASSERT_TRUE(PumpUntil([&] { return !field.LineEdit()->hasFocus(); }));
  EXPECT_FALSE(field.IsActive());
  EXPECT_FALSE(fader->GetFocusLook());
  EXPECT_EQ(fader->CurrentThumb(), CBitmapSlider::ThumbShown::Normal);
}

TEST_F(Fader, AFieldThatGoesAwayIsForgotten) {
  auto* field = new CNumEdit(&page, 3650);
  fader->SetBuddyEdit(field);
  delete field;
  EXPECT_EQ(fader->GetBuddyEdit(), nullptr);
  ASSERT_TRUE(ShowActive(&page));
  ASSERT_TRUE(GiveFocus(fader));
  page.setFocus();
  EXPECT_TRUE(PumpUntil([&] { return !fader->GetFocusLook(); }));
}

TEST_F(Fader, APressTakesTheFocusOnlyWhileEnabled) {
  ASSERT_TRUE(ShowActive(&page));
  page.setFocus();
  fader->Enable(FALSE);
  SendMousePress(fader, QPoint(15, ThumbCentre()));
  SendMouseRelease(fader, QPoint(15, ThumbCentre()));
  PumpEvents();
  EXPECT_FALSE(fader->hasFocus());
  fader->Enable(TRUE);
  SendMousePress(fader, QPoint(15, ThumbCentre()));
  EXPECT_TRUE(PumpUntil([&] { return fader->hasFocus(); }));
  SendMouseRelease(fader, QPoint(15, ThumbCentre()));
}

TEST_F(Fader, TheTakeFocusMessageShowsTheFocusLook) {
  ASSERT_TRUE(ShowActive(&page));
  fader->Send(WM_FADER_TAKE_FOCUS, 0, 0);
  EXPECT_TRUE(PumpUntil([&] { return fader->hasFocus(); }));
  EXPECT_TRUE(fader->GetFocusLook());
  fader->SetFocusLook(FALSE);
  EXPECT_FALSE(fader->GetFocusLook());
}

TEST_F(Fader, MoveNoticesOnlyWhenNotDraggingAndOncePerPosition) {
  SendMouseMove(fader, QPoint(3, 3));
  SendMouseMove(fader, QPoint(3, 3));
  SendMouseMove(fader, QPoint(4, 3));
  const auto notices = page.Of(WM_CTRL_MOUSEMOVE);
  ASSERT_EQ(notices.size(), 2u);
  EXPECT_EQ(notices[0].lParam, kId);
  SendMousePress(fader, QPoint(15, ThumbCentre()));
  SendMouseMove(fader, QPoint(15, ThumbCentre() + 9), Qt::LeftButton);
  EXPECT_EQ(page.Of(WM_CTRL_MOUSEMOVE).size(), 2u) << "a drag sends no move notices";
  SendMouseRelease(fader, QPoint(15, ThumbCentre()));
}

TEST_F(Fader, GainKindShowsCodesWithTheTopAtPlusTwelve) {
  fader->SetValueKind(FADER_KIND_EQ_GAIN);
  const struct { int code, pos, thumbTop; } cases[] = {{320, 0, 1}, {80, 240, 139}, {200, 120, 70}};
  for (const auto& c : cases) {
    fader->SetValue(c.code);
    EXPECT_EQ(fader->GetPos(), c.pos) << c.code;
    EXPECT_EQ(fader->GetValue(), c.code);
    EXPECT_EQ(fader->Geometry().ThumbTop(fader->GetPos()), c.thumbTop);
    EXPECT_EQ(PixelAt(15, c.thumbTop + 10), kThumbColour) << c.code;
  }
  // SetValue does not clamp; SetFreq on a gain fader only clamps.
  fader->SetValue(400);
  EXPECT_EQ(fader->GetPos(), -80);
  fader->SetFreq(1000);
  EXPECT_EQ(fader->GetPos(), 0);
}

TEST_F(Fader, EachStateDrawsItsOwnImages) {
  fader->SetChannelBitmaps(kChannel, kActiveChannel, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  fader->SetDisabledThumbBitmap(kDisabledThumb);
  fader->SetPos(120);
  const int centre = ThumbCentre();
  // Enabled: the active channel above the thumb, the channel below it.
  EXPECT_EQ(PixelAt(15, centre), kThumbColour);
  EXPECT_EQ(PixelAt(15, 5), kActiveChannelColour);
  EXPECT_EQ(PixelAt(15, 150), kChannelColour);
  fader->SetFocusLook(TRUE);
  EXPECT_EQ(PixelAt(15, centre), kActiveThumbColour);
  fader->SetFocusLook(FALSE);
  fader->Enable(FALSE);
  EXPECT_EQ(PixelAt(15, centre), kDisabledThumbColour);
  EXPECT_EQ(PixelAt(15, 5), kChannelColour) << "a disabled fader shows the plain channel";
  fader->Enable(TRUE);
  SendMousePress(fader, QPoint(15, centre));
  EXPECT_EQ(PixelAt(15, centre), kActiveThumbColour) << "dragging";
  SendMouseRelease(fader, QPoint(15, centre));
}

TEST_F(Fader, DisabledWithoutItsImageShowsTheThumbFaded) {
  fader->SetPos(120);
  fader->Enable(FALSE);
  EXPECT_EQ(fader->CurrentThumb(), CBitmapSlider::ThumbShown::Dimmed);
  const QRgb shown = PixelAt(15, ThumbCentre());
  EXPECT_NE(shown, kThumbColour);
  EXPECT_NE(shown, kChannelColour);
}

TEST_F(Fader, AKeyedThumbLeavesItsKeyColourOut) {
  fader->SetThumbBitmaps(kKeyedThumb, 0, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
  fader->SetPos(0);
  // The thumb is drawn at (5, 1): its keyed top row shows the channel.
  EXPECT_EQ(PixelAt(5, 1), kChannelColour);
  EXPECT_EQ(PixelAt(5, 2), kChannelColour);
  EXPECT_EQ(PixelAt(6, 2), kThumbColour);
  // A given colour works the same; an opaque thumb shows its key colour.
  fader->SetThumbBitmaps(0, 0, FALSE, 0, 0, 0);
  fader->SetThumbBitmaps(kKeyedThumb, 0, TRUE, RGB(255, 0, 255), 0, 0);
  EXPECT_EQ(PixelAt(9, 1), kChannelColour);
  fader->SetThumbBitmaps(0, 0, FALSE, 0, 0, 0);
  fader->SetThumbBitmaps(kKeyedThumb, 0, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  EXPECT_EQ(PixelAt(9, 1), kKey);
}

TEST_F(Fader, ImagesThatCannotLoadChangeNothing) {
  EXPECT_FALSE(fader->SetChannelBitmaps(64999, 0, FALSE, CLR_KEY_FROM_PIXEL, 0, 0));
  EXPECT_FALSE(fader->SetChannelBitmaps(kChannel, 64999, FALSE, CLR_KEY_FROM_PIXEL, 0, 0));
  EXPECT_FALSE(fader->SetThumbBitmaps(64999, 0, TRUE, CLR_KEY_FROM_PIXEL, 0, 0));
  EXPECT_FALSE(fader->SetDisabledThumbBitmap(64999));
  fader->SetPos(120);
  EXPECT_EQ(PixelAt(15, ThumbCentre()), kThumbColour);
  EXPECT_EQ(PixelAt(15, 150), kChannelColour);
}

// The band's gain fader and its filter stay together: a drag of the band on
// the EQ graph moves the fader, and a drag of the fader, applied by the page
// as the EQ pages do, changes the band.
TEST_F(Fader, ALinkedBandAndItsFaderFollowEachOther) {
  g_bOnlineEdit = 0;
  CFilter band;
  band.SetGraphSize(CRect(40, 10, 40 + 590, 10 + 230));
  band.SetSlider(fader);
  fader->SetValueKind(FADER_KIND_EQ_GAIN);
  fader->SetValue(band.GetGainCode());
  EXPECT_EQ(fader->GetPos(), 120);
  band.BeginDrag(band.GetCenterHandle().CenterPoint());
  band.DragPoint(CPoint(band.GetCenterHandle().CenterPoint().x, 10 + 58));  // about +6 dB
  EXPECT_GT(band.GetGainCode(), 200);
  EXPECT_EQ(fader->GetValue(), band.GetGainCode());

  page.band = &band;
  DragTo(fader->height());
  EXPECT_EQ(fader->GetValue(), 80);
  EXPECT_EQ(band.GetGainCode(), 80) << "-12 dB, the bottom of the fader";
  DragTo(0);
  EXPECT_EQ(band.GetGainCode(), 320) << "+12 dB, the top";
  band.SetSlider(nullptr);
}

TEST_F(Fader, ACutFilterMovesItsFrequencyFader) {
  g_bOnlineEdit = 0;
  CFilter cut;
  cut.SetType(CFilter::TYPE_HIGH_PASS);
  cut.SetHandleKind(CFilter::HANDLE_KIND_CUT);
  cut.SetSlider(fader);
  fader->SetValueKind(FADER_KIND_FREQ);
  cut.SetFreq(1000, TRUE);
  EXPECT_EQ(fader->GetPos(), 240 - FreqToIndex(1000));
  EXPECT_EQ(fader->GetFreq(), static_cast<int>(g_adFreqTable[FreqToIndex(1000)]));
  cut.SetSlider(nullptr);
}

// The fader art of the resource script fits the margins the pages give:
// each thumb lies inside its channel, centred on the channel's slot, and an
// active or disabled thumb has its thumb's size.
TEST_F(Fader, PageFaderArtFitsThePagesMargins) {
  const struct {
    const char* name;
    int channel, thumb, active, disabled, left;
  } faders[] = {{"input band", 610, 626, 627, 628, 15},     {"output band", 610, 611, 613, 0, 4},
                {"output band 1", 615, 611, 613, 0, 4},     {"output band GEQ", 614, 612, 612, 0, 4},
                {"output band 1 GEQ", 616, 611, 613, 0, 4}, {"master", 357, 358, 282, 0, 25},
                {"music level", 388, 387, 282, 0, 38},      {"output level", 539, 538, 282, 4410, 35}};
  for (const auto& f : faders) {
    const ImageRecipe* channel = CResourceScript::Instance().FindImage(f.channel);
    const ImageRecipe* thumb = CResourceScript::Instance().FindImage(f.thumb);
    ASSERT_TRUE(channel && thumb) << f.name;
    EXPECT_EQ(channel->look, "channel") << f.name;
    EXPECT_LE(f.left + thumb->size.width(), channel->size.width()) << f.name;
    EXPECT_LT(thumb->size.height(), channel->size.height()) << f.name;
    EXPECT_EQ(f.left + thumb->size.width() / 2, channel->slot) << f.name << ": thumb centred on the slot";
    for (int other : {f.active, f.disabled}) {
      if (other == 0) continue;
      const ImageRecipe* r = CResourceScript::Instance().FindImage(other);
      ASSERT_TRUE(r) << f.name << " " << other;
      EXPECT_EQ(r->size, thumb->size) << f.name << " " << other;
    }
  }
  // The drawn thumb's corner is transparent, so the pages' key colour taken
  // from it leaves the thumb's outline alone.
  const QImage thumb = CImageStore::Instance().Image(626);
  ASSERT_FALSE(thumb.isNull());
  EXPECT_EQ(qAlpha(thumb.pixel(0, 0)), 0);
  EXPECT_EQ(qAlpha(thumb.pixel(12, 6)), 255);
}

TEST_F(Fader, GalleryOfFadersWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_FADER_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_FADER_PNG to a folder to save the gallery";
  CImageStore::Instance().ClearRegistered();
  struct Look {
    UINT channel, thumb, active, disabled;
    int left, top, right, bottom, maximum;
  };
  // The page faders: input EQ band, output EQ band, master, music level, output level.
  const Look looks[] = {{610, 626, 627, 628, 15, 1, 1, 1, 240},
                        {610, 611, 613, 0, 4, 1, 1, 1, 240},
                        {357, 358, 282, 0, 25, 0, 1, 2, 46},
                        {388, 387, 282, 0, 38, 0, 1, 2, 600},
                        {539, 538, 282, 4410, 35, 4, 1, 4, 600}};
  const struct {
    int share;  // percent of the range
    bool focused, enabled;
  } states[] = {{0, false, true},  {25, false, true},  {50, true, true},
                {75, false, true}, {100, false, true}, {60, false, false}};
  for (bool chinese : {false, true}) {
    CImageStore::Instance().SetLanguageSource([chinese] { return chinese; });
    QImage sheet(6 * 76 + 8, 5 * 232 + 8, QImage::Format_ARGB32);
    sheet.fill(QColor(0x1e, 0x22, 0x29));
    QPainter painter(&sheet);
    for (int row = 0; row < 5; ++row) {
      const Look& l = looks[row];
      for (int col = 0; col < 6; ++col) {
        CBitmapSlider f;
        f.SetChannelBitmaps(l.channel, l.channel, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
        f.SetThumbBitmaps(l.thumb, l.active, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
        if (l.disabled) f.SetDisabledThumbBitmap(l.disabled);
        f.SetRange(0, l.maximum, FALSE);
        f.SetMargin(l.left, l.top, l.right, l.bottom);
        f.SetPos(l.maximum * states[col].share / 100);
        f.SetFocusLook(states[col].focused);
        f.Enable(states[col].enabled);
        painter.drawImage(8 + col * 76, 8 + row * 232, RenderWidget(&f));
      }
    }
    painter.end();
    const QString path = QDir(folder).filePath(chinese ? "faders_zh.png" : "faders_en.png");
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
  CImageStore::Instance().SetLanguageSource(nullptr);
}

}  // namespace

}  // namespace KTV_SUITE_ID
