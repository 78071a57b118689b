/*
 * Maps record types to fixed byte ranges in a preset image, reads and writes those ranges, sets
 * the factory state and loads state from preset files. Type 1 and type 2 have one record each,
 * type 3 six and type 4 eight channel records laid end to end. An all-presets file fills the six
 * stored images, the current image and most system bytes; a single-preset file fills only the
 * current image. Every size and magic check runs before any byte is copied.
 */
#include "DevsimState.h"

#include "DevsimFactoryImage.h"
#include "DevsimFill.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The ranges follow each other: the effect record ends at 184, the mic record at 296, six music
// records at 2024 and eight output records at 4392, the image size.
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

}  // namespace

// Example: type 3, channel 2 starts at 296 + 288 * 2 = 872. The channel is used as given; an
// unknown type gives offset 0.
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

// For an unknown type the size is 0, so the result is empty.
std::vector<BYTE> CDevsimState::Record(int preset, int type, int channel) const {
  const DevsimImage& image = Image(preset);
  const std::size_t offset = RecordOffset(type, channel);
  return {image.begin() + static_cast<std::ptrdiff_t>(offset),
          image.begin() + static_cast<std::ptrdiff_t>(offset + RecordSize(type))};
}

void CDevsimState::SetRecord(int preset, int type, int channel, const BYTE* data, std::size_t size) {
  DevsimImage& image = Image(preset);
  // Copies at most the record's size, so a longer buffer is cut off and a shorter one leaves the
  // record's tail as it was; an unknown type copies nothing.
  std::memcpy(image.data() + RecordOffset(type, channel), data, std::min(size, RecordSize(type)));
}

std::vector<BYTE> CDevsimState::Name(int preset) const {
  const DevsimImage& image = Image(preset);
  return {image.begin(), image.begin() + kDevsimNameSize};
}

void CDevsimState::SetName(int preset, const std::string& name) {
  DevsimImage& image = Image(preset);
  // The field is cleared first and at most 15 bytes are copied, so the last byte always stays 0; a
  // 20-character name keeps its first 15.
  std::memset(image.data(), 0, kDevsimNameSize);
  std::memcpy(image.data(), name.data(), std::min<std::size_t>(name.size(), kDevsimNameSize - 1));
}

void CDevsimState::SelectInput(BYTE input, BYTE source) {
  sys[0] = input;
  sys[4] = source;
  // The status block mirrors the input and source system bytes, as SetDefaults and the all-presets
  // loader also keep it.
  status[14] = input;
  status[15] = source;
}

void CDevsimState::SetDefaults() {
  current = DevsimFactoryImage();
  // A fresh device stores the same records in every preset, named with spaces.
  for (auto& image : stored) {
    image = current;
    // Each stored name becomes 15 spaces followed by a zero byte.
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

void CDevsimState::SeedNonDefault(std::uint32_t seed) { CDevsimFill(seed).Fill(*this); }

bool CDevsimState::LoadPresetFile(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return false;
  }
  // Reads the whole file into memory; the state only changes once the bytes pass the checks below.
  std::vector<BYTE> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return LoadPresetFileBytes(bytes, error);
}

bool CDevsimState::LoadPresetFileBytes(const std::vector<BYTE>& bytes, std::string& error) {
  // Byte 0 gives the length of the magic text that follows, and this check keeps the magic read
  // inside the buffer. Example: a 17-character magic gives a body offset of 18.
  if (bytes.empty() || bytes.size() < 1u + bytes[0]) {
    error = "file too short";
    return false;
  }
  const std::string magic(bytes.begin() + 1, bytes.begin() + 1 + bytes[0]);
  const std::size_t body = 1u + bytes[0];
  constexpr std::size_t kTail = 23;
  if (magic == "MQ-T3_ALLFile_1.0" || magic == "QRB517_ALLFile_1.0") {
    // Example: with a body offset of 18 the file must be 18 + 7 * 4392 + 23 = 30785 bytes; a wrong
    // size returns before anything is copied.
    if (bytes.size() != body + 7 * kDevsimImageSize + kTail) {
      error = "all-presets file has " + std::to_string(bytes.size()) + " bytes";
      return false;
    }
    const BYTE* at = bytes.data() + body;
    for (auto& image : stored) {
      std::memcpy(image.data(), at, kDevsimImageSize);
      at += kDevsimImageSize;
    }
    // The seventh image in the file is the working preset; the 23-byte tail after it holds the
    // system bytes.
    std::memcpy(current.data(), at, kDevsimImageSize);
    at += kDevsimImageSize;
    // Tail byte 0 is not read, sys[2], sys[15] and sys[24] keep their values, and tail bytes 15-22
    // go to sys[16] to sys[23] in one copy below.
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
    // Keeps the status block in step with the loaded input and source.
    status[14] = sys[0];
    status[15] = sys[4];
    return true;
  }
  if (magic == "MQ-T3_File_1.0" || magic == "QRB517_File_1.0") {
    if (bytes.size() != body + kDevsimImageSize) {
      error = "single-preset file has " + std::to_string(bytes.size()) + " bytes";
      return false;
    }
    // Only the current image changes; stored presets, system bytes and the status block keep their
    // values.
    std::memcpy(current.data(), bytes.data() + body, kDevsimImageSize);
    return true;
  }
  error = "unknown file magic";
  return false;
}
