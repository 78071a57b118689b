// The crossover item of a high-pass/low-pass pair: a stored pair loads back
// into fresh filters unchanged, and a missing filter touches nothing.
#include <gtest/gtest.h>

#include <array>

#include "model/CutPairRecord.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "support/ModelEditGlobalsTest.h"

namespace KTV_SUITE_ID {

namespace {

class CutPairRecordTest : public ModelEditGlobalsTest {
protected:
  static void MakeCut(CFilter& f) { f.SetHandleKind(CFilter::HANDLE_KIND_CUT); }
};

TEST_F(CutPairRecordTest, StoredPairLoadsBackSettledAndUnstamped) {
  CFilter hp, lp;
  MakeCut(hp);
  MakeCut(lp);
  CrossoverRecord x;
  x.wHighFreq = 125;
  x.byHighType = 2;
  x.byHighSlope = 3;
  x.wLowFreq = 8000;
  x.byLowType = 0;
  x.byLowSlope = 5;
  std::array<BYTE, ITEM_SIZE> item{};
  x.ToBytes(item.data());

  LoadCutPair(&hp, &lp, item.data());
  EXPECT_EQ(hp.GetFreq(), 125);
  EXPECT_EQ(hp.GetDevFreq(), 125);
  EXPECT_EQ(hp.GetCutType(), 2);
  EXPECT_EQ(hp.GetSlope(), 3);
  EXPECT_EQ(lp.GetFreq(), 8000);
  EXPECT_EQ(lp.GetDevFreq(), 8000);
  EXPECT_EQ(lp.GetCutType(), 0);
  EXPECT_EQ(lp.GetSlope(), 5);
  EXPECT_FALSE(hp.GetStamp());
  EXPECT_FALSE(lp.GetStamp());

  std::array<BYTE, ITEM_SIZE> again{};
  StoreCutPair(&hp, &lp, again.data(), FALSE);
  EXPECT_EQ(CrossoverRecord::FromBytes(again.data()), x);
}

// A record from a device or a file with a slope byte out of range: the cut
// keeps its slope, and a Bessel type that comes with a kept 6 dB/Oct slope
// becomes Butterworth as it would when that slope is chosen, so what loads
// packs back the same way every time.
TEST_F(CutPairRecordTest, BadSlopeByteKeepsTheSlopeAndTheBesselRule) {
  CFilter hp, lp;
  for (CFilter* cut : {&hp, &lp}) {
    MakeCut(*cut);
    cut->SetType(cut == &hp ? CFilter::TYPE_HIGH_PASS : CFilter::TYPE_LOW_PASS);
    cut->SetCutType(CFilter::CUT_LINKWITZ_RILEY, FALSE);
    cut->SetSlope(0, FALSE);
  }
  lp.SetSlope(4, FALSE);
  CrossoverRecord x;
  x.wHighFreq = 90;
  x.byHighType = CFilter::CUT_BESSEL;
  x.byHighSlope = 9;
  x.wLowFreq = 9000;
  x.byLowType = CFilter::CUT_BESSEL;
  x.byLowSlope = 0xFF;
  std::array<BYTE, ITEM_SIZE> item{};
  x.ToBytes(item.data());
  LoadCutPair(&hp, &lp, item.data());
  EXPECT_EQ(hp.GetSlope(), 0);
  EXPECT_EQ(hp.GetCutType(), CFilter::CUT_BUTTERWORTH);
  EXPECT_EQ(lp.GetSlope(), 4);
  EXPECT_EQ(lp.GetCutType(), CFilter::CUT_BESSEL);

  std::array<BYTE, ITEM_SIZE> packed{}, again{};
  StoreCutPair(&hp, &lp, packed.data(), FALSE);
  LoadCutPair(&hp, &lp, packed.data());
  StoreCutPair(&hp, &lp, again.data(), FALSE);
  EXPECT_EQ(again, packed);
}

TEST_F(CutPairRecordTest, MissingFilterLeavesItemAndPartnerAlone) {
  CFilter hp;
  MakeCut(hp);
  hp.SetFreq(300, FALSE);
  hp.GlideDevFreq(0);
  std::array<BYTE, ITEM_SIZE> item;
  item.fill(0xA5);

  StoreCutPair(&hp, nullptr, item.data(), FALSE);
  StoreCutPair(nullptr, &hp, item.data(), TRUE);
  for (BYTE b : item) EXPECT_EQ(b, 0xA5);

  LoadCutPair(&hp, nullptr, item.data());
  LoadCutPair(nullptr, &hp, item.data());
  EXPECT_EQ(hp.GetFreq(), 300);
}

}  // namespace

}  // namespace KTV_SUITE_ID
