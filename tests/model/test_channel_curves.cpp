// Every channel kind lays its curve out on the graph the same way: each grid
// frequency at its column, 40 pixels in, whole and exact, for any width.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "model/Units.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// Holds both forms of one laid-out curve, whole pixels and exact values, one entry per grid
// frequency, so every channel kind is checked by the same loop.
struct CurveColumns {
  std::array<CPoint, FREQ_TABLE_SIZE> whole;
  std::array<PointF, FREQ_TABLE_SIZE> exact;
};

// Pairs a label for the trace with a lambda that builds a fresh channel of that kind, gives it the
// plot rectangle and returns its columns.
struct KindCase {
  const char* kind;
  std::function<CurveColumns(const CRect&)> layOut;
};

// Works for any type with GetCurvePoints and GetCurvePointsF, which is all the four kinds below
// need to share.
template <class Channel>
CurveColumns Columns(const Channel& channel) {
  return {channel.GetCurvePoints(), channel.GetCurvePointsF()};
}

class ChannelCurves : public ::testing::Test {
protected:
  // Globals are reset on both sides so no test sees channel state left by another.
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

TEST_F(ChannelCurves, EveryKindPutsEachGridFrequencyAtItsColumn) {
  const KindCase kinds[] = {
      {"output",
       [](const CRect& plot) {
         ChannelsOutputSet outs;
         outs[2].SetCurveRect(plot);
         return Columns(outs[2]);
       }},
      {"music",
       [](const CRect& plot) {
         auto music = ChannelsMakeMusic(4);
         music->SetCurveRect(plot);
         return Columns(*music);
       }},
      {"microphone",
       [](const CRect& plot) {
         auto mic = ChannelsMakeMic();
         mic->SetCurveRect(plot);
         return Columns(*mic);
       }},
      {"effect",
       [](const CRect& plot) {
         CEffect_Data fx;
         fx.SetGraphSize(plot);
         return Columns(fx);
       }},
  };
  for (const KindCase& k : kinds) {
    // A usual plot, one offset to left 40 with the odd width 317, and the degenerate width 1; the
    // expected x adds a fixed 40 whatever the rectangle's left is.
    for (const CRect& plot : {CRect(0, 0, 600, 240), CRect(40, 10, 357, 131), CRect(0, 0, 1, 1)}) {
      SCOPED_TRACE(std::string(k.kind) + " width " + std::to_string(plot.Width()));
      const CurveColumns c = k.layOut(plot);
      for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
        ASSERT_EQ(c.whole[i].x, FreqToX(g_adFreqTable[i], plot.Width()) + 40) << i;
        ASSERT_DOUBLE_EQ(c.exact[i].X, FreqToXExact(g_adFreqTable[i], plot.Width()) + 40) << i;
      }
      // Columns may repeat but never fall; at width 1 many frequencies share a column, so this
      // checks LE, not LT.
      for (int i = 1; i < FREQ_TABLE_SIZE; ++i) ASSERT_LE(c.whole[i - 1].x, c.whole[i].x) << "columns rise at " << i;
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
