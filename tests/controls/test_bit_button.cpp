/*
 * Checks how CBitButton picks and paints a face for each mix of checked, hovered, pressed,
 * highlighted and enabled state, along with its captions, repaints, clicks and tag. The fixture
 * registers one solid 40x16 image per bitmap id in CImageStore before each test and clears them
 * afterwards. Reading a single pixel of the rendered widget therefore shows which bitmap was
 * drawn. Mouse helpers drive the state changes, and CurrentFace() gives the same choice as data.
 * The tests on disabled buttons with no disabled bitmaps of their own switch the store's language
 * source and compare against recipe images from the store.
 */
#include "support/QtTestApp.h"

#include "controls/BitButton.h"
#include "controls/BitmapDraw.h"
#include "controls/ControlStyle.h"
#include "platform/Messages.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/WindowStyles.h"

#include <QDir>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// One solid colour per bitmap id, so "which bitmap is drawn" is a colour check.
enum : UINT {
  // The other ids follow on one by one from 63001, so the loop in SetUp can walk the range
  // kNormal..kCheckedDisabled, which is ten ids.
  kNormal = 63001,
  kHover,
  kPressed,
  kCheckedNormal,
  kCheckedHover,
  kCheckedPressed,
  kHighlight,
  kCheckedHighlight,
  kDisabled,
  kCheckedDisabled
};

// Each id gets its own colour: kNormal (offset 1) gives (20, 235, 90), and kCheckedDisabled
// (offset 10) gives (200, 55, 90).
QRgb ColourOf(UINT id) {
  return qRgb(static_cast<int>((id - 63000) * 20), 255 - static_cast<int>((id - 63000) * 20), 90);
}

// Records each command the button reports and returns true, so the click test can count
// notifications and read their id and code.
class CParent : public CWindow {
public:
  std::vector<std::pair<int, UINT>> commands;
  bool OnCommand(int id, UINT code) override {
    commands.push_back({id, code});
    return true;
  }
};

// TearDown clears the registered images so that none of them can answer a lookup in a later test.
class BitButton : public QtFixture {
protected:
  void SetUp() override {
    for (UINT id = kNormal; id <= kCheckedDisabled; ++id)
      CImageStore::Instance().Register(static_cast<int>(id), SolidImage(40, 16, ColourOf(id)));
  }
  void TearDown() override { CImageStore::Instance().ClearRegistered(); }

  // Gives all ten ids, so every state in the table has a bitmap of its own.
  static void Dress(CBitButton& b) {
    b.SetBitmaps(kNormal, kHover, kPressed, kCheckedNormal, kCheckedHover, kCheckedPressed);
    b.SetDisabledBitmaps(kDisabled, kCheckedDisabled);
    b.SetHighlightBitmaps(kHighlight, kCheckedHighlight);
  }
  // Samples (1, 1), which lies inside the 40x16 bitmap, so the colour there tells which bitmap was
  // drawn.
  static QRgb Corner(CBitButton& b) { return RenderWidget(&b).pixel(1, 1); }
};

