// Everything the simulator saw: each request frame with its transport and a
// monotonic time stamp, each protocol violation, and connection events. Tests
// assert exact sequences on it and that no malformed frame was ever sent.
// Thread-safe: the transports add from their own threads.
#pragma once

#include "DevsimFrame.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

enum class DevsimTransport { Tcp, Hid, Direct };
const char* DevsimTransportName(DevsimTransport transport);

enum class DevsimViolationKind {
  BadCheckByte,    // frame with a wrong XOR
  BadTrailer,      // last byte not 0xAA
  BadLength,       // length field out of bounds, or wrong for the request kind
  UnknownCommand,  // command other than 0xA1 / 0xA2
  UnknownRequest,  // type or sub-type the device does not know
  BadField,        // a header or data byte the protocol does not allow
  OutOfRange,      // channel, item or preset outside the device's range
  FirmwareOrder,   // firmware steps out of sequence
};
const char* DevsimViolationName(DevsimViolationKind kind);

enum class DevsimEventKind {
  TcpAccepted,
  TcpClosedByPeer,
  TcpClosedBySim,
  TcpReplaced,
  HidPlugged,
  HidUnplugged,
  ReplyHeld,  // a Hold fault keeps a reply until it is released
  Note
};

using DevsimClock = std::chrono::steady_clock;

struct DevsimRecord {
  DevsimTransport transport = DevsimTransport::Direct;
  DevsimClock::time_point time;
  DevsimFrame frame;
};

struct DevsimViolation {
  DevsimTransport transport = DevsimTransport::Direct;
  DevsimClock::time_point time;
  DevsimViolationKind kind = DevsimViolationKind::BadField;
  std::string detail;
  std::vector<BYTE> bytes;
};

struct DevsimEvent {
  DevsimClock::time_point time;
  DevsimEventKind kind = DevsimEventKind::Note;
  std::string detail;
};

class CDevsimRecorder {
public:
  void AddFrame(DevsimTransport transport, const DevsimFrame& frame);
  void AddViolation(DevsimTransport transport, DevsimViolationKind kind, std::string detail,
                    std::vector<BYTE> bytes = {});
  void AddEvent(DevsimEventKind kind, std::string detail = {});
  void Clear();

  std::vector<DevsimRecord> Frames() const;
  std::vector<DevsimViolation> Violations() const;
  std::vector<DevsimEvent> Events() const;
  std::size_t FrameCount() const;
  std::size_t EventCount(DevsimEventKind kind) const;

  // Waits until `done` holds for the recorded frames, at most timeoutMs.
  bool WaitUntil(const std::function<bool(const std::vector<DevsimRecord>&)>& done, int timeoutMs) const;
  bool WaitForFrameCount(std::size_t count, int timeoutMs) const;
  bool WaitForEvent(DevsimEventKind kind, std::size_t count, int timeoutMs) const;

  // Keeps only about the last `limit` frames (0 = all), for long-running sessions.
  void SetFrameLimit(std::size_t limit);

  // Called (outside the lock) for every frame and violation, e.g. for --log.
  void SetLogger(std::function<void(const std::string&)> logger);

private:
  void Log(const std::string& line);

  mutable std::mutex m_mutex;
  mutable std::condition_variable m_changed;
  std::vector<DevsimRecord> m_frames;
  std::vector<DevsimViolation> m_violations;
  std::vector<DevsimEvent> m_events;
  std::function<void(const std::string&)> m_logger;
  std::size_t m_frameLimit = 0;
};
