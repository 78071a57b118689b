// The door every send a user causes passes: the action's row decides from
// the link's phase (link/SendDoor.h), a refusal is said in the program's box
// and language, and what the door holds goes out once the device's data are
// in. Every frame a user's action queues carries its pass, which queues
// only what its row writes.
#include "link/LinkView.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "link/ConnectGlobals.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/IShellServices.h"
#include "model/ModeTableRead.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "protocol/SystemLayout.h"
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

// Maps a system item to the action whose row judges it: the wifi-reset item is judged as
// FactoryReset, the mode table as ModePreset, and any other item as SystemItem.
UserSend ActionOfSystemItem(int subType) {
  switch (subType) {
    case SYS_SUB_WIFI_RESET: return UserSend::FactoryReset;
    case SYS_SUB_MODE_TABLE: return UserSend::ModePreset;
    default: return UserSend::SystemItem;
  }
}

// True only when the row lists exactly one item and it is kItemOfTheCall, meaning the row writes
// whatever item the caller names rather than a fixed list.
bool NamesTheCallsItem(const SendDoorRule& rule) {
  return rule.systemItems.size() == 1 && rule.systemItems.front() == kItemOfTheCall;
}

// Misuse of the door by a caller throws logic_error, tagged with the row's name; it is not used
// for anything the device reports.
[[noreturn]] void DoorFault(const std::string& what, UserSend action) {
  throw std::logic_error("the door: " + what + " (" + CSendDoor::RuleOf(action).name + ")");
}

// The four channel-block frame types; CheckPassWrites accepts them only from rows whose data are
// Channels.
bool IsBlockFrame(BYTE type) {
  return type == FRAME_TYPE_MUSIC || type == FRAME_TYPE_OUTPUT || type == FRAME_TYPE_MIC || type == FRAME_TYPE_EFFECT;
}

}  // namespace

// ---- Judging -----------------------------------------------------------------------

CDoorPass CLinkView::PassDoor(UserSend action) {
  const SendDoorRule& rule = CSendDoor::RuleOf(action);
  // A row that writes the caller's item cannot be judged without one, so it must come through
  // PassDoorForItem.
  if (NamesTheCallsItem(rule)) DoorFault("asked without the item it writes", action);
  return PassDoorFor(action, rule.systemItems);
}

CDoorPass CLinkView::PassDoorForItem(int subType) {
  const UserSend action = ActionOfSystemItem(subType);
  const SendDoorRule& rule = CSendDoor::RuleOf(action);
  // For a row naming the call's item, the pass covers only subType; otherwise subType must be in
  // the row's list, and the pass covers the whole list.
  if (NamesTheCallsItem(rule)) return PassDoorFor(action, {subType});
  const auto& items = rule.systemItems;
  if (std::find(items.begin(), items.end(), subType) == items.end())
    DoorFault("an item its row does not write", action);
  return PassDoorFor(action, items);
}

CDoorPass CLinkView::Rejudge(CDoorPass pass) {
  // A pass judged in the current session is reused as it is; one from an older session is judged
  // again with its action and items, which may show a refusal box again.
  if (pass.Serial() == m_session.Serial()) return pass;
  return PassDoorFor(pass.Action(), pass.Items());
}

CDoorPass CLinkView::PassDoorFor(UserSend action, std::vector<int> items) {
  // A refusal shows a box, which must never hold the I/O thread up.
  if (g_csSendQueue.IsHeldByThisThread()) DoorFault("asked under the send-queue lock", action);
  // The serial is read before deciding, so the pass records the session it was judged against.
  const unsigned serial = m_session.Serial();
  const DoorDecision decision = CSendDoor::Decide(CSendDoor::RuleOf(action), StateFor(items));
  // After a refusal the pass is still returned with the Refuse verdict; callers act on Sends() and
  // Held(), not on whether a box appeared.
  if (decision.verdict == DoorVerdict::Refuse) ShowRefusal(decision.refusal);
  return CDoorPass(action, decision, std::move(items), serial);
}

DoorState CLinkView::StateFor(const std::vector<int>& items) const {
  DoorState state;
  state.phase = m_session.Phase();
  state.deviceModeTable = HasDeviceModeTable() != FALSE;
  // Outside the wait for device data, itemStillToBeRead stays false; during it, it becomes true if
  // any one item is still queued to be read, e.g. items {A, B} with only B queued gives true.
  if (m_session.IsAwaitingDeviceData()) {
    for (int item : items) state.itemStillToBeRead = state.itemStillToBeRead || IsSystemItemStillToBeRead(item);
  }
  return state;
}

