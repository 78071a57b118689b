// The send gate: the phase and its listeners, the door, the held items and
// what the sync pass may send.
#include "link/SendGate.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "link/ConnectGlobals.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "model/ModeTableRead.h"
#include "model/ShellGlobals.h"
#include "protocol/PresetImage.h"
#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

namespace {

const char* const kReadingDeviceCn = "正在读取设备数据，请在数据传输结束后再试。";
const char* const kReadingDeviceEn =
    "The device's data are being read: try again when the data transmission has ended.";
const char* const kUpdatingCn = "正在更新固件，请在更新结束后再试。";
const char* const kUpdatingEn = "The firmware is being updated: try again when the update has ended.";
const char* const kNoModeTableCn = "未能读取设备的模式表，无法从软件切换模式。";
const char* const kNoModeTableEn =
    "The device's mode table could not be read: the mode cannot be changed from the program.";

UserSend ActionOfSystemItem(int subType) {
  switch (subType) {
    case SYS_SUB_WIFI_RESET: return UserSend::FactoryReset;
    case SYS_SUB_MODE_TABLE: return UserSend::ModePreset;
    default: return UserSend::SystemItem;
  }
}

bool NamesTheCallsItem(const SendDoorRule& rule) {
  return rule.systemItems.size() == 1 && rule.systemItems.front() == kItemOfTheCall;
}

[[noreturn]] void GateFault(const std::string& what, UserSend action) {
  throw std::logic_error("the send gate: " + what + " (" + CSendDoor::RuleOf(action).name + ")");
}

}  // namespace

CSendGate::CSendGate(CKTVCommand& queue, ISendGateHost& host) : m_queue(queue), m_host(host) {}

// ---- The phase ---------------------------------------------------------------------

void CSendGate::AddPhaseListener(IPhaseListener* listener) {
  std::lock_guard<std::mutex> lock(m_listenersLock);
  if (listener && std::find(m_listeners.begin(), m_listeners.end(), listener) == m_listeners.end())
    m_listeners.push_back(listener);
}

void CSendGate::RemovePhaseListener(IPhaseListener* listener) {
  std::lock_guard<std::mutex> lock(m_listenersLock);
  m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener), m_listeners.end());
}

void CSendGate::Tell(LinkPhase from, LinkPhase to) {
  if (from == to) return;
  // A listener may take itself off while it hears the change.
  std::vector<IPhaseListener*> listeners;
  {
    std::lock_guard<std::mutex> lock(m_listenersLock);
    listeners = m_listeners;
  }
  for (IPhaseListener* listener : listeners) listener->OnLinkPhaseChanged(from, to);
}

// Every transition runs under g_csSendQueue: the sync pass judges its row
// and checks its pass under that lock on the link's thread, so no phase
// change can fall between the two. The phase before and after are read in
// the same hold, so the changes listeners hear are each one transition's.
template <class Transition>
void CSendGate::Enter(Transition transition) {
  // The sync pass holds g_csSendQueue while it waits for the model's lock:
  // a transition taken the other way round could deadlock with it.
  if (g_csModel.IsHeldByThisThread() && !g_csSendQueue.IsHeldByThisThread())
    throw std::logic_error("the send gate: a phase change under the model's lock alone");
  LinkPhase from;
  LinkPhase to;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    from = m_session.Phase();
    transition();
    to = m_session.Phase();
  }
  Tell(from, to);
}

void CSendGate::Enter(void (CLinkSession::*transition)()) {
  Enter([this, transition] { (m_session.*transition)(); });
}

void CSendGate::Open(LinkPhase first) {
  Enter([this, first] { m_session.Open(first); });
}

void CSendGate::BeginDeviceRead() { Enter(&CLinkSession::BeginDeviceRead); }

void CSendGate::BeginPresetRead() { Enter(&CLinkSession::BeginPresetRead); }

// Online and what the door held queued in one hold: the sync pass never
// sees the new phase before the held items are in the queue.
bool CSendGate::TakeDeviceData() {
  bool taken = false;
  Enter([this, &taken] {
    taken = m_session.TakeDeviceData();
    if (taken) SendHeldItems();
  });
  return taken;
}

void CSendGate::BeginTransfer() { Enter(&CLinkSession::BeginTransfer); }

void CSendGate::BeginFactoryReset() { Enter(&CLinkSession::BeginFactoryReset); }

void CSendGate::EndTransfer() { Enter(&CLinkSession::EndTransfer); }

void CSendGate::Close() {
  Enter([this] {
    m_held.clear();
    m_session.Close();
  });
}

void CSendGate::EnterPhase(LinkPhase phase) {
  Close();
  if (phase == LinkPhase::Closed) return;
  Open(phase);
  if (phase == LinkPhase::Connecting || phase == LinkPhase::Updating) return;
  BeginDeviceRead();
  if (phase == LinkPhase::ReadingDevice) return;
  TakeDeviceData();
  if (phase == LinkPhase::ReadingPreset) BeginPresetRead();
  if (phase == LinkPhase::Transferring) BeginTransfer();
  if (phase == LinkPhase::FactoryReset) BeginFactoryReset();
}

