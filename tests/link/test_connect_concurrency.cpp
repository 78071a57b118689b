// The connection block under other threads: devices plugged and unplugged
// from a thread of their own while the view connects and closes on the
// test thread, claims raced for by several threads, and HID notices that
// must stop the moment their registration ends.
#include <atomic>
#include <chrono>
#include <latch>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/HidNotification.h"
#include "link/LinkView.h"
#include "link/UsbClaims.h"
#include "model/DataDefine.h"
#include "platform/InProcessHidBackend.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

class CQuietDevice : public CVirtualHidDevice {
public:
  explicit CQuietDevice(std::string path) {
    m_identity.path = std::move(path);
    m_identity.vendorId = 0x046D;
    m_identity.productId = 0xC077;
    m_identity.version = 0x0100;
  }
  HidDeviceInfo Identity() const override { return m_identity; }
  void Attach(CVirtualHidPort*) override {}
  void Detach() override {}
  void OnOutputReport(const std::uint8_t*) override {}

private:
  HidDeviceInfo m_identity;
};

// The disconnect's pause runs on its own thread while the window thread
// goes on: a connect made before the pause is over closes the old link
// first, and the pause's notice, whenever it comes, never closes the new one.
TEST(ConnectConcurrencyTest, ADisconnectsPauseNeverClosesTheLinkOpenedAfterIt) {
  CConnectGlobalsScope scope;
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Net));
  for (int round = 0; round < 12; ++round) {
    SCOPED_TRACE(round);
    GetLinkTimings().connectButtonPauseMs = 1 + round % 4;
    ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.view->IsConnected() != 0; }));
    rig.view->OnConnect();                        // the disconnect, its pause running
    if (round % 2) rig.view->PumpFor(round % 4);  // sometimes the pause's notice is already queued
    rig.view->OnNetworkConnect();
    ASSERT_EQ(1, rig.view->IsConnected()) << "the connect closed the old link and opened a new one";
    rig.view->PumpFor(10);
    EXPECT_EQ(1, rig.view->IsConnected()) << "a late notice of the pause closed the new link";
    EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
  }
  const std::vector<BOOL> states = rig.view->LinkStates();
  EXPECT_EQ(25u, states.size()) << "an open, then a close and an open each round";
}

TEST(ConnectConcurrencyTest, ThreadsRacingForClaimsEachGetADifferentPath) {
  CPlatformTempDir dir;
  const std::vector<std::string> paths = {"p0", "p1", "p2", "p3"};
  for (int round = 0; round < 20; ++round) {
    constexpr int kThreads = 6;
    std::vector<std::unique_ptr<CUsbClaims>> copies;
    for (int i = 0; i < kThreads; ++i) copies.push_back(std::make_unique<CUsbClaims>(dir.Path()));
    std::vector<std::string> got(kThreads);
    std::latch go(1);  // the threads start together, asleep until then
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
      threads.emplace_back([&, i] {
        go.wait();
        for (const std::string& path : paths) {
          if (copies[static_cast<size_t>(i)]->Claim(path)) {
            got[static_cast<size_t>(i)] = path;
            return;
          }
        }
      });
    }
    go.count_down();
    for (auto& t : threads) t.join();
    std::multiset<std::string> claimed;
    for (const std::string& path : got) {
      if (!path.empty()) claimed.insert(path);
    }
    EXPECT_EQ(paths.size(), claimed.size()) << "every path went to someone";
    for (const std::string& path : paths) EXPECT_EQ(1u, claimed.count(path)) << path;
  }
}

TEST(ConnectConcurrencyTest, NoNoticeArrivesAfterTheRegistrationEnded) {
  CInProcessHidBackend backend;
  CRecordingTarget target;
  std::atomic<bool> stop{false};
  CHidNotification notification;
  notification.Register(backend, UnownedTarget(target), WM_DEVICECHANGE);
  std::thread plugger([&] {
    for (int i = 0; !stop.load() && i < 2000; ++i) {
      const std::string path = backend.Plug(std::make_shared<CQuietDevice>("quiet-" + std::to_string(i)));
      backend.Unplug(path);
    }
  });
  EXPECT_TRUE(target.WaitFor(WM_DEVICECHANGE, 20, std::chrono::minutes(2)));
  notification.Unregister();
  const size_t after = target.Count(WM_DEVICECHANGE);
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(after, target.Count(WM_DEVICECHANGE));
  EXPECT_TRUE(notification.TakeNotices().empty());
  stop = true;
  plugger.join();
}

// The device comes and goes from another thread; the view connects on every
// arrival and closes on every removal, and ends closed with nothing claimed.
TEST(ConnectConcurrencyTest, PlugCyclesFromAnotherThreadEndClosedAndUnclaimed) {
  CConnectGlobalsScope scope;
  // No probe tick during the cycles: only the USB side is under test here.
  GetLinkTimings().probeTickMs = 600000;
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  rig.view->RegisterHidNotification();
  constexpr int kCycles = 8;
  std::atomic<int> cycle{0};
  std::atomic<bool> done{false};
  std::thread plugger([&] {
    for (int i = 0; i < kCycles; ++i) {
      rig.sim.PlugHid();
      // Stay plugged until the view has read the device (slow under sanitizers
      // on a busy machine, so the bound is generous).
      const int target = i + 1;
      for (int wait = 0; wait < 4000 && cycle.load() < target; ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      rig.sim.UnplugHid();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    done = true;
  });
  int loads = 0;
  const bool ended = rig.view->PumpUntil(
      [&] {
        if (rig.view->CurrentLoads() > loads) {
          loads = rig.view->CurrentLoads();
          cycle = loads;
        }
        return done.load() && rig.view->IsConnected() == 0;
      },
      120000);
  const bool connected = rig.view->IsConnected() != 0;
  plugger.join();
  ASSERT_TRUE(ended) << "plugs done: " << done.load() << ", loads: " << loads << ", still connected: " << connected;
  rig.DrainClosed();
  EXPECT_EQ(kCycles, rig.view->CurrentLoads());
  EXPECT_EQ(0, rig.view->IsConnected());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_TRUE(rig.view->GetUsbClaims().ClaimedHere().empty());
  EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
