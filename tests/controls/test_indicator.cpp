/*
 * Checks the font label, the link indicator and the mute static, and draws a gallery that also
 * includes the lamp, mostly by rendering each widget and comparing pixels. FindInk reduces an
 * image to the box of pixels that differ from a background, HasColour looks for one exact colour,
 * and Bind applies a control template carrying a class name, style and id. Blinking is stepped by
 * hand with DeliverTimer where the order of colours matters, and left to a real timer once. The
 * gallery test only writes PNG sheets when an environment variable names a folder.
 */
#include "support/QtContrast.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BitmapDraw.h"
#include "controls/ControlStyle.h"
#include "controls/FontStatic.h"
#include "controls/MuteStatic.h"
#include "controls/SLamp.h"
#include "controls/Show_Link.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/ResourceTypes.h"
#include "platform/qt/WindowStyles.h"

#include <QDir>
#include <QPainter>

#include <cstdlib>

namespace KTV_SUITE_ID {

namespace {

constexpr QRgb kBack = 0xff302010;  // RGB(0x30, 0x20, 0x10)

// Columns and rows of an image whose pixels differ from the background.
struct Ink {
  // All four fields stay -1 until some pixel differs, so left alone tells whether any ink was
  // found.
  int left = -1, right = -1, top = -1, bottom = -1;
  bool Any() const { return left >= 0; }
  // Integer midpoint of the leftmost and rightmost ink columns: for columns 4 and 17 it gives 10.
  int CentreX() const { return (left + right) / 2; }
};

// Scans row by row. Top is fixed at the first row holding a differing pixel and bottom moves to
// each later such row, while left and right keep the smallest and largest differing columns seen
// anywhere.
Ink FindInk(const QImage& image, QRgb background) {
  Ink ink;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (image.pixel(x, y) == background) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      if (x > ink.right) ink.right = x;
      if (ink.top < 0) ink.top = y;
      ink.bottom = y;
    }
  }
  return ink;
}

// Compares the whole ARGB value, alpha included, so only an exact match counts.
bool HasColour(const QImage& image, QRgb colour) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) return true;
  return false;
}

// Applies a 160x24 template at the origin that carries the given class name, style and id, with
// the id defaulting to 2776.
void Bind(CWindow& control, const char* className, UINT style, int id = 2776) {
  ControlTemplate t;
  t.id = id;
  t.className = className;
  t.rect = QRect(0, 0, 160, 24);
  t.style = style;
  control.ApplyTemplate(t, false);
}

class Indicator : public QtFixture {};

// ---- Font label ------------------------------------------------------------------

TEST_F(Indicator, TextParamsTakeColourAndAlignmentOnlyWithANewColour) {
  // Each case gets a fresh colour, incremented before the call, because alignment is only taken
  // along with a new colour. With no alignment flag the label centres, centre wins over left,
  // right wins over left, and an extra 0x01 bit changes nothing.
  const struct {
    UINT flags;
    UINT alignment;
  } cases[] = {{FONT_STATIC_CENTER, DT_CENTER},
               {FONT_STATIC_RIGHT, DT_RIGHT},
               {FONT_STATIC_LEFT, DT_LEFT},
               {0, DT_CENTER},
               {FONT_STATIC_CENTER | FONT_STATIC_LEFT, DT_CENTER},
               {FONT_STATIC_RIGHT | FONT_STATIC_LEFT, DT_RIGHT},
               {0x01 | FONT_STATIC_CENTER, DT_CENTER}};
  COLORREF colour = RGB(1, 2, 3);
  for (const auto& c : cases) {
    CFontStatic label;
    label.SetTextParams("ignored", 18, ++colour, c.flags);
    EXPECT_EQ(label.AlignmentFlags(), c.alignment) << std::hex << c.flags;
    EXPECT_EQ(label.GetTextColor(), colour);
    // Every new label repaints its parent exactly once for its first parameters.
    EXPECT_EQ(label.ParentRepaints(), 1);
  }
  // Same colour, new size and flags: stored size only, nothing repainted.
  CFontStatic label;
  label.SetTextParams("", 16, RGB(0, 0, 128), FONT_STATIC_RIGHT);
  const int repaints = label.ParentRepaints();
  label.SetTextParams("", 24, RGB(0, 0, 128), FONT_STATIC_LEFT);
  EXPECT_EQ(label.GetFontSize(), 24);
  // Alignment keeps DT_RIGHT from the first call because the colour did not change.
  EXPECT_EQ(label.AlignmentFlags(), static_cast<UINT>(DT_RIGHT));
  EXPECT_EQ(label.ParentRepaints(), repaints);
  EXPECT_EQ(label.GetWindowText(), "") << "the text given is not shown";
}

