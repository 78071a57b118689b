// The firmware-update dialog's reconnect thread against the UI thread: a
// stop waits for the try in progress and nothing is reported after it; a
// quit racing a try that gets through leaves either a running update or no
// link at all, never a link mode without a link.
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/UpData_Thread.h"
#include "link/UpgradeFlow.h"
#include "model/DataDefine.h"
#include "platform/Event.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "platform/TargetHandle.h"
#include "support/ConnectRig.h"
#include "support/LinkFirmwareFixtures.h"
#include "support/ConnectDevicesRig.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

constexpr int kHang = 20000;  // one generous bound for anything that could hang

TEST(UpdateReconnectThread, StopWaitsForTheTryInProgressAndNothingFollows) {
  CConnectGlobalsScope scope;
  CRecordingTarget owner;
  CEvent entered(true);
  CEvent release(true);
  std::atomic<int> tries{0};
  CUpData_Thread thread;
  thread.SetOwner(UnownedTarget(owner));
  thread.SetConnector([&](BOOL) {
    ++tries;
    entered.Set();
    release.Wait(kHang);
    return TRUE;
  });
  ASSERT_TRUE(thread.Start());
  thread.StartTimer(1);
  ASSERT_TRUE(entered.Wait(kHang));

  std::atomic<bool> stopped{false};
  std::thread stopper([&] {
    thread.StopTimer();
    stopped = true;
  });
  release.Set();
  stopper.join();
  EXPECT_TRUE(stopped.load());
  // The try that was running reported; none came after the stop.
  EXPECT_EQ(1, tries.load());
  EXPECT_EQ(1u, owner.MessagesOf(WM_UPDATE_RESULT).size());
  thread.Stop();
  EXPECT_EQ(1u, owner.MessagesOf(WM_UPDATE_RESULT).size());
  EXPECT_EQ(1, tries.load());
}

// The owner is held by a handle: a dialog that closes while a try runs
// detaches it, and the try's result then reaches nothing.
TEST(UpdateReconnectThread, AResultAfterTheOwnerHasGoneReachesNothing) {
  CConnectGlobalsScope scope;
  CRecordingTarget owner;
  auto handle = std::make_shared<CTargetHandle>(&owner);
  CEvent tried(true);
  CUpData_Thread thread;
  thread.SetOwner(handle);
  thread.SetConnector([&](BOOL) {
    handle->Detach();
    tried.Set();
    return TRUE;
  });
  ASSERT_TRUE(thread.Start());
  thread.StartTimer(1);
  ASSERT_TRUE(tried.Wait(kHang));
  thread.StopTimer();  // the try in progress has ended and posted what it would
  thread.Stop();
  EXPECT_TRUE(owner.MessagesOf(WM_UPDATE_RESULT).empty());
}

class QuitRaceFlow : public CUpgradeFlow {
public:
  explicit QuitRaceFlow(CLinkView& view) : CUpgradeFlow(view.Gate().PassDoor(UserSend::FirmwareUpdate), view) {}
  std::string file;

protected:
  std::string GetFileText() const override { return file; }
  UINT TrackDeviceMenu(const std::vector<LinkMenuItem>&) override { return 0; }
  void ResetProgress(int) override {}
  void ShowStatus(const std::string&) override {}
  int ShowFlowMessage(const std::string&, UINT, int) override { return 6; }  // Yes: abort
};

// The device comes back while the user quits: whichever wins, the program
// ends with no update running, no I/O thread and no link mode left behind.
TEST(UpdateQuitRace, QuitWhileTheDeviceComesBackLeavesNothingHalfOpen) {
  for (int round = 0; round < 4; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    CConnectGlobalsScope scope;
    GetLinkTimings() = ShrunkLinkTimings();
    GetLinkTimings().updateReconnectTickMs = 1;
    CPlatformTempDir dir;
    const std::string path = dir.File("fw.bin");
    ASSERT_TRUE(WriteFirmwareFile(path, McuOnlyFirmwareFile(FirmwareImage(100, 3))));
    CConnectDevicesRig rig(0);
    CRecordingTarget results;
    {
      QuitRaceFlow flow(*rig.view);
      flow.file = path;
      flow.Begin(UnownedTarget(results));
      flow.StartUsbUpdate("usb-gone");
      ASSERT_EQ(1, g_bUpdatePolling.load());
      // The device arrives from another thread while this one quits.
      CDevsimDevice device;
      auto hid = std::make_shared<CDevsimHidDevice>(device, "usb-back");
      std::thread plug([&] {
        if (round % 2) std::this_thread::yield();
        hid->PlugInto(rig.backend);
      });
      if (round >= 2) rig.view->PumpUntil([&] { return hid->Plugged(); }, kHang);
      EXPECT_TRUE(flow.OnQuit());
      plug.join();
      flow.End();
      rig.view->Pump();
      EXPECT_EQ(0, g_bUpdating.load());
      EXPECT_EQ(0, g_bUpdatePolling.load());
      EXPECT_FALSE(rig.view->HasIoThread());
      EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
      hid->Shutdown();
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
