// The rule of every send a user causes, and the decision the door takes on
// it from the link's phase (link/LinkSession.h). CSendGate::PassDoor is the
// door itself: it asks this, shows the reason of a refusal and hands out the
// pass (link/DoorPass.h) that queueing a user's frame needs.
//
// Online, and while a transfer or the factory reset runs, everything goes
// out. With no device linked nothing is sent: the edit stays in the program.
// From the link coming up until the working preset's data are in, and while
// a stored preset is read into it, each action does what its row says: an
// action that writes only system items the read brings early is held until
// the data are in (and then packed from what the program holds) once the
// read has brought them, and refused before; any other is refused with the
// reason, so no edit the user made vanishes without a word. One row is the
// whole rule of its action: nothing about an action is decided elsewhere.
#pragma once

#include <vector>

#include "link/LinkSession.h"

enum class UserSend {
  SystemItem,      // a system item a page or dialog changed (the one its call names)
  MasterLevel,     // the master level or switch (system block B)
  InputMode,       // the input and its mode from the advanced settings (system block A)
  SourceButton,    // the view's input buttons (system blocks A and B)
  ModePreset,      // the view's mode buttons (the mode table)
  ChannelReset,    // an EQ reset, the PEQ/GEQ switch
  ChannelBlock,    // a channel sent whole (ALL BYPASS)
  OutputRouting,   // roles and crossovers of the output map
  LinkCopy,        // the left/right link copies
  Paste,           // an output pasted onto another
  PresetLoad,      // a machine preset read into the working one
  PresetSaveAs,    // the working preset stored as a machine preset (a rename too)
  PresetDelete,    // a machine preset's name cleared
  AllPresetsRead,  // every machine preset read for an all-presets file
  FileLoad,        // a preset file loaded and sent
  FirmwareUpdate,  // the update takes the link over
  FactoryReset,    // the Wi-Fi module's factory reset
  ChannelEdit,     // a fader, field, spin or graph edit of a channel record, which the sync pass sends
  SyncPass,        // what the sync pass sends: stamped channel items, the "Custom" name, the pending blocks
};
// The last action: the table has one row for each up to it.
constexpr UserSend kLastUserSend = UserSend::SyncPass;

enum class DoorVerdict {
  Send,     // queue it now
  Hold,     // keep it; it goes out, packed anew, once the device's data are in
  Refuse,   // nothing is done; the reason is shown
  Offline,  // no device: the program changes, nothing is sent
};

// Why the door refused; the box the door shows says it.
enum class DoorRefusal {
  None,
  DeviceDataAwaited,  // the device's data are being read
  Updating,           // a firmware update holds the link
  NoDeviceModeTable,  // the device's mode table was not read whole
};

// What an action may do while the device's data are awaited.
enum class AwaitRule {
  HoldOnceRead,  // held once the read has brought every system item it writes; refused before
  Refuse,        // refused: the read replaces what it changes
};

// What an action writes besides system items.
enum class DeviceData {
  None,      // system items alone
  Channels,  // channel records or whole presets, which a read brings last
  Firmware,  // the device's firmware
};

// A system item an action writes is the one its call names (a page's
// system item), not one fixed in its row.
constexpr int kItemOfTheCall = -1;

struct SendDoorRule {
  UserSend action;
  const char* name;
  // The system items (sub-types) it writes, or kItemOfTheCall alone.
  std::vector<int> systemItems;
  DeviceData data;
  AwaitRule whileAwaited;
  // It writes the mode table whole, so the program must hold the device's.
  bool needsDeviceModeTable;
};

// What the door knows of the link when an action is asked for.
struct DoorState {
  LinkPhase phase = LinkPhase::Closed;
  // The read under way is yet to bring one of the system items the action writes.
  bool itemStillToBeRead = false;
  // The program holds the linked device's whole mode table.
  bool deviceModeTable = false;
};

struct DoorDecision {
  DoorVerdict verdict;
  DoorRefusal refusal;
  bool operator==(const DoorDecision&) const = default;
};

class CSendDoor {
public:
  // One row per action, in the order of UserSend. Checked when first asked
  // for: a row that could hold what a read replaces, or holds on an item
  // the read never brings, is a fault of the table (std::logic_error).
  static const std::vector<SendDoorRule>& Rules();
  static const SendDoorRule& RuleOf(UserSend action);
  // The check Rules() makes of its table, of any table.
  static void CheckRules(const std::vector<SendDoorRule>& rules);
  // The system items the start-up read brings, in the order it reads them.
  static const std::vector<int>& ItemsTheReadBrings();
  static DoorDecision Decide(const SendDoorRule& rule, const DoorState& state);
};
