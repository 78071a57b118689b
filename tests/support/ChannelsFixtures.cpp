/*
 * Builds the channel objects and globals the channel suites run against, and a seeded generator of
 * record bytes. ChannelsOutputSet owns its eight outputs while g_pOutChannel and g_nOutLinkGroup
 * point at them, and its destructor clears those pointers, so a set must outlive any code that
 * reads those globals. Each record generator first fills the whole record with random bytes and
 * then overwrites the bands, the fields after them and the crossover with in-range values, so only
 * the bytes nobody writes stay random. With the same seed, the mt19937 engine yields the same
 * sequence of records.
 */
#include "support/ChannelsFixtures.h"

#include "model/ShellGlobals.h"
#include "model/Units.h"
#include "protocol/FrameHeader.h"

namespace {
// Indexed by output number alongside OUT_NAMES, and passed to BuildEQ as its fourth argument.
constexpr int OUT_HP_RANGE[OUT_CHANNEL_COUNT] = {11, 10, 9, 11, 10, 9, 9, 9};
// The last two outputs get empty names.
const char* const OUT_NAMES[OUT_CHANNEL_COUNT] = {"FL", "FR", "SL", "SR", "Center", "ULF", "", ""};
}  // namespace

void ChannelsResetGlobals() {
  ResetProtocolGlobals();
  ResetShellGlobals();
  ResetModelGlobals();
}

ChannelsOutputSet::ChannelsOutputSet() {
  // Output i starts in group i, so Link only has to rewrite the members it joins. The raw pointer
  // in g_pOutChannel stays valid because moving the unique_ptr into m_outputs does not move the
  // object it owns.
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    auto out = std::make_unique<CKTV_OutData>();
    out->BuildEQ(30, ITEM_CROSSOVER, OUT_HP_RANGE[i], 20, 20000);
    out->SetName(OUT_NAMES[i]);
    out->SetSpeakerType(GetOutputRole(i));
    out->SetChannelIndex(static_cast<BYTE>(i));
    g_pOutChannel[i] = out.get();
    g_nOutLinkGroup[i] = i;
    m_outputs[i] = std::move(out);
  }
}

// Clears the registry before the unique_ptrs free the outputs, so no global pointer dangles, and
// puts every output back in a group of its own.
ChannelsOutputSet::~ChannelsOutputSet() {
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    g_pOutChannel[i] = nullptr;
    g_nOutLinkGroup[i] = i;
  }
}

// The group number is the first listed output, so Link({2, 5, 3}) puts outputs 2, 5 and 3 in group
// 2. The list must not be empty, since its first element is read.
void ChannelsOutputSet::Link(std::initializer_list<int> outputs) {
  const int group = *outputs.begin();
  for (int o : outputs) g_nOutLinkGroup[o] = group;
}

// Names are one-based and the channel index is zero-based: index 0 gives "Music 1" on channel 0.
std::unique_ptr<CMusic_InData> ChannelsMakeMusic(int index) {
  auto music = std::make_unique<CMusic_InData>();
  music->SetName("Music " + std::to_string(index + 1));
  music->SetChannelIndex(index);
  music->BuildEQ(30, ITEM_CROSSOVER);
  return music;
}

std::unique_ptr<CMIC_InData> ChannelsMakeMic() {
  auto mic = std::make_unique<CMIC_InData>();
  mic->SetName("Mic 1");
  mic->SetChannelIndex(0);
  mic->BuildEQ(8, MIC_CROSSOVER_ITEM);
  return mic;
}

// ---- Records --------------------------------------------------------------

void ChannelsRecordGen::ValidBand(BYTE* p) {
  BandRecord b;
  // Gain is drawn from 0..400 and then shifted by BAND_GAIN_RECORD_OFFSET, so the value stored is
  // already in the record's offset form. When the type is 0 the slope is forced to 0; the other
  // types get 0 or 1.
  b.wFreq = static_cast<WORD>(Int(FREQ_MIN_HZ, FREQ_MAX_HZ));
  b.wGain = static_cast<WORD>(Int(0, 400) + BAND_GAIN_RECORD_OFFSET);
  b.wBandwidth = static_cast<WORD>(Int(0, 295));
  b.byType = static_cast<BYTE>(Int(0, 2));
  b.bySlope = static_cast<BYTE>(b.byType == 0 ? 0 : Int(0, 1));
  b.ToBytes(p);
}

