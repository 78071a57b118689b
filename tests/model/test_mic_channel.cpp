// The microphone: defaults, its 112-byte record and texts.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/SendData.h"
#include "model/Filter.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// Copies count bytes of the microphone record in g_CurPreset, starting at offset from, so a slice
// can be compared with a vector literal; from plus count must stay inside the record.
std::vector<BYTE> MicBytes(int from, int count) {
  return std::vector<BYTE>(g_CurPreset.abyMic + from, g_CurPreset.abyMic + from + count);
}

// Every test starts and ends from reset globals, because packing writes into g_CurPreset and the
// texts depend on g_bChinese.
class MicChannelTest : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

// The record is first filled with 0xAA so that any byte PackRecord leaves alone stays visible.
// Gain 400 is 0x0190 and packs low byte first as 0x90, 0x01; likewise 0x01F4 at offset 96 is 500.
TEST_F(MicChannelTest, FreshMicrophonePacksItsDefaults) {
  auto mic = ChannelsMakeMic();
  std::memset(g_CurPreset.abyMic, 0xAA, MIC_RECORD_SIZE);
  mic->PackRecord();
  EXPECT_EQ(MicBytes(72, 8),
            std::vector<BYTE>({0, 0, 1, 1, 0, 0, 0x90, 0x01}));  // level, pol, mode, on, delay, gain 400
  EXPECT_EQ(g_CurPreset.abyMic[88], 40);
  EXPECT_EQ(MicBytes(96, 4), std::vector<BYTE>({0xF4, 0x01, 0, 0}));
  EXPECT_EQ(MicBytes(104, 8), std::vector<BYTE>({'M', 'i', 'c', ' ', '1', 0, 0, 0}));
  // PackRecord writes nothing to bytes 89 to 95 or to bytes 100 to 103, so they keep the 0xAA
  // fill.
  for (int i = 89; i <= 95; ++i) EXPECT_EQ(g_CurPreset.abyMic[i], 0xAA) << i;
  for (int i = 100; i <= 103; ++i) EXPECT_EQ(g_CurPreset.abyMic[i], 0xAA) << i;
  // Band 0 a low shelf at 20 Hz, band 8 a high shelf at 1035 Hz.
  EXPECT_EQ(MicBytes(0, 8), std::vector<BYTE>({0x14, 0x00, 0x58, 0x02, 0x73, 0x00, 0x00, 0x01}));
  // Band 8 sits at 8 * 8 = 64, and 0x040B is 1035.
  EXPECT_EQ(MicBytes(64, 8), std::vector<BYTE>({0x0B, 0x04, 0x58, 0x02, 0x73, 0x00, 0x00, 0x02}));
  // The crossover occupies offsets 80 to 87: 0x0014 is 20, and 0x4E20 is 20000.
  EXPECT_EQ(MicBytes(80, 8), std::vector<BYTE>({0x14, 0x00, 0x02, 0x00, 0x20, 0x4E, 0x02, 0x00}));
}

// Twenty records from seed 11 are each loaded with online edit on. Before loading, the image is
// made to match the record, and the test requires every change stamp to stay zero.
TEST_F(MicChannelTest, LoadThenPackGivesTheBasicNoiseGateAndExtraBytesBack) {
  ChannelsRecordGen gen(11);
  for (int round = 0; round < 20; ++round) {
    auto mic = ChannelsMakeMic();
    const auto rec = gen.ValidMicRecord();
    std::memcpy(g_CurPreset.abyMic, rec.data(), MIC_RECORD_SIZE);
    g_bOnlineEdit = 1;
    mic->LoadRecord(rec.data());
    EXPECT_EQ(mic->GetBasicStamp() | mic->GetNameStamp() | mic->GetNoiseGateStamp() | mic->GetExtraStamp(), 0);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(mic->GetEQBand(i)->GetStamp(), 0) << i;
    // Zeroing the image first proves that PackRecord wrote each compared byte rather than leaving
    // the loaded one. Bytes 89 to 95 and 100 to 103 are not compared.
    std::memset(g_CurPreset.abyMic, 0, MIC_RECORD_SIZE);
    mic->PackRecord();
    EXPECT_EQ(MicBytes(72, 17), std::vector<BYTE>(rec.begin() + 72, rec.begin() + 89)) << round;
    EXPECT_EQ(MicBytes(96, 4), std::vector<BYTE>(rec.begin() + 96, rec.begin() + 100)) << round;
    EXPECT_EQ(MicBytes(0, 72), std::vector<BYTE>(rec.begin(), rec.begin() + 72)) << round;
    EXPECT_EQ(MicBytes(104, 8), std::vector<BYTE>(rec.begin() + 104, rec.end())) << round;
    g_bOnlineEdit = 0;
  }
}

// Offset 78 holds the two gain bytes. Loading a gain of 0 turns gain off, and PackBasic then
// writes 0 over the 0x1234 placed there.
TEST_F(MicChannelTest, GainZeroSetsGainOffAndPacksZero) {
  auto mic = ChannelsMakeMic();
  std::vector<BYTE> rec(g_CurPreset.abyMic, g_CurPreset.abyMic + MIC_RECORD_SIZE);
  mic->PackRecord();
  rec.assign(g_CurPreset.abyMic, g_CurPreset.abyMic + MIC_RECORD_SIZE);
  WriteU16(&rec[78], 0);
  mic->LoadRecord(rec.data());
  EXPECT_TRUE(mic->IsGainOff());
  EXPECT_EQ(mic->GetGain(), 0);
  WriteU16(g_CurPreset.abyMic + 78, 0x1234);
  mic->PackBasic(FALSE);
  EXPECT_EQ(ReadU16(g_CurPreset.abyMic + 78), 0);
}

