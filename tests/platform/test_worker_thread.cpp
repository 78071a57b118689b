/*
 * Tests of CWorkerThread, a thread with its own message queue, fed by PostThreadMessage, Send,
 * PostMessage, SendMessage and thread timers. CRecordingWorker overrides the start, end and
 * message hooks to record, under a mutex, each handled message and the thread that handled it; the
 * other tests pass a handler lambda instead. WaitUntil polls a condition so asynchronous effects
 * are awaited without fixed sleeps. The cases cover queue order, Stop handling queued messages
 * first, WM_QUIT, restart, timers set and killed from either thread, a Send re-entered on the
 * worker thread, and thread naming.
 */
#include "platform/Event.h"
#include "platform/Messages.h"
#include "platform/ThreadName.h"
#include "platform/WorkerThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

namespace {
struct Seen {
  UINT msg;
  WPARAM wParam;
  LPARAM lParam;
};

// A worker that records what it handles and on which thread.
class CRecordingWorker : public CWorkerThread {
public:
  // Stopping in the derived destructor ends the thread while the overrides and members it calls
  // into still exist; left to the base destructor, the thread could run into a half-destroyed
  // object.
  ~CRecordingWorker() override { Stop(); }
  // Returns a copy taken under the lock, so the caller can inspect it while the worker keeps
  // appending.
  std::vector<Seen> Messages() {
    std::lock_guard<std::mutex> lock(mutex);
    return seen;
  }
  int Count(UINT msg, WPARAM w) {
    std::lock_guard<std::mutex> lock(mutex);
    int n = 0;
    // Counts handled messages with this msg and wParam; for WM_TIMER the tests pass the timer id
    // as w.
    for (auto& s : seen) n += (s.msg == msg && s.wParam == w);
    return n;
  }
  std::mutex mutex;
  std::vector<Seen> seen;
  std::thread::id handlerThread;
  CEvent arrived{false};
  // Plain bools, read by the tests only after Stop has returned.
  bool started = false, ended = false;

protected:
  void OnThreadStart() override { started = true; }
  void OnThreadEnd() override { ended = true; }
  // Records under the lock, then signals arrived after the lock is released.
  void OnThreadMessage(UINT msg, WPARAM w, LPARAM l) override {
    {
      std::lock_guard<std::mutex> lock(mutex);
      seen.push_back({msg, w, l});
      handlerThread = std::this_thread::get_id();
    }
    arrived.Set();
  }
};

// Polls every 2 ms until done is true or ms have passed, then checks once more, so a condition
// that became true at the deadline still counts.
bool WaitUntil(const std::function<bool()>& done, int ms = 5000) {
  auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < until) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return done();
}
}  // namespace

TEST(WorkerThread, HandlesPostedMessagesInOrderOnItsOwnThread) {
  CRecordingWorker worker;
  ASSERT_TRUE(worker.Start());
  // wParam carries the order, and lParam -i checks that negative values pass through unchanged.
  for (int i = 0; i < 20; ++i) EXPECT_TRUE(worker.PostThreadMessage(WM_USER + 1, static_cast<WPARAM>(i), -i));
  worker.Stop();  // messages queued before the quit are handled first
  auto seen = worker.Messages();
  ASSERT_EQ(seen.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(seen[i].msg, WM_USER + 1);
    EXPECT_EQ(seen[i].wParam, static_cast<WPARAM>(i));
    EXPECT_EQ(seen[i].lParam, -i);
  }
  // Handling ran on a thread other than the test's.
  EXPECT_NE(worker.handlerThread, std::this_thread::get_id());
  EXPECT_TRUE(worker.started);
  EXPECT_TRUE(worker.ended);
}

TEST(WorkerThread, QuitEndsTheThreadAndLaterPostsFail) {
  CRecordingWorker worker;
  ASSERT_TRUE(worker.Start());
  // A second Start while the thread runs is refused.
  EXPECT_FALSE(worker.Start());
  EXPECT_TRUE(worker.PostThreadMessage(WM_QUIT));
  // WM_QUIT ends the loop without any Stop call. IsRunning turns false asynchronously, hence the
  // wait.
  ASSERT_TRUE(WaitUntil([&] { return !worker.IsRunning(); }));
  EXPECT_FALSE(worker.PostThreadMessage(WM_USER));
  // PostMessage to the ended worker fails the same way, returning FALSE.
  EXPECT_EQ(PostMessage(&worker, WM_USER), FALSE);
  worker.Stop();
  EXPECT_TRUE(worker.Messages().empty());  // WM_QUIT itself is never handed over
}

TEST(WorkerThread, CanStartAgainAfterStop) {
  CRecordingWorker worker;
  ASSERT_TRUE(worker.Start());
  worker.Stop();
  // Start succeeds again after Stop. Exactly one recorded message shows the first run handled none
  // and the new thread handled the post.
  ASSERT_TRUE(worker.Start());
  worker.PostThreadMessage(WM_USER + 7);
  worker.Stop();
  ASSERT_EQ(worker.Messages().size(), 1u);
}

TEST(WorkerThread, TimerFiresRepeatedlyUntilKilled) {
  CRecordingWorker worker;
  ASSERT_TRUE(worker.Start());
  // Timer 7 fires every 10 ms and arrives as WM_TIMER with 7 in wParam.
  worker.SetThreadTimer(7, 10);
  ASSERT_TRUE(WaitUntil([&] { return worker.Count(WM_TIMER, 7) >= 4; }));
  worker.KillThreadTimer(7);
  // At most one tick may have been on its way when it was killed. A live
  // timer of the same period beside it counts the ticks a dead one would miss.
  const int afterKill = worker.Count(WM_TIMER, 7);
  worker.SetThreadTimer(8, 10);
  ASSERT_TRUE(WaitUntil([&] { return worker.Count(WM_TIMER, 8) >= 6; }));
  // Six ticks of timer 8 take about 60 ms, in which a still-live timer 7 would add about six
  // ticks; only the one tick already on its way is tolerated.
  EXPECT_LE(worker.Count(WM_TIMER, 7), afterKill + 1);
  worker.Stop();
}

