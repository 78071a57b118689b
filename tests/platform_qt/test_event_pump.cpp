// The suites' waits on the event loop: a wait sleeps while nothing happens
// (a core stays free for the simulator and the I/O thread), told by how
// often it wakes, which a busy machine cannot raise; it still runs every
// event and timer, and sees a change that comes without an event, as
// another thread's counter does.
#include "support/QtTestApp.h"

#include <QTimer>

#include <chrono>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

using EventPump = QtFixture;

// A wait that sleeps wakes once a look-again tick (and for each event, of
// which none comes here); a busy machine only makes the ticks late, so
// fewer. A wait that spins wakes thousands of times in the same span.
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
    const long long wakeUpsBefore = PumpWakeUps();
    EXPECT_EQ(c.returns, c.wait()) << c.name;
    const auto wall = Clock::now() - start;
    const long long wakeUps = PumpWakeUps() - wakeUpsBefore;
    EXPECT_GE(wall, 300ms) << c.name;
    EXPECT_LT(wall, 60s) << c.name << ": seen only at the wait's bound";
    // Twice the ticks, and a few for the wait's start and end: room for a
    // timer that fires early, none for a loop that does not sleep.
    const long long ticks = std::chrono::duration_cast<std::chrono::milliseconds>(wall).count() / kPumpLookAgainMs;
    EXPECT_LE(wakeUps, 2 * ticks + 10) << c.name << ": woke " << wakeUps << " times in "
                                       << std::chrono::duration_cast<std::chrono::milliseconds>(wall).count() << " ms";
    EXPECT_GE(wakeUps, 2) << c.name << ": never looked again while it waited";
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
