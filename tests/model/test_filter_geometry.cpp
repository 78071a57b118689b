// The EQ element's geometry as a value: computed from an element's values
// and a plot size, with no filter object and no display. The plot is
// 600 x 240 unless a case says otherwise (0 dB on client row 130).
#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

#include "model/FilterGeometry.h"
#include "model/Units.h"

namespace KTV_SUITE_ID {

namespace {

constexpr int W = 600;
constexpr int H = 240;

FilterShape Band(int type, int hz, double gain, bool locked = false, double octaves = 1.2) {
  FilterShape s;
  s.type = type;
  s.freq = hz;
  s.gain = gain;
  s.off = gain == 0.0;
  s.bandwidth = octaves;
  s.itemId = 3;
  s.freqLocked = locked;
  return s;
}

FilterShape Cut(int type, int hz) {
  FilterShape s = Band(type, hz, 0.0);
  s.bandHandles = false;
  return s;
}

CFilterGeometry Place(const FilterShape& s, int width = W, int height = H) {
  return CFilterGeometry(s, width, height, CFilterGeometry::Response{});
}

TEST(FilterGeometry, HitTestFindsTheHandleUnderThePoint) {
  const CFilterGeometry peak = Place(Band(0, 1000, 6.0));
  const CRect c = peak.Center(), lo = peak.LowEdge(), hi = peak.HighEdge();
  ASSERT_EQ(c, CRect(371, 62, 387, 78));
  const struct {
    const char* name;
    CPoint p;
    CFilterGeometry::Hit hit;
  } cases[] = {
      {"centre middle", c.CenterPoint(), CFilterGeometry::HIT_CENTER},
      {"centre top-left pixel", CPoint(c.left, c.top), CFilterGeometry::HIT_CENTER},
      {"centre right edge is outside", CPoint(c.right, c.top + 4), CFilterGeometry::HIT_NONE},
      {"centre bottom edge is outside", CPoint(c.left + 4, c.bottom), CFilterGeometry::HIT_NONE},
      {"low edge", lo.CenterPoint(), CFilterGeometry::HIT_LOW_EDGE},
      {"high edge", CPoint(hi.right - 1, hi.bottom - 1), CFilterGeometry::HIT_HIGH_EDGE},
      {"between the handles", CPoint((lo.right + c.left) / 2, 150), CFilterGeometry::HIT_NONE},
  };
  for (const auto& k : cases) EXPECT_EQ(peak.HitTest(k.p), k.hit) << k.name;
}

TEST(FilterGeometry, OnlyUnlockedPeakingBandsHaveBandwidthHandles) {
  const struct {
    const char* name;
    FilterShape shape;
    bool edges;
  } cases[] = {
      {"peak", Band(0, 1000, 6.0), true},
      {"flat peak", Band(0, 1000, 0.0), true},
      {"frequency-locked peak", Band(0, 1000, 6.0, true), false},
      {"low shelf", Band(1, 1000, 6.0), false},
      {"high shelf", Band(2, 4000, 6.0), false},
      {"high-pass marker", Cut(3, 1000), false},
      {"low-pass marker", Cut(4, 5000), false},
  };
  for (const auto& k : cases) {
    const CFilterGeometry g = Place(k.shape);
    EXPECT_EQ(g.HasEdgeHandles(), k.edges) << k.name;
    EXPECT_EQ(g.HitTest(g.LowEdge().CenterPoint()) == CFilterGeometry::HIT_LOW_EDGE, k.edges) << k.name;
    EXPECT_EQ(g.HitTest(g.HighEdge().CenterPoint()) == CFilterGeometry::HIT_HIGH_EDGE, k.edges) << k.name;
    EXPECT_EQ(g.HitTest(g.Center().CenterPoint()), CFilterGeometry::HIT_CENTER) << k.name;
  }
}

TEST(FilterGeometry, CentreWinsWhereANarrowBandsEdgeHandleOverlapsIt) {
  const CFilterGeometry narrow = Place(Band(0, 1000, 6.0, false, 0.05));
  const CRect c = narrow.Center(), lo = narrow.LowEdge();
  const CPoint overlap(std::max(c.left, lo.left), std::max(c.top, lo.top));
  ASSERT_TRUE(narrow.LowEdge().PtInRect(overlap));
  EXPECT_EQ(narrow.HitTest(overlap), CFilterGeometry::HIT_CENTER);
}

// After a drag the band's handle sits on the pointer's row on any plot up
// to 240 rows high (0.1 dB a row): the gain taken is the row's own, not a
// neighbour's.
TEST(FilterGeometry, ADraggedHandleStaysOnThePointerRow) {
  for (int height : {120, 160, 200, 230, 240}) {
    for (int row = 8; row <= height - 8; ++row) {
      CFilterGeometry g = Place(Band(0, 1000, 0.0), W, height);
      const CFilterGeometry::PointValues v = g.ValuesAt(CPoint(300, row + CFilterGeometry::PLOT_TOP));
      g.PlaceBandHandle(Band(0, v.freq, EqGainCodeToDb(v.gainCode)));
      ASSERT_EQ(g.Center().CenterPoint().y, row + CFilterGeometry::PLOT_TOP) << "height " << height << " row " << row;
      ASSERT_EQ(v.onTopRow, false);
    }
  }
}

TEST(FilterGeometry, PointerValuesClampToThePlot) {
  const CFilterGeometry g = Place(Band(0, 1000, 0.0));
  const struct {
    CPoint p;
    int freq, code;
    bool top;
  } cases[] = {
      {CPoint(-300, -300), 20, 320, true},
      {CPoint(40, 10), 20, 320, true},
      {CPoint(640, 250), 20000, 80, false},
      {CPoint(5000, 5000), 20000, 80, false},
      {CPoint(FreqToX(1000, W) + 40, 130), XToFreq(FreqToX(1000, W), W), 200, false},
  };
  for (const auto& k : cases) {
    const CFilterGeometry::PointValues v = g.ValuesAt(k.p);
    EXPECT_EQ(v.freq, k.freq) << k.p.x << "," << k.p.y;
    EXPECT_EQ(v.gainCode, k.code) << k.p.x << "," << k.p.y;
    EXPECT_EQ(v.onTopRow, k.top) << k.p.x << "," << k.p.y;
  }
  EXPECT_DOUBLE_EQ(g.EdgeOctaves(-100, 1000, CFilterGeometry::HIT_LOW_EDGE), 3.0);
  EXPECT_DOUBLE_EQ(g.EdgeOctaves(FreqToX(1000, W) + 40, 1000, CFilterGeometry::HIT_HIGH_EDGE), 0.05);
}

// Values a file or the device can hold place every handle at finite pixels
// near the plot instead of overflowing.
TEST(FilterGeometry, OutOfRangeValuesStayNearThePlot) {
  for (const FilterShape& s : {Band(0, 0, 6.0, false, 655.0), Band(0, 65535, -40.0, false, -1.0), Cut(3, -5)}) {
    const CFilterGeometry g = Place(s);
    for (const CRect& r : {g.Center(), g.LowEdge(), g.HighEdge()}) {
      EXPECT_GE(r.left, -100);
      EXPECT_LE(r.right, W + 100);
      EXPECT_GE(r.top, -100);
      EXPECT_LE(r.bottom, H + 100);
    }
  }
}

}  // namespace

// Rows follow the response once the plot has a height; before that every
// row is the plot's top, as the general formula gives for a height of 0,
// and a later size brings the real rows back.
TEST(FilterGeometry, RowsLieOnThePlotsTopUntilThePlotHasAHeight) {
  CFilterGeometry::Response response{};
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) response[i] = (i % 7) * 3.0 - 9.0;
  response[5] = -std::numeric_limits<double>::infinity();
  response[6] = std::numeric_limits<double>::quiet_NaN();

