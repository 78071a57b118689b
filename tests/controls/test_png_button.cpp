#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BtnPng.h"
#include "controls/ButtonMessages.h"
#include "controls/ButtonRadio.h"
#include "model/ShellGlobals.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/ResourceTypes.h"
#include "platform/qt/WindowStyles.h"

#include <QPainter>

#include <vector>

namespace {

// One solid colour per PNG id, so "which picture is shown" is a colour check.
enum : UINT {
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

QRgb ColourOf(UINT id) {
  const int n = static_cast<int>(id - 64000);
  return qRgb(n * 17, 255 - n * 15, (n * 53) % 256);
}

using CParent = CRecordingWindow;

class PngButton : public QtFixture {
protected:
  void SetUp() override {
    for (UINT id = kNormal; id <= kZhCheckedPressed; ++id)
      CImageStore::Instance().Register(static_cast<int>(id), SolidImage(24, 24, ColourOf(id)));
    m_savedLanguage = g_bChinese;
  }
  void TearDown() override {
    CImageStore::Instance().ClearRegistered();
    g_bChinese = m_savedLanguage;
  }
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
    b.Send(WM_MOUSEHOVER, 0, 0);
  }
  static QRgb Shown(CBtnPng& b) { return RenderWidget(&b).pixel(12, 12); }

private:
  int m_savedLanguage = 0;
};

struct StateCase {
  bool checked, hovered, pressed, enabled;
};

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
  for (bool withChineseSet : {false, true}) {
    for (int language : {0, 1}) {
      for (const auto& c : cases) {
        g_bChinese = language;
        CBtnPng b;
        Dress(b, true, true, withChineseSet);
        Drive(b, c.state);
        const UINT expected = withChineseSet && language ? c.chinese : c.english;
        EXPECT_EQ(Shown(b), ColourOf(expected))
            << "set " << withChineseSet << " language " << language << " checked " << c.state.checked << " hovered "
            << c.state.hovered << " pressed " << c.state.pressed << " enabled " << c.state.enabled;
      }
    }
  }
}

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
    Dress(b, c.checkedImages, c.disabledImages);
    Drive(b, c.state);
    EXPECT_EQ(Shown(b), ColourOf(c.expected)) << "checked images " << c.checkedImages << " disabled images "
                                              << c.disabledImages << " checked " << c.state.checked;
  }
}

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
  EXPECT_TRUE(PumpUntil([&] { return b.IsHovered(); }));
}

TEST_F(PngButton, DraggingOffAHeldButtonShowsTheNormalPicture) {
  CBtnPng b;
  Dress(b);
  Hover(b);
  SendMousePress(&b, QPoint(5, 5));
  EXPECT_EQ(Shown(b), ColourOf(kPressed));
  SendMouseMove(&b, QPoint(-30, 5), Qt::LeftButton);
  EXPECT_EQ(Shown(b), ColourOf(kNormal));
  SendMouseMove(&b, QPoint(6, 6), Qt::LeftButton);
  b.Send(WM_MOUSEHOVER, 0, 0);
  EXPECT_EQ(Shown(b), ColourOf(kPressed));
}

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
  b.resize(10, 10);
  b.SetImages(64100, 64100, 64100);
  EXPECT_EQ(b.size(), QSize(40, 30));
  b.SetCheckedImages(64101, 64101, 64101);
  EXPECT_EQ(b.size(), QSize(40, 30)) << "checked images do not resize";
  b.SetDisabledImages(64101, 64101);
  EXPECT_EQ(b.size(), QSize(44, 36));
}

TEST_F(PngButton, TransparentPartsShowTheParentsBackground) {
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
    const QImage turned = ApplyRotateFlip(source, c.type);
    ASSERT_EQ(turned.size(), c.size) << c.type;
    EXPECT_EQ(turned.pixel(c.red), qRgb(255, 0, 0)) << c.type;
  }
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
  SendMouseMove(b, QPoint(3, 3));
  SendMouseMove(b, QPoint(4, 3));
  ASSERT_EQ(parent.Count(WM_CTRL_MOUSEMOVE), 2u);
  EXPECT_EQ(parent.Of(WM_CTRL_MOUSEMOVE)[0].lParam, 4601);
  SendMousePress(b, QPoint(3, 3));
  SendMouseRelease(b, QPoint(3, 3));
  ASSERT_EQ(parent.Commands().size(), 1u);
  EXPECT_EQ(parent.Commands()[0], std::make_pair(4601, BN_CLICKED));
  EXPECT_EQ(b->GetCheck(), FALSE) << "the owner checks it, not the click";
  SendMousePress(b, QPoint(3, 3));
  SendMouseRelease(b, QPoint(300, 3));
  EXPECT_EQ(parent.Commands().size(), 1u) << "a release outside is no click";
}

TEST_F(PngButton, TagAndKindFromTheTemplate) {
  CBtnPng b;
  EXPECT_EQ(b.GetTag(), -1);
  b.SetTag(12);
  EXPECT_EQ(b.GetTag(), 12);
  ControlTemplate t;
  t.id = 4600;
  t.className = "CBtnPng";
  t.rect = QRect(0, 0, 20, 20);
  t.style = BS_PUSHBUTTON;
  b.ApplyTemplate(t, false);
  EXPECT_EQ(b.GetStyle() & BS_TYPEMASK, BS_OWNERDRAW);
  EXPECT_EQ(b.GetKind(), 0);
}

// ---- The radio button with a coloured caption.

class RadioButton : public QtFixture {};

CButtonRadio* MakeRadio(QWidget* parent, int id, UINT style) {
  auto* r = new CButtonRadio(parent, id);
  r->SetStyle(style);
  r->resize(120, 20);
  return r;
}

void Click(QWidget* w) {
  SendMousePress(w, QPoint(6, 10));
  SendMouseRelease(w, QPoint(6, 10));
}

TEST_F(RadioButton, ClickChecksItAndUnchecksTheRestOfItsGroupOnly) {
  CParent dialog;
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
  ASSERT_EQ(dialog.Commands().size(), 2u);
  EXPECT_EQ(dialog.Commands()[1], std::make_pair(2253, BN_CLICKED));
  EXPECT_EQ(c->Send(BM_GETCHECK, 0, 0), static_cast<LRESULT>(BST_CHECKED));
  c->Send(BM_SETCHECK, BST_UNCHECKED, 0);
  EXPECT_EQ(c->GetCheck(), FALSE);
}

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
  for (int y = 10; y < 30; ++y)
    for (int x = 30; x < 120; ++x) {
      const QColor c(image.pixel(x, y));
      if (c.red() > 200 && c.green() > 150 && c.blue() < 80)
        ++caption;
      else if (c == QColor(30, 30, 30))
        ++background;
    }
  EXPECT_GT(caption, 20) << "the caption is drawn in the chosen colour";
  EXPECT_GT(background, 600) << "around it the page's own colour shows";
}

}  // namespace
