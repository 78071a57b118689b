/*
 * Tests shared pieces used by buttons and other controls. It covers mapping template style bits to
 * a button kind and caption alignment, translating text flags to Qt alignment, notifying the
 * parent of mouse moves, and sharing hover with buddy buttons. It also checks sizing buttons from
 * their bitmaps, the hand cursor, bitmap stretching and fallback painting, PNG resources,
 * repainting the parent under a control, CHoverTracker's three modes, and installing control
 * services. Bind builds a ControlTemplate and applies it to a button. CRecordingParent logs every
 * message it receives, and CPaintRecordingParent logs each region it is asked to paint.
 */
#include "support/QtTestApp.h"

#include "controls/BitButton.h"
#include "controls/BitmapDraw.h"
#include "controls/ControlServices.h"
#include "controls/ControlStyle.h"
#include "controls/HoverTracker.h"
#include "model/ShellGlobals.h"
#include "platform/qt/DialogWindow.h"
#include "controls/PngResource.h"
#include "platform/Messages.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceTypes.h"
#include "platform/qt/WindowStyles.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>

#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Each message is logged first and then passed on to CWindow::OnMessage, so default handling still
// runs.
class CRecordingParent : public CWindow {
public:
  struct Msg {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
  };
  std::vector<Msg> messages;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    messages.push_back({msg, wParam, lParam});
    return CWindow::OnMessage(msg, wParam, lParam);
  }
  size_t Count(UINT msg) const {
    return static_cast<size_t>(
        std::count_if(messages.begin(), messages.end(), [msg](const Msg& m) { return m.msg == msg; }));
  }
};

class ControlCommon : public QtFixture {
protected:
  void TearDown() override { CImageStore::Instance().ClearRegistered(); }
  // A button bound like a template control with the given style.
  static void Bind(CBitButton& b, UINT style, int id = 500) {
    ControlTemplate t;
    t.id = id;
    t.className = "CBitButton";
    t.rect = QRect(0, 0, 50, 20);
    t.style = style;
    b.ApplyTemplate(t, false);
  }
};

// Only the auto check box and auto radio styles keep their kind and lose owner drawing. Plain
// check box and radio styles become owner-drawn push buttons, and BS_OWNERDRAW maps to the check
// kind.
TEST_F(ControlCommon, KindAndAlignmentFollowTheTemplateStyle) {
  const struct {
    UINT style;
    int kind;
    int align;
    bool ownerDrawn;
  } cases[] = {
      {BS_PUSHBUTTON, BUTTON_KIND_PUSH, CAPTION_ALIGN_CENTER, true},
      {BS_DEFPUSHBUTTON, BUTTON_KIND_PUSH, CAPTION_ALIGN_CENTER, true},
      {BS_CHECKBOX, BUTTON_KIND_PUSH, CAPTION_ALIGN_CENTER, true},
      {BS_AUTOCHECKBOX, BUTTON_KIND_CHECK, CAPTION_ALIGN_CENTER, false},
      {BS_RADIOBUTTON, BUTTON_KIND_PUSH, CAPTION_ALIGN_CENTER, true},
      {BS_AUTORADIOBUTTON, BUTTON_KIND_RADIO, CAPTION_ALIGN_CENTER, false},
      {BS_OWNERDRAW, BUTTON_KIND_CHECK, CAPTION_ALIGN_CENTER, true},
      {BS_PUSHBUTTON | BS_LEFT, BUTTON_KIND_PUSH, CAPTION_ALIGN_LEFT, true},
      {BS_PUSHBUTTON | BS_RIGHT, BUTTON_KIND_PUSH, CAPTION_ALIGN_RIGHT, true},
      {BS_PUSHBUTTON | BS_CENTER, BUTTON_KIND_PUSH, CAPTION_ALIGN_CENTER, true},
      {BS_AUTOCHECKBOX | BS_RIGHT | WS_TABSTOP, BUTTON_KIND_CHECK, CAPTION_ALIGN_RIGHT, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ButtonKindFromStyle(c.style), c.kind) << std::hex << c.style;
    EXPECT_EQ(CaptionAlignFromStyle(c.style), c.align) << std::hex << c.style;
    CBitButton b;
    Bind(b, c.style);
    EXPECT_EQ(b.GetKind(), c.kind) << std::hex << c.style;
    EXPECT_EQ(b.GetCaptionAlign(), c.align) << std::hex << c.style;
    // Looks at the type bits of the style as the button holds it after binding.
    EXPECT_EQ((b.GetStyle() & BS_TYPEMASK) == BS_OWNERDRAW, c.ownerDrawn) << std::hex << c.style;
  }
}

