// Effect records under random input: valid records come back in the bytes
// the block knows, hostile ones load and pack without leaving the record.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "model/Filter.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// Globals are reset around each test so the image fills below never leak.
class EffectBlockProperty : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

TEST_F(EffectBlockProperty, ValidRecordsRoundTrip) {
  // A fixed seed makes every round repeat.
  ChannelsRecordGen gen(1123);
  CEffect_Data fx;
  for (int round = 0; round < 400; ++round) {
    const auto rec = gen.ValidEffectRecord();
    std::memcpy(g_CurPreset.abyEffect, rec.data(), EFFECT_RECORD_SIZE);
    // Loading from the image and packing with no edit must leave all 152 bytes unchanged.
    fx.LoadFromDevice(g_CurPreset.abyEffect);
    fx.StoreToDevice();
    ASSERT_EQ(std::memcmp(g_CurPreset.abyEffect, rec.data(), EFFECT_RECORD_SIZE), 0) << "round " << round;
  }
}

TEST_F(EffectBlockProperty, HostileRecordsStayInsideTheRecord) {
  ChannelsRecordGen gen(8086);
  CEffect_Data fx;
  // A real plot size gives the curve points to check.
  fx.SetGraphSize(CRect(0, 0, 600, 240));
  for (int round = 0; round < 300; ++round) {
    const auto rec = gen.Hostile(EFFECT_RECORD_SIZE);
    fx.LoadFromDevice(rec.data());
    // Every image byte is set to 0xC3; after the pack only bytes inside the effect record may
    // differ.
    std::memset(g_CurPreset.Bytes(), 0xC3, PRESET_IMAGE_SIZE);
    fx.SetLevelB3(fx.GetLevelB3());  // edited: the pack writes
    // round % 2 alternates the argument between 0 and 1.
    fx.StoreToDevice(round % 2);
    for (int i = 0; i < PRESET_IMAGE_SIZE; ++i) {
      if (i >= EFFECT_RECORD_OFFSET && i < EFFECT_RECORD_OFFSET + EFFECT_RECORD_SIZE) continue;
      ASSERT_EQ(g_CurPreset.Bytes()[i], 0xC3) << "round " << round << " byte " << i;
    }
    // The eight name bytes at 144 are packed back exactly as the hostile record held them.
    ASSERT_EQ(std::memcmp(g_CurPreset.abyEffect + 144, rec.data() + 144, 8), 0) << round;
    fx.UpdateResponse();
    for (const PointF& p : fx.GetCurvePointsF()) ASSERT_TRUE(std::isfinite(p.Y)) << round;
    fx.GetBalanceText();
    fx.GetTimeBText();
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