// ---- Judging -----------------------------------------------------------------------

CDoorPass CSendGate::PassDoor(UserSend action) {
  const SendDoorRule& rule = CSendDoor::RuleOf(action);
  if (NamesTheCallsItem(rule)) GateFault("asked without the item it writes", action);
  return Judge(action, rule.systemItems, true);
}

CDoorPass CSendGate::PassDoorForItem(int subType) {
  const UserSend action = ActionOfSystemItem(subType);
  const SendDoorRule& rule = CSendDoor::RuleOf(action);
  if (NamesTheCallsItem(rule)) return Judge(action, {subType}, true);
  const auto& items = rule.systemItems;
  if (std::find(items.begin(), items.end(), subType) == items.end())
    GateFault("an item its row does not write", action);
  return Judge(action, items, true);
}

CDoorPass CSendGate::Rejudge(CDoorPass pass) {
  if (pass.Serial() == m_session.Serial()) return pass;
  return Judge(pass.Action(), pass.Items(), true);
}

CDoorPass CSendGate::Judge(UserSend action, std::vector<int> items, bool tell) {
  // A refusal shows a box, which must never hold the I/O thread up.
  if (tell && g_csSendQueue.IsHeldByThisThread()) GateFault("asked under the send-queue lock", action);
  const unsigned serial = m_session.Serial();
  const DoorDecision decision = CSendDoor::Decide(CSendDoor::RuleOf(action), StateFor(items));
  if (tell && decision.verdict == DoorVerdict::Refuse) ShowRefusal(decision.refusal);
  return CDoorPass(action, decision, std::move(items), serial);
}

DoorState CSendGate::StateFor(const std::vector<int>& items) const {
  DoorState state;
  state.phase = m_session.Phase();
  state.deviceModeTable = g_bWholeModeTableRead.load() != 0;
  if (m_session.IsAwaitingDeviceData()) {
    for (int item : items) state.itemStillToBeRead = state.itemStillToBeRead || IsSystemItemStillToBeRead(item);
  }
  return state;
}

void CSendGate::ShowRefusal(DoorRefusal why) {
  std::string text;
  switch (why) {
    case DoorRefusal::Updating: text = LangText(Zh(kUpdatingCn), En(kUpdatingEn)); break;
    case DoorRefusal::NoDeviceModeTable: text = LangText(Zh(kNoModeTableCn), En(kNoModeTableEn)); break;
    case DoorRefusal::None:
    case DoorRefusal::DeviceDataAwaited: text = LangText(Zh(kReadingDeviceCn), En(kReadingDeviceEn)); break;
  }
  m_host.ShowGateRefusal(text);
}

bool CSendGate::IsSystemItemStillToBeRead(int subType) const {
  CCriticalSectionGuard guard(g_csSendQueue);
  return m_queue.HoldsSystemRead(subType) != FALSE;
}

// ---- Queueing with a pass ------------------------------------------------------------

void CSendGate::CheckPhaseOf(const CDoorPass& pass) const {
  if (pass.Serial() != m_session.Serial()) GateFault("a pass of an earlier phase reached the queue", pass.Action());
}

void CSendGate::CheckPass(const CDoorPass& pass, const CSendData& record) const {
  CheckPhaseOf(pass);
  const std::vector<BYTE>& frame = record.GetFrame();
  if (static_cast<int>(frame.size()) <= FRAME_POS_CHANNEL) GateFault("a frame too short to judge", pass.Action());
  const BYTE type = frame[FRAME_POS_TYPE];
  const SendDoorRule& rule = CSendDoor::RuleOf(pass.Action());
  if (type == FRAME_TYPE_SYSTEM) {
    if (!pass.Covers(frame[FRAME_POS_CHANNEL]))
      GateFault("system item " + std::to_string(frame[FRAME_POS_CHANNEL]) + ", which its pass was not given for",
                pass.Action());
  } else if (!IsRecordType(type) || rule.data != DeviceData::Channels) {
    GateFault("channel data its row does not move", pass.Action());
  }
}

// Checked and queued in one hold, so the phase it is checked against is the
// one it is queued in.
void CSendGate::Admit(const CDoorPass& pass, std::unique_ptr<CSendData> record) {
  CCriticalSectionGuard guard(g_csSendQueue);
  CheckPass(pass, *record);
  record->Admit(SendAdmission::User);
  m_queue.AddSendData(std::move(record));
}

void CSendGate::QueueUserFrame(const CDoorPass& pass, std::unique_ptr<CSendData> record) {
  if (!pass.Sends() || !record) return;
  Admit(pass, std::move(record));
}