TEST_F(ControlCommon, TextFlagsMapToQtAlignment) {
  EXPECT_EQ(DrawTextFlagsToQt(DT_CENTER | DT_VCENTER | DT_SINGLELINE),
            Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine);
  EXPECT_EQ(DrawTextFlagsToQt(DT_RIGHT | DT_VCENTER | DT_SINGLELINE),
            Qt::AlignRight | Qt::AlignVCenter | Qt::TextSingleLine);
  EXPECT_EQ(DrawTextFlagsToQt(DT_LEFT | DT_SINGLELINE), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine);
  // Without a single line the caption sits at the top, whatever DT_VCENTER says.
  EXPECT_EQ(DrawTextFlagsToQt(DT_RIGHT | DT_CENTER | DT_VCENTER), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap);
}

TEST_F(ControlCommon, OneMoveNoticePerDistinctPosition) {
  CRecordingParent parent;
  auto* b = new CBitButton(&parent, 2561);
  b->resize(50, 20);
  b->EnableMoveNotify(TRUE);
  // The sequence is (3,3), (3,3), (4,3), (4,3), (3,3). Repeats in a row are dropped, but coming
  // back to (3,3) counts again, which makes three notices.
  for (QPoint p : {QPoint(3, 3), QPoint(3, 3), QPoint(4, 3), QPoint(4, 3), QPoint(3, 3)}) SendMouseMove(b, p);
  ASSERT_EQ(parent.Count(WM_CTRL_MOUSEMOVE), 3u);
  for (const auto& m : parent.messages) {
    if (m.msg != WM_CTRL_MOUSEMOVE) continue;
    // lParam carries the control id and wParam carries the key flags, which are zero when no
    // button is held.
    EXPECT_EQ(m.lParam, 2561);
    EXPECT_EQ(m.wParam, 0u);
  }
  SendMouseMove(b, QPoint(5, 5), Qt::LeftButton);
  EXPECT_EQ(parent.messages.back().wParam, MK_LBUTTON) << "the key flags ride along";
}

TEST_F(ControlCommon, NoMoveNoticeWhenSwitchedOff) {
  CRecordingParent parent;
  auto* b = new CBitButton(&parent, 7);
  b->resize(50, 20);
  // Moves before notices are switched on must send nothing.
  for (int x = 0; x < 10; ++x) SendMouseMove(b, QPoint(x, 2));
  EXPECT_EQ(parent.Count(WM_CTRL_MOUSEMOVE), 0u);
  b->EnableMoveNotify(TRUE);
  SendMouseMove(b, QPoint(20, 2));
  b->EnableMoveNotify(FALSE);
  SendMouseMove(b, QPoint(21, 2));
  EXPECT_EQ(parent.Count(WM_CTRL_MOUSEMOVE), 1u);
}

// While the owner is unchecked, hovering lights both buddies. While it is checked the buddies keep
// their state, and unchecking clears their hover.
TEST_F(ControlCommon, UncheckingClearsTheBuddiesHover) {
  CBitButton owner, left, right;
  owner.resize(50, 20);
  owner.SetBuddies(&left, &right);
  SendMouseMove(&owner, QPoint(5, 5));
  EXPECT_TRUE(owner.IsHovered());
  EXPECT_TRUE(left.IsHovered()) << "the hover lights the buddies";
  EXPECT_TRUE(right.IsHovered());
  owner.SetCheck(TRUE);
  EXPECT_TRUE(left.IsHovered()) << "checking leaves the buddies alone";
  SendLeave(&owner);
  EXPECT_TRUE(left.IsHovered()) << "a checked button's hover does not reach them";
  owner.SetCheck(FALSE);
  EXPECT_FALSE(left.IsHovered());
  EXPECT_FALSE(right.IsHovered());
}

TEST_F(ControlCommon, CheckedButtonsHoverNeverReachesBuddies) {
  CBitButton owner, buddy;
  owner.resize(50, 20);
  owner.SetBuddies(&buddy, nullptr);
  owner.SetCheck(TRUE);
  SendMouseMove(&owner, QPoint(5, 5));
  EXPECT_TRUE(owner.IsHovered());
  EXPECT_FALSE(buddy.IsHovered());
}

// Hiding drops both buddy pointers, and showing again does not restore them, so a later hover
// reaches no buddy.
TEST_F(ControlCommon, HidingForgetsTheBuddiesForGood) {
  CBitButton owner, buddy;
  owner.resize(50, 20);
  owner.SetBuddies(&buddy, &buddy);
  owner.ShowWindow(SW_HIDE);
  owner.ShowWindow(SW_SHOW);
  EXPECT_EQ(owner.Buddy(0), nullptr);
  EXPECT_EQ(owner.Buddy(1), nullptr);
  SendMouseMove(&owner, QPoint(5, 5));
  EXPECT_FALSE(buddy.IsHovered());
}

