#include "DevsimState.h"

#include "DevsimFactoryImage.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

constexpr std::size_t kEffectOffset = 32;
constexpr std::size_t kMicOffset = 184;
constexpr std::size_t kMusicOffset = 296;
constexpr std::size_t kOutputOffset = 2024;
constexpr std::size_t kEffectSize = 152;
constexpr std::size_t kMicSize = 112;
constexpr std::size_t kMusicSize = 288;
constexpr std::size_t kOutputSize = 296;

constexpr std::array<BYTE, kDevsimSysSize> kDefaultSys = {1, 0, 3, 0, 255, 0,  0,  2,  60, 0, 0, 0, 0,
                                                          0, 1, 0, 6, 12,  15, 18, 22, 23, 0, 0, 0};

void Put16(BYTE* at, int value) {
  at[0] = static_cast<BYTE>(value & 0xFF);
  at[1] = static_cast<BYTE>((value >> 8) & 0xFF);
}

// Small deterministic generator (xorshift32), so seeded states are the same on every run.
class Sequence {
public:
  explicit Sequence(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
  int Range(int low, int high) {
    m_state ^= m_state << 13;
    m_state ^= m_state >> 17;
    m_state ^= m_state << 5;
    return low + static_cast<int>(m_state % static_cast<std::uint32_t>(high - low + 1));
  }

private:
  std::uint32_t m_state;
};

void PutBand(BYTE* item, Sequence& seq) {
  Put16(item, seq.Range(20, 20000));
  Put16(item + 2, 400 + seq.Range(0, 400));
  Put16(item + 4, seq.Range(0, 295));
  item[6] = 0;
  item[7] = static_cast<BYTE>(seq.Range(0, 2));
}

void PutCrossover(BYTE* item, Sequence& seq) {
  Put16(item, seq.Range(20, 1000));
  item[2] = static_cast<BYTE>(seq.Range(0, 2));
  item[3] = static_cast<BYTE>(seq.Range(1, 8));
  Put16(item + 4, seq.Range(2000, 20000));
  item[6] = static_cast<BYTE>(seq.Range(0, 2));
  item[7] = static_cast<BYTE>(seq.Range(1, 8));
}

void PutShortName(BYTE* field, const std::string& name) {
  std::memset(field, 0, 8);
  std::memcpy(field, name.data(), std::min<std::size_t>(name.size(), 7));
}

void SeedMusic(BYTE* record, int channel, int preset, Sequence& seq) {
  for (int band = 0; band < 31; ++band) PutBand(record + 8 * band, seq);
  record[248] = 0;
  record[249] = static_cast<BYTE>(seq.Range(0, 1));
  record[250] = static_cast<BYTE>(seq.Range(0, 1));
  record[251] = static_cast<BYTE>(seq.Range(0, 1));
  Put16(record + 252, seq.Range(0, 259));
  Put16(record + 254, seq.Range(1, 600));
  PutCrossover(record + 256, seq);
  record[264] = static_cast<BYTE>(seq.Range(0, 100));
  Put16(record + 272, seq.Range(0, 600));
  record[274] = static_cast<BYTE>(seq.Range(0, 255));
  record[275] = static_cast<BYTE>(seq.Range(0, 255));
  PutShortName(record + 280, "M" + std::to_string(preset) + "-" + std::to_string(channel + 1));
}

void SeedOutput(BYTE* record, int channel, int preset, BYTE role, Sequence& seq) {
  for (int band = 0; band < 31; ++band) PutBand(record + 8 * band, seq);
  record[248] = static_cast<BYTE>(seq.Range(0, 1));
  record[249] = static_cast<BYTE>(seq.Range(0, 1));
  Put16(record + 250, seq.Range(1, 720));
  Put16(record + 252, seq.Range(0, 259));
  record[254] = static_cast<BYTE>(seq.Range(0, 1));
  record[255] = role;
  PutCrossover(record + 256, seq);
  Put16(record + 272, seq.Range(0, 600));
  Put16(record + 274, seq.Range(0, 100));
  Put16(record + 276, seq.Range(0, 100));
  record[278] = static_cast<BYTE>(seq.Range(1, 10));
  Put16(record + 280, seq.Range(0, 600));
  Put16(record + 282, seq.Range(0, 100));
  Put16(record + 284, seq.Range(0, 5));
  PutShortName(record + 288, "O" + std::to_string(preset) + "-" + std::to_string(channel + 1));
}

}  // namespace

std::size_t CDevsimState::RecordOffset(int type, int channel) {
  switch (type) {
    case 1: return kMicOffset + kMicSize * static_cast<std::size_t>(channel);
    case 2: return kEffectOffset;
    case 3: return kMusicOffset + kMusicSize * static_cast<std::size_t>(channel);
    case 4: return kOutputOffset + kOutputSize * static_cast<std::size_t>(channel);
    default: return 0;
  }
}

std::size_t CDevsimState::RecordSize(int type) {
  switch (type) {
    case 1: return kMicSize;
    case 2: return kEffectSize;
    case 3: return kMusicSize;
    case 4: return kOutputSize;
    default: return 0;
  }
}

