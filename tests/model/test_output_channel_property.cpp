// Output records under random input: valid records come back byte for byte,
// hostile ones load and pack without leaving the record, and random edits
// keep every link group in agreement.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "model/Filter.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// Resets the shared globals both before and after each test, so the preset image, link groups and
// online flag start the same in every test and nothing carries over to the next one.
class OutputChannelProperty : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

// A valid record is loaded, the parts PackRecord owns are cleared from the image, and the pack
// must rebuild the record byte for byte. This runs over 400 random channels, with editing randomly
// online or offline.
TEST_F(OutputChannelProperty, ValidRecordsRoundTrip) {
  ChannelsRecordGen gen(20261212);
  ChannelsOutputSet outs;
  for (int round = 0; round < 400; ++round) {
    const int ch = gen.Int(0, 7);
    const auto rec = gen.ValidOutRecord();
    std::memcpy(g_CurPreset.abyOut[ch], rec.data(), OUT_RECORD_SIZE);
    // The online flag is drawn at random per round, so the round trip and the stamp check at the
    // end must hold both online and offline.
    g_bOnlineEdit = gen.Int(0, 1);
    outs[ch].LoadRecord(rec.data());
    // Only bytes 0-263, 272-285 and 288-295 are cleared, so the memcmp proves PackRecord writes
    // those. Bytes 264-271 and 286-287 keep the copy made before the load, so the comparison does
    // not test them.
    std::memset(g_CurPreset.abyOut[ch], 0, 264);       // items 0-32
    std::memset(g_CurPreset.abyOut[ch] + 272, 0, 14);  // items 34, 35 bytes 0-5
    std::memset(g_CurPreset.abyOut[ch] + 288, 0, 8);   // name
    outs[ch].PackRecord();
    ASSERT_EQ(std::memcmp(g_CurPreset.abyOut[ch], rec.data(), OUT_RECORD_SIZE), 0) << "round " << round;
    // A load must leave every one of these four stamps at zero, so a load by itself gives the sync
    // pass nothing to send.
    ASSERT_EQ(outs[ch].GetBasicStamp() | outs[ch].GetLimiterStamp() | outs[ch].GetCompStamp() | outs[ch].GetNameStamp(),
              0);
  }
}

// A hostile record is loaded into a random channel. Every pack and send afterwards must leave each
// byte of the image outside record ch holding the 0xC3 fill.
TEST_F(OutputChannelProperty, HostileRecordsStayInsideTheirRecord) {
  ChannelsRecordGen gen(77);
  ChannelsOutputSet outs;
  for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) outs[ch].SetCurveRect(CRect(0, 0, 600, 240));
  for (int round = 0; round < 300; ++round) {
    const int ch = gen.Int(0, 7);
    const auto rec = gen.Hostile(OUT_RECORD_SIZE);
    outs[ch].LoadRecord(rec.data());
    // The fill is written after the load and before the packs and sends. Any byte outside record
    // ch that no longer holds it was therefore written by PackRecord, SendName or SendCrossover.
    std::memset(g_CurPreset.Bytes(), 0xC3, PRESET_IMAGE_SIZE);
    outs[ch].PackRecord();
    outs[ch].PackRecord(TRUE);
    outs[ch].SendName();
    outs[ch].SendCrossover();
    // Byte offset of record ch in the whole image. For example, ch 2 gives OUT_RECORD_OFFSET + 2 *
    // OUT_RECORD_SIZE, and the record runs OUT_RECORD_SIZE bytes from there.
    const int begin = OUT_RECORD_OFFSET + ch * OUT_RECORD_SIZE;
    for (int i = 0; i < PRESET_IMAGE_SIZE; ++i) {
      if (i >= begin && i < begin + OUT_RECORD_SIZE) continue;
      ASSERT_EQ(g_CurPreset.Bytes()[i], 0xC3) << "round " << round << " byte " << i;
    }
    // The fixed items come back as loaded, whatever they hold.
    ASSERT_EQ(std::memcmp(g_CurPreset.abyOut[ch] + 272, rec.data() + 272, 14), 0);
    ASSERT_EQ(std::memcmp(g_CurPreset.abyOut[ch] + 288, rec.data() + 288, 8), 0);
    // The curve rect set at the start gives RecalcCurve a plot area, and every point it yields
    // must have a finite Y for any loaded value.
    outs[ch].RecalcCurve();
    for (const PointF& p : outs[ch].GetCurvePointsF()) ASSERT_TRUE(std::isfinite(p.Y)) << round;
    // Texts of any value are safe.
    outs[ch].GetGainText();
    outs[ch].GetDelayText();
    outs[ch].GetLimAttackText();
    outs[ch].GetLimReleaseText();
    outs[ch].GetLimThresholdText();
    outs[ch].UpdateAllBypass();
  }
}