TEST_F(ControlCommon, ShowingKeepsTheBuddies) {
  CBitButton owner, buddy;
  owner.SetBuddies(&buddy, nullptr);
  owner.ShowWindow(SW_SHOW);
  EXPECT_EQ(owner.Buddy(0), &buddy);
}

TEST_F(ControlCommon, ADestroyedBuddyDropsOut) {
  CBitButton owner;
  owner.resize(50, 20);
  {
    // The buddy is destroyed at the end of this block while owner still refers to it.
    CBitButton buddy;
    owner.SetBuddies(&buddy, nullptr);
  }
  SendMouseMove(&owner, QPoint(5, 5));  // must not touch the dead buddy
  EXPECT_EQ(owner.Buddy(0), nullptr);
}

TEST_F(ControlCommon, ButtonTakesItsBitmapsSize) {
  auto& store = CImageStore::Instance();
  store.Register(61001, SolidImage(64, 24, qRgb(200, 0, 0)));
  store.Register(61002, SolidImage(64, 24, qRgb(0, 200, 0)));
  CBitButton b;
  Bind(b, BS_PUSHBUTTON);
  // Before any bitmap is set, the button keeps the 50x20 template size.
  EXPECT_EQ(b.size(), QSize(50, 20));
  b.SetBitmaps(61001, 61002, 61002);
  EXPECT_EQ(b.size(), QSize(64, 24));
}

TEST_F(ControlCommon, UnknownBitmapKeepsTheTemplateSize) {
  CBitButton b;
  Bind(b, BS_PUSHBUTTON);
  // 61999 is never registered, so the size does not change.
  b.SetBitmaps(61999, 0, 0);
  EXPECT_EQ(b.size(), QSize(50, 20));
}

TEST_F(ControlCommon, HandCursorOverButtons) {
  CBitButton b;
  EXPECT_EQ(b.cursor().shape(), Qt::BitmapCursor);
  // The cursor is a bitmap cursor with its hot spot at (5, 0).
  EXPECT_EQ(b.cursor().hotSpot(), QPoint(5, 0));
}

TEST_F(ControlCommon, StretchKeepsOrResizes) {
  // Stretching a 10x10 source to 30x5 keeps its colour all the way to the last pixel. A zero width
  // or a null source gives a null pixmap.
  QPixmap source = QPixmap::fromImage(SolidImage(10, 10, qRgb(1, 2, 3)));
  EXPECT_EQ(StretchBitmap(source, 30, 5).size(), QSize(30, 5));
  EXPECT_EQ(StretchBitmap(source, 30, 5).toImage().pixel(29, 4), qRgb(1, 2, 3));
  EXPECT_TRUE(StretchBitmap(source, 0, 5).isNull());
  EXPECT_TRUE(StretchBitmap(QPixmap(), 5, 5).isNull());
}

TEST_F(ControlCommon, MissingBitmapPaintsTheButtonFace) {
  QImage image(12, 12, QImage::Format_ARGB32);
  image.fill(Qt::black);
  QPainter p(&image);
  // With id 0 nothing is drawn from the store, so the call returns false and fills the area with
  // the button face colour over the black.
  EXPECT_FALSE(DrawBitmapById(p, 0, QSize(12, 12)));
  p.end();
  EXPECT_EQ(QColor(image.pixel(6, 6)), ButtonFaceColour());
}

TEST_F(ControlCommon, PngResourcesLoadByIdOrStayEmpty) {
  CPngResource png;
  // Id 9930 loads a 16x16 image; an unknown id fails and empties the holder.
  EXPECT_EQ(png.Load(9930), TRUE);
  EXPECT_FALSE(png.IsEmpty());
  EXPECT_EQ(png.Image().size(), QSize(16, 16));
  EXPECT_EQ(png.Load(424242), FALSE);
  EXPECT_TRUE(png.IsEmpty()) << "a failed load leaves the holder empty";
  EXPECT_EQ(png.Load(9900), FALSE) << "a bitmap is not a PNG";
}

// A parent that keeps the region of each paint it is asked for.
class CPaintRecordingParent : public QWidget {
public:
  QRegion painted;
  int paints = 0;

protected:
  // Adds each event region to painted and counts the paints.
  void paintEvent(QPaintEvent* event) override {
    painted += event->region();
    ++paints;
  }
};

