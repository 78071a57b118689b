// Faults the simulator injects, each aimed at a kind of request (command,
// type, sub-type or channel, item, preset, transport) and at the n-th to
// m-th request of that kind. The first rule that fires for a request decides
// what happens to its reply; every matching rule counts the request.
#pragma once

#include "DevsimFrame.h"
#include "DevsimRecorder.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

enum class DevsimFault {
  NoReply,            // say nothing (a "first attempt lost" is NoReply with times = 1)
  Resend,             // answer 0x52 instead
  ResendThenAck,      // 0x52, then the normal reply right after it (and once more `delayMs` later, if set)
  BadCheckByte,       // the reply with its check byte inverted
  BadTrailer,         // the reply ending in 0x55 instead of 0xAA
  FourByteSync,       // the reply starting 6B 6B 6B 6B EE
  Split,              // TCP: in pieces of `splitBytes` with pauses; HID: straddling two reports at `splitBytes`
  Coalesce,           // hold the reply and send it in one write together with the next reply
  GarbageBeforeSync,  // the reply preceded by stray bytes (and followed by non-zero padding over HID)
  Delay,              // the reply after `delayMs` (slow when under the program's limit, late when over)
  DropFin,            // close the TCP connection in order instead of replying
  DropRst,            // reset the TCP connection instead of replying
  Unplug,             // unplug the HID device instead of replying
  ZeroLengthData,     // a data reply with no data (the "needs firmware" answer)
  WrongStepEcho,      // a firmware step acknowledged with byte 8 of another step
  Patch,              // the reply with bytes changed (`patch`: frame offset, value), check byte made right again:
                      // wrong type or command, channel 8, preset 7, duplicate roles, an input change ...
  Duplicate,          // the reply twice: in one write, or the copy `delayMs` after the reply
  Hold,               // keep the reply until the test releases it (CDevsimHarness::ReleaseHeldReplies); not a
                      // command-line fault, since nothing there would release it
};
const char* DevsimFaultName(DevsimFault fault);

// -1 = any value.
struct DevsimMatch {
  int command = -1;
  int type = -1;
  int sub = -1;   // channel for types 1-4, sub-type or step character for type 9
  int flag = -1;  // item index of item writes
  int preset = -1;

  bool Matches(const DevsimFrame& frame) const;

  static DevsimMatch Any() { return {}; }
  static DevsimMatch SystemRead(int sub) { return {kDevsimRead, kDevsimTypeSystem, sub, -1, -1}; }
  static DevsimMatch SystemWrite(int sub) { return {kDevsimWrite, kDevsimTypeSystem, sub, -1, -1}; }
  static DevsimMatch IdlePoll() { return SystemRead(kDevsimSubStatus); }
  static DevsimMatch ConnectTest() { return SystemRead(kDevsimSubConnectTest); }
  static DevsimMatch Version() { return SystemRead(kDevsimSubVersion); }
  static DevsimMatch Step(char step) { return SystemWrite(static_cast<BYTE>(step)); }
  static DevsimMatch ItemWrite(int type, int channel = -1, int item = -1) {
    return {kDevsimWrite, type, channel, item, -1};
  }
  static DevsimMatch BlockRead(int type, int channel = -1, int preset = -1) {
    return {kDevsimRead, type, channel, -1, preset};
  }
};

enum class DevsimTransportMask { Any, TcpOnly, HidOnly };

struct DevsimFaultRule {
  DevsimMatch match;
  DevsimFault fault = DevsimFault::NoReply;
  int first = 1;  // the first matching request (1-based) it applies to
  int times = 1;  // how many matching requests from `first` on; 0 = every one
  int delayMs = 0;
  int splitBytes = 1;
  DevsimTransportMask transports = DevsimTransportMask::Any;
  std::vector<std::pair<std::size_t, BYTE>> patch{};  // for Patch; offsets past the data are ignored
};

// A fault rule from its command-line text, KIND[=VALUE][:MATCH[@FIRST[+COUNT]]],
// KIND being one of the words DevsimFaultHelp lists (split, delay and
// duplicate take a number, patch its OFFSET/VALUE pairs).
// MATCH is any (the default), poll, connect, version, read, write, step[=CHAR]
// or a header CMD/TYPE[/SUB[/ITEM[/PRESET]]] with '-' for any field; numbers
// are decimal or 0x-hex. The rule hits the FIRST-th matching request (default
// 1) and the COUNT-1 after it; COUNT 0 (the default) means every one from then on.
// False with `error` set for text it cannot read.
bool DevsimParseFault(const std::string& text, DevsimFaultRule& rule, std::string& error);
// The lines of the command-line help that explain the text above.
const char* DevsimFaultHelp();

class CDevsimFaultPlan {
public:
  // Adds a rule; returns its index for Fired().
  int Add(const DevsimFaultRule& rule);
  void Clear();
  // Counts `request` against every rule and returns the rule that fires, if any.
  std::optional<DevsimFaultRule> Take(const DevsimFrame& request, DevsimTransport transport);
  // How often rule `index` fired.
  int Fired(int index) const;

private:
  struct Entry {
    DevsimFaultRule rule;
    int seen = 0;
    int fired = 0;
  };
  std::vector<Entry> m_entries;
};