// Every 50 rounds the outputs are put into random link groups 0-3 and aligned. Each round then
// makes one random edit, and every member of the edited output's group must hold the new value.
TEST_F(OutputChannelProperty, RandomEditsKeepLinkGroupsInAgreement) {
  ChannelsRecordGen gen(4242);
  ChannelsOutputSet outs;
  g_bOnlineEdit = 1;
  for (int round = 0; round < 2000; ++round) {
    if (round % 50 == 0) {
      for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) g_nOutLinkGroup[i] = gen.Int(0, 3);
      // Members of one group start from the same linked values.
      for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
        // j runs only below i and stops at the first match, so each output copies the linked
        // values from the lowest-numbered earlier member of its group.
        for (int j = 0; j < i; ++j) {
          if (g_nOutLinkGroup[i] != g_nOutLinkGroup[j]) continue;
          outs[i].SetGain(outs[j].GetGain());
          outs[i].SetCompAttack(outs[j].GetCompAttack());
          outs[i].SetLimRelease(outs[j].GetLimRelease());
          outs[i].SetLimThreshold(outs[j].GetLimThreshold());
          outs[i].SetLimAttack(outs[j].GetLimAttack());
          outs[i].SetEQMode(outs[j].GetEQMode());
          break;
        }
      }
    }
    // Stamps are cleared before each edit, so each round's edit starts from zeroed stamps on every
    // output.
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) outs[i].ResetStamps(0);
    const int ch = gen.Int(0, 7);
    switch (gen.Int(0, 6)) {
      case 0: outs[ch].SetGain(static_cast<short>(gen.Int(0, 600))); break;
      case 1: outs[ch].SetEQMode(static_cast<BYTE>(gen.Int(0, 1))); break;
      case 2: outs[ch].SetLimThreshold(static_cast<short>(gen.Int(0, 420))); break;
      case 3: outs[ch].SetLimRelease(static_cast<short>(gen.Int(0, 4950))); break;
      case 4: outs[ch].SetCompThreshold(static_cast<short>(gen.Int(0, 420))); break;
      case 5: outs[ch].SetCompRatio(static_cast<BYTE>(gen.Int(1, 191))); break;
      default: outs[ch].SetDelay(static_cast<short>(gen.Int(0, 259))); break;
    }
    // The group includes ch itself. Band 0 must be frequency-locked exactly when the EQ mode is
    // nonzero, on every member.
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
      if (g_nOutLinkGroup[j] != g_nOutLinkGroup[ch]) continue;
      ASSERT_EQ(outs[j].GetGain(), outs[ch].GetGain()) << round;
      ASSERT_EQ(outs[j].GetEQMode(), outs[ch].GetEQMode()) << round;
      ASSERT_EQ(outs[j].GetLimThreshold(), outs[ch].GetLimThreshold()) << round;
      ASSERT_EQ(outs[j].GetLimRelease(), outs[ch].GetLimRelease()) << round;
      ASSERT_EQ(outs[j].GetCompThreshold(), outs[ch].GetCompThreshold()) << round;
      ASSERT_EQ(outs[j].GetCompRatio(), outs[ch].GetCompRatio()) << round;
      ASSERT_EQ(outs[j].GetEQBand(0)->IsFreqLocked(), outs[ch].GetEQMode() != 0) << round;
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
