/*
 * Tests of CTcpClient against CPlatformLoopbackServer, a local server that echoes, stays silent or
 * closes at once. They cover round trips of small and large data, the TcpError each failure maps
 * to, time-outs that are neither skipped nor overrun, Abort from another thread, and the
 * KTV_LOOPBACK_ONLY guard. OpenDescriptors counts entries of /proc/self/fd before and after a
 * step, so a socket made or leaked shows up as a changed count. Time bounds are loose, so a busy
 * machine still passes while a missing wait or one in the wrong units fails.
 */
#include "platform/TcpClient.h"
#include "support/PlatformLoopbackServer.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace KTV_SUITE_ID {

namespace {
using Clock = std::chrono::steady_clock;

// Whole milliseconds on the steady clock, which changes to the wall clock cannot move.
long long MsSince(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Any descriptor the listing itself holds is present in every call, so only the difference between
// two counts carries meaning.
int OpenDescriptors() {
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}

// Loops because one Receive may return fewer bytes than asked. Any error, or 2000 ms of silence,
// ends the loop and returns the short string, which then fails the comparison instead of hanging
// the test.
std::string ReceiveExactly(CTcpClient& client, size_t size) {
  std::string got;
  char buffer[1024];
  while (got.size() < size) {
    size_t n = 0;
    if (client.Receive(buffer, sizeof buffer, 2000, n) != TcpError::None) break;
    got.append(buffer, n);
  }
  return got;
}
}  // namespace

TEST(TcpClient, ExchangesWithALoopbackEchoServer) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::Echo);
  CTcpClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", server.Port(), 2000), TcpError::None) << client.LastErrorText();
  EXPECT_TRUE(client.IsConnected());
  const std::string frame = "\xaa\x55\x01\x02\x00\x03\x0d\x0a";
  ASSERT_EQ(client.Send(frame.data(), frame.size()), TcpError::None);
  EXPECT_EQ(ReceiveExactly(client, frame.size()), frame);

  // A large block goes out whole.
  std::string block(200000, '\0');
  // Byte i is 7*i mod 256; since 7 is odd, every block of 256 bytes contains each byte value once.
  for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
  std::string echoed;
  // A second thread drains the echo while Send runs. 200000 bytes can exceed what the socket
  // buffers hold, so without a reader the echo server's writes, and then this Send, could stall.
  std::thread reader([&] { echoed = ReceiveExactly(client, block.size()); });
  ASSERT_EQ(client.Send(block.data(), block.size()), TcpError::None);
  reader.join();
  EXPECT_EQ(echoed, block);
}

TEST(TcpClient, HostNameLocalhostIsAccepted) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::Echo);
  CTcpClient client;
  // A host name, not a numeric address, must resolve and connect.
  EXPECT_EQ(client.Connect("localhost", server.Port(), 2000), TcpError::None) << client.LastErrorText();
}

TEST(TcpClient, ReceiveTimesOutOnASilentServer) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::Silent);
  CTcpClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", server.Port(), 2000), TcpError::None);
  char buffer[16];
  // n starts non-zero, so the check that a time-out leaves it at 0 is meaningful.
  size_t n = 99;
  auto start = Clock::now();
  EXPECT_EQ(client.Receive(buffer, sizeof buffer, 150, n), TcpError::Timeout);
  auto elapsed = MsSince(start);
  EXPECT_EQ(n, 0u);
  EXPECT_GE(elapsed, 140);
  // Late only by what a busy machine adds: not a time-out in other units, nor none.
  EXPECT_LT(elapsed, 20000);
  EXPECT_TRUE(client.IsConnected());  // a quiet peer is not a lost one
}

TEST(TcpClient, PeerClosingEndsTheExchangeAtOnce) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::CloseAtOnce);
  CTcpClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", server.Port(), 2000), TcpError::None);
  char buffer[16];
  size_t n = 0;
  auto start = Clock::now();
  // The time-out is two minutes, so finishing under 60 s shows that Receive noticed the close
  // rather than waiting.
  EXPECT_EQ(client.Receive(buffer, sizeof buffer, 120000, n), TcpError::Closed);
  EXPECT_LT(MsSince(start), 60000) << "the receive waited its time out";
  // Writing to the dropped peer fails instead of killing the process.
  TcpError sendError = TcpError::None;
  // The first sends after the peer's close can still succeed locally before the reset arrives, so
  // up to 50 tries are allowed for Closed to appear. The loop stops at the first error.
  for (int i = 0; i < 50 && sendError == TcpError::None; ++i) sendError = client.Send("x", 1);
  EXPECT_EQ(sendError, TcpError::Closed);
}

