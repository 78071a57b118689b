// The UI thread queues frames while the I/O thread writes the head and feeds
// the replies, both under g_csSendQueue, as the program does.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Messages.h"
#include "platform/RecordingTarget.h"

#include "model/DataDefine.h"

#include "model/FrameBuilders.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

// Each of the 4000 frames must be written and released exactly once while three threads race: ui
// queues, retarget switches the notify window, and io plays the device.
TEST(SendQueueConcurrency, EveryQueuedFrameIsWrittenAndReleasedOnce) {
  LinkResetGlobals();
  g_nLinkMode = 1;
  CKTVCommand cmd;
  CRecordingTarget viewA, viewB;
  cmd.SetNotifyWnd(UnownedTarget(viewA));

  constexpr int kFrames = 4000;
  std::atomic<bool> queued{false};
  std::atomic<int> released{0};
  // Only 24-byte heads get this status reply (see the io loop); every other frame gets the plain
  // ack.
  const LinkBytes statusReply = LinkReply(0x53, 0, 9, 3, 0, LinkBytes(16, 1));
  const LinkBytes ack = LinkReply(0x51, 0, 4, 0, 0, {});

  std::thread ui([&] {
    for (int i = 0; i < kFrames; ++i) {
      CCriticalSectionGuard lock(g_csSendQueue);
      // Odd i builds a system read and even i a block write, so half the frames are reads, which
      // is why kFrames / 2 status messages are expected at the end.
      auto r = (i % 2) ? BuildSystemReadFrame(3, 0) : BuildBlockWriteFrame(0, 4, i % 8, TRUE, FALSE);
      r->SetProgressPos(i % 5);
      cmd.AddSendData(std::move(r));
    }
    queued = true;
  });
  // It flips between the two views while replies arrive, so the final check adds up both views'
  // counts.
  std::thread retarget([&] {
    for (int i = 0; i < 200; ++i) {
      cmd.SetNotifyWnd(UnownedTarget(i % 2 ? viewA : viewB));
      std::this_thread::yield();
    }
  });
  std::thread io([&] {
    BYTE report[HID_REPORT_SIZE];
    while (released < kFrames) {
      CCriticalSectionGuard lock(g_csSendQueue);
      CSendData* head = cmd.GetHeadSendData();
      // An empty queue only means ui has not caught up: the guard drops the lock at the end of the
      // pass and the loop tries again.
      if (!head) continue;
      // A cursor of 0 marks a head whose chunks have not been taken yet, so OnRequestWritten runs
      // once per frame.
      if (head->GetCursor() == 0) cmd.OnRequestWritten(*head);
      while (head->NextUsbChunk(report)) {
      }
      const LinkBytes& reply = head->GetLength() == 24 ? statusReply : ack;
      // Only a reply that ParseBytes accepts as the head's answer counts toward kFrames.
      if (cmd.ParseBytes(reply.data(), static_cast<int>(reply.size()))) ++released;
    }
  });
  ui.join();
  retarget.join();
  io.join();

  EXPECT_TRUE(queued);
  EXPECT_EQ(cmd.GetSendCount(), 0);
  EXPECT_EQ(released.load(), kFrames);
  EXPECT_EQ(viewA.Count(WM_DEVICE_STATUS) + viewB.Count(WM_DEVICE_STATUS), static_cast<size_t>(kFrames / 2));
  LinkResetGlobals();
}

}  // namespace

}  // namespace KTV_SUITE_ID
