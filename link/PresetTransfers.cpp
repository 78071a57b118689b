// Whole-preset transfers and the preset manager's device side.
#include "link/PresetTransfers.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "link/ConnectGlobals.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/PresetTransferHost.h"
#include "link/ProgressSink.h"
#include "link/SendGate.h"
#include "link/TransferCutNotice.h"
#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/FrameBuilders.h"
#include "model/IShellServices.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LangText.h"
#include "model/Music_InData.h"
#include "model/PresetFileFormat.h"
#include "model/ShellGlobals.h"

namespace {

const char* const kNameEmptyCn = "机器预置场景名不能为空!";
const char* const kNameEmptyEn = "The machine preset name can not be empty!";
const char* const kNameBlankCn = "机器预置场景名不能全为空格!";
const char* const kNameBlankEn = "The machine preset name can not be all spaces!";
const char* const kNameUsedCn = "已有相同的机器预置场景名!";
const char* const kNameUsedEn = "Have been the same machine preset name!";

// Bytes of a stored name compared for "already used".
constexpr int kNameCompareBytes = 13;

bool IsMachinePreset(int preset) { return preset >= 1 && preset <= STORED_PRESET_COUNT; }

}  // namespace

CPresetTransfers::CPresetTransfers(IPresetTransferHost& host, CSendGate& gate, CKTVCommand& queue)
    : m_host(host), m_gate(gate), m_queue(queue) {}

// ---- A transfer's records ---------------------------------------------------------------

CPresetTransfers::CQueuing::CQueuing(CPresetTransfers& transfers, TransferKind kind, int preset, int channel)
    : m_transfers(transfers), m_kind(kind), m_nPreset(preset), m_nChannel(channel) {
  m_transfers.m_queue.SetQueuingTransfer(++m_transfers.m_nTransfersQueued);
}

CPresetTransfers::CQueuing::~CQueuing() { End(); }

// The transfers all of whose records went out are forgotten here, so the
// list holds only those that may still be under way.
void CPresetTransfers::CQueuing::End() {
  if (std::exchange(m_bEnded, true)) return;
  m_transfers.m_queue.SetQueuingTransfer(0);
  std::vector<QueuedTransfer>& queued = m_transfers.m_queued;
  std::erase_if(queued, [this](const QueuedTransfer& t) { return m_transfers.m_queue.QueuedOf(t.id).empty(); });
  const unsigned id = m_transfers.m_nTransfersQueued;
  std::vector<TransferRecordPart> parts = CTransferCut::PartsOf(m_transfers.m_queue.QueuedOf(id));
  if (parts.empty()) return;
  queued.push_back({id, CTransferCut(m_kind, m_nPreset, m_nChannel, std::move(parts))});
}

unsigned CPresetTransfers::TransferUnderWay() const {
  CCriticalSectionGuard guard(g_csSendQueue);
  if (!m_gate.Session().IsLinked()) return 0;
  for (auto t = m_queued.rbegin(); t != m_queued.rend(); ++t)
    if (!m_queue.QueuedOf(t->id).empty()) return t->id;
  return 0;
}

// Records go out in order: those left of a transfer are its last ones, the
// first of them maybe on the wire (put there at least once).
std::vector<CTransferCut> CPresetTransfers::CutNow(bool readUndone) const {
  std::vector<CTransferCut> cuts;
  for (const QueuedTransfer& transfer : m_queued) {
    const std::vector<const CSendData*> left = m_queue.QueuedOf(transfer.id);
    if (left.empty()) continue;
    const bool onTheWire = left.front() == m_queue.GetHeadSendData() && left.front()->GetRetry() > 0;
    cuts.push_back(transfer.records);
    cuts.back().SetCut(static_cast<int>(left.size()), onTheWire, readUndone);
  }
  return cuts;
}

CTransferCutNotice CPresetTransfers::LeavingNow() const {
  CCriticalSectionGuard guard(g_csSendQueue);
  return CTransferCutNotice(CutNow(false));
}

void CPresetTransfers::HoldTransfersUnderWay() {
  CCriticalSectionGuard guard(g_csSendQueue);
  m_queue.HoldTransfersThrough(m_nTransfersQueued);
}

void CPresetTransfers::LetHeldTransfersGo() {
  CCriticalSectionGuard guard(g_csSendQueue);
  m_queue.HoldTransfersThrough(0);
}

bool CPresetTransfers::WasCut(unsigned transfer) const {
  CCriticalSectionGuard guard(g_csSendQueue);
  return std::find(m_cutIds.begin(), m_cutIds.end(), transfer) != m_cutIds.end();
}

