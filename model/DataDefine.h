// Device data: the preset image layout, the 8-byte items inside it and the
// global copies of the device's images and system bytes. Frames take their
// payloads straight out of these globals and replies are written straight
// into them, so every offset here is part of the device protocol.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"

#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "model/SpeakerGroupTable.h"
#include "model/InputSourceTable.h"
#include "model/OutCopySource.h"

class CKTV_OutData;

// ---- Image layout --------------------------------------------------------

constexpr int ITEM_SIZE = 8;
constexpr int EQ_BAND_COUNT = 31;  // band items 0-30 of music and output records

constexpr int PRESET_IMAGE_SIZE = 4392;
constexpr int PRESET_NAME_OFFSET = 0;
constexpr int PRESET_NAME_SIZE = 16;
constexpr int PRESET_RESERVED_OFFSET = 16;
constexpr int PRESET_RESERVED_SIZE = 16;

constexpr int EFFECT_RECORD_OFFSET = 32;
constexpr int EFFECT_RECORD_SIZE = 152;
constexpr int EFFECT_ITEM_COUNT = 19;

constexpr int MIC_RECORD_OFFSET = 184;
constexpr int MIC_RECORD_SIZE = 112;
constexpr int MIC_ITEM_COUNT = 14;
constexpr int MIC_BAND_COUNT = 9;
constexpr int MIC_CROSSOVER_ITEM = 10;

constexpr int MUSIC_CHANNEL_COUNT = 6;
constexpr int MUSIC_RECORD_OFFSET = 296;
constexpr int MUSIC_RECORD_SIZE = 288;
constexpr int MUSIC_ITEM_COUNT = 36;

constexpr int OUT_CHANNEL_COUNT = 8;
constexpr int OUT_RECORD_OFFSET = 2024;
constexpr int OUT_RECORD_SIZE = 296;
constexpr int OUT_ITEM_COUNT = 37;

// Fixed items following the 31 bands (numbers travel in item frames).
constexpr int ITEM_BASIC = 31;
constexpr int ITEM_CROSSOVER = 32;
constexpr int OUT_ITEM_RESERVED = 33;
constexpr int OUT_ITEM_COMPRESSOR = 34;
constexpr int OUT_ITEM_LIMITER = 35;
constexpr int OUT_ITEM_NAME = 36;

// Record type numbers of item and block frames.
constexpr int RECORD_TYPE_MIC = 1;
constexpr int RECORD_TYPE_EFFECT = 2;
constexpr int RECORD_TYPE_MUSIC = 3;
constexpr int RECORD_TYPE_OUTPUT = 4;

constexpr int STORED_PRESET_COUNT = 6;
constexpr int CHANNEL_NAME_SIZE = 8;

// Byte offset of item k of a channel record inside a preset image.
constexpr int MusicItemOffset(int channel, int item) {
  return MUSIC_RECORD_OFFSET + channel * MUSIC_RECORD_SIZE + item * ITEM_SIZE;
}
constexpr int OutItemOffset(int channel, int item) {
  return OUT_RECORD_OFFSET + channel * OUT_RECORD_SIZE + item * ITEM_SIZE;
}
constexpr int MicItemOffset(int item) { return MIC_RECORD_OFFSET + item * ITEM_SIZE; }
constexpr int EffectItemOffset(int item) { return EFFECT_RECORD_OFFSET + item * ITEM_SIZE; }

// Offset and size of a channel record by frame type; -1 / 0 for a type or
// channel that does not exist, so device bytes never index past the image.
int RecordOffset(int type, int channel);
int RecordSize(int type);
int RecordItemCount(int type);

// One preset as the device keeps it: 4392 bytes, little-endian, no padding.
struct PresetImage {
  BYTE abyName[PRESET_NAME_SIZE];
  BYTE abyReserved[PRESET_RESERVED_SIZE];
  BYTE abyEffect[EFFECT_RECORD_SIZE];
  BYTE abyMic[MIC_RECORD_SIZE];
  BYTE abyMusic[MUSIC_CHANNEL_COUNT][MUSIC_RECORD_SIZE];
  BYTE abyOut[OUT_CHANNEL_COUNT][OUT_RECORD_SIZE];

  BYTE* Bytes() { return reinterpret_cast<BYTE*>(this); }
  const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this); }

  // The record of a frame type and channel, or nullptr when out of range.
  BYTE* Record(int type, int channel);
  const BYTE* Record(int type, int channel) const;
  // Item k of that record, or nullptr when the item does not exist.
  BYTE* Item(int type, int channel, int item);
  const BYTE* Item(int type, int channel, int item) const;

  void Clear();
};
static_assert(sizeof(PresetImage) == PRESET_IMAGE_SIZE, "preset image must be byte exact");
static_assert(offsetof(PresetImage, abyEffect) == EFFECT_RECORD_OFFSET);
static_assert(offsetof(PresetImage, abyMic) == MIC_RECORD_OFFSET);
static_assert(offsetof(PresetImage, abyMusic) == MUSIC_RECORD_OFFSET);
static_assert(offsetof(PresetImage, abyOut) == OUT_RECORD_OFFSET);

// Little-endian field access inside records.
inline WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline short ReadS16(const BYTE* p) { return static_cast<short>(ReadU16(p)); }
inline void WriteU16(BYTE* p, unsigned v) {
  p[0] = static_cast<BYTE>(v & 0xFF);
  p[1] = static_cast<BYTE>((v >> 8) & 0xFF);
}

