/*
 * Turns the four preset file kinds to and from bytes, and reads or writes whole files on disk.
 * Each file is a counted magic followed by a body of fixed size. The encoders append the magic and
 * then the raw images, tail, role bytes or crossover entries to a vector reserved to the written
 * size. The decoders first pass through LocateBody for the magic and the exact size. They then
 * check every value with the Is and Check helpers and write their out parameter only after
 * everything passes, so a refused file leaves it untouched. The system tail functions move bytes
 * between the all-presets tail and a system block through one shared offset table.
 */
#include "model/PresetFileFormat.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "model/Filter.h"
#include "model/Units.h"
#include "platform/PendingFile.h"

namespace {

// The count is a single byte followed by the characters with no terminator, which is exactly what
// LocateBody reads back.
void AppendMagic(std::vector<BYTE>& out, std::string_view magic) {
  out.push_back(static_cast<BYTE>(magic.size()));
  out.insert(out.end(), magic.begin(), magic.end());
}

void AppendBytes(std::vector<BYTE>& out, const BYTE* bytes, std::size_t n) { out.insert(out.end(), bytes, bytes + n); }

// Finds the body behind a counted magic that is one of the accepted texts
// and checks the exact size. Only a plain length byte is a length: any
// other first byte simply names no accepted magic.
PresetFileCheck LocateBody(std::span<const BYTE> bytes, std::string_view magic, std::string_view alternate,
                           std::size_t bodySize, std::span<const BYTE>& body) {
  if (bytes.empty()) return PresetFileCheck::Fail(PresetFileError::WrongSize, "empty file");
  // For example, "MQ-T3_Map" is stored with a first byte of 9. A first byte matching neither
  // accepted length is refused before any text is read.
  const std::size_t length = bytes[0];
  if (length != magic.size() && length != alternate.size())
    return PresetFileCheck::Fail(PresetFileError::WrongMagic, "magic length " + std::to_string(length));
  // This guard runs before the string_view is built, so a file shorter than its claimed magic is
  // never read past its end.
  if (bytes.size() < 1 + length) return PresetFileCheck::Fail(PresetFileError::WrongSize, "file ends in its magic");
  const std::string_view text(reinterpret_cast<const char*>(bytes.data() + 1), length);
  if (text != magic && text != alternate) return PresetFileCheck::Fail(PresetFileError::WrongMagic, "unknown magic");
  // For example, an output map with "MQ-T3_Map" must be 1 + 9 + 72 = 82 bytes, while the same map
  // with "QRB517_Map" must be 83. Any other total is refused.
  const std::size_t expected = 1 + length + bodySize;
  if (bytes.size() != expected)
    return PresetFileCheck::Fail(PresetFileError::WrongSize,
                                 std::to_string(bytes.size()) + " bytes, expected " + std::to_string(expected));
  // The body is set only on success, and it views the caller's bytes without copying them.
  body = bytes.subspan(1 + length);
  return PresetFileCheck::Ok();
}

PresetFileCheck BadValue(const std::string& what, int value) {
  return PresetFileCheck::Fail(PresetFileError::BadValue, what + " " + std::to_string(value));
}

bool IsFileFrequency(int hz) { return hz >= FREQ_MIN_HZ && hz <= FREQ_MAX_HZ; }

// Exactly OUT_CHANNEL_COUNT bytes are read, and outputs are numbered from 1 in the detail. A
// fourth byte of 30 gives "role of output 3: 30".
PresetFileCheck CheckRoles(const BYTE* roles) {
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i)
    if (!IsFileRole(roles[i])) return BadValue("role of output " + std::to_string(i + 1) + ":", roles[i]);
  return PresetFileCheck::Ok();
}

// Only bytes that later index tables are checked: offsets 0 and 6 (channels), 4 (mode), 8 (source)
// and 15-22 (roles). The master level at 2-3 and the other bytes pass as they are.
PresetFileCheck CheckTail(const std::array<BYTE, ALL_PRESETS_TAIL_SIZE>& tail) {
  if (!IsFileInputChannel(tail[0])) return BadValue("input channel", tail[0]);
  if (!IsFileInputChannel(tail[6])) return BadValue("input channel", tail[6]);
  if (!IsFileInputMode(tail[4])) return BadValue("input mode", tail[4]);
  if (!IsFileInputSource(tail[8])) return BadValue("input source", tail[8]);
  return CheckRoles(tail.data() + 15);
}