TEST_F(Indicator, LabelsDrawTheirTextWhereTheirAlignmentSays) {
  // In a 200-pixel label, left text centres near 10, centred text near 100 and right text near
  // 190, within 12 pixels. SetAlignLeft overrides a right flag, and no flag centres.
  const struct {
    UINT flags;
    bool alignLeft;
    int expectedCentre;  // of the ink, in a 200-pixel label
  } cases[] = {{FONT_STATIC_LEFT, false, 10},
               {FONT_STATIC_CENTER, false, 100},
               {FONT_STATIC_RIGHT, false, 190},
               {FONT_STATIC_RIGHT, true, 10},
               {0, false, 100}};
  for (const auto& c : cases) {
    CFontStatic label;
    label.resize(200, 24);
    label.SetText("MM");
    label.SetTextParams("", 16, RGB(255, 255, 255), c.flags);
    if (c.alignLeft) label.SetAlignLeft(TRUE);
    label.SetBackColor(RGB(0x30, 0x20, 0x10));
    const Ink ink = FindInk(RenderWidget(&label), kBack);
    ASSERT_TRUE(ink.Any());
    EXPECT_NEAR(ink.CentreX(), c.expectedCentre, 12) << std::hex << c.flags << " left " << c.alignLeft;
    // The ink rows should straddle row 12, the middle of the 24-pixel height.
    EXPECT_NEAR((ink.top + ink.bottom) / 2, 12, 4) << "one line, vertically centred";
  }
}

TEST_F(Indicator, ALabelWithoutBackgroundShowsItsDialog) {
  CRecordingWindow dialog;
  dialog.resize(220, 40);
  FillBackground(&dialog, QColor(kBack));
  CFontStatic label(&dialog, 1433);
  label.setGeometry(10, 10, 200, 20);
  label.SetText("Data");
  QImage image(dialog.size(), QImage::Format_ARGB32);
  dialog.render(&image);
  // Pixel (12,12) lies inside the label placed at (10,10), so it shows whatever the label lets
  // through.
  EXPECT_EQ(image.pixel(12, 12), kBack) << "transparent until a background is set";
  label.SetBackColor(RGB(0xe6, 0xe6, 0xe6));
  dialog.render(&image);
  EXPECT_EQ(image.pixel(12, 12), qRgb(0xe6, 0xe6, 0xe6));
}

TEST_F(Indicator, WordWrapBreaksALongTextIntoLines) {
  CFontStatic label;
  label.resize(90, 80);
  label.SetBackColor(RGB(0x30, 0x20, 0x10));
  label.SetTextColor(RGB(255, 255, 255));
  label.SetText("Please wait while the presets are read");
  const Ink oneLine = FindInk(RenderWidget(&label), kBack);
  label.SetWordWrap(TRUE);
  const Ink wrapped = FindInk(RenderWidget(&label), kBack);
  ASSERT_TRUE(oneLine.Any() && wrapped.Any());
  // Unwrapped, the text spans fewer than 20 rows. Wrapped in the 80-pixel height, it must span
  // more than 30.
  EXPECT_LT(oneLine.bottom - oneLine.top, 20);
  EXPECT_GT(wrapped.bottom - wrapped.top, 30);
}

