// The suites' waits on the event loop: a wait sleeps while nothing happens
// (a core stays free for the simulator and the I/O thread), still runs every
// event and timer, and sees a change that comes without an event, as another
// thread's counter does.
#include "support/QtTestApp.h"

#include <QTimer>

#include <time.h>

#include <chrono>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The processor time this thread has used.
std::chrono::nanoseconds ThreadCpu() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
}

using EventPump = QtFixture;

TEST_F(EventPump, AWaitSleepsWhileNothingHappens) {
  struct Case {
    const char* name;
    std::function<bool()> wait;  // what it returns
    bool returns;
  };
  Clock::time_point start;
  const Case cases[] = {
      {"a condition that comes true with no event",
       [&] { return PumpUntil([&] { return Clock::now() - start >= 300ms; }); }, true},
      {"a condition that never holds, until the bound", [] { return PumpUntil([] { return false; }, 300); }, false},
      {"a pause",
       [] {
         PumpEvents(300);
         return true;
       },
       true},
  };
  for (const Case& c : cases) {
    start = Clock::now();
    const auto cpuBefore = ThreadCpu();
    EXPECT_EQ(c.returns, c.wait()) << c.name;
    const auto wall = Clock::now() - start;
    const auto cpu = ThreadCpu() - cpuBefore;
    EXPECT_GE(wall, 300ms) << c.name;
    EXPECT_LT(wall, 60s) << c.name << ": seen only at the wait's bound";
    EXPECT_LT(cpu, wall / 10) << c.name << ": busy "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(cpu).count() << " ms of "
                              << std::chrono::duration_cast<std::chrono::milliseconds>(wall).count();
  }
}

TEST_F(EventPump, AWaitRunsTimersAndPostedWork) {
  bool timerRan = false;
  QTimer::singleShot(20, [&] { timerRan = true; });
  EXPECT_TRUE(PumpUntil([&] { return timerRan; }));
  bool postedRan = false;
  QTimer::singleShot(0, [&] { postedRan = true; });
  PumpEvents();
  EXPECT_TRUE(postedRan);
  int ticks = 0;
  QTimer ticker;
  QObject::connect(&ticker, &QTimer::timeout, [&] { ++ticks; });
  ticker.start(5);
  PumpEvents(200);
  EXPECT_GE(ticks, 2) << "a pause runs the timers due in it";
}

}  // namespace

}  // namespace KTV_SUITE_ID