  CFilterGeometry g;
  g.SetResponseRows(response);
  for (int i = 1; i <= FREQ_TABLE_SIZE; ++i) ASSERT_EQ(g.GetPolyline()[i].y, DbToY(0.0, 0) + CFilterGeometry::PLOT_TOP);
  g.SetResponseRows(CFilterGeometry::Response{});
  for (int i = 1; i <= FREQ_TABLE_SIZE; ++i) ASSERT_EQ(g.GetPolyline()[i].y, CFilterGeometry::PLOT_TOP);

  g.SetPlotSize(W, H);
  g.SetResponseRows(response);
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    if (i == 5 || i == 6) continue;  // off the plot's rows: saturated, checked elsewhere
    ASSERT_EQ(g.GetPolyline()[i + 1].y, DbToY(response[i], H) + CFilterGeometry::PLOT_TOP) << i;
  }
  g.SetPlotSize(W, 0);
  g.SetResponseRows(response);
  for (int i = 1; i <= FREQ_TABLE_SIZE; ++i) ASSERT_EQ(g.GetPolyline()[i].y, CFilterGeometry::PLOT_TOP) << i;
}

// A geometry is a value: a copy keeps its own polyline, sized or not.
TEST(FilterGeometry, ACopyKeepsItsOwnPolyline) {
  CFilterGeometry::Response response{};
  response.fill(6.0);
  CFilterGeometry unsized;
  for (const CPoint& p : unsized.GetPolyline()) ASSERT_EQ(p, CPoint(0, 0));

  CFilterGeometry sized = Place(Band(0, 1000, 6.0));
  sized.SetResponseRows(response);
  CFilterGeometry copy(sized);
  CFilterGeometry assigned;
  assigned = sized;
  sized.SetResponseRows(CFilterGeometry::Response{});
  for (int i = 1; i <= FREQ_TABLE_SIZE; ++i) {
    ASSERT_EQ(copy.GetPolyline()[i].y, DbToY(6.0, H) + CFilterGeometry::PLOT_TOP) << i;
    ASSERT_EQ(assigned.GetPolyline()[i], copy.GetPolyline()[i]) << i;
    ASSERT_EQ(sized.GetPolyline()[i].y, DbToY(0.0, H) + CFilterGeometry::PLOT_TOP) << i;
  }
  EXPECT_EQ(copy.GetPolyline()[1].x, sized.GetPolyline()[1].x);
  EXPECT_GT(copy.GetPolyline()[FREQ_TABLE_SIZE].x, copy.GetPolyline()[1].x);

  assigned = unsized;
  for (const CPoint& p : assigned.GetPolyline()) ASSERT_EQ(p, CPoint(0, 0));
  // Sized later, it lays out its columns like any other.
  assigned.SetPlotSize(W, H);
  assigned.SetResponseRows(response);
  for (int i = 0; i < CFilterGeometry::POLYLINE_SIZE; ++i)
    ASSERT_EQ(assigned.GetPolyline()[i], copy.GetPolyline()[i]) << i;
}

}  // namespace KTV_SUITE_ID
