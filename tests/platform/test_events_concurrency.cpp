/*
 * Tests events and the worker thread while several threads use them at once. Each Set of an
 * auto-reset event must reach exactly one waiter, and a manual event must release every waiter.
 * Posts from many threads must reach the worker's handler in each sender's own order. Timers must
 * be settable and killable from other threads while the worker runs, and Send must block until the
 * handler returns. Each worker test starts the worker, drives it from other threads, and only then
 * stops it.
 */
#include "platform/Event.h"
#include "platform/WorkerThread.h"
#include "platform/Messages.h"
#include "support/PlatformCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

// Every Set of an auto-reset event either wakes exactly one waiter or is
// still pending at the end: no wake is lost and none is handed out twice.
TEST(EventConcurrency, AutoResetHandsEachSetToOneWaiter) {
  CEvent work(false), end(true);
  CPlatformCount taken;
  std::vector<std::thread> waiters;
  for (int i = 0; i < 4; ++i)
    waiters.emplace_back([&] {
      for (;;) {
        // `end` comes first in the list, so once it is set every waiter gets index 0 and leaves.
        DWORD r = WaitForMultipleEvents({&end, &work}, 60000);
        if (r == WAIT_OBJECT_0 + 1)
          taken.Add();
        else
          break;
      }
    });
  int handed = 0;
  for (int i = 0; i < 200; ++i) {
    const int before = taken.Value();
    work.Set();
    ++handed;
    // Wait until it is taken so each Set is a separate wake.
    if (!taken.WaitFor(before + 1)) {
      ADD_FAILURE() << "set " << handed << " was never taken";
      break;
    }
  }
  end.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(taken.Value(), handed);
}

TEST(EventConcurrency, ManualEventReleasesEveryWaiter) {
  CEvent gate(true);
  std::atomic<int> through{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 8; ++i)
    waiters.emplace_back([&] {
      // Because a manual event stays set, a thread that reaches Wait after the Set still passes;
      // the 5 s bound only keeps a thread from hanging.
      if (gate.Wait(5000)) ++through;
    });
  gate.Set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(through.load(), 8);
}

TEST(EventConcurrency, WorkerThreadTakesPostsFromManyThreadsInPerThreadOrder) {
  constexpr int kSenders = 4, kEach = 250;
  std::vector<std::vector<int>> seen(kSenders);
  CEvent done(true);
  // `total` is touched only by the worker's handler; `done` is set once all 4 × 250 = 1000 posts
  // have been handled.
  int total = 0;
  CWorkerThread worker([&](UINT msg, WPARAM w, LPARAM l) {
    if (msg != WM_USER) return;
    // `w` carries the sender's index and `l` its sequence number, so each seen[s] must read 0 to
    // 249 in order.
    seen[w].push_back(static_cast<int>(l));
    if (++total == kSenders * kEach) done.Set();
  });
  ASSERT_TRUE(worker.Start());
  std::vector<std::thread> senders;
  for (int s = 0; s < kSenders; ++s)
    senders.emplace_back([&, s] {
      for (int i = 0; i < kEach; ++i) worker.PostThreadMessage(WM_USER, static_cast<WPARAM>(s), i);
    });
  for (auto& t : senders) t.join();
  ASSERT_TRUE(done.Wait(10000));
  worker.Stop();
  for (int s = 0; s < kSenders; ++s) {
    ASSERT_EQ(seen[s].size(), static_cast<size_t>(kEach));
    for (int i = 0; i < kEach; ++i) EXPECT_EQ(seen[s][i], i);
  }
}

TEST(EventConcurrency, TimersSetAndKilledFromOtherThreadsWhileRunning) {
  std::atomic<int> ticks{0};
  CWorkerThread worker([&](UINT msg, WPARAM, LPARAM) {
    if (msg == WM_TIMER) ++ticks;
  });
  ASSERT_TRUE(worker.Start());
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // Each thread sets and kills only its own timer id (t+1, 1 ms). Only a clean stop is
        // checked, not the number of ticks.
        worker.SetThreadTimer(static_cast<UINT>(t + 1), 1);
        std::this_thread::yield();
        worker.KillThreadTimer(static_cast<UINT>(t + 1));
      }
    });
  for (auto& t : threads) t.join();
  worker.Stop();
  EXPECT_FALSE(worker.IsRunning());
}

TEST(EventConcurrency, SendFromAnotherThreadWaitsForTheHandler) {
  std::atomic<int> handled{0};
  CWorkerThread worker([&](UINT, WPARAM, LPARAM) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    ++handled;
  });
  ASSERT_TRUE(worker.Start());
  std::vector<std::thread> senders;
  for (int s = 0; s < 3; ++s)
    senders.emplace_back([&] {
      for (int i = 0; i < 5; ++i) {
        int before = handled.load();
        worker.Send(WM_USER, 0, 0);
        // Other senders can also raise `handled`, so the check is only that it grew, not that it
        // grew by one.
        EXPECT_GT(handled.load(), before);
      }
    });
  for (auto& t : senders) t.join();
  worker.Stop();
  // 3 senders × 5 sends.
  EXPECT_EQ(handled.load(), 15);
}

}  // namespace KTV_SUITE_ID
