// What one whole-preset transfer left on the device when the link closed
// before its last record was acknowledged (or what it would leave if the
// program left now), in sentences the notice of a cut puts together
// (link/TransferCutNotice.h).
//
// The transfer is known by its records, as they were queued: what each one
// carries (the master switch off or back, a preset's channel records, a
// stored preset's name, a channel's own switch) and how many of them, from
// the end, the device had not acknowledged. Records go out in order, so the
// acknowledged ones are the first; the first one not acknowledged may have
// reached the device without its answer (the link went while it was on the
// wire): whatever it carries is said as "may", never as a fact either way.
#pragma once

#include <string>
#include <vector>

class CSendData;

enum class TransferKind {
  StoredPresetLoad,    // the preset manager's load: a stored preset read into the working one
  PresetFileLoad,      // a single-preset file sent as the working preset
  AllPresetsFileLoad,  // an all-presets file: every preset and the system blocks
  PresetStore,         // the preset manager's save: the working preset stored as a stored preset
  AllPresetsRead,      // the stored presets read for an all-presets file
  MusicChannelSend,    // one music input sent whole
  OutputChannelSend,   // outputs sent whole
};

// What one record of a transfer carries.
enum class TransferPart {
  MasterOff,   // the device's master switch turned off (the transfer's first block B)
  MasterBack,  // ... and back as it was (its last block B)
  Channels,    // a channel record of preset `index` (0: the working preset), written or read
  Name,        // the name of preset `index`
  SwitchOff,   // the own switch of channel `index` (music 0-5, output 8 + n) turned off
  SwitchOn,    // ... and on again
  Other,       // the roles, the system blocks, the current preset number
};

struct TransferRecordPart {
  TransferPart part = TransferPart::Other;
  int index = 0;
  bool operator==(const TransferRecordPart&) const = default;
};

class CTransferCut {
public:
  // Index of an output's own switch among the channels' (SwitchOff/SwitchOn).
  static constexpr int kOutputSwitchBase = 8;

  // Transfer `kind` of stored preset `preset` (a load or a store) or of
  // music input `channel` (a channel sent), whose records, in queue order,
  // carry `parts`.
  CTransferCut(TransferKind kind, int preset, int channel, std::vector<TransferRecordPart> parts);

  // What each record of a transfer carries, in queue order.
  static std::vector<TransferRecordPart> PartsOf(const std::vector<const CSendData*>& records);

  // The last `left` records are not acknowledged, the first of them on the
  // wire or not; `readUndone`: the program took back what it held before a
  // stored preset's read.
  void SetCut(int left, bool onTheWire, bool readUndone);

  // No record of it reached the device, nor may have.
  bool ReachedNothing() const;
  // The master switch, or a channel's own, is left off, or may be.
  bool LeavesMasterOff() const;
  bool LeavesSwitchesOff() const;

  // "Loading stored preset 3 did not finish." and the like.
  std::string What(bool chinese) const;
  // What the device holds of it: the master switch, the channels' own
  // switches and what the records carried. Empty when nothing reached it.
  std::string StateText(bool chinese) const;
  // What the program shows and what to do once the device is back: a
  // sentence of its own (what a stored preset's load left shown), or the
  // parts of the one sentence the notice starts "Once the device is
  // connected again": whether the program then shows what the device
  // holds, and what the person does then ("load the file again").
  struct Advice {
    std::string own;
    bool showsTheDevice = false;
    std::string task;
  };
  Advice AdviceOf(bool chinese) const;
  // "loading stored preset 3", for the question of leaving in the middle.
  std::string Activity(bool chinese) const;

private:
  // How far the records carrying any of some parts got (TransferCut.cpp).
  struct Reach;
  Reach ReachOf(const std::vector<TransferRecordPart>& parts) const;
  Reach ReachOf(TransferPart part, int index) const;
  bool MasterFramed() const;
  // Channels (by switch index) whose own switch is left off, or may be.
  struct SwitchesLeft {
    std::vector<int> off;
    std::vector<int> maybeOff;
  };
  SwitchesLeft SwitchesLeftOff() const;

  std::string MasterText(bool chinese) const;
  std::string ContentText(bool chinese) const;
  std::string StoredPresetLoadText(bool chinese) const;
  std::string StoredPresetsText(bool chinese) const;
  std::string StoreText(bool chinese) const;
  std::string ChannelSendText(bool chinese) const;
  std::string SwitchesText(bool chinese) const;

  TransferKind m_kind;
  int m_nPreset;
  int m_nChannel;
  std::vector<TransferRecordPart> m_parts;
  int m_nLeft = 0;
  bool m_bOnTheWire = false;
  bool m_bReadUndone = false;
};