void ChannelsRecordGen::ValidCrossover(BYTE* p) {
  CrossoverRecord x;
  auto cut = [this](WORD& freq, BYTE& type, BYTE& slope) {
    freq = static_cast<WORD>(Int(FREQ_MIN_HZ, FREQ_MAX_HZ));
    type = static_cast<BYTE>(Int(0, 2));
    // Type 1 draws its slope from 1..8 and the other types from 0..8, so type 1 never gets slope
    // 0. The high and low cuts are drawn independently under the same rule.
    slope = static_cast<BYTE>(Int(type == 1 ? 1 : 0, 8));
  };
  cut(x.wHighFreq, x.byHighType, x.byHighSlope);
  cut(x.wLowFreq, x.byLowType, x.byLowSlope);
  x.ToBytes(p);
}

void ChannelsRecordGen::RandomBytes(BYTE* p, int n) {
  for (int i = 0; i < n; ++i) p[i] = static_cast<BYTE>(Int(0, 255));
}

std::vector<BYTE> ChannelsRecordGen::Hostile(int size) {
  std::vector<BYTE> r(static_cast<size_t>(size));
  RandomBytes(r.data(), size);
  return r;
}

std::vector<BYTE> ChannelsRecordGen::ValidOutRecord() {
  std::vector<BYTE> r(OUT_RECORD_SIZE);
  RandomBytes(r.data(), OUT_RECORD_SIZE);  // reserved bytes carry anything
  for (int b = 0; b < 31; ++b) ValidBand(&r[b * ITEM_SIZE]);
  BYTE* basic = &r[248];
  // Two 0/1 flags, a 16-bit value in 0..600, one in 0..259, another flag and a byte in 0..24. The
  // music record below uses the same two 16-bit ranges at other offsets and in the other order.
  basic[0] = static_cast<BYTE>(Int(0, 1));
  basic[1] = static_cast<BYTE>(Int(0, 1));
  WriteU16(basic + 2, static_cast<WORD>(Int(0, 600)));
  WriteU16(basic + 4, static_cast<WORD>(Int(0, 259)));
  basic[6] = static_cast<BYTE>(Int(0, 1));
  basic[7] = static_cast<BYTE>(Int(0, 24));
  ValidCrossover(&r[256]);
  return r;
}

std::vector<BYTE> ChannelsRecordGen::ValidMusicRecord() {
  std::vector<BYTE> r(MUSIC_RECORD_SIZE);
  RandomBytes(r.data(), MUSIC_RECORD_SIZE);
  for (int b = 0; b < 31; ++b) ValidBand(&r[b * ITEM_SIZE]);
  r[249] = static_cast<BYTE>(Int(0, 1));
  r[250] = static_cast<BYTE>(Int(0, 1));
  r[251] = static_cast<BYTE>(Int(0, 1));
  WriteU16(&r[252], static_cast<WORD>(Int(0, 259)));
  WriteU16(&r[254], static_cast<WORD>(Int(0, 600)));
  ValidCrossover(&r[256]);
  return r;
}

std::vector<BYTE> ChannelsRecordGen::ValidMicRecord() {
  std::vector<BYTE> r(MIC_RECORD_SIZE);
  RandomBytes(r.data(), MIC_RECORD_SIZE);
  for (int b = 0; b < 9; ++b) ValidBand(&r[b * ITEM_SIZE]);
  // Bands 0 and 8 are the shelves.
  r[7] = 1;
  r[8 * ITEM_SIZE + 7] = 2;
  WriteU16(&r[76], static_cast<WORD>(Int(0, 259)));
  WriteU16(&r[78], static_cast<WORD>(Int(0, 600)));
  ValidCrossover(&r[80]);
  return r;
}

// Only three bands and the crossover are set; every other byte of the effect record stays random.
std::vector<BYTE> ChannelsRecordGen::ValidEffectRecord() {
  std::vector<BYTE> r(EFFECT_RECORD_SIZE);
  RandomBytes(r.data(), EFFECT_RECORD_SIZE);
  for (int b = 0; b < 3; ++b) ValidBand(&r[b * ITEM_SIZE]);
  ValidCrossover(&r[120]);
  return r;
}
