// Preset files on the PC: raw copies of the device images behind a counted
// text magic (one length byte, then the characters, no terminator); integers
// little-endian; no checksum. The decoders take a whole file's bytes and
// check everything (size, magic, every value that later indexes a table)
// before they hand anything out, so a bad file can never leave an image
// half written.
//
//   single preset  4407 bytes: "MQ-T3_File_1.0", the current image
//   all presets   30785 bytes: "MQ-T3_ALLFile_1.0", stored presets 1-6,
//                              the current image, a 23-byte system tail
//   output map       82 bytes: "MQ-T3_Map", 8 roles, 8 crossovers with the
//                              slope before the cut type
//   mode             31 bytes: "Mode_VZX_File", mode index, its 16-byte record
//
// The older "QRB517_..." magics are read as well; files are always written
// with the "MQ-T3..." ones.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/DataDefine.h"

// Kinds of file; the remembered folders are numbered the same way.
constexpr int FILE_KIND_PRESET = 1;
constexpr int FILE_KIND_ALL_PRESETS = 2;
constexpr int FILE_KIND_OUTPUT_MAP = 3;
constexpr int FILE_KIND_FIRMWARE = 4;

inline constexpr std::string_view g_strMagicPreset = "MQ-T3_File_1.0";
inline constexpr std::string_view g_strMagicPresetAlt = "QRB517_File_1.0";
inline constexpr std::string_view g_strMagicAll = "MQ-T3_ALLFile_1.0";
inline constexpr std::string_view g_strMagicAllAlt = "QRB517_ALLFile_1.0";
inline constexpr std::string_view g_strMagicMap = "MQ-T3_Map";
inline constexpr std::string_view g_strMagicMapAlt = "QRB517_Map";
inline constexpr std::string_view g_strMagicMode = "Mode_VZX_File";

constexpr std::size_t ALL_PRESETS_TAIL_SIZE = 23;
constexpr std::size_t OUTPUT_MAP_ENTRY_SIZE = 8;
constexpr std::size_t MODE_RECORD_SIZE = 16;
constexpr int MODE_COUNT = 4;
constexpr int MODE_DATA_LOADED_INDEX = 65;  // byte of g_ModeData after the current mode byte

constexpr std::size_t PRESET_FILE_BODY_SIZE = PRESET_IMAGE_SIZE;
constexpr std::size_t ALL_PRESETS_FILE_BODY_SIZE =
    (STORED_PRESET_COUNT + 1) * PRESET_IMAGE_SIZE + ALL_PRESETS_TAIL_SIZE;
constexpr std::size_t OUTPUT_MAP_FILE_BODY_SIZE = OUT_CHANNEL_COUNT + OUT_CHANNEL_COUNT * OUTPUT_MAP_ENTRY_SIZE;
constexpr std::size_t MODE_FILE_BODY_SIZE = 1 + MODE_RECORD_SIZE;

// Sizes as written (with the "MQ-T3..." magic).
constexpr std::size_t PRESET_FILE_SIZE = 1 + g_strMagicPreset.size() + PRESET_FILE_BODY_SIZE;
constexpr std::size_t ALL_PRESETS_FILE_SIZE = 1 + g_strMagicAll.size() + ALL_PRESETS_FILE_BODY_SIZE;
constexpr std::size_t OUTPUT_MAP_FILE_SIZE = 1 + g_strMagicMap.size() + OUTPUT_MAP_FILE_BODY_SIZE;
constexpr std::size_t MODE_FILE_SIZE = 1 + g_strMagicMode.size() + MODE_FILE_BODY_SIZE;
static_assert(PRESET_FILE_SIZE == 4407);
static_assert(ALL_PRESETS_FILE_SIZE == 30785);
static_assert(OUTPUT_MAP_FILE_SIZE == 82);

// No accepted file is longer than this; a reader stops there.
constexpr std::size_t PRESET_FILE_MAX_SIZE = 1 + g_strMagicAllAlt.size() + ALL_PRESETS_FILE_BODY_SIZE;

