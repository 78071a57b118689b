#include "DevsimFill.h"

#include "DevsimFrame.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kItemBytes = 8;
constexpr int kBandItems = 31;
constexpr int kStoredPresets = 6;
constexpr int kMusicChannels = 6;
constexpr int kOutputChannels = 8;

// The band rows the pages show: fifteen of a music input, ten of an output,
// eight of outputs 5 and 6.
constexpr int kMusicBandsShown = 15;
constexpr int kOutputBandsShown = 10;
constexpr int kNarrowOutputBandsShown = 8;
bool IsNarrowOutput(int channel) { return channel == 4 || channel == 5; }

// A band item: Hz, the gain field (gain code + 400; the pages take codes
// 80-320, -12 to +12 dB, and 600 is flat), the bandwidth code, the shelf
// slope and the band's shape.
constexpr int kLowestHz = 20;
constexpr int kHighestHz = 20000;
constexpr int kGainFieldOffset = 400;
constexpr int kLowestGain = 80;
constexpr int kHighestGain = 320;
constexpr int kBandwidthMax = 295;
constexpr int kShelfSlopes = 2;      // 6 and 12 dB/Oct
constexpr int kShelfSplitHz = 2000;  // low shelves below, high shelves above
enum BandType : BYTE { kPeakBand = 0, kLowShelfBand = 1, kHighShelfBand = 2 };

// Cut filters: a high-pass up to 1000 Hz (a tweeter's from 1000 Hz), a
// low-pass from 2000 Hz, so the high-pass never passes the low-pass; three
// cut types, but a 6 dB/Oct cut is never a Bessel; two slopes (6 and 12
// dB/Oct), four on outputs 5 and 6.
constexpr int kHighestHighPass = 1000;
constexpr int kTweeterHighPass = 1000;
constexpr int kTweeterHighestHighPass = 2000;
constexpr int kLowestLowPass = 2000;
constexpr int kCutTypes = 3;
constexpr int kBessel = 1;
constexpr int kButterworth = 2;
constexpr int kSlopes = 2;
constexpr int kNarrowOutputSlopes = 4;
bool IsTweeter(BYTE role) { return role == 1 || role == 7 || role == 13 || role == 16 || role == 19; }

// Levels, delays and the noise gate.
constexpr int kLevelMax = 600;  // 0 dB
constexpr int kDelayMax = 259;
constexpr int kNoiseGateMax = 100;

// Dynamics: thresholds (the compressor's never above the limiter's),
// attacks, releases (50 ms less than shown) and the ratio.
constexpr int kLimiterThresholdMax = 420;
constexpr int kCompressorThresholdMax = 360;
constexpr int kAttackMax = 206;
constexpr int kReleaseMax = 4950;
constexpr int kRatioMax = 191;

// Speaker roles of outputs 1-8, each held by one output at most (0: none;
// outputs 7 and 8 never hold one).
constexpr std::array<std::array<BYTE, kOutputChannels>, 4> kRoleSets = {{
    {6, 12, 15, 18, 22, 23, 0, 0},  // the factory's
    {1, 7, 3, 9, 15, 18, 0, 0},     // front tweeters and woofers, rear full range
    {4, 10, 13, 16, 21, 24, 0, 0},  // front midrange tweeters, rear tweeters, centre, subwoofer
    {1, 7, 2, 8, 3, 9, 0, 0},       // three-way front
}};

// Music inputs by input mode, and the mixer sources each input can take
// there (bit s: source s; no source is always allowed).
constexpr std::array<int, 3> kInputsInMode = {6, 5, 4};
constexpr std::array<std::array<BYTE, kMusicChannels>, 3> kSourcesOfInput = {{
    {0x3E, 0x0D, 0x33, 0x33, 0x2D, 0x1D},
    {0x1E, 0x05, 0x13, 0x11, 0x0D, 0x00},
    {0x0E, 0x05, 0x03, 0x01, 0x00, 0x00},
}};
constexpr BYTE kNoSource = 255;
// Inputs 1 and 3 have buttons only while bits 1 and 0 of the arrangement are set.
bool IsArranged(int input, int arrangement) {
  if (input == 0) return (arrangement & 2) != 0;
  if (input == 2) return (arrangement & 1) != 0;
  return true;
}

// The mode table: byte 64 is the current mode, 0-3.
constexpr std::size_t kModeCurrent = 64;
constexpr int kModes = 4;

