// The door's table, one row per user action, and its decision from the phase.
#include "link/SendDoor.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "protocol/WireFrame.h"

namespace {

constexpr int kNameItem = SYS_SUB_PRESET_NAME;
constexpr int kCurrentItem = SYS_SUB_CUR_PRESET;
constexpr int kBlockA = SYS_SUB_BLOCK_A;
// Rows that write whole blocks name block B alongside the items they change, so that block's read
// must be in before such a row can be held.
constexpr int kBlockB = SYS_SUB_BLOCK_B;  // the master switch frames every burst of whole blocks
constexpr int kRoles = SYS_SUB_ROLES;

// Short names for the two await rules, so each row of the table fits on one line.
constexpr AwaitRule kHold = AwaitRule::HoldOnceRead;
constexpr AwaitRule kRefuse = AwaitRule::Refuse;

// Rows must follow the order of UserSend: CheckRow throws when a row's action differs from its
// index, and RuleOf finds a row by that index.
std::vector<SendDoorRule> MakeRules() {
  using D = DeviceData;
  return {
      {UserSend::SystemItem, "system item", {kItemOfTheCall}, D::None, kHold, false},
      {UserSend::MasterLevel, "master level", {kBlockB}, D::None, kHold, false},
      {UserSend::InputMode, "input mode", {kBlockA}, D::None, kHold, false},
      {UserSend::SourceButton, "source button", {kBlockA, kBlockB}, D::None, kHold, false},
      {UserSend::ModePreset, "mode preset", {SYS_SUB_MODE_TABLE}, D::None, kHold, true},
      {UserSend::ChannelReset, "channel reset", {kBlockB}, D::Channels, kRefuse, false},
      {UserSend::ChannelBlock, "channel block", {kBlockB}, D::Channels, kRefuse, false},
      {UserSend::OutputRouting, "output routing", {kBlockB, kRoles}, D::Channels, kRefuse, false},
      {UserSend::LinkCopy, "link copy", {kBlockB}, D::Channels, kRefuse, false},
      {UserSend::Paste, "paste", {kBlockB}, D::Channels, kRefuse, false},
      {UserSend::PresetLoad, "preset load", {kBlockB, kNameItem}, D::Channels, kRefuse, false},
      {UserSend::PresetSaveAs, "preset save as", {kNameItem, kCurrentItem}, D::Channels, kRefuse, false},
      {UserSend::PresetDelete, "preset delete", {kNameItem, kCurrentItem}, D::None, kRefuse, false},
      {UserSend::AllPresetsRead, "all presets read", {}, D::Channels, kRefuse, false},
      {UserSend::FileLoad,
       "file load",
       {kBlockA, kBlockB, kRoles, kNameItem, kCurrentItem},
       D::Channels,
       kRefuse,
       false},
      {UserSend::FirmwareUpdate, "firmware update", {}, D::Firmware, kRefuse, false},
      {UserSend::FactoryReset, "factory reset", {SYS_SUB_WIFI_RESET}, D::None, kRefuse, false},
      {UserSend::ChannelEdit, "channel edit", {}, D::Channels, kRefuse, false},
      {UserSend::SyncPass, "sync pass", {kBlockA, kBlockB, kNameItem}, D::Channels, kRefuse, false},
  };
}

// A linear search over the six items of the start-up read.
bool IsReadEarly(int item) {
  const std::vector<int>& read = CSendDoor::ItemsTheReadBrings();
  return std::find(read.begin(), read.end(), item) != read.end();
}

// Holding keeps what the program holds and sends it once the data are in:
// only system items the read brings before the channels can wait so.
void CheckRow(const SendDoorRule& rule, size_t place) {
  // Copied into a std::string so that each message below can be built with operator+, which two C
  // strings do not allow.
  const std::string name = rule.name;
  if (static_cast<size_t>(rule.action) != place) throw std::logic_error("the door's row out of place: " + name);
  // A refusing row never holds anything, so its items and data need no further check.
  if (rule.whileAwaited != AwaitRule::HoldOnceRead) return;
  if (rule.data != DeviceData::None) throw std::logic_error("the door cannot hold what a read replaces: " + name);
  if (rule.systemItems.empty()) throw std::logic_error("the door would hold nothing: " + name);
  for (int item : rule.systemItems) {
    // kItemOfTheCall passes here because the real item is known only when PassDoorForItem is
    // called; that item is then judged by the door against the read.
    if (item != kItemOfTheCall && !IsReadEarly(item))
      throw std::logic_error("the door would hold an item no read brings: " + name);
  }
}

// Any fault in the table throws here, on the first call to Rules().
std::vector<SendDoorRule> CheckedRules() {
  std::vector<SendDoorRule> rules = MakeRules();
  CSendDoor::CheckRules(rules);
  return rules;
}

// Every verdict other than Refuse carries DoorRefusal::None.
DoorDecision Verdict(DoorVerdict verdict) { return {verdict, DoorRefusal::None}; }
DoorDecision Refused(DoorRefusal why) { return {DoorVerdict::Refuse, why}; }

}  // namespace

