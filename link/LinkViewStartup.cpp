// What the view reads after every connect and how it takes the replies: the
// connect test and the version first; when the version fits, the stored
// preset names, the system blocks and the current preset's channel records.
// The reply handlers load the data into the model and the pages on the UI
// thread.
#include <algorithm>
#include <cstring>
#include <string>

#include "model/FrameBuilders.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "link/SendDoor.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "platform/Messages.h"

namespace {

constexpr int kFamilyChars = 6;
constexpr int kMajorChars = 8;
constexpr int kMajorDigitIndex = 7;

bool VersionMatches(int chars) {
  return DeviceVersionText().compare(0, static_cast<size_t>(chars), SUPPORTED_DEVICE_VERSION,
                                     static_cast<size_t>(chars)) == 0;
}

int DeviceMajorDigit() {
  const char c = DeviceVersionText()[kMajorDigitIndex];
  return (c >= '0' && c <= '9') ? c - '0' : 0;
}

std::string DeviceOlderText(char digit) {
  const std::string s(1, digit);
  return LangText(Zh("设备版本比PC软件版本号低，只有版本号为“DAZU-ZE" + s + ".01到DAZF-ZE" + s +
                     ".99”之间的设备才能和该版本的PC软件连接。"),
                  En(" If device version is lower than the software version, only the device at version, DAZU_ZE" + s +
                     ".01 to DAZU_ZE" + s + ".99, can be connected with this software."));
}

std::string ProgramOlderText(char digit) {
  const std::string d(1, digit);
  return LangText(Zh("PC软件版本比设备版本号低，只有版本号为“PPQJ-CV" + d + ".01到PPQJ-CV" + d +
                     ".99”之间的PC软件才能和该版本的设备连接。"),
                  En(" If software version is lower than the device version, only the software at version, PPQJ_CV" +
                     d + ".01 to PPQJ_CV" + d + ".99, can be connected with this device."));
}

// Same family and major digit, another character 7: neither text fits.
std::string UnsupportedVersionText() {
  return LangText(Zh("该设备版本不被此PC软件支持。"), En("This device version is not supported by this software."));
}

}  // namespace

// ---- Model root -------------------------------------------------------------

void CLinkView::SetModelRoot(CKTV_Data* model) {
  m_pKTVData = model;
  CPresetFileCommands::SetModelRoot(model);
  SetChangeSource(model ? model->MakeChangeSource() : ChangeSource());
}

void CLinkView::ResetModelChangeStamps() {
  if (m_pKTVData) m_pKTVData->ResetChangeStamps(0);
}

void CLinkView::LoadModelImage(int preset) {
  if (m_pKTVData) m_pKTVData->LoadImage(&g_CurPreset, preset);
}

// ---- Queueing the reads -----------------------------------------------------

void CLinkView::QueueReadAll(BOOL all) {
  if (!all) {
    // A new link: whatever table the program holds is not this device's.
    g_bWholeModeTableRead = 0;
    g_bConnectTest = 1;
    m_gate.QueueLinkFrame(BuildSystemReadFrame(SYS_SUB_CONNECT_TEST, 0));
    m_gate.QueueLinkFrame(BuildSystemReadFrame(SYS_SUB_VERSION, 0));
    return;
  }
  auto queueCounted = [this](std::unique_ptr<CSendData> record) {
    if (!record) return;
    record->SetProgressPos(m_transfers.TakePosition());
    m_gate.QueueLinkFrame(std::move(record));
  };
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    queueCounted(BuildSystemReadFrame(SYS_SUB_PRESET_NAME, preset));
  }
  // The system items after the stored names, preset 0 each.
  for (int subType : CSendDoor::ItemsTheReadBrings()) queueCounted(BuildSystemReadFrame(subType, 0));
}

void CLinkView::ReadWorkingPreset() {
  if (!IsConnected()) return;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    BeginPresetReadOf(0);
    QueueBlockReads(0);
    InitTransferProgress();
  }
  m_gate.BeginPresetRead();
  ShowTransferProgress(FALSE);
}

void CLinkView::BeginPresetReadOf(int preset) {
  g_bPresetDirty = 0;
  g_SysData[SYS_CUR_PRESET] = static_cast<BYTE>(preset);
  if (m_pKTVData) {
    m_pKTVData->SetCurrentLoaded(FALSE);
    m_pKTVData->DropChannelEdits();
  }
}

