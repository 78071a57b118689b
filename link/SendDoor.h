// The rule of every send a user causes, and the decision the door takes on
// it from the link's phase (link/LinkSession.h). CLinkView::PassDoor is the
// door itself: it asks this, shows the reason of a refusal and hands out the
// pass (link/DoorPass.h) that queueing a user's frame needs.
//
// Online, and while a transfer or the factory reset runs, everything goes
// out. With no device linked nothing is sent: the edit stays in the program.
// From the link coming up until the working preset's data are in, and while
// a stored preset is read into it, an action is held until the data are in
// (and then packed from what the program holds) only when the read will not
// replace what it writes; otherwise it is refused with the reason, so no
// edit the user made vanishes without a word.
#pragma once

#include <vector>

#include "link/LinkSession.h"

enum class UserSend {
  SystemItem,      // a system item a page or dialog changed (its system block)
  MasterLevel,     // the master level or switch (system block B)
  InputMode,       // the input and its mode from the advanced settings (system block A)
  SourceButton,    // the view's input buttons (system block A)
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
};

enum class DoorVerdict {
  Send,     // queue it now
  Hold,     // keep it; it goes out, packed anew, once the device's data are in
  Refuse,   // nothing is done; the reason is shown
  Offline,  // no device: the program changes, nothing is sent
};

// What an action may do while the device's data are awaited.
enum class AwaitRule {
  HoldOnceRead,  // held once the read has brought what it writes; refused before
  Refuse,        // refused: the read replaces what it changes
};

struct SendDoorRule {
  UserSend action;
  const char* name;
  AwaitRule whileAwaited;
};

class CSendDoor {
public:
  // One row per action, in the order of UserSend.
  static const std::vector<SendDoorRule>& Rules();
  static const SendDoorRule& RuleOf(UserSend action);
  // `stillToBeRead`: the read under way is yet to bring what the action
  // writes (asked only of HoldOnceRead actions; a link still connecting is
  // yet to read everything).
  static DoorVerdict Decide(UserSend action, LinkPhase phase, bool stillToBeRead);
};
