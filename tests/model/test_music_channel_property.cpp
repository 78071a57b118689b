// Music and microphone records under random input: valid records come back
// byte for byte, hostile ones load and pack without leaving their record.
#include <cmath>
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "model/Filter.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

class MusicChannelProperty : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

TEST_F(MusicChannelProperty, ValidMusicRecordsRoundTrip) {
  // The fixed seed makes every round repeat exactly when the test is rerun.
  ChannelsRecordGen gen(31337);
  std::vector<std::unique_ptr<CMusic_InData>> music;
  // There is one model per channel, so a channel used in an earlier round is loaded over rather
  // than rebuilt.
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) music.push_back(ChannelsMakeMusic(i));
  for (int round = 0; round < 400; ++round) {
    const int ch = gen.Int(0, MUSIC_CHANNEL_COUNT - 1);
    const auto rec = gen.ValidMusicRecord();
    std::memcpy(g_CurPreset.abyMusic[ch], rec.data(), MUSIC_RECORD_SIZE);
    // The online flag is random because it must not change what gets packed.
    g_bOnlineEdit = gen.Int(0, 1);
    music[ch]->LoadRecord(rec.data());
    // Clears exactly the bytes PackRecord writes: bands 0..247, basic, crossover and gate
    // 249..264, extra 272..275, and name 280..287. Bytes 248, 265..271 and 276..279 keep the
    // record's values, so the whole record can be compared.
    std::memset(g_CurPreset.abyMusic[ch], 0, 248);
    std::memset(g_CurPreset.abyMusic[ch] + 249, 0, 16);
    std::memset(g_CurPreset.abyMusic[ch] + 272, 0, 4);
    std::memset(g_CurPreset.abyMusic[ch] + 280, 0, 8);
    music[ch]->PackRecord();
    ASSERT_EQ(std::memcmp(g_CurPreset.abyMusic[ch], rec.data(), MUSIC_RECORD_SIZE), 0) << "round " << round;
  }
}

TEST_F(MusicChannelProperty, ValidMicRecordsRoundTrip) {
  ChannelsRecordGen gen(99);
  auto mic = ChannelsMakeMic();
  for (int round = 0; round < 400; ++round) {
    const auto rec = gen.ValidMicRecord();
    std::memcpy(g_CurPreset.abyMic, rec.data(), MIC_RECORD_SIZE);
    g_bOnlineEdit = gen.Int(0, 1);
    mic->LoadRecord(rec.data());
    // The same idea applies to the mic record. Only bytes 0..88, 96..99 and 104..111 are written
    // by PackRecord, so only those are cleared.
    std::memset(g_CurPreset.abyMic, 0, 89);
    std::memset(g_CurPreset.abyMic + 96, 0, 4);
    std::memset(g_CurPreset.abyMic + 104, 0, 8);
    mic->PackRecord();
    ASSERT_EQ(std::memcmp(g_CurPreset.abyMic, rec.data(), MIC_RECORD_SIZE), 0) << "round " << round;
    // Loading leaves every mic band's stamp at 0, even while online.
    for (int i = 0; i < 11; ++i) ASSERT_EQ(mic->GetEQBand(i)->GetStamp(), 0) << round;
  }
}

template <class Channel>
void CheckHostile(Channel& ch, int recordOffset, int recordSize, ChannelsRecordGen& gen, int rounds) {
  ch.SetCurveRect(CRect(0, 0, 600, 240));
  for (int round = 0; round < rounds; ++round) {
    const auto rec = gen.Hostile(recordSize);
    ch.LoadRecord(rec.data());
    // Filling the whole image with 0xC3 after the load means any packer write outside the
    // channel's own record shows up in the check below.
    std::memset(g_CurPreset.Bytes(), 0xC3, PRESET_IMAGE_SIZE);
    ch.PackRecord();
    // Every packer runs, both framed and unframed, so each write path is checked.
    ch.PackRecord(TRUE);
    ch.PackBasic(TRUE);
    ch.PackCrossover(TRUE);
    ch.PackNoiseGate(TRUE);
    ch.PackExtra(TRUE);
    for (int i = 0; i < PRESET_IMAGE_SIZE; ++i) {
      if (i >= recordOffset && i < recordOffset + recordSize) continue;
      ASSERT_EQ(g_CurPreset.Bytes()[i], 0xC3) << "round " << round << " byte " << i;
    }
    ch.RecalcCurve();
    // Hostile values must still give a finite curve, with no NaN or infinite point.
    for (const PointF& p : ch.GetCurvePointsF()) ASSERT_TRUE(std::isfinite(p.Y)) << round;
    // These results are not checked. The calls only have to return for whatever values were
    // loaded.
    ch.GetGainText();
    ch.GetDelayText();
    ch.GetNoiseGateText();
    ch.GetExtraText();
    ch.UpdateAllBypass();
  }
}

TEST_F(MusicChannelProperty, HostileMusicRecordsStayInsideTheirRecord) {
  ChannelsRecordGen gen(5150);
  auto m = ChannelsMakeMusic(5);
  // Music channel 5's record starts five records after the first music record.
  CheckHostile(*m, MUSIC_RECORD_OFFSET + 5 * MUSIC_RECORD_SIZE, MUSIC_RECORD_SIZE, gen, 300);
}

TEST_F(MusicChannelProperty, HostileMicRecordsStayInsideTheirRecord) {
  ChannelsRecordGen gen(6160);
  auto mic = ChannelsMakeMic();
  CheckHostile(*mic, MIC_RECORD_OFFSET, MIC_RECORD_SIZE, gen, 300);
}

}  // namespace

}  // namespace KTV_SUITE_ID
