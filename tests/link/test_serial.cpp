// The serial transport over a pseudo-terminal pair: the port side opens the
// pty's terminal end, the test plays the device on the master end.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "model/FrameBuilders.h"
#include "link/IoThreadFlags.h"
#include "link/LinkView.h"
#include "support/LinkBareView.h"
#include "link/LinkGlobals.h"
#include "protocol/SendData.h"
#include "link/SerialPort.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "model/DataDefine.h"
#include "support/LinkGlobalsScope.h"
#include "support/LinkPtyPair.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

using Clock = std::chrono::steady_clock;

// A bound for a wait on something that comes: only a hang reaches it.
constexpr int kEventBoundMs = 60000;

using PtyPair = CLinkPtyPair;

// Stands in for the command object's serial entry: a frame is complete at
// its trailer 0xAA; one that does not start with 0x6B is a bad frame.
class FakeReceiver : public ISerialReceiver {
public:
  // Collects bytes under the mutex, since the port's worker calls this while tests read the
  // fields. It returns 1 only for a whole frame that starts with 0x6B. Any frame that ends in 0xAA
  // sets the frame-complete flag, and a wrong first byte also sets the bad-frame flag.
  int OnSerialByte(BYTE byte) override {
    std::lock_guard<std::mutex> lock(mutex);
    bytes.push_back(byte);
    if (byte != 0xAA) return 0;
    g_abyLinkStatus[LINK_STATUS_FRAME_COMPLETE] = 1;
    if (bytes.front() != 0x6B) {
      g_abyLinkStatus[LINK_STATUS_BAD_FRAME] = 1;
      return 0;
    }
    ++frames;
    return 1;
  }
  // Drops any partial frame and counts the reset. The frames count is kept.
  void ResetReceiver() override {
    std::lock_guard<std::mutex> lock(mutex);
    bytes.clear();
    ++resets;
  }
  std::mutex mutex;
  std::vector<BYTE> bytes;
  int frames = 0;
  int resets = 0;
};

// The record the fixture makes current, so this is what every write puts on the line.
const std::vector<BYTE> kRequest = {0x6B, 0x6B, 0x6B, 0xEE, 0xA2, 0x01, 0x00, 0x09,
                                    0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x4F, 0xAA};
// A well-formed reply: it starts with 0x6B and ends with 0xAA, so FakeReceiver counts it as one
// frame.
const std::vector<BYTE> kReply = {0x6B, 0x6B, 0x6B, 0xEE, 0x51, 0x01, 0x00, 0x09,
                                  0x03, 0x00, 0x00, 0x00, 0x00, 0x00, 0x5A, 0xAA};

class SerialPortTest : public ::testing::Test {
protected:
  // The fixture stops here before touching the port when no pty could be made.
  void SetUp() override {
    ASSERT_FALSE(pty.slavePath.empty()) << "no pseudo-terminal";
    // Short waits make the silence and resend paths run in test time. The long apply-step pause is
    // lengthened further by the tests that measure it.
    GetLinkTimings().serialWaitMs = 60;
    GetLinkTimings().serialWaitBatchMs = 60;
    GetLinkTimings().serialApplyStepSleepMs = 300;
    record.SetBuffer(kRequest);
    // The port writes whatever g_pCurSendData points at, so this record is what gets sent.
    g_pCurSendData = &record;
    // Errors are collected as text so tests can check the wording and the count.
    port.SetErrorReporter([this](const std::string&, const std::string& text) { errors.push_back(text); });
    port.SetReceiver(&receiver);
  }
  void TearDown() override { port.ClosePort(); }
  BOOL Open() { return port.InitPort(UnownedTarget(owner), pty.slavePath); }

  LinkGlobalsScope globals;
  PtyPair pty;
  CSendData record;
  FakeReceiver receiver;
  CRecordingTarget owner;
  std::vector<std::string> errors;
  CSerialPort port;  // last: closed before the rest goes away
};