void CLinkView::QueueBlockReads(int preset) {
  struct Block {
    int type;
    int channel;
  };
  std::vector<Block> blocks;
  for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) blocks.push_back({FRAME_TYPE_MUSIC, ch});
  for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) blocks.push_back({FRAME_TYPE_OUTPUT, ch});
  for (size_t i = 0; i < blocks.size(); ++i) {
    std::unique_ptr<CSendData> record = BuildBlockReadFrame(preset, blocks[i].type, blocks[i].channel, TRUE, TRUE);
    if (!record) continue;
    if (i + 1 < blocks.size()) {
      record->SetProgressPos(m_transfers.TakePosition());
    } else {
      record->SetProgressPos(m_transfers.TransferCount());
      record->SetLastInBatch(TRUE);
    }
    m_gate.QueueLinkFrame(std::move(record));
  }
}

void CLinkView::InitTransferProgress() { m_transfers.InitProgress(); }

// ---- Version check ----------------------------------------------------------

void CLinkView::OnVersionCheck() {
  // A notice that outlived its link, or a second one: reading now would
  // queue a transfer (and show its dialog) that nothing will ever answer.
  if (Session().Phase() != LinkPhase::Connecting) return;
  if (!VersionMatches(kFamilyChars)) {
    // Another product: leave without a word.
    OnConnect();
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      m_exchange.Command().ClearSendQueue();
    }
    BlankDeviceVersion();
    return;
  }
  if (!VersionMatches(kMajorChars)) {
    OnConnect();
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      m_exchange.Command().ClearSendQueue();
    }
    ShowVersionMismatch();
    BlankDeviceVersion();
    return;
  }
  // Online only when the working preset's data are in (OnDataCurrent):
  // until then the queued replies overwrite what the program holds.
  m_gate.BeginDeviceRead();
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    QueueReadAll(TRUE);
    ReadWorkingPreset();
  }
}

void CLinkView::ShowVersionMismatch() {
  const int device = DeviceMajorDigit();
  const char digit = static_cast<char>('0' + device);
  std::string text;
  if (device < PROGRAM_MAJOR_VERSION) {
    text = DeviceOlderText(static_cast<char>('0' + PROGRAM_MAJOR_VERSION));
  } else if (device > PROGRAM_MAJOR_VERSION) {
    text = ProgramOlderText(digit);
  } else {
    text = UnsupportedVersionText();
  }
  ShowMsgBox(text, MSGBOX_TYPE_OK, LangWarningCode());
}

// ---- Reply handlers ---------------------------------------------------------

// The read is in: the program takes it (under the lock, where the link's
// thread stores replies), then, with the lock free, the windows show it and
// the link goes online, sending what the door held.
void CLinkView::OnDataCurrent(int preset) {
  // A notice that outlived its read: no read runs whose data it announced.
  if (!Session().IsReadingDeviceData()) return;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    const unsigned raised = FixTweeterCrossover();
    LoadModelImage(preset);
    SendRaisedTweeterCrossovers(raised);
    g_bPresetDirty = 0;
    m_pReadSnapshot.reset();
  }
  ++m_nDeviceDataTaken;
  RefreshAfterCurrentPreset();
  m_gate.TakeDeviceData();
  RefreshAdvancedSettings();
  RefreshPresetManager();
  g_OutCopySource.Reset();
}

// A tweeter's crossover that arrived below the safe one was raised in the
// program: the device gets the raised one too, so it never drives a tweeter
// lower than the page shows.
void CLinkView::SendRaisedTweeterCrossovers(unsigned outputs) {
  if (!m_pKTVData || !IsConnected()) return;
  for (int out = 0; out < OUT_CHANNEL_COUNT; ++out) {
    if ((outputs & (1u << out)) == 0) continue;
    if (CKTV_OutData* channel = m_pKTVData->GetOutData(out)) m_gate.QueueLinkFrame(channel->SendCrossover());
  }
}

void CLinkView::OnDataStored() {
  WriteAllPresetsFile();
  OnQueueIdle();
}

