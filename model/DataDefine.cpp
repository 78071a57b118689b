/*
 * Defines the model's globals and their start values, the lock-guarded views of system bytes, and
 * the tweeter crossover floor. InitDeviceData writes each block's defaults into the current image,
 * the system bytes and the speaker-role tables. ResetModelGlobals first zeroes the blocks and
 * resets the channel registry and names, then calls InitDeviceData, then clears names and pending
 * flags. FixTweeterCrossover reads each output's role from g_SysData and rewrites that output's
 * crossover item in g_CurPreset in place through RaiseTweeterCrossover.
 */
#include "model/DataDefine.h"
#include "model/SystemBytes.h"

#include <algorithm>
#include <cstring>

#include "model/PresetFileCommands.h"
#include "platform/NoPersonWaitLocks.h"

PresetImage g_CurPreset;
PresetImage g_Presets[STORED_PRESET_COUNT];
BYTE g_SysData[SYS_DATA_SIZE];
BYTE g_ModeData[MODE_DATA_SIZE];
BYTE g_DevVersion[DEV_VERSION_SIZE];
int g_anDeviceStatus[DEVICE_STATUS_SIZE];
// Each output starts in its own link group, group i for output i.
int g_nOutLinkGroup[OUT_CHANNEL_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7};
CKTV_OutData* g_pOutChannel[OUT_CHANNEL_COUNT];
int g_bLinkLR = 0;
int g_bMapLock = 1;
CrossoverRecord g_OutXover[OUT_CHANNEL_COUNT];
// InitDeviceData copies the same codes back in, so a reset restores them.
int g_nSysItemCodes[SYS_ITEM_CODE_COUNT] = {0, 52, 2, 5, 6, 4};

// ResetModelGlobals rebuilds these names as "CH" plus i + 1.
std::string g_strChName[OUT_CHANNEL_COUNT] = {"CH1", "CH2", "CH3", "CH4", "CH5", "CH6", "CH7", "CH8"};
std::string g_strDeviceName = "MQ-T3";
std::string g_strComPort = "NULL";
std::string g_strPresetName;
std::string g_strDefaultPresetName = "Custom";

std::atomic<int> g_bOnlineEdit{0};

std::atomic<int> g_bMasterPending{0};
std::atomic<int> g_bModePending{0};
std::atomic<int> g_bNameChanged{0};
std::atomic<int> g_bPresetDirty{0};

CCriticalSection g_csSendQueue;
CCriticalSection g_csModel;

namespace {
// The I/O thread takes both on its way to the device.
[[maybe_unused]] const bool g_bLinkLocksListed = [] {
  // Runs during this file's static initialization, after g_csSendQueue and g_csModel above are
  // constructed, since objects in one translation unit initialize in definition order.
  CNoPersonWaitLocks::Add(g_csSendQueue, "send-queue");
  CNoPersonWaitLocks::Add(g_csModel, "model");
  return true;
}();
}  // namespace

// ---- System byte views ------------------------------------------------------

int GetMasterLevel() {
  // The two-byte read happens under the lock, so both bytes come from the same store by the reply
  // parser.
  CCriticalSectionGuard guard(g_csSendQueue);
  return ReadU16(g_SysData + SYS_MASTER_LEVEL);
}
void SetMasterLevel(int level) {
  CCriticalSectionGuard guard(g_csSendQueue);
  // Levels outside 0 to 65535 are clamped, so -5 writes 0 and 70000 writes 65535 instead of
  // wrapping.
  WriteU16(g_SysData + SYS_MASTER_LEVEL, static_cast<unsigned>(std::clamp(level, 0, 0xFFFF)));
}
BOOL GetMasterOn() { return GetSysByte(SYS_MASTER_ON) != 0; }
void SetMasterOn(BOOL on) { SetSysByte(SYS_MASTER_ON, on ? 1 : 0); }
BOOL GetSysInputFlag() { return GetSysByte(SYS_INPUT_FLAG) != 0; }
void SetSysInputFlag(BOOL on) { SetSysByte(SYS_INPUT_FLAG, on ? 1 : 0); }

