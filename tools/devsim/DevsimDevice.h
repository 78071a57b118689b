// The simulated device: answers every request of the wire protocol from the
// device's side, keeps its state, takes the firmware steps and applies the
// planned faults. Transport-neutral: Handle() returns what the transport
// must do (send bytes, close, unplug, re-plug), each after a delay.
// Thread-safe; one lock guards state, faults and firmware.
#pragma once

#include "DevsimFaultPlan.h"
#include "DevsimFirmware.h"
#include "DevsimFrameScanner.h"
#include "DevsimRecorder.h"
#include "DevsimState.h"

#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

struct DevsimAction {
  enum class Kind { Send, CloseFin, CloseRst, Unplug, Replug };
  Kind kind = Kind::Send;
  int delayMs = 0;  // counted from the previous action (the first: from the request)
  std::vector<BYTE> bytes;
  int splitBytes = 0;  // Send: 0 whole; TCP pieces of this size; HID: frame starts this many bytes before a report end
  bool noisyPadding = false;  // Send over HID: pad the last report with non-zero bytes
};

struct DevsimOptions {
  BYTE address = 1;                  // the device address the program should use
  int ackDataLength = 0;             // 0 or 8 zero bytes in acknowledgements
  bool restartAfterApply = true;     // HID: detach and re-attach after acknowledging step '6'
  int detachDelayMs = 200;           // after the '6' acknowledgement
  int reattachDelayMs = 500;         // after the detach
  bool rebootAfterEnd = false;       // HID: detach and re-attach after a good end step
  bool silentOnBadChecksum = false;  // say nothing instead of 0x52 when the end checksum is wrong
  int factoryResetDelayMs = 100;
  bool factoryResetClosesTcp = true;  // TCP: close the connection after a factory reset instead of acknowledging
  bool animateLamps = false;          // level lamps change with every status reply
  // TCP: a reply goes out on whichever connection is open when it is due, as
  // through a Wi-Fi serial bridge (a late answer reaches the next connection);
  // otherwise it is lost with the connection that asked.
  bool repliesFollowConnection = false;
};

class CDevsimDevice {
public:
  CDevsimDevice() = default;
  CDevsimDevice(const CDevsimDevice&) = delete;
  CDevsimDevice& operator=(const CDevsimDevice&) = delete;

  // One complete request from `transport`: recorded, answered, faults applied.
  std::vector<DevsimAction> Handle(const DevsimFrame& request, DevsimTransport transport);
  // Feeds raw bytes through `scanner`; every frame goes to Handle (one group of
  // actions per request, each group timed from now), every bad frame to the recorder.
  std::vector<std::vector<DevsimAction>> HandleBytes(CDevsimFrameScanner& scanner, const BYTE* bytes, std::size_t count,
                                                     DevsimTransport transport);

  CDevsimRecorder& Recorder() { return m_recorder; }
  const CDevsimRecorder& Recorder() const { return m_recorder; }

  int AddFault(const DevsimFaultRule& rule);
  void ClearFaults();
  int FaultFired(int index) const;

  CDevsimState State() const;
  void ModifyState(const std::function<void(CDevsimState&)>& change);
  void SetVersion(const std::string& version);
  // The version read answered with no data: the device needs new firmware.
  void SetNeedsFirmware(bool needs);
  void SetStatusByte(std::size_t index, BYTE value);

  DevsimOptions Options() const;
  void SetOptions(const DevsimOptions& options);

  CDevsimFirmware Firmware() const;
  int FactoryResets() const;

  // The connection of `transport` ended (TCP close, USB unplug): a reply
  // held back to be coalesced with the next one, or until released, is lost with it.
  void ConnectionEnded(DevsimTransport transport);
  // The replies a Hold fault keeps for `transport`, in order, handed over
  // for sending and forgotten here (the transports' ReleaseHeldReplies).
  std::vector<BYTE> TakeHeldReplies(DevsimTransport transport);

private:
  struct Answer {
    std::vector<BYTE> reply;  // empty: nothing to say
    bool isData = false;
    std::vector<DevsimAction> after;  // actions after the reply (restart, close)
    bool replaceReplyWithClose = false;
  };

  Answer Respond(const DevsimFrame& request, DevsimTransport transport);
  Answer RespondRead(const DevsimFrame& request, DevsimTransport transport);
  Answer RespondWrite(const DevsimFrame& request, DevsimTransport transport);
  Answer RespondSystemWrite(const DevsimFrame& request, DevsimTransport transport);
  Answer RespondStep(const DevsimFrame& request, DevsimTransport transport);
  void CheckCommonFields(const DevsimFrame& request, DevsimTransport transport);
  std::vector<BYTE> Ack(const DevsimFrame& request, BYTE command = kDevsimAck) const;
  std::vector<BYTE> DataReply(const DevsimFrame& request, const std::vector<BYTE>& data) const;
  std::vector<BYTE> StatusBlock();
  void Violation(DevsimTransport transport, DevsimViolationKind kind, const std::string& detail,
                 const DevsimFrame& frame);
  std::vector<DevsimAction> ApplyFault(const DevsimFaultRule& rule, const DevsimFrame& request, Answer answer,
                                       DevsimTransport transport);

  mutable std::mutex m_mutex;
  CDevsimRecorder m_recorder;
  CDevsimState m_state;
  CDevsimFaultPlan m_faults;
  CDevsimFirmware m_firmware;
  DevsimOptions m_options;
  bool m_needsFirmware = false;
  int m_factoryResets = 0;
  unsigned m_lampPhase = 0;
  std::map<DevsimTransport, std::vector<BYTE>> m_held;            // coalesced replies waiting for the next one
  std::map<DevsimTransport, std::vector<BYTE>> m_heldForRelease;  // Hold: replies waiting for the test
};
