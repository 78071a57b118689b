// The effect block: constructor values, the 152-byte record, what a pack
// keeps, and the texts.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/Filter.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// from + count must stay inside the effect record.
std::vector<BYTE> EffectBytes(int from, int count) {
  return std::vector<BYTE>(g_CurPreset.abyEffect + from, g_CurPreset.abyEffect + from + count);
}

// Globals are reset before and after each test, so image bytes written here never reach another
// test.
class EffectBlockTest : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

TEST_F(EffectBlockTest, FreshBlockPacksItsConstructorValues) {
  CEffect_Data fx;
  // Packing a fresh block writes its constructor values; the checks cover the name at 144, bytes
  // 128 to 140 and 143, three 8-byte bands at 0 and the crossover at 120.
  fx.StoreToDevice();
  EXPECT_EQ(EffectBytes(144, 8), std::vector<BYTE>({'E', 'f', 'f', 'e', 'c', 't', 0, 0}));
  EXPECT_EQ(EffectBytes(128, 4), std::vector<BYTE>({20, 84, 50, 68}));
  EXPECT_EQ(g_CurPreset.abyEffect[134], 0);
  EXPECT_EQ(EffectBytes(136, 5), std::vector<BYTE>({18, 50, 0, 40, 50}));
  EXPECT_EQ(g_CurPreset.abyEffect[143], 0);
  EXPECT_EQ(EffectBytes(0, 24),
            std::vector<BYTE>({0x64, 0x00, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00, 0xE8, 0x03, 0x58, 0x02,
                               0x73, 0x00, 0x00, 0x00, 0x10, 0x27, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00}));
  EXPECT_EQ(EffectBytes(120, 8), std::vector<BYTE>({0x14, 0x00, 0x02, 0x00, 0x20, 0x4E, 0x02, 0x00}));
}

// Five filters; GetFilter(5) is one past them and yields nullptr.
TEST_F(EffectBlockTest, FreshBlockHasItsEQ) {
  CEffect_Data fx;
  ASSERT_EQ(fx.GetFilterCount(), 5);
  EXPECT_EQ(fx.GetFilter(0)->GetFreq(), 100);
  EXPECT_EQ(fx.GetFilter(2)->GetFreq(), 10000);
  EXPECT_EQ(fx.GetHighPass()->GetFreq(), 20);
  EXPECT_EQ(fx.GetLowPass()->GetFreq(), 20000);
  EXPECT_EQ(fx.GetHighPass()->GetCutRange(), 8);
  EXPECT_EQ(fx.GetCurveColor(), g_clrEffect);
  EXPECT_EQ(fx.GetLineColor(), 255u);
  EXPECT_EQ(fx.GetFilter(5), nullptr);
}

// Each round loads a valid random record, fills the image with 0x3C, makes a no-op edit and packs;
// owned bytes must return from the record and all others stay 0x3C.
TEST_F(EffectBlockTest, LoadThenPackReproducesTheRecordItKnows) {
  ChannelsRecordGen gen(23);
  for (int round = 0; round < 20; ++round) {
    auto rec = gen.ValidEffectRecord();
    std::memcpy(g_CurPreset.abyEffect, rec.data(), EFFECT_RECORD_SIZE);
    CEffect_Data fx;
    fx.LoadFromDevice(rec.data());
    std::memset(g_CurPreset.abyEffect, 0x3C, EFFECT_RECORD_SIZE);
    // Setting the balance to its own value still counts as an edit, so the pack writes the block
    // instead of keeping the image.
    fx.SetBalance(fx.GetBalance());  // an edit: the block owns the record now
    fx.StoreToDevice();
    for (int i = 0; i < EFFECT_RECORD_SIZE; ++i) {
      // Written bytes are the bands at 0 to 23, 120 to 131, 134, 136 to 140 and 143 to 151; 24 to
      // 119, 132, 133, 135, 141 and 142 are left as they were.
      const bool written = i < 24 || (i >= 120 && i <= 131) || i == 134 || (i >= 136 && i <= 140) || i >= 143;
      EXPECT_EQ(g_CurPreset.abyEffect[i], written ? rec[i] : 0x3C) << "round " << round << " byte " << i;
    }
  }
}

TEST_F(EffectBlockTest, BesselCutWithSlopeZeroComesBackAsButterworth) {
  CEffect_Data fx;
  fx.StoreToDevice();
  std::vector<BYTE> rec(g_CurPreset.abyEffect, g_CurPreset.abyEffect + EFFECT_RECORD_SIZE);
  // High-pass type 1 with slope 0 goes into the crossover at byte 120.
  CrossoverRecord{60, 1, 0, 18000, 0, 2}.ToBytes(&rec[120]);
  fx.LoadFromDevice(rec.data());
  EXPECT_EQ(fx.GetHighPass()->GetCutType(), 2);
  // Another no-op edit, so the pack below writes the corrected type.
  fx.SetValueB(fx.GetValueB());
  fx.StoreToDevice();
  // Byte 122 now holds type 2, and 0x50,0x46 is 18000 low byte first.
  EXPECT_EQ(EffectBytes(120, 8), std::vector<BYTE>({60, 0, 2, 0, 0x50, 0x46, 0, 2}));
}