int GetOutputRole(int output) {
  // An out-of-range output reads as role 0 instead of a byte past the role block.
  if (output < 0 || output >= OUT_CHANNEL_COUNT) return 0;
  return GetSysByte(SYS_OUT_ROLES + output);
}

void SetOutputRole(int output, int role) {
  // Bad outputs and roles IsValidRole rejects leave g_SysData unchanged.
  if (output < 0 || output >= OUT_CHANNEL_COUNT || !IsValidRole(role)) return;
  SetSysByte(SYS_OUT_ROLES + output, static_cast<BYTE>(role));
}

// ---- Defaults ---------------------------------------------------------------

namespace {

// These equal bytes 16 to 23 of the kDefaults block in InitSysData.
const BYTE kDefaultRoles[OUT_CHANNEL_COUNT] = {6, 12, 15, 18, 22, 23, 0, 0};

// The range is inclusive: (265, 271) clears seven bytes.
void ZeroRange(BYTE* record, int first, int last) {
  std::memset(record + first, 0, static_cast<size_t>(last - first + 1));
}

void WriteDefaultBands(BYTE* record, int count) {
  BandRecord band;  // 1000 Hz, gain field 600, bandwidth 0, slope 0, kind 0
  // Band k lands at record + k * ITEM_SIZE, the layout CEffect_Data::LoadFromDevice reads bands
  // from.
  for (int k = 0; k < count; ++k) band.ToBytes(record + k * ITEM_SIZE);
}

void InitMusicRecords() {
  // Only the listed bytes and the band items are set; other bytes keep what they held, which after
  // ResetModelGlobals is its Clear.
  for (auto& record : g_CurPreset.abyMusic) {
    record[248] = 0;
    record[250] = 1;
    ZeroRange(record, 265, 271);
    ZeroRange(record, 276, 279);
    WriteDefaultBands(record, EQ_BAND_COUNT);
  }
}

void InitMicRecord() {
  BYTE* record = g_CurPreset.abyMic;
  ZeroRange(record, 89, 95);
  ZeroRange(record, 100, 103);
  WriteDefaultBands(record, MIC_BAND_COUNT);
}

void InitOutRecords() {
  for (auto& record : g_CurPreset.abyOut) {
    record[254] = 0;
    ZeroRange(record, 264, 278);
    ZeroRange(record, 286, 289);
    WriteDefaultBands(record, EQ_BAND_COUNT);
  }
}

void InitEffectRecord() {
  BYTE* record = g_CurPreset.abyEffect;
  for (int offset : {130, 132, 133, 135, 140, 141, 142}) record[offset] = 0;
  WriteDefaultBands(record, 8);
}

void InitStoredPresetNames() {
  for (auto& preset : g_Presets) {
    // Each stored name becomes PRESET_NAME_SIZE - 1 spaces and a terminating 0 byte.
    std::memset(preset.abyName, ' ', PRESET_NAME_SIZE - 1);
    preset.abyName[PRESET_NAME_SIZE - 1] = 0;
  }
}

void InitSysData() {
  static const BYTE kDefaults[SYS_DATA_SIZE] = {1, 0, 3, 0, 255, 0,  0,  2,  60, 0, 0, 0, 0,
                                                0, 1, 0, 6, 12,  15, 18, 22, 23, 0, 0, 0};
  // Copied whole, so every system byte, the role bytes included, gets its start value here.
  std::memcpy(g_SysData, kDefaults, SYS_DATA_SIZE);
}

void InitSpeakerRoles() {
  // The roles are reset, set per output and stored into g_SysData; then g_SpkGroupTable.Rebuild
  // and SpkRoleApplyAll run in that order.
  SpkRoleResetStates();
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) SpkRoleSetOutput(i, kDefaultRoles[i]);
  SpkRoleStoreToSysData();
  g_SpkGroupTable.Rebuild();
  SpkRoleApplyAll();
  // The snapshot comes last, after the roles are applied.
  std::memcpy(g_SpkRoleStateDefault, g_SpkRoleState, SPK_ROLE_STATE_SIZE);
}

}  // namespace