// Disabled wins over every other flag, pressed wins over highlight, hover wins over highlight, and
// a press held while the pointer is outside shows the normal face.
TEST_F(BitButton, EachStatePaintsItsOwnBitmap) {
  const struct {
    bool checked, hovered, pressed, highlighted, enabled;
    UINT expected;
  } cases[] = {
      {false, false, false, false, true, kNormal},
      {false, false, true, false, true, kNormal},  // pressed but dragged off
      {false, false, false, true, true, kHighlight},
      {false, true, false, false, true, kHover},
      {false, true, false, true, true, kHover},
      {false, true, true, false, true, kPressed},
      {false, true, true, true, true, kPressed},
      {true, false, false, false, true, kCheckedNormal},
      {true, false, false, true, true, kCheckedHighlight},
      {true, true, false, false, true, kCheckedHover},
      {true, true, true, false, true, kCheckedPressed},
      {false, true, true, true, false, kDisabled},
      {true, false, false, false, false, kCheckedDisabled},
  };
  // Each case gets a fresh button, so hover and press state cannot carry over from the case
  // before.
  for (const auto& c : cases) {
    CBitButton b;
    Dress(b);
    b.SetCheck(c.checked);
    b.SetHighlight(c.highlighted);
    if (c.pressed) {
      SendMousePress(&b, QPoint(5, 5));
      // Moving to (300, 300) with the left button held keeps the press but leaves the pointer
      // outside the button.
      if (!c.hovered) SendMouseMove(&b, QPoint(300, 300), Qt::LeftButton);
    } else if (c.hovered) {
      SendMouseMove(&b, QPoint(5, 5));
    }
    // Disabling comes after the mouse events, so the disabled cases still carry hover and press
    // state, and the expected id shows that the disabled bitmap overrides them.
    b.setEnabled(c.enabled);
    // Both the chosen face id and the painted pixel are checked, so a face that is chosen but
    // drawn wrongly is caught too.
    EXPECT_EQ(b.CurrentFace().bitmap, c.expected);
    EXPECT_EQ(Corner(b), ColourOf(c.expected))
        << "checked " << c.checked << " hovered " << c.hovered << " pressed " << c.pressed << " highlighted "
        << c.highlighted << " enabled " << c.enabled;
  }
}

TEST_F(BitButton, DraggingOffAndBackShowsNormalThenPressed) {
  CBitButton b;
  Dress(b);
  SendMousePress(&b, QPoint(5, 5));
  EXPECT_EQ(Corner(b), ColourOf(kPressed));
  // x = -20 is outside the button while the button is still held, so the face drops back to
  // normal.
  SendMouseMove(&b, QPoint(-20, 5), Qt::LeftButton);
  EXPECT_EQ(Corner(b), ColourOf(kNormal));
  SendMouseMove(&b, QPoint(6, 5), Qt::LeftButton);
  EXPECT_EQ(Corner(b), ColourOf(kPressed));
  // The release happens inside the button and the pointer stays over it, so the face becomes hover
  // rather than normal.
  SendMouseRelease(&b, QPoint(6, 5));
  EXPECT_EQ(Corner(b), ColourOf(kHover));
  SendLeave(&b);
  EXPECT_EQ(Corner(b), ColourOf(kNormal));
}

// Only three ids are passed, so the checked ids stay zero and the test expects the button to fall
// back to the unchecked faces.
TEST_F(BitButton, CheckedIdsOfZeroTakeTheUncheckedOnes) {
  CBitButton b;
  b.SetBitmaps(kNormal, kHover, kPressed);
  const QRgb before = Corner(b);
  b.SetCheck(TRUE);
  EXPECT_EQ(Corner(b), before) << "checking changes nothing visible";
  SendMouseMove(&b, QPoint(3, 3));
  EXPECT_EQ(Corner(b), ColourOf(kHover));
}

TEST_F(BitButton, HighlightWithoutItsBitmapShowsTheFaceUntilHovered) {
  CBitButton b;
  b.SetBitmaps(kNormal, kHover, kPressed);
  b.resize(40, 16);
  b.SetHighlight(TRUE);
  // There is no highlight bitmap, so the highlighted face paints the plain button face colour.
  EXPECT_EQ(QColor(Corner(b)), ButtonFaceColour());
  SendMouseMove(&b, QPoint(3, 3));
  EXPECT_EQ(Corner(b), ColourOf(kHover));
}

TEST_F(BitButton, MissingBitmapsShowTheFace) {
  CBitButton b;
  // The button has no bitmaps, so the resize gives it an area to render.
  b.resize(30, 12);
  EXPECT_EQ(QColor(Corner(b)), ButtonFaceColour());
  b.setEnabled(false);
  EXPECT_EQ(QColor(Corner(b)), ButtonFaceColour());
}

