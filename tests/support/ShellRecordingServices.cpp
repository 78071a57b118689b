// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "support/ShellRecordingServices.h"

#include "model/DataDefine.h"
#include "support/LinkViewTestAccess.h"

#include <algorithm>

CDoorPass CShellRecordingServices::PassDoor(UserSend action) {
  // A refusal is written down only when the door is closed. A pass is returned either way, with
  // the verdict that follows from `doorOpen`.
  if (!doorOpen) calls.push_back(std::string("refused ") + CSendDoor::RuleOf(action).name);
  return CLinkViewTestAccess::Pass(action, doorOpen ? DoorVerdict::Send : DoorVerdict::Refuse);
}

void CShellRecordingServices::SendSystemItem(int subType, int argument) {
  // A zero argument is left off the entry: (5, 0) gives "SendSystemItem 5", and (5, 7) gives
  // "SendSystemItem 5 7".
  calls.push_back("SendSystemItem " + std::to_string(subType) + (argument ? " " + std::to_string(argument) : ""));
  SystemItem item;
  item.subType = subType;
  // The item keeps a copy of g_SysData as it was at the moment of sending, so a test can check
  // what was sent even after the global changes.
  std::copy(std::begin(g_SysData), std::end(g_SysData), item.sys.begin());
  items.push_back(item);
}

void CShellRecordingServices::SendOutputRouting(const CDoorPass& /*pass*/, int output, BOOL all) {
  calls.push_back("SendOutputRouting " + std::to_string(output) + " " + std::to_string(all));
}

int CShellRecordingServices::ApplyLinkLR(const CDoorPass& /*pass*/, int direction) {
  Note("ApplyLinkLR", direction);
  return 0;
}

void CShellRecordingServices::PasteOutputChannel(const CDoorPass& /*pass*/, int source, int target) {
  calls.push_back("PasteOutputChannel " + std::to_string(source) + " " + std::to_string(target));
}

void CShellRecordingServices::ResetOutputEQ(const CDoorPass& /*pass*/) {
  calls.push_back("ResetOutputEQ");
  // The entry is written before the test's hook runs, so whatever the hook does comes after it in
  // `calls`.
  if (onResetOutputEQ) onResetOutputEQ();
}

void CShellRecordingServices::ResetMusicEQ(const CDoorPass& /*pass*/, int channel) {
  Note("ResetMusicEQ", channel);
  if (onResetMusicEQ) onResetMusicEQ(channel);
}

BOOL CShellRecordingServices::SaveOutputMapFile() {
  calls.push_back("SaveOutputMapFile");
  // Saving always reports FALSE.
  return FALSE;
}

std::optional<OutputMapContent> CShellRecordingServices::ReadOutputMapFile() {
  calls.push_back("ReadOutputMapFile");
  // It returns whatever the test put in `mapFile`, which is empty unless the test set it.
  return mapFile;
}

#endif
