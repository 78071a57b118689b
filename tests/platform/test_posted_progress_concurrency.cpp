/*
 * Checks CPostedProgress, which keeps a progress position and posts each change to an optional
 * window as a progress-bar message. One test traces range, clamping and stepping against the
 * recorded posts. Another runs three writer threads and one reader at once to check the upper
 * bound and the post count.
 */
#include "platform/PostedProgress.h"
#include "platform/RecordingTarget.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

TEST(PostedProgress, EveryChangeIsPostedToTheWindow) {
  auto window = std::make_shared<CRecordingTarget>();
  CPostedProgress state(window);
  state.SetRange(5, 50);
  EXPECT_EQ(state.GetPos(), 5);
  EXPECT_TRUE(state.SetPos(70));
  EXPECT_EQ(state.GetPos(), 50) << "clamped to the upper bound";
  EXPECT_TRUE(state.SetPos(-3));
  EXPECT_EQ(state.GetPos(), -3) << "not to the lower one";
  // SetStep returns the previous step, which is 10 before any step was set.
  EXPECT_EQ(state.SetStep(20), 10);
  // StepIt returns the position before stepping: -3, then 17, then 37. The last step to 57 is
  // clamped to 50.
  EXPECT_EQ(state.StepIt(), -3);
  EXPECT_EQ(state.StepIt(), 17);
  EXPECT_EQ(state.StepIt(), 37);
  EXPECT_EQ(state.GetPos(), 50);
  const auto posted = window->Messages();
  // One post per call: the range, two positions (the first carrying the clamped 50), one step size
  // and three steps taken.
  ASSERT_EQ(posted.size(), 7u);
  EXPECT_EQ(posted[0].msg, PBM_SETRANGE);
  EXPECT_EQ(posted[0].wParam, 5u);
  EXPECT_EQ(posted[0].lParam, 50);
  EXPECT_EQ(posted[1].msg, PBM_SETPOS);
  EXPECT_EQ(posted[1].wParam, 50u);
  EXPECT_EQ(posted[3].msg, PBM_SETSTEP);
  EXPECT_EQ(posted[6].msg, PBM_STEPIT);
  for (const auto& m : posted) EXPECT_FALSE(m.sent) << "never sent: the window's thread reads it later";
}

TEST(PostedProgress, WithoutAWindowTheNumbersStillMove) {
  CPostedProgress state;
  // With no window SetPos returns false because nothing was posted, yet the position still moves.
  EXPECT_FALSE(state.SetPos(42));
  EXPECT_EQ(state.GetPos(), 42);
}

// Threads move the bar while another reads it: each position stays at or
// below the upper bound, and each change reaches the window once.
TEST(PostedProgress, ThreadsMoveThePositionWhileTheWindowReadsIt) {
  auto window = std::make_shared<CRecordingTarget>();
  CPostedProgress state(window);
  state.SetRange(0, 100);
  constexpr int kWriters = 3;
  constexpr int kPerWriter = 2000;
  std::atomic<bool> stop{false};
  std::atomic<int> highest{0};
  std::thread reader([&] {
    while (!stop) highest = std::max(highest.load(), state.GetPos());
  });
  std::vector<std::thread> writers;
  for (int w = 0; w < kWriters; ++w) {
    writers.emplace_back([&state, w] {
      for (int i = 0; i < kPerWriter; ++i) {
        // One call in fifty steps. The rest set positions up to 159, so clamping at 100 is hit
        // from three threads at once.
        if (i % 50 == 0)
          state.StepIt();
        else
          state.SetPos((i * 7 + w * 13) % 160);
      }
    });
  }
  for (auto& t : writers) t.join();
  stop = true;
  reader.join();
  EXPECT_LE(highest.load(), 100);
  EXPECT_LE(state.GetPos(), 100);
  // One post for SetRange plus one for each of the 6000 writer calls, so no change is lost or
  // doubled under contention.
  EXPECT_EQ(window->Messages().size(), 1u + kWriters * kPerWriter);
  for (const auto& m : window->MessagesOf(PBM_SETPOS)) ASSERT_LE(static_cast<int>(m.wParam), 100);
}

}  // namespace

}  // namespace KTV_SUITE_ID