// Contrast of two colours as the accessibility guidelines define it.
double Contrast(QRgb a, QRgb b) {
  // Each channel is scaled to 0..1 and linearised before the 0.2126/0.7152/0.0722 weighting, so
  // the ratio runs from 1 for equal colours up to 21 for black against white.
  auto luminance = [](QRgb c) {
    auto channel = [](int v) {
      const double x = v / 255.0;
      return x <= 0.03928 ? x / 12.92 : std::pow((x + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
  };
  const double la = luminance(a), lb = luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The strongest contrast a pixel of `area` makes with the face at `facePoint`.
double CaptionContrast(const QImage& image, QPoint facePoint, QRect area) {
  const QRgb face = image.pixel(facePoint);
  double best = 1.0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) best = std::max(best, Contrast(image.pixel(x, y), face));
  return best;
}

// A button whose owner gave it no disabled bitmaps (the main view's page,
// input, minimise and close buttons, the output page's shape, phase and
// level buttons) shows its own bitmap's recipe in the disabled state when
// it, or the window it lies on, is disabled: never a blank face.
TEST_F(BitButton, DisabledWithoutItsOwnBitmapsShowsItsRecipesDisabledLook) {
  // 9958 and 9955: "CONNECT" normal and checked; 9962 and 9961 the same
  // recipe's disabled and checked-disabled states.
  const struct {
    bool checked;
    int expected;
  } cases[] = {{false, 9962}, {true, 9961}};
  for (bool chinese : {false, true}) {
    // The store reads the language through this callback, so each pass draws the recipe images for
    // one language.
    CImageStore::Instance().SetLanguageSource([chinese] { return chinese; });
    for (const auto& c : cases) {
      CWindow host;
      // Constructed with host as parent; disabling host in Qt disables its child widgets too,
      // which is the inherited case under test.
      auto* b = new CBitButton(&host);
      b->SetBitmaps(9958, 9959, 9960, 9955, 9956, 9957);
      b->SetCheck(c.checked);
      const QImage enabled = RenderWidget(b);
      host.setEnabled(false);
      EXPECT_TRUE(b->CurrentFace().disabled);
      const QImage shown = RenderWidget(b);
      // Both images are converted to the same pixel format before the comparison.
      const QImage expected = CImageStore::Instance().Image(c.expected).convertToFormat(shown.format());
      EXPECT_TRUE(shown == expected) << "checked " << c.checked << " chinese " << chinese;
      EXPECT_FALSE(shown == enabled);
      // The face is sampled at x = 3 halfway down, and the caption area is the image trimmed by 8
      // pixels left and right and 6 pixels top and bottom. A contrast of at least 4.5 is required.
      EXPECT_GE(CaptionContrast(shown, QPoint(3, shown.height() / 2), shown.rect().adjusted(8, 6, -8, -6)), 4.5)
          << "the caption must stay legible: checked " << c.checked << " chinese " << chinese;
    }
  }
  // The language source is reset so later tests do not inherit the last language.
  CImageStore::Instance().SetLanguageSource(nullptr);
}

// An image that no recipe draws (a test's own here) is dimmed instead.
TEST_F(BitButton, DisabledWithoutItsOwnBitmapsDimsAnImageWithoutARecipe) {
  CBitButton b;
  b.SetBitmaps(kNormal, kHover, kPressed, kCheckedNormal, kCheckedHover, kCheckedPressed);
  // No disabled bitmaps were set, so the face is a dimmed copy of the normal bitmap.
  b.setEnabled(false);
  EXPECT_TRUE(b.CurrentFace().disabled);
  const QRgb dimmed = Corner(b);
  EXPECT_NE(QColor(dimmed), ButtonFaceColour());
  EXPECT_NE(dimmed, ColourOf(kNormal));
  // Worked example: ColourOf(kNormal) is (20, 235, 90), qGray gives (20*11 + 235*16 + 90*5) / 32 =
  // 138, and (138 + 0x1e) / 2 = 84.
  EXPECT_EQ(qRed(dimmed), (qGray(ColourOf(kNormal)) + 0x1e) / 2) << "grey, halfway to the ground";
  b.SetCheck(TRUE);
  // kCheckedNormal is (80, 175, 90), qGray gives 129, and (129 + 30) / 2 = 79.
  EXPECT_EQ(qRed(Corner(b)), (qGray(ColourOf(kCheckedNormal)) + 0x1e) / 2);
  b.SetDisabledBitmaps(kDisabled, kCheckedDisabled);
  EXPECT_EQ(Corner(b), ColourOf(kCheckedDisabled)) << "a bitmap of its own wins";
}

TEST_F(BitButton, RepaintsOnlyWhenTheStateChanges) {
  CBitButton b;
  Dress(b);
  // Counting starts from a baseline, because construction and Dress may already have requested
  // repaints.
  const int start = b.RepaintRequests();
  // Highlight starts off, so passing FALSE changes nothing.
  b.SetHighlight(FALSE);
  EXPECT_EQ(b.RepaintRequests(), start) << "same highlight: no repaint";
  b.SetHighlight(TRUE);
  EXPECT_EQ(b.RepaintRequests(), start + 1);
  b.SetCheck(FALSE);
  EXPECT_EQ(b.RepaintRequests(), start + 2) << "SetCheck repaints even with the same value";
  b.SetTextColors(1, 2, 3, 4, 5, 6);
  b.SetHighlightBitmaps(kHighlight, kCheckedHighlight);
  EXPECT_EQ(b.RepaintRequests(), start + 2) << "colour and highlight setters only store";
  b.SetDisabledBitmaps(kDisabled, kCheckedDisabled);
  EXPECT_EQ(b.RepaintRequests(), start + 3);
}

TEST_F(BitButton, TextColoursAndFontsFollowTheState) {
  QFont normal = MakeFont("Arial", -11), hover = MakeFont("Arial", -12), pressed = MakeFont("Arial", -13);
  QFont disabledFont = MakeFont("Arial", -9);
  CBitButton b;
  Dress(b);
  // The arguments are in order normal, hover, pressed, checked normal, checked hover and checked
  // pressed, so a checked, hovered button shows the fifth colour.
  b.SetTextColors(RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0), RGB(5, 0, 0), RGB(6, 0, 0));
  // Only three fonts are given, which leaves the checked fonts null.
  b.SetFonts(&normal, &hover, &pressed);
  b.SetDisabledTextColor(RGB(9, 9, 9));
  b.SetDisabledFont(&disabledFont);
  EXPECT_EQ(b.CurrentFace().textColor, RGB(1, 0, 0));
  EXPECT_EQ(b.CurrentFace().font, &normal);
  SendMouseMove(&b, QPoint(2, 2));
  EXPECT_EQ(b.CurrentFace().textColor, RGB(2, 0, 0));
  EXPECT_EQ(b.CurrentFace().font, &hover);
  SendMousePress(&b, QPoint(2, 2));
  EXPECT_EQ(b.CurrentFace().textColor, RGB(3, 0, 0));
  EXPECT_EQ(b.CurrentFace().font, &pressed);
  // After the release the pointer stays at (2, 2), so once the button is checked it is both
  // checked and hovered.
  SendMouseRelease(&b, QPoint(2, 2));
  b.SetCheck(TRUE);
  EXPECT_EQ(b.CurrentFace().textColor, RGB(5, 0, 0));
  EXPECT_EQ(b.CurrentFace().font, &hover) << "a checked font of null takes the unchecked one";
  b.setEnabled(false);
  EXPECT_TRUE(b.CurrentFace().disabled);
  EXPECT_EQ(b.CurrentFace().textColor, RGB(9, 9, 9));
  EXPECT_EQ(b.CurrentFace().font, &disabledFont);
}

// A pixel counts when each channel is within 39 of colour, so the edge pixels of antialiased text
// are still caught. The loops include the bottom and right edges of area.
int CountNear(const QImage& image, QRgb colour, QRect area) {
  int n = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = image.pixel(x, y);
      if (std::abs(qRed(p) - qRed(colour)) < 40 && std::abs(qGreen(p) - qGreen(colour)) < 40 &&
          std::abs(qBlue(p) - qBlue(colour)) < 40)
        ++n;
    }
  return n;
}

TEST_F(BitButton, CaptionIsDrawnOverTheBitmapInTheStatesColour) {
  CImageStore::Instance().Register(63100, SolidImage(120, 30, qRgb(0, 0, 0)));
  QFont font = MakeFont("Arial", -20, 700);
  CBitButton b;
  b.SetBitmaps(63100, 63100, 63100);
  b.SetFonts(&font, &font, &font);
  // The checked colours are zero, and the button is never checked here.
  b.SetTextColors(RGB(255, 255, 0), RGB(255, 255, 0), RGB(255, 255, 0), 0, 0, 0);
  // Before any text is set, no yellow should appear over the black bitmap.
  EXPECT_EQ(CountNear(RenderWidget(&b), qRgb(255, 255, 0), b.rect()), 0) << "no caption, only the bitmap";
  b.SetWindowText("WWWW");
  const QImage image = RenderWidget(&b);
  EXPECT_GT(CountNear(image, qRgb(255, 255, 0), b.rect()), 20);
  // The corner stays black, so the caption is drawn over the bitmap rather than in place of it.
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 0, 0));
}

