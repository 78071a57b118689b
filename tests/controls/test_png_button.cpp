/*
 * Tests the PNG image button, the radio button with a coloured caption, and the controls a dialog
 * template builds, by driving each with mouse, key and message input and reading the pixels it
 * renders. The PngButton fixture registers one solid 24x24 image per look id before each test,
 * then clears the store and restores the global language flag afterwards, so no test sees
 * another's images or language. Dress gives a button its image sets, Drive puts it into a check,
 * hover, press and enable state in that order, and Shown reads one pixel whose colour names the
 * picture. The RadioButton tests count commands on a recording parent, and ButtonFamily builds
 * controls from a template and, only when an environment variable names a folder, saves a gallery
 * sheet in each language.
 */
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BtnPng.h"
#include "controls/ButtonMessages.h"
#include "controls/ButtonRadio.h"
#include "controls/ComBoxBtn.h"
#include "controls/ControlServices.h"
#include "controls/DropListBox.h"
#include "controls/DropListWnd.h"
#include "controls/HyLink.h"
#include "controls/SxGroupBox.h"
#include "controls/TransparentStatic.h"
#include "controls/XPButton.h"
#include "controls/xSkinButton.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/FontMapping.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceTypes.h"
#include "platform/qt/WindowStyles.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cstdlib>

#include <vector>