void CSendGate::SendMasterOn(const CDoorPass& pass, BOOL restore) {
  if (!pass.Sends()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  if (restore) {
    g_SysData[SYS_MASTER_ON] = m_byMasterKept;
  } else {
    m_byMasterKept = g_SysData[SYS_MASTER_ON];
    g_SysData[SYS_MASTER_ON] = 0;
  }
  QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_BLOCK_B, 0));
}

void CSendGate::DeliverSystemItem(const CDoorPass& pass, int subType, int preset) {
  if (!pass.Sends() && !pass.Held()) return;
  if (!pass.Covers(subType)) GateFault("a system item its pass was not given for", pass.Action());
  if (pass.Sends()) return QueueSystemWrite(pass, subType, preset);
  Hold(pass, {subType}, preset);
}

// The mode table goes out whole: the door lets it through only once the
// program holds the device's own (a row that needs it).
// The system bytes are packed, the frame checked and queued, and a factory
// reset's phase entered, in one hold.
void CSendGate::QueueSystemWrite(const CDoorPass& pass, int subType, int preset) {
  const bool factoryReset = subType == SYS_SUB_WIFI_RESET;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    std::unique_ptr<CSendData> record = BuildSystemWriteFrame(subType, preset);
    if (!record) return;
    if (factoryReset) record->SetLongWait(TRUE);
    Admit(pass, std::move(record));
    if (factoryReset) BeginFactoryReset();
  }
  // The advanced settings' own reset: its dialog is the one covered.
  if (factoryReset) m_host.ShowFactoryResetStarted();
}

// An item held twice goes out once.
void CSendGate::Hold(const CDoorPass& pass, const std::vector<int>& subTypes, int preset) {
  CCriticalSectionGuard guard(g_csSendQueue);
  CheckPhaseOf(pass);
  for (int subType : subTypes) m_held.emplace(std::make_pair(subType, preset), pass.Action());
}

void CSendGate::SendSystemItem(int subType, int preset) {
  DeliverSystemItem(PassDoorForItem(subType), subType, preset);
}

// Online the sync pass sends the block once for many moves of a fader.
void CSendGate::RaisePending(std::atomic<int>& flag, BOOL raise, UserSend action) {
  if (!raise) {
    flag = 0;
    return;
  }
  const CDoorPass pass = PassDoor(action);
  if (pass.Sends()) flag = 1;
  if (pass.Held()) Hold(pass, pass.Items(), 0);
}

void CSendGate::SetMasterPending(BOOL flag) { RaisePending(g_bMasterPending, flag, UserSend::MasterLevel); }

void CSendGate::SetModePending(BOOL flag) { RaisePending(g_bModePending, flag, UserSend::InputMode); }

bool CSendGate::HoldsInputChoice() const {
  CCriticalSectionGuard guard(g_csSendQueue);
  return std::any_of(m_held.begin(), m_held.end(),
                     [](const auto& held) { return held.first.first == SYS_SUB_BLOCK_A; });
}

// Each held item's action is judged again now the data are in, quietly:
// the user was told nothing when it was held.
void CSendGate::SendHeldItems() {
  CCriticalSectionGuard guard(g_csSendQueue);
  std::map<std::pair<int, int>, UserSend> held;
  held.swap(m_held);
  for (const auto& [item, action] : held) {
    const auto [subType, preset] = item;
    const CDoorPass pass = Judge(action, {subType}, false);
    if (pass.Sends()) QueueSystemWrite(pass, subType, preset);
  }
}

// ---- The link's own frames and the sync pass ------------------------------------------

void CSendGate::QueueLinkFrame(std::unique_ptr<CSendData> record) {
  if (!record) return;
  record->Admit(SendAdmission::Link);
  CCriticalSectionGuard guard(g_csSendQueue);
  m_queue.AddSendData(std::move(record));
}

void CSendGate::QueueLinkSystemWrite(int subType, int preset) {
  if (!m_session.IsLinked()) return;
  QueueLinkFrame(BuildSystemWriteFrame(subType, preset));
}

std::unique_ptr<CSendData> CSendGate::NextSyncRecord() {
  // Built only when it goes: this runs at every pass of the link's thread.
  const auto idlePoll = [] {
    std::unique_ptr<CSendData> poll = BuildItemWriteFrame(FRAME_TYPE_IDLE_POLL, 0, 0);
    if (poll) poll->Admit(SendAdmission::Link);
    return poll;
  };
  const CDoorPass pass = Judge(UserSend::SyncPass, CSendDoor::RuleOf(UserSend::SyncPass).systemItems, false);
  if (!pass.Sends() || !m_changeSource) return idlePoll();
  std::unique_ptr<CSendData> record = m_changeSource();
  if (!record) return idlePoll();
  if (record->IsSystemFrame(CMD_READ, SYS_SUB_STATUS) || record->Admission() == SendAdmission::Link) {
    record->Admit(SendAdmission::Link);
    return record;
  }
  CheckPass(pass, *record);
  record->Admit(SendAdmission::User);
  return record;
}
