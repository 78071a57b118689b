// A clock tests move by hand: SleepMs advances it at once instead of waiting.
// Install it with CPlatformFakeClockScope so the global clock is restored.
#pragma once

#include "platform/Clock.h"

#include <atomic>

class CPlatformFakeClock : public CClock {
public:
  std::int64_t NowMs() override { return m_now.load(); }
  void SleepMs(std::int64_t ms) override {
    if (ms > 0) m_now += ms;
    m_slept += ms > 0 ? ms : 0;
  }
  void Advance(std::int64_t ms) { m_now += ms; }
  std::int64_t TotalSleptMs() const { return m_slept.load(); }

private:
  std::atomic<std::int64_t> m_now{1000};
  std::atomic<std::int64_t> m_slept{0};
};

class CPlatformFakeClockScope {
public:
  explicit CPlatformFakeClockScope(CClock& clock) { SetClock(&clock); }
  ~CPlatformFakeClockScope() { SetClock(nullptr); }
  CPlatformFakeClockScope(const CPlatformFakeClockScope&) = delete;
  CPlatformFakeClockScope& operator=(const CPlatformFakeClockScope&) = delete;
};
