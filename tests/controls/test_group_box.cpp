/*
 * Checks the group box's frame and caption. LayOutGroupBox places the top line and its caption gap
 * from the box, the font height, the caption width, the alignment and an inset. A box built from a
 * dialog template takes its alignment and caption flag from its style bits. Rendered images show
 * the top line open only under the caption, the caption muted while disabled, ampersands handled
 * as a dialog handles them, and the caption font. Frame pixels are found by comparing against the
 * box's shadow colour.
 */
#include "support/QtTestApp.h"

#include "controls/BitmapDraw.h"
#include "controls/SxGroupBox.h"
#include "controls/SxLogFont.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ResourceTypes.h"
#include "platform/qt/WindowStyles.h"
#include "support/QtContrast.h"

#include <QFontMetrics>
#include <QPalette>

#include <algorithm>

namespace KTV_SUITE_ID {

namespace {

class GroupBox : public QtFixture {
protected:
  // Goes through ApplyTemplate as a dialog's template would, so the style bits are read the same
  // way they are for a real dialog.
  static CSxGroupBox* Make(QWidget* parent, UINT style, const std::string& caption, QSize size = {200, 80}) {
    auto* box = new CSxGroupBox(parent);
    ControlTemplate t;
    t.id = 1889;
    t.className = "CSxGroupBox";
    t.rect = QRect(QPoint(0, 0), size);
    t.style = style;
    t.caption = caption;
    box->ApplyTemplate(t, false);
    return box;
  }
  // Only an exact match counts, so blended or caption pixels on the line are not taken as frame.
  static bool IsShadow(const QImage& image, int x, int y, const CSxGroupBox& box) {
    return QColor(image.pixel(x, y)) == ColorFromRef(box.ShadowColor());
  }
};

// With a 16-pixel font, the line sits at y 7 for every alignment. The 60-pixel gap starts at the
// inset of 8 (8 to 68), ends 8 pixels in from the right (132 to 192), or is centred at (200 − 60)
// / 2 = 70 to 130.
TEST(GroupBoxLayout, CaptionGapByAlignment) {
  const QRect box(0, 0, 200, 80);
  const struct {
    int alignment;
    int left, right;
  } cases[] = {
      {CSxGroupBox::kAlignCenter, 70, 130},  // a 60-pixel caption centred in 200 pixels
      {CSxGroupBox::kAlignLeft, 8, 68},
      {CSxGroupBox::kAlignRight, 132, 192},
  };
  for (const auto& c : cases) {
    const GroupBoxLayout layout = LayOutGroupBox(box, 16, 60, c.alignment, 8);
    EXPECT_EQ(layout.lineY, 7);
    EXPECT_EQ(layout.gapLeft, c.left) << std::hex << c.alignment;
    EXPECT_EQ(layout.gapRight, c.right) << std::hex << c.alignment;
  }
  const GroupBoxLayout empty = LayOutGroupBox(box, 16, 0, CSxGroupBox::kAlignCenter, 8);
  EXPECT_EQ(empty.gapLeft, empty.gapRight) << "no caption, no gap";
}

// Left is the alignment when neither BS_RIGHT nor BS_CENTER is given. BS_ICON or BS_BITMAP marks
// the box as having no caption even when it has caption text, while BS_CENTER still centres it.
TEST_F(GroupBox, AlignmentAndCaptionFlagFromTheTemplate) {
  const struct {
    UINT style;
    int alignment;
    bool noCaption;
  } cases[] = {
      {BS_GROUPBOX, CSxGroupBox::kAlignLeft, false},
      {BS_GROUPBOX | BS_LEFT, CSxGroupBox::kAlignLeft, false},
      {BS_GROUPBOX | BS_RIGHT, CSxGroupBox::kAlignRight, false},
      {BS_GROUPBOX | BS_CENTER, CSxGroupBox::kAlignCenter, false},
      {BS_GROUPBOX | BS_ICON, CSxGroupBox::kAlignLeft, true},
      {BS_GROUPBOX | BS_BITMAP | BS_CENTER, CSxGroupBox::kAlignCenter, true},
  };
  for (const auto& c : cases) {
    QWidget dialog;
    CSxGroupBox* box = Make(&dialog, c.style, "Hex File");
    EXPECT_EQ(box->GetAlignment(), c.alignment) << std::hex << c.style;
    EXPECT_EQ(box->HasNoCaption(), c.noCaption) << std::hex << c.style;
  }
}

TEST_F(GroupBox, TopLineIsOpenOnlyUnderTheCaption) {
  QWidget dialog;
  CSxGroupBox* box = Make(&dialog, BS_GROUPBOX | BS_CENTER, "Communication interface");
  const GroupBoxLayout layout = box->Layout();
  ASSERT_GT(layout.gapRight - layout.gapLeft, 20);
  // Disabled: the gap stays but no caption is drawn into it.
  box->setEnabled(false);
  const QImage image = RenderWidget(box);
  // Only the runs between the gap's ends are checked; column 0, gapLeft, gapRight and the last
  // column may be drawn either way.
  for (int x = 1; x < layout.gapLeft; ++x) ASSERT_TRUE(IsShadow(image, x, layout.lineY, *box)) << x;
  for (int x = layout.gapLeft + 1; x < layout.gapRight; ++x) ASSERT_FALSE(IsShadow(image, x, layout.lineY, *box)) << x;
  for (int x = layout.gapRight + 1; x < box->width() - 1; ++x) ASSERT_TRUE(IsShadow(image, x, layout.lineY, *box)) << x;
  EXPECT_TRUE(IsShadow(image, 0, 40, *box)) << "left edge";
  EXPECT_TRUE(IsShadow(image, 199, 40, *box)) << "right edge";
  EXPECT_TRUE(IsShadow(image, 100, 79, *box)) << "bottom edge";
}

// With an empty caption the gap has no width, so every column of the top line is frame colour.
TEST_F(GroupBox, EmptyCaptionLeavesTheTopLineWhole) {
  QWidget dialog;
  CSxGroupBox* box = Make(&dialog, BS_GROUPBOX | BS_CENTER, "");
  const QImage image = RenderWidget(box);
  const int y = box->Layout().lineY;
  int open = 0;
  for (int x = 0; x < box->width(); ++x) open += !IsShadow(image, x, y, *box);
  EXPECT_EQ(open, 0);
}

// Disabled, the caption stays, drawn muted: at 3:1 or more against the
// program's ground, as every disabled text. An empty one draws nothing.
TEST_F(GroupBox, CaptionIsDrawnMutedWhileDisabled) {
  QWidget dialog;
  // The ground is the program's background, so the contrast below is measured against what the
  // caption sits on.
  QPalette ground;
  ground.setColor(QPalette::Window, CImageGenerator::Background());
  dialog.setPalette(ground);
  CSxGroupBox* box = Make(&dialog, BS_GROUPBOX | BS_LEFT, "WWWW");
  // Yellow is found by the red and green above 160 with blue under 100 test in captionPixels,
  // which no frame or ground pixel passes.
  box->SetCaptionColor(RGB(255, 255, 0));
  const auto captionArea = [box] {
    const GroupBoxLayout layout = box->Layout();
    const int height = QFontMetrics(box->CaptionFont()).height();
    // Clear of the frame's ends beside the gap.
    return QRect(layout.gapLeft + 2, layout.lineY - height / 2 - 1, layout.gapRight - layout.gapLeft - 4, height + 2);
  };
  auto captionPixels = [&] {
    const QImage image = RenderWidget(box);
    const QRect area = captionArea();
    int n = 0;
    // Clamped at 0 because a caption taller than about twice lineY would start above the image.
    for (int y = std::max(0, area.top()); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x) {
        const QColor c(image.pixel(x, y));
        n += c.red() > 160 && c.green() > 160 && c.blue() < 100;
      }
    return n;
  };
  EXPECT_GT(captionPixels(), 20);
  box->setEnabled(false);
  // Disabled, no pixel keeps the enabled yellow, yet the muted text still reaches 3:1 contrast in
  // the same area.
  EXPECT_EQ(captionPixels(), 0) << "the enabled colour";
  EXPECT_GE(QtTextContrast(RenderWidget(box), captionArea()), 3.0);
  box->setEnabled(true);
  box->SetText("", true);
  EXPECT_EQ(captionPixels(), 0);
}

// Each && shows as one &, and a single & before a letter is dropped. "A&&&B" therefore gives
// "A&B", and a trailing & vanishes. The gap is measured on the shown text, so dropped ampersands
// take no room.
TEST_F(GroupBox, AmpersandsShowAsADialogShowsThem) {
  const struct {
    const char* text;
    const char* shown;
  } cases[] = {
      {"CH1  Limiter &&Compression", "CH1  Limiter &Compression"},
      {"CH2  Limiter && Compression", "CH2  Limiter & Compression"},
      {"&Update File", "Update File"},
      {"A&&&B", "A&B"},
      {"Trailing &", "Trailing "},
      {"Plain", "Plain"},
  };
  QWidget dialog;
  for (const auto& c : cases) {
    CSxGroupBox* box = Make(&dialog, BS_GROUPBOX | BS_LEFT, c.text);
    EXPECT_EQ(box->DisplayedCaption().toStdString(), c.shown) << c.text;
    // The gap in the top line fits what is drawn.
    const GroupBoxLayout layout = box->Layout();
    EXPECT_EQ(layout.gapRight - layout.gapLeft, QFontMetrics(box->CaptionFont()).horizontalAdvance(c.shown)) << c.text;
  }
}

TEST_F(GroupBox, CaptionFontIsTenPointBoldArial) {
  CSxGroupBox box;
  // 10 × 96 / 72 ≈ 13.3, so 13 pixels.
  EXPECT_EQ(box.CaptionFont().pixelSize(), 13) << "10 pt at 96 dpi";
  EXPECT_TRUE(box.CaptionFont().bold());
  // A 40-character face name is cut to kFaceMax. Height 80 comes out at 11 pixels (8 × 96 / 72 ≈
  // 10.7), and the precision and quality fields are fixed at 3, 2 and 2.
  const CSxLogFont font(80, 400, true, std::string(40, 'x'));
  EXPECT_EQ(font.lfFaceName.size(), CSxLogFont::kFaceMax) << "a long face name is cut";
  EXPECT_EQ(font.lfOutPrecision, 3);
  EXPECT_EQ(font.lfClipPrecision, 2);
  EXPECT_EQ(font.lfQuality, 2);
  EXPECT_TRUE(font.CreatePointFont().italic());
  EXPECT_EQ(font.CreatePointFont().pixelSize(), 11);
}

}  // namespace

}  // namespace KTV_SUITE_ID
