#include "DevsimFactoryImage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

constexpr std::size_t kItem = 8;
constexpr int kBands = 31;  // band items of a music or output record
constexpr int kMicBands = 9;
constexpr int kEffectBands = 8;

// A band item: frequency (Hz), gain code (600 = 0 dB), bandwidth code (0:
// a band the block leaves unused), a spare byte and the kind.
constexpr int kFlatGain = 600;
constexpr int kBandwidth = 115;
enum BandKind : BYTE { kPeak = 0, kLowShelf = 1, kHighShelf = 2 };

// Music inputs and the microphone: 15 bands spread over the range, then the
// third-octave bands from 630 Hz (the microphone has the first nine).
constexpr std::array<int, kBands> kInputBandHz = {20,   32,   53,    87,    143,  235,   386,   632,   1035, 1696, 2778,
                                                  4551, 7455, 12210, 20000, 630,  800,   1000,  1250,  1600, 2000, 2500,
                                                  3150, 4000, 5000,  6300,  8000, 10000, 12500, 16000, 20000};
// Outputs: ten octave bands from 31 Hz, then the third-octave bands from 200 Hz.
constexpr std::array<int, kBands> kOutputBandHz = {31,   65,   125,  250,  500,  1000,  2000,  4000,  8000, 16000, 200,
                                                   250,  315,  400,  500,  630,  800,   1000,  1250,  1600, 2000,  2500,
                                                   3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000, 20000};
constexpr std::array<int, 3> kEffectBandHz = {100, 1000, 10000};
constexpr int kUnusedBandHz = 1000;

// Cut filters: high-pass and low-pass frequency, cut type and slope.
struct Cuts {
  int highPassHz, highPassType, highPassSlope;
  int lowPassHz, lowPassType, lowPassSlope;
};
constexpr Cuts kInputCuts = {20, 2, 0, 20000, 2, 0};

// An input's level and gate: gain code, noise gate, the extra value.
struct InputSettings {
  int gain;
  int noiseGate;
  int extra;
};

struct FactoryOutput {
  BYTE role;  // the system bytes hold the same roles
  const char* name;
  int lowPassHz;
};
constexpr std::array<FactoryOutput, 8> kOutputs = {{{6, "FL", 20000},
                                                    {12, "FR", 20000},
                                                    {15, "SL", 20000},
                                                    {18, "SR", 20000},
                                                    {22, "Center", 150},
                                                    {23, "ULF", 150},
                                                    {0, "", 20000},
                                                    {0, "", 20000}}};
constexpr int kOutputGain = 600;
// Compressor (threshold, attack, release, ratio) and limiter (threshold, attack, release) codes.
constexpr std::array<int, 4> kCompressor = {300, 56, 100, 1};
constexpr std::array<int, 3> kLimiter = {420, 56, 100};

// The effect block's own settings after its cut filters (items 16 and 17).
constexpr std::array<BYTE, 8> kEffectSettingsA = {0x14, 0x54, 0x32, 0x44, 0x00, 0x00, 0x00, 0x00};
constexpr std::array<BYTE, 8> kEffectSettingsB = {0x12, 0x32, 0x00, 0x28, 0x32, 0x00, 0x00, 0x00};