// Reads the attributes back from the pty's master end to see the settings the port applied.
TEST_F(SerialPortTest, OpensWithTheDeviceLineSettings) {
  ASSERT_TRUE(Open());
  termios tio{};
  ASSERT_EQ(0, tcgetattr(pty.keeper, &tio));
  EXPECT_EQ(B57600, cfgetispeed(&tio));
  EXPECT_EQ(B57600, cfgetospeed(&tio));
  EXPECT_EQ(static_cast<tcflag_t>(CS8), tio.c_cflag & CSIZE);
  EXPECT_EQ(0u, tio.c_cflag & PARENB);
  EXPECT_EQ(0u, tio.c_cflag & CSTOPB);
  EXPECT_EQ(0u, tio.c_cflag & CRTSCTS);
  EXPECT_EQ(0u, tio.c_lflag & ICANON) << "bytes must pass one by one, not by lines";
  EXPECT_EQ(0u, tio.c_oflag & OPOST) << "0x0A in a frame must not become 0x0D 0x0A";
  EXPECT_TRUE(errors.empty());
}

TEST_F(SerialPortTest, RefusesWhatIsNotATerminalDevice) {
  // Each name is either missing, not a terminal, or outside /dev. After each refusal the port must
  // stay closed.
  for (const char* name : {"/dev/null", "/tmp/ttyUSB0", "/dev/../etc/passwd", "/dev/ttyNoSuchPort", "COM3", ""}) {
    EXPECT_FALSE(port.InitPort(UnownedTarget(owner), name)) << name;
    EXPECT_FALSE(port.IsOpen()) << name;
  }
}

TEST_F(SerialPortTest, BadLineSettingShowsTheErrorAndKeepsThePortOpen) {
  struct Case {
    UINT baud;
    char parity;
    UINT dataBits;
    UINT stopBits;
  } cases[] = {{12345, 'N', 8, 1}, {57600, 'X', 8, 1}, {57600, 'N', 9, 1}, {57600, 'N', 8, 3}};
  for (const Case& c : cases) {
    errors.clear();
    // A bad setting still opens the port; the failure shows only as a reported error.
    ASSERT_TRUE(port.InitPort(UnownedTarget(owner), pty.slavePath, c.baud, c.parity, c.dataBits, c.stopBits));
    EXPECT_TRUE(port.IsOpen());
    ASSERT_EQ(1u, errors.size()) << c.baud << c.parity << c.dataBits << c.stopBits;
    // Position 0 means the message starts with this header. The next check finds the port path
    // inside it.
    EXPECT_EQ(0u, errors[0].find("WARNING:  BuildCommDCB() Failed with the following error: \n"));
    EXPECT_NE(std::string::npos, errors[0].find("Port: " + pty.slavePath + "\n"));
  }
}

TEST_F(SerialPortTest, WritesTheRecordAndCompletesTheReply) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(port.StartMonitoring());
  port.Resume();
  // Without this, the worker writes the record only after a silence; see
  // SilentDeviceGetsOneResendThenTheLinkIsLost.
  port.RequestWrite();
  // The device end must see the record byte for byte before it answers.
  EXPECT_EQ(kRequest, pty.Read(kRequest.size()));
  ASSERT_TRUE(pty.Write(kReply));
  ASSERT_TRUE(g_hSerialFrameDone.Wait(kEventBoundMs));
  std::lock_guard<std::mutex> lock(receiver.mutex);
  EXPECT_EQ(kReply, receiver.bytes);
  EXPECT_EQ(1, receiver.frames);
  // A device that answered must not be reported lost.
  EXPECT_EQ(0u, owner.Count(WM_LINK_LOST));
}