// Map entries keep the slope before the cut type, unlike the image's item.
void WriteMapEntry(const CrossoverRecord& x, BYTE* p) {
  // The entry is 8 bytes: high frequency u16 at 0-1, slope 2, type 3, low frequency u16 at 4-5,
  // slope 6, type 7.
  WriteU16(p, x.wHighFreq);
  p[2] = x.byHighSlope;
  p[3] = x.byHighType;
  WriteU16(p + 4, x.wLowFreq);
  p[6] = x.byLowSlope;
  p[7] = x.byLowType;
}

// This is the exact inverse of WriteMapEntry. It checks nothing itself, so the caller validates
// the record.
CrossoverRecord ReadMapEntry(const BYTE* p) {
  CrossoverRecord x;
  x.wHighFreq = ReadU16(p);
  x.byHighSlope = p[2];
  x.byHighType = p[3];
  x.wLowFreq = ReadU16(p + 4);
  x.byLowSlope = p[6];
  x.byLowType = p[7];
  return x;
}

}  // namespace

// ---- Value checks -------------------------------------------------------------

bool IsFileInputChannel(int value) { return value >= 0 && value < MUSIC_CHANNEL_COUNT; }
bool IsFileInputMode(int value) { return value >= 0 && value <= 2; }
bool IsFileInputSource(int value) { return (value >= 0 && value <= 5) || value == SYS_SOURCE_NONE; }
bool IsFileRole(int value) { return value >= 0 && value <= FILE_ROLE_MAX; }

// Only cut types and slope indexes are checked here. Frequencies pass, except in the output map
// decoder, which checks them itself.
PresetFileCheck CheckCrossover(const CrossoverRecord& x) {
  if (x.byHighType > CFilter::CUT_TYPE_MAX) return BadValue("high-pass cut type", x.byHighType);
  if (x.byLowType > CFilter::CUT_TYPE_MAX) return BadValue("low-pass cut type", x.byLowType);
  if (x.byHighSlope > CFilter::SLOPE_MAX) return BadValue("high-pass slope", x.byHighSlope);
  if (x.byLowSlope > CFilter::SLOPE_MAX) return BadValue("low-pass slope", x.byLowSlope);
  return PresetFileCheck::Ok();
}

// The microphone item is checked first, then every music channel, then every output channel. The
// first failure is returned with its detail.
PresetFileCheck CheckPresetImage(const PresetImage& image) {
  const BYTE* bytes = image.Bytes();
  if (auto check = CheckCrossover(CrossoverRecord::FromBytes(bytes + MicItemOffset(MIC_CROSSOVER_ITEM))); !check)
    return check;
  for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch)
    if (auto check = CheckCrossover(CrossoverRecord::FromBytes(bytes + MusicItemOffset(ch, ITEM_CROSSOVER))); !check)
      return check;
  for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
    if (auto check = CheckCrossover(CrossoverRecord::FromBytes(bytes + OutItemOffset(ch, ITEM_CROSSOVER))); !check)
      return check;
  return PresetFileCheck::Ok();
}

// ---- System tail ----------------------------------------------------------------

namespace {
// g_SysData byte of each tail offset but 2-3 (the master level, u16) and 15-22 (roles).
struct TailByte {
  // Offset into the 23-byte tail.
  std::size_t tail;
  // Index into the system block.
  int sys;
};
// Tail offsets 0 and 6 both map to system byte 0, so every written tail carries that byte twice.
// Offsets 2-3 and 15-22 are handled outside this table.
constexpr TailByte kTailBytes[] = {{0, 0}, {1, 10}, {4, 1},  {5, 11},  {6, 0},   {7, 3},  {8, 4},
                                   {9, 5}, {10, 6}, {11, 7}, {12, 12}, {13, 13}, {14, 14}};
}  // namespace

std::array<BYTE, ALL_PRESETS_TAIL_SIZE> MakeSystemTail(const BYTE* sys) {
  std::array<BYTE, ALL_PRESETS_TAIL_SIZE> tail{};
  for (const TailByte& b : kTailBytes) tail[b.tail] = sys[b.sys];
  // The master level is copied as two raw bytes, so its byte order stays as it was in the system
  // block.
  tail[2] = sys[SYS_MASTER_LEVEL];
  tail[3] = sys[SYS_MASTER_LEVEL + 1];
  std::memcpy(tail.data() + 15, sys + SYS_OUT_ROLES, OUT_CHANNEL_COUNT);
  return tail;
}

// System bytes that no tail offset maps to are left unchanged.
void ApplySystemTail(const std::array<BYTE, ALL_PRESETS_TAIL_SIZE>& tail, BYTE* sys) {
  // In table order, so the second copy of byte 0 (offset 6) is the one that stays.
  for (const TailByte& b : kTailBytes) sys[b.sys] = tail[b.tail];
  sys[SYS_MASTER_LEVEL] = tail[2];
  sys[SYS_MASTER_LEVEL + 1] = tail[3];
  std::memcpy(sys + SYS_OUT_ROLES, tail.data() + 15, OUT_CHANNEL_COUNT);
}

