/*
 * Checks the message helpers and the critical section: a null target gets nothing, posts from a
 * worker thread reach a CRecordingTarget in order, and a CCriticalSection can be taken twice by
 * one thread while another thread is kept out.
 */
#include "platform/CriticalSection.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"

#include <gtest/gtest.h>

#include <thread>

namespace KTV_SUITE_ID {

TEST(MessageTarget, NullTargetDropsNotices) {
  EXPECT_EQ(PostMessage(nullptr, WM_DATA_CURRENT), FALSE);
  EXPECT_EQ(SendMessage(nullptr, WM_DATA_CURRENT), 0);
}

TEST(MessageTarget, RecordsPostsFromOtherThreadsInOrder) {
  CRecordingTarget target;
  std::thread worker([&] {
    for (int i = 0; i < 100; ++i) PostMessage(&target, WM_QUEUE_PROGRESS, static_cast<WPARAM>(i), 0);
  });
  // Waiting for all 100 posts before join means the checks see every one of them.
  ASSERT_TRUE(target.WaitFor(WM_QUEUE_PROGRESS, 100));
  worker.join();
  auto seen = target.MessagesOf(WM_QUEUE_PROGRESS);
  ASSERT_EQ(seen.size(), 100u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_EQ(seen[i].wParam, i);
    EXPECT_FALSE(seen[i].sent);
  }
}

TEST(CriticalSection, SameThreadMayTakeItAgain) {
  CCriticalSection cs;
  CCriticalSectionGuard outer(cs);
  CCriticalSectionGuard inner(cs);
  bool otherGotIt = true;
  std::thread other([&] {
    otherGotIt = cs.TryLock();
    if (otherGotIt) cs.Unlock();
  });
  other.join();
  EXPECT_FALSE(otherGotIt);
}

}  // namespace KTV_SUITE_ID
