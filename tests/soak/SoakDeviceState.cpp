#include "SoakDeviceState.h"

#include "model/DataDefine.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "tools/devsim/DevsimState.h"

#include <algorithm>

namespace {

// The program's ranges: every cut filter from 20 Hz, a tweeter's high-pass from 1000 Hz.
constexpr int kLowestCutHz = 20;
constexpr int kTweeterLowestHz = 1000;
constexpr int kEffectCutItem = 15;  // the effect block's cut filter pair
// The threshold codes the limiter window offers.
constexpr int kLimiterThresholdMax = 420;
constexpr int kCompressorThresholdMax = 360;
// The bands the pages show: ten of each output (eight of outputs 5 and 6),
// fifteen of each music input.
constexpr int kOutputBandsShown = 10;
constexpr int kMusicBandsShown = 15;
constexpr int kFlatGain = 600;  // 0 dB on the wire
// A band's shape, its item's last byte.
constexpr int kTypeByte = 7;
constexpr BYTE kPeak = 0;
constexpr BYTE kLowShelf = 1;
constexpr BYTE kHighShelf = 2;

int Word(const BYTE* at) { return at[0] | (at[1] << 8); }

void PutWord(BYTE* at, int value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>(value >> 8);
}

}  // namespace

void CSoakDeviceState::Prepare(CDevsimState& state, std::uint64_t seed) {
  state.SeedNonDefault(static_cast<std::uint32_t>(seed * 2654435761u + 1));
  for (int preset = 0; preset <= STORED_PRESET_COUNT; ++preset) {
    BYTE* image = state.Image(preset).data();
    FixCutFilters(image);
    ShapeAllBands(image);
    for (int out = 0; out < OUT_CHANNEL_COUNT; ++out)
      FixOutput(image, out, state.sys[static_cast<std::size_t>(SYS_OUT_ROLES + out)]);
  }
}

void CSoakDeviceState::FixCutFilters(BYTE* image) {
  for (const int item : {MicItemOffset(MIC_CROSSOVER_ITEM), EffectItemOffset(kEffectCutItem)}) {
    for (const int word : {0, 4}) {
      if (Word(image + item + word) == 0) PutWord(image + item + word, kLowestCutHz);
    }
  }
}

void CSoakDeviceState::FixOutput(BYTE* image, int output, int role) {
  // The compressor's threshold never above the limiter's.
  BYTE* limiter = image + OutItemOffset(output, OUT_ITEM_LIMITER);
  BYTE* compressor = image + OutItemOffset(output, OUT_ITEM_COMPRESSOR);
  const int limit = std::min(Word(limiter), kLimiterThresholdMax);
  PutWord(limiter, limit);
  PutWord(compressor, std::min({Word(compressor), kCompressorThresholdMax, limit}));
  if (!IsTweeterRole(role)) return;
  BYTE* hp = image + OutItemOffset(output, ITEM_CROSSOVER);
  PutWord(hp, std::max(Word(hp), kTweeterLowestHz));
}

// `count` bands from `first` (8 bytes each) as the pages show them: the
// first may be a low shelf, the last a high shelf, the others peaks; the
// bands after them flat peaks.
void CSoakDeviceState::ShapeBands(BYTE* first, int count) {
  for (int band = 0; band < EQ_BAND_COUNT; ++band) {
    BYTE* item = first + band * ITEM_SIZE;
    const BYTE type = item[kTypeByte];
    const bool kept = (band == 0 && type == kLowShelf) || (band == count - 1 && type == kHighShelf);
    if (!kept) item[kTypeByte] = kPeak;
    if (band >= count) PutWord(item + 2, kFlatGain);
  }
}

void CSoakDeviceState::ShapeAllBands(BYTE* image) {
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out)
    ShapeBands(image + OutItemOffset(out, 0), out == 4 || out == 5 ? kOutputBandsShown - 2 : kOutputBandsShown);
  for (int music = 0; music < MUSIC_CHANNEL_COUNT; ++music)
    ShapeBands(image + MusicItemOffset(music, 0), kMusicBandsShown);
}
