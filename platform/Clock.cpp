/*
 * Gives the process one clock: the steady system clock, unless another was installed with
 * SetClock.
 */
#include "Clock.h"

#include <atomic>
#include <chrono>
#include <thread>

std::int64_t CSystemClock::NowMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void CSystemClock::SleepMs(std::int64_t ms) {
  // A zero or negative pause returns at once.
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

namespace {
CSystemClock g_systemClock;
std::atomic<CClock*> g_clock{nullptr};
}  // namespace

CClock& GetClock() {
  // The acquire pairs with the release in SetClock, so a thread that sees an installed clock also
  // sees it fully constructed.
  CClock* clock = g_clock.load(std::memory_order_acquire);
  return clock ? *clock : g_systemClock;
}

void SetClock(CClock* clock) { g_clock.store(clock, std::memory_order_release); }