// What is left is never sent: the next link starts with an empty queue.
void CPresetTransfers::NoteLinkClosing(bool readUndone) {
  CCriticalSectionGuard guard(g_csSendQueue);
  for (CTransferCut& cut : CutNow(readUndone)) m_cut.push_back(std::move(cut));
  for (const QueuedTransfer& transfer : m_queued)
    if (!m_queue.QueuedOf(transfer.id).empty()) m_cutIds.push_back(transfer.id);
  m_queued.clear();
}

std::string CPresetTransfers::TakeCutNotice(bool chinese) {
  return CTransferCutNotice(std::exchange(m_cut, {})).Text(chinese);
}

// ---- Batches ------------------------------------------------------------------------

void CPresetTransfers::InitProgress() const {
  if (IProgressSink* bar = g_pProgressCtrl.load()) {
    bar->SetRange(0, m_nTransferCount);
    bar->SetPos(0);
  }
}

void CPresetTransfers::QueueCounted(const CDoorPass& pass, std::unique_ptr<CSendData> record) {
  if (!record) return;
  record->SetProgressPos(TakePosition());
  m_gate.QueueUserFrame(pass, std::move(record));
}

// The view's bar and the transfer dialog follow the batch just queued.
void CPresetTransfers::StartTransferDisplay() {
  m_host.SetViewProgressRange(m_nTransferCount);
  InitProgress();
  m_gate.BeginTransfer();
  m_host.ShowTransferProgress(TRUE);
}

// Without a device the file stays in the program alone.
void CPresetTransfers::SendLoadedPresetData(const CDoorPass& pass, int kind) {
  if (!pass.Sends()) return;
  if (kind == FILE_KIND_PRESET)
    QueuePresetWrite(pass, 0, FALSE);
  else if (kind == FILE_KIND_ALL_PRESETS)
    QueueAllPresetsWrite(pass);
}

void CPresetTransfers::QueuePresetWrite(const CDoorPass& pass, int preset, BOOL packed) {
  if (!pass.Sends() || preset < 0 || preset > STORED_PRESET_COUNT) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  // A store's batch writes the working preset's name itself, before the
  // number: a name mark left for the sync pass would send the name again
  // and set the number the store just gave back to 0, which the device
  // keeps.
  if (packed) g_bNameChanged = 0;
  m_nTransferCount = 0;
  CQueuing transfer(*this, packed ? TransferKind::PresetStore : TransferKind::PresetFileLoad, preset);
  if (packed) {
    if (CKTV_Data* model = m_host.GetModelRoot()) model->PackImage();
  } else {
    m_gate.SendMasterOn(pass, FALSE);
  }
  g_SysData[SYS_CUR_PRESET] = static_cast<BYTE>(preset);
  QueueCounted(pass, BuildSystemWriteFrame(SYS_SUB_PRESET_NAME, preset));
  if (packed) {
    QueueCounted(pass, BuildSystemWriteFrame(SYS_SUB_PRESET_NAME, 0));
    QueueCounted(pass, BuildSystemWriteFrame(SYS_SUB_CUR_PRESET, 0));
  }
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) {
    QueueCounted(pass, BuildBlockWriteFrame(preset, FRAME_TYPE_MUSIC, channel, TRUE, TRUE));
  }
  for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
    std::unique_ptr<CSendData> record = BuildBlockWriteFrame(preset, FRAME_TYPE_OUTPUT, channel, TRUE, TRUE);
    if (channel < OUT_CHANNEL_COUNT - 1) {
      QueueCounted(pass, std::move(record));
    } else if (record) {
      // The last block's reply fills the bar: it takes the final count.
      record->SetStepNotify(TRUE);
      record->SetProgressPos(m_nTransferCount);
      m_gate.QueueUserFrame(pass, std::move(record));
    }
  }
  if (!packed) m_gate.SendMasterOn(pass, TRUE);
  transfer.End();
  g_bPresetDirty = 0;
  StartTransferDisplay();
}

void CPresetTransfers::QueueAllPresetsWrite(const CDoorPass& pass) {
  if (!pass.Sends()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  m_nTransferCount = 0;
  CQueuing transfer(*this, TransferKind::AllPresetsFileLoad);
  const BYTE masterOn = g_SysData[SYS_MASTER_ON];
  m_gate.SendMasterOn(pass, FALSE);
  m_gate.QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_ROLES, 0));
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) {
    QueueCounted(pass, BuildBlockWriteFrame(0, FRAME_TYPE_MUSIC, channel, TRUE, TRUE));
  }
  for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
    QueueCounted(pass, BuildBlockWriteFrame(0, FRAME_TYPE_OUTPUT, channel, TRUE, TRUE));
  }
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    QueueCounted(pass, BuildSystemWriteFrame(SYS_SUB_PRESET_NAME, preset));
    for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) {
      QueueCounted(pass, BuildBlockWriteFrame(preset, FRAME_TYPE_MUSIC, channel, FALSE, TRUE));
    }
    for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
      std::unique_ptr<CSendData> record = BuildBlockWriteFrame(preset, FRAME_TYPE_OUTPUT, channel, FALSE, TRUE);
      if (record && preset == STORED_PRESET_COUNT && channel == OUT_CHANNEL_COUNT - 1) record->SetStepNotify(TRUE);
      QueueCounted(pass, std::move(record));
    }
  }
  // System block B goes out with the master switch as it was.
  g_SysData[SYS_MASTER_ON] = masterOn;
  m_gate.QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_BLOCK_A, 0));
  m_gate.QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_BLOCK_B, 0));
  transfer.End();
  // The file's input waits behind its presets: a status posted before it
  // would show the device's old input until the device takes the file's.
  m_host.FlushDeviceStatus();
  g_bPresetDirty = 0;
  StartTransferDisplay();
}