namespace KTV_SUITE_ID {

namespace {

// One solid colour per PNG id, so "which picture is shown" is a colour check.
enum : UINT {
  // The ids run on without gaps up to kZhCheckedPressed (64014), which SetUp's and the maker
  // test's loops from kNormal to kZhCheckedPressed rely on; the order also decides which look
  // stands in for a missing one in MissingLooksShowTheNearestEarlierPicture.
  kNormal = 64001,
  kHover,
  kPressed,
  kCheckedNormal,
  kCheckedHover,
  kCheckedPressed,
  kDisabled,
  kCheckedDisabled,
  kZhNormal,
  kZhHover,
  kZhPressed,
  kZhCheckedNormal,
  kZhCheckedHover,
  kZhCheckedPressed,
};

// n runs 1 to 14 for the enum's ids: kNormal (n = 1) is (17, 240, 53) and kHover (n = 2) is (34,
// 225, 106); the red channel, n * 17, alone differs for every id, so no two looks share a colour.
QRgb ColourOf(UINT id) {
  const int n = static_cast<int>(id - 64000);
  return qRgb(n * 17, 255 - n * 15, (n * 53) % 256);
}

using CParent = CRecordingWindow;

class PngButton : public QtFixture {
protected:
  // The loop is inclusive, so all fourteen looks have an image before any button is built.
  void SetUp() override {
    for (UINT id = kNormal; id <= kZhCheckedPressed; ++id)
      CImageStore::Instance().Register(static_cast<int>(id), SolidImage(24, 24, ColourOf(id)));
    // Saved because several tests assign g_bChinese directly to pick a language.
    m_savedLanguage = g_bChinese;
  }
  void TearDown() override {
    // Runs after every test, including those that register their own ids (64100 to 64103) or
    // makers.
    CImageStore::Instance().ClearRegistered();
    g_bChinese = m_savedLanguage;
  }
  // By default the checked and disabled sets are given and the Chinese set is not;
  // MissingLooksShowTheNearestEarlierPicture passes false to leave sets out.
  static void Dress(CBtnPng& b, bool checked = true, bool disabled = true, bool chinese = false) {
    b.SetImages(kNormal, kHover, kPressed);
    if (checked) b.SetCheckedImages(kCheckedNormal, kCheckedHover, kCheckedPressed);
    if (disabled) b.SetDisabledImages(kDisabled, kCheckedDisabled);
    if (chinese)
      b.SetChineseImages(kZhNormal, kZhHover, kZhPressed, kZhCheckedNormal, kZhCheckedHover, kZhCheckedPressed);
  }
  // Hovered the way the mouse does it: a move arms it, the hover time starts it.
  static void Hover(CBtnPng& b) {
    SendMouseMove(&b, QPoint(5, 5));
    // The message is sent at once so the test need not wait for the hover time;
    // TheHoverTimerStartsTheHoverByItself covers the timer path.
    b.Send(WM_MOUSEHOVER, 0, 0);
  }
  // (12, 12) is the middle of the 24x24 solid images, so the pixel is the picture's colour and not
  // an edge.
  static QRgb Shown(CBtnPng& b) { return RenderWidget(&b).pixel(12, 12); }

private:
  int m_savedLanguage = 0;
};

// Fields are listed in the order the case tables' braces fill them: checked, hovered, pressed,
// enabled.
struct StateCase {
  bool checked, hovered, pressed, enabled;
};

// The order matters: a press with no hover before it still shows the normal picture (the second
// case of EachStateShowsItsPictureInBothLanguages), and disabling comes last so it wins over any
// hover or press.
void Drive(CBtnPng& b, const StateCase& s) {
  b.SetCheck(s.checked);
  if (s.hovered) {
    SendMouseMove(&b, QPoint(5, 5));
    b.Send(WM_MOUSEHOVER, 0, 0);
  }
  if (s.pressed) SendMousePress(&b, QPoint(5, 5));
  b.setEnabled(s.enabled);
}

TEST_F(PngButton, EachStateShowsItsPictureInBothLanguages) {
  const struct {
    StateCase state;
    UINT english, chinese;
  } cases[] = {
      {{false, false, false, true}, kNormal, kZhNormal},
      {{false, false, true, true}, kNormal, kZhNormal},  // pressed before the hover began
      {{false, true, false, true}, kHover, kZhHover},
      {{false, true, true, true}, kPressed, kZhPressed},
      {{true, false, false, true}, kCheckedNormal, kZhCheckedNormal},
      {{true, true, false, true}, kCheckedHover, kZhCheckedHover},
      {{true, true, true, true}, kCheckedPressed, kZhCheckedPressed},
      {{false, true, false, false}, kDisabled, kDisabled},
      {{true, false, false, false}, kCheckedDisabled, kCheckedDisabled},
  };
  // The Chinese picture is expected only when the Chinese set was given and the flag is 1; with no
  // set, language 1 still shows the English pictures, and the disabled pair is shared by both.
  for (bool withChineseSet : {false, true}) {
    for (int language : {0, 1}) {
      for (const auto& c : cases) {
        g_bChinese = language;
        // A new button for every case, so no hover or press carries over between cases.
        CBtnPng b;
        Dress(b, true, true, withChineseSet);
        Drive(b, c.state);
        // For example, a set given with language 0 expects c.english; only set and language 1
        // together give c.chinese.
        const UINT expected = withChineseSet && language ? c.chinese : c.english;
        EXPECT_EQ(Shown(b), ColourOf(expected))
            << "set " << withChineseSet << " language " << language << " checked " << c.state.checked << " hovered "
            << c.state.hovered << " pressed " << c.state.pressed << " enabled " << c.state.enabled;
      }
    }
  }
}

// A look's image is drawn when the look is first painted: a button shows
// one look at a time, and most never show their hover, pressed or Chinese
// looks.
TEST_F(PngButton, ALooksImageIsDrawnOnlyWhenTheLookIsPainted) {
  // Records every maker call in order, so both whether and how often a look's image was drawn can
  // be checked.
  std::vector<UINT> drawn;
  for (UINT id = kNormal; id <= kZhCheckedPressed; ++id) {
    // Makers replace the solid images SetUp registered for the same ids; the bool argument is
    // ignored.
    CImageStore::Instance().RegisterMaker(static_cast<int>(id), [id, &drawn](bool) {
      drawn.push_back(id);
      return SolidImage(24, 24, ColourOf(id));
    });
  }
  g_bChinese = 0;
  CBtnPng b;
  Dress(b, true, true, true);
  // True only for exactly one call, so it fails both for a look never drawn and for one drawn
  // twice.
  auto drawnOnce = [&drawn](UINT id) { return std::count(drawn.begin(), drawn.end(), id) == 1; };
  // After Dress and before any paint, none of these looks has been drawn.
  for (UINT id : {kHover, kPressed, kCheckedNormal, kZhNormal, kZhHover}) EXPECT_FALSE(drawnOnce(id)) << id;
  EXPECT_EQ(Shown(b), ColourOf(kNormal));
  EXPECT_TRUE(drawnOnce(kNormal));
  EXPECT_FALSE(drawnOnce(kHover));
  Hover(b);
  EXPECT_EQ(Shown(b), ColourOf(kHover));
  // Painted twice on purpose, so the next check shows the second paint reused the first drawing.
  EXPECT_EQ(Shown(b), ColourOf(kHover));
  EXPECT_TRUE(drawnOnce(kHover)) << "drawn once, however often painted";
  // Still undrawn: neither look shown so far made any other look be drawn.
  for (UINT id : {kPressed, kCheckedNormal, kZhNormal, kZhHover}) EXPECT_FALSE(drawnOnce(id)) << id;
}

// Nothing is called on the button between the flag changes, so each paint must read the flag
// afresh.
TEST_F(PngButton, LanguageSwitchShowsTheOtherSetAtTheNextPaint) {
  CBtnPng b;
  Dress(b, true, true, true);
  g_bChinese = 0;
  EXPECT_EQ(Shown(b), ColourOf(kNormal));
  g_bChinese = 1;
  EXPECT_EQ(Shown(b), ColourOf(kZhNormal));
  b.setEnabled(false);
  EXPECT_EQ(Shown(b), ColourOf(kDisabled)) << "one disabled picture for both languages";
}

// Each missing look falls back to the id just before it in the enum: with no checked set a checked
// state shows kPressed (one before kCheckedNormal), with no disabled pair a disabled state shows
// kCheckedPressed (one before kDisabled), and with neither set a disabled button shows kPressed.
TEST_F(PngButton, MissingLooksShowTheNearestEarlierPicture) {
  const struct {
    bool checkedImages, disabledImages;
    StateCase state;
    UINT expected;
  } cases[] = {
      {false, true, {true, false, false, true}, kPressed},  // no checked set: the pressed picture
      {false, true, {true, true, false, true}, kPressed},
      {false, true, {true, true, true, true}, kPressed},
      {true, false, {false, false, false, false}, kCheckedPressed},  // no disabled pair
      {true, false, {true, false, false, false}, kCheckedPressed},
      {false, false, {false, false, false, false}, kPressed},
  };
  for (const auto& c : cases) {
    CBtnPng b;
    // No Chinese set is given here, so only the checked and disabled sets vary.
    Dress(b, c.checkedImages, c.disabledImages);
    Drive(b, c.state);
    EXPECT_EQ(Shown(b), ColourOf(c.expected)) << "checked images " << c.checkedImages << " disabled images "
                                              << c.disabledImages << " checked " << c.state.checked;
  }
}

// A move alone only arms the hover; the hover message starts it, a leave ends it, and a hover
// message after the leave is ignored.
TEST_F(PngButton, HoverStartsAfterTheHoverTimeNotOnTheFirstMove) {
  CBtnPng b;
  Dress(b);
  SendMouseMove(&b, QPoint(4, 4));
  EXPECT_FALSE(b.IsHovered());
  EXPECT_EQ(Shown(b), ColourOf(kNormal));
  b.Send(WM_MOUSEHOVER, 0, 0);
  EXPECT_TRUE(b.IsHovered());
  EXPECT_EQ(Shown(b), ColourOf(kHover));
  SendLeave(&b);
  EXPECT_FALSE(b.IsHovered());
  EXPECT_EQ(Shown(b), ColourOf(kNormal));
  b.Send(WM_MOUSEHOVER, 0, 0);
  EXPECT_FALSE(b.IsHovered()) << "a hover time after the leave starts nothing";
}

TEST_F(PngButton, TheHoverTimerStartsTheHoverByItself) {
  CBtnPng b;
  Dress(b);
  SendMouseMove(&b, QPoint(4, 4));
  // Passes only if the hover begins while events are pumped, with no hover message sent by the
  // test.
  EXPECT_TRUE(PumpUntil([&] { return b.IsHovered(); }));
}

// While the left button is held, leaving the button's area shows the normal picture; coming back
// and hovering again shows pressed once more, so the press was kept through the drag.
TEST_F(PngButton, DraggingOffAHeldButtonShowsTheNormalPicture) {
  CBtnPng b;
  Dress(b);
  Hover(b);
  SendMousePress(&b, QPoint(5, 5));
  EXPECT_EQ(Shown(b), ColourOf(kPressed));
  // x = -30 lies left of the button, outside its area.
  SendMouseMove(&b, QPoint(-30, 5), Qt::LeftButton);
  EXPECT_EQ(Shown(b), ColourOf(kNormal));
  SendMouseMove(&b, QPoint(6, 6), Qt::LeftButton);
  b.Send(WM_MOUSEHOVER, 0, 0);
  EXPECT_EQ(Shown(b), ColourOf(kPressed));
}

// A new button starts unchecked, so SetCheck(FALSE) changes nothing and asks for no repaint; the
// second SetCheck(TRUE) is a duplicate and asks for none either.
TEST_F(PngButton, SetCheckRepaintsOnlyOnAChange) {
  CBtnPng b;
  Dress(b);
  const int start = b.RepaintRequests();
  b.SetCheck(FALSE);
  EXPECT_EQ(b.RepaintRequests(), start);
  b.SetCheck(TRUE);
  EXPECT_EQ(b.RepaintRequests(), start + 1);
  b.SetCheck(TRUE);
  EXPECT_EQ(b.RepaintRequests(), start + 1);
}

// Hovering the owner hovers both buddies and its leave clears them; hiding asks for a repaint and
// forgets the buddies, so after showing again both slots are null and a new hover no longer
// reaches left.
TEST_F(PngButton, HidingForgetsTheBuddiesAndRepaints) {
  CBtnPng owner, left, right;
  Dress(owner);
  owner.SetBuddies(&left, &right);
  Hover(owner);
  EXPECT_TRUE(left.IsHovered());
  EXPECT_TRUE(right.IsHovered());
  SendLeave(&owner);
  EXPECT_FALSE(left.IsHovered());
  const int before = owner.RepaintRequests();
  owner.ShowWindow(SW_HIDE);
  EXPECT_GT(owner.RepaintRequests(), before);
  owner.ShowWindow(SW_SHOW);
  EXPECT_EQ(owner.Buddy(0), nullptr);
  EXPECT_EQ(owner.Buddy(1), nullptr);
  Hover(owner);
  EXPECT_FALSE(left.IsHovered());
}

TEST_F(PngButton, TakesTheSizeOfItsNormalThenDisabledImage) {
  CImageStore::Instance().Register(64100, SolidImage(40, 30, qRgb(1, 2, 3)));
  CImageStore::Instance().Register(64101, SolidImage(44, 36, qRgb(1, 2, 3)));
  CBtnPng b;
  // Sized to 10x10 first, so the checks show SetImages set the size rather than finding it already
  // there.
  b.resize(10, 10);
  b.SetImages(64100, 64100, 64100);
  EXPECT_EQ(b.size(), QSize(40, 30));
  b.SetCheckedImages(64101, 64101, 64101);
  EXPECT_EQ(b.size(), QSize(40, 30)) << "checked images do not resize";
  b.SetDisabledImages(64101, 64101);
  // The disabled images (44x36) replace the size the normal ones gave, while the checked ones left
  // it at 40x30.
  EXPECT_EQ(b.size(), QSize(44, 36));
}

TEST_F(PngButton, TransparentPartsShowTheParentsBackground) {
  // A 20x20 image, transparent except an opaque 10x10 square from (5, 5) to (14, 14).
  QImage ring(20, 20, QImage::Format_ARGB32);
  ring.fill(Qt::transparent);
  {
    QPainter p(&ring);
    p.fillRect(QRect(5, 5, 10, 10), QColor(250, 200, 0));
  }
  CImageStore::Instance().Register(64102, ring);
  QWidget page;
  page.resize(60, 60);
  FillBackground(&page, QColor(20, 40, 90));
  auto* b = new CBtnPng(&page);
  // With the button at (10, 10), page pixel (11, 11) is image pixel (1, 1), which is transparent,
  // and page pixel (20, 20) is image pixel (10, 10), inside the square.
  b->move(10, 10);
  b->SetImages(64102, 64102, 64102);
  const QImage image = RenderWidget(&page);
  EXPECT_EQ(image.pixel(11, 11), qRgb(20, 40, 90)) << "the corner is the page's";
  EXPECT_EQ(image.pixel(20, 20), qRgb(250, 200, 0)) << "the middle is the image's";
}

TEST_F(PngButton, RotateFlipTurnsEachImage) {
  // Left column red, the rest blue: where the red ends up tells the turn.
  QImage source(4, 2, QImage::Format_ARGB32);
  source.fill(qRgb(0, 0, 255));
  // Only column 0 is red, so the red pixel's place after a turn shows which way the image went:
  // mirroring on x moves it to x = 3, and turning 180 degrees does too.
  for (int y = 0; y < 2; ++y) source.setPixel(0, y, qRgb(255, 0, 0));
  const struct {
    int type;
    QSize size;
    QPoint red;
  } cases[] = {
      {RotateNoneFlipNone, {4, 2}, {0, 0}}, {Rotate90FlipNone, {2, 4}, {0, 0}}, {Rotate180FlipNone, {4, 2}, {3, 0}},
      {Rotate270FlipNone, {2, 4}, {0, 3}},  {RotateNoneFlipX, {4, 2}, {3, 1}},  {Rotate90FlipX, {2, 4}, {1, 0}},
      {Rotate180FlipX, {4, 2}, {0, 1}},     {Rotate270FlipX, {2, 4}, {1, 3}},
  };
  for (const auto& c : cases) {
    // Each case checks both the turned size, 4x2 becoming 2x4 for quarter turns, and one pixel
    // that must be red.
    const QImage turned = ApplyRotateFlip(source, c.type);
    ASSERT_EQ(turned.size(), c.size) << c.type;
    EXPECT_EQ(turned.pixel(c.red), qRgb(255, 0, 0)) << c.type;
  }
  // Scaled to 40x20 with Qt's default fast scaling, the red column covers x 0 to 9; mirrored on x
  // it covers 30 to 39, so (38, 10) is red and (2, 10) blue.
  CImageStore::Instance().Register(64103, source.scaled(40, 20));
  CBtnPng b;
  b.SetImages(64103, 64103, 64103);
  b.SetRotateFlip(RotateNoneFlipX);
  const QImage shown = RenderWidget(&b);
  EXPECT_EQ(shown.pixel(38, 10), qRgb(255, 0, 0)) << "the button shows the mirrored image";
  EXPECT_EQ(shown.pixel(2, 10), qRgb(0, 0, 255));
}

TEST_F(PngButton, ClicksAndMoveNoticesReachTheOwner) {
  CParent parent;
  auto* b = new CBtnPng(&parent, 4601);
  Dress(*b);
  b->EnableMoveNotify(TRUE);
  SendMouseMove(b, QPoint(3, 3));
  // A second move to the same point is not reported, which is why three moves give two notices.
  SendMouseMove(b, QPoint(3, 3));
  SendMouseMove(b, QPoint(4, 3));
  ASSERT_EQ(parent.Count(WM_CTRL_MOUSEMOVE), 2u);
  // The notice carries the button's id 4601 in lParam.
  EXPECT_EQ(parent.Of(WM_CTRL_MOUSEMOVE)[0].lParam, 4601);
  SendMousePress(b, QPoint(3, 3));
  SendMouseRelease(b, QPoint(3, 3));
  ASSERT_EQ(parent.Commands().size(), 1u);
  EXPECT_EQ(parent.Commands()[0], std::make_pair(4601, BN_CLICKED));
  EXPECT_EQ(b->GetCheck(), FALSE) << "the owner checks it, not the click";
  SendMousePress(b, QPoint(3, 3));
  // Pressed inside and released at x = 300, outside the button, so no second command is sent.
  SendMouseRelease(b, QPoint(300, 3));
  EXPECT_EQ(parent.Commands().size(), 1u) << "a release outside is no click";
}

TEST_F(PngButton, TagAndKindFromTheTemplate) {
  CBtnPng b;
  // A new button's tag is -1 until SetTag sets one.
  EXPECT_EQ(b.GetTag(), -1);
  b.SetTag(12);
  EXPECT_EQ(b.GetTag(), 12);
  ControlTemplate t;
  t.id = 4600;
  t.className = "CBtnPng";
  t.rect = QRect(0, 0, 20, 20);
  t.style = BS_PUSHBUTTON;
  b.ApplyTemplate(t, false);
  // The template asked for a push button, but the control is left owner-drawn, with kind 0.
  EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(b.GetKind(), 0);
}

// ---- The radio button with a coloured caption.

class RadioButton : public QtFixture {};

// 120 wide and 20 high, so Click's point (6, 10) falls inside every radio made here.
CButtonRadio* MakeRadio(QWidget* parent, int id, UINT style) {
  auto* r = new CButtonRadio(parent, id);
  r->SetStyle(style);
  r->resize(120, 20);
  return r;
}

// Press and release at the same point inside the control make one click.
void Click(QWidget* w) {
  SendMousePress(w, QPoint(6, 10));
  SendMouseRelease(w, QPoint(6, 10));
}

TEST_F(RadioButton, ClickChecksItAndUnchecksTheRestOfItsGroupOnly) {
  CParent dialog;
  // WS_GROUP starts a group: a, b and c form one, and other, with its own WS_GROUP, starts the
  // next.
  CButtonRadio* a = MakeRadio(&dialog, 2251, BS_AUTORADIOBUTTON | WS_GROUP);
  CButtonRadio* b = MakeRadio(&dialog, 2252, BS_AUTORADIOBUTTON);
  CButtonRadio* c = MakeRadio(&dialog, 2253, BS_AUTORADIOBUTTON);
  CButtonRadio* other = MakeRadio(&dialog, 2260, BS_AUTORADIOBUTTON | WS_GROUP);
  other->SetCheck(TRUE);
  Click(a);
  EXPECT_EQ(a->GetCheck(), TRUE);
  Click(c);
  EXPECT_EQ(a->GetCheck(), FALSE);
  EXPECT_EQ(b->GetCheck(), FALSE);
  EXPECT_EQ(c->GetCheck(), TRUE);
  EXPECT_EQ(other->GetCheck(), TRUE) << "another group is left alone";
  // One command per click, the second from c with its id.
  ASSERT_EQ(dialog.Commands().size(), 2u);
  EXPECT_EQ(dialog.Commands()[1], std::make_pair(2253, BN_CLICKED));
  // Check state is also read and set through BM_GETCHECK and BM_SETCHECK sent to the control.
  EXPECT_EQ(c->Send(BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  c->Send(BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_EQ(c->GetCheck(), FALSE);
}

// An auto check box toggles on a click and on the space key; a plain radio button keeps its state,
// yet all three inputs send a command, hence three.
TEST_F(RadioButton, CheckBoxesToggleAndPlainKindsLeaveTheStateToTheOwner) {
  CParent dialog;
  CButtonRadio* box = MakeRadio(&dialog, 1, BS_AUTOCHECKBOX);
  CButtonRadio* plain = MakeRadio(&dialog, 2, BS_RADIOBUTTON);
  Click(box);
  EXPECT_EQ(box->GetCheck(), TRUE);
  SendKey(box, Qt::Key_Space);
  EXPECT_EQ(box->GetCheck(), FALSE) << "space clicks too";
  Click(plain);
  EXPECT_EQ(plain->GetCheck(), FALSE);
  EXPECT_EQ(dialog.Commands().size(), 3u);
}

TEST_F(RadioButton, CaptionInTheSetColourOverTheParentsBackground) {
  QWidget page;
  page.resize(200, 40);
  FillBackground(&page, QColor(30, 30, 30));
  CButtonRadio* r = MakeRadio(&page, 3, BS_AUTORADIOBUTTON);
  r->move(0, 10);
  r->SetWindowText("WWWWWW");
  r->SetTextColor(RGB(255, 220, 0));
  const QImage image = RenderWidget(&page);
  int caption = 0, background = 0;
  // Counts only x from 30 to 119 on the control's 20 rows, 1800 pixels in all.
  for (int y = 10; y < 30; ++y)
    for (int x = 30; x < 120; ++x) {
      const QColor c(image.pixel(x, y));
      // Loose bounds around (255, 220, 0) so antialiased caption pixels still count.
      if (c.red() > 200 && c.green() > 150 && c.blue() < 80)
        ++caption;
      else if (c == QColor(30, 30, 30))
        ++background;
    }
  EXPECT_GT(caption, 20) << "the caption is drawn in the chosen colour";
  EXPECT_GT(background, 600) << "around it the page's own colour shows";
}

}  // namespace

// ---- The whole family from a dialog template, and a gallery to look at.

namespace gallery {

// Template id loaded by both ButtonFamily tests.
constexpr int kSampleDialog = 191;
const QColor kSheet(0x1e, 0x22, 0x29);

void Place(QPainter& painter, QWidget& w, int x, int y) {
  // Only DrawChildren is passed, without DrawWindowBackground, so wherever a widget paints nothing
  // the sheet's colour stays.
  w.render(&painter, QPoint(x, y), QRegion(), QWidget::DrawChildren);
}

void Label(QPainter& painter, int x, int y, const QString& text) {
  painter.setPen(QColor(0x8a, 0x93, 0xa3));
  painter.setFont(MakeFont("Arial", -11));
  painter.drawText(QPoint(x, y), text);
}

struct Look {
  bool checked, hovered, pressed, enabled;
  const char* name;
};
// Eight looks, one per gallery column; index i gives each column's x.
const Look kLooks[] = {{false, false, false, true, "normal"},    {false, true, false, true, "hover"},
                       {false, true, true, true, "pressed"},     {true, false, false, true, "checked"},
                       {true, true, false, true, "chk hover"},   {true, true, true, true, "chk pressed"},
                       {false, false, false, false, "disabled"}, {true, false, false, false, "chk disabled"}};

}  // namespace gallery

class ButtonFamily : public QtFixture {
protected:
  // Runs after every ButtonFamily test, gallery included, which changes g_bChinese.
  void TearDown() override {
    CImageStore::Instance().SetLanguageSource(nullptr);
    ResetShellGlobals();
  }
};

TEST_F(ButtonFamily, TemplatesMakeEachControlByItsClassName) {
  // Installed before the template is loaded, as in the gallery test.
  InstallControlServices();
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(gallery::kSampleDialog));
  dialog.CreateUnboundControls();
  EXPECT_NE(dynamic_cast<CBtnPng*>(dialog.GetDlgItem(1911)), nullptr);
  EXPECT_NE(dynamic_cast<CXPButton*>(dialog.GetDlgItem(1912)), nullptr);
  EXPECT_NE(dynamic_cast<CxSkinButton*>(dialog.GetDlgItem(1913)), nullptr);
  EXPECT_NE(dynamic_cast<CComBoxBtn*>(dialog.GetDlgItem(1914)), nullptr);
  EXPECT_NE(dynamic_cast<CButtonRadio*>(dialog.GetDlgItem(1915)), nullptr);
  EXPECT_NE(dynamic_cast<CSxGroupBox*>(dialog.GetDlgItem(1917)), nullptr);
  EXPECT_NE(dynamic_cast<CHyLink*>(dialog.GetDlgItem(1918)), nullptr);
  EXPECT_NE(dynamic_cast<CTransparentStatic*>(dialog.GetDlgItem(1919)), nullptr);
  auto* group = dynamic_cast<CSxGroupBox*>(dialog.GetDlgItem(1917));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->GetAlignment(), CSxGroupBox::kAlignCenter);
  auto* png = dynamic_cast<CBtnPng*>(dialog.GetDlgItem(1911));
  // These ids are not registered by this test, so the size and corner come from what the store
  // holds for them.
  png->SetImages(9940, 9941, 9942);
  EXPECT_EQ(png->size(), QSize(44, 44)) << "the recipe's PNG gives the size";
  // Pixel (0, 0) of the normal look must be fully transparent.
  EXPECT_EQ(qAlpha(png->LookPicture(CBtnPng::LOOK_NORMAL).toImage().pixel(0, 0)), 0)
      << "the round image leaves its corners transparent";
}

// Saves every kind of button in every state, an open drop-down list and the
// statics, in both languages, when KTV_SAVE_BUTTON_PNG names a folder.
TEST_F(ButtonFamily, GalleryOfEveryKindWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_BUTTON_PNG");
  // The test only saves pictures, so without the variable it is skipped, not failed.
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_BUTTON_PNG to a folder to save the gallery";
  using namespace gallery;
  CImageStore::Instance().ClearRegistered();
  InstallControlServices();
  // One sheet per language; the flag is set before any control is built so each picks its
  // language's pictures and texts.
  for (int language : {0, 1}) {
    g_bChinese = language;
    const bool zh = language != 0;
    // Columns are 105 pixels apart from x = 110, matching the labels drawn at y = 16.
    QImage sheet(960, 560, QImage::Format_ARGB32);
    sheet.fill(kSheet);
    QPainter painter(&sheet);
    for (int i = 0; i < 8; ++i) Label(painter, 110 + i * 105, 16, kLooks[i].name);

    // PNG buttons: each look, over the sheet's colour.
    Label(painter, 8, 50, "CBtnPng");
    // A new button for each column, driven in Drive's order.
    for (int i = 0; i < 8; ++i) {
      CBtnPng b;
      b.SetImages(9940, 9941, 9942);
      b.SetCheckedImages(9943, 9944, 9945);
      b.SetDisabledImages(9946, 9947);
      b.SetChineseImages(9948, 9949, 9950, 9951, 9952, 9953);
      const Look& l = kLooks[i];
      b.SetCheck(l.checked);
      if (l.hovered) {
        SendMouseMove(&b, QPoint(20, 20));
        b.Send(WM_MOUSEHOVER, 0, 0);
      }
      if (l.pressed) SendMousePress(&b, QPoint(20, 20));
      b.setEnabled(l.enabled);
      Place(painter, b, 130 + i * 105, 26);
    }
    // XP buttons (override shown in the last two columns' places of the checked set).
    Label(painter, 8, 100, "CXPButton");
    for (int i = 0; i < 8; ++i) {
      CXPButton b;
      b.SetStyle(BS_OWNERDRAW);
      b.SetBitmaps(9955, 9956, 9957, 9958, 9959, 9960);
      b.SetDisabledBitmaps(9961, 9962);
      const Look& l = kLooks[i];
      b.SetCheck(l.checked);
      // The XP button is hovered by a move alone, and disabled through SetDisabledLook rather than
      // setEnabled.
      if (l.hovered) SendMouseMove(&b, QPoint(5, 5));
      if (l.pressed) SendMousePress(&b, QPoint(5, 5));
      if (!l.enabled) b.SetDisabledLook(TRUE);
      Place(painter, b, 110 + i * 105, 84);
    }
    // Skin buttons: radio kind so the checked looks exist; masked to a pill.
    Label(painter, 8, 150, "CxSkinButton");
    for (int i = 0; i < 8; ++i) {
      CxSkinButton b;
      b.SetStyle(BS_AUTORADIOBUTTON);
      b.PreSubclassWindow();
      b.resize(100, 32);
      b.SetSkin(9965, 9966, 9967, 9968, 9969, 9970, CxSkinButton::DRAW_STRETCH, 0, 3);
      b.SetTextColor(RGB(216, 222, 233));
      b.SetHoverTextColor(RGB(255, 255, 255));
      b.SetWindowText(zh ? "开始" : "Start");
      const Look& l = kLooks[i];
      b.Send(BM_SETCHECK, l.checked ? BST_CHECKED : BST_UNCHECKED, 0);
      // The pressed column skips the move and is pressed straight away.
      if (l.hovered && !l.pressed) SendMouseMove(&b, QPoint(50, 16));
      if (l.pressed) SendMousePress(&b, QPoint(50, 16));
      b.setEnabled(l.enabled);
      Place(painter, b, 106 + i * 105, 132);
    }
    // Drop-down buttons: normal, hover, highlighted, disabled showing NULL.
    Label(painter, 8, 198, "CComBoxBtn");
    CWindow page;
    page.resize(300, 60);
    // Four drop-down buttons 130 pixels apart: column 1 hovered, 2 highlighted, 3 disabled.
    for (int i = 0; i < 4; ++i) {
      CComBoxBtn b(&page, 1010 + i);
      b.SetBitmaps(9975, 9976);
      b.SetDisabledBitmap(9977);
      b.SetTextColors(RGB(216, 222, 233), RGB(255, 255, 255));
      b.SetHighlightLook(0, RGB(255, 176, 32));
      b.SetSyncTextOnEnable(TRUE);
      b.CreateDropList(&page, 1014);
      b.AddItem("24dB/Oct");
      b.AddItem("12dB/Oct");
      b.SetCurSel(0);
      if (i == 1) SendMouseMove(&b, QPoint(5, 5));
      if (i == 2) b.SetHighlight(TRUE);
      if (i == 3) b.EnableWindow(FALSE);
      Place(painter, b, 110 + i * 130, 186);
    }
    // An open list with two groups, the mouse over a row.
    page.move(0, 0);
    // The page is placed and shown before the list is opened.
    page.show();
    CComBoxBtn open(&page, 1020);
    open.move(10, 10);
    open.SetBitmaps(9975, 9976);
    open.SetTextColors(RGB(216, 222, 233), RGB(255, 255, 255));
    open.CreateDropList(&page, 1015);
    CDropListBox* list = open.GetListBox();
    list->AddGroupItem(1, zh ? "类型" : "Type", RGB(130, 200, 255), RGB(130, 200, 255));
    list->AddGroupItem(1, "Linkwitz-Riley", RGB(255, 255, 255), RGB(255, 255, 255));
    list->AddGroupItem(1, "Bessel", RGB(255, 255, 255), RGB(255, 255, 255));
    list->AddGroupItem(1, "Butterworth", RGB(255, 255, 255), RGB(255, 255, 255));
    list->AddGroupItem(2, zh ? "斜率" : "Slope", RGB(130, 200, 255), RGB(130, 200, 255));
    for (const char* s : {"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct"})
      list->AddGroupItem(2, s, RGB(255, 255, 255), RGB(255, 255, 255));
    open.SetCurSel(1);
    open.OpenDropList();
    SendMouseMove(list, list->GetItemRect(3).center());
    Label(painter, 640, 198, zh ? "打开的列表" : "open list");
    Place(painter, open, 640, 210);
    // The list is drawn one pixel above the button's bottom edge, overlapping it by one row.
    Place(painter, *open.GetDropList(), 640, 210 + open.height() - 1);
    // Closed once drawn, before the button and page go out of scope.
    open.GetDropList()->Dismiss();

    // The sample dialog: radios, group boxes, link, label.
    Label(painter, 8, 268, zh ? "示例对话框" : "sample dialog");
    CDialogWindow dialog;
    // The language flag picks which language's template is loaded.
    ASSERT_TRUE(dialog.LoadTemplate(kSampleDialog, zh));
    FillBackground(&dialog, kSheet.lighter(115));
    dialog.CreateUnboundControls();
    auto* png = dynamic_cast<CBtnPng*>(dialog.GetDlgItem(1911));
    png->SetImages(9940, 9941, 9942);
    png->SetChineseImages(9948, 9949, 9950, 9951, 9952, 9953);
    auto* xp = dynamic_cast<CXPButton*>(dialog.GetDlgItem(1912));
    xp->SetBitmaps(9955, 9956, 9957, 9958, 9959, 9960);
    auto* skin = dynamic_cast<CxSkinButton*>(dialog.GetDlgItem(1913));
    skin->SetSkin(9965, 9966, 9967, 9968, 9969, 9970);
    skin->SetTextColor(RGB(216, 222, 233));
    auto* combo = dynamic_cast<CComBoxBtn*>(dialog.GetDlgItem(1914));
    combo->SetBitmaps(9975, 9976);
    combo->CreateDropList(&dialog, 1014);
    combo->AddItem(zh ? "巴特沃斯" : "Butterworth");
    combo->AddItem("Bessel");
    combo->SetCurSel(0);
    for (int id : {1915, 1916}) dynamic_cast<CButtonRadio*>(dialog.GetDlgItem(id))->SetTextColor(RGB(216, 222, 233));
    dynamic_cast<CButtonRadio*>(dialog.GetDlgItem(1915))->SetCheck(TRUE);
    dynamic_cast<CTransparentStatic*>(dialog.GetDlgItem(1919))->SetTextColor(RGB(216, 222, 233));
    // Added on top of the template's controls with new ids, to show a disabled group box and a
    // hovered link.
    auto* disabledGroup = new CSxGroupBox(&dialog, 1920);
    disabledGroup->setGeometry(360, 64, 150, 80);
    disabledGroup->SetText(zh ? "通讯接口" : "Communication interface");
    disabledGroup->setEnabled(false);
    auto* hovered = new CHyLink(&dialog, 1921);
    hovered->setGeometry(180, 160, 160, 16);
    hovered->SetWindowText("mailto:service@example.com");
    SendMouseMove(hovered, QPoint(4, 4));
    Place(painter, dialog, 110, 280);
    // The painter is ended before the sheet is saved; each pass of the loop makes a new one.
    painter.end();
    // A file name per language, so both passes save into the same folder.
    const QString path = QDir(folder).filePath(zh ? "button_family_zh.png" : "button_family_en.png");
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
}

}  // namespace KTV_SUITE_ID
