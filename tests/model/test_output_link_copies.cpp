// An EQ edit of one output reaches the same band or cut filter of every
// other output of its link group, stamped for the sync pass, and no output
// outside the group; ALL BYPASS names the group it reached.
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

using BandPart = CKTV_OutData::BandPart;
using CutPart = CKTV_OutData::CutPart;

class OutputLinkCopies : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

struct CopyCase {
  const char* what;
  // Edits output `o` and copies the edit to its group.
  std::function<void(CKTV_OutData& o)> edit;
  // Whether output `o` holds the edit.
  std::function<bool(CKTV_OutData& o)> holds;
  // The filter the edit stamps.
  std::function<CFilter*(CKTV_OutData& o)> filter;
};

CFilter* Band4(CKTV_OutData& o) { return o.GetEQBand(4); }
CFilter* Band0(CKTV_OutData& o) { return o.GetEQBand(0); }
CFilter* HighPass(CKTV_OutData& o) { return o.GetHighPass(); }
CFilter* LowPass(CKTV_OutData& o) { return o.GetLowPass(); }

const CopyCase kCases[] = {
    {"band frequency",
     [](CKTV_OutData& o) {
       Band4(o)->SetFreq(640, TRUE);
       o.CopyBandToLinked(4, BandPart::Freq);
     },
     [](CKTV_OutData& o) { return Band4(o)->GetFreq() == 640; }, Band4},
    {"band Q",
     [](CKTV_OutData& o) {
       Band4(o)->SetBwCode(50);
       o.CopyBandToLinked(4, BandPart::Q);
     },
     [](CKTV_OutData& o) { return Band4(o)->GetBwCode() == 50; }, Band4},
    {"band gain",
     [](CKTV_OutData& o) {
       Band4(o)->SetGainCode(250);
       o.CopyBandToLinked(4, BandPart::Gain);
     },
     [](CKTV_OutData& o) { return Band4(o)->GetGainCode() == 250; }, Band4},
    {"band bypass",
     [](CKTV_OutData& o) {
       Band4(o)->SetFlat(TRUE);
       o.CopyBandToLinked(4, BandPart::Bypass);
     },
     [](CKTV_OutData& o) { return Band4(o)->IsOff() != FALSE; }, Band4},
    {"a band dragged whole, turned off: flat",
     [](CKTV_OutData& o) {
       Band4(o)->SetFreq(1000, TRUE);
       Band4(o)->SetBwCode(60);
       Band4(o)->SetGainCode(150);
       Band4(o)->SetFlat(TRUE);
       o.CopyBandToLinked(4, BandPart::Whole);
     },
     [](CKTV_OutData& o) {
       return Band4(o)->GetFreq() == 1000 && Band4(o)->GetBwCode() == 60 && Band4(o)->GetGainCode() == 200;
     },
     Band4},
    {"edge band shape",
     [](CKTV_OutData& o) {
       Band0(o)->SetPeqShelfType(CFilter::TYPE_LOW_SHELF);
       o.CopyBandToLinked(0, BandPart::Shape);
     },
     [](CKTV_OutData& o) { return Band0(o)->GetType() == CFilter::TYPE_LOW_SHELF; }, Band0},
    {"shelf slope",
     [](CKTV_OutData& o) {
       Band0(o)->SetSlope(1, TRUE);
       o.CopyBandToLinked(0, BandPart::Slope);
     },
     [](CKTV_OutData& o) { return Band0(o)->GetSlope() == 1; }, Band0},
    {"high-pass frequency",
     [](CKTV_OutData& o) {
       HighPass(o)->SetFreq(300, TRUE);
       o.CopyCutFilterToLinked(true, CutPart::Freq);
     },
     [](CKTV_OutData& o) { return HighPass(o)->GetFreq() == 300; }, HighPass},
    {"low-pass type",
     [](CKTV_OutData& o) {
       LowPass(o)->SetCutType(CFilter::CUT_BUTTERWORTH, TRUE);
       o.CopyCutFilterToLinked(false, CutPart::Type);
     },
     [](CKTV_OutData& o) { return LowPass(o)->GetCutType() == CFilter::CUT_BUTTERWORTH; }, LowPass},
    {"low-pass slope",
     [](CKTV_OutData& o) {
       LowPass(o)->SetSlope(3, TRUE);
       o.CopyCutFilterToLinked(false, CutPart::Slope);
     },
     [](CKTV_OutData& o) { return LowPass(o)->GetSlope() == 3; }, LowPass},
};

TEST_F(OutputLinkCopies, AnEqEditReachesEveryOutputOfTheGroupStampedAndNoOther) {
  for (const CopyCase& c : kCases) {
    SCOPED_TRACE(c.what);
    ChannelsResetGlobals();
    ChannelsOutputSet set;
    set.Link({1, 3, 6});
    // Every band starts 0.5 dB up: a band at 0 dB is off already.
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
      Band4(set[j])->SetGainCode(205);
      c.filter(set[j])->ClearStamp();
    }
    g_bOnlineEdit = 1;
    c.edit(set[3]);
    for (int j : {1, 3, 6}) {
      EXPECT_TRUE(c.holds(set[j])) << "output " << j;
      EXPECT_NE(c.filter(set[j])->GetStamp(), 0) << "output " << j;
    }
    for (int j : {0, 2, 4, 5, 7}) {
      EXPECT_FALSE(c.holds(set[j])) << "unlinked output " << j;
      EXPECT_EQ(c.filter(set[j])->GetStamp(), 0) << "unlinked output " << j;
    }
  }
}

TEST_F(OutputLinkCopies, AllBypassReachesTheGroupAndNamesItInOutputOrder) {
  ChannelsOutputSet set;
  set.Link({6, 1, 3});
  set[3].SetAllBypass(TRUE);
  EXPECT_EQ(set[3].CopyAllBypassToLinked(TRUE), (std::vector<int>{1, 3, 6}));
  for (int j : {1, 6}) EXPECT_TRUE(set[j].GetEQBand(0)->IsBypass()) << "output " << j;
  for (int j : {0, 2, 4, 5, 7}) EXPECT_FALSE(set[j].GetEQBand(0)->IsBypass()) << "unlinked output " << j;
  EXPECT_EQ(set[2].CopyAllBypassToLinked(FALSE), (std::vector<int>{2})) << "an output without a group names itself";
}

}  // namespace

}  // namespace KTV_SUITE_ID
