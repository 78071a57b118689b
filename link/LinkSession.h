// Where the link to the device stands, as one value. Everything that asks
// whether something may reach the device asks it here, by name: the door
// every send a user causes passes (CSendGate::PassDoor), the transfer
// display, and the stamps the model's edits take. The globals older code
// reads (g_bOnlineEdit, g_bBusy) are views of it, set by its transitions.
//
// The transitions are its only writer: the send gate that owns it makes
// them, for the view, on the window thread (and the firmware update's
// reconnect thread opens the update's own link). Any thread may read the phase.
#pragma once

#include <atomic>

enum class LinkPhase {
  Closed,         // no device link
  Connecting,     // the link is up; the connect test and the version are asked
  ReadingDevice,  // the version fits: names, system blocks and the working preset are read
  ReadingPreset,  // a stored preset is read into the working one
  Online,         // the device's data are in: every edit goes out as it is made
  Transferring,   // a batch of presets goes to or comes from the device
  FactoryReset,   // the Wi-Fi module's factory reset runs
  Updating,       // a firmware update holds the link
};

const char* LinkPhaseName(LinkPhase phase);

class CLinkSession {
public:
  LinkPhase Phase() const { return m_phase.load(); }
  // A device link is up, whatever it is doing.
  bool IsLinked() const { return Phase() != LinkPhase::Closed; }
  // Linked, and the device's data not in yet: from the link coming up until
  // the working preset's data are in, and while a stored preset is read.
  bool IsAwaitingDeviceData() const;
  // A read of the device's data runs (the working preset's or a stored
  // one's): the one phase whose end takes the data it brought.
  bool IsReadingDeviceData() const;
  // The device's data are in: an edit goes out as it is made.
  bool IsOnline() const;
  // The transfer display stays up: something runs that the user waits for.
  bool IsBusy() const;
  // Counts the transitions: a pass given at one serial was judged against
  // the link as it was then.
  unsigned Serial() const { return m_serial.load(); }

  // Closed -> `first` (Connecting, or Updating for a firmware update's link).
  void Open(LinkPhase first);
  // Connecting -> ReadingDevice.
  void BeginDeviceRead();
  // A stored preset's read: an online phase -> ReadingPreset. The start-up
  // read, which ends with the working preset's read, stays as it is.
  void BeginPresetRead();
  // The working preset's data are in: ReadingDevice or ReadingPreset ->
  // Online. False in any other phase (a notice that outlived its read).
  bool TakeDeviceData();
  // Online -> Transferring, and back when the batch is through.
  void BeginTransfer();
  void BeginFactoryReset();
  // Transferring or FactoryReset -> Online; nothing in any other phase.
  void EndTransfer();
  void Close();

private:
  void Enter(LinkPhase phase);

  std::atomic<LinkPhase> m_phase{LinkPhase::Closed};
  std::atomic<unsigned> m_serial{0};
};
