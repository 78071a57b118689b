// The simulator over TCP on 127.0.0.1, driven by a scripted client: replies,
// reconnects, and every fault as a client sees it on the wire.
#include "support/DevsimClient.h"
#include "support/DevsimHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

// The byte-exact reply to a version read from a device with default state.
const char* kVersionReply = "6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA";
const char* kConnectReply = "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA";
// The byte count of kVersionReply, used to read exactly one reply.
constexpr std::size_t kVersionReplySize = 27;

std::vector<BYTE> VersionRead() { return DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion); }
std::vector<BYTE> ConnectTest() { return DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubConnectTest); }

// The recorder must hold exactly the one request, tagged as arriving over TCP.
TEST(DevsimTcp, AnswersTheVersionReadByteExactAndRecordsIt) {
  CDevsimHarness sim;
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  ASSERT_TRUE(client.Send(VersionRead()));
  EXPECT_EQ(DevsimHex(client.Read(kVersionReplySize)), kVersionReply);
  const auto frames = sim.Recorder().Frames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].transport, DevsimTransport::Tcp);
  EXPECT_EQ(frames[0].frame.bytes, VersionRead());
}

// With seed 9, the 312-byte stored record must match what the harness's own device state returns
// for index 0. This checks that a long reply is not cut short.
TEST(DevsimTcp, LongRepliesArriveWhole) {
  DevsimHarnessOptions options;
  options.seed = 9;
  CDevsimHarness sim(options);
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  ASSERT_TRUE(client.Send(DevsimRequest(kDevsimRead, kDevsimTypeOutput, 7, kDevsimStoredFlag)));
  const auto reply = client.Read(312);
  ASSERT_TRUE(DevsimIsWellFormed(reply)) << DevsimHex(reply);
  EXPECT_EQ(DevsimMakeFrame(reply).DataBytes(), sim.Device().State().Record(0, kDevsimTypeOutput, 7));
}

// Each client is destroyed at the end of its round, closing its connection. The test waits for
// three close events before counting, so Accepted() is checked only after all three connections
// have ended.
TEST(DevsimTcp, AcceptsANewConnectionAfterEveryClose) {
  CDevsimHarness sim;
  for (int round = 0; round < 3; ++round) {
    CDevsimTcpClient client;
    ASSERT_TRUE(client.Connect(sim.Port())) << round;
    ASSERT_TRUE(client.Send(ConnectTest()));
    EXPECT_EQ(DevsimHex(client.Read(17)), kConnectReply) << round;
  }
  EXPECT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::TcpClosedByPeer, 3, 30000));
  EXPECT_EQ(sim.Tcp().Accepted(), 3);
}

// The simulator keeps one connection: a second connect replaces the first, which sees an orderly
// close.
TEST(DevsimTcp, ANewConnectionReplacesAnOpenOne) {
  CDevsimHarness sim;
  CDevsimTcpClient first, second;
  ASSERT_TRUE(first.Connect(sim.Port()));
  // Waiting for the accept makes sure the first connection has really been taken before the second
  // arrives.
  ASSERT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::TcpAccepted, 1, 30000));
  ASSERT_TRUE(second.Connect(sim.Port()));
  EXPECT_EQ(first.WaitClosed(2000), CDevsimTcpClient::State::ClosedByPeer);
  ASSERT_TRUE(second.Send(VersionRead()));
  EXPECT_EQ(DevsimHex(second.Read(kVersionReplySize)), kVersionReply);
}

// A frame that fails its check is counted as a violation, gets no reply and is not recorded as a
// frame.
TEST(DevsimTcp, MalformedRequestsAreRecordedAndNotAnswered) {
  CDevsimHarness sim;
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  auto bad = VersionRead();
  // Flips bit 0x40 of the byte before the trailer. The violation kind below shows that byte is the
  // check byte.
  bad[bad.size() - 2] ^= 0x40;
  ASSERT_TRUE(client.Send(bad));
  EXPECT_TRUE(client.ReadFor(200).empty());
  const auto violations = sim.Violations();
  ASSERT_EQ(violations.size(), 1u);
  EXPECT_EQ(violations[0].kind, DevsimViolationKind::BadCheckByte);
  EXPECT_EQ(violations[0].transport, DevsimTransport::Tcp);
  EXPECT_EQ(sim.Recorder().FrameCount(), 0u);
}

// The rule covers only the first version read: the second identical request is answered normally.
TEST(DevsimTcp, FirstAttemptLostThenAnswered) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::Version(), DevsimFault::NoReply, 1, 1});
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  ASSERT_TRUE(client.Send(VersionRead()));
  EXPECT_TRUE(client.ReadFor(300).empty());
  ASSERT_TRUE(client.Send(VersionRead()));
  EXPECT_EQ(DevsimHex(client.Read(kVersionReplySize)), kVersionReply);
}

