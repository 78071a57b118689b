// A message posted after a pause from a thread of its own: the caller goes
// on at once, the message comes once when the pause is over, and a cancel
// (or the object's end) before then ends the wait at once with nothing posted.
#include <gtest/gtest.h>

#include <chrono>

#include "platform/DelayedPost.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"

namespace KTV_SUITE_ID {

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kBound = std::chrono::seconds(30);  // only catches a hang

TEST(DelayedPost, PostsOnceWhenThePauseIsOver) {
  CRecordingTarget target;
  CDelayedPost pause;
  const auto started = Clock::now();
  pause.Start(UnownedTarget(target), 50, WM_LINK_CLOSE_DUE, 7, 9);
  EXPECT_EQ(0u, target.Count(WM_LINK_CLOSE_DUE)) << "the caller goes on before the pause is over";
  ASSERT_TRUE(target.WaitFor(WM_LINK_CLOSE_DUE, 1, kBound));
  EXPECT_GE(Clock::now() - started, std::chrono::milliseconds(50));
  pause.Cancel();
  const auto posted = target.MessagesOf(WM_LINK_CLOSE_DUE);
  ASSERT_EQ(1u, posted.size());
  EXPECT_EQ(7u, posted[0].wParam);
  EXPECT_EQ(9, posted[0].lParam);
  EXPECT_FALSE(posted[0].sent);
}

TEST(DelayedPost, ACancelOrTheEndBeforeThePauseIsOverPostsNothingAndWaitsForNothing) {
  CRecordingTarget target;
  const auto started = Clock::now();
  {
    CDelayedPost cancelled;
    cancelled.Start(UnownedTarget(target), 60000, WM_LINK_CLOSE_DUE);
    cancelled.Cancel();
    CDelayedPost ended;
    ended.Start(UnownedTarget(target), 60000, WM_LINK_CLOSE_DUE);
  }
  EXPECT_LT(Clock::now() - started, kBound);
  EXPECT_EQ(0u, target.Count(WM_LINK_CLOSE_DUE));
}

// A new start cancels the pause already waiting: one message, the new one's.
TEST(DelayedPost, ANewStartReplacesTheWaitingPause) {
  CRecordingTarget target;
  CDelayedPost pause;
  pause.Start(UnownedTarget(target), 60000, WM_LINK_CLOSE_DUE, 1);
  pause.Start(UnownedTarget(target), 0, WM_LINK_CLOSE_DUE, 2);
  ASSERT_TRUE(target.WaitFor(WM_LINK_CLOSE_DUE, 1, kBound));
  pause.Cancel();
  const auto posted = target.MessagesOf(WM_LINK_CLOSE_DUE);
  ASSERT_EQ(1u, posted.size());
  EXPECT_EQ(2u, posted[0].wParam);
}

}  // namespace

}  // namespace KTV_SUITE_ID