// The same exchange through the link's transport interface.
TEST_F(SerialPortTest, TransportOpensTheComPortWritesThroughTheWorkerAndWaitsForTheReply) {
  GetLinkTimings().serialWaitMs = 60000;  // no resend while the test answers
  const std::string savedPort = g_strComPort;
  g_strComPort = pty.slavePath;
  ASSERT_EQ(LinkError::None, port.OpenLink());
  EXPECT_EQ(LINK_MODE_COM, port.Mode());
  EXPECT_TRUE(port.IsOpen());
  CSendData request;
  request.SetBuffer(kRequest);
  BYTE unused[1];
  int count = -1;
  ASSERT_EQ(LinkError::None, port.WriteFrame(request));
  // WriteFrame makes the request current before the worker writes it.
  EXPECT_EQ(&request, g_pCurSendData.load());
  EXPECT_EQ(kRequest, pty.Read(kRequest.size()));
  // With no reply yet, a 20 ms wait times out instead of blocking.
  EXPECT_EQ(LinkError::Timeout, port.ReadInput(unused, 0, 20, count)) << "no reply yet";
  pty.Write(kReply);
  EXPECT_EQ(LinkError::None, port.ReadInput(unused, 0, kEventBoundMs, count));
  EXPECT_EQ(0, count) << "the worker handed the reply to the parser itself";
  port.CloseLink();
  EXPECT_FALSE(port.IsOpen());
  // After CloseLink, writes fail with NotOpen instead of reaching a closed descriptor.
  EXPECT_EQ(LinkError::NotOpen, port.WriteFrame(request));
  g_strComPort = "/dev/ttyNoSuchPort";
  // A path with no device behind it makes OpenLink fail with NotOpen.
  EXPECT_EQ(LinkError::NotOpen, port.OpenLink());
  g_strComPort = savedPort;
}

TEST_F(SerialPortTest, ReplyArrivingInPiecesStillCompletes) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(port.StartMonitoring());
  port.Resume();
  port.RequestWrite();
  ASSERT_EQ(kRequest, pty.Read(kRequest.size()));
  // A first piece of 5 bytes, then the other 11 after a 20 ms gap: the receiver must join them
  // into one frame.
  ASSERT_TRUE(pty.Write({kReply.begin(), kReply.begin() + 5}));
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  ASSERT_TRUE(pty.Write({kReply.begin() + 5, kReply.end()}));
  ASSERT_TRUE(g_hSerialFrameDone.Wait(kEventBoundMs));
  std::lock_guard<std::mutex> lock(receiver.mutex);
  EXPECT_EQ(kReply, receiver.bytes);
}

TEST_F(SerialPortTest, SilentDeviceGetsOneResendThenTheLinkIsLost) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(port.StartMonitoring());
  port.Resume();  // no write request: the first silence writes the record
  // The wait is bounded only to catch a hang; with 60 ms waits the loss comes quickly.
  ASSERT_TRUE(owner.WaitFor(WM_LINK_LOST, 1, std::chrono::milliseconds(kEventBoundMs)));
  auto lost = owner.MessagesOf(WM_LINK_LOST);
  EXPECT_EQ(LINK_LOST_SERIAL, lost[0].lParam);
  EXPECT_FALSE(lost[0].sent);
  std::vector<BYTE> twice = kRequest;
  twice.insert(twice.end(), kRequest.begin(), kRequest.end());
  // Asking for one byte more than two copies, with a 300 ms wait, shows that no third copy was
  // written.
  EXPECT_EQ(twice, pty.Read(twice.size() + 1, 300)) << "written once, then once more at the second silence";
  // The record's retry counter ends at 3 after the first write and the one resend.
  EXPECT_EQ(3, record.GetRetry());
  EXPECT_TRUE(port.IsStopped());
  // The worker ends with the port: all it ever reported is in by then.
  port.ClosePort();
  EXPECT_FALSE(port.IsThreadAlive());
  EXPECT_EQ(1u, owner.Count(WM_LINK_LOST)) << "a stopped worker reports once";
}

TEST_F(SerialPortTest, BadFrameAsksForTheRecordAgain) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(port.StartMonitoring());
  port.Resume();
  port.RequestWrite();
  ASSERT_EQ(kRequest, pty.Read(kRequest.size()));
  // The bytes end in 0xAA but do not start with 0x6B, so FakeReceiver flags a bad frame; the port
  // must then write the record again.
  ASSERT_TRUE(pty.Write({0x00, 0x01, 0xAA}));  // ends like a frame but is none
  EXPECT_EQ(kRequest, pty.Read(kRequest.size()));
  // After the resend the frame-complete flag is clear again, ready for the real reply.
  EXPECT_EQ(0, g_abyLinkStatus[LINK_STATUS_FRAME_COMPLETE]);
  ASSERT_TRUE(pty.Write(kReply));
  EXPECT_TRUE(g_hSerialFrameDone.Wait(kEventBoundMs));
}