// Pairs a fault with a check that reads what the client actually receives.
struct WireFaultCase {
  DevsimFault fault;
  std::function<void(CDevsimTcpClient&, CDevsimHarness&)> check;
};

// Each case uses a fresh harness with one rule on version reads. splitBytes = 4 matters only for
// Split.
TEST(DevsimTcp, EachReplyFaultIsVisibleOnTheWire) {
  const auto normal = DevsimParseHex(kVersionReply);
  const std::vector<WireFaultCase> cases = {
      {DevsimFault::Resend,
       [](CDevsimTcpClient& c, CDevsimHarness&) {
         EXPECT_EQ(DevsimHex(c.Read(16)), "6B 6B 6B EE 52 01 00 09 04 00 00 00 00 00 5E AA");
       }},
      {DevsimFault::ResendThenAck,
       [](CDevsimTcpClient& c, CDevsimHarness&) {
         // The resend frame comes first, then the normal reply, in one read of 43 bytes.
         EXPECT_EQ(DevsimHex(c.Read(16 + kVersionReplySize)),
                   std::string("6B 6B 6B EE 52 01 00 09 04 00 00 00 00 00 5E AA ") + kVersionReply);
       }},
      {DevsimFault::BadCheckByte,
       [](CDevsimTcpClient& c, CDevsimHarness&) {
         const auto bytes = c.Read(kVersionReplySize);
         ASSERT_EQ(bytes.size(), kVersionReplySize);
         EXPECT_FALSE(DevsimIsWellFormed(bytes));
         // Only the check byte is broken; the trailer is still in place.
         EXPECT_EQ(bytes.back(), kDevsimTrailer);
       }},
      {DevsimFault::BadTrailer,
       [](CDevsimTcpClient& c, CDevsimHarness&) {
         const auto bytes = c.Read(kVersionReplySize);
         ASSERT_EQ(bytes.size(), kVersionReplySize);
         EXPECT_NE(bytes.back(), kDevsimTrailer);
       }},
      {DevsimFault::FourByteSync,
       [](CDevsimTcpClient& c, CDevsimHarness&) {
         // One extra leading 0x6B, then the normal reply unchanged.
         EXPECT_EQ(DevsimHex(c.Read(kVersionReplySize + 1)), std::string("6B ") + kVersionReply);
       }},
      {DevsimFault::Split,
       [&](CDevsimTcpClient& c, CDevsimHarness& sim) {
         // The pieces go out as separate writes; a slow reader may still get them together.
         const auto pieces = c.ReadPieces(kVersionReplySize);
         std::vector<BYTE> joined;
         for (const auto& piece : pieces) joined.insert(joined.end(), piece.begin(), piece.end());
         EXPECT_EQ(joined, normal);
         // With 4-byte pieces, 27 bytes take 6 writes of 4 and one of 3, so the expected list is
         // {4,4,4,4,4,4,3}.
         std::vector<std::size_t> expected(kVersionReplySize / 4, 4);
         expected.push_back(kVersionReplySize % 4);
         EXPECT_EQ(sim.Tcp().WriteSizes(), expected);
       }},
      {DevsimFault::GarbageBeforeSync,
       [&](CDevsimTcpClient& c, CDevsimHarness&) {
         // The garbage's length is the simulator's choice: read until the
         // reply ends what came, then for a moment more.
         std::vector<BYTE> bytes;
         // True only with strictly more bytes than the reply, so at least one garbage byte came
         // before it.
         const auto endsWithTheReply = [&] {
           return bytes.size() > normal.size() && std::equal(normal.rbegin(), normal.rend(), bytes.rbegin());
         };
         const auto bound = std::chrono::steady_clock::now() + std::chrono::seconds(30);
         while (!endsWithTheReply() && std::chrono::steady_clock::now() < bound) {
           const auto more = c.ReadFor(50);
           bytes.insert(bytes.end(), more.begin(), more.end());
         }
         // The extra 100 ms read catches anything sent after the reply, so the reply must really
         // be the last thing sent.
         const auto after = c.ReadFor(100);
         bytes.insert(bytes.end(), after.begin(), after.end());
         ASSERT_GT(bytes.size(), normal.size());
         EXPECT_EQ(std::vector<BYTE>(bytes.end() - static_cast<std::ptrdiff_t>(normal.size()), bytes.end()), normal);
       }},
      {DevsimFault::ZeroLengthData,
       [](CDevsimTcpClient& c, CDevsimHarness&) {
         // Same header as the version reply but with no data, so 16 bytes.
         EXPECT_EQ(DevsimHex(c.Read(16)), "6B 6B 6B EE 53 01 00 09 04 00 00 00 00 00 5F AA");
       }},
      {DevsimFault::DropFin,
       [](CDevsimTcpClient& c, CDevsimHarness&) { EXPECT_EQ(c.WaitClosed(), CDevsimTcpClient::State::ClosedByPeer); }},
      {DevsimFault::DropRst,
       [](CDevsimTcpClient& c, CDevsimHarness&) { EXPECT_EQ(c.WaitClosed(), CDevsimTcpClient::State::ResetByPeer); }},
  };
  // A SCOPED_TRACE names the fault in any failure inside its check.
  for (const auto& c : cases) {
    SCOPED_TRACE(DevsimFaultName(c.fault));
    CDevsimHarness sim;
    DevsimFaultRule rule;
    rule.match = DevsimMatch::Version();
    rule.fault = c.fault;
    rule.splitBytes = 4;
    sim.Device().AddFault(rule);
    CDevsimTcpClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.Send(VersionRead()));
    c.check(client, sim);
  }
}

