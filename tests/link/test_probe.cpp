// The reachability probe: one tick at a time, and on its thread with the
// thread timer. The ping program is replaced by /bin/true or /bin/false,
// except in the one test that pings 127.0.0.1 for real.
#include <chrono>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "link/Ping_Net_Thread.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/ProcessRunner.h"
#include "platform/RecordingTarget.h"
#include "support/LinkGlobalsScope.h"
#include "support/LinkTestUtil.h"
#include "support/PlatformTicker.h"

namespace KTV_SUITE_ID {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

NetAdapter Adapter(const std::string& address, const std::string& mask) {
  NetAdapter adapter;
  adapter.address = address;
  adapter.mask = mask;
  return adapter;
}

class ProbeTest : public ::testing::Test {
protected:
  void SetUp() override {
    GetLinkTimings().probeTickMs = 20;
    GetLinkTimings().probeSleepMs = 10;
    GetLinkTimings().probeAfterUpdateMs = 200;
    GetLinkTimings().pingTimeoutMs = 2000;
    SetDeviceAddress("127.0.0.1", 8899);
    net = std::make_unique<CNet_Socket>();
    net->SetNotifyTarget(UnownedTarget(view));
    net->SetPingCommand({"/bin/true", "%s"});
    net->SetAdapterSource([] { return std::vector<NetAdapter>{Adapter("127.0.0.1", "255.0.0.0")}; });
  }
  void TearDown() override { net.reset(); }

