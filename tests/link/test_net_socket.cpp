// The TCP client against loopback servers, the subnet rule and the ping run.
#include <dirent.h>

#include <chrono>
#include <cstdlib>
#include <cstring>

#include <gtest/gtest.h>

#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "platform/LinkTimings.h"
#include "support/LinkGlobalsScope.h"
#include "support/PlatformLoopbackServer.h"

namespace KTV_SUITE_ID {

namespace {

using Clock = std::chrono::steady_clock;

// 120000 ms, two minutes: a bound that only a hung connect or ping reaches.
constexpr int kHangBoundMs = 120000;

// Counts the entries of /proc/self/fd, returning 0 if that directory cannot be opened. The "." and
// ".." entries and the directory's own descriptor are counted each time, so two counts still
// compare fairly.
int OpenDescriptors() {
  int count = 0;
  if (DIR* dir = opendir("/proc/self/fd")) {
    while (readdir(dir)) ++count;
    closedir(dir);
  }
  return count;
}

NetAdapter Adapter(const std::string& address, const std::string& mask) {
  NetAdapter adapter;
  adapter.address = address;
  adapter.mask = mask;
  return adapter;
}

class NetSocketTest : public ::testing::Test {
protected:
  // The device address points at loopback port 1, and the ping command is /bin/true, so no real
  // ping tool runs unless a test sets another command.
  void SetUp() override {
    // Short receive waits where a test waits for silence; connects and the
    // ping run get a bound that only a hang reaches, however busy the machine.
    GetLinkTimings().netReceiveTimeoutMs = 150;
    GetLinkTimings().netConnectTimeoutMs = kHangBoundMs;
    GetLinkTimings().pingTimeoutMs = kHangBoundMs;
    SetDeviceAddress("127.0.0.1", 1);
    net = std::make_unique<CNet_Socket>();
    net->SetPingCommand({"/bin/true"});
  }
  void TearDown() override { net.reset(); }
  // Also sets m_bReachable, which Connect needs before it tries anything (see
  // ConnectNeedsTheProbeAndAPingNow).
  BOOL ConnectTo(std::uint16_t port) {
    SetDeviceAddress("127.0.0.1", port);
    net->m_bReachable = 1;
    return net->Connect();
  }

  // The globals scope is declared first, so it is destroyed after the socket, which TearDown has
  // already reset.
  LinkGlobalsScope globals;
  std::unique_ptr<CNet_Socket> net;
};

// The subnet rule compares address texts only; the addresses come from the
// documentation and benchmarking ranges, and nothing is contacted.
TEST(NetSubnet, MaskOctetsOf255MustMatch) {
  struct Case {
    const char* address;
    const char* mask;
    const char* device;
    BOOL same;
  } cases[] = {
      {"192.0.2.7", "255.255.255.0", "198.18.100.254", FALSE},
      {"198.18.5.7", "255.255.0.0", "198.18.100.254", TRUE},
      {"0.0.0.0", "0.0.0.0", "198.18.100.254", FALSE},  // no octet kept
      {"127.0.0.1", "255.0.0.0", "127.0.0.1", TRUE},
      {"198.18.100.9", "255.255.255.128", "198.18.100.254", TRUE},  // partial octets are ignored
      {"198.18.101.9", "255.255.255.0", "198.18.100.254", FALSE},
      {"198.18.100.9", "255.255.255.0", "not an address", FALSE},
      {"198.18.100.9", "", "198.18.100.254", FALSE},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.same, CNet_Socket::SameSubnet(c.address, c.mask, c.device))
        << c.address << "/" << c.mask << " vs " << c.device;
  }
}

TEST_F(NetSocketTest, DeviceSubnetIsLookedForOnEveryAdapter) {
  SetDeviceAddress("198.18.100.254", 8899);
  std::vector<NetAdapter> adapters = {Adapter("192.0.2.7", "255.255.255.0")};
  // The lambda captures the vector by reference. Each IsOnDeviceSubnet call asks again, so adding
  // an adapter and clearing the list change the answer.
  net->SetAdapterSource([&] { return adapters; });
  EXPECT_FALSE(net->IsOnDeviceSubnet());
  adapters.push_back(Adapter("198.18.5.7", "255.255.0.0"));
  EXPECT_TRUE(net->IsOnDeviceSubnet());
  adapters.clear();
  EXPECT_FALSE(net->IsOnDeviceSubnet());
}

// The default argv is a program path ending in "ping" plus five arguments; "%s" is replaced by the
// device address, as the echo test shows.
TEST(NetPing, DefaultCommandIsOneEchoWithAThreeSecondWait) {
  CNet_Socket net;
  auto argv = net.GetPingCommand();
  ASSERT_EQ(6u, argv.size());
  // Only the last four characters are compared, so any directory before the tool name passes.
  EXPECT_EQ("ping", argv[0].substr(argv[0].size() - 4));
  EXPECT_EQ((std::vector<std::string>{"-c", "1", "-W", "3", "%s"}),
            std::vector<std::string>(argv.begin() + 1, argv.end()));
}

// Uses this machine's real adapters. The device address from SetUp is on loopback, so the loopback
// adapter must match it.
TEST_F(NetSocketTest, LoopbackAdapterOfThisMachineHoldsALoopbackDevice) { EXPECT_TRUE(net->IsOnDeviceSubnet()); }

// echo -n prints the address with no newline, so the output equals exactly the address: the
// address went in as one argument with nothing added. /bin/false exits non-zero, so Ping fails on
// the exit status alone. Both runs are counted.
TEST_F(NetSocketTest, PingPassesTheAddressAsOneArgumentAndUsesTheExitStatus) {
  net->SetPingCommand({"/bin/echo", "-n", "%s"});
  EXPECT_TRUE(net->Ping());
  EXPECT_EQ("127.0.0.1", net->GetPingOutput());
  net->SetPingCommand({"/bin/false", "%s"});
  EXPECT_FALSE(net->Ping());
  EXPECT_EQ(2, net->GetPingRuns());
}

TEST_F(NetSocketTest, HangingPingIsKilledAtItsTimeOut) {
  GetLinkTimings().pingTimeoutMs = 300;
  net->SetPingCommand({"/bin/sleep", "30"});
  const auto t0 = Clock::now();
  EXPECT_FALSE(net->Ping());
  // The tool would sleep 30 s. A limit of 25 s leaves room for a slow machine and still fails if
  // the 300 ms time-out never killed the tool.
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(25)) << "the ping tool ran to its end";
}

