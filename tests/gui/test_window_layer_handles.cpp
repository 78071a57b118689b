// Worker threads reach windows only through the handles the windows give
// out: the main view's slot, the link's notify targets, the command
// object's, the network socket's and the HID notification all hold a
// handle, so what they post after the window closed is dropped instead of
// reaching freed memory; and a send from a worker thread stops the program
// rather than silently becoming a post.
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "link/HidNotification.h"
#include "link/KTVCommand.h"
#include "link/LinkView.h"
#include "link/Net_Socket.h"
#include "model/ShellGlobals.h"
#include "platform/InProcessHidBackend.h"
#include "platform/Messages.h"
#include "platform/VirtualHidDevice.h"

#include <memory>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

class CQuietDevice : public CVirtualHidDevice {
public:
  HidDeviceInfo Identity() const override { return {}; }
  void Attach(CVirtualHidPort*) override {}
  void Detach() override {}
  void OnOutputReport(const std::uint8_t*) override {}
};

class WindowLayerHandles : public QtFixture {
protected:
  void TearDown() override { ResetShellGlobals(); }
};

struct Holders {
  CKTVCommand command;
  CNet_Socket socket;
  CInProcessHidBackend backend;
  CHidNotification notification;

  void GiveAll(const TargetHandle& handle) {
    g_pMainView.Set(handle);
    command.SetNotifyWnd(handle);
    socket.SetNotifyTarget(handle);
    notification.Register(backend, handle, WM_DEVICECHANGE);
  }
  // What each holder posts from a worker thread: TRUE where it arrived.
  std::vector<BOOL> PostFromAWorker() {
    std::vector<BOOL> results;
    std::thread worker([&] {
      results.push_back(PostMessage(g_pMainView, WM_PRESET_CUSTOM));
      results.push_back(PostMessage(command.GetNotifyWnd(), WM_DATA_CURRENT));
      backend.Plug(std::make_shared<CQuietDevice>());  // the HID listener posts too
    });
    worker.join();
    return results;
  }
};

TEST_F(WindowLayerHandles, PostsReachALiveWindowAndAreDroppedOnceItClosed) {
  Holders holders;
  auto* window = new CRecordingWindow;
  holders.GiveAll(window->GetHandle());
  EXPECT_EQ(holders.PostFromAWorker(), (std::vector<BOOL>{TRUE, TRUE}));
  PumpEvents();
  EXPECT_EQ(window->Count(WM_PRESET_CUSTOM), 1u);
  EXPECT_EQ(window->Count(WM_DATA_CURRENT), 1u);
  EXPECT_EQ(window->Count(WM_DEVICECHANGE), 1u);

  delete window;
  EXPECT_EQ(holders.PostFromAWorker(), (std::vector<BOOL>{FALSE, FALSE}));
  PumpEvents();  // nothing may be delivered to the freed window (ASan watches)
}

TEST_F(WindowLayerHandles, PostsInFlightWhileTheWindowClosesNeverReachIt) {
  Holders holders;
  auto* window = new CRecordingWindow;
  const TargetHandle handle = window->GetHandle();
  holders.GiveAll(handle);
  std::atomic<bool> stop{false};
  std::thread worker([&] {
    while (!stop.load()) {
      PostMessage(g_pMainView, WM_PRESET_CUSTOM);
      PostMessage(holders.command.GetNotifyWnd(), WM_DATA_CURRENT);
    }
  });
  ASSERT_TRUE(PumpUntil([&] { return window->Count(WM_DATA_CURRENT) > 10; }));
  delete window;
  PumpEvents();
  stop = true;
  worker.join();
  PumpEvents();
}

TEST_F(WindowLayerHandles, ASendFromAWorkerThreadStopsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  CRecordingWindow window;
  EXPECT_DEATH(
      {
        std::thread worker([&] { window.Send(WM_SYSTEM_DATA, 0, 0); });
        worker.join();
      },
      "from another thread");
  EXPECT_EQ(window.Send(WM_SYSTEM_DATA, 1, 0), 0) << "the window's own thread sends as before";
  EXPECT_EQ(window.Count(WM_SYSTEM_DATA), 1u);
}

}  // namespace

}  // namespace KTV_SUITE_ID