TEST_F(BitButton, RightInsetKeepsTheCaptionOffTheRightEdge) {
  CImageStore::Instance().Register(63101, SolidImage(60, 24, qRgb(0, 0, 0)));
  QFont font = MakeFont("Arial", -14, 700);
  CBitButton b;
  b.SetBitmaps(63101, 63101, 63101);
  b.SetFonts(&font, &font, &font);
  b.SetTextColors(RGB(255, 255, 255), 0, 0, 0, 0, 0);
  b.SetWindowText("MMMMMMMMMM");  // wider than the button
  // The field is written directly, so update() is called to mark the button for repainting.
  b.m_bRightInset = TRUE;
  b.update();
  const QImage image = RenderWidget(&b);
  // The 19 columns nearest the right edge must hold no white caption pixels, even though the text
  // is wider than the button.
  EXPECT_EQ(CountNear(image, qRgb(255, 255, 255), QRect(60 - 19, 0, 19, 24)), 0);
  EXPECT_GT(CountNear(image, qRgb(255, 255, 255), QRect(0, 0, 60 - 19, 24)), 0);
}

TEST_F(BitButton, DisabledCaptionHonoursItsOffsets) {
  CImageStore::Instance().Register(63102, SolidImage(100, 30, qRgb(0, 0, 0)));
  QFont font = MakeFont("Arial", -12, 700);
  CBitButton b;
  // Only disabled bitmaps are set, so everything after this line concerns the disabled face.
  b.SetDisabledBitmaps(63102, 63102);
  b.SetDisabledFont(&font);
  b.SetDisabledTextColor(RGB(0, 255, 0));
  b.SetDisabledTextAlign(DT_LEFT);
  // With left alignment and an x offset of 55, no caption pixel should fall left of x = 55.
  b.SetDisabledTextOffsetX(55);
  b.SetWindowText("ab");
  b.setEnabled(false);
  const QImage image = RenderWidget(&b);
  EXPECT_EQ(CountNear(image, qRgb(0, 255, 0), QRect(0, 0, 55, 30)), 0);
  EXPECT_GT(CountNear(image, qRgb(0, 255, 0), QRect(55, 0, 45, 30)), 0);
}