// Each address is refused before any command is built: a shell separator, 100 digits, empty, a
// zero-padded octet, a host name, a trailing space and a non-loopback address. The run count must
// stay 0.
TEST_F(NetSocketTest, OnlyAStrictLoopbackAddressIsEverPinged) {
  net->SetPingCommand({"/bin/echo", "%s"});
  const std::string tooLong(100, '1');
  for (const std::string& address : {std::string("1.2.3.4; touch x"), tooLong, std::string(), std::string("127.0.0.01"),
                                     std::string("localhost"), std::string("127.0.0.1 "), std::string("192.0.2.254")}) {
    SetDeviceAddress(address, 8899);
    EXPECT_FALSE(net->Ping()) << address;
  }
  EXPECT_EQ(0, net->GetPingRuns()) << "nothing may run for a refused address";
}

// The order Connect follows: with m_bReachable at 0 it fails without running the ping; with a
// failing ping it stays unconnected; only the probe and a passing ping together connect.
TEST_F(NetSocketTest, ConnectNeedsTheProbeAndAPingNow) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::Echo);
  SetDeviceAddress("127.0.0.1", server.Port());
  net->m_bReachable = 0;
  EXPECT_FALSE(net->Connect());
  EXPECT_EQ(0, net->GetPingRuns());
  net->m_bReachable = 1;
  net->SetPingCommand({"/bin/false"});
  EXPECT_FALSE(net->Connect());
  EXPECT_FALSE(net->IsConnected());
  net->SetPingCommand({"/bin/true"});
  EXPECT_TRUE(net->Connect());
  EXPECT_TRUE(net->IsConnected());
}

TEST_F(NetSocketTest, SendAndReceiveAFrame) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::Echo);
  ASSERT_TRUE(ConnectTo(server.Port()));
  const BYTE frame[] = {0x6B, 0x6B, 0x6B, 0xEE, 0xA2, 0x01, 0x00, 0x09, 0x03};
  ASSERT_TRUE(net->Send(frame, sizeof(frame)));
  // Clearing the buffer first keeps bytes left by earlier reads from matching by chance.
  std::memset(g_abyNetIn, 0, sizeof(g_abyNetIn));
  int total = 0;
  // The echo may come back in pieces. Up to 10 receives are made, and each piece is compared with
  // the frame at the offset reached so far.
  for (int i = 0; i < 10 && total < static_cast<int>(sizeof(frame)); ++i) {
    int count = 0;
    ASSERT_EQ(0, net->Receive(count));
    EXPECT_EQ(0, std::memcmp(g_abyNetIn, frame + total, static_cast<size_t>(count)));
    total += count;
  }
  EXPECT_EQ(static_cast<int>(sizeof(frame)), total);
}