// A line too long for the label ends with an ellipsis where it is painted;
// the label's text stays whole, and a text that fits is painted as it is.
TEST_F(Indicator, ALineTooLongForTheLabelEndsWithAnEllipsis) {
  const std::string longText = "The device did not answer: check the cable and the power";
  CFontStatic label;
  label.resize(120, 20);
  label.SetText(longText);
  EXPECT_EQ(longText, label.GetWindowText());
  const QString shown = label.DisplayedText();
  EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
  EXPECT_LT(shown.size(), static_cast<qsizetype>(longText.size()));
  label.SetText("OK");
  EXPECT_EQ(QString("OK"), label.DisplayedText());
  label.SetText(longText);
  label.SetWordWrap(TRUE);
  EXPECT_EQ(QString::fromStdString(longText), label.DisplayedText()) << "wrapped text is painted whole";
}

TEST_F(Indicator, NotifyingStaticsReportClicks) {
  CRecordingWindow dialog;
  CFontStatic label(&dialog);
  CMuteStatic mute(&dialog);
  Bind(label, "CFontStatic", SS_CENTER, 3500);
  Bind(mute, "CMuteStatic", SS_LEFT, 3501);
  // Binding with only SS_CENTER or SS_LEFT still leaves SS_NOTIFY in the style.
  EXPECT_TRUE(label.GetStyle() & SS_NOTIFY);
  EXPECT_TRUE(mute.GetStyle() & SS_NOTIFY);
  SendClick(&label, QPoint(5, 5));
  SendClick(&mute, QPoint(5, 5));
  SendMousePress(&mute, QPoint(5, 5));
  SendMouseRelease(&mute, QPoint(500, 5));  // released outside: no click
  // The dialog records one STN_CLICKED per control, with its id, in click order. The press
  // released outside adds nothing, so there are exactly two entries.
  EXPECT_EQ(dialog.Commands(), (std::vector<std::pair<int, UINT>>{{3500, STN_CLICKED}, {3501, STN_CLICKED}}));
}

// ---- Link indicator -----------------------------------------------------------------

// The text blinks white and red, both reading on the field at more than
// 4.5:1 as drawn.
TEST_F(Indicator, TheLinkTextBlinksWhiteAndRedWhileDisconnected) {
  // The colour must change only at each DeliverTimer call below, starting steady and then
  // alternating with the alert colour.
  ManualTimers manual;
  CShow_Link link;
  Bind(link, "CShow_Link", BS_PUSHBUTTON);
  link.resize(180, 22);
  link.SetText("Not connected devices");
  EXPECT_EQ(link.CurrentTextColor(), CShow_Link::kSteadyColour);
  link.StartBlink();
  EXPECT_TRUE(link.IsTimerRunning(CShow_Link::kBlinkTimer));
  const COLORREF expected[] = {CShow_Link::kSteadyColour, CShow_Link::kAlertColour, CShow_Link::kSteadyColour,
                               CShow_Link::kAlertColour};
  for (COLORREF colour : expected) {
    EXPECT_EQ(link.CurrentTextColor(), colour);
    const QImage shot = RenderWidget(&link);
    EXPECT_TRUE(HasColour(shot, qRgb(GetRValue(colour), GetGValue(colour), GetBValue(colour))));
    // Contrast is checked twice: once on the rendered text against its field, and once between the
    // colour itself and the background the link reports.
    EXPECT_GE(QtTextContrast(shot, shot.rect()), 4.5);
    EXPECT_GE(QtContrastRatio(ColorFromRef(colour), ColorFromRef(link.GetBackground())), 4.5);
    ASSERT_TRUE(DeliverTimer(link, CShow_Link::kBlinkTimer));
  }
  link.StopBlink();
  EXPECT_FALSE(link.IsTimerRunning(CShow_Link::kBlinkTimer));
  EXPECT_EQ(link.CurrentTextColor(), CShow_Link::kSteadyColour);
  const QColor alert = ColorFromRef(CShow_Link::kAlertColour);
  // After StopBlink, no pixel of the alert colour may remain in a fresh render.
  EXPECT_FALSE(HasColour(RenderWidget(&link), alert.rgb()));
}