// The record holds 300 Hz, then 1, 0, then 9000, 1, 4. After the load and pack only the pair after
// 300 changes, from 1, 0 to 2, 0; 0x012C is 300 and 0x2328 is 9000.
TEST_F(MicChannelTest, BesselCutWithSlopeZeroComesBackAsButterworth) {
  auto mic = ChannelsMakeMic();
  mic->PackRecord();
  std::vector<BYTE> rec(g_CurPreset.abyMic, g_CurPreset.abyMic + MIC_RECORD_SIZE);
  CrossoverRecord{300, 1, 0, 9000, 1, 4}.ToBytes(&rec[80]);
  mic->LoadRecord(rec.data());
  mic->PackCrossover(FALSE);
  EXPECT_EQ(MicBytes(80, 8), std::vector<BYTE>({0x2C, 0x01, 2, 0, 0x28, 0x23, 1, 4}));
}

// Items 9 to 12 map to record offsets item * 8, that is 72, 80, 88 and 96. Each frame carries 1
// and 0 at bytes 7 and 8, the item number at byte 9, and the item's eight record bytes at bytes 14
// to 21.
TEST_F(MicChannelTest, ItemFramesAreMicrophoneWrites) {
  auto mic = ChannelsMakeMic();
  struct {
    std::unique_ptr<CSendData> frame;
    int item;
  } cases[] = {{mic->PackBasic(TRUE), 9},
               {mic->PackCrossover(TRUE), 10},
               {mic->PackNoiseGate(TRUE), 11},
               {mic->PackExtra(TRUE), 12}};
  for (auto& c : cases) {
    ASSERT_NE(c.frame, nullptr) << c.item;
    const auto& f = c.frame->GetFrame();
    EXPECT_EQ(f[7], 1) << c.item;
    EXPECT_EQ(f[8], 0) << c.item;
    EXPECT_EQ(f[9], c.item);
    EXPECT_EQ(std::vector<BYTE>(f.begin() + 14, f.begin() + 22), MicBytes(c.item * 8, 8)) << c.item;
  }
}

// A name that fills all eight bytes with no terminator loads whole and packs back unchanged.
// SetName refuses the eight-character "Wireless" but takes "Wire", and "Wire" packs padded with
// zeros.
TEST_F(MicChannelTest, FullEightByteNameLoadsWholeAndPacksBackUnchanged) {
  auto mic = ChannelsMakeMic();
  mic->PackRecord();
  std::vector<BYTE> rec(g_CurPreset.abyMic, g_CurPreset.abyMic + MIC_RECORD_SIZE);
  std::memcpy(&rec[104], " Wireles", 8);
  mic->LoadRecord(rec.data());
  EXPECT_EQ(mic->GetName(), " Wireles");
  std::memset(g_CurPreset.abyMic + 104, 0, 8);
  mic->PackRecord();
  EXPECT_EQ(MicBytes(104, 8), std::vector<BYTE>(rec.begin() + 104, rec.end()));
  EXPECT_FALSE(mic->SetName("Wireless"));
  EXPECT_TRUE(mic->SetName("Wire"));
  mic->PackRecord();
  EXPECT_EQ(MicBytes(104, 8), std::vector<BYTE>({'W', 'i', 'r', 'e', 0, 0, 0, 0}));
}

// Level 0 reads as off in both languages, and g_bChinese picks the language at each call. The
// default gain of 400 reads as 0.0dB and 500 reads as 10.0dB, so with these two values (500 - 400)
// / 10 = 10.0.
TEST_F(MicChannelTest, Texts) {
  auto mic = ChannelsMakeMic();
  EXPECT_EQ(mic->GetLevelText(), " OFF ");
  mic->SetLevel(3);
  EXPECT_EQ(mic->GetLevelText(), " 3Level");
  g_bChinese = 1;
  EXPECT_EQ(mic->GetLevelText(), " 3级");
  mic->SetLevel(0);
  EXPECT_EQ(mic->GetLevelText(), " 关 ");
  EXPECT_EQ(mic->GetPolarityText(), "正相");
  g_bChinese = 0;
  EXPECT_EQ(mic->GetOnText(), "On");
  EXPECT_EQ(mic->GetNoiseGateText(), "-80.0dBu");
  EXPECT_EQ(mic->GetExtraText(), "20.0");
  EXPECT_EQ(mic->GetDelayText(), "0.0ms");
  EXPECT_EQ(mic->GetGainText(), "0.0dB");
  // Gain 0 switches gain off, and a nonzero gain switches it back on.
  mic->SetGain(0);
  EXPECT_TRUE(mic->IsGainOff());
  mic->SetGain(500);
  EXPECT_FALSE(mic->IsGainOff());
  EXPECT_EQ(mic->GetGainText(), "10.0dB");
}

}  // namespace

}  // namespace KTV_SUITE_ID