void Put16(BYTE* at, int value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

void PutBand(BYTE* item, int hz, int bandwidth, BandKind kind = kPeak) {
  Put16(item, hz);
  Put16(item + 2, kFlatGain);
  Put16(item + 4, bandwidth);
  item[7] = kind;
}

void PutCuts(BYTE* item, const Cuts& cuts) {
  Put16(item, cuts.highPassHz);
  item[2] = static_cast<BYTE>(cuts.highPassType);
  item[3] = static_cast<BYTE>(cuts.highPassSlope);
  Put16(item + 4, cuts.lowPassHz);
  item[6] = static_cast<BYTE>(cuts.lowPassType);
  item[7] = static_cast<BYTE>(cuts.lowPassSlope);
}

// At most 7 characters, zero-filled.
void PutName(BYTE* item, const std::string& name) { std::memcpy(item, name.data(), std::min(name.size(), kItem - 1)); }

// The items after an input's bands: basic (polarity 0, EQ mode 1, on, delay
// 0, gain), cuts, noise gate, extra value, name.
void PutInputTail(BYTE* tail, const InputSettings& settings, const std::string& name) {
  tail[2] = 1;
  tail[3] = 1;
  Put16(tail + 6, settings.gain);
  PutCuts(tail + kItem, kInputCuts);
  tail[2 * kItem] = static_cast<BYTE>(settings.noiseGate);
  Put16(tail + 3 * kItem, settings.extra);
  PutName(tail + 4 * kItem, name);
}

void PutMusic(BYTE* record, int channel) {
  for (int band = 0; band < kBands; ++band) PutBand(record + kItem * band, kInputBandHz[band], kBandwidth);
  // The first input starts 15 dB below the others.
  const InputSettings settings = {channel == 0 ? 450 : 600, 40, 500};
  PutInputTail(record + kItem * kBands, settings, "Music " + std::to_string(channel + 1));
}

void PutMic(BYTE* record) {
  for (int band = 0; band < kMicBands; ++band) {
    const BandKind kind = band == 0 ? kLowShelf : band == kMicBands - 1 ? kHighShelf : kPeak;
    PutBand(record + kItem * band, kInputBandHz[band], kBandwidth, kind);
  }
  PutInputTail(record + kItem * kMicBands, {400, 40, 500}, "Mic 1");
}

void PutOutput(BYTE* record, const FactoryOutput& output) {
  for (int band = 0; band < kBands; ++band) PutBand(record + kItem * band, kOutputBandHz[band], kBandwidth);
  BYTE* basic = record + kItem * kBands;
  basic[0] = 1;  // on
  Put16(basic + 2, kOutputGain);
  basic[7] = output.role;
  PutCuts(basic + kItem, {20, 0, 1, output.lowPassHz, 0, 1});
  BYTE* compressor = basic + 3 * kItem;
  for (std::size_t i = 0; i < 3; ++i) Put16(compressor + 2 * i, kCompressor[i]);
  compressor[6] = static_cast<BYTE>(kCompressor[3]);
  BYTE* limiter = basic + 4 * kItem;
  for (std::size_t i = 0; i < kLimiter.size(); ++i) Put16(limiter + 2 * i, kLimiter[i]);
  PutName(basic + 5 * kItem, output.name);
}

void PutEffect(BYTE* record) {
  for (int band = 0; band < kEffectBands; ++band) {
    const bool used = band < static_cast<int>(kEffectBandHz.size());
    PutBand(record + kItem * band, used ? kEffectBandHz[static_cast<std::size_t>(band)] : kUnusedBandHz,
            used ? kBandwidth : 0);
  }
  BYTE* cuts = record + 15 * kItem;
  PutCuts(cuts, kInputCuts);
  std::memcpy(cuts + kItem, kEffectSettingsA.data(), kItem);
  std::memcpy(cuts + 2 * kItem, kEffectSettingsB.data(), kItem);
  PutName(cuts + 3 * kItem, "Effect");
}

}  // namespace

DevsimImage DevsimFactoryImage() {
  DevsimImage image{};
  PutEffect(image.data() + CDevsimState::RecordOffset(kDevsimTypeEffect, 0));
  PutMic(image.data() + CDevsimState::RecordOffset(kDevsimTypeMic, 0));
  for (int channel = 0; channel < CDevsimState::ChannelCount(kDevsimTypeMusic); ++channel)
    PutMusic(image.data() + CDevsimState::RecordOffset(kDevsimTypeMusic, channel), channel);
  for (int channel = 0; channel < CDevsimState::ChannelCount(kDevsimTypeOutput); ++channel)
    PutOutput(image.data() + CDevsimState::RecordOffset(kDevsimTypeOutput, channel),
              kOutputs[static_cast<std::size_t>(channel)]);
  return image;
}