TEST_F(Indicator, TheBlinkTimerRunsByItself) {
  CShow_Link link;
  link.StartBlink();
  // With no ManualTimers in scope, the real blink timer must switch the text to the alert colour
  // while events are pumped.
  ASSERT_TRUE(PumpUntil([&] { return link.CurrentTextColor() == CShow_Link::kAlertColour; }));
  link.StopBlink();
}

TEST_F(Indicator, TheLinkTextIsCentredLeftOfItsRightMargin) {
  CShow_Link link;
  Bind(link, "CShow_Link", BS_PUSHBUTTON);
  link.resize(160, 24);
  link.SetText("USB");
  const QImage image = RenderWidget(&link);
  const QRgb ground = ColorFromRef(CShow_Link::kGround).rgb();
  EXPECT_EQ(image.pixel(1, 1), ground);
  const Ink ink = FindInk(image, ground);
  ASSERT_TRUE(ink.Any());
  // The expected centre is half of the width less a 19-pixel right margin: (160 - 19) / 2 = 70
  // with integer division, within 3 pixels.
  EXPECT_NEAR(ink.CentreX(), (160 - 19) / 2, 3);
}

TEST_F(Indicator, TheLinkIndicatorsDrawModeFollowsItsTemplate) {
  const struct {
    UINT style;
    int mode;
    bool fills;
  } cases[] = {{BS_PUSHBUTTON, BUTTON_KIND_PUSH, true},
               {BS_AUTOCHECKBOX, BUTTON_KIND_CHECK, false},
               {BS_AUTORADIOBUTTON, BUTTON_KIND_RADIO, false}};
  for (const auto& c : cases) {
    CShow_Link link;
    Bind(link, "CShow_Link", c.style);
    EXPECT_EQ(link.GetDrawMode(), c.mode);
    // Only the push style fills pixel (1,1) with the ground colour; the check and radio styles
    // leave it unfilled.
    EXPECT_EQ(RenderWidget(&link).pixel(1, 1) == ColorFromRef(CShow_Link::kGround).rgb(), c.fills) << c.style;
  }
  CShow_Link radio;
  Bind(radio, "CShow_Link", BS_AUTORADIOBUTTON);
  radio.SetText("X");
  // FindInk against black finds nothing only when every rendered pixel is opaque black, text
  // included.
  EXPECT_FALSE(FindInk(RenderWidget(&radio), qRgb(0, 0, 0)).Any()) << "a radio-mode indicator draws nothing";
}

// ---- Mute static ----------------------------------------------------------------------

TEST_F(Indicator, TheMuteStaticShowsEachStatesTextAndColours) {
  CMuteStatic mute;
  mute.resize(60, 24);
  const struct {
    BOOL state;
    const char* text;
    COLORREF textColour, back;
  } defaults[] = {{TRUE, "On", RGB(255, 255, 255), RGB(100, 105, 109)},
                  {FALSE, "OFF", RGB(255, 0, 0), RGB(200, 201, 205)}};
  for (const auto& c : defaults) {
    mute.SetState(c.state);
    EXPECT_EQ(mute.GetState(), c.state);
    EXPECT_EQ(mute.CurrentText(), c.text);
    const QImage image = RenderWidget(&mute);
    EXPECT_EQ(image.pixel(1, 1), qRgb(GetRValue(c.back), GetGValue(c.back), GetBValue(c.back)));
    EXPECT_TRUE(HasColour(image, qRgb(GetRValue(c.textColour), GetGValue(c.textColour), GetBValue(c.textColour))));
  }
  mute.SetTexts("开", "关");
  mute.SetBackColors(RGB(0, 80, 0), RGB(80, 0, 0));
  mute.SetTextColors(RGB(0, 255, 0), RGB(255, 255, 0));
  // The state is still FALSE from the last default row, so the custom off text and the second back
  // colour apply at once, with no new SetState.
  EXPECT_EQ(mute.CurrentText(), "关");
  EXPECT_EQ(RenderWidget(&mute).pixel(1, 1), qRgb(80, 0, 0));
  mute.SetState(TRUE);
  EXPECT_EQ(mute.CurrentText(), "开");
  // The first text colour belongs to the on state.
  EXPECT_EQ(mute.CurrentTextColor(), RGB(0, 255, 0));
  mute.ResetTexts(TRUE);
  EXPECT_EQ(mute.GetResetFlag(), TRUE);
  // ResetTexts brings back the default texts for both states and sets the reset flag.
  EXPECT_EQ(mute.CurrentText(), "On");
  mute.SetState(FALSE);
  EXPECT_EQ(mute.CurrentText(), "OFF");
  EXPECT_EQ(mute.cursor().shape(), Qt::BitmapCursor) << "the hand";
}

