/*
 * Checks the lamp segment model and the lamp widget that draws it. CLampSegments is tested
 * directly for which segments a level byte lights, when a level counts as a change, and where each
 * segment is laid out. CSLamp tests render the widget and read each segment's centre pixel and the
 * gap beside it.
 */
#include "support/QtTestApp.h"

#include "controls/LampSegments.h"
#include "controls/SLamp.h"

#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Collects the lit indices from 0 to kCount - 1 in ascending order.
std::vector<int> LitSegments(const CLampSegments& s) {
  std::vector<int> lit;
  for (int i = 0; i < CLampSegments::kCount; ++i)
    if (s.IsLit(i)) lit.push_back(i);
  return lit;
}

TEST(LampSegments, LevelBytesLightTheirSegments) {
  const struct {
    int before, flags;
    std::vector<int> lit;
  } cases[] = {
      {0x00, 0x35, {0, 1, 2, 3, 4, 10, 11}},
      {0x00, 0x00, {}},
      {0x00, 0x09, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {0x00, 0x40, {9}},
      {0x00, 0x7F, {9, 10, 11}},  // 15 leaves the (dark) bar alone
      {0x05, 0x0C, {0, 1, 2, 3, 4}},
      {0x09, 0x0A, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {0x09, 0x01, {0}},
      {0x75, 0x02, {0, 1}},
  };
  // Each case sets two levels in turn, so the table also checks what the second byte keeps of the
  // first.
  for (const auto& c : cases) {
    CLampSegments s;
    s.SetLevel(c.before);
    s.SetLevel(c.flags);
    EXPECT_EQ(LitSegments(s), c.lit) << std::hex << c.before << " then " << c.flags;
  }
}

TEST(LampSegments, OnlyAChangeIsDrawnAgain) {
  CLampSegments s;
  EXPECT_TRUE(s.SetLevel(0x35)) << "the first level is always drawn";
  EXPECT_FALSE(s.SetLevel(0x35));
  EXPECT_FALSE(s.SetLevel(0x3C)) << "a bar value of 12 keeps the bar: nothing changed";
  EXPECT_TRUE(s.SetLevel(0x15));
  s.Clear();
  // Clear marks the segments dirty, which is why the next SetLevel reports a change.
  EXPECT_TRUE(s.IsDirty());
  EXPECT_TRUE(s.SetLevel(0x00)) << "after a clear the next level is drawn even when dark";
  EXPECT_FALSE(s.SetLevel(0x00));
}

TEST(LampSegments, SegmentsSitSideBySideWithAGap) {
  CLampSegments s;
  s.Layout(QRect(0, 0, 130, 12));
  // Segments are 9 pixels wide on an 11-pixel pitch starting at x 1, so segment 11 sits at 1 + 11
  // * 11 = 122 and ends at 130.
  EXPECT_EQ(s.PaintedRect(0), QRect(1, 0, 9, 12));
  EXPECT_EQ(s.PaintedRect(1), QRect(12, 0, 9, 12));
  EXPECT_EQ(s.PaintedRect(11), QRect(122, 0, 9, 12));
  CLampSegments empty;
  EXPECT_TRUE(empty.PaintedRect(3).isEmpty()) << "nothing is painted before the layout";
}

class Lamp : public QtFixture {};

TEST_F(Lamp, PaintsLitSegmentsInTheirColours) {
  CSLamp lamp;
  lamp.resize(130, 12);
  lamp.RecalcLayout();
  lamp.SetLevel(0x35);
  const QImage image = RenderWidget(&lamp);
  const QRgb green = qRgb(0, 200, 51), unlit = qRgb(102, 102, 102), grey = qRgb(127, 127, 127);
  const QRgb expected[] = {
      green, green, green, green, green, unlit, unlit, unlit, unlit, unlit, qRgb(255, 127, 39), qRgb(237, 0, 0)};
  for (int i = 0; i < CLampSegments::kCount; ++i) {
    const QRect r = lamp.Segments().PaintedRect(i);
    EXPECT_EQ(image.pixel(r.center()), expected[i]) << "segment " << i;
    // Row 6 of the column just left of each segment must show the gap grey.
    EXPECT_EQ(image.pixel(r.left() - 1, 6), grey) << "the gap left of segment " << i;
  }
  lamp.SetLevel(0x40);
  EXPECT_EQ(RenderWidget(&lamp).pixel(lamp.Segments().PaintedRect(9).center()), qRgb(255, 204, 74));
}

TEST_F(Lamp, RedrawsOnlyForAChangeAndAfterAClear) {
  CSLamp lamp;
  lamp.resize(130, 12);
  lamp.RecalcLayout();
  lamp.SetLevel(0x35);
  const int drawn = lamp.Redraws();
  lamp.SetLevel(0x35);
  EXPECT_EQ(lamp.Redraws(), drawn);
  lamp.Clear();
  // Clear costs exactly one redraw and leaves every segment unlit.
  EXPECT_EQ(lamp.Redraws(), drawn + 1);
  for (int i = 0; i < CLampSegments::kCount; ++i) EXPECT_FALSE(lamp.Segments().IsLit(i));
  EXPECT_EQ(RenderWidget(&lamp).pixel(lamp.Segments().PaintedRect(0).center()), qRgb(102, 102, 102));
}

}  // namespace

}  // namespace KTV_SUITE_ID
