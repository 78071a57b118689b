/*
 * Checks the widget-free arithmetic of a fader: how a position maps to the row of the thumb's
 * centre and back, how pointer rows are clamped, and how the values each kind shows turn into
 * positions. Each test fills a CFaderGeometry's fields directly and calls its conversions, so the
 * expected numbers follow from channel height, thumb height, margins and maximum alone.
 */
#include "controls/FaderGeometry.h"
#include "model/Units.h"

#include <gtest/gtest.h>

#include <cmath>

namespace KTV_SUITE_ID {

namespace {

// Channel 160 high, thumb 20, one-pixel margins, range 0..240: a track of 138 rows.
CFaderGeometry PageFader(int maximum = 240, int thumb = 20) {
  CFaderGeometry g;
  g.channelHeight = 160;
  g.thumbHeight = thumb;
  g.marginTop = 1;
  g.marginBottom = 1;
  g.maximum = maximum;
  return g;
}

TEST(FaderGeometry, PositionsMapToRowsAndBack) {
  const CFaderGeometry g = PageFader();
  // 160 - 1 - 1 - 20 = 138 rows over which the thumb's centre can travel, starting at row 1 + 20 /
  // 2 = 11.
  EXPECT_EQ(g.Track(), 138);
  // The rows match 11 + pos * 138 / 240 with the fraction dropped: pos 1 gives 0.575 and stays on
  // 11, pos 2 gives 1.15 and lands on 12, and pos 239 gives 137.4 and lands on 148.
  const struct { int pos, row; } cases[] = {{0, 11}, {1, 11}, {2, 12}, {120, 80}, {239, 148}, {240, 149}};
  for (const auto& c : cases) EXPECT_EQ(g.Pos2Pixel(c.pos), c.row) << "pos " << c.pos;
  EXPECT_EQ(g.Pixel2Pos(11), 0);
  EXPECT_EQ(g.Pixel2Pos(80), 120);
  EXPECT_EQ(g.Pixel2Pos(149), 240);
  EXPECT_EQ(g.Pixel2Pos(-50), 0) << "rows beyond the track read as its ends";
  EXPECT_EQ(g.Pixel2Pos(400), 240);
  EXPECT_EQ(g.ThumbTop(0), 1) << "the thumb's top sits on the top margin";
  EXPECT_EQ(g.ThumbTop(240), 139) << "and its bottom on the bottom margin";
}

TEST(FaderGeometry, PointerRowsStayWhereTheThumbCentreCanGo) {
  const CFaderGeometry g = PageFader(240, 21);
  EXPECT_EQ(g.ClampPointer(-100), 11);
  // With a 21-row thumb the half is 10, so the centre may reach 160 - 1 - 10 = 149, one row past
  // the track's end at 11 + 137 = 148; the next test checks that such a row still reads inside the
  // range.
  EXPECT_EQ(g.ClampPointer(500), 160 - 1 - 10);
  EXPECT_EQ(g.ClampPointer(70), 70);
}

// Every pointer row, even far outside the control, reads as a position the
// fader can take once clamped, for ordinary, reversed, empty and tiny faders.
TEST(FaderGeometry, EveryRowReadsInsideTheRange) {
  struct Case {
    const char* name;
    int channel, thumb, top, bottom, maximum;
  };
  // The zero track is 20 - 0 - 0 - 20 = 0 rows; the small channel gives 10 - 2 - 20 = -12.
  const Case cases[] = {{"page fader", 160, 20, 1, 1, 240},
                        {"odd thumb", 160, 21, 1, 1, 240},
                        {"more steps than rows", 60, 10, 0, 2, 600},
                        {"reversed range", 160, 20, 1, 1, -240},
                        {"zero range", 160, 20, 1, 1, 0},
                        {"zero track", 20, 20, 0, 0, 240},
                        {"channel smaller than thumb", 10, 20, 1, 1, 66}};
  for (const auto& c : cases) {
    CFaderGeometry g;
    g.channelHeight = c.channel;
    g.thumbHeight = c.thumb;
    g.marginTop = c.top;
    g.marginBottom = c.bottom;
    g.maximum = c.maximum;
    for (int y = -300; y <= 300; ++y) {
      const int pos = g.Pixel2Pos(g.ClampPointer(y));
      ASSERT_GE(pos, g.LowestPos()) << c.name << " row " << y;
      ASSERT_LE(pos, g.HighestPos()) << c.name << " row " << y;
    }
    // The two ends of the track read as the two ends of the range.
    const int top = g.Pixel2Pos(g.ClampPointer(-300));
    const int bottom = g.Pixel2Pos(g.ClampPointer(300));
    EXPECT_EQ(top, 0) << c.name;
    // With no rows to travel every row reads as the one place 0, so the bottom end is checked only
    // on a real track.
    if (g.Track() > 0) {
      EXPECT_EQ(bottom, c.maximum) << c.name;
    }
  }
}

TEST(FaderGeometry, AnEmptyRangeOrTrackHasOnePlace) {
  // A range of 0 and a 22-row channel, whose track is 22 - 2 - 20 = 0 rows, both pin the centre to
  // row 11 and every row to position 0.
  for (const CFaderGeometry& g : {PageFader(0), [] {
                                    CFaderGeometry tiny = PageFader();
                                    tiny.channelHeight = 22;
                                    return tiny;
                                  }()}) {
    EXPECT_EQ(g.Pos2Pixel(0), 11);
    EXPECT_EQ(g.Pos2Pixel(120), 11);
    EXPECT_EQ(g.Pixel2Pos(0), 0);
    EXPECT_EQ(g.Pixel2Pos(1000), 0);
  }
}

// The range runs from 0 at the top to -240 at the bottom, so ClampPos keeps values in -240..0 and
// row 80, mid track, reads -120.
TEST(FaderGeometry, ReversedRangeRunsFromZeroAtTheTop) {
  const CFaderGeometry g = PageFader(-240);
  EXPECT_EQ(g.Pos2Pixel(0), 11);
  EXPECT_EQ(g.Pos2Pixel(-240), 149);
  EXPECT_EQ(g.Pixel2Pos(80), -120);
  EXPECT_EQ(g.ClampPos(5), 0);
  EXPECT_EQ(g.ClampPos(-300), -240);
}

// In these cases a gain code becomes 320 - code and a plain value becomes maximum - value, so the
// top of the fader shows the largest value: 200 gives 120, and 40 of 46 gives 6.
TEST(FaderGeometry, ValueKindsMapShownValuesToPositions) {
  const struct {
    int kind, maximum, value, pos;
  } cases[] = {
      {FADER_KIND_EQ_GAIN, 240, 320, 0},   // +12 dB at the top
      {FADER_KIND_EQ_GAIN, 240, 80, 240},  // -12 dB at the bottom
      {FADER_KIND_EQ_GAIN, 240, 200, 120},
      {FADER_KIND_PLAIN, 600, 600, 0},
      {FADER_KIND_PLAIN, 600, 0, 600},
      {FADER_KIND_PLAIN, 46, 40, 6},
      {FADER_KIND_FREQ, 240, 19, 240},
      {FADER_KIND_FREQ, 240, 20000, 0},
      {FADER_KIND_FREQ, 240, 1000, 240 - FreqToIndex(1000)},
      {FADER_KIND_FREQ_FROM_192, 48, 20000, 0},
      {FADER_KIND_FREQ_FROM_192, 48, static_cast<int>(g_adFreqTable[192]), 48},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FaderPosFromValue(c.kind, c.value, c.maximum), c.pos) << "kind " << c.kind << " value " << c.value;
    // Frequency kinds read back a table frequency rather than the value given, so they are checked
    // in the next test instead.
    if (c.kind == FADER_KIND_EQ_GAIN || c.kind == FADER_KIND_PLAIN) {
      EXPECT_EQ(FaderValueFromPos(c.kind, c.pos, c.maximum), c.value) << "kind " << c.kind << " pos " << c.pos;
    }
  }
}

TEST(FaderGeometry, FrequencyKindsReadBackTheGridFrequency) {
  for (int index : {0, 1, 100, 192, 240}) {
    // Rounding the table entry gives the whole hertz compared on the way back from position to
    // value.
    const int hz = static_cast<int>(std::lround(g_adFreqTable[index]));
    EXPECT_EQ(FaderValueFromPos(FADER_KIND_FREQ, FaderPosFromValue(FADER_KIND_FREQ, hz, 240), 240), hz);
  }
  // Positions off the grid read as its nearest end, never off the table.
  EXPECT_EQ(FaderGridFreq(FADER_KIND_FREQ, -50, 240), 20000);
  EXPECT_EQ(FaderGridFreq(FADER_KIND_FREQ, 500, 240), 20);
}

}  // namespace

}  // namespace KTV_SUITE_ID
