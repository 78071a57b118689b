#include "link/SendDoor.h"

#include <stdexcept>

const std::vector<SendDoorRule>& CSendDoor::Rules() {
  static const std::vector<SendDoorRule> rules = {
      {UserSend::SystemItem, "system item", AwaitRule::HoldOnceRead},
      {UserSend::MasterLevel, "master level", AwaitRule::HoldOnceRead},
      {UserSend::InputMode, "input mode", AwaitRule::HoldOnceRead},
      {UserSend::SourceButton, "source button", AwaitRule::HoldOnceRead},
      {UserSend::ModePreset, "mode preset", AwaitRule::HoldOnceRead},
      {UserSend::ChannelReset, "channel reset", AwaitRule::Refuse},
      {UserSend::ChannelBlock, "channel block", AwaitRule::Refuse},
      {UserSend::OutputRouting, "output routing", AwaitRule::Refuse},
      {UserSend::LinkCopy, "link copy", AwaitRule::Refuse},
      {UserSend::Paste, "paste", AwaitRule::Refuse},
      {UserSend::PresetLoad, "preset load", AwaitRule::Refuse},
      {UserSend::PresetSaveAs, "preset save as", AwaitRule::Refuse},
      {UserSend::PresetDelete, "preset delete", AwaitRule::Refuse},
      {UserSend::AllPresetsRead, "all presets read", AwaitRule::Refuse},
      {UserSend::FileLoad, "file load", AwaitRule::Refuse},
      {UserSend::FirmwareUpdate, "firmware update", AwaitRule::Refuse},
      {UserSend::FactoryReset, "factory reset", AwaitRule::Refuse},
  };
  return rules;
}

const SendDoorRule& CSendDoor::RuleOf(UserSend action) {
  for (const SendDoorRule& rule : Rules()) {
    if (rule.action == action) return rule;
  }
  throw std::logic_error("the send door has no rule for this action");
}

DoorVerdict CSendDoor::Decide(UserSend action, LinkPhase phase, bool stillToBeRead) {
  switch (phase) {
    case LinkPhase::Closed: return DoorVerdict::Offline;
    case LinkPhase::Updating: return DoorVerdict::Refuse;
    case LinkPhase::Online:
    case LinkPhase::Transferring:
    case LinkPhase::FactoryReset: return DoorVerdict::Send;
    case LinkPhase::Connecting:
    case LinkPhase::ReadingDevice:
    case LinkPhase::ReadingPreset: break;
  }
  if (RuleOf(action).whileAwaited == AwaitRule::Refuse) return DoorVerdict::Refuse;
  const bool replaced = phase == LinkPhase::Connecting || stillToBeRead;
  return replaced ? DoorVerdict::Refuse : DoorVerdict::Hold;
}