int CDevsimState::ChannelCount(int type) {
  switch (type) {
    case 1: return 1;
    case 2: return 1;
    case 3: return 6;
    case 4: return 8;
    default: return 0;
  }
}

std::vector<BYTE> CDevsimState::Record(int preset, int type, int channel) const {
  const DevsimImage& image = Image(preset);
  const std::size_t offset = RecordOffset(type, channel);
  return {image.begin() + static_cast<std::ptrdiff_t>(offset),
          image.begin() + static_cast<std::ptrdiff_t>(offset + RecordSize(type))};
}

void CDevsimState::SetRecord(int preset, int type, int channel, const BYTE* data, std::size_t size) {
  DevsimImage& image = Image(preset);
  std::memcpy(image.data() + RecordOffset(type, channel), data, std::min(size, RecordSize(type)));
}

std::vector<BYTE> CDevsimState::Name(int preset) const {
  const DevsimImage& image = Image(preset);
  return {image.begin(), image.begin() + kDevsimNameSize};
}

void CDevsimState::SetName(int preset, const std::string& name) {
  DevsimImage& image = Image(preset);
  std::memset(image.data(), 0, kDevsimNameSize);
  std::memcpy(image.data(), name.data(), std::min<std::size_t>(name.size(), kDevsimNameSize - 1));
}

void CDevsimState::SetDefaults() {
  current = DevsimFactoryImage();
  // A fresh device stores the same records in every preset, named with spaces.
  for (auto& image : stored) {
    image = current;
    std::memset(image.data(), ' ', kDevsimNameSize - 1);
    image[kDevsimNameSize - 1] = 0;
  }
  sys = kDefaultSys;
  mode.fill(0);
  version = kDevsimDefaultVersion;
  status.fill(0);
  for (std::size_t lamp = 6; lamp < 14; ++lamp) status[lamp] = 0x35;
  status[14] = sys[0];
  status[15] = sys[4];
}

void CDevsimState::SeedNonDefault(std::uint32_t seed) {
  SetDefaults();
  Sequence seq(seed);
  for (int preset = 0; preset <= 6; ++preset) {
    DevsimImage& image = Image(preset);
    for (int channel = 0; channel < 6; ++channel)
      SeedMusic(image.data() + RecordOffset(3, channel), channel, preset, seq);
    for (int channel = 0; channel < 8; ++channel)
      SeedOutput(image.data() + RecordOffset(4, channel), channel, preset, sys[16 + static_cast<std::size_t>(channel)],
                 seq);
    SetName(preset, preset == 0 ? "Sim Current" : "Sim Preset " + std::to_string(preset));
  }
  sys[0] = 2;
  sys[1] = 1;
  sys[3] = 1;
  sys[4] = 2;
  Put16(sys.data() + 8, 45);
  sys[24] = 0;
  for (std::size_t i = 0; i < 4 * 16; i += 2) Put16(mode.data() + i, seq.Range(-100, 100));
  mode[64] = static_cast<BYTE>(seq.Range(0, 3));
  mode[65] = 0;
  status[14] = sys[0];
  status[15] = sys[4];
}

bool CDevsimState::LoadPresetFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadPresetFileBytes(bytes, error);
}

bool CDevsimState::LoadPresetFileBytes(const std::vector<BYTE>& bytes, std::string& error) {
  if (bytes.empty() || bytes.size() < 1u + bytes[0]) {
    error = "file too short";
    return false;
  }
  const std::string magic(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]);
  const std::size_t body = 1u + bytes[0];
  constexpr std::size_t kTail = 23;
  if (magic == "MQ-T3_ALLFile_1.0" || magic == "QRB517_ALLFile_1.0") {
    if (bytes.size() != body + 7 * kDevsimImageSize + kTail) {
      error = "all-presets file has " + std::to_string(bytes.size()) + " bytes";
      return false;
    }
    const BYTE* at = bytes.data() + body;
    for (auto& image : stored) {
      std::memcpy(image.data(), at, kDevsimImageSize);
      at += kDevsimImageSize;
    }
    std::memcpy(current.data(), at, kDevsimImageSize);
    at += kDevsimImageSize;
    sys[10] = at[1];
    sys[8] = at[2];
    sys[9] = at[3];
    sys[1] = at[4];
    sys[11] = at[5];
    sys[0] = at[6];  // the second copy of byte 0 is the one that counts
    sys[3] = at[7];
    sys[4] = at[8];
    sys[5] = at[9];
    sys[6] = at[10];
    sys[7] = at[11];
    sys[12] = at[12];
    sys[13] = at[13];
    sys[14] = at[14];
    std::memcpy(sys.data() + 16, at + 15, 8);
    status[14] = sys[0];
    status[15] = sys[4];
    return true;
  }
  if (magic == "MQ-T3_File_1.0" || magic == "QRB517_File_1.0") {
    if (bytes.size() != body + kDevsimImageSize) {
      error = "single-preset file has " + std::to_string(bytes.size()) + " bytes";
      return false;
    }
    std::memcpy(current.data(), bytes.data() + body, kDevsimImageSize);
    return true;
  }
  error = "unknown file magic";
  return false;
}