void InitDeviceData() {
  InitMusicRecords();
  InitMicRecord();
  InitOutRecords();
  InitEffectRecord();
  InitStoredPresetNames();
  std::memset(g_ModeData, 0, MODE_DATA_SIZE);
  InitSysData();

  ResetPageSelections();  // the input page shows first

  std::fill(std::begin(g_anDeviceStatus), std::end(g_anDeviceStatus), 0);
  // The same codes as g_nSysItemCodes' initializer.
  static const int kSysItemCodes[SYS_ITEM_CODE_COUNT] = {0, 52, 2, 5, 6, 4};
  std::copy(std::begin(kSysItemCodes), std::end(kSysItemCodes), g_nSysItemCodes);

  // Runs after InitSysData, so the roles it stores into g_SysData are not overwritten by the
  // kDefaults copy.
  InitSpeakerRoles();
  // Every left/right pair is marked unused and the link and map-lock flags go back to their
  // definitions' start values.
  for (auto& pair : g_SpkLRPairs) pair.used = 0;
  g_bLinkLR = 0;
  g_bMapLock = 1;

  g_InputSourceTable.Init();
  g_OutCopySource.Reset();
}

void ResetModelGlobals() {
  g_CurPreset.Clear();
  for (auto& preset : g_Presets) preset.Clear();
  // Zeroing comes before InitDeviceData, so bytes the defaults do not set start from 0 on every
  // reset.
  std::memset(g_SysData, 0, sizeof g_SysData);
  std::memset(g_DevVersion, 0, sizeof g_DevVersion);
  for (auto& xo : g_OutXover) xo = CrossoverRecord();
  // The channel registry first: the defaults apply the roles to registered outputs.
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    g_nOutLinkGroup[i] = i;
    g_pOutChannel[i] = nullptr;
    g_strChName[i] = "CH" + std::to_string(i + 1);
  }
  InitDeviceData();
  g_strDeviceName = "MQ-T3";
  g_strComPort = "NULL";
  g_strPresetName.clear();
  g_strDefaultPresetName = "Custom";
  g_strAllPresetsPath.clear();
  g_bOnlineEdit = 0;
  g_bMasterPending = 0;
  g_bModePending = 0;
  g_bNameChanged = 0;
  g_bPresetDirty = 0;
}

// ---- Tweeter protection -------------------------------------------------------

BOOL IsTweeterRole(int role) { return role == 1 || role == 7 || role == 13 || role == 16 || role == 19; }

bool RaiseTweeterCrossover(CrossoverRecord& xover) {
  constexpr WORD kWideLowPass = 20000;
  const CrossoverRecord before = xover;
  // Read as the device's signed value: a wrapped one is below the floor too.
  if (static_cast<short>(xover.wHighFreq) < TWEETER_LOWEST_HIGH_PASS) {
    // Example: high 300 Hz with low 800 Hz becomes high 1000 Hz with low 20000 Hz; a low-pass
    // already at 1000 Hz or more stays.
    xover.wHighFreq = TWEETER_LOWEST_HIGH_PASS;
    if (xover.wLowFreq < TWEETER_LOWEST_HIGH_PASS) xover.wLowFreq = kWideLowPass;
  }
  // An off high-pass slope becomes 12 dB even when the frequency was already high enough.
  if (xover.byHighSlope == CUT_SLOPE_OFF) xover.byHighSlope = CUT_SLOPE_12DB;
  // Comparing with the copy taken on entry reports a change in any of the three fields.
  return !(xover == before);
}

unsigned FixTweeterCrossover() {
  unsigned changed = 0;
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    // Only outputs whose role byte is 1, 7, 13, 16 or 19 are touched.
    if (!IsTweeterRole(GetOutputRole(out))) continue;
    // The item is read and written back in place; outputs 0 and 3 changed give the mask 0x9.
    BYTE* item = g_CurPreset.abyOut[out] + ITEM_CROSSOVER * ITEM_SIZE;
    CrossoverRecord xo = CrossoverRecord::FromBytes(item);
    if (RaiseTweeterCrossover(xo)) {
      xo.ToBytes(item);
      changed |= 1u << out;
    }
  }
  return changed;
}