  LinkGlobalsScope globals;
  CRecordingTarget view;
  std::unique_ptr<CNet_Socket> net;
};

// The first probe pings once, marks the device reachable and posts WM_NET_FOUND rather than
// sending it. The second probe returns true from the flag alone, so the ping count and the
// announcement count both stay at 1.
TEST_F(ProbeTest, FirstAnswerIsAnnouncedOnceAndNotPingedAgain) {
  EXPECT_TRUE(net->ProbeLink(nullptr));
  EXPECT_EQ(1, net->m_bReachable.load());
  EXPECT_EQ(1u, view.Count(WM_NET_FOUND));
  EXPECT_FALSE(view.Messages()[0].sent);
  EXPECT_TRUE(net->ProbeLink(nullptr));
  EXPECT_EQ(1, net->GetPingRuns()) << "a reachable device is not pinged again";
  EXPECT_EQ(1u, view.Count(WM_NET_FOUND));
}

// /bin/false exits with failure, so each probe pings again: two probes give two ping runs and no
// announcement.
TEST_F(ProbeTest, SilentDeviceStaysUnreachableAndNothingIsAnnounced) {
  net->SetPingCommand({"/bin/false", "%s"});
  EXPECT_FALSE(net->ProbeLink(nullptr));
  EXPECT_FALSE(net->ProbeLink(nullptr));
  EXPECT_EQ(0, net->m_bReachable.load());
  EXPECT_EQ(2, net->GetPingRuns());
  EXPECT_EQ(0u, view.Count(WM_NET_FOUND));
}

TEST_F(ProbeTest, LeavingTheSubnetForgetsTheDeviceWithoutPinging) {
  std::vector<NetAdapter> adapters{Adapter("127.0.0.1", "255.0.0.0")};
  net->SetAdapterSource([&] { return adapters; });
  ASSERT_TRUE(net->ProbeLink(nullptr));
  adapters = {Adapter("198.51.100.7", "255.255.255.0")};
  EXPECT_FALSE(net->ProbeLink(nullptr));
  EXPECT_EQ(0, net->m_bReachable.load());
  EXPECT_EQ(1, net->GetPingRuns());
  adapters = {Adapter("127.0.0.1", "255.0.0.0")};
  EXPECT_TRUE(net->ProbeLink(nullptr));
  EXPECT_EQ(2u, view.Count(WM_NET_FOUND)) << "back on the subnet, found again";
}

// With g_bUpdateDone set, the probe holds the announcement for at least probeAfterUpdateMs (200 ms
// here) and clears the flag before it returns.
TEST_F(ProbeTest, AfterAnUpdateTheAnnouncementWaitsForTheRestart) {
  g_bUpdateDone = 1;
  const auto t0 = Clock::now();
  EXPECT_TRUE(net->ProbeLink(nullptr));
  EXPECT_GE(Clock::now() - t0, 200ms);
  EXPECT_EQ(0, g_bUpdateDone.load());
  EXPECT_EQ(1u, view.Count(WM_NET_FOUND));
}

// After the first notice, 8 more tick periods of 20 ms (160 ms in all) pass without a second ping
// or a second announcement, because the device stays reachable.
TEST_F(ProbeTest, ThreadAnnouncesOnceWhileItsTimerRuns) {
  net->StartPing();
  ASSERT_TRUE(view.WaitFor(WM_NET_FOUND, 1, 3s));
  CPlatformTicker probePeriods(GetLinkTimings().probeTickMs);
  ASSERT_TRUE(probePeriods.WaitMore(8));
  EXPECT_EQ(1u, view.Count(WM_NET_FOUND));
  EXPECT_EQ(1, net->GetPingRuns());
  net->StopPing(TRUE);
}

// With the device off the only adapter's subnet, 8 tick periods of the running thread produce no
// ping at all.
TEST_F(ProbeTest, NeverPingsAnAddressOffTheAdaptersSubnet) {
  net->SetAdapterSource([] { return std::vector<NetAdapter>{Adapter("198.51.100.7", "255.255.255.0")}; });
  CPlatformTicker probePeriods(GetLinkTimings().probeTickMs);
  net->StartPing();
  ASSERT_TRUE(probePeriods.WaitMore(8));
  net->StopPing(TRUE);
  EXPECT_EQ(0, net->GetPingRuns());
  EXPECT_EQ(0u, view.Count(WM_NET_FOUND));
}

// StopPing(TRUE) halts only the timer, so the thread survives and a later StartPing can reuse it.
// Clearing m_bReachable makes that restart announce a second time. StopPing(FALSE) ends the
// thread.
TEST_F(ProbeTest, StopKeepsTheThreadAndAStartProbesAgain) {
  net->StartPing();
  ASSERT_TRUE(view.WaitFor(WM_NET_FOUND, 1, 3s));
  net->StopPing(TRUE);
  CPing_Net_Thread* thread = net->GetPingThread();
  EXPECT_TRUE(thread->IsRunning());
  EXPECT_FALSE(thread->IsTimerRunning());
  net->m_bReachable = 0;  // as after a Wi-Fi factory reset
  const int runs = net->GetPingRuns();
  CPlatformTicker probePeriods(GetLinkTimings().probeTickMs);
  ASSERT_TRUE(probePeriods.WaitMore(6));
  EXPECT_EQ(runs, net->GetPingRuns()) << "no probe while stopped";
  net->StartPing();
  ASSERT_TRUE(view.WaitFor(WM_NET_FOUND, 2, 3s));
  net->StopPing(FALSE);
  EXPECT_FALSE(thread->IsRunning());
}

// A 120 s pause would stall the stop if StopPing waited it out; finishing in under 60 s shows the
// stop interrupts the pause.
TEST_F(ProbeTest, StopCutsALongProbePauseShort) {
  GetLinkTimings().probeSleepMs = 120000;
  net->StartPing();
  ASSERT_TRUE(view.WaitFor(WM_NET_FOUND, 1, 3s));
  const auto t0 = Clock::now();
  net->StopPing(TRUE);
  EXPECT_LT(Clock::now() - t0, 60s) << "the stop waited for the pause";
  EXPECT_FALSE(net->GetPingThread()->IsProbing());
}

// A fresh CNet_Socket supplies the default ping command, because SetUp replaced the fixture's
// command. The test is skipped when that command cannot ping the loopback address once on this
// machine.
TEST_F(ProbeTest, RealPingOfTheLoopbackDevice) {
  net->SetAdapterSource(nullptr);  // this machine's adapters: loopback is 127.0.0.1/8
  const std::vector<std::string> command = CNet_Socket().GetPingCommand();
  net->SetPingCommand(command);
  ProcessResult check = RunProcess({command[0], "-c", "1", "-W", "1", "127.0.0.1"}, 3000);
  if (!check.Succeeded()) GTEST_SKIP() << "ping cannot run here: " << check.output << check.error;
  EXPECT_TRUE(net->ProbeLink(nullptr));
  EXPECT_EQ(1u, view.Count(WM_NET_FOUND));
}

// The view connects as soon as it hears the announcement, and the connect
// asks whether the device is reachable: by then the answer must be in.
TEST_F(ProbeTest, TheDeviceIsReachableWhenTheAnnouncementArrives) {
  // Captures m_bReachable at the moment WM_NET_FOUND is posted; -1 means no notice arrived. A
  // value of 1 proves the flag is set before the post, not after it.
  struct ReachableAtNotice : CMessageTarget {
    explicit ReachableAtNotice(const CNet_Socket& socket) : net(socket) {}
    BOOL Post(UINT msg, WPARAM, LPARAM) override {
      if (msg == WM_NET_FOUND) reachable = net.m_bReachable.load();
      return TRUE;
    }
    LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
    const CNet_Socket& net;
    int reachable = -1;
  } target(*net);
  net->SetNotifyTarget(UnownedTarget(target));
  ASSERT_TRUE(net->ProbeLink(nullptr));
  EXPECT_EQ(1, target.reachable);
}

}  // namespace

}  // namespace KTV_SUITE_ID
