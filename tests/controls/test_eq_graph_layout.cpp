// Where the EQ graph draws what, computed without a display. The graph is
// 640 x 260, so the plot is (40, 10) - (630, 240) and W / 3 = 196.
#include <gtest/gtest.h>

#include "controls/ControlStyle.h"
#include "controls/EqGraphLayout.h"

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Checks the geometry CEqGraphLayout computes for a 640 x 260 graph: the plot rectangle, grid
// lines, axis labels, which element indices get numbers or can be picked in each draw mode, and
// where a band number is aligned and clamped. One shared layout serves every test except the last,
// which builds a 40-high graph. The expectations are fixed pixel values, so any change to the
// layout's rounding shows up here.
const CEqGraphLayout kLayout(CRect(0, 0, 640, 260));

TEST(EqGraphLayout, PlotGridAndRows) {
  EXPECT_EQ(kLayout.Plot(), CRect(40, 10, 630, 240));
  // Nine columns per decade (20 to 100, 200 to 1000, 2000 to 10000 Hz), each decade 196 px wide,
  // truncated: 100 Hz sits at 40 + int(196 * log10(5)) = 40 + 136 = 176, and the next decade
  // begins at 236.
  const int columns[CEqGraphLayout::GRID_COUNT] = {40,  74,  99,  117, 133, 146, 158, 168, 176, 236, 270, 295, 313, 329,
                                                   342, 354, 364, 372, 432, 466, 491, 509, 525, 538, 550, 560, 568};
  for (int i = 0; i < CEqGraphLayout::GRID_COUNT; ++i) EXPECT_EQ(kLayout.GridX(i), columns[i]) << i;
  // Eight rows split the 230 px height, each 28.75 px, truncated: row 1 is 10 + 28.75 = 38, row 4
  // is 125, and row 8 is the plot bottom, 240.
  const int rows[CEqGraphLayout::ROW_COUNT] = {38, 67, 96, 125, 153, 182, 211, 240};
  for (int k = 1; k <= CEqGraphLayout::ROW_COUNT; ++k) EXPECT_EQ(kLayout.GridRowY(k), rows[k - 1]) << k;
}

TEST(EqGraphLayout, LevelAndFrequencyLabels) {
  const std::vector<GraphLabel> levels = kLayout.LevelLabels();
  // Nine labels 3 dB apart, from +12 at the plot top to -12 at the bottom, so each one sits on a
  // GridRowY line; only the 0 dB label carries a unit.
  ASSERT_EQ(levels.size(), 9u);
  const struct {
    const char* text;
    int y;
  } wantLevels[] = {{"+12", 10}, {"+9", 38},  {"+6", 67},  {"+3", 96},  {"0dB", 125},
                    {"-3", 153}, {"-6", 182}, {"-9", 211}, {"-12", 240}};  // on their grid lines
  for (size_t i = 0; i < levels.size(); ++i) {
    EXPECT_EQ(levels[i].text, wantLevels[i].text);
    EXPECT_EQ(levels[i].x, 6);
    EXPECT_EQ(levels[i].y, wantLevels[i].y) << levels[i].text;
    EXPECT_TRUE(levels[i].centred) << levels[i].text;
  }
  const std::vector<GraphLabel> freqs = kLayout.FreqLabels();
  // Eighteen labels all sit on the plot's bottom edge; only a sample of indices is checked, and x
  // is the label anchor, not the grid column (20 Hz has column 40 and label 30).
  ASSERT_EQ(freqs.size(), 18u);
  const struct {
    size_t index;
    const char* text;
    int x;
  } wantFreqs[] = {{0, "20", 30}, {1, "30", 66}, {5, "100", 166}, {10, "1K", 364}, {16, "10K", 558}, {17, "20K", 613}};
  for (const auto& w : wantFreqs) {
    EXPECT_EQ(freqs[w.index].text, w.text);
    EXPECT_EQ(freqs[w.index].x, w.x) << w.text;
    EXPECT_EQ(freqs[w.index].y, 240) << w.text;
  }
}