// Each ReadBytes with nothing to read counts as one empty poll. Traced cases: with retry 0, 49
// polls do nothing and 50 ask for a resend. Retry 3 still resends at 50. Retry 4 reports the link
// lost at 50 instead of resending.
TEST_F(SerialPortTest, FiftyEmptyPollsResendOrLoseByRetryCount) {
  struct Case {
    int retry;
    int polls;
    bool resend;
    bool lost;
  } cases[] = {
      {0, 49, false, false}, {0, 50, true, false}, {3, 50, true, false}, {4, 49, false, false}, {4, 50, false, true}};
  for (const Case& c : cases) {
    // Each case reopens the port and clears the recorder and the flags, so counts from the
    // previous case cannot carry over.
    ASSERT_TRUE(Open());
    owner.Clear();
    ClearLinkFlags();
    record.SetRetry(c.retry);
    for (int i = 0; i < c.polls; ++i) port.ReadBytes();
    EXPECT_EQ(c.resend, port.IsWriteRequested() != 0) << c.retry << "/" << c.polls;
    EXPECT_EQ(c.lost, owner.Count(WM_LINK_LOST) == 1) << c.retry << "/" << c.polls;
    if (c.lost) {
      EXPECT_EQ(LINK_LOST_SERIAL, owner.MessagesOf(WM_LINK_LOST)[0].lParam);
    }
    port.ClosePort();
  }
}

// Traced count: 49 empty polls, then a byte restarts the count and that same poll counts as 1.
// After 48 more the count is 49, so nothing is lost yet; the next poll reaches 50 and, with retry
// 4, reports the loss.
TEST_F(SerialPortTest, EmptyPollCountRestartsWhenBytesArrive) {
  ASSERT_TRUE(Open());
  record.SetRetry(4);
  // Marks a reply as awaited, as WriteCurrent does.
  g_abyLinkStatus[LINK_STATUS_REPLY_AWAITED] = 1;
  for (int i = 0; i < 49; ++i) port.ReadBytes();
  ASSERT_TRUE(pty.Write({0x6B}));
  // Waits until the byte can be read from the port side, so the next ReadBytes really reads it and
  // does not count an empty poll.
  ASSERT_TRUE(pty.WaitPortInput(1));
  port.ReadBytes();  // reads the byte, restarts the count, then counts one
  for (int i = 0; i < 48; ++i) port.ReadBytes();
  EXPECT_EQ(0u, owner.Count(WM_LINK_LOST));
  port.ReadBytes();
  EXPECT_EQ(1u, owner.Count(WM_LINK_LOST));
}

TEST_F(SerialPortTest, ApplyStepPausesBeforeReading) {
  // A pause no load stretches an ordinary write to.
  GetLinkTimings().serialApplyStepSleepMs = 5000;
  ASSERT_TRUE(Open());
  auto t0 = Clock::now();
  port.WriteCurrent();
  const auto ordinary = Clock::now() - t0;
  // Step command '6' selects the apply step, which pauses for serialApplyStepSleepMs after
  // writing.
  record.SetStepCmd('6');
  t0 = Clock::now();
  port.WriteCurrent();
  const auto applyStep = Clock::now() - t0;
  EXPECT_LT(ordinary, std::chrono::milliseconds(5000)) << "an ordinary write paused as the apply step does";
  EXPECT_GE(applyStep, std::chrono::milliseconds(5000));
  // Both writes mark a reply as awaited.
  EXPECT_EQ(1, g_abyLinkStatus[LINK_STATUS_REPLY_AWAITED]);
}

