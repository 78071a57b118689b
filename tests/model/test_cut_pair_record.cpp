// The crossover item of a high-pass/low-pass pair: a stored pair loads back
// into fresh filters unchanged, and a missing filter touches nothing.
#include <gtest/gtest.h>

#include <array>

#include "model/CutPairRecord.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "support/ModelEditGlobalsTest.h"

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
