// The link's transports behind one interface: USB over the in-process HID
// backend and TCP over loopback, each opened, written, read and failed the
// way the I/O pass uses them, with the typed reason of every failure.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/LinkError.h"
#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "link/UsbTransport.h"
#include "platform/InProcessHidBackend.h"
#include "platform/LinkTimings.h"
#include "platform/VirtualHidDevice.h"
#include "protocol/SendData.h"
#include "support/LinkGlobalsScope.h"
#include "support/LinkTestUtil.h"
#include "support/PlatformLoopbackServer.h"

namespace KTV_SUITE_ID {

namespace {

using Bytes = std::vector<BYTE>;

// Keeps every report the host writes and answers on request.
class RecordingHidDevice : public CVirtualHidDevice {
public:
  HidDeviceInfo Identity() const override { return {"", 0x0483, 0x5750, 0x0200}; }
  // The port is stored under the lock so that Answer, called from the test thread, sees either a
  // live port or null after Detach.
  void Attach(CVirtualHidPort* port) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_port = port;
  }
  void Detach() override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_port = nullptr;
  }
  // Copies exactly kHidReportSize bytes, so each kept report is whole, including byte 0, which the
  // first test checks as the report id.
  void OnOutputReport(const std::uint8_t* report) override {
    std::lock_guard<std::mutex> lock(m_lock);
    m_reports.emplace_back(report, report + kHidReportSize);
  }
  // Builds a zeroed report with the given byte after the id byte; if no port is attached the
  // report is silently dropped.
  void Answer(BYTE first) {
    Bytes report(kHidReportSize, 0);
    report[1] = first;
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_port) m_port->PushInputReport(report.data());
  }
  // Returns a copy taken under the lock, so the test can inspect it while the transport may still
  // be writing.
  std::vector<Bytes> Reports() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_reports;
  }

private:
  mutable std::mutex m_lock;
  CVirtualHidPort* m_port = nullptr;
  std::vector<Bytes> m_reports;
};

// Fills the frame with 1, 2, 3, ... (byte i is i + 1 cut to a BYTE, so a 256th byte would wrap to
// 0); for length 130 the frame is 1 to 130.
std::unique_ptr<CSendData> Record(size_t length) {
  Bytes frame(length);
  for (size_t i = 0; i < length; ++i) frame[i] = static_cast<BYTE>(i + 1);
  auto record = std::make_unique<CSendData>();
  record->SetBuffer(frame);
  return record;
}

class UsbTransportTest : public ::testing::Test {
protected:
  // Order matters: reset the link globals, swap in the in-process HID backend while keeping the
  // previous one for TearDown, plug the recording device to get its path, point the transport at
  // it, and set g_bUsbOpen, which WriteFrame checks (clearing it makes a write return NotOpen).
  void SetUp() override {
    LinkResetGlobals();
    previous = &GetHidBackend();
    SetHidBackend(&backend);
    device = std::make_shared<RecordingHidDevice>();
    path = backend.Plug(device);
    usb.SetPath(path);
    g_bUsbOpen = 1;
  }
  // The link is closed before the previous backend comes back, so the transport releases its
  // handle on the backend that opened it.
  void TearDown() override {
    usb.CloseLink();
    SetHidBackend(previous);
    LinkResetGlobals();
  }

  CInProcessHidBackend backend;
  CHidBackend* previous = nullptr;
  std::shared_ptr<RecordingHidDevice> device;
  std::string path;
  // Declared before usb because members are built in order and usb takes this event's address;
  // setting it makes pending writes and waits end with Cancelled.
  CEvent cancel{true};
  CUsbTransport usb{&cancel};
};

// 130 bytes leave as three reports; joining everything after each id byte gives the frame first,
// and any bytes past 130 are left unchecked.
TEST_F(UsbTransportTest, FrameGoesOutInReportsAndARepliedReportComesBack) {
  ASSERT_EQ(usb.OpenLink(), LinkError::None);
  EXPECT_EQ(usb.Mode(), LINK_MODE_USB);
  auto record = Record(130);
  ASSERT_EQ(usb.WriteFrame(*record), LinkError::None);
  const std::vector<Bytes> reports = device->Reports();
  ASSERT_EQ(reports.size(), 3u);
  Bytes joined;
  for (const Bytes& report : reports) {
    EXPECT_EQ(report[0], 0) << "report id";
    joined.insert(joined.end(), report.begin() + 1, report.end());
  }
  EXPECT_EQ(Bytes(joined.begin(), joined.begin() + 130), record->GetFrame());

  // ReadInput hands back the whole pushed report, so count equals HID_REPORT_SIZE and the answered
  // byte sits at index 1.
  device->Answer(0x6B);
  BYTE in[HID_REPORT_SIZE] = {};
  int count = 0;
  EXPECT_EQ(usb.ReadInput(in, sizeof in, 5000, count), LinkError::None);
  EXPECT_EQ(count, HID_REPORT_SIZE);
  EXPECT_EQ(in[1], 0x6B);
}