TEST_F(EffectBlockTest, LoadReadsTheNameFromTheFirstSevenBytesTrimmed) {
  CEffect_Data fx;
  std::vector<BYTE> rec(EFFECT_RECORD_SIZE, 0);
  // Three default bands make the rest of the record valid.
  for (int b = 0; b < 3; ++b) BandRecord().ToBytes(&rec[b * 8]);
  // Only the first seven bytes, " Echo  ", are read and then trimmed, so the X at byte 151 never
  // reaches the name.
  std::memcpy(&rec[144], " Echo  X", 8);
  fx.LoadFromDevice(rec.data());
  EXPECT_EQ(fx.GetName(), "Echo");
}

// A preset file loaded into the image (the block is not unpacked from it)
// and saved again keeps the file's effect record.
TEST_F(EffectBlockTest, FileLoadedAndSavedAgainKeepsItsEffectRecord) {
  CEffect_Data fx;
  // The device's data came first.
  fx.StoreToDevice();
  std::vector<BYTE> device(g_CurPreset.abyEffect, g_CurPreset.abyEffect + EFFECT_RECORD_SIZE);
  fx.LoadFromDevice(device.data());
  // A file brings another effect record.
  ChannelsRecordGen gen(5);
  auto file = gen.ValidEffectRecord();
  // The file writes the image directly, without a load into the block.
  std::memcpy(g_CurPreset.abyEffect, file.data(), EFFECT_RECORD_SIZE);
  // With no edit since the load, the pack keeps the image's record and the block takes its values
  // from it, as the checks below show.
  fx.StoreToDevice();  // the save packs the model
  EXPECT_EQ(EffectBytes(0, EFFECT_RECORD_SIZE), file);
  // The block now shows the file's values.
  EXPECT_EQ(fx.GetBalance(), file[128]);
  EXPECT_EQ(fx.GetDelayB(), file[143]);
  // A second save keeps it too.
  fx.StoreToDevice();
  EXPECT_EQ(EffectBytes(0, EFFECT_RECORD_SIZE), file);
}

TEST_F(EffectBlockTest, FileLoadedRightAfterStartIsKeptToo) {
  CEffect_Data fx;
  ChannelsRecordGen gen(6);
  auto file = gen.ValidEffectRecord();
  std::memcpy(g_CurPreset.abyEffect, file.data(), EFFECT_RECORD_SIZE);
  // A block that was never loaded or edited also leaves the file's record in place.
  fx.StoreToDevice();
  EXPECT_EQ(EffectBytes(0, EFFECT_RECORD_SIZE), file);
}

TEST_F(EffectBlockTest, EditedBlockOverwritesTheImage) {
  CEffect_Data fx;
  ChannelsRecordGen gen(8);
  auto file = gen.ValidEffectRecord();
  std::memcpy(g_CurPreset.abyEffect, file.data(), EFFECT_RECORD_SIZE);
  // After an edit the pack writes the whole block: byte 129 takes 33 and byte 128 returns to the
  // constructor's balance 20 instead of the file's.
  fx.SetDelayA(33);
  fx.StoreToDevice();
  EXPECT_EQ(g_CurPreset.abyEffect[129], 33);
  EXPECT_EQ(g_CurPreset.abyEffect[128], 20);
}

TEST_F(EffectBlockTest, SettersStampTheirGroup) {
  CEffect_Data fx;
  // Online editing is on for the stamp checks below.
  g_bOnlineEdit = 1;
  fx.SetBalance(100);
  EXPECT_EQ(fx.GetGroupAStamp(), 1);
  EXPECT_EQ(fx.GetGroupBStamp(), 0);
  fx.SetLevelB3(1);
  EXPECT_EQ(fx.GetGroupBStamp(), 1);
  // The eight-character name is refused and stamps nothing; the six-character one is taken.
  EXPECT_FALSE(fx.SetName("Reverbs!"));
  EXPECT_EQ(fx.GetNameStamp(), 0);
  EXPECT_TRUE(fx.SetName("Reverb"));
  EXPECT_EQ(fx.GetNameStamp(), 1);
  fx.ResetStamps(0);
  EXPECT_EQ(fx.GetNameStamp() | fx.GetGroupAStamp() | fx.GetGroupBStamp(), 0);
}

TEST_F(EffectBlockTest, Texts) {
  struct {
    int balance;
    const char* text;
  } balances[] = {{20, "R_80%"}, {0, "R_100%"},  {99, "R_1%"}, {100, "OFF"},
                  {101, "L_1%"}, {195, "L_95%"}, {196, ""},    {255, ""}};
  // Balance 0 to 99 reads R_ with 100 minus the value, 100 reads OFF, 101 to 195 reads L_ with the
  // value minus 100, and 196 or more is empty; 20 gives R_80% and 195 gives L_95%.
  for (const auto& c : balances) {
    CEffect_Data fx;
    fx.SetBalance(c.balance);
    EXPECT_EQ(fx.GetBalanceText(), c.text) << c.balance;
  }
  CEffect_Data fx;
  // Texts of the constructor's values; the DelayA byte 84 packed at 129 shows as 168ms.
  EXPECT_EQ(fx.GetDelayAText(), "168ms");
  EXPECT_EQ(fx.GetTimeBText(), "1.8s");
  EXPECT_EQ(fx.GetLevelA1Text(), "50%");
  EXPECT_EQ(fx.GetLevelA2Text(), "68%");
  EXPECT_EQ(fx.GetLevelB2Text(), "40%");
  EXPECT_EQ(fx.GetValueAText(), "0");
  EXPECT_EQ(fx.GetDelayBText(), "0ms");
}

}  // namespace

}  // namespace KTV_SUITE_ID