// ---- Writing ------------------------------------------------------------------------

std::vector<BYTE> EncodePresetFile(const PresetImage& image) {
  std::vector<BYTE> out;
  // The reserve is sized for the "MQ-T3..." magic, so the whole file fits in one allocation.
  out.reserve(PRESET_FILE_SIZE);
  AppendMagic(out, g_strMagicPreset);
  AppendBytes(out, image.Bytes(), PRESET_IMAGE_SIZE);
  return out;
}

// The order is the stored presets, then the current image, then the tail. DecodeAllPresetsFile
// reads them back in this order.
std::vector<BYTE> EncodeAllPresetsFile(const AllPresetsContent& content) {
  std::vector<BYTE> out;
  out.reserve(ALL_PRESETS_FILE_SIZE);
  AppendMagic(out, g_strMagicAll);
  for (const PresetImage& image : content.presets) AppendBytes(out, image.Bytes(), PRESET_IMAGE_SIZE);
  AppendBytes(out, content.current.Bytes(), PRESET_IMAGE_SIZE);
  AppendBytes(out, content.tail.data(), content.tail.size());
  return out;
}

std::vector<BYTE> EncodeOutputMapFile(const OutputMapContent& content) {
  std::vector<BYTE> out;
  out.reserve(OUTPUT_MAP_FILE_SIZE);
  AppendMagic(out, g_strMagicMap);
  AppendBytes(out, content.roles.data(), content.roles.size());
  for (const CrossoverRecord& x : content.xover) {
    BYTE entry[OUTPUT_MAP_ENTRY_SIZE];
    WriteMapEntry(x, entry);
    AppendBytes(out, entry, sizeof entry);
  }
  return out;
}

// The index is written without a range check. Only DecodeModeFile refuses an index of MODE_COUNT
// or more.
std::vector<BYTE> EncodeModeFile(const ModeFileContent& content) {
  std::vector<BYTE> out;
  out.reserve(MODE_FILE_SIZE);
  AppendMagic(out, g_strMagicMode);
  out.push_back(content.index);
  AppendBytes(out, content.record.data(), content.record.size());
  return out;
}

// ---- Reading ------------------------------------------------------------------------

PresetFileCheck DecodePresetFile(std::span<const BYTE> bytes, PresetImage& out) {
  std::span<const BYTE> body;
  if (auto check = LocateBody(bytes, g_strMagicPreset, g_strMagicPresetAlt, PRESET_FILE_BODY_SIZE, body); !check)
    return check;
  // Decoding goes into a local image so that out stays untouched when the value check fails.
  PresetImage image;
  std::memcpy(image.Bytes(), body.data(), PRESET_IMAGE_SIZE);
  if (auto check = CheckPresetImage(image); !check) return check;
  out = image;
  return PresetFileCheck::Ok();
}

PresetFileCheck DecodeAllPresetsFile(std::span<const BYTE> bytes, AllPresetsContent& out) {
  std::span<const BYTE> body;
  if (auto check = LocateBody(bytes, g_strMagicAll, g_strMagicAllAlt, ALL_PRESETS_FILE_BODY_SIZE, body); !check)
    return check;
  // Checked in place first: the content is large and most refusals are cheap.
  const BYTE* at = body.data();
  std::array<BYTE, ALL_PRESETS_TAIL_SIZE> tail{};
  // The tail follows all seven images. With 4392-byte images it starts at body offset 7 * 4392 =
  // 30744.
  std::memcpy(tail.data(), at + (STORED_PRESET_COUNT + 1) * PRESET_IMAGE_SIZE, tail.size());
  if (auto check = CheckTail(tail); !check) return check;
  // The loop bound uses <= so that the current image, index STORED_PRESET_COUNT, is checked too.
  for (int p = 0; p <= STORED_PRESET_COUNT; ++p) {
    PresetImage image;
    std::memcpy(image.Bytes(), at + p * PRESET_IMAGE_SIZE, PRESET_IMAGE_SIZE);
    if (auto check = CheckPresetImage(image); !check) return check;
  }
  // Copying starts only after every check has passed. Afterwards, at points at the current image.
  for (PresetImage& image : out.presets) {
    std::memcpy(image.Bytes(), at, PRESET_IMAGE_SIZE);
    at += PRESET_IMAGE_SIZE;
  }
  std::memcpy(out.current.Bytes(), at, PRESET_IMAGE_SIZE);
  out.tail = tail;
  return PresetFileCheck::Ok();
}

