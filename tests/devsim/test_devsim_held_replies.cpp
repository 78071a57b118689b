// A reply the simulator holds back to coalesce with the next one belongs to
// its connection: when the TCP connection ends or the USB device is
// unplugged, it is lost with it, as every other pending reply is. A reply
// kept by a hold goes out only when the test releases it.
#include "support/DevsimClient.h"
#include "support/DevsimHarness.h"

#include <gtest/gtest.h>

namespace KTV_SUITE_ID {

namespace {

// Checks the two ways the simulator keeps a connect-test reply back. A Coalesce fault holds the
// reply until the next reply goes out and sends both together, while a Hold fault keeps it until
// ReleaseHeldReplies. Each test sets the fault before any request, sends the connect test, waits
// for the simulator to see it, and then checks what the host reads. Closing the TCP client or
// unplugging the HID device in between must drop the kept reply, so a later version read on a new
// connection brings only its own reply.
const char* kVersionReply = "6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA";
const char* kConnectReply = "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA";

std::vector<BYTE> VersionRead() { return DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion); }
std::vector<BYTE> ConnectTest() { return DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubConnectTest); }

TEST(DevsimHeldReplies, AHeldReplyDiesWithItsTcpConnection) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Coalesce});
  {
    CDevsimTcpClient first;
    ASSERT_TRUE(first.Connect(sim.Port()));
    ASSERT_TRUE(first.Send(ConnectTest()));
    ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::ConnectTest()));
    // With the reply held, nothing arrives within 100 ms; the client then leaves scope and its
    // socket closes.
    EXPECT_TRUE(first.ReadFor(100).empty());
  }
  // Waiting for the simulator to record the close makes sure the first connection is gone before
  // the second is accepted, so the held reply has no live connection to go out on.
  ASSERT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::TcpClosedByPeer, 1, 30000));
  CDevsimTcpClient second;
  ASSERT_TRUE(second.Connect(sim.Port()));
  ASSERT_TRUE(second.Send(VersionRead()));
  EXPECT_EQ(DevsimHex(second.ReadFor(300)), kVersionReply) << "nothing of the first connection comes along";
}

TEST(DevsimHeldReplies, AHeldReplyIsStillSentOnItsOwnConnection) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Coalesce});
  CDevsimTcpClient client;
  ASSERT_TRUE(client.Connect(sim.Port()));
  ASSERT_TRUE(client.Send(ConnectTest()));
  ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::ConnectTest()));
  ASSERT_TRUE(client.Send(VersionRead()));
  // The 17 bytes of the held connect reply and the 27 of the version reply come in one read, the
  // held one first.
  EXPECT_EQ(DevsimHex(client.Read(17 + 27)), std::string(kConnectReply) + " " + kVersionReply);
}

TEST(DevsimHeldReplies, AHeldReplyDiesWithAnUnpluggedDevice) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Coalesce});
  {
    auto device = sim.HidBackend().Open(sim.PlugHid());
    ASSERT_TRUE(device);
    ASSERT_TRUE(DevsimHidWriteFrame(*device, ConnectTest()));
    ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::ConnectTest()));
    // Over USB too the held reply stays back, and no report comes within 100 ms.
    EXPECT_TRUE(DevsimHidReadReports(*device, 100).empty());
  }
  sim.UnplugHid();
  auto device = sim.HidBackend().Open(sim.PlugHid());
  ASSERT_TRUE(device);
  ASSERT_TRUE(DevsimHidWriteFrame(*device, VersionRead()));
  const auto reports = DevsimHidReadReports(*device, 300);
  ASSERT_EQ(reports.size(), 1u);
  // The report carries the 27-byte version reply after the report id at byte 0, and byte 28 must
  // be padding.
  EXPECT_EQ(DevsimHex({reports[0].begin() + 1, reports[0].begin() + 28}), kVersionReply);
  EXPECT_EQ(reports[0][28], 0) << "the held connect reply is not in front of it, nor behind";
  EXPECT_EQ(DevsimHex({reports[0].begin() + 1, reports[0].begin() + 5}), "6B 6B 6B EE");
}

// The held connect reply stays back while a later request is answered, and
// comes when released: over TCP on its connection, over USB in its own report.
TEST(DevsimHeldReplies, AHoldKeepsTheReplyUntilTheTestReleasesIt) {
  {
    SCOPED_TRACE("TCP");
    CDevsimHarness sim;
    sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Hold});
    CDevsimTcpClient client;
    ASSERT_TRUE(client.Connect(sim.Port()));
    ASSERT_TRUE(client.Send(ConnectTest()));
    // Waiting until the hold has taken the reply keeps the version read from racing ahead of the
    // connect test.
    ASSERT_TRUE(sim.WaitForHeldReply());
    ASSERT_TRUE(client.Send(VersionRead()));
    EXPECT_EQ(DevsimHex(client.Read(27)), kVersionReply) << "the later reply is not behind the held one";
    sim.ReleaseHeldReplies();
    EXPECT_EQ(DevsimHex(client.Read(17)), kConnectReply);
  }
  {
    SCOPED_TRACE("USB");
    CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
    sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Hold});
    auto device = sim.HidBackend().Open(sim.HidPath());
    ASSERT_TRUE(device);
    ASSERT_TRUE(DevsimHidWriteFrame(*device, ConnectTest()));
    ASSERT_TRUE(sim.WaitForHeldReply());
    ASSERT_TRUE(DevsimHidWriteFrame(*device, VersionRead()));
    // Reading 64 bytes covers one report payload, so the released connect reply must start the
    // next 64 on its own.
    const std::vector<BYTE> first = DevsimHidRead(*device, 64);
    ASSERT_EQ(first.size(), 64u);
    EXPECT_EQ(DevsimHex({first.begin(), first.begin() + 27}), kVersionReply);
    sim.ReleaseHeldReplies();
    const std::vector<BYTE> second = DevsimHidRead(*device, 64);
    ASSERT_EQ(second.size(), 64u);
    EXPECT_EQ(DevsimHex({second.begin(), second.begin() + 17}), kConnectReply);
  }
}

TEST(DevsimHeldReplies, AReplyHeldUntilReleasedDiesWithItsConnection) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Hold});
  {
    CDevsimTcpClient first;
    ASSERT_TRUE(first.Connect(sim.Port()));
    ASSERT_TRUE(first.Send(ConnectTest()));
    ASSERT_TRUE(sim.WaitForHeldReply());
  }
  ASSERT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::TcpClosedByPeer, 1, 30000));
  CDevsimTcpClient second;
  ASSERT_TRUE(second.Connect(sim.Port()));
  // The second accept must be recorded before the release, so anything still kept for the first
  // connection would have a live connection to go out on.
  ASSERT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::TcpAccepted, 2, 30000));
  sim.ReleaseHeldReplies();  // anything it still kept would go out now, ahead of the next reply
  ASSERT_TRUE(second.Send(VersionRead()));
  EXPECT_EQ(DevsimHex(second.Read(27)), kVersionReply) << "nothing of the first connection comes along";
}

}  // namespace

}  // namespace KTV_SUITE_ID
