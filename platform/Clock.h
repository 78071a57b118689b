// Time as the link sees it: a monotonic millisecond count and a sleep. Tests
// install their own clock so waits and time-outs need no real time.
#pragma once

#include <cstdint>

class CClock {
public:
  virtual ~CClock() = default;
  // Monotonic milliseconds since an arbitrary start.
  virtual std::int64_t NowMs() = 0;
  virtual void SleepMs(std::int64_t ms) = 0;
};

// The real clock (steady_clock and this_thread::sleep_for).
class CSystemClock : public CClock {
public:
  std::int64_t NowMs() override;
  void SleepMs(std::int64_t ms) override;
};

// The process-wide clock; the system clock unless a test installed another.
CClock& GetClock();
// Installs `clock` (the caller keeps ownership); null restores the system clock.
void SetClock(CClock* clock);