// The 8-byte cut-filter item: item 32 of music and output records, item 10
// of the microphone record, the effect's crossover item, g_OutXover entries.
struct CrossoverRecord {
  WORD wHighFreq = 0;    // high-pass device frequency, Hz
  BYTE byHighType = 0;   // 0 Linkwitz-Riley, 1 Bessel, 2 Butterworth
  BYTE byHighSlope = 0;  // 1-7 = 12..48 dB/Oct, 8 = off
  WORD wLowFreq = 0;     // low-pass device frequency, Hz
  BYTE byLowType = 0;
  BYTE byLowSlope = 0;

  static CrossoverRecord FromBytes(const BYTE* p);
  void ToBytes(BYTE* p) const;
  bool operator==(const CrossoverRecord&) const = default;
};

constexpr int CUT_SLOPE_OFF = 8;
constexpr int CUT_SLOPE_12DB = 1;

// The 8-byte EQ band item.
struct BandRecord {
  WORD wFreq = 1000;    // device frequency, Hz
  WORD wGain = 600;     // gain code + 400; 600 = 0 dB (flat or bypassed)
  WORD wBandwidth = 0;  // octaves = code * 0.01 + 0.05
  BYTE bySlope = 0;
  BYTE byType = 0;

  static BandRecord FromBytes(const BYTE* p);
  void ToBytes(BYTE* p) const;
  bool operator==(const BandRecord&) const = default;
};
constexpr int BAND_GAIN_RECORD_OFFSET = 400;

// ---- System bytes --------------------------------------------------------

constexpr int SYS_DATA_SIZE = 25;
constexpr int SYS_CUR_INPUT = 0;  // block 2
constexpr int SYS_INPUT_MODE = 1;
constexpr int SYS_INPUT_ARRANGEMENT = 2;
constexpr int SYS_INPUT_OPTION = 3;
constexpr int SYS_INPUT_SOURCE = 4;  // 0-5, 255 = none
constexpr int SYS_MASTER_LEVEL = 8;  // block 5, u16
constexpr int SYS_INPUT_FLAG = 12;
constexpr int SYS_MASTER_ON = 14;
constexpr int SYS_BYTE11_COPY = 15;
constexpr int SYS_OUT_ROLES = 16;   // block 6, roles of outputs 1-8
constexpr int SYS_CUR_PRESET = 24;  // sub-type 52
constexpr int SYS_BLOCK2_OFFSET = 0;
constexpr int SYS_BLOCK5_OFFSET = 8;
constexpr int SYS_BLOCK6_OFFSET = 16;
constexpr int SYS_BLOCK_SIZE = 8;
constexpr BYTE SYS_SOURCE_NONE = 255;

constexpr int MODE_DATA_SIZE = 66;
constexpr int MODE_DATA_CUR_MODE = 64;
constexpr int DEV_VERSION_SIZE = 12;
constexpr int DEVICE_STATUS_SIZE = 16;
constexpr int SYS_ITEM_CODE_COUNT = 6;

// Named views of system bytes, so the value lives in one place only.
int GetMasterLevel();  // g_SysData bytes 8-9
void SetMasterLevel(int level);
BOOL GetMasterOn();  // g_SysData byte 14
void SetMasterOn(BOOL on);
BOOL GetSysInputFlag();  // g_SysData byte 12
void SetSysInputFlag(BOOL on);
int GetOutputRole(int output);  // g_SysData byte 16 + output; 0 when out of range
void SetOutputRole(int output, int role);

// ---- Globals -------------------------------------------------------------

extern PresetImage g_CurPreset;
extern PresetImage g_Presets[STORED_PRESET_COUNT];
extern BYTE g_SysData[SYS_DATA_SIZE];
extern BYTE g_ModeData[MODE_DATA_SIZE];
extern BYTE g_DevVersion[DEV_VERSION_SIZE];
extern int g_anDeviceStatus[DEVICE_STATUS_SIZE];
extern int g_nOutLinkGroup[OUT_CHANNEL_COUNT];
extern CKTV_OutData* g_pOutChannel[OUT_CHANNEL_COUNT];
extern int g_bLinkLR;
extern int g_bMapLock;
extern CrossoverRecord g_OutXover[OUT_CHANNEL_COUNT];
extern int g_nSysItemCodes[SYS_ITEM_CODE_COUNT];

extern std::string g_strChName[OUT_CHANNEL_COUNT];
extern std::string g_strDeviceName;
extern std::string g_strComPort;
extern std::string g_strPresetName;
extern std::string g_strDefaultPresetName;

// Current selections of the pages.
extern int g_nCurPage;  // 0 input page, 1 output page
extern int g_nCurInCh;
extern int g_nInMode;
extern int g_nCurOutCh;

// Link state shared by the model and the link.
// Flags shared by the UI thread and the I/O thread's sync pass and dispatcher.
extern std::atomic<int> g_bOnlineEdit;
// Read by the I/O and probe threads while the UI thread connects and closes.
extern std::atomic<int> g_nLinkMode;  // 0 none, 1 USB, 2 TCP, 3 COM
extern std::atomic<int> g_bUsbOpen;
extern std::atomic<int> g_bNetOpen;

// Pending items the sync pass sends (set elsewhere, cleared by it).
extern std::atomic<int> g_bMasterPending;
extern std::atomic<int> g_bModePending;
extern std::atomic<int> g_bNameChanged;
extern std::atomic<int> g_bPresetDirty;

// The send-queue lock (held by the I/O thread for each exchange) and the
// short model lock taken after it when both are needed.
extern CCriticalSection g_csSendQueue;
extern CCriticalSection g_csModel;

// ---- Routines ------------------------------------------------------------

// Start values of every block above. Runs once before the model exists.
void InitDeviceData();

// Outputs whose role is a tweeter get a high-pass of at least 1000 Hz and
// never an off high-pass. Works on g_CurPreset. Returns a bit mask of the
// outputs it changed (bit i = output i).
unsigned FixTweeterCrossover();
BOOL IsTweeterRole(int role);

void ClearNetLinkFlags();