TEST(TcpClient, GuardRefusesADeviceAddressBeforeConnecting) {
  // Sets KTV_LOOPBACK_ONLY to 1 for the scope of this test.
  CPlatformScopedEnv guard("KTV_LOOPBACK_ONLY", "1");
  CTcpClient client;
  int before = OpenDescriptors();
  auto start = Clock::now();
  // The address is not loopback and the connect time-out is 120 s. Returning in under 60 s with an
  // unchanged descriptor count shows the refusal came before any socket or connect attempt.
  EXPECT_EQ(client.Connect("192.0.2.254", 8899, 120000), TcpError::RefusedByGuard);
  EXPECT_LT(MsSince(start), 60000) << "a connect attempt was waited for";
  // The text must name both the guard and the refused address.
  EXPECT_NE(client.LastErrorText().find("loopback guard"), std::string::npos) << client.LastErrorText();
  EXPECT_NE(client.LastErrorText().find("192.0.2.254"), std::string::npos);
  EXPECT_FALSE(client.IsConnected());
  EXPECT_EQ(OpenDescriptors(), before);  // not even a socket was made
}

// Documentation and benchmarking ranges, and the two special forms (any
// and broadcast): each refused before a socket exists.
TEST(TcpClient, GuardRefusalTable) {
  CPlatformScopedEnv guard("KTV_LOOPBACK_ONLY", "1");
  for (const char* address :
       {"192.0.2.254", "198.51.100.1", "203.0.113.8", "198.18.0.1", "0.0.0.0", "255.255.255.255"}) {
    // A fresh client and a fresh descriptor count for each address, so a socket made for any one
    // of them is caught.
    CTcpClient client;
    const int before = OpenDescriptors();
    EXPECT_EQ(client.Connect(address, 8899, 1000), TcpError::RefusedByGuard) << address;
    EXPECT_EQ(OpenDescriptors(), before) << address << ": a socket was made";
  }
}

TEST(TcpClient, ErrorsAreMappedAndLeakNoDescriptors) {
  int before = OpenDescriptors();
  {
    // A port with nobody listening: find one by binding and closing.
    uint16_t port;
    {
      // The probe binds a port and releases it when it leaves this block, so the connect below
      // finds no listener there.
      CPlatformLoopbackServer probe(CPlatformLoopbackServer::Mode::Silent);
      port = probe.Port();
    }
    CTcpClient client;
    EXPECT_EQ(client.Connect("127.0.0.1", port, 2000), TcpError::ConnectRefused);
    EXPECT_FALSE(client.IsConnected());
    // Both a non-numeric text and an octet above 255 must be rejected as InvalidAddress. The
    // refused connect before leaves the client free for these calls.
    EXPECT_EQ(client.Connect("not an address!", 1, 100), TcpError::InvalidAddress);
    EXPECT_EQ(client.Connect("127.0.0.256", 1, 100), TcpError::InvalidAddress);
    char buffer[4];
    size_t n = 0;
    // None of the connects succeeded, so Send and Receive report NotConnected rather than trying
    // the socket.
    EXPECT_EQ(client.Send("x", 1), TcpError::NotConnected);
    EXPECT_EQ(client.Receive(buffer, sizeof buffer, 10, n), TcpError::NotConnected);
  }
  // Counted after the client's scope has closed: failed connects must leave no descriptor behind.
  EXPECT_EQ(OpenDescriptors(), before);
}

TEST(TcpClient, AbortEndsAWaitingReceiveAtOnce) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::Silent);
  CTcpClient client;
  ASSERT_EQ(client.Connect("127.0.0.1", server.Port(), 2000), TcpError::None);
  // Abort arrives after 50 ms, from another thread, while Receive is blocked with a 120 s
  // time-out.
  std::thread stopper([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    client.Abort();
  });
  char buffer[16];
  size_t n = 0;
  auto start = Clock::now();
  EXPECT_EQ(client.Receive(buffer, sizeof buffer, 120000, n), TcpError::Aborted);
  EXPECT_LT(MsSince(start), 60000) << "the receive waited its time out";
  stopper.join();
  // A new connection forgets the abort.
  ASSERT_EQ(client.Connect("127.0.0.1", server.Port(), 2000), TcpError::None);
  EXPECT_EQ(client.Receive(buffer, sizeof buffer, 20, n), TcpError::Timeout);
}

TEST(TcpClient, ErrorTextsAreDistinct) {
  EXPECT_STREQ(TcpErrorText(TcpError::None), "no error");
  // The pairs a reader could confuse must have different texts: receive versus connect time-out,
  // and peer closed versus receive failure.
  EXPECT_STRNE(TcpErrorText(TcpError::Timeout), TcpErrorText(TcpError::ConnectTimeout));
  EXPECT_STRNE(TcpErrorText(TcpError::Closed), TcpErrorText(TcpError::ReceiveFailed));
}

}  // namespace KTV_SUITE_ID