TEST_F(BitButton, ClickReachesTheOwnerButNeverChecksAPushButton) {
  CParent parent;
  // The button is created with parent as its parent and id 2562, so the click reaches
  // parent.OnCommand with that id.
  auto* b = new CBitButton(&parent, 2562);
  Dress(*b);
  SendMousePress(b, QPoint(4, 4));
  SendMouseRelease(b, QPoint(4, 4));
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0], std::make_pair(2562, BN_CLICKED));
  // A click on a push button reports BN_CLICKED but leaves the check state at FALSE.
  EXPECT_EQ(b->GetCheck(), FALSE);
  SendMousePress(b, QPoint(4, 4));
  // The press is inside the button and the release at x = 400 is outside, so no click is reported.
  SendMouseRelease(b, QPoint(400, 4));
  EXPECT_EQ(parent.commands.size(), 1u) << "a release outside is no click";
  b->setEnabled(false);
  SendMousePress(b, QPoint(4, 4));
  SendMouseRelease(b, QPoint(4, 4));
  EXPECT_EQ(parent.commands.size(), 1u) << "a disabled button is not clicked";
}

TEST_F(BitButton, TagBelongsToTheOwner) {
  CBitButton b;
  // A new button's tag is -1.
  EXPECT_EQ(b.GetTag(), -1);
  b.SetTag(17);
  EXPECT_EQ(b.GetTag(), 17);
}

