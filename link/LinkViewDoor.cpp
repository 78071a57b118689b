// The door every send a user causes passes: the link's phase decides
// (link/SendDoor.h), a refusal is said in the program's box and language,
// and what the door holds goes out once the device's data are in.
#include "link/LinkView.h"

#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/ShellGlobals.h"

namespace {

const char* const kReadingDeviceCn = "正在读取设备数据，请在数据传输结束后再试。";
const char* const kReadingDeviceEn =
    "The device's data are being read: try again when the data transmission has ended.";
const char* const kUpdatingCn = "正在更新固件，请在更新结束后再试。";
const char* const kUpdatingEn = "The firmware is being updated: try again when the update has ended.";

UserSend ActionOfSystemItem(int subType) {
  switch (subType) {
    case SYS_SUB_WIFI_RESET: return UserSend::FactoryReset;
    case SYS_SUB_MODE_TABLE: return UserSend::ModePreset;
    default: return UserSend::SystemItem;
  }
}

}  // namespace

CDoorPass CLinkView::PassDoor(UserSend action, int item) {
  const LinkPhase phase = m_session.Phase();
  // An action that names no item counts as one the read is yet to bring.
  const bool stillToBeRead = item < 0 || (m_session.IsAwaitingDeviceData() && IsSystemItemStillToBeRead(item));
  const DoorVerdict verdict = CSendDoor::Decide(action, phase, stillToBeRead);
  if (verdict == DoorVerdict::Refuse) ShowRefusal();
  return CDoorPass(action, verdict);
}

void CLinkView::ShowRefusal() {
  const bool updating = m_session.Phase() == LinkPhase::Updating;
  const std::string text = updating ? LangText(kUpdatingCn, kUpdatingEn) : LangText(kReadingDeviceCn, kReadingDeviceEn);
  ShowMsgBox(text, MSGBOX_TYPE_OK, g_bChinese ? MSG_PROMPT_CN : MSG_PROMPT_EN);
}

bool CLinkView::IsSystemItemStillToBeRead(int subType) const {
  CCriticalSectionGuard guard(g_csSendQueue);
  return m_KTVCommand.HoldsSystemRead(subType) != FALSE;
}

void CLinkView::QueueUserFrame(const CDoorPass& pass, std::unique_ptr<CSendData> record) {
  if (!pass.Sends() || !record) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  m_KTVCommand.AddSendData(std::move(record));
}

void CLinkView::SendMasterOn(const CDoorPass& pass, BOOL restore) {
  if (!pass.Sends()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  QueueMasterOn(restore);
}

void CLinkView::DeliverSystemItem(const CDoorPass& pass, int subType, int preset) {
  if (pass.Sends()) {
    QueueSystemWrite(subType, preset);
  } else if (pass.Held()) {
    m_heldItems.insert({subType, preset});
  }
}

void CLinkView::SendSystemItem(int subType, int preset) {
  DeliverSystemItem(PassDoor(ActionOfSystemItem(subType), subType), subType, preset);
}

// Online the sync pass sends the block once for many moves of a fader.
void CLinkView::RaisePending(std::atomic<int>& flag, BOOL raise, UserSend action, int block) {
  if (!raise) {
    flag = 0;
    return;
  }
  const CDoorPass pass = PassDoor(action, block);
  if (pass.Sends()) flag = 1;
  if (pass.Held()) m_heldItems.insert({block, 0});
}

void CLinkView::SetMasterPending(BOOL flag) {
  RaisePending(g_bMasterPending, flag, UserSend::MasterLevel, SYS_SUB_BLOCK_B);
}

void CLinkView::SetModePending(BOOL flag) { RaisePending(g_bModePending, flag, UserSend::InputMode, SYS_SUB_BLOCK_A); }

void CLinkView::SendHeldItems() {
  std::set<std::pair<int, int>> held;
  held.swap(m_heldItems);
  for (const auto& [subType, preset] : held) QueueSystemWrite(subType, preset);
}