// System bytes.
constexpr std::size_t kSysInput = 0, kSysMode = 1, kSysArrangement = 2, kSysHiLevel = 3, kSysSource = 4;
constexpr std::size_t kSysLevelA = 5, kSysLevelB = 6, kSysTimeA = 7, kSysMaster = 8, kSysTimeB = 10;
constexpr std::size_t kSysThreshold = 11, kSysThresholdCopy = 15, kSysRoles = 16, kSysPreset = 24;
constexpr int kSysLevelMax = 120;
constexpr int kSysTimeALowest = 2, kSysTimeAMax = 30;
constexpr int kSysPercentMax = 100;
constexpr int kMasterMax = 66;

void PutWord(BYTE* at, int value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

int GetWord(const BYTE* at) { return at[0] | (at[1] << 8); }

}  // namespace

int CDevsimFill::Range(int low, int high) {
  m_state ^= m_state << 13;
  m_state ^= m_state >> 17;
  m_state ^= m_state << 5;
  return low + static_cast<int>(m_state % static_cast<std::uint32_t>(high - low + 1));
}

void CDevsimFill::Fill(CDevsimState& state) {
  state.SetDefaults();
  FillSystem(state);
  const BYTE* roles = state.sys.data() + kSysRoles;
  for (int preset = 0; preset <= kStoredPresets; ++preset) {
    DevsimImage& image = state.Image(preset);
    for (int channel = 0; channel < kMusicChannels; ++channel)
      FillMusic(image.data() + CDevsimState::RecordOffset(kDevsimTypeMusic, channel));
    for (int channel = 0; channel < kOutputChannels; ++channel)
      FillOutput(image.data() + CDevsimState::RecordOffset(kDevsimTypeOutput, channel), channel, roles[channel]);
    state.SetName(preset, preset == 0 ? "Sim Current" : "Sim Preset " + std::to_string(preset));
  }
  // The main window's mode buttons show which mode is current; the four
  // mode records themselves are shown nowhere.
  state.mode[kModeCurrent] = static_cast<BYTE>(Range(0, kModes - 1));
  state.status[14] = state.sys[kSysInput];
  state.status[15] = state.sys[kSysSource];
}

void CDevsimFill::FillSystem(CDevsimState& state) {
  const auto& roles = kRoleSets[static_cast<std::size_t>(Range(0, static_cast<int>(kRoleSets.size()) - 1))];
  std::copy(roles.begin(), roles.end(), state.sys.begin() + kSysRoles);
  FillInputChoice(state);
  state.sys[kSysLevelA] = static_cast<BYTE>(Range(0, kSysLevelMax));
  state.sys[kSysLevelB] = static_cast<BYTE>(Range(0, kSysLevelMax));
  state.sys[kSysTimeA] = static_cast<BYTE>(Range(kSysTimeALowest, kSysTimeAMax));
  PutWord(state.sys.data() + kSysMaster, Range(1, kMasterMax));
  state.sys[kSysTimeB] = static_cast<BYTE>(Range(0, kSysPercentMax));
  state.sys[kSysThreshold] = static_cast<BYTE>(Range(0, kSysPercentMax));
  state.sys[kSysThresholdCopy] = state.sys[kSysThreshold];
  state.sys[kSysPreset] = 0;
}

// An input the mode has and the arrangement shows, and a source it can take.
void CDevsimFill::FillInputChoice(CDevsimState& state) {
  const int mode = Range(0, static_cast<int>(kInputsInMode.size()) - 1);
  const int arrangement = Range(0, 3);
  std::vector<int> inputs;
  for (int input = 0; input < kInputsInMode[static_cast<std::size_t>(mode)]; ++input)
    if (IsArranged(input, arrangement)) inputs.push_back(input);
  const int input = inputs[static_cast<std::size_t>(Range(0, static_cast<int>(inputs.size()) - 1))];
  std::vector<BYTE> sources = {kNoSource};
  const BYTE taken = kSourcesOfInput[static_cast<std::size_t>(mode)][static_cast<std::size_t>(input)];
  for (int source = 0; source < kMusicChannels; ++source)
    if ((taken >> source) & 1) sources.push_back(static_cast<BYTE>(source));
  state.sys[kSysInput] = static_cast<BYTE>(input);
  state.sys[kSysMode] = static_cast<BYTE>(mode);
  state.sys[kSysArrangement] = static_cast<BYTE>(arrangement);
  state.sys[kSysHiLevel] = static_cast<BYTE>(Range(0, 1));
  state.sys[kSysSource] = sources[static_cast<std::size_t>(Range(0, static_cast<int>(sources.size()) - 1))];
}