// A function-local static is initialised once, and thread-safely. If CheckedRules throws, the
// static stays uninitialised and the next call tries again.
const std::vector<SendDoorRule>& CSendDoor::Rules() {
  static const std::vector<SendDoorRule> rules = CheckedRules();
  return rules;
}

// With 19 actions, kLastUserSend converts to 18, so the table needs exactly 19 rows. A row dropped
// from the middle shifts the rows after it and fails CheckRow; a row dropped from the end fails
// the count.
void CSendDoor::CheckRules(const std::vector<SendDoorRule>& rules) {
  for (size_t i = 0; i < rules.size(); ++i) CheckRow(rules[i], i);
  if (rules.size() != static_cast<size_t>(kLastUserSend) + 1)
    throw std::logic_error("the door has no row for some action");
}

const SendDoorRule& CSendDoor::RuleOf(UserSend action) {
  const std::vector<SendDoorRule>& rules = Rules();
  const size_t place = static_cast<size_t>(action);
  // Guards against a UserSend value cast from an integer past the last row.
  if (place >= rules.size()) throw std::logic_error("the send door has no rule for this action");
  return rules[place];
}

// The mode table comes last: the mode buttons write it whole, so it must be
// the device's before any of them can.
const std::vector<int>& CSendDoor::ItemsTheReadBrings() {
  static const std::vector<int> items = {SYS_SUB_PRESET_NAME, SYS_SUB_CUR_PRESET, SYS_SUB_BLOCK_A,
                                         SYS_SUB_BLOCK_B,     SYS_SUB_ROLES,      SYS_SUB_MODE_TABLE};
  return items;
}

DoorDecision CSendDoor::Decide(const SendDoorRule& rule, const DoorState& state) {
  switch (state.phase) {
    // In these phases each rule's await rule is ignored; only the mode-table condition can stop
    // the send.
    case LinkPhase::Closed: return Verdict(DoorVerdict::Offline);
    case LinkPhase::Updating: return Refused(DoorRefusal::Updating);
    case LinkPhase::Online:
    case LinkPhase::Transferring:
    case LinkPhase::FactoryReset:
      if (rule.needsDeviceModeTable && !state.deviceModeTable) return Refused(DoorRefusal::NoDeviceModeTable);
      return Verdict(DoorVerdict::Send);
    case LinkPhase::Connecting:
    case LinkPhase::ReadingDevice:
    case LinkPhase::ReadingPreset: break;
  }
  // While connecting, the read is yet to bring everything.
  const bool replaced =
      rule.whileAwaited == AwaitRule::Refuse || state.phase == LinkPhase::Connecting || state.itemStillToBeRead;
  if (replaced) return Refused(DoorRefusal::DeviceDataAwaited);
  // This check follows the awaited check, so when both apply the user is told the data are being
  // read. Of the table's rows, only ModePreset sets this flag.
  if (rule.needsDeviceModeTable && !state.deviceModeTable) return Refused(DoorRefusal::NoDeviceModeTable);
  return Verdict(DoorVerdict::Hold);
}