// The fifth rule value is the delay, 400 ms here. The connect test sent after the delayed request
// must be answered first, showing the server keeps reading while a reply is held back.
TEST(DevsimTcp, SlowReplyComesAfterItsDelayWhileLaterRequestsAreStillRead) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::Version(), DevsimFault::Delay, 1, 1, 400});
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  const auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(client.Send(VersionRead()));
  ASSERT_TRUE(client.Send(ConnectTest()));
  // The connect test, sent later, is answered first: the delayed reply is late.
  EXPECT_EQ(DevsimHex(client.Read(17)), kConnectReply);
  EXPECT_EQ(DevsimHex(client.Read(kVersionReplySize)), kVersionReply);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
}

// A late reply is lost with the connection that asked, unless a bridge
// hands it to the connection open when it is due.
TEST(DevsimTcp, LateReplyOfAClosedConnectionReachesTheNextOnlyThroughABridge) {
  const struct {
    bool bridge;
    int delayMs;  // through the bridge, long enough for the next connection to be open
  } cases[] = {{false, 300}, {true, 1500}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.bridge ? "through a bridge" : "direct");
    CDevsimHarness sim;
    DevsimOptions options = sim.Device().Options();
    // When true, a reply that falls due after its connection closed is sent on whatever connection
    // is open at that moment.
    options.repliesFollowConnection = c.bridge;
    sim.Device().SetOptions(options);
    sim.Device().AddFault({DevsimMatch::Version(), DevsimFault::Delay, 1, 1, c.delayMs});
    {
      CDevsimTcpClient first;
      ASSERT_TRUE(first.Connect(sim.Port()));
      ASSERT_TRUE(first.Send(VersionRead()));
      // Waits until the simulator has taken the request, so the delayed reply is still pending
      // when the first client closes.
      ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::Version()));
    }
    CDevsimTcpClient second;
    ASSERT_TRUE(second.Connect(sim.Port()));
    // Directly, the second client gets nothing within 500 ms; through the bridge, it gets the
    // first client's version reply.
    if (c.bridge)
      EXPECT_EQ(DevsimHex(second.Read(kVersionReplySize)), kVersionReply);
    else
      EXPECT_TRUE(second.ReadFor(500).empty());
  }
}

// The connect reply is held back until the next reply exists, and then both go out in one segment.
// So nothing arrives within 200 ms, and the first piece read holds both frames.
TEST(DevsimTcp, CoalescedRepliesArriveInOneSegment) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Coalesce});
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  ASSERT_TRUE(client.Send(ConnectTest()));
  EXPECT_TRUE(client.ReadFor(200).empty());
  ASSERT_TRUE(client.Send(VersionRead()));
  const auto pieces = client.ReadPieces(17 + kVersionReplySize);
  ASSERT_FALSE(pieces.empty());
  EXPECT_EQ(DevsimHex(pieces[0]), std::string(kConnectReply) + " " + kVersionReply);
}

// Refusing may take a moment to take effect, so the test tries up to 50 times, using 200 ms
// connect timeouts and 20 ms pauses. After allowing connections again, the same port must serve a
// full exchange.
TEST(DevsimTcp, RefusesConnectionsWhileToldToAndAcceptsAgainOnTheSamePort) {
  CDevsimHarness sim;
  const int port = sim.Port();
  sim.Tcp().SetRefuseConnections(true);
  bool refused = false;
  for (int attempt = 0; attempt < 50 && !refused; ++attempt) {
    CDevsimTcpClient client;
    refused = !client.Connect(port, 200);
    if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(refused);
  sim.Tcp().SetRefuseConnections(false);
  bool accepted = false;
  for (int attempt = 0; attempt < 50 && !accepted; ++attempt) {
    CDevsimTcpClient client;
    // Counts as accepted only when the connection also carries a correct reply, not just when the
    // connect succeeds.
    accepted = client.Connect(port, 200) && client.Send(ConnectTest()) && DevsimHex(client.Read(17)) == kConnectReply;
    if (!accepted) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_TRUE(accepted);
  EXPECT_EQ(sim.Port(), port);
}

TEST(DevsimTcp, DropConnectionOnDemand) {
  // false must show as an orderly close (FIN) to the client, and true as a reset (RST).
  for (bool reset : {false, true}) {
    CDevsimHarness sim;
    CDevsimTcpClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::TcpAccepted, 1, 30000));
    sim.Tcp().DropConnection(reset);
    EXPECT_EQ(client.WaitClosed(),
              reset ? CDevsimTcpClient::State::ResetByPeer : CDevsimTcpClient::State::ClosedByPeer);
  }
}

