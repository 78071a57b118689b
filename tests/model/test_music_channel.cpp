// Music inputs: defaults, setters and stamps, bypass-all over the 31 bands,
// the 288-byte record, item frames and texts.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/SendData.h"
#include "model/Filter.h"
#include "model/Units.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// Turns a packer's result into the bytes that are actually sent. A null result, which packers
// return when called with FALSE, becomes an empty vector. The frame buffer is cut to GetLength, so
// spare buffer space never enters a comparison.
std::vector<BYTE> FrameOf(const std::unique_ptr<CSendData>& sd) {
  if (!sd) return {};
  const auto& f = sd->GetFrame();
  return std::vector<BYTE>(f.begin(), f.begin() + sd->GetLength());
}

// Copies count bytes, starting at offset from, out of music channel ch's record in the global
// preset image, so assertions can compare slices of the record by value.
std::vector<BYTE> RecordBytes(int ch, int from, int count) {
  const BYTE* r = g_CurPreset.abyMusic[ch];
  return std::vector<BYTE>(r + from, r + from + count);
}

class MusicChannelTest : public ::testing::Test {
protected:
  // g_CurPreset and g_bOnlineEdit are shared by every test. Resetting them on both sides keeps one
  // test's edits or online flag from leaking into the next.
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

TEST_F(MusicChannelTest, FreshChannelPacksItsDefaultsAndLeavesUnwrittenBytes) {
  auto m = ChannelsMakeMusic(2);
  // Filling the record with 0xAA after construction marks every byte that PackRecord does not
  // write. Those bytes keep 0xAA, which the checks on bytes 248, 265..271 and 276..279 below rely
  // on.
  std::memset(g_CurPreset.abyMusic[2], 0xAA, MUSIC_RECORD_SIZE);
  m->PackRecord();
  const BYTE* r = g_CurPreset.abyMusic[2];
  EXPECT_EQ(r[249], 0);              // polarity
  EXPECT_EQ(r[250], 1);              // EQ mode GEQ
  EXPECT_EQ(r[251], 1);              // on
  EXPECT_EQ(ReadU16(r + 252), 0);    // delay
  EXPECT_EQ(ReadU16(r + 254), 600);  // gain
  EXPECT_EQ(r[264], 40);             // noise gate
  EXPECT_EQ(ReadU16(r + 272), 500);  // extra value
  EXPECT_EQ(r[274], 0);
  EXPECT_EQ(r[275], 0);
  // The default name is the channel index plus one, so index 2 gives "Music 3". It is NUL-padded
  // in the 8-byte field at 280.
  EXPECT_EQ(RecordBytes(2, 280, 8), std::vector<BYTE>({'M', 'u', 's', 'i', 'c', ' ', '3', 0}));
  EXPECT_EQ(r[248], 0xAA);
  for (int i = 265; i <= 271; ++i) EXPECT_EQ(r[i], 0xAA) << i;
  for (int i = 276; i <= 279; ++i) EXPECT_EQ(r[i], 0xAA) << i;
  // Band 15 sits at 630 Hz, flat, bandwidth code 115; crossover 20 / 20000 Hz Butterworth, slope 0.
  EXPECT_EQ(RecordBytes(2, 15 * 8, 8), std::vector<BYTE>({0x76, 0x02, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00}));
  // The crossover item sits at 256: the high-pass frequency word 20 with its type and slope bytes,
  // then the low-pass word 20000 with its type and slope.
  EXPECT_EQ(RecordBytes(2, 256, 8), std::vector<BYTE>({0x14, 0x00, 0x02, 0x00, 0x20, 0x4E, 0x02, 0x00}));
}

TEST_F(MusicChannelTest, PackBandWritesOnlyItsItemAndReturnsTheFrame) {
  auto m = ChannelsMakeMusic(1);
  m->GetEQBand(5)->SetGainCode(230);
  // The fill comes after the gain edit, so any byte the edit itself wrote is hidden. Only PackBand
  // can put band 5's item back, at bytes 40..47 (band number times 8).
  std::memset(g_CurPreset.abyMusic[1], 0x5C, MUSIC_RECORD_SIZE);
  auto f = FrameOf(m->PackBand(5, 5));
  for (int i = 0; i < MUSIC_RECORD_SIZE; ++i) {
    if (i >= 40 && i < 48) continue;
    ASSERT_EQ(g_CurPreset.abyMusic[1][i], 0x5C) << i;
  }
  // A single-item frame is 24 bytes: a 14-byte head, the 8-byte item, and two trailing bytes.
  ASSERT_EQ(f.size(), 24u);
  // Byte 7 is 3 for music channels, while output frames carry 4. Byte 8 is the channel, byte 9 the
  // item and byte 10 the link flag, as the next test checks one by one.
  EXPECT_EQ(std::vector<BYTE>(f.begin() + 4, f.begin() + 14),
            std::vector<BYTE>({0xA1, 0x01, 0x00, 0x03, 0x01, 0x05, 0x00, 0x00, 0x08, 0x00}));
  EXPECT_EQ(std::vector<BYTE>(f.begin() + 14, f.begin() + 22), RecordBytes(1, 40, 8));
  // Band gain codes are stored with 400 added, so code 230 goes out as the word 630 at payload
  // offset 2.
  EXPECT_EQ(ReadU16(&f[16]), 230 + 400);
}

TEST_F(MusicChannelTest, ItemFramesCarryTheirItemNumbers) {
  auto m = ChannelsMakeMusic(4);
  // Pairs each packer's frame with the item number it must carry. That number times 8 is also
  // where the item lives in the record: 31 basic at 248, 32 crossover at 256, 33 noise gate at 264
  // and 34 extra at 272.
  struct {
    std::unique_ptr<CSendData> frame;
    int item;
  } cases[] = {
      {m->PackBasic(TRUE), 31}, {m->PackCrossover(TRUE), 32}, {m->PackNoiseGate(TRUE), 33}, {m->PackExtra(TRUE), 34}};
  for (auto& c : cases) {
    auto f = FrameOf(c.frame);
    ASSERT_EQ(f.size(), 24u) << c.item;
    EXPECT_EQ(f[7], 3) << c.item;
    EXPECT_EQ(f[8], 4) << c.item;
    EXPECT_EQ(f[9], c.item);
    EXPECT_EQ(f[10], 0) << c.item;
    EXPECT_EQ(std::vector<BYTE>(f.begin() + 14, f.begin() + 22), RecordBytes(4, c.item * 8, 8)) << c.item;
  }
  // With FALSE the packers only write the image and return no frame.
  EXPECT_EQ(m->PackBasic(FALSE), nullptr);
  EXPECT_EQ(m->PackNoiseGate(FALSE), nullptr);
}

TEST_F(MusicChannelTest, SettersStampTheirItemOnlyWhileOnline) {
  // The stamp each setter leaves equals g_bOnlineEdit, so it is 0 offline and 1 online.
  for (int online : {0, 1}) {
    auto m = ChannelsMakeMusic(0);
    g_bOnlineEdit = online;
    m->SetGain(450);
    EXPECT_EQ(m->GetBasicStamp(), online);
    // Clearing the basic stamp between setters makes each setter prove on its own that it stamps
    // the basic item.
    m->SetBasicStamp(0);
    m->SetOn(0);
    EXPECT_EQ(m->GetBasicStamp(), online);
    m->SetBasicStamp(0);
    m->SetEQMode(0);
    EXPECT_EQ(m->GetBasicStamp(), online);
    m->SetNoiseGate(0);
    EXPECT_EQ(m->GetNoiseGateStamp(), online);
    m->SetName("Karaoke");
    EXPECT_EQ(m->GetNameStamp(), online);
    // ResetStamps(0) clears every item stamp at once, including the extra stamp that no setter
    // here touched.
    m->ResetStamps(0);
    EXPECT_EQ(m->GetBasicStamp() | m->GetNoiseGateStamp() | m->GetNameStamp() | m->GetExtraStamp(), 0);
  }
}

// EQ mode 1 (GEQ) locks the frequency of all 31 bands, and mode 0 unlocks them. The high-pass and
// low-pass filters stay free in both modes.
TEST_F(MusicChannelTest, EQModeLocksTheBandFrequenciesOnly) {
  auto m = ChannelsMakeMusic(0);
  g_bOnlineEdit = 1;
  m->SetEQMode(0);
  for (int b = 0; b < 31; ++b) EXPECT_FALSE(m->GetEQBand(b)->IsFreqLocked()) << b;
  m->SetEQMode(1);
  for (int b = 0; b < 31; ++b) EXPECT_TRUE(m->GetEQBand(b)->IsFreqLocked()) << b;
  EXPECT_FALSE(m->GetHighPass()->IsFreqLocked());
  EXPECT_FALSE(m->GetLowPass()->IsFreqLocked());
  EXPECT_EQ(m->GetBasicStamp(), 1);
}

TEST_F(MusicChannelTest, BypassAllCoversAllThirtyOneBands) {
  auto m = ChannelsMakeMusic(0);
  // A fresh band's gain word is 600, which is code 200 and flat. Code 250 is away from flat, so no
  // band counts as bypassed yet.
  for (int b = 0; b < 31; ++b) m->GetEQBand(b)->SetGainCode(250);
  EXPECT_FALSE(m->UpdateAllBypass());
  m->SetAllBypass(1);
  // SetAllBypass(1) switches every band off without touching its gain code, so SetAllBypass(0)
  // brings back 250.
  for (int b = 0; b < 31; ++b) EXPECT_TRUE(m->GetEQBand(b)->IsOff()) << b;
  EXPECT_TRUE(m->UpdateAllBypass());
  m->SetAllBypass(0);
  EXPECT_FALSE(m->UpdateAllBypass());
  EXPECT_EQ(m->GetEQBand(30)->GetGainCode(), 250);
}

TEST_F(MusicChannelTest, OneActiveBandMeansNotAllBypassed) {
  auto m = ChannelsMakeMusic(0);
  // A flat band counts as bypassed, so a fresh channel reports that all bands are bypassed.
  EXPECT_TRUE(m->UpdateAllBypass());  // every band flat
  // One band away from flat is enough to make UpdateAllBypass false.
  m->GetEQBand(30)->SetGainCode(190);
  EXPECT_FALSE(m->UpdateAllBypass());
}

TEST_F(MusicChannelTest, GainZeroFromARecordLoadsAsZero) {
  auto m = ChannelsMakeMusic(0);
  // Starts from the channel's current default record and changes only the gain word at 254, so the
  // load sees an otherwise valid record.
  std::vector<BYTE> rec(g_CurPreset.abyMusic[0], g_CurPreset.abyMusic[0] + MUSIC_RECORD_SIZE);
  WriteU16(&rec[254], 0);
  m->LoadRecord(rec.data());
  // Code 0 from a record is kept as 0, and a later setter still works from it.
  EXPECT_EQ(m->GetGain(), 0);
  m->SetGain(320);
  EXPECT_EQ(m->GetGain(), 320);
}

TEST_F(MusicChannelTest, LoadThenPackReproducesTheRecord) {
  ChannelsRecordGen gen(7);
  auto m = ChannelsMakeMusic(5);
  // The fixed seed 7 makes the generated record the same on every run.
  const auto rec = gen.ValidMusicRecord();
  std::memcpy(g_CurPreset.abyMusic[5], rec.data(), MUSIC_RECORD_SIZE);
  g_bOnlineEdit = 1;
  m->LoadRecord(rec.data());
  // Loading fills the model without stamping anything, even while online.
  EXPECT_EQ(m->GetBasicStamp() | m->GetNoiseGateStamp() | m->GetNameStamp(), 0);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(m->GetEQBand(i)->GetStamp(), 0) << i;
  // The image is zeroed, then the bytes PackRecord never writes (248, 265..271, 276..279) are
  // restored from rec. This lets the whole 288-byte record be compared: any field PackRecord
  // forgets stays zero and fails.
  std::memset(g_CurPreset.abyMusic[5], 0, MUSIC_RECORD_SIZE);
  for (int i : {248, 265, 266, 267, 268, 269, 270, 271, 276, 277, 278, 279}) g_CurPreset.abyMusic[5][i] = rec[i];
  m->PackRecord();
  EXPECT_EQ(RecordBytes(5, 0, MUSIC_RECORD_SIZE), rec);
}

TEST_F(MusicChannelTest, LoadReadsEveryField) {
  auto m = ChannelsMakeMusic(0);
  std::vector<BYTE> rec(MUSIC_RECORD_SIZE, 0);
  // Default band items fill bytes 0..247, so only the fields after the bands carry test values.
  for (int b = 0; b < 31; ++b) BandRecord().ToBytes(&rec[b * 8]);
  // Basic item: polarity 1 at 249, EQ mode 0, on 0, delay word 123 (0x007B) and gain word 450
  // (0x01C2).
  const BYTE basic[8] = {0x00, 0x01, 0x00, 0x00, 0x7B, 0x00, 0xC2, 0x01};
  std::memcpy(&rec[248], basic, 8);
  // The field order follows CrossoverRecord: high-pass 100 Hz with type 2 and slope 3, then
  // low-pass 8000 Hz with type 0 and slope 5.
  CrossoverRecord x{100, 2, 3, 8000, 0, 5};
  x.ToBytes(&rec[256]);
  rec[264] = 90;
  // The extra word 0xFF9C is read as signed, which gives -100. The next two bytes are the two
  // extra bytes.
  const BYTE extra[4] = {0x9C, 0xFF, 7, 9};
  std::memcpy(&rec[272], extra, 4);
  // The spaces around the name are trimmed on load, which leaves "Mic".
  std::memcpy(&rec[280], " Mic  \0\0", 8);
  m->LoadRecord(rec.data());
  EXPECT_EQ(m->GetPolarity(), 1);
  EXPECT_EQ(m->GetEQMode(), 0);
  EXPECT_EQ(m->GetOn(), 0);
  EXPECT_EQ(m->GetDelay(), 123);
  EXPECT_EQ(m->GetGain(), 450);
  EXPECT_EQ(m->GetHighPass()->GetFreq(), 100);
  // After a load the device frequency equals the set frequency.
  EXPECT_EQ(m->GetHighPass()->GetDevFreq(), 100);
  EXPECT_EQ(m->GetHighPass()->GetSlope(), 3);
  EXPECT_EQ(m->GetLowPass()->GetFreq(), 8000);
  EXPECT_EQ(m->GetNoiseGate(), 90);
  EXPECT_EQ(m->GetExtraValue(), -100);
  EXPECT_EQ(m->GetExtraByte1(), 7);
  EXPECT_EQ(m->GetExtraByte2(), 9);
  EXPECT_EQ(m->GetName(), "Mic");
  // EQ mode 0 from the record leaves every band unlocked.
  for (int b = 0; b < 31; ++b) EXPECT_FALSE(m->GetEQBand(b)->IsFreqLocked()) << b;
}

TEST_F(MusicChannelTest, NamesLongerThanTheFieldAreRefused) {
  auto m = ChannelsMakeMusic(0);
  g_bOnlineEdit = 1;
  // Seven bytes plus a terminating NUL fill the 8-byte field, so seven characters is the longest
  // name the setter takes.
  EXPECT_TRUE(m->SetName("ABCDEFG"));
  m->PackRecord();
  EXPECT_EQ(RecordBytes(0, 280, 8), std::vector<BYTE>({'A', 'B', 'C', 'D', 'E', 'F', 'G', 0}));
  m->ResetStamps(0);
  // An eight-character name is refused and changes neither the name nor the stamp.
  EXPECT_FALSE(m->SetName("ABCDEFGH"));
  EXPECT_EQ(m->GetName(), "ABCDEFG");
  EXPECT_EQ(m->GetNameStamp(), 0);
}

TEST_F(MusicChannelTest, EightByteNameFromARecordGoesBackUnchanged) {
  auto m = ChannelsMakeMusic(3);
  std::vector<BYTE> rec(g_CurPreset.abyMusic[3], g_CurPreset.abyMusic[3] + MUSIC_RECORD_SIZE);
  // A record may fill all 8 name bytes with no NUL. Such a name loads whole and packs back
  // unchanged, even though the setter would refuse it.
  std::memcpy(&rec[280], "Vocal 12", 8);
  m->LoadRecord(rec.data());
  EXPECT_EQ(m->GetName(), "Vocal 12");
  std::memset(g_CurPreset.abyMusic[3] + 280, 0, 8);
  m->PackRecord();
  EXPECT_EQ(RecordBytes(3, 280, 8), std::vector<BYTE>(rec.begin() + 280, rec.end()));
}

TEST_F(MusicChannelTest, BesselCutWithSlopeZeroComesBackAsButterworth) {
  auto m = ChannelsMakeMusic(0);
  std::vector<BYTE> rec(g_CurPreset.abyMusic[0], g_CurPreset.abyMusic[0] + MUSIC_RECORD_SIZE);
  // High-pass 50 Hz with type 1 (Bessel) and slope 0; low-pass 20000 Hz with type 1 and slope 0.
  CrossoverRecord{50, 1, 0, 20000, 1, 0}.ToBytes(&rec[256]);
  m->LoadRecord(rec.data());
  m->PackCrossover(FALSE);
  // Both cut types come back as 2 (Butterworth) with their slopes still 0.
  EXPECT_EQ(RecordBytes(0, 256, 8), std::vector<BYTE>({50, 0, 2, 0, 0x20, 0x4E, 2, 0}));
}

TEST_F(MusicChannelTest, CurveTakesTheSummedResponseOfTheBands) {
  auto m = ChannelsMakeMusic(0);
  // The curve area is 600 by 240. Points are shifted 40 to the right and 10 down from the plot's
  // own coordinates, as flatY and the X check show.
  m->SetCurveRect(CRect(0, 0, 600, 240));
  const int flatY = DbToY(0.0, 240) + 10;
  EXPECT_EQ(m->GetBaseline(), flatY);
  const int at1k = FreqToIndex(1000);
  // A fresh channel's curve at 1000 Hz sits on the 0 dB baseline.
  EXPECT_EQ(m->GetCurvePoints()[at1k].y, flatY);
  EXPECT_DOUBLE_EQ(m->GetCurvePointsF()[at1k].X, FreqToXExact(g_adFreqTable[at1k], 600) + 40.0);
  // Code 260 is 60 steps above the flat code 200.
  m->GetEQBand(17)->SetGainCode(260);  // +6 dB at 1000 Hz
  // RecalcCurve rebuilds the integer and float points from the bands' current settings.
  m->RecalcCurve();
  EXPECT_EQ(m->GetCurvePoints()[at1k].y, DbToY(6.0, 240) + 10);
  EXPECT_NEAR(m->GetCurvePointsF()[at1k].Y, DbToYExact(6.0, 240) + 10, 0.05);
}

// Each case edits a fresh channel through set, then calls the text getter through a member
// pointer, so one loop covers every getter.
struct MusicTextCase {
  const char* what;
  void (*set)(CMusic_InData&);
  std::string (CMusic_InData::*text)() const;
  const char* expected;
};

// Gain texts step 0.1 dB from code 600 at 0.0 dB, so 450 gives -15.0. Noise gate 0 reads OFF and
// 40 reads -80.0dBu. The last three rows read a fresh channel's defaults.
const MusicTextCase kMusicTexts[] = {
    {"on", [](CMusic_InData& m) { m.SetOn(1); }, &CMusic_InData::GetOnText, "On"},
    {"off", [](CMusic_InData& m) { m.SetOn(0); }, &CMusic_InData::GetOnText, "OFF"},
    {"gate off", [](CMusic_InData& m) { m.SetNoiseGate(0); }, &CMusic_InData::GetNoiseGateText, "OFF"},
    {"gate 40", [](CMusic_InData& m) { m.SetNoiseGate(40); }, &CMusic_InData::GetNoiseGateText, "-80.0dBu"},
    {"gain 600", [](CMusic_InData& m) { m.SetGain(600); }, &CMusic_InData::GetGainText, "0.0dB"},
    {"gain 450", [](CMusic_InData& m) { m.SetGain(450); }, &CMusic_InData::GetGainText, "-15.0dB"},
    {"polarity", [](CMusic_InData&) {}, &CMusic_InData::GetPolarityText, "Pol+"},
    {"delay", [](CMusic_InData&) {}, &CMusic_InData::GetDelayText, "0.0ms"},
    {"extra", [](CMusic_InData&) {}, &CMusic_InData::GetExtraText, "20.0"},
};

TEST_F(MusicChannelTest, Texts) {
  for (const auto& c : kMusicTexts) {
    auto m = ChannelsMakeMusic(0);
    c.set(*m);
    EXPECT_EQ(((*m).*c.text)(), c.expected) << c.what;
  }
}

TEST_F(MusicChannelTest, DelayTextsFollowTheMusicDelaySteps) {
  // Delay codes up to 100 count 0.1 ms each. Above 100 each code adds 1 ms, so 150 gives 10.0 + 50
  // = 60.0 ms.
  struct {
    int code;
    const char* text;
  } cases[] = {{0, "0.0ms"}, {55, "5.5ms"}, {99, "9.9ms"}, {100, "10.0ms"}, {150, "60.0ms"}};
  for (const auto& c : cases) {
    auto m = ChannelsMakeMusic(0);
    std::vector<BYTE> rec(g_CurPreset.abyMusic[0], g_CurPreset.abyMusic[0] + MUSIC_RECORD_SIZE);
    // The delay code goes in through the record word at 252 and LoadRecord, not through a setter.
    WriteU16(&rec[252], static_cast<WORD>(c.code));
    m->LoadRecord(rec.data());
    EXPECT_EQ(m->GetDelayText(), c.text) << c.code;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