TEST_F(SerialPortTest, CloseEndsAWorkerInItsLongPause) {
  // A 120 s pause: a close that waited for it would fail the 60 s bound below.
  GetLinkTimings().serialApplyStepSleepMs = 120000;
  record.SetStepCmd('6');
  ASSERT_TRUE(Open());
  ASSERT_TRUE(port.StartMonitoring());
  port.Resume();
  port.RequestWrite();
  ASSERT_EQ(kRequest, pty.Read(kRequest.size()));
  const auto t0 = Clock::now();
  port.ClosePort();
  EXPECT_LT(Clock::now() - t0, std::chrono::seconds(60)) << "the close waited for the pause";
  EXPECT_FALSE(port.IsThreadAlive());
  EXPECT_FALSE(port.IsOpen());
}

TEST_F(SerialPortTest, StrayBytesBeforeARequestAreNotTakenAsItsReply) {
  ASSERT_TRUE(Open());
  ASSERT_TRUE(port.StartMonitoring());
  port.Resume();
  // No write is pending, so these bytes must not complete a request.
  ASSERT_TRUE(pty.Write(kReply));  // nobody asked yet
  EXPECT_FALSE(g_hSerialFrameDone.IsSet());
  // The request that follows gets its own reply, and only that.
  port.RequestWrite();
  ASSERT_EQ(kRequest, pty.Read(kRequest.size()));
  ASSERT_TRUE(pty.Write(kReply));
  ASSERT_TRUE(g_hSerialFrameDone.Wait(kEventBoundMs));
  std::lock_guard<std::mutex> lock(receiver.mutex);
  EXPECT_EQ(kReply, receiver.bytes);
  EXPECT_EQ(1, receiver.frames);
}

// The view's serial link: a status read goes out over the pty and the
// device's status reply, fed byte by byte to the command object, arrives as
// WM_DEVICE_STATUS.
TEST(SerialLink, StatusReadRoundTripThroughTheCommandObject) {
  PtyPair pty;
  ASSERT_FALSE(pty.slavePath.empty());
  LinkResetGlobals();
  const std::string savedPort = g_strComPort;
  g_strComPort = pty.slavePath;
  CRecordingTarget ui;
  {
    CBareLinkView view;
    view.Command().SetNotifyWnd(UnownedTarget(ui));
    ASSERT_TRUE(view.OpenSerial());
    EXPECT_EQ(1, view.IsConnected());
    std::unique_ptr<CSendData> poll = BuildItemWriteFrame(FRAME_TYPE_IDLE_POLL, 0, 0);
    // Clears any earlier completion so that the Wait below sees only this exchange.
    g_hSerialFrameDone.Reset();
    g_pCurSendData = poll.get();
    view.SerialPort().Resume();
    view.SerialPort().RequestWrite();
    EXPECT_EQ(poll->GetFrame(), pty.Read(poll->GetFrame().size()));
    LinkBytes status(16);
    // Status bytes 1 to 16, so status slot 15 holds 16 when the reply is taken into
    // g_anDeviceStatus.
    for (size_t i = 0; i < status.size(); ++i) status[i] = static_cast<BYTE>(i + 1);
    ASSERT_TRUE(pty.Write(LinkReply(CMD_DATA, 0, FRAME_TYPE_SYSTEM, SYS_SUB_STATUS, 0, status)));
    EXPECT_TRUE(g_hSerialFrameDone.Wait(kEventBoundMs));
    ASSERT_TRUE(ui.WaitFor(WM_DEVICE_STATUS, 1, std::chrono::milliseconds(kEventBoundMs)));
    EXPECT_EQ(16, ui.MessagesOf(WM_DEVICE_STATUS)[0].lParam);
    EXPECT_EQ(16, g_anDeviceStatus[15]);
    // Closing must drop the connected state and close the port.
    view.CloseSerial();
    EXPECT_EQ(0, view.IsConnected());
    EXPECT_FALSE(view.SerialPort().IsOpen());
    // Cleared while poll still exists, since the unique_ptr frees it at the end of the block.
    g_pCurSendData = nullptr;
  }
  g_strComPort = savedPort;
  LinkResetGlobals();
}

}  // namespace

}  // namespace KTV_SUITE_ID