// The EQ mode (input page), on (parameter table), gain (Volume page), the
// bands the input page shows and the noise gate (System window, parameter
// table). The polarity, delay, cut filters, extra value and bytes and the
// name keep the factory's: no window shows them, and the input page's
// curve sums the cut filters without a control for them.
void CDevsimFill::FillMusic(BYTE* record) {
  BYTE* basic = record + kItemBytes * kBandItems;
  basic[2] = static_cast<BYTE>(Coin());
  basic[3] = static_cast<BYTE>(Coin());
  PutWord(basic + 6, Range(1, kLevelMax));
  FillBands(record, kMusicBandsShown, basic[2] != 0, false);
  basic[2 * kItemBytes] = static_cast<BYTE>(Range(0, kNoiseGateMax));
}

// Basic item (on, phase, gain, delay, EQ mode, role), cuts and dynamics;
// the name, shown nowhere, keeps the factory's.
void CDevsimFill::FillOutput(BYTE* record, int channel, BYTE role) {
  BYTE* basic = record + kItemBytes * kBandItems;
  basic[0] = static_cast<BYTE>(Coin());
  basic[1] = static_cast<BYTE>(Coin());
  PutWord(basic + 2, Range(1, kLevelMax));
  PutWord(basic + 4, Range(0, kDelayMax));
  basic[6] = static_cast<BYTE>(Coin());
  basic[7] = role;
  const bool narrow = IsNarrowOutput(channel);
  FillBands(record, narrow ? kNarrowOutputBandsShown : kOutputBandsShown, basic[6] != 0, basic[6] == 0);
  FillCuts(basic + kItemBytes, IsTweeter(role) ? kTweeterHighPass : kLowestHz, narrow ? kNarrowOutputSlopes : kSlopes);
  FillDynamics(record);
}

// The bands past `shown` keep the factory's: no page shows them.
void CDevsimFill::FillBands(BYTE* record, int shown, bool geq, bool edges) {
  for (int band = 0; band < shown; ++band) {
    BYTE* item = record + kItemBytes * static_cast<std::size_t>(band);
    if (geq) {
      // The GEQ layout shows the factory frequencies: only the gain moves.
      PutWord(item + 2, kGainFieldOffset + Range(kLowestGain, kHighestGain));
    } else {
      const bool first = band == 0;
      const bool last = band == shown - 1;
      const bool shelf = edges && (first || last) && Coin();
      FillBand(item, !shelf ? kPeakBand : first ? kLowShelfBand : kHighShelfBand);
    }
  }
}

// A shelf keeps to its side of the split and has a shelf slope.
void CDevsimFill::FillBand(BYTE* item, int type) {
  const int low = type == kHighShelfBand ? kShelfSplitHz : kLowestHz;
  const int high = type == kLowShelfBand ? kShelfSplitHz : kHighestHz;
  PutWord(item, Range(low, high));
  PutWord(item + 2, kGainFieldOffset + Range(kLowestGain, kHighestGain));
  PutWord(item + 4, Range(0, kBandwidthMax));
  item[6] = static_cast<BYTE>(type == kPeakBand ? 0 : Range(0, kShelfSlopes - 1));
  item[7] = static_cast<BYTE>(type);
}

void CDevsimFill::FillCuts(BYTE* item, int lowestHighPass, int slopes) {
  const int highest = lowestHighPass == kTweeterHighPass ? kTweeterHighestHighPass : kHighestHighPass;
  PutWord(item, Range(lowestHighPass, highest));
  FillCutShape(item + 2, slopes);
  PutWord(item + 4, Range(kLowestLowPass, kHighestHz));
  FillCutShape(item + 6, slopes);
}

// A cut's type and slope.
void CDevsimFill::FillCutShape(BYTE* typeAndSlope, int slopes) {
  const int slope = Range(0, slopes - 1);
  const int type = Range(0, kCutTypes - 1);
  typeAndSlope[0] = static_cast<BYTE>(slope == 0 && type == kBessel ? kButterworth : type);
  typeAndSlope[1] = static_cast<BYTE>(slope);
}

// Compressor (item 34: threshold, attack, release, ratio) and limiter (item
// 35: threshold, attack, release).
void CDevsimFill::FillDynamics(BYTE* record) {
  BYTE* compressor = record + kItemBytes * 34;
  BYTE* limiter = record + kItemBytes * 35;
  PutWord(limiter, Range(0, kLimiterThresholdMax));
  PutWord(limiter + 2, Range(0, kAttackMax));
  PutWord(limiter + 4, Range(0, kReleaseMax));
  PutWord(compressor, Range(0, std::min(kCompressorThresholdMax, GetWord(limiter))));
  PutWord(compressor + 2, Range(0, kAttackMax));
  PutWord(compressor + 4, Range(0, kReleaseMax));
  compressor[6] = static_cast<BYTE>(Range(1, kRatioMax));
}
