/*
 * Keeps, under one mutex, the frames, violations and events that the transports add from their own
 * threads, and lets tests read copies of them or block until a condition holds. Each Add method
 * appends under the lock, then wakes every waiter on m_changed and hands a text line to the logger
 * outside the lock. Waits test their condition with the lock held, so a condition always sees a
 * whole list.
 */
#include "DevsimRecorder.h"

// Gives the short tag that starts each log line; a value outside the enum gives "?".
const char* DevsimTransportName(DevsimTransport transport) {
  switch (transport) {
    case DevsimTransport::Tcp: return "tcp";
    case DevsimTransport::Hid: return "hid";
    case DevsimTransport::Direct: return "direct";
  }
  return "?";
}

const char* DevsimViolationName(DevsimViolationKind kind) {
  switch (kind) {
    case DevsimViolationKind::BadCheckByte: return "bad check byte";
    case DevsimViolationKind::BadTrailer: return "bad trailer";
    case DevsimViolationKind::BadLength: return "bad length";
    case DevsimViolationKind::UnknownCommand: return "unknown command";
    case DevsimViolationKind::UnknownRequest: return "unknown request";
    case DevsimViolationKind::BadField: return "bad field";
    case DevsimViolationKind::OutOfRange: return "out of range";
    case DevsimViolationKind::FirmwareOrder: return "firmware order";
  }
  return "?";
}

void CDevsimRecorder::AddFrame(DevsimTransport transport, const DevsimFrame& frame) {
  {
    std::lock_guard lock(m_mutex);
    // With a limit of 100 the list grows to 200 entries, then the erase keeps the newest 100, so
    // most calls do no erase at all; a limit of 0 never trims.
    m_frames.push_back({transport, DevsimClock::now(), frame});
    // Trim in batches so that a long session stays cheap.
    if (m_frameLimit != 0 && m_frames.size() >= 2 * m_frameLimit)
      m_frames.erase(m_frames.begin(), m_frames.end() - static_cast<std::ptrdiff_t>(m_frameLimit));
  }
  // Waiters are woken after the lock is released, so they can take the mutex at once.
  m_changed.notify_all();
  Log(std::string(DevsimTransportName(transport)) + " <- " + DevsimHex(frame.bytes));
}

void CDevsimRecorder::AddViolation(DevsimTransport transport, DevsimViolationKind kind, std::string detail,
                                   std::vector<BYTE> bytes) {
  // The line is built before detail and bytes are moved into the record; an empty byte list adds
  // no bracketed hex.
  const std::string line = std::string(DevsimTransportName(transport)) + " violation (" + DevsimViolationName(kind) +
                           "): " + detail + (bytes.empty() ? "" : " [" + DevsimHex(bytes) + "]");
  {
    std::lock_guard lock(m_mutex);
    m_violations.push_back({transport, DevsimClock::now(), kind, std::move(detail), std::move(bytes)});
  }
  m_changed.notify_all();
  Log(line);
}

void CDevsimRecorder::AddEvent(DevsimEventKind kind, std::string detail) {
  const std::string line = "event: " + detail;
  {
    std::lock_guard lock(m_mutex);
    m_events.push_back({DevsimClock::now(), kind, std::move(detail)});
  }
  m_changed.notify_all();
  Log(line);
}

// Clear wakes no waiter; a waiter sees the emptied lists at its next wake or timeout.
void CDevsimRecorder::Clear() {
  std::lock_guard lock(m_mutex);
  m_frames.clear();
  m_violations.clear();
  m_events.clear();
}

std::vector<DevsimRecord> CDevsimRecorder::Frames() const {
  std::lock_guard lock(m_mutex);
  return m_frames;
}

std::vector<DevsimViolation> CDevsimRecorder::Violations() const {
  std::lock_guard lock(m_mutex);
  return m_violations;
}

std::vector<DevsimEvent> CDevsimRecorder::Events() const {
  std::lock_guard lock(m_mutex);
  return m_events;
}

std::size_t CDevsimRecorder::FrameCount() const {
  std::lock_guard lock(m_mutex);
  return m_frames.size();
}

std::size_t CDevsimRecorder::EventCount(DevsimEventKind kind) const {
  std::lock_guard lock(m_mutex);
  std::size_t count = 0;
  for (const auto& event : m_events)
    if (event.kind == kind) ++count;
  return count;
}

bool CDevsimRecorder::WaitUntil(const std::function<bool(const std::vector<DevsimRecord>&)>& done,
                                int timeoutMs) const {
  std::unique_lock lock(m_mutex);
  // `done` runs with m_mutex held on each wake, so it must not call back into this recorder; the
  // result is `done` at the moment of return, false after timeoutMs if it never held.
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return done(m_frames); });
}

bool CDevsimRecorder::WaitForFrameCount(std::size_t count, int timeoutMs) const {
  return WaitUntil([count](const std::vector<DevsimRecord>& frames) { return frames.size() >= count; }, timeoutMs);
}

// Counts matching events afresh on each wake; a count of 0 returns true at once.
bool CDevsimRecorder::WaitForEvent(DevsimEventKind kind, std::size_t count, int timeoutMs) const {
  std::unique_lock lock(m_mutex);
  return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    std::size_t seen = 0;
    for (const auto& event : m_events)
      if (event.kind == kind) ++seen;
    return seen >= count;
  });
}

// The new limit applies from the next AddFrame; frames already kept are not trimmed here.
void CDevsimRecorder::SetFrameLimit(std::size_t limit) {
  std::lock_guard lock(m_mutex);
  m_frameLimit = limit;
}

void CDevsimRecorder::SetLogger(std::function<void(const std::string&)> logger) {
  std::lock_guard lock(m_mutex);
  m_logger = std::move(logger);
}

// The logger is copied under the lock and called without it, so a logger that calls back into the
// recorder, or a SetLogger from another thread, cannot deadlock with this call.
void CDevsimRecorder::Log(const std::string& line) {
  std::function<void(const std::string&)> logger;
  {
    std::lock_guard lock(m_mutex);
    logger = m_logger;
  }
  if (logger) logger(line);
}