// What each failure looks like to the I/O pass.
TEST_F(UsbTransportTest, FailuresCarryTheirReason) {
  BYTE in[HID_REPORT_SIZE];
  int count = 0;
  auto record = Record(24);

  // The steps run in sequence and each leaves the transport in the state the next one needs.
  EXPECT_EQ(usb.WriteFrame(*record), LinkError::NotOpen) << "nothing opened yet";
  ASSERT_EQ(usb.OpenLink(), LinkError::None);

  // A 30 ms wait on a device that never answers gives Timeout, and LastError keeps that reason
  // afterwards.
  EXPECT_EQ(usb.ReadInput(in, sizeof in, 30, count), LinkError::Timeout) << "a silent device";
  EXPECT_EQ(usb.LastError(), LinkError::Timeout);
  EXPECT_EQ(usb.ReadInput(in, 10, 30, count), LinkError::Failed) << "a buffer smaller than a report";

  g_bUsbOpen = 0;
  // Rewinds the record so that the next write starts the frame from its beginning.
  record->ResetCursor();
  EXPECT_EQ(usb.WriteFrame(*record), LinkError::NotOpen) << "the link closed meanwhile";
  g_bUsbOpen = 1;

  // With the event set, a 60 s read returns Cancelled in well under 30 s, so the wait wakes on the
  // event instead of running out; it is reset before unplugging so later calls report DeviceGone.
  cancel.Set();
  record->ResetCursor();
  EXPECT_EQ(usb.WriteFrame(*record), LinkError::Cancelled);
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(usb.ReadInput(in, sizeof in, 60000, count), LinkError::Cancelled);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the end event cuts the wait";
  cancel.Reset();

  backend.Unplug(path);
  EXPECT_EQ(usb.ReadInput(in, sizeof in, 5000, count), LinkError::DeviceGone);
  record->ResetCursor();
  EXPECT_EQ(usb.WriteFrame(*record), LinkError::DeviceGone);
  usb.CloseLink();
  // Reopening the unplugged path gives DeviceGone, while an empty path gives NotOpen.
  EXPECT_EQ(usb.OpenLink(), LinkError::DeviceGone) << "nothing at the path any more";
  usb.SetPath("");
  EXPECT_EQ(usb.OpenLink(), LinkError::NotOpen);
}

class NetTransportTest : public ::testing::Test {
protected:
  // /bin/true always exits successfully, and m_bReachable = 1 marks the device as found, so
  // OpenLink goes on to the connect.
  void SetUp() override {
    net.SetPingCommand({"/bin/true"});
    net.m_bReachable = 1;
  }
  void TearDown() override { net.CloseLink(); }

  // Built before net and destroyed after it, so the globals stay in scope for the whole life of
  // the socket.
  LinkGlobalsScope globals;
  CNet_Socket net;
};

TEST_F(NetTransportTest, WholeFrameGoesOutInOneSendAndComesBack) {
  CPlatformLoopbackServer server(CPlatformLoopbackServer::Mode::Echo);
  SetDeviceAddress("127.0.0.1", server.Port());
  ASSERT_EQ(net.OpenLink(), LinkError::None);
  EXPECT_EQ(net.Mode(), LINK_MODE_NET);
  auto record = Record(40);
  ASSERT_EQ(net.WriteFrame(*record), LinkError::None);
  Bytes got;
  BYTE in[NET_IN_SIZE];
  // Reads loop until all 40 bytes are back, because TCP may deliver the echo in pieces.
  while (got.size() < 40) {
    int count = 0;
    ASSERT_EQ(net.ReadInput(in, sizeof in, 5000, count), LinkError::None);
    got.insert(got.end(), in, in + count);
  }
  EXPECT_EQ(got, record->GetFrame());
}

