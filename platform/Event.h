// Events the link threads wait on: manual-reset (stays set until Reset) and
// auto-reset (one successful wait consumes it). WaitForMultipleEvents waits
// for any of several, like a wait-for-any on kernel events.
#pragma once

#include "WinTypes.h"

#include <memory>
#include <vector>

constexpr DWORD INFINITE = 0xFFFFFFFFu;
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;

class CEvent {
public:
  explicit CEvent(bool manualReset = false, bool initiallySet = false);
  ~CEvent();
  CEvent(const CEvent&) = delete;
  CEvent& operator=(const CEvent&) = delete;

  void Set();
  void Reset();
  // True when the event was (or became) set within timeoutMs (INFINITE waits
  // for ever). An auto-reset event is cleared by the wait that returns true.
  bool Wait(DWORD timeoutMs = INFINITE);
  // Current state without consuming it.
  bool IsSet() const;
  bool IsManualReset() const { return m_manualReset; }

private:
  friend DWORD WaitForMultipleEvents(const std::vector<CEvent*>& events, DWORD timeoutMs);
  struct Waiter;
  const bool m_manualReset;
  bool m_set;
  std::vector<Waiter*> m_waiters;  // guarded by the shared event lock
};

// Waits until any of `events` is set. Returns WAIT_OBJECT_0 + the lowest index
// that is set (only that event is consumed when it is auto-reset),
// WAIT_TIMEOUT when none was set in time, WAIT_FAILED for an empty list or a
// null entry.
DWORD WaitForMultipleEvents(const std::vector<CEvent*>& events, DWORD timeoutMs);