// Saves a row of buttons in every state, in both languages, when
// KTV_SAVE_BUTTON_PNG names a folder (a look at the generated art).
TEST_F(BitButton, GalleryOfEveryStateWhenAsked) {
  // Without the variable the test skips, so normal runs write no files.
  const char* folder = std::getenv("KTV_SAVE_BUTTON_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_BUTTON_PNG to a folder to save the gallery";
  // Removes the fixture's test images before the sheet is drawn.
  CImageStore::Instance().ClearRegistered();
  const QFont font = MakeFont("Arial", -12, 600);
  const QFont cjk = MakeFont("微软雅黑", -12, 600);
  for (bool chinese : {false, true}) {
    CImageStore::Instance().SetLanguageSource([chinese] { return chinese; });
    // The sheet holds six columns 104 pixels apart and two rows 40 pixels apart, with an 8-pixel
    // margin: 632x88.
    QImage sheet(6 * 104 + 8, 2 * 40 + 8, QImage::Format_ARGB32);
    sheet.fill(QColor(0x1e, 0x22, 0x29));
    QPainter painter(&sheet);
    const struct {
      bool checked, hovered, pressed, enabled, highlighted;
    } states[] = {{false, false, false, true, false},  {false, true, false, true, false},
                  {false, true, true, true, false},    {true, false, false, true, false},
                  {false, false, false, false, false}, {false, false, false, true, true}};
    for (int row = 0; row < 2; ++row) {
      for (int i = 0; i < 6; ++i) {
        CBitButton b;
        // Row 0 shows bitmaps only; row 1 adds a caption in the chosen language with colours for
        // each state.
        if (row == 0) {
          b.SetBitmaps(9900, 9901, 9902, 9903, 9904, 9905);
          b.SetDisabledBitmaps(9906, 9907);
          b.SetHighlightBitmaps(9908, 9908);
        } else {
          b.SetBitmaps(9910, 9911, 9912, 9913, 9914, 9915);
          b.SetDisabledBitmaps(9916, 9917);
          b.SetWindowText(chinese ? "链接" : "LINK");
          b.SetFonts(chinese ? &cjk : &font, chinese ? &cjk : &font, chinese ? &cjk : &font);
          b.SetTextColors(RGB(216, 222, 233), RGB(255, 255, 255), RGB(200, 200, 200), RGB(255, 255, 255),
                          RGB(255, 255, 255), RGB(230, 230, 230));
          b.SetDisabledTextColor(RGB(107, 114, 128));
          b.SetDisabledFont(chinese ? &cjk : &font);
        }
        const auto& s = states[i];
        b.SetCheck(s.checked);
        b.SetHighlight(s.highlighted);
        if (s.pressed)
          SendMousePress(&b, QPoint(3, 3));
        else if (s.hovered)
          SendMouseMove(&b, QPoint(3, 3));
        // Enabling comes last, so the disabled column keeps whatever mouse state the case set up.
        b.setEnabled(s.enabled);
        painter.drawImage(8 + i * 104, 8 + row * 40, RenderWidget(&b));
      }
    }
    painter.end();
    const QString path = QDir(folder).filePath(chinese ? "buttons_zh.png" : "buttons_en.png");
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
  CImageStore::Instance().SetLanguageSource(nullptr);
}

}  // namespace

}  // namespace KTV_SUITE_ID