// Highest speaker role a file may hold; 0 is "no role".
constexpr int FILE_ROLE_MAX = 24;

struct AllPresetsContent {
  std::array<PresetImage, STORED_PRESET_COUNT> presets{};
  PresetImage current{};
  std::array<BYTE, ALL_PRESETS_TAIL_SIZE> tail{};
};

struct OutputMapContent {
  std::array<BYTE, OUT_CHANNEL_COUNT> roles{};
  std::array<CrossoverRecord, OUT_CHANNEL_COUNT> xover{};
};

struct ModeFileContent {
  BYTE index = 0;
  std::array<BYTE, MODE_RECORD_SIZE> record{};
};

// Why a file was refused. The user only ever sees the kind's read error;
// the detail is for logs and tests.
enum class PresetFileError { None, WrongMagic, WrongSize, BadValue };

struct PresetFileCheck {
  PresetFileError error = PresetFileError::None;
  std::string detail;
  explicit operator bool() const { return error == PresetFileError::None; }
  static PresetFileCheck Ok() { return {}; }
  static PresetFileCheck Fail(PresetFileError e, std::string why) { return {e, std::move(why)}; }
};

// ---- Writing ---------------------------------------------------------------
std::vector<BYTE> EncodePresetFile(const PresetImage& image);
std::vector<BYTE> EncodeAllPresetsFile(const AllPresetsContent& content);
std::vector<BYTE> EncodeOutputMapFile(const OutputMapContent& content);
std::vector<BYTE> EncodeModeFile(const ModeFileContent& content);

// ---- Reading (out is written only when the whole file is good) -------------
PresetFileCheck DecodePresetFile(std::span<const BYTE> bytes, PresetImage& out);
PresetFileCheck DecodeAllPresetsFile(std::span<const BYTE> bytes, AllPresetsContent& out);
PresetFileCheck DecodeOutputMapFile(std::span<const BYTE> bytes, OutputMapContent& out);
PresetFileCheck DecodeModeFile(std::span<const BYTE> bytes, ModeFileContent& out);

// ---- System tail of the all-presets file ------------------------------------
// Tail offset -> g_SysData byte: 0->0, 1->10, 2-3->8-9, 4->1, 5->11, 6->0,
// 7->3, 8->4, 9->5, 10->6, 11->7, 12->12, 13->13, 14->14, 15-22->16-23.
std::array<BYTE, ALL_PRESETS_TAIL_SIZE> MakeSystemTail(const BYTE* sysData);
// Writes the tail's bytes into a g_SysData-sized block; byte 0 takes the
// second copy (tail offset 6). Bytes 2, 15 and 24 are not in the tail.
void ApplySystemTail(const std::array<BYTE, ALL_PRESETS_TAIL_SIZE>& tail, BYTE* sysData);

// ---- Value checks shared with the callers -----------------------------------
bool IsFileInputChannel(int value);  // 0-5
bool IsFileInputMode(int value);     // 0-2
bool IsFileInputSource(int value);   // 0-5, or 255 for none
bool IsFileRole(int value);          // 0-24
// Every cut-filter item of the image (music and output item 32, microphone
// item 10) holds a known cut type and slope index.
PresetFileCheck CheckPresetImage(const PresetImage& image);
PresetFileCheck CheckCrossover(const CrossoverRecord& xover);

// ---- Files on disk ------------------------------------------------------------
// Reads a whole file of at most maxBytes; a longer file is read as maxBytes + 1
// bytes so its size check fails. False (reason in error) when it cannot be read.
bool ReadPresetFileBytes(const std::string& path, std::size_t maxBytes, std::vector<BYTE>& out, std::string& error);
// Writes a temporary file beside path and renames it over path, so the old
// file stays whole unless the new one is complete. False (reason in error)
// on any failure; no temporary file is left behind.
bool WritePresetFileBytes(const std::string& path, std::span<const BYTE> bytes, std::string& error);