TEST(WorkerThread, TimersKeepTheirOwnIdsAndIntervals) {
  CRecordingWorker worker;
  ASSERT_TRUE(worker.Start());
  worker.SetThreadTimer(1, 5);
  worker.SetThreadTimer(2, 200);
  // Ten ticks of the 5 ms timer take about 50 ms, a quarter of timer 2's period, so timer 2 may
  // have fired at most once, and only if the machine was slow.
  ASSERT_TRUE(WaitUntil([&] { return worker.Count(WM_TIMER, 1) >= 10; }));
  EXPECT_LE(worker.Count(WM_TIMER, 2), 1);
  worker.KillThreadTimer(1);
  worker.KillThreadTimer(2);
  worker.Stop();
}

TEST(WorkerThread, TimerSetFromItsOwnHandlerAndKilledThere) {
  std::atomic<int> ticks{0};
  std::atomic<int> beside{0};
  // The handler needs the worker, which exists only after construction, so self is filled in
  // before Start lets any message reach it.
  CWorkerThread* self = nullptr;
  CWorkerThread worker([&](UINT msg, WPARAM w, LPARAM) {
    if (msg == WM_USER) self->SetThreadTimer(3, 5);
    // ++ticks == 3 is true exactly once, so the third tick kills timer 3 from inside its own
    // handler.
    if (msg == WM_TIMER && w == 3 && ++ticks == 3) self->KillThreadTimer(3);
    if (msg == WM_TIMER && w == 4) ++beside;
  });
  self = &worker;
  ASSERT_TRUE(worker.Start());
  worker.PostThreadMessage(WM_USER);
  ASSERT_TRUE(WaitUntil([&] { return ticks.load() >= 3; }));
  // A timer of the same period counts the ticks the killed one would have had.
  worker.SetThreadTimer(4, 5);
  // Eight ticks of timer 4 leave time for several more ticks of timer 3 had it survived, yet the
  // count must stay at exactly 3.
  ASSERT_TRUE(WaitUntil([&] { return beside.load() >= 8; }));
  EXPECT_EQ(ticks.load(), 3);
  worker.Stop();
}

TEST(WorkerThread, SendOnItsOwnThreadRunsAtOnce) {
  // Written only on the worker thread and read after Stop.
  std::vector<UINT> order;
  CWorkerThread* self = nullptr;
  CWorkerThread worker([&](UINT msg, WPARAM, LPARAM) {
    order.push_back(msg);
    // SendMessage to itself from the worker thread runs the handler re-entrantly before returning,
    // so WM_USER+1 lands between WM_USER and WM_USER+2 rather than being queued.
    if (msg == WM_USER) SendMessage(self, WM_USER + 1);
    if (msg == WM_USER) order.push_back(WM_USER + 2);
  });
  self = &worker;
  ASSERT_TRUE(worker.Start());
  worker.PostThreadMessage(WM_USER);
  worker.Stop();
  EXPECT_EQ(order, (std::vector<UINT>{WM_USER, WM_USER + 1, WM_USER + 2}));
}

TEST(WorkerThread, StopFromItsOwnHandlerEndsIt) {
  CWorkerThread* self = nullptr;
  std::atomic<int> handled{0};
  CWorkerThread worker([&](UINT, WPARAM, LPARAM) {
    ++handled;
    // Stop called from the handler must end the thread without waiting on itself. handled staying
    // at 1 shows no further message was handled.
    self->Stop();
  });
  self = &worker;
  ASSERT_TRUE(worker.Start());
  worker.PostThreadMessage(WM_USER);
  ASSERT_TRUE(WaitUntil([&] { return !worker.IsRunning(); }));
  EXPECT_EQ(handled.load(), 1);
}

TEST(WorkerThread, SendToAStoppedThreadReturnsAtOnce) {
  CWorkerThread worker([](UINT, WPARAM, LPARAM) {});
  // The worker was never started, so Send returns 0 without blocking and a post fails.
  EXPECT_EQ(worker.Send(WM_USER, 0, 0), 0);
  EXPECT_FALSE(worker.PostThreadMessage(WM_USER));
}

// A worker shows by the name it was given, cut to the 15 characters the
// system keeps.
TEST(WorkerThread, RunsUnderTheNameItWasGiven) {
  struct Case {
    const char* given;
    const char* shown;
  };
  // A name of up to 15 characters shows whole; a longer one is cut to its first 15.
  const Case cases[] = {{"ktv-ping", "ktv-ping"}, {"a-name-longer-than-fifteen", "a-name-longer-t"}};
  for (const Case& c : cases) {
    std::string seen;
    CWorkerThread worker([&seen](UINT msg, WPARAM, LPARAM) {
      // The name is read on the worker thread itself.
      if (msg == WM_USER) seen = ThisThreadName();
    });
    worker.SetName(c.given);
    ASSERT_TRUE(worker.Start());
    // Send blocks until the message is handled, so seen is set before the comparison.
    worker.Send(WM_USER, 0, 0);  // waits until the worker has handled it
    EXPECT_EQ(c.shown, seen);
    worker.Stop();
  }
}

}  // namespace KTV_SUITE_ID
