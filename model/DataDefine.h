// Device data: the global copies of the device's images and system bytes,
// with the layout they follow (protocol/). Frames take their payloads
// straight out of these globals and replies are written straight into them.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <string>

#include "platform/CriticalSection.h"
#include "platform/WinTypes.h"

#include "protocol/BandRecord.h"
#include "protocol/ByteOrder.h"
#include "protocol/CrossoverRecord.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"

#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "model/SpeakerGroupTable.h"
#include "model/InputSourceTable.h"
#include "model/OutCopySource.h"

class CKTV_OutData;

// Named views of system bytes, so the value lives in one place only. Each
// takes g_csSendQueue for the one access (SystemBytes.h), a short hold.
int GetMasterLevel();  // g_SysData bytes 8-9
void SetMasterLevel(int level);
BOOL GetMasterOn();  // g_SysData byte 14
void SetMasterOn(BOOL on);
BOOL GetSysInputFlag();  // g_SysData byte 12
void SetSysInputFlag(BOOL on);
int GetOutputRole(int output);  // g_SysData byte 16 + output; 0 when out of range
void SetOutputRole(int output, int role);

// ---- Globals -------------------------------------------------------------

// The images, g_SysData, g_ModeData, g_DevVersion and g_anDeviceStatus are
// shared by the window thread and the I/O thread: the reply parser stores
// into them and the sync pass packs from them on the I/O thread, both under
// g_csSendQueue, so every other thread reads and changes them under it too
// (SystemBytes.h for single bytes). The I/O thread takes the lock only for
// those short steps, so such a hold never waits on the device.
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

// Edits while a device is connected and read: every setter copies it into
// the stamp of the item it changed. Shared by the UI thread and the I/O
// thread's sync pass and dispatcher.
extern std::atomic<int> g_bOnlineEdit;

// Pending items the sync pass sends (set elsewhere, cleared by it).
extern std::atomic<int> g_bMasterPending;
extern std::atomic<int> g_bModePending;
extern std::atomic<int> g_bNameChanged;
extern std::atomic<int> g_bPresetDirty;

// The lock contract.
// - g_csSendQueue guards the send queue, the reply parser and what replies
//   store (above). The I/O thread holds it only to take the next record and
//   to store what a reply carries, never while it writes to the wire or
//   waits for a reply, so the window thread never waits on the wire.
// - g_csModel is the model's short lock: the window thread's edits and the
//   I/O thread's sync pass never race. When both are needed, g_csSendQueue
//   is taken first, never the other way round.
// - Every phase change of the link's send gate (every one, the device's data
//   taken in included) runs under g_csSendQueue; the sync pass judges its row
//   and checks its pass under that same hold, so no phase change falls
//   between the two. A phase change never runs under g_csModel alone.
// - Nothing waits on a person (a box, a question, a modal window, a menu)
//   while the window thread holds either lock.
extern CCriticalSection g_csSendQueue;
extern CCriticalSection g_csModel;

// ---- Routines ------------------------------------------------------------

// Start values of every block above (and of the pages' selections, which the
// shell keeps in model/ShellGlobals.h). Runs once before the model exists.
void InitDeviceData();

// Every global of the model as at program start: the blocks zeroed and then
// given their start values (InitDeviceData), names, link groups, pending
// flags and the channel registry cleared. Test fixtures start from it.
void ResetModelGlobals();

// The lowest high-pass a tweeter output ever takes, whoever gives it.
constexpr int TWEETER_LOWEST_HIGH_PASS = 1000;
// A tweeter's crossover made safe: a high-pass of at least 1000 Hz (a
// low-pass below that then opens to 20 kHz) and never an off high-pass.
// True when it changed anything.
bool RaiseTweeterCrossover(CrossoverRecord& xover);
// Outputs whose role is a tweeter get their crossover raised as above.
// Works on g_CurPreset. Returns a bit mask of the outputs it changed
// (bit i = output i).
unsigned FixTweeterCrossover();
BOOL IsTweeterRole(int role);
