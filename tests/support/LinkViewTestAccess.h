// The suites' way into the parts of the link view that nothing outside the
// link reaches in the program: the queue itself, the phase set by hand, the
// link's own reads, and the batches of whole presets, each queued with the
// pass the view's door gives its action. Only the suites define this class
// (the view names it as a friend; a check refuses it anywhere else).
#pragma once

#include <cstring>

#include "link/LinkView.h"
#include "model/DataDefine.h"

class CLinkViewTestAccess {
public:
  static CKTVCommand& Command(CLinkView& view) { return view.m_exchange.Command(); }
  // The phase a connect and its reads would leave, without opening anything.
  static void EnterPhase(CLinkView& view, LinkPhase phase) { view.m_gate.EnterPhase(phase); }
  // A pass as a door would give it, for suites that stand in for the view
  // (the items of the action's row).
  static CDoorPass Pass(UserSend action, DoorVerdict verdict) {
    const DoorRefusal why = verdict == DoorVerdict::Refuse ? DoorRefusal::DeviceDataAwaited : DoorRefusal::None;
    return CDoorPass(action, {verdict, why}, CSendDoor::RuleOf(action).systemItems, 0);
  }

  // ---- The link's own reads.
  // Caller holds g_csSendQueue, as the link does.
  static void QueueReadAll(CLinkView& view, BOOL all) { view.QueueReadAll(all); }
  // The working preset read again, as at the end of a connect's read.
  static void ReadWorkingPreset(CLinkView& view) { view.ReadWorkingPreset(); }
  // A stored preset read into the working one as the preset manager's load
  // reads it, the working name kept.
  static void ReadStoredPreset(CLinkView& view, int preset) {
    BYTE name[PRESET_NAME_SIZE];
    std::memcpy(name, g_CurPreset.abyName, PRESET_NAME_SIZE);
    view.Transfers().ReadStoredPreset(view.Gate().PassDoor(UserSend::PresetLoad), preset, name);
  }

  // ---- Whole-preset batches with their action's pass.
  // A single preset's file load (preset 0) or a store as stored preset
  // `preset` (packed).
  static void WritePreset(CLinkView& view, int preset, BOOL packed) {
    const UserSend action = packed ? UserSend::PresetSaveAs : UserSend::FileLoad;
    view.Transfers().QueuePresetWrite(view.Gate().PassDoor(action), preset, packed);
  }
  // An all-presets file's load.
  static void WriteAllPresets(CLinkView& view) {
    view.Transfers().QueueAllPresetsWrite(view.Gate().PassDoor(UserSend::FileLoad));
  }
  // The name of a deleted current preset, as the delete sends it.
  static void SendPresetName(CLinkView& view, int preset) {
    view.Transfers().QueuePresetName(view.Gate().PassDoor(UserSend::PresetDelete), preset);
  }
};
