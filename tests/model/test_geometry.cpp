// Pixel geometry of an EQ element on the graph and the mouse drags that
// edit it. The plot is 600 x 240 pixels unless a case says otherwise, so
// 0 dB lies on client row 130 and 1000 Hz on client column 379.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/IFilterFader.h"
#include "model/Units.h"
#include "support/ModelEditGlobalsTest.h"
#include "support/ModelFakeFader.h"

namespace KTV_SUITE_ID {

namespace {

// At 240 rows the plot spans +12 to −12 dB, ten rows per dB: 0 dB is plot row 120.
constexpr int W = 600;
constexpr int H = 240;

class GeometryTest : public ModelEditGlobalsTest {
protected:
  // The graph rectangle starts at (40, 10), so client coordinates are plot coordinates plus (40,
  // 10). The closing glide leaves both frequencies equal and the stamp at 0.
  static void MakeBand(CFilter& f, int hz, int gainCode, int item = 3, int width = W) {
    f.SetItemId(item);
    f.SetGraphSize(CRect(40, 10, 40 + width, 10 + H));
    f.SetFreq(hz, FALSE);
    f.SetGainCode(gainCode);
    f.GlideDevFreq(0);
  }
  // Slope 3 is set by load so the cut has a fixed slope without stamping. Frequency is placed
  // after SetType so a low-pass does not keep 20000 as its device frequency.
  static void MakeCut(CFilter& f, int type, int hz, int range = 0) {
    f.SetHandleKind(CFilter::HANDLE_KIND_CUT);
    f.SetType(type);
    f.SetCutRange(range);
    f.SetSlope(3, FALSE);
    f.SetGraphSize(CRect(40, 10, 40 + W, 10 + H));
    f.SetFreq(hz, FALSE);
    f.GlideDevFreq(0);
  }
  static int ClientX(int hz) { return FreqToX(hz, W) + 40; }
  static int ClientY(double dB) { return DbToY(dB, H) + 10; }
  // Frequency a drag gives at the column of `hz` (columns are whole pixels).
  static int FreqAtColumnOf(int hz) { return XToFreq(FreqToX(hz, W), W); }
  // Grabbing exactly at the handle's centre means the drag adds no grab offset.
  static void GrabCentre(CFilter& f) { f.BeginDrag(f.GetCenterHandle().CenterPoint()); }
};

// ---- Polyline and handles ------------------------------------------------------

TEST_F(GeometryTest, PolylineEndsOnTheZeroLineAndFollowsTheGrid) {
  // Points 0 and 242 are the ends, pinned to the 0 dB row (130) at the plot's left and right. The
  // points between follow the frequency table.
  CFilter f;
  MakeBand(f, 1000, 260);
  const CFilter::Polyline& p = f.GetPolyline();
  EXPECT_EQ(p[0], CPoint(40, 130));
  EXPECT_EQ(p[242], CPoint(W + 40, 130));
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    ASSERT_EQ(p[i + 1].x, FreqToX(g_adFreqTable[i], W) + 40);
    ASSERT_EQ(p[i + 1].y, DbToY(f.GetResponse()[i], H) + 10);
  }
  EXPECT_EQ(p[137].y, ClientY(6.0));  // the peak at 1000 Hz
}

// The band handle is 16 px wide. At 20 Hz it is centred on column 40 for items 0 to 8, but starts
// at column 40 from item 9 up. At 20000 Hz its right edge meets the plot's right edge, whatever
// the width.
TEST_F(GeometryTest, BandHandleAtTheEndsOfTheAxis) {
  struct EndCase {
    int hz;
    int item;
    int width;
    int left;
    int right;
  } cases[] = {
      {20, 0, 600, 32, 48},      {20, 8, 600, 32, 48},      {20, 9, 600, 40, 56},       {20, 30, 600, 40, 56},
      {20000, 3, 600, 624, 640}, {20000, 3, 601, 625, 641}, {20000, 12, 599, 623, 639},
  };
  for (const EndCase& c : cases) {
    CFilter f;
    MakeBand(f, c.hz, 200, c.item, c.width);
    EXPECT_EQ(f.GetCenterHandle().left, c.left) << c.hz << " item " << c.item << " width " << c.width;
    EXPECT_EQ(f.GetCenterHandle().right, c.right) << c.hz << " item " << c.item << " width " << c.width;
  }
}

TEST_F(GeometryTest, BandHandleRowsAndEdgeHandles) {
  CFilter f;
  MakeBand(f, 1000, 260);  // +6 dB
  // +6 dB is 60 rows above 0 dB, so the centre is (379, 70).
  EXPECT_EQ(f.GetCenterHandle(), CRect(371, 62, 387, 78));
  // Edge handles sit 10 px outside the band edges, 10 px below the centre.
  int fh = static_cast<int>(1000 * std::pow(2.0, 1.2 / 2));
  double fl = 1000 / std::pow(2.0, 1.2 / 2);
  EXPECT_EQ(f.GetHighEdgeHandle(), CRect(FreqToX(fh, W) + 46, 76, FreqToX(fh, W) + 54, 84));
  EXPECT_EQ(f.GetLowEdgeHandle(), CRect(FreqToX(fl, W) + 26, 76, FreqToX(fl, W) + 34, 84));

  // A flat band with +6 dB kept sits on the 0-dB line, edge handles below.
  f.SetFlat(TRUE);
  // Flat puts the handle on the 0 dB row even though +6 dB is kept. The edge handles stay below
  // it: top 136, centre 140.
  EXPECT_EQ(f.GetCenterHandle(), CRect(371, 122, 387, 138));
  EXPECT_EQ(f.GetHighEdgeHandle().top, 136);

  // A cut keeps its edge handles above the centre.
  CFilter g;
  MakeBand(g, 1000, 140);  // -6 dB
  EXPECT_EQ(g.GetCenterHandle().CenterPoint().y, ClientY(-6.0));
  EXPECT_EQ(g.GetLowEdgeHandle().CenterPoint().y, ClientY(-6.0) - 10);

  // The handle never leaves the plot at the top or the bottom.
  CFilter top, bottom;
  // Codes 400 and 0 (±20 dB) are past the ±12 dB plot, so the handle is held inside its top and
  // bottom.
  MakeBand(top, 1000, 400);
  MakeBand(bottom, 1000, 0);
  EXPECT_EQ(top.GetCenterHandle().top, 10);
  EXPECT_EQ(bottom.GetCenterHandle().bottom, H + 10);
}

// Labels are 16 px tall with their top 17 px below the handle centre. Width depends on the kind
// (peak, locked, shelf), and a label is pushed inside the 40..640 columns at the axis ends.
TEST_F(GeometryTest, BandLabelPlacement) {
  struct LabelCase {
    const char* name;
    int code;  // SetTypeAndSlope code
    BOOL locked;
    int hz;
    int gainCode;
    CRect label;
  } cases[] = {
      {"peak middle", 0, FALSE, 1000, 200, CRect(291, 147, 467, 163)},
      {"peak right end", 0, FALSE, 20000, 200, CRect(480, 147, 640, 163)},
      {"peak left end", 0, FALSE, 20, 200, CRect(40, 147, 176, 163)},
      {"locked middle", 0, TRUE, 1000, 200, CRect(346, 147, 412, 163)},
      {"locked right end", 0, TRUE, 20000, 200, CRect(590, 147, 640, 163)},
      {"locked left end", 0, TRUE, 20, 200, CRect(40, 147, 86, 163)},
      {"shelf middle", 1, FALSE, 1000, 200, CRect(371, 147, 557, 163)},
      {"shelf right", 3, FALSE, 5000, 200, CRect(460, 147, 640, 163)},
      // Within 15 px of the bottom the label goes above the handle.
      {"peak near bottom", 0, FALSE, 1000, 80, CRect(291, 209, 467, 225)},
  };
  for (const LabelCase& c : cases) {
    CFilter f;
    MakeBand(f, c.hz, c.gainCode);
    f.SetTypeAndSlope(c.code);
    f.SetFreqLocked(c.locked);
    EXPECT_EQ(f.GetLabelRect(), c.label) << c.name;
  }
}

TEST_F(GeometryTest, CutMarkerAndLabel) {
  CFilter hp, lp, hpOff;
  MakeCut(hp, CFilter::TYPE_HIGH_PASS, 1000);
  MakeCut(lp, CFilter::TYPE_LOW_PASS, 20000);
  MakeCut(hpOff, CFilter::TYPE_HIGH_PASS, 20);
  EXPECT_EQ(hp.GetCenterHandle(), CRect(371, 200, 387, 216));  // top on the -7 dB row
  EXPECT_EQ(hp.GetLabelRect(), CRect(371, 185, 437, 241));
  EXPECT_EQ(lp.GetCenterHandle(), CRect(632, 230, 648, 246));  // top on the -10 dB row
  EXPECT_EQ(lp.GetLabelRect(), CRect(574, 215, 640, 266));
  // Unlike a band handle, cut markers at the axis ends stay centred on the end column: 640 for the
  // low-pass, 40 for this high-pass.
  EXPECT_EQ(hpOff.GetCenterHandle().left, 32);
}

// ---- Labels --------------------------------------------------------------------

TEST_F(GeometryTest, InfoTexts) {
  CFilter peak;
  MakeBand(peak, 1000, 260);
  peak.SetBwCode(95);
  EXPECT_EQ(peak.GetInfoText(), "1000Hz 1.414Q 6.0dB");
  peak.SetBwCode(0);
  EXPECT_EQ(peak.GetInfoText(), "1000Hz 28.85Q 6.0dB");
  peak.SetFlat(TRUE);
  EXPECT_EQ(peak.GetInfoText(), "1000Hz 28.85Q 0.0dB");
  peak.SetFreqLocked(TRUE);
  // A frequency-locked band's text is its gain alone.
  EXPECT_EQ(peak.GetInfoText(), "0.0dB");

  CFilter lo, hi;
  MakeBand(lo, 1000, 260);
  lo.SetTypeAndSlope(2);
  EXPECT_EQ(lo.GetInfoText(), "Lo 1000Hz 12dB/Oct 6.0dB");
  MakeBand(hi, 4000, 140);
  hi.SetTypeAndSlope(3);
  EXPECT_EQ(hi.GetInfoText(), "Hi 4000Hz 6dB/Oct -6.0dB");

  CFilter cut;
  MakeCut(cut, CFilter::TYPE_LOW_PASS, 1000);
  cut.SetSlope(7, FALSE);
  // At slope 7 the slope part of the text is empty, leaving the trailing space.
  EXPECT_EQ(cut.GetInfoText(), "1000Hz ");
  cut.SetSlope(8, FALSE);
  EXPECT_EQ(cut.GetInfoText(), "OFF");
  g_bChinese = 1;
  EXPECT_EQ(cut.GetInfoText(), "关闭");
  EXPECT_EQ(cut.GetLabelText(), "关闭");
}

// ---- Point drag ------------------------------------------------------------------

TEST_F(GeometryTest, PointDragTakesFrequencyAndGainUnderThePointer) {
  g_bOnlineEdit = 1;
  CModelFakeFader fader;
  CFilter f;
  MakeBand(f, 1000, 200);
  f.SetSlider(&fader);
  GrabCentre(f);
  CPoint target(ClientX(2000), ClientY(6.0));
  // The fader's values records 260, the gain code sent by the drag. Index 160 is 24 table points,
  // one octave, above the 1000 Hz point, where the moved peak now sits.
  EXPECT_TRUE(f.DragPoint(target));
  EXPECT_EQ(f.GetFreq(), FreqAtColumnOf(2000));
  EXPECT_EQ(f.GetGainCode(), 260);
  EXPECT_FALSE(f.IsFlat());
  EXPECT_EQ(f.GetStamp(), 1);
  EXPECT_EQ(f.GetCenterHandle().CenterPoint(), target);  // the handle stays under the pointer
  EXPECT_EQ(fader.values, std::vector<int>{260});
  EXPECT_NEAR(f.GetResponse()[160], 6.0, 0.001);
}

// Plot row y gives code 320 − y: row 0 is +12 dB, row 120 is flat, row 240 is −12 dB.
TEST_F(GeometryTest, DraggedGainIsTheNearestTenthOfTheRow) {
  // Each row is 0.1 dB here; the band takes the gain of the row itself.
  struct RowCase {
    int y;  // plot row
    int code;
    BOOL flat;
  } cases[] = {
      {0, 320, FALSE},   {37, 283, FALSE},  {119, 201, FALSE}, {120, 200, TRUE},
      {121, 199, FALSE}, {200, 120, FALSE}, {240, 80, FALSE},
  };
  for (const RowCase& c : cases) {
    CFilter f;
    MakeBand(f, 1000, 230);
    // Bypassed first: any drag to a row off 0 dB must end the bypass.
    f.SetBypass(TRUE);
    GrabCentre(f);
    f.DragPoint(CPoint(ClientX(1000), c.y + 10));
    EXPECT_EQ(f.GetGainCode(), c.code) << c.y;
    EXPECT_EQ(f.IsFlat(), c.flat) << c.y;
    // Gain is code × 0.1 − 20 dB.
    EXPECT_DOUBLE_EQ(f.GetGain(), c.code * 0.1 - 20.0) << c.y;
    if (!c.flat) {
      EXPECT_FALSE(f.IsBypass()) << c.y;
    }
  }
  // Rows of a plot that is not 240 high round to the nearest code.
  CFilter g;
  // A 200-row plot gives 0.12 dB per row, so rows no longer fall on whole codes and the gain is
  // rounded.
  g.SetGraphSize(CRect(0, 0, W, 200));
  g.SetGainCode(200);
  GrabCentre(g);
  g.DragPoint(CPoint(ClientX(1000), 10 + 33));  // 12 - 33 * 0.12 = 8.04 dB
  EXPECT_EQ(g.GetGainCode(), 280);
}

// Drag values are clamped to the plot: 20..20000 Hz and ±12 dB (codes 80..320), even though codes
// reach ±20 dB.
TEST_F(GeometryTest, PointDragOutsideThePlotIsClamped) {
  CFilter f;
  MakeBand(f, 1000, 200);
  GrabCentre(f);
  EXPECT_TRUE(f.DragPoint(CPoint(-500, -500)));
  EXPECT_EQ(f.GetFreq(), 20);
  EXPECT_EQ(f.GetGainCode(), 320);
  EXPECT_TRUE(f.DragPoint(CPoint(5000, 5000)));
  EXPECT_EQ(f.GetFreq(), 20000);
  EXPECT_EQ(f.GetGainCode(), 80);
}

// On plot row 0, DragPoint reports a change and stamps even when the value is the same. Elsewhere
// a repeat of the same point returns FALSE and does not stamp.
TEST_F(GeometryTest, PointDragOnTheTopEdgeAlwaysCountsAsAChange) {
  g_bOnlineEdit = 1;
  CFilter f;
  MakeBand(f, 1000, 320);
  GrabCentre(f);
  CPoint top(ClientX(1000), 10);
  f.DragPoint(top);
  f.ClearStamp();
  EXPECT_TRUE(f.DragPoint(top));
  EXPECT_EQ(f.GetStamp(), 1);
  // Anywhere else the same spot twice is no change and sends nothing.
  CPoint mid(ClientX(1000), ClientY(3.0));
  f.DragPoint(mid);
  f.ClearStamp();
  EXPECT_FALSE(f.DragPoint(mid));
  EXPECT_EQ(f.GetStamp(), 0);
}

TEST_F(GeometryTest, FrequencyLockedBandChangesOnlyItsGain) {
  CFilter f;
  MakeBand(f, 1000, 200);
  f.SetFreqLocked(TRUE);
  GrabCentre(f);
  EXPECT_TRUE(f.DragPoint(CPoint(ClientX(5000), ClientY(-3.0))));
  EXPECT_EQ(f.GetFreq(), 1000);
  // The locked band keeps 1000 Hz, and only the row is taken: −3 dB is code 170.
  EXPECT_EQ(f.GetGainCode(), 170);
}

TEST_F(GeometryTest, PointDragLeavesCutFiltersAlone) {
  CFilter f;
  MakeCut(f, CFilter::TYPE_HIGH_PASS, 1000);
  GrabCentre(f);
  // DragPoint returns FALSE for a cut and moves neither the frequency nor the marker.
  EXPECT_FALSE(f.DragPoint(CPoint(ClientX(3000), ClientY(6.0))));
  EXPECT_EQ(f.GetFreq(), 1000);
  EXPECT_EQ(f.GetCenterHandle(), CRect(371, 200, 387, 216));
}

// The 2000 Hz shelf rule also holds for drags: the low shelf stops at 2000 going up, the high
// shelf at 2000 going down.
TEST_F(GeometryTest, DraggedShelvesKeepTheirSideOf2000Hz) {
  CFilter lo, hi;
  MakeBand(lo, 1000, 260);
  lo.SetTypeAndSlope(1);
  GrabCentre(lo);
  lo.DragPoint(CPoint(ClientX(8000), ClientY(6.0)));
  EXPECT_EQ(lo.GetFreq(), 2000);
  MakeBand(hi, 4000, 260);
  hi.SetTypeAndSlope(3);
  GrabCentre(hi);
  hi.DragPoint(CPoint(ClientX(100), ClientY(6.0)));
  EXPECT_EQ(hi.GetFreq(), 2000);
}

TEST_F(GeometryTest, DragOffsetKeepsTheGrabPoint) {
  CFilter f;
  MakeBand(f, 1000, 200);
  CPoint centre = f.GetCenterHandle().CenterPoint();
  // BeginDrag records the offset from the centre, so moving the pointer with the same offset lands
  // the centre exactly where a centred grab would.
  f.BeginDrag(centre + CPoint(3, -4));  // grabbed off-centre
  f.DragPoint(CPoint(ClientX(2000) + 3, ClientY(6.0) - 4));
  EXPECT_EQ(f.GetFreq(), FreqAtColumnOf(2000));
  EXPECT_EQ(f.GetGainCode(), 260);
}

// ---- Bandwidth drag ------------------------------------------------------------

TEST_F(GeometryTest, BandwidthDragByEitherEdge) {
  // Each edge lies half the bandwidth from the centre, so bandwidth is 2 × log2(edge / centre). An
  // edge one octave out gives 2.0 octaves, code 195. Dragging past three octaves clamps to 295,
  // and dragging onto the centre gives 0.
  struct EdgeCase {
    CFilter::Handle edge;
    int x;
    int code;
  } cases[] = {
      {CFilter::HANDLE_LOW_EDGE, 0, 295},            // past three octaves
      {CFilter::HANDLE_LOW_EDGE, ClientX(1000), 0},  // onto the centre
      {CFilter::HANDLE_HIGH_EDGE, ClientX(1000), 0},
      {CFilter::HANDLE_HIGH_EDGE, 5000, 295},
      {CFilter::HANDLE_HIGH_EDGE, ClientX(2000), 195},  // one octave up: 2 octaves wide
      {CFilter::HANDLE_LOW_EDGE, ClientX(500), 195},
  };
  for (const EdgeCase& c : cases) {
    g_bOnlineEdit = 1;
    CFilter f;
    MakeBand(f, 1000, 260);
    f.ClearStamp();
    f.SetDragging(c.edge, TRUE);
    f.BeginEdgeDrag(c.x);
    EXPECT_TRUE(f.DragBandwidth(c.x));
    int fx = XToFreq(c.x - 40, W);
    // Whole-pixel columns shift the octave case slightly, so it is checked through OctavesToBwCode
    // and kept within 2 codes of 195.
    if (c.code == 195) {
      double ratio = c.edge == CFilter::HANDLE_HIGH_EDGE ? fx / 1000.0 : 1000.0 / fx;
      EXPECT_EQ(f.GetBwCode(), OctavesToBwCode(2.0 * std::log2(ratio))) << c.x;
      EXPECT_NEAR(f.GetBwCode(), c.code, 2) << c.x;
    } else {
      EXPECT_EQ(f.GetBwCode(), c.code) << c.x;
    }
    EXPECT_DOUBLE_EQ(f.GetBandwidth(), f.GetBwCode() * 0.01 + 0.05);
    EXPECT_EQ(f.GetStamp(), 1);
  }
  // With no edge marked as dragging, DragBandwidth still returns TRUE but leaves the code at 115.
  CFilter idle;
  MakeBand(idle, 1000, 260);
  EXPECT_TRUE(idle.DragBandwidth(0));
  EXPECT_EQ(idle.GetBwCode(), 115);
}

// ---- Cut-filter drag by cut range code ---------------------------------------------

struct CutDragCase {
  const char* name;
  int range;
  int type;
  int from;
  // Frequency of the opposite cut, which the dragged cut may not pass under most range codes.
  int other;
  int x;  // client column
  BOOL result;
  int hz;  // frequency afterwards; 0: the frequency at column x
};

// Range codes 0, 8, 9 and 12 act alike: a cut stops at the opposite cut, and dragging left of the
// plot sends a high-pass to 20 (or right sends a low-pass to 20000). Code 10 does the same for a
// high-pass, returning FALSE if it is already at 20. Code 11 holds a high-pass at 1000 Hz or more
// and lets it reach 20000 past the low-pass. A same-column drag returns FALSE.
TEST_F(GeometryTest, CutDragRulesPerRangeCode) {
  const int hp = CFilter::TYPE_HIGH_PASS, lp = CFilter::TYPE_LOW_PASS;
  const CutDragCase cases[] = {
      {"default hp free", 0, hp, 1000, 5000, ClientX(2000), TRUE, 0},
      {"default hp stops at the low-pass", 0, hp, 1000, 5000, ClientX(8000), TRUE, 5000},
      {"default hp far left is off", 0, hp, 1000, 5000, 20, TRUE, 20},
      {"default hp far left when already off", 0, hp, 20, 5000, 20, TRUE, 20},
      {"default same column", 0, hp, FreqAtColumnOf(2000), 5000, ClientX(2000), FALSE, 0},
      {"default lp stops at the high-pass", 12, lp, 5000, 1000, ClientX(500), TRUE, 1000},
      {"default lp far right is off", 12, lp, 5000, 1000, 2000, TRUE, 20000},
      {"effect code behaves as default", 8, hp, 1000, 20000, 0, TRUE, 20},
      {"code 9 behaves as default", 9, hp, 1000, 20000, 0, TRUE, 20},
      {"code 10 no off snap", 10, hp, 20, 20000, 0, FALSE, 20},
      {"code 10 far left", 10, hp, 1000, 20000, 0, TRUE, 20},
      {"tweeter hp kept at 1000", 11, hp, 2000, 20000, ClientX(500), TRUE, 1000},
      {"tweeter hp stops at the low-pass", 11, hp, 2000, 5000, ClientX(8000), TRUE, 5000},
      {"tweeter hp may reach 20000", 11, hp, 2000, 5000, 2000, TRUE, 20000},
      {"tweeter lp", 11, lp, 5000, 2000, ClientX(1200), TRUE, 2000},
  };
  for (const CutDragCase& c : cases) {
    CFilter f;
    MakeCut(f, c.type, c.from, c.range);
    GrabCentre(f);
    CPoint centre = f.GetCenterHandle().CenterPoint();
    // Dragged along the marker's own row, so only the column matters.
    EXPECT_EQ(f.DragCutFreq(CPoint(c.x, centre.y), c.other), c.result) << c.name;
    int expected = c.hz ? c.hz : XToFreq(c.x - 40, W);
    EXPECT_EQ(f.GetFreq(), expected) << c.name;
  }
}

TEST_F(GeometryTest, CutDragMovesTheLinkedFaderAndEndsOffAtTheEnds) {
  CModelFakeFader fader;
  CFilter lp;
  MakeCut(lp, CFilter::TYPE_LOW_PASS, 5000, 12);
  lp.SetSlider(&fader);
  GrabCentre(lp);
  // Column 2000 is far past the plot's right end, so the low-pass goes to 20000, its off end: the
  // response goes flat and the fader is sent 20000.
  lp.DragCutFreq(CPoint(2000, 0), 20);
  EXPECT_EQ(lp.GetFreq(), 20000);
  for (double v : lp.GetResponse()) EXPECT_EQ(v, 0.0);
  EXPECT_EQ(fader.freqs, std::vector<int>{20000});
}

TEST_F(GeometryTest, CutDragOnABandDoesNothing) {
  CFilter f;
  MakeBand(f, 1000, 200);
  GrabCentre(f);
  // DragCutFreq acts only on cuts: a band returns FALSE and keeps its frequency.
  EXPECT_FALSE(f.DragCutFreq(CPoint(ClientX(3000), 100), 20000));
  EXPECT_EQ(f.GetFreq(), 1000);
}

}  // namespace

}  // namespace KTV_SUITE_ID