// A see-through control asks its parent to paint what lies under it: the
// parent repaints the control's rectangle, and only that.
TEST_F(ControlCommon, ParentRepaintUnderTheControlCoversItsRectangle) {
  CPaintRecordingParent parent;
  parent.resize(100, 100);
  auto* child = new CWindow(&parent, 1);
  const QRect under(10, 20, 30, 15);
  child->setGeometry(under);
  parent.show();
  // Waits for the first paint caused by show() and then clears the record, so only the repaint
  // requested below is checked.
  ASSERT_TRUE(PumpUntil([&] { return parent.paints > 0; }));
  parent.painted = QRegion();
  child->InvalidateParentRect();
  ASSERT_TRUE(PumpUntil([&] { return !parent.painted.isEmpty(); })) << "the parent was never asked to paint";
  // The two subtractions check both directions, so the painted region must equal the control's
  // rectangle exactly.
  EXPECT_TRUE((QRegion(under) - parent.painted).isEmpty()) << "part of the control's rectangle was not repainted";
  EXPECT_TRUE((parent.painted - QRegion(under)).isEmpty()) << "the parent repainted more than the control covers";
}

using Change = CHoverTracker::Change;
using Mode = CHoverTracker::Mode;

// Events fed to a tracker: 'i' move inside, 'o' move outside, 't' hover time
// passed, 'l' leave. The expected changes use 'E' entered, 'L' left, '.' none.
std::string Track(Mode mode, const std::string& events) {
  // Any character other than i, o, t or l calls nothing and records '.'.
  CHoverTracker t(mode);
  std::string out;
  for (char e : events) {
    Change c = Change::None;
    if (e == 'i') c = t.OnMouseMove(true);
    if (e == 'o') c = t.OnMouseMove(false);
    if (e == 't') c = t.OnHoverTime();
    if (e == 'l') c = t.OnLeave();
    out += c == Change::Entered ? 'E' : (c == Change::Left ? 'L' : '.');
  }
  return out;
}

// OnMove enters on the first move inside and leaves on a move outside or a leave. OnHover needs a
// move inside and then the hover time, and a leave in between disarms it. Once ends only on a
// leave and can enter again after one.
TEST(HoverTracker, ThreeWaysToEnterAndLeave) {
  const struct {
    Mode mode;
    const char* events;
    const char* changes;
  } cases[] = {
      {Mode::OnMove, "iiil", "E..L"},                                  // one change per hover, however many moves
      {Mode::OnMove, "ioi", "ELE"},                                    // a held button moved off and back
      {Mode::OnMove, "l", "."},                                        // leave without hover reports nothing
      {Mode::OnMove, "t", "."},        {Mode::OnHover, "iit", "..E"},  // only the hover time starts it
      {Mode::OnHover, "t", "."},                                       // no move, no hover
      {Mode::OnHover, "itit", ".E.."},                                 // already hovered
      {Mode::OnHover, "ilt", "..."},                                   // the leave disarms it
      {Mode::OnHover, "itl", ".EL"},   {Mode::Once, "iiio", "E..."},   // entered once; a move out does not end it
      {Mode::Once, "iliil", "ELE.L"},
  };
  for (const auto& c : cases) EXPECT_EQ(Track(c.mode, c.events), c.changes) << c.events;
}

// The press is remembered while the pointer is outside, but it shows as pressed only while
// hovered. After the release a hover no longer shows it.
TEST(HoverTracker, PressedLooksPressedOnlyWhileHovered) {
  CHoverTracker t(Mode::OnMove);
  t.Press();
  EXPECT_TRUE(t.IsPressed());
  EXPECT_FALSE(t.ShowsPressed());
  t.OnMouseMove(true);
  EXPECT_TRUE(t.ShowsPressed());
  t.OnMouseMove(false);
  EXPECT_FALSE(t.ShowsPressed());
  EXPECT_TRUE(t.IsPressed());
  t.Release();
  t.OnMouseMove(true);
  EXPECT_FALSE(t.ShowsPressed());
}

TEST_F(ControlCommon, ServicesFollowTheProgramsLanguageAndMakeButtons) {
  InstallControlServices();
  // g_bChinese is saved and restored so the language change does not leak into other tests.
  const int saved = g_bChinese;
  g_bChinese = 0;
  const QImage en = CImageStore::Instance().Image(9900);
  g_bChinese = 1;
  const QImage zh = CImageStore::Instance().Image(9900);
  g_bChinese = saved;
  // After InstallControlServices, the same id gives a different image for each value of
  // g_bChinese.
  EXPECT_NE(en, zh);
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(190));
  dialog.CreateUnboundControls();
  // Template 190 must create control 1901 as a CBitButton.
  EXPECT_NE(dynamic_cast<CBitButton*>(dialog.GetDlgItem(1901)), nullptr);
  // The language source is reset so the store stops following the global language for later tests.
  CImageStore::Instance().SetLanguageSource(nullptr);
}

}  // namespace

}  // namespace KTV_SUITE_ID