PresetFileCheck DecodeOutputMapFile(std::span<const BYTE> bytes, OutputMapContent& out) {
  std::span<const BYTE> body;
  if (auto check = LocateBody(bytes, g_strMagicMap, g_strMagicMapAlt, OUTPUT_MAP_FILE_BODY_SIZE, body); !check)
    return check;
  OutputMapContent content;
  std::memcpy(content.roles.data(), body.data(), OUT_CHANNEL_COUNT);
  if (auto check = CheckRoles(content.roles.data()); !check) return check;
  // Entry k starts at body offset 8 + 8k, just after the role bytes.
  const BYTE* entry = body.data() + OUT_CHANNEL_COUNT;
  for (CrossoverRecord& x : content.xover) {
    x = ReadMapEntry(entry);
    if (auto check = CheckCrossover(x); !check) return check;
    // The map's crossovers go to the device as they stand: a frequency outside the fields' range is refused.
    if (!IsFileFrequency(x.wHighFreq)) return BadValue("high-pass frequency", x.wHighFreq);
    if (!IsFileFrequency(x.wLowFreq)) return BadValue("low-pass frequency", x.wLowFreq);
    entry += OUTPUT_MAP_ENTRY_SIZE;
  }
  out = content;
  return PresetFileCheck::Ok();
}

PresetFileCheck DecodeModeFile(std::span<const BYTE> bytes, ModeFileContent& out) {
  std::span<const BYTE> body;
  // Mode files have no older magic, so the same text is passed as both the magic and the
  // alternate.
  if (auto check = LocateBody(bytes, g_strMagicMode, g_strMagicMode, MODE_FILE_BODY_SIZE, body); !check) return check;
  // The index picks one of the four records of g_ModeData.
  if (body[0] >= MODE_COUNT) return BadValue("mode index", body[0]);
  // body[0] exists because the exact size check guarantees a 17-byte body.
  out.index = body[0];
  std::memcpy(out.record.data(), body.data() + 1, MODE_RECORD_SIZE);
  return PresetFileCheck::Ok();
}

// ---- Files on disk ------------------------------------------------------------------

namespace {

// This must be called straight after the failing call, before anything else can change errno.
std::string ErrnoText(const std::string& what) { return what + ": " + std::strerror(errno); }

}  // namespace

bool ReadPresetFileBytes(const std::string& path, std::size_t maxBytes, std::vector<BYTE>& out, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = ErrnoText("cannot open " + path);
    return false;
  }
  // Sized by the file where it tells, so small files cost little; never
  // more than one byte past the limit whatever it says.
  struct stat st {};
  std::size_t guess = 4096;
  // A regular 100-byte file gives a guess of 101. The read into the spare byte then returns 0
  // without a resize. Pipes, and files whose stat fails, start at 4096.
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) guess = static_cast<std::size_t>(st.st_size) + 1;
  std::vector<BYTE> bytes(std::min(guess, maxBytes + 1));
  std::size_t have = 0;
  bool ok = true;
  // With maxBytes 30786, a 40000-byte file yields 30787 bytes, which then fails LocateBody's exact
  // size check.
  while (have < maxBytes + 1) {
    // The buffer doubles when full but never exceeds maxBytes + 1.
    if (have == bytes.size()) bytes.resize(std::min(bytes.size() * 2, maxBytes + 1));
    const ssize_t got = ::read(fd, bytes.data() + have, bytes.size() - have);
    if (got < 0) {
      // A read interrupted by a signal is retried rather than reported.
      if (errno == EINTR) continue;
      error = ErrnoText("cannot read " + path);
      ok = false;
      break;
    }
    // End of file reached.
    if (got == 0) break;
    have += static_cast<std::size_t>(got);
  }
  ::close(fd);
  // On a read error, out keeps its previous contents.
  if (!ok) return false;
  // Trims the buffer to the bytes actually read.
  bytes.resize(have);
  out = std::move(bytes);
  return true;
}

bool WritePresetFileBytes(const std::string& path, std::span<const BYTE> bytes, std::string& error) {
  // An empty path is refused before any file is created.
  if (path.empty()) {
    error = "no file name";
    return false;
  }
  CPendingFile file;
  // The steps run in order and stop at the first one that fails, and SystemReason then supplies
  // the reason.
  if (file.Create(path) && file.Write(bytes.data(), bytes.size()) && file.Commit()) return true;
  error = "cannot write " + path + ": " + file.SystemReason();
  return false;
}