// Three outcomes. Silence gives WSAETIMEDOUT after about netReceiveTimeoutMs: 150 ms, checked as
// at least 140 for timer slack. A peer close gives WSAECONNRESET. A receive after Close gives
// WSAECONNABORTED. In the first two, count is set to 0.
TEST_F(NetSocketTest, ReceiveErrorsAsTheReadersExpectThem) {
  {
    CPlatformLoopbackServer silent(CPlatformLoopbackServer::Mode::Silent);
    ASSERT_TRUE(ConnectTo(silent.Port()));
    int count = -1;
    const auto t0 = Clock::now();
    EXPECT_EQ(WSAETIMEDOUT, net->Receive(count));
    const auto waited = Clock::now() - t0;
    EXPECT_EQ(0, count);
    EXPECT_GE(waited, std::chrono::milliseconds(140));
  }
  {
    CPlatformLoopbackServer closing(CPlatformLoopbackServer::Mode::CloseAtOnce);
    ASSERT_TRUE(ConnectTo(closing.Port()));
    int count = -1;
    EXPECT_EQ(WSAECONNRESET, net->Receive(count)) << "an orderly close must not read as 0 bytes for ever";
    EXPECT_EQ(0, count);
  }
  net->Close();
  int count = -1;
  EXPECT_EQ(WSAECONNABORTED, net->Receive(count));
}

// The receive waits far longer than the test may: only the cancel can end it
// (a time-out would say WSAETIMEDOUT).
TEST_F(NetSocketTest, CancelEventEndsAReceiveAtOnce) {
  GetLinkTimings().netReceiveTimeoutMs = kHangBoundMs;
  CPlatformLoopbackServer silent(CPlatformLoopbackServer::Mode::Silent);
  ASSERT_TRUE(ConnectTo(silent.Port()));
  // Nothing else signals this event, so its constructor arguments must leave it signalled for the
  // receive to end at once.
  CEvent cancel(true, true);
  net->SetCancelEvent(&cancel);
  int count = 0;
  EXPECT_EQ(WSAECONNABORTED, net->Receive(count));
  // The socket is detached from the event before the event goes out of scope.
  net->SetCancelEvent(nullptr);
}

TEST_F(NetSocketTest, FailedConnectLeaksNoDescriptor) {
  std::uint16_t closedPort;
  {
    // The server is destroyed at the end of this block, so its port has no listener by the time
    // the connects run.
    CPlatformLoopbackServer gone(CPlatformLoopbackServer::Mode::Silent);
    closedPort = gone.Port();
  }
  // The descriptors are counted before and after five failed connects; each failed connect must
  // close its own socket.
  const int before = OpenDescriptors();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(ConnectTo(closedPort));
  EXPECT_FALSE(net->IsConnected());
  EXPECT_EQ(before, OpenDescriptors());
}

// Pins every default. A change to the device timing must be made here too.
TEST(LinkTimingsDefaults, AreTheDeviceTiming) {
  const LinkTimings t;
  EXPECT_EQ(5000, t.ioEventWaitMs);
  EXPECT_EQ(5, t.passSleepMs);
  EXPECT_EQ(20, t.usbWriteWaitMs);
  EXPECT_EQ(2000, t.usbReportTimeoutMs);
  EXPECT_EQ(50000, t.usbReportTimeoutLongMs);
  EXPECT_EQ(3000, t.usbExchangeLimitMs);
  EXPECT_EQ(50000, t.usbExchangeLimitLongMs);
  EXPECT_EQ(1000, t.netReceiveTimeoutMs);
  EXPECT_EQ(1000, t.netSendTimeoutMs);
  EXPECT_EQ(4000, t.netReplyLimitMs);
  EXPECT_EQ(2000, t.netReconnectPauseMs);
  EXPECT_EQ(30000, t.netLongWaitMs);
  EXPECT_EQ(4000, t.netLongWaitTailMs);
  EXPECT_EQ(3000, t.pingTimeoutMs);
  EXPECT_EQ(500, t.probeTickMs);
  EXPECT_EQ(1000, t.probeSleepMs);
  EXPECT_EQ(5000, t.probeAfterUpdateMs);
  EXPECT_EQ(500, t.serialWaitMs);
  EXPECT_EQ(2000, t.serialWaitBatchMs);
  EXPECT_EQ(5000, t.serialWaitUpdatingMs);
  EXPECT_EQ(4000, t.serialApplyStepSleepMs);
  EXPECT_EQ(50, t.serialEmptyPollLimit);
}

}  // namespace

}  // namespace KTV_SUITE_ID
