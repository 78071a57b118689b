// The process-wide clock: the real monotonic clock unless a test installs
// its own, and back to the real one when the test's clock is removed.
#include "platform/Clock.h"
#include "support/PlatformFakeClock.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

using Steady = std::chrono::steady_clock;

std::int64_t MsSince(Steady::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Steady::now() - start).count();
}

TEST(Clock, SystemClockFollowsRealTimeAndSleeps) {
  CClock& clock = GetClock();
  const std::int64_t before = clock.NowMs();
  const auto start = Steady::now();
  clock.SleepMs(30);
  const std::int64_t after = clock.NowMs();
  EXPECT_GE(MsSince(start), 30);
  EXPECT_GE(after - before, 29);  // whole milliseconds on both ends
  EXPECT_LT(after - before, 5000);
}

TEST(Clock, SystemClockNeverGoesBack) {
  CClock& clock = GetClock();
  std::int64_t last = clock.NowMs();
  for (int i = 0; i < 10000; ++i) {
    const std::int64_t now = clock.NowMs();
    ASSERT_GE(now, last) << "step " << i;
    last = now;
  }
}

TEST(Clock, ZeroAndNegativeSleepsReturnAtOnce) {
  const auto start = Steady::now();
  for (std::int64_t ms : {0, -1, -100000}) GetClock().SleepMs(ms);
  // -1 read as an unsigned count would sleep for weeks.
  EXPECT_LT(MsSince(start), 30000);
}

TEST(Clock, InstalledClockServesEveryCallerUntilRemoved) {
  CPlatformFakeClock fake;
  {
    CPlatformFakeClockScope scope(fake);
    EXPECT_EQ(&GetClock(), &fake);
    const std::int64_t start = GetClock().NowMs();
    const auto real = Steady::now();
    GetClock().SleepMs(60000);  // a minute passes without waiting
    EXPECT_LT(MsSince(real), 30000);
    EXPECT_EQ(GetClock().NowMs() - start, 60000);
    fake.Advance(5);
    EXPECT_EQ(GetClock().NowMs() - start, 60005);
    // Another thread sees the same clock.
    std::int64_t seen = 0;
    std::thread([&] { seen = GetClock().NowMs(); }).join();
    EXPECT_EQ(seen, start + 60005);
  }
  EXPECT_NE(&GetClock(), &fake);
  const auto start = Steady::now();
  GetClock().SleepMs(20);
  EXPECT_GE(MsSince(start), 20) << "the real clock sleeps again";
}

}  // namespace

}  // namespace KTV_SUITE_ID