TEST_F(Indicator, GalleryOfEveryIndicatorStateWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_INDICATOR_PNG");
  // Without a folder in the variable the test is skipped, so ordinary runs write no files.
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_INDICATOR_PNG to a folder to save the gallery";
  const QFont linkFont = MakeFont("Arial", -14, 700);
  const QFont linkFontZh = MakeFont("微软雅黑", -14, 700);
  for (bool chinese : {false, true}) {
    // Each cell is 176x34 with an 8-pixel margin, so the sheet is 3 * 176 + 8 = 536 by 5 * 34 + 8
    // = 178 pixels. Widgets 168 pixels wide leave 8 pixels between columns.
    QImage sheet(3 * 176 + 8, 5 * 34 + 8, QImage::Format_ARGB32);
    sheet.fill(QColor(0x1e, 0x22, 0x29));
    QPainter painter(&sheet);
    auto put = [&](QWidget& w, int col, int row) { painter.drawImage(8 + col * 176, 8 + row * 34, RenderWidget(&w)); };
    // Labels: left, centred, right, on their own background.
    const UINT aligns[] = {FONT_STATIC_LEFT, FONT_STATIC_CENTER, FONT_STATIC_RIGHT};
    for (int col = 0; col < 3; ++col) {
      CFontStatic label;
      label.resize(168, 26);
      label.SetText(chinese ? "数据传输中" : "Data transmission");
      label.SetTextParams("", 18, RGB(0, 0, 0x80), aligns[col]);
      label.SetBackColor(RGB(0xe6, 0xe6, 0xe6));
      put(label, col, 0);
    }
    // The link indicator: connected, and both blink phases.
    for (int col = 0; col < 3; ++col) {
      // Column 1 shows the steady phase right after StartBlink, and column 2, given one delivered
      // tick, shows the alert phase.
      ManualTimers manual;
      CShow_Link link;
      link.resize(168, 26);
      link.SetFont(chinese ? &linkFontZh : &linkFont);
      link.SetText(col == 0 ? (chinese ? "已连接设备" : "Connected")
                            : (chinese ? "未连接设备" : "Not connected devices"));
      if (col > 0) link.StartBlink();
      if (col == 2) DeliverTimer(link, CShow_Link::kBlinkTimer);
      put(link, col, 1);
    }
    // The mute static on and off.
    for (int col = 0; col < 2; ++col) {
      CMuteStatic mute;
      mute.resize(168, 26);
      if (chinese) mute.SetTexts("开", "关");
      mute.SetState(col == 0);
      put(mute, col, 2);
    }
    // Lamps: dark, a level of five, full with all three indicators, cleared.
    const int levels[] = {0x00, 0x45, 0x79};
    for (int col = 0; col < 3; ++col) {
      CSLamp lamp;
      lamp.resize(168, 14);
      lamp.RecalcLayout();
      lamp.SetLevel(levels[col]);
      put(lamp, col, 3);
    }
    CSLamp cleared;
    cleared.resize(168, 14);
    cleared.RecalcLayout();
    // The last cell is lit to 0x7F and then cleared, so it shows the state Clear leaves behind.
    cleared.SetLevel(0x7F);
    cleared.Clear();
    put(cleared, 0, 4);
    painter.end();
    const QString path = QDir(folder).filePath(chinese ? "indicators_zh.png" : "indicators_en.png");
    // One sheet is saved per language, each under its own file name in the chosen folder.
    EXPECT_TRUE(sheet.save(path)) << path.toStdString();
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