TEST(EqGraphLayout, NumberedElementsPerGraph) {
  auto range = [](int from, int to) {
    std::vector<int> v;
    for (int i = from; i >= to; --i) v.push_back(i);
    return v;
  };
  // Output graphs number the two cut filters first, 32 and then 31, followed by ten bands for
  // outputs 1 to 4 and eight bands for outputs 5 and 6.
  std::vector<int> output = {32, 31};
  for (int i : range(9, 0)) output.push_back(i);
  std::vector<int> narrowOutput = {32, 31};
  for (int i : range(7, 0)) narrowOutput.push_back(i);
  const struct {
    const char* name;
    int drawMode, appMode, outIndex, count;
    std::vector<int> want;
  } cases[] = {
      {"music, mode 1", 3, 1, 0, 33, range(14, 0)},
      {"music, mode 2", 3, 2, 0, 33, range(32, 0)},
      {"output 1", 4, 1, 0, 33, output},
      {"output 4", 4, 1, 3, 33, output},
      {"output 5", 4, 1, 4, 33, narrowOutput},
      {"output 6", 4, 2, 5, 33, narrowOutput},
      {"no mode", 0, 1, 0, 33, {}},
  };
  // Each list runs from the highest index down; music mode 1 numbers only the first 15 elements,
  // mode 2 numbers all 33, and draw mode 0 numbers none.
  for (const auto& c : cases)
    EXPECT_EQ(CEqGraphLayout::NumberedElements(c.drawMode, c.appMode, c.outIndex, c.count), c.want) << c.name;
  // Indices 31 and 32 read H and L; any other index shows the index plus one, whatever the second
  // argument is in these cases.
  EXPECT_EQ(CEqGraphLayout::NumberText(0, 0), "1");
  EXPECT_EQ(CEqGraphLayout::NumberText(14, 2), "15");
  EXPECT_EQ(CEqGraphLayout::NumberText(31, 3), "H");
  EXPECT_EQ(CEqGraphLayout::NumberText(32, 4), "L");
}

TEST(EqGraphLayout, PickableElementsPerGraph) {
  const struct {
    int drawMode, outIndex, index;
    bool pickable;
  } cases[] = {
      {3, 0, 0, true}, {3, 0, 14, true},  {3, 0, 15, false}, {3, 0, 31, false}, {3, 0, 32, false},
      {4, 0, 9, true}, {4, 0, 10, false}, {4, 0, 30, false}, {4, 0, 31, true},  {4, 0, 32, true},
      {4, 4, 7, true}, {4, 4, 8, false},  {4, 5, 9, false},  {4, 5, 31, true},  {4, 7, 9, true},
  };
  // Picking follows the output: index 0 picks bands 0 to 9 plus the cut filters, index 4 stops
  // after band 7, index 5 refuses band 9, and index 7 accepts it.
  for (const auto& c : cases)
    EXPECT_EQ(CEqGraphLayout::IsPickable(c.drawMode, c.outIndex, c.index), c.pickable)
        << c.drawMode << "/" << c.outIndex << "/" << c.index;
  // In music mode the count covers 15 elements; in output mode it is the full 33, and IsPickable
  // filters the individual indices.
  EXPECT_EQ(CEqGraphLayout::PickCount(3, 33), 15);
  EXPECT_EQ(CEqGraphLayout::PickCount(4, 33), 33);
}

TEST(EqGraphLayout, NumberAlignmentInItsHandle) {
  const struct {
    const char* name;
    CRect handle;
    int freq;
    UINT align;
  } cases[] = {
      {"touches the right edge", CRect(614, 100, 630, 116), 15000, DT_LEFT},
      {"20 Hz", CRect(32, 100, 48, 116), 20, DT_RIGHT},
      {"1000 Hz", CRect(364, 100, 380, 116), 1000, DT_CENTER},
      {"19999 Hz", CRect(600, 100, 616, 116), 19999, DT_CENTER},
      {"20000 Hz off the edge", CRect(620, 100, 636, 116), 20000, DT_LEFT},
  };
  // A number is aligned left when its handle touches the right edge or sits at 20000 Hz, right at
  // 20 Hz, and centred otherwise, including 19999 Hz on a handle clear of the edge.
  for (const auto& c : cases) EXPECT_EQ(kLayout.NumberAlign(c.handle, c.freq), c.align) << c.name;
  EXPECT_EQ(kLayout.BannerCentre(), CPoint(295, 76));
}

TEST(EqGraphLayout, ANumberStaysWholeInsideThePlot) {
  const struct {
    const char* name;
    CRect handle;
    CRect drawn;
  } cases[] = {
      {"inside", CRect(100, 100, 116, 116), CRect(100, 100, 116, 116)},
      {"touching the bottom", CRect(100, 224, 116, 240), CRect(100, 224, 116, 240)},
      {"below the bottom", CRect(100, 232, 116, 248), CRect(100, 224, 116, 240)},
      {"above the top", CRect(100, 2, 116, 18), CRect(100, 10, 116, 26)},
      {"at the left edge", CRect(32, 120, 48, 136), CRect(32, 120, 48, 136)},
  };
  // A 16 px handle is shifted, not shrunk, to lie inside the plot: one reaching 248 moves up to
  // 224..240, and one starting at 2 moves down to 10..26; its x is left alone.
  for (const auto& c : cases) EXPECT_EQ(kLayout.NumberRect(c.handle), c.drawn) << c.name;
  // A plot lower than a handle keeps the top of the number in sight.
  const CEqGraphLayout flat(CRect(0, 0, 640, 40));
  // With the same 10 px top and 20 px bottom margins, this plot is 10 px high, less than the 16 px
  // handle, so only the pinned top is checked.
  EXPECT_EQ(flat.NumberRect(CRect(100, 8, 116, 24)).top, flat.Plot().top);
}

}  // namespace

}  // namespace KTV_SUITE_ID