void CLinkView::WriteAllPresetsFile() {
  // Stored presets are read whole only for an all-presets save, whose path
  // was asked for first; without one there is nothing to write.
  if (g_strAllPresetsPath.empty()) return;
  CPresetFileCommands::WriteAllPresetsFile();
}

void CLinkView::OnSystemData(WPARAM subType) {
  // The I/O thread stores the next system reply under this lock: the roles
  // and inputs are read whole from one reply.
  CCriticalSectionGuard guard(g_csSendQueue);
  if (subType == SYS_SUB_MODE_TABLE) {
    // Shown as the device holds it; nothing goes back.
    ShowCurrentMode();
    TakeDeviceInputSelection();
    return;
  }
  g_SysData[SYS_INPUT_FLAG] = 0;
  // Roles outside the table or taken twice are dropped; the device then
  // gets the corrected roles back.
  if (SpkRoleReloadFromSysData()) m_gate.QueueLinkSystemWrite(SYS_SUB_ROLES, 0);
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) ApplyOutputRole(output, GetOutputRole(output));
  SpkRoleApplyAll();
  if (g_bMapLock) {
    g_bMapLock = 0;
    ApplyMapLock();
  }
  TakeDeviceInputSelection();
  // The name the device just gave is not written back: a connect writes
  // nothing the user did not change.
}

void CLinkView::TakeDeviceInputSelection() {
  // Device bytes index the pages' tables: only values in range are taken.
  const int channel = g_SysData[SYS_CUR_INPUT];
  const int mode = g_SysData[SYS_INPUT_MODE];
  if (channel < MUSIC_CHANNEL_COUNT) g_nCurInCh = channel;
  if (mode < INPUT_MODE_COUNT) g_nInMode = mode;
  // A source the input cannot take stands as none; showing it writes nothing.
  g_SysData[SYS_INPUT_SOURCE] = g_InputSourceTable.TakeSelection(g_nCurInCh, g_nInMode, g_SysData[SYS_INPUT_SOURCE]);
  SelectSourceMode(channel, FALSE);
}

// The block is judged now, as the view acts on it, not when the link posted
// it: a choice of the program's made meanwhile, still to go or on the
// wire, or taken by the device after it gave the block, stands (the device
// reports it in a later block); the device's own change, reported after
// it took every choice, is taken. The input taken is the program's at once,
// and the source buttons show it at once, so what the pages are told of it
// later never undoes a later choice.
void CLinkView::OnDeviceStatus(const COutputLevelReadings& readings, int length) {
  if (!IsConnected()) return;
  // The readings came with the notice; the lamps need no lock.
  UpdateOutputLamps(readings);
  if (length != DEVICE_STATUS_SIZE) return;
  // The I/O thread writes the status bytes under this lock.
  CCriticalSectionGuard guard(g_csSendQueue);
  if (IsInputChoiceUnacknowledged() || m_exchange.Command().InputChoiceAcks().StatusPredatesAChoice()) return;
  const int channel = g_anDeviceStatus[14];
  const int source = g_anDeviceStatus[15];
  if (channel == g_nCurInCh) return;
  if (channel < 0 || channel >= MUSIC_CHANNEL_COUNT) return;  // no such input: nothing to show
  g_SysData[SYS_CUR_INPUT] = static_cast<BYTE>(channel);
  g_SysData[SYS_INPUT_FLAG] = 0;
  g_SysData[SYS_INPUT_SOURCE] = g_InputSourceTable.TakeSelection(channel, g_SysData[SYS_INPUT_MODE], source);
  ShowSourceModeOf(channel);
  ShowDeviceInputChannel(g_SysData[SYS_INPUT_SOURCE], channel);
  UpdateAdvancedSourceBitmaps();
}

BOOL CLinkView::IsInputChoiceUnacknowledged() const {
  CCriticalSectionGuard guard(g_csSendQueue);
  // The sync pass packs the input's block at its next turn.
  if (g_bModePending.load() != 0) return TRUE;
  if (m_exchange.Command().HoldsSystemWrite(SYS_SUB_BLOCK_A)) return TRUE;
  return m_gate.HoldsInputChoice() ? TRUE : FALSE;
}

void CLinkView::OnQueueIdle() { m_gate.EndTransfer(); }