// The door is asked before the file dialog, so a refused read asks for no
// file, and again after it, since the link may have changed meanwhile.
BOOL CPresetTransfers::ReadAllPresetsToFile() {
  CDoorPass pass = m_gate.PassDoor(UserSend::AllPresetsRead);
  if (pass.Offline()) m_host.TellNoDevice(false);
  if (!pass.Sends()) return FALSE;
  if (!m_host.AskAllPresetsPath()) return FALSE;
  pass = m_gate.Rejudge(std::move(pass));
  if (pass.Offline()) m_host.TellNoDevice(false);
  if (!pass.Sends()) return FALSE;
  CCriticalSectionGuard guard(g_csSendQueue);
  m_nTransferCount = 0;
  CQueuing transfer(*this, TransferKind::AllPresetsRead);
  for (int preset = 1; preset <= STORED_PRESET_COUNT; ++preset) {
    for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) {
      QueueCounted(pass, BuildBlockReadFrame(preset, FRAME_TYPE_MUSIC, channel, FALSE, TRUE));
    }
    for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
      std::unique_ptr<CSendData> record = BuildBlockReadFrame(preset, FRAME_TYPE_OUTPUT, channel, FALSE, TRUE);
      if (record && preset == STORED_PRESET_COUNT && channel == OUT_CHANNEL_COUNT - 1) record->SetLastInBatch(TRUE);
      QueueCounted(pass, std::move(record));
    }
  }
  transfer.End();
  StartTransferDisplay();
  return TRUE;
}

