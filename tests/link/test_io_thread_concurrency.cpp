// Connect and stop the I/O thread again and again while a UI-side thread
// queues frames under the send-queue lock: no deadlock, no race, no frame
// the simulator cannot read, no lost link.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "model/FrameBuilders.h"
#include "protocol/ReadRequestFrames.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "support/LinkBareView.h"
#include "support/LinkShrunkTimings.h"
#include "model/DataDefine.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "support/DevsimHarness.h"
#include "support/LinkGlobalsScope.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

using namespace std::chrono_literals;

// Each case starts from the shrunk timings and sets what it needs; the
// fixture puts them and the link's globals back.
class IoThreadConcurrency : public ::testing::Test {
protected:
  void SetUp() override { timings.ioEventWaitMs = 100; }

  // The view's I/O thread running over the simulator's in-process USB
  // device at `path`, its notices going to `ui`.
  static ::testing::AssertionResult StartOverUsb(CBareLinkView& view, CRecordingTarget& ui, const std::string& path) {
    view.SetLinkNotifyTarget(UnownedTarget(ui));
    view.Command().SetNotifyWnd(UnownedTarget(ui));
    view.SetUsbPath(path);
    view.SetUsbDevice(GetHidBackend().Open(path));
    if (!view.GetUsbDevice()) return ::testing::AssertionFailure() << "the USB device did not open";
    g_nLinkMode = LINK_MODE_USB;
    view.StartIoThreadOnline();
    return ::testing::AssertionSuccess();
  }
  // Passes back to back over the simulator's in-process USB device: its path.
  std::string BackToBackOverUsb(CDevsimHarness& sim) {
    timings.passSleepMs = 0;
    GetLinkTimings() = timings;
    sim.InstallHidBackend();
    return sim.PlugHid();
  }
  static void StopOverUsb(CBareLinkView& view) {
    view.StopIoThread(TRUE);
    view.CloseUsbDevice();
    g_nLinkMode = LINK_MODE_NONE;
  }

  LinkGlobalsScope globals;
  LinkTimings timings = ShrunkLinkTimings();
};

TEST_F(IoThreadConcurrency, FiftyConnectStopCyclesWithAQueuer) {
  GetLinkTimings() = timings;

  CDevsimHarness sim;
  sim.InstallHidBackend();
  const std::string savedIp = GetDeviceIP();
  const int savedPort = GetDevicePort();
  SetDeviceAddress("127.0.0.1", sim.Port());
  const std::string path = sim.PlugHid();

  CRecordingTarget ui;
  {
    CBareLinkView view;
    view.SetLinkNotifyTarget(UnownedTarget(ui));
    view.Command().SetNotifyWnd(UnownedTarget(ui));
    view.NetSocket().SetPingCommand({"/bin/true"});
    view.NetSocket().SetNotifyTarget(UnownedTarget(ui));
    view.SetUsbPath(path);

    for (int cycle = 0; cycle < 50; ++cycle) {
      const bool usb = cycle % 2 == 0;
      {
        CCriticalSectionGuard guard(g_csSendQueue);
        view.Command().ClearSendQueue();
      }
      if (usb) {
        view.SetUsbDevice(GetHidBackend().Open(path));
        ASSERT_TRUE(view.GetUsbDevice()) << cycle;
        g_nLinkMode = LINK_MODE_USB;
      } else {
        view.NetSocket().m_bReachable = 1;
        ASSERT_TRUE(view.NetSocket().Connect()) << cycle;
        g_bNetOpen = 1;
        g_nLinkMode = LINK_MODE_NET;
      }
      const size_t before = sim.Recorder().FrameCount();
      view.StartIoThreadOnline();

      std::atomic<bool> stop{false};
      std::thread queuer([&] {
        int item = 0;
        while (!stop.load()) {
          {
            CCriticalSectionGuard guard(g_csSendQueue);
            if (view.Command().GetSendCount() < 4) {
              view.Command().AddSendData(LinkOwn(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, item % 8, 1)));
              ++item;
            }
          }
          std::this_thread::sleep_for(1ms);
        }
      });
      EXPECT_TRUE(sim.Recorder().WaitForFrameCount(before + 3, 30000)) << cycle;
      view.StopIoThread(TRUE);  // while the queuer still takes the lock
      stop = true;
      queuer.join();

      if (usb) {
        view.CloseUsbDevice();
      } else {
        view.NetSocket().Close();
        g_bNetOpen = 0;
      }
      g_nLinkMode = LINK_MODE_NONE;
      EXPECT_FALSE(view.HasIoThread());
    }
  }
  EXPECT_EQ(0u, ui.Count(WM_LINK_LOST));
  EXPECT_FALSE(sim.Requests(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT)).empty());
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();

  SetDeviceAddress(savedIp, savedPort);
}

// The device's system blocks arrive on the I/O thread while the window
// thread reads the roles and inputs out of them: the reads must not overlap
// the writes of a later reply.
TEST_F(IoThreadConcurrency, SystemRepliesArriveWhileTheViewReadsTheRoles) {
  CDevsimHarness sim;
  const std::string path = BackToBackOverUsb(sim);  // replies land while the view reads

  CRecordingTarget ui;
  {
    CBareLinkView view;
    ASSERT_TRUE(StartOverUsb(view, ui, path));

    constexpr size_t kReplies = 200;
    std::atomic<bool> stop{false};
    std::thread reader([&] {
      size_t asked = 0;
      while (!stop.load() && asked < kReplies) {
        {
          CCriticalSectionGuard guard(g_csSendQueue);
          if (view.Command().GetSendCount() < 4) {
            view.Command().AddSendData(LinkOwn(BuildSystemReadFrame(SYS_SUB_ROLES, 0)));
            ++asked;
          }
        }
        std::this_thread::sleep_for(1ms);
      }
    });
    // The window thread's part: handle every notice as it comes.
    size_t handled = 0;
    while (handled < kReplies && ui.WaitFor(WM_SYSTEM_DATA, handled + 1, 30s)) {
      view.OnLinkMessage(WM_SYSTEM_DATA, 0, 0);
      ++handled;
    }
    stop = true;
    reader.join();
    StopOverUsb(view);
    EXPECT_EQ(kReplies, handled);
  }
  EXPECT_EQ(0u, ui.Count(WM_LINK_LOST));
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

// A source-mode command on the window thread changes the system bytes the
// sync pass packs on the I/O thread: it changes them under the send-queue
// lock, so no frame is built from bytes half written.
TEST_F(IoThreadConcurrency, SourceModeCommandsWhileTheSyncPassSendsTheSystemBlocks) {
  CDevsimHarness sim;
  const std::string path = BackToBackOverUsb(sim);

  CRecordingTarget ui;
  {
    CBareLinkView view;
    // The sync pass: a write of the system block the command changes, on every pass.
    view.SetChangeSource([] { return BuildSystemWriteFrame(SYS_SUB_BLOCK_A, 0); });
    ASSERT_TRUE(StartOverUsb(view, ui, path));
    ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A), 1, 30000));

    // The main window's three source buttons.
    const UINT commands[] = {2826, 2827, 2818};
    for (int i = 0; i < 300; ++i) view.OnLinkCommand(commands[i % 3]);
    ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A), 50, 30000));
    StopOverUsb(view);
  }
  EXPECT_EQ(0u, ui.Count(WM_LINK_LOST));
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