// Firmware steps over TCP come as 65-byte chunks (report id, frame, zero fill), after a preamble flood.
std::vector<BYTE> Chunk(const std::vector<BYTE>& frame) {
  // Byte 0 stays zero, the frame starts at byte 1 and the rest is zero fill. This needs a frame of
  // 64 bytes or less.
  std::vector<BYTE> chunk(65, 0);
  std::copy(frame.begin(), frame.end(), chunk.begin() + 1);
  return chunk;
}

TEST(DevsimTcp, TakesFirmwareStepsInReportChunksAfterThePreamble) {
  CDevsimHarness sim;
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  std::vector<BYTE> preamble(65, 0);
  // Index 0 is zero, then pairs of 0x43 and 0x11 fill indices 1 to 64. At i = 63, i + 1 is 64, the
  // last index.
  for (std::size_t i = 1; i < 65; i += 2) {
    preamble[i] = 0x43;
    preamble[i + 1] = 0x11;
  }
  std::vector<BYTE> flood;
  // 200 copies make 13000 bytes, none of which may draw a reply.
  for (int i = 0; i < 200; ++i) flood.insert(flood.end(), preamble.begin(), preamble.end());
  ASSERT_TRUE(client.Send(flood));
  EXPECT_TRUE(client.ReadFor(100).empty());
  ASSERT_TRUE(client.Send(
      Chunk(DevsimRequest(kDevsimWrite, kDevsimTypeSystem, kDevsimStepApply, 0, 0, std::vector<BYTE>(16, 0)))));
  EXPECT_EQ(DevsimHex(client.Read(16)), "6B 6B 6B EE 51 01 00 09 36 00 00 00 00 00 6F AA");
  ASSERT_TRUE(
      client.Send(Chunk(DevsimRequest(kDevsimWrite, kDevsimTypeSystem, kDevsimStepMcuStart, 0, 0, {1, 2, 3, 4}))));
  EXPECT_EQ(DevsimMakeFrame(client.Read(16)).Command(), kDevsimAck);
  ASSERT_TRUE(client.Send(Chunk(DevsimRequest(kDevsimWrite, kDevsimTypeSystem, kDevsimStepEnd, 0, 0, {0x12}))));
  EXPECT_EQ(DevsimMakeFrame(client.Read(16)).Command(), kDevsimAck);
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
  // The bytes given with the start step are kept as the MCU header, and the end step counts one
  // completed update.
  EXPECT_EQ(sim.Device().Firmware().McuHeader(), (std::vector<BYTE>{1, 2, 3, 4}));
  EXPECT_EQ(sim.Device().Firmware().Completed(), 1);
}

// The refused addresses are documentation ones that no network routes; the
// server refuses them before it makes any socket.
TEST(DevsimTcp, RefusesToListenOffLoopback) {
  CDevsimDevice device;
  const struct {
    const char* address;
    bool allowRemote;
  } cases[] = {{"192.0.2.254", false},  {"0.0.0.0", false},
               {"198.51.100.5", false}, {"192.0.2.254", true},  // still refused while KTV_LOOPBACK_ONLY=1
               {"localhost", false},    {"127.0.0.1.5", false}};
  // Set before the cases, so the case with allowRemote true is still refused. The variable stays
  // set for the rest of this process.
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  for (const auto& c : cases) {
    CDevsimTcpServer server(device);
    std::string error;
    // A host name and a malformed dotted address are refused too. Each refusal must also explain
    // itself and leave the server stopped.
    EXPECT_FALSE(server.Start(c.address, 0, c.allowRemote, error)) << c.address;
    EXPECT_FALSE(error.empty()) << c.address;
    EXPECT_FALSE(server.Running()) << c.address;
  }
  // Port 0 lets the system pick a free port, which Port() then reports.
  CDevsimTcpServer loopback(device);
  std::string error;
  EXPECT_TRUE(loopback.Start("127.0.0.1", 0, false, error)) << error;
  EXPECT_GT(loopback.Port(), 0);
}

}  // namespace

}  // namespace KTV_SUITE_ID