// The switch is sent off, then the whole block (off inside), then the switch
// as it was. The basic stamp is cleared after each change so the sync pass
// does not send the switch once more.
void CPresetTransfers::SendMusicChannel(const CDoorPass& pass, int channel) {
  CKTV_Data* model = m_host.GetModelRoot();
  if (!model || channel < 0 || channel >= MUSIC_CHANNEL_COUNT) return;
  if (!pass.Sends()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  CMusic_InData* music = model->GetMusicData(channel);
  if (!music) return;
  const CQueuing transfer(*this, TransferKind::MusicChannelSend, 0, channel);
  m_gate.SendMasterOn(pass, FALSE);
  const int on = music->GetOn();
  music->SetOn(0);
  music->SetBasicStamp(0);
  m_gate.QueueUserFrame(pass, music->PackBasic(TRUE));
  music->PackRecord();
  m_gate.QueueUserFrame(pass, BuildBlockWriteFrame(0, FRAME_TYPE_MUSIC, channel, TRUE, TRUE));
  music->SetOn(on);
  music->SetBasicStamp(0);
  m_gate.QueueUserFrame(pass, music->PackBasic(TRUE));
  m_gate.SendMasterOn(pass, TRUE);
}

void CPresetTransfers::SendOutputChannels(const CDoorPass& pass, const std::vector<int>& channels) {
  if (!m_host.GetModelRoot() || channels.empty() || !pass.Sends()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  const CQueuing transfer(*this, TransferKind::OutputChannelSend);
  for (int channel : channels) QueueOutputChannel(pass, channel);
}

void CPresetTransfers::QueueOutputChannel(const CDoorPass& pass, int channel) {
  CKTV_OutData* output = m_host.GetModelRoot()->GetOutData(channel);
  if (!output) return;
  const BYTE on = output->GetOn();
  output->SetOn(0);
  output->SetBasicStamp(0);
  m_gate.QueueUserFrame(pass, output->PackBasic(TRUE));
  output->PackRecord();
  m_gate.QueueUserFrame(pass, BuildBlockWriteFrame(0, FRAME_TYPE_OUTPUT, channel, TRUE, TRUE));
  output->SetOn(on);
  output->SetBasicStamp(0);
  m_gate.QueueUserFrame(pass, output->PackBasic(TRUE));
}

void CPresetTransfers::LoadMachinePreset(int preset) {
  if (!IsMachinePreset(preset)) return;
  const CDoorPass pass = m_gate.PassDoor(UserSend::PresetLoad);
  ReadStoredPreset(pass, preset, g_Presets[preset - 1].abyName);
}

void CPresetTransfers::ReadStoredPreset(const CDoorPass& pass, int preset, const BYTE* name) {
  if (pass.Offline()) m_host.TellNoDevice(false);
  if (!pass.Sends() || !IsMachinePreset(preset)) return;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    m_host.BeginStoredPresetRead(preset, name);
    m_nTransferCount = 0;
    const CQueuing transfer(*this, TransferKind::StoredPresetLoad, preset);
    m_gate.SendMasterOn(pass, FALSE);
    m_host.QueueBlockReads(preset);
    InitProgress();
    QueueCounted(pass, BuildSystemWriteFrame(SYS_SUB_PRESET_NAME, 0));
    m_gate.SendMasterOn(pass, TRUE);
  }
  // The phase changes once the pass has queued all it writes.
  m_gate.BeginPresetRead();
  m_host.ShowTransferProgress(TRUE);
}

BOOL CPresetTransfers::StoreMachinePreset(int preset, const std::string& name) {
  if (!IsMachinePreset(preset)) return FALSE;
  if (name.empty()) {
    m_host.AskPerson(LangText(Zh(kNameEmptyCn), En(kNameEmptyEn)), MSGBOX_TYPE_OK);
    return FALSE;
  }
  if (IsBlank(name)) {
    m_host.AskPerson(LangText(Zh(kNameBlankCn), En(kNameBlankEn)), MSGBOX_TYPE_OK);
    return FALSE;
  }
  BYTE field[PRESET_NAME_SIZE] = {};
  if (!StringToBytes(field, PRESET_NAME_SIZE, name)) return FALSE;  // the reason shown
  bool used = false;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    used = IsNameUsed(preset - 1, field, TRUE, kNameCompareBytes) != FALSE;
  }
  if (used) {
    m_host.AskPerson(LangText(Zh(kNameUsedCn), En(kNameUsedEn)), MSGBOX_TYPE_OK);
    return FALSE;
  }
  // Without a device nothing is written, so no name changes either; the
  // user is told why (the link's failure message, or that none is connected).
  // While a read runs, the image would be packed from data it is about to
  // replace: the door refuses and says so.
  const CDoorPass pass = m_gate.PassDoor(UserSend::PresetSaveAs);
  if (pass.Offline()) m_host.TellNoDevice(true);
  if (!pass.Sends()) return FALSE;
  std::string shown;
  {
    // The names change in the hold that queues the store: a sync pass in
    // between would find the image still dirty and rename it "Custom".
    CCriticalSectionGuard guard(g_csSendQueue);
    std::memcpy(g_Presets[preset - 1].abyName, field, PRESET_NAME_SIZE);
    std::memcpy(g_CurPreset.abyName, field, PRESET_NAME_SIZE);
    QueuePresetWrite(pass, preset, TRUE);
    shown = BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
  }
  m_host.ShowPresetNameText(shown);
  return TRUE;
}

BOOL CPresetTransfers::DeleteMachinePreset(int preset, BOOL ask) {
  if (!IsMachinePreset(preset)) return FALSE;
  if (ask) {
    const std::string number = std::to_string(preset);
    const std::string question =
        LangText(Zh("是否删除第" + number + "组场景?"), En("Are you delete No." + number + " preset?"));
    if (m_host.AskPerson(question, MSGBOX_TYPE_YESNO) != MSGBOX_ANSWER_YES) return FALSE;
  }
  // A question answered while a read runs passes the same door.
  const CDoorPass pass = m_gate.PassDoor(UserSend::PresetDelete);
  if (!pass.Sends()) return FALSE;
  // The name goes and, for the current preset, the number with it, in the
  // hold that queues their writes.
  CCriticalSectionGuard guard(g_csSendQueue);
  std::memset(g_Presets[preset - 1].abyName, 0, PRESET_NAME_SIZE);
  if (g_SysData[SYS_CUR_PRESET] == preset) {
    QueuePresetName(pass, preset);
  } else {
    m_gate.DeliverSystemItem(pass, SYS_SUB_PRESET_NAME, preset);
  }
  return TRUE;
}

void CPresetTransfers::QueuePresetName(const CDoorPass& pass, int preset) {
  if (preset < 0 || preset > STORED_PRESET_COUNT) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  g_SysData[SYS_CUR_PRESET] = 0;
  m_gate.QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_PRESET_NAME, preset));
  m_gate.QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_CUR_PRESET, 0));
  // The device's working preset now goes by its own name, which need not be
  // the one the program shows: a read that found a stored preset current
  // showed that preset's name instead. The device gets the program's.
  m_gate.QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_PRESET_NAME, 0));
}