TEST_F(NetTransportTest, FailuresCarryTheirReason) {
  BYTE in[NET_IN_SIZE];
  int count = 0;
  auto record = Record(24);

  SetDeviceAddress("127.0.0.1", 1);  // nothing listens
  EXPECT_EQ(net.OpenLink(), LinkError::ConnectRefused);
  // The refused connect leaves no open socket, so a read reports NotOpen, not Timeout.
  EXPECT_EQ(net.ReadInput(in, sizeof in, 30, count), LinkError::NotOpen);

  net.m_bReachable = 0;
  EXPECT_EQ(net.OpenLink(), LinkError::Unreachable) << "the probe has not found the device";
  net.m_bReachable = 1;

  // The silent server accepts but never sends, so a 50 ms read gives Timeout; the link is closed
  // before the next server is tried.
  CPlatformLoopbackServer silent(CPlatformLoopbackServer::Mode::Silent);
  SetDeviceAddress("127.0.0.1", silent.Port());
  ASSERT_EQ(net.OpenLink(), LinkError::None);
  EXPECT_EQ(net.ReadInput(in, sizeof in, 50, count), LinkError::Timeout);
  net.CloseLink();

  CPlatformLoopbackServer closing(CPlatformLoopbackServer::Mode::CloseAtOnce);
  SetDeviceAddress("127.0.0.1", closing.Port());
  ASSERT_EQ(net.OpenLink(), LinkError::None);
  // A peer that closes at once shows up as ResetByPeer, both returned and kept in LastError.
  EXPECT_EQ(net.ReadInput(in, sizeof in, 5000, count), LinkError::ResetByPeer);
  EXPECT_EQ(net.LastError(), LinkError::ResetByPeer);
}

// Several TCP failures collapse into one link reason: invalid address, guard refusal and
// unreachable all become Unreachable, send, receive and system errors become Failed, Closed
// becomes ResetByPeer and Aborted becomes Cancelled.
TEST(LinkErrors, TcpFailuresMapToTheLinksReasons) {
  const struct {
    TcpError tcp;
    LinkError link;
  } cases[] = {{TcpError::None, LinkError::None},
               {TcpError::InvalidAddress, LinkError::Unreachable},
               {TcpError::RefusedByGuard, LinkError::Unreachable},
               {TcpError::ConnectTimeout, LinkError::ConnectTimeout},
               {TcpError::ConnectRefused, LinkError::ConnectRefused},
               {TcpError::Unreachable, LinkError::Unreachable},
               {TcpError::NotConnected, LinkError::NotOpen},
               {TcpError::Timeout, LinkError::Timeout},
               {TcpError::Closed, LinkError::ResetByPeer},
               {TcpError::Aborted, LinkError::Cancelled},
               {TcpError::SendFailed, LinkError::Failed},
               {TcpError::ReceiveFailed, LinkError::Failed},
               {TcpError::SystemError, LinkError::Failed}};
  for (const auto& c : cases) {
    // Labels any failing check with the TCP error's own text.
    SCOPED_TRACE(TcpErrorText(c.tcp));
    EXPECT_EQ(LinkErrorOfTcp(c.tcp), c.link);
  }
}

// Every reason has its own text in both languages (the status line shows it).
TEST(LinkErrors, EveryReasonHasItsOwnTextInBothLanguages) {
  // Every reason except None, which is checked last as the one with empty English text.
  const LinkError all[] = {LinkError::NotOpen,        LinkError::Timeout,     LinkError::ConnectRefused,
                           LinkError::ConnectTimeout, LinkError::Unreachable, LinkError::ResetByPeer,
                           LinkError::DeviceGone,     LinkError::InUse,       LinkError::Refused,
                           LinkError::Cancelled,      LinkError::Failed};
  std::vector<std::string> english, chinese, names;
  for (LinkError error : all) {
    english.push_back(LinkErrorText(error, FALSE));
    chinese.push_back(LinkErrorText(error, TRUE));
    names.push_back(LinkErrorName(error));
  }
  // Each list is checked on its own: no entry is empty, and after sorting, adjacent_find reaching
  // the end means no two reasons share a text; texts are not compared across the lists.
  for (auto* texts : {&english, &chinese, &names}) {
    for (const std::string& text : *texts) EXPECT_FALSE(text.empty());
    std::vector<std::string> sorted = *texts;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "two reasons read the same";
  }
  EXPECT_EQ(LinkErrorText(LinkError::None, FALSE), "");
}

}  // namespace

}  // namespace KTV_SUITE_ID