void CLinkView::ShowRefusal(DoorRefusal why) {
  std::string text;
  switch (why) {
    case DoorRefusal::Updating: text = LangText(kUpdatingCn, kUpdatingEn); break;
    case DoorRefusal::NoDeviceModeTable: text = LangText(kNoModeTableCn, kNoModeTableEn); break;
    // None and DeviceDataAwaited share the reading-device text.
    case DoorRefusal::None:
    case DoorRefusal::DeviceDataAwaited: text = LangText(kReadingDeviceCn, kReadingDeviceEn); break;
  }
  ShowMsgBox(text, MSGBOX_TYPE_OK, LangPromptCode());
}

bool CLinkView::IsSystemItemStillToBeRead(int subType) const {
  CCriticalSectionGuard guard(g_csSendQueue);
  return m_KTVCommand.HoldsSystemRead(subType) != FALSE;
}

// ---- Queueing with a pass ------------------------------------------------------------

void CLinkView::CheckPassWrites(const CDoorPass& pass, const CSendData& record) const {
  const std::vector<BYTE>& frame = record.GetFrame();
  // The frame must reach index FRAME_POS_CHANNEL before its type and channel bytes are read; a
  // shorter frame throws.
  if (static_cast<int>(frame.size()) <= FRAME_POS_CHANNEL) DoorFault("a frame too short to judge", pass.Action());
  const BYTE type = frame[FRAME_POS_TYPE];
  const SendDoorRule& rule = CSendDoor::RuleOf(pass.Action());
  if (type == FRAME_TYPE_SYSTEM) {
    // For a system frame, the channel byte names the system item, which the pass must cover.
    if (!pass.Covers(frame[FRAME_POS_CHANNEL])) DoorFault("a system item its pass was not given for", pass.Action());
  } else if (!IsBlockFrame(type) || rule.data != DeviceData::Channels) {
    DoorFault("channel data its row does not move", pass.Action());
  }
}

void CLinkView::QueueUserFrame(const CDoorPass& pass, std::unique_ptr<CSendData> record) {
  // A held or refused pass queues nothing here, and the record is dropped.
  if (!pass.Sends() || !record) return;
  CheckPassWrites(pass, *record);
  CCriticalSectionGuard guard(g_csSendQueue);
  m_KTVCommand.AddSendData(std::move(record));
}

void CLinkView::SendMasterOn(const CDoorPass& pass, BOOL restore) {
  if (!pass.Sends()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  // With restore FALSE, the current master-on byte is kept before it is zeroed; with TRUE, the
  // kept byte is put back. Either way block B is then queued.
  if (restore) {
    g_SysData[SYS_MASTER_ON] = m_byMasterKept;
  } else {
    m_byMasterKept = g_SysData[SYS_MASTER_ON];
    g_SysData[SYS_MASTER_ON] = 0;
  }
  QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_BLOCK_B, 0));
}

void CLinkView::DeliverSystemItem(const CDoorPass& pass, int subType, int preset) {
  // A refused pass returns silently; a held pass stores the item to be sent later by
  // SendHeldItems.
  if (!pass.Sends() && !pass.Held()) return;
  if (!pass.Covers(subType)) DoorFault("a system item its pass was not given for", pass.Action());
  if (pass.Sends()) {
    QueueSystemWrite(subType, preset);
  } else {
    HoldItems({subType}, preset);
  }
}

void CLinkView::HoldItems(const std::vector<int>& subTypes, int preset) {
  CCriticalSectionGuard guard(g_csSendQueue);
  // m_heldItems is a set of (item, preset) pairs: holding the same pair twice keeps one entry,
  // while the same item with two presets keeps both.
  for (int subType : subTypes) m_heldItems.insert({subType, preset});
}

void CLinkView::SendSystemItem(int subType, int preset) {
  DeliverSystemItem(PassDoorForItem(subType), subType, preset);
}

// Online the sync pass sends the block once for many moves of a fader.
void CLinkView::RaisePending(std::atomic<int>& flag, BOOL raise, UserSend action) {
  // Lowering clears the flag without judging.
  if (!raise) {
    flag = 0;
    return;
  }
  const CDoorPass pass = PassDoor(action);
  // A sending pass raises the flag for the sync pass; a held pass stores its items with preset 0.
  if (pass.Sends()) flag = 1;
  if (pass.Held()) HoldItems(pass.Items(), 0);
}

void CLinkView::SetMasterPending(BOOL flag) { RaisePending(g_bMasterPending, flag, UserSend::MasterLevel); }

void CLinkView::SetModePending(BOOL flag) { RaisePending(g_bModePending, flag, UserSend::InputMode); }

void CLinkView::SendHeldItems() {
  CCriticalSectionGuard guard(g_csSendQueue);
  std::set<std::pair<int, int>> held;
  // Swapping under the lock empties the member in one step, so each held pair is queued exactly
  // once, in the set's order (by item, then preset).
  held.swap(m_heldItems);
  for (const auto& [subType, preset] : held) QueueSystemWrite(subType, preset);
}
