/*
 * Tests the event type and WaitForMultipleEvents, which mimic Win32 events. As the tests construct
 * it, the first argument selects manual reset and the second sets the event at the start. An
 * auto-reset event is cleared by the one wait it wakes, while a manual one stays set until Reset.
 * A wait on several events returns WAIT_OBJECT_0 plus the lowest set index, WAIT_TIMEOUT when none
 * is set in time, and WAIT_FAILED for a bad list.
 */
#include "platform/Event.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace KTV_SUITE_ID {

namespace {
using Clock = std::chrono::steady_clock;

// Whole milliseconds elapsed on the steady clock, which never goes back even if the wall clock is
// changed.
long long ElapsedMs(Clock::time_point since) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count();
}
}  // namespace

TEST(Event, AutoResetIsConsumedByOneWait) {
  CEvent event(false, false);
  event.Set();
  EXPECT_TRUE(event.Wait(0));
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, ManualResetStaysSetUntilReset) {
  CEvent event(true, true);
  EXPECT_TRUE(event.Wait(0));
  EXPECT_TRUE(event.Wait(0));
  event.Reset();
  EXPECT_FALSE(event.Wait(0));
}

TEST(Event, WaitForSeveralReturnsLowestSetIndex) {
  struct Case {
    bool set0, set1, set2;
    DWORD expected;
  };
  // Index order decides, not kind: with e1 (manual) and e2 (auto) both set, index 1 is returned.
  const Case cases[] = {
      {true, false, false, WAIT_OBJECT_0 + 0}, {false, true, false, WAIT_OBJECT_0 + 1},
      {false, false, true, WAIT_OBJECT_0 + 2}, {false, true, true, WAIT_OBJECT_0 + 1},
      {true, true, true, WAIT_OBJECT_0 + 0},   {false, false, false, WAIT_TIMEOUT},
  };
  for (const Case& c : cases) {
    CEvent e0(false, c.set0), e1(true, c.set1), e2(false, c.set2);
    EXPECT_EQ(WaitForMultipleEvents({&e0, &e1, &e2}, 0), c.expected) << c.set0 << c.set1 << c.set2;
  }
}

// Both events are auto and set: the first call clears only `first`, the second call finds
// `second`, and the third finds nothing.
TEST(Event, WaitForSeveralConsumesOnlyTheReturnedAutoEvent) {
  CEvent first(false, true), second(false, true);
  EXPECT_EQ(WaitForMultipleEvents({&first, &second}, 0), WAIT_OBJECT_0);
  EXPECT_FALSE(first.IsSet());
  EXPECT_TRUE(second.IsSet());
  EXPECT_EQ(WaitForMultipleEvents({&first, &second}, 0), WAIT_OBJECT_0 + 1);
  EXPECT_EQ(WaitForMultipleEvents({&first, &second}, 0), WAIT_TIMEOUT);
}

TEST(Event, WaitForSeveralLeavesManualEventSet) {
  CEvent end(true, true), data(false, false);
  EXPECT_EQ(WaitForMultipleEvents({&end, &data}, 0), WAIT_OBJECT_0);
  EXPECT_TRUE(end.IsSet());
}

TEST(Event, TimesOutOnTime) {
  CEvent a, b;
  auto start = Clock::now();
  EXPECT_EQ(WaitForMultipleEvents({&a, &b}, 120), WAIT_TIMEOUT);
  auto elapsed = ElapsedMs(start);
  // The 5 ms below the time-out allows for clock granularity.
  EXPECT_GE(elapsed, 115);
  // Late only by what a busy machine adds: not a time-out in other units, nor none.
  EXPECT_LT(elapsed, 20000);
  start = Clock::now();
  EXPECT_FALSE(a.Wait(80));
  EXPECT_GE(ElapsedMs(start), 75);
}

TEST(Event, WakesAtOnceWhenSetFromAnotherThread) {
  CEvent end(true), data(false);
  auto start = Clock::now();
  std::thread setter([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    data.Set();
  });
  // The 120 s time-out is far above the 30 ms the setter sleeps, so ending well under it shows the
  // Set woke the wait.
  DWORD result = WaitForMultipleEvents({&end, &data}, 120000);
  auto elapsed = ElapsedMs(start);
  setter.join();
  EXPECT_EQ(result, WAIT_OBJECT_0 + 1);
  EXPECT_LT(elapsed, 60000) << "the wait ended only at its time-out";
  // `data` is auto-reset, so waking on it clears it.
  EXPECT_FALSE(data.IsSet());
}

TEST(Event, InfiniteWaitEndsWhenSet) {
  CEvent event;
  std::thread setter([&] { event.Set(); });
  EXPECT_TRUE(event.Wait(INFINITE));
  setter.join();
}

// Neither an empty list nor a null entry is waited on.
TEST(Event, BadListFails) {
  CEvent a;
  EXPECT_EQ(WaitForMultipleEvents({}, 0), WAIT_FAILED);
  EXPECT_EQ(WaitForMultipleEvents({&a, nullptr}, 0), WAIT_FAILED);
}

}  // namespace KTV_SUITE_ID
