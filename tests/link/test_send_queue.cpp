/*
 * Tests how a send record cuts its frame into USB reports and how the command object's queue
 * orders, holds, reports on and frees its records. Pattern and RecordOf build records whose bytes
 * show their own frame offset, so a report's contents prove which part of the frame it carries.
 * Each report has a zero first byte, then up to 64 frame bytes, zero-padded after the frame's end.
 * The SendQueue fixture resets the link globals before and after each test and routes the queue's
 * notices to a recording target, so posted messages can be checked.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/Messages.h"
#include "platform/RecordingTarget.h"

#include "model/DataDefine.h"

#include "model/FrameBuilders.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

// Byte i holds i+1, so frame byte 0 reads 1 and a report that starts at frame offset 64 begins
// with 65; past 255 the values wrap.
LinkBytes Pattern(size_t n) {
  LinkBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i + 1);
  return b;
}

// The record's length follows the buffer it is given, so RecordOf(24) reports a length of 24.
std::unique_ptr<CSendData> RecordOf(size_t length) {
  auto r = std::make_unique<CSendData>();
  r->SetBuffer(Pattern(length));
  return r;
}

// Counts how many records were freed, to prove the queue owns them.
struct CountedSendData : CSendData {
  // The counter must outlive the record, since the destructor writes through it.
  explicit CountedSendData(int* counter) : m_counter(counter) {}
  ~CountedSendData() override { ++*m_counter; }
  int* m_counter;
};

class SendQueue : public ::testing::Test {
protected:
  // The view member is declared before cmd, so the target cmd notifies is destroyed after cmd.
  void SetUp() override {
    LinkResetGlobals();
    cmd.SetNotifyWnd(UnownedTarget(view));
  }
  void TearDown() override { LinkResetGlobals(); }
  CRecordingTarget view;
  CKTVCommand cmd;
};

// The 0xEE fill proves that bytes 25 to 64 are written as zeros rather than left as they were.
TEST(SendData, ShortFrameIsOneZeroPaddedReport) {
  auto r = RecordOf(24);
  BYTE report[HID_REPORT_SIZE];
  std::memset(report, 0xEE, sizeof report);
  ASSERT_TRUE(r->NextUsbChunk(report));
  EXPECT_EQ(report[0], 0);
  EXPECT_EQ(LinkBytes(report + 1, report + 25), Pattern(24));
  EXPECT_EQ(LinkBytes(report + 25, report + 65), LinkBytes(40, 0));
  std::memset(report, 0x33, sizeof report);
  EXPECT_FALSE(r->NextUsbChunk(report));
  EXPECT_EQ(report[10], 0x33) << "a finished frame leaves the report alone";
}

// With 64 frame bytes per report, 64 fits in one report and 65 needs two; 304 and 312 need five,
// because 4 * 64 = 256 leaves a tail of 48 or 56 bytes. The check after the loop also requires
// everything past the frame's length to be zero.
TEST(SendData, ReportCountsByFrameLength) {
  struct {
    size_t length;
    int reports;
  } const cases[] = {{17, 1}, {24, 1}, {64, 1}, {65, 2}, {82, 2}, {128, 2}, {304, 5}, {312, 5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    auto r = RecordOf(c.length);
    BYTE report[HID_REPORT_SIZE];
    LinkBytes joined;
    int reports = 0;
    while (r->NextUsbChunk(report)) {
      ++reports;
      EXPECT_EQ(report[0], 0);
      joined.insert(joined.end(), report + 1, report + 65);
    }
    EXPECT_EQ(reports, c.reports);
    EXPECT_EQ(LinkBytes(joined.begin(), joined.begin() + c.length), Pattern(c.length));
    EXPECT_EQ(LinkBytes(joined.begin() + c.length, joined.end()), LinkBytes(joined.size() - c.length, 0));
    EXPECT_TRUE(r->IsFullyCut());
  }
}

// The fifth report of 312 bytes carries frame bytes 256 to 311 in report bytes 1 to 56, followed
// by 8 zero bytes.
TEST(SendData, FifthReportOf312ByteFrameCarriesTheTail) {
  auto r = RecordOf(312);
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(r->NextUsbChunk(g_abyUsbOut));
  ASSERT_TRUE(r->NextUsbChunk(g_abyUsbOut));  // into the shared report
  LinkBytes all = Pattern(312);
  EXPECT_EQ(LinkBytes(g_abyUsbOut + 1, g_abyUsbOut + 57), LinkBytes(all.begin() + 256, all.end()));
  EXPECT_EQ(LinkBytes(g_abyUsbOut + 57, g_abyUsbOut + 65), LinkBytes(8, 0));
  EXPECT_FALSE(r->NextUsbChunk(g_abyUsbOut));
}

// After two reports the cursor is at 128. The second report starts at frame byte 64, which reads
// 65; after ResetCursor the next report starts again at 1.
TEST(SendData, ResetCursorRestartsAtFrameByteZero) {
  auto r = RecordOf(130);
  BYTE report[HID_REPORT_SIZE];
  ASSERT_TRUE(r->NextUsbChunk(report));
  ASSERT_TRUE(r->NextUsbChunk(report));
  EXPECT_EQ(report[1], 65);
  r->ResetCursor();
  ASSERT_TRUE(r->NextUsbChunk(report));
  EXPECT_EQ(report[1], 1);
}

// SetLength is clamped to the buffer, so 1000 becomes 24. A length of 10 cuts the report after
// byte 10, and a record with no buffer yields no report.
TEST(SendData, SetLengthNeverReachesPastTheBuffer) {
  auto r = RecordOf(24);
  r->SetLength(1000);
  EXPECT_EQ(r->GetLength(), 24);
  r->SetLength(10);
  BYTE report[HID_REPORT_SIZE];
  ASSERT_TRUE(r->NextUsbChunk(report));
  EXPECT_EQ(report[10], 10);
  EXPECT_EQ(report[11], 0);
  CSendData empty;
  EXPECT_EQ(empty.GetBuffer(), nullptr);
  EXPECT_FALSE(empty.NextUsbChunk(report));
}

// With no link mode the batch flags show only once the frame was cut whole.
TEST(SendData, BatchFlagsDependOnLinkModeAndCursor) {
  // In mode 0 the flags show only once the record has been cut whole; in modes 1 and 2 they show
  // at once. A record without the flags shows neither in any mode.
  struct {
    int linkMode;
    bool cutWhole;
    BOOL expected;
  } const cases[] = {{0, false, FALSE}, {0, true, TRUE}, {1, false, TRUE}, {2, false, TRUE}, {2, true, TRUE}};
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << c.linkMode << " cut " << c.cutWhole);
    g_nLinkMode = c.linkMode;
    auto r = RecordOf(24);
    r->SetLastInBatch(TRUE);
    r->SetStepNotify(TRUE);
    if (c.cutWhole) r->NextUsbChunk(g_abyUsbOut);
    EXPECT_EQ(r->IsLastInBatch(g_nLinkMode), c.expected);
    EXPECT_EQ(r->IsStepNotify(g_nLinkMode), c.expected);
    auto plain = RecordOf(24);
    plain->NextUsbChunk(g_abyUsbOut);
    EXPECT_FALSE(plain->IsLastInBatch(g_nLinkMode));
    EXPECT_FALSE(plain->IsStepNotify(g_nLinkMode));
  }
  // g_nLinkMode is shared across tests, so it is put back to 0.
  g_nLinkMode = 0;
}

TEST_F(SendQueue, FirstInFirstOut) {
  // The null record is ignored, so the count stays at 3.
  for (size_t n : {17u, 24u, 82u}) cmd.AddSendData(RecordOf(n));
  cmd.AddSendData(nullptr);
  EXPECT_EQ(cmd.GetSendCount(), 3);
  for (int n : {17, 24, 82}) {
    ASSERT_NE(cmd.GetHeadSendData(), nullptr);
    EXPECT_EQ(cmd.GetHeadSendData()->GetLength(), n);
    cmd.RemoveHead();
  }
  EXPECT_EQ(cmd.GetSendCount(), 0);
}

TEST_F(SendQueue, EmptyQueueOperationsDoNothing) {
  EXPECT_EQ(cmd.GetHeadSendData(), nullptr);
  // Status byte 3 is set to 7 to show that RemoveHead on an empty queue clears nothing.
  g_abyLinkStatus[3] = 7;
  cmd.RemoveHead();
  cmd.ResetHeadCursor();
  cmd.MarkHeadResend();
  EXPECT_FALSE(cmd.NotifyLongCommand(FALSE));
  EXPECT_EQ(g_abyLinkStatus[3], 7) << "nothing was removed, so nothing was cleared";
  EXPECT_TRUE(view.Messages().empty());
}

TEST_F(SendQueue, RemoveHeadClearsLinkStatus) {
  cmd.AddSendData(RecordOf(24));
  std::memset(g_abyLinkStatus, 9, LINK_STATUS_SIZE);
  cmd.RemoveHead();
  EXPECT_EQ(LinkBytes(g_abyLinkStatus, g_abyLinkStatus + LINK_STATUS_SIZE), LinkBytes(LINK_STATUS_SIZE, 0));
}

// One report of the 100-byte head moves its cursor to 64. Both calls act only on the head, which
// the second record's flag confirms.
TEST_F(SendQueue, HeadCursorAndResendMark) {
  cmd.AddSendData(RecordOf(100));
  cmd.AddSendData(RecordOf(24));
  CSendData* head = cmd.GetHeadSendData();
  head->NextUsbChunk(g_abyUsbOut);
  ASSERT_EQ(head->GetCursor(), 64);
  cmd.ResetHeadCursor();
  cmd.MarkHeadResend();
  EXPECT_EQ(head->GetCursor(), 0);
  EXPECT_TRUE(head->IsResendRequested());
  cmd.RemoveHead();
  EXPECT_FALSE(cmd.GetHeadSendData()->IsResendRequested()) << "only the head is marked";
}

// Transfers held through a number: the head of one of them waits until it
// is let go, unless it went on the wire already (its answer may still be
// asked for again); records of later transfers or of none go. A record put
// ahead of a held head goes first; ahead of any other head nothing moves.
TEST_F(SendQueue, AHeldTransfersHeadWaitsUnlessItWentOnTheWire) {
  struct {
    const char* name;
    unsigned transfer;  // of the head (0: none)
    int sends;          // times the head was put on the wire
    unsigned heldThrough;
    bool held;
  } const cases[] = {
      {"held, not yet sent", 2, 0, 2, true},
      {"an earlier transfer, held", 1, 0, 2, true},
      {"held, already on the wire", 2, 1, 2, false},
      {"a later transfer", 3, 0, 2, false},
      {"no transfer's", 0, 0, 2, false},
      {"nothing held", 2, 0, 0, false},
  };
  // Each case uses its own queue, so no hold or transfer tag carries over to the next case.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CKTVCommand queue;
    // Records queued while a transfer number is set carry that number; it is set back to 0 so the
    // record put ahead belongs to no transfer.
    queue.SetQueuingTransfer(c.transfer);
    queue.AddSendData(RecordOf(24));
    queue.SetQueuingTransfer(0);
    queue.GetHeadSendData()->SetRetry(c.sends);
    queue.HoldTransfersThrough(c.heldThrough);
    // A head is held when its transfer is nonzero, no later than heldThrough, and has not yet been
    // sent. For example, transfer 1 with hold 2 is held, but transfer 3, transfer 0, one send, or
    // a hold of 0 is not.
    EXPECT_EQ(queue.IsHeadHeld(), c.held);
    queue.AddSendDataAheadOfHeld(RecordOf(17));
    // When the head is not held, the count stays at 1, so the record is not queued at all.
    EXPECT_EQ(queue.GetSendCount(), c.held ? 2 : 1);
    EXPECT_EQ(queue.GetHeadSendData()->GetLength(), c.held ? 17 : 24);
    EXPECT_FALSE(queue.IsHeadHeld()) << "the record ahead goes first";
    queue.HoldTransfersThrough(0);
    // This removes the record put ahead, so the original head is checked again once let go.
    if (c.held) queue.RemoveHead();
    EXPECT_FALSE(queue.IsHeadHeld()) << "let go";
  }
}

TEST_F(SendQueue, NotifyLongCommand) {
  struct {
    const char* name;
    BOOL longWait;
    BOOL ok;
    BOOL result;
    int countAfter;
    int posted;  // lParam of WM_LONG_CMD_DONE, -1 none
  } const cases[] = {
      {"long wait, failed", TRUE, FALSE, TRUE, 1, 0},
      {"long wait, acknowledged", TRUE, TRUE, TRUE, 2, 1},
      {"ordinary head, failed", FALSE, FALSE, FALSE, 2, -1},
      {"ordinary head, acknowledged", FALSE, TRUE, FALSE, 2, -1},
  };
  // A long-wait head answered with failure is removed and the notice's lParam is 0. When
  // acknowledged, the queue keeps both records and lParam is 1. An ordinary head returns FALSE,
  // posts nothing and keeps the queue.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cmd.ClearSendQueue();
    view.Clear();
    auto head = BuildSystemWriteFrame(65, 0);
    head->SetLongWait(c.longWait);
    cmd.AddSendData(std::move(head));
    cmd.AddSendData(RecordOf(24));
    EXPECT_EQ(cmd.NotifyLongCommand(c.ok), c.result);
    EXPECT_EQ(cmd.GetSendCount(), c.countAfter);
    auto done = view.MessagesOf(WM_LONG_CMD_DONE);
    if (c.posted < 0) {
      EXPECT_TRUE(done.empty());
    } else {
      ASSERT_EQ(done.size(), 1u);
      EXPECT_EQ(done[0].wParam, 0u);
      EXPECT_EQ(done[0].lParam, c.posted);
      // The notice is posted, not sent.
      EXPECT_FALSE(done[0].sent);
    }
  }
}

TEST_F(SendQueue, ClearSendQueueFreesRecordsAndResetsReceiver) {
  int freed = 0;
  for (int i = 0; i < 3; ++i) {
    auto r = std::make_unique<CountedSendData>(&freed);
    r->SetBuffer(Pattern(24));
    cmd.AddSendData(std::move(r));
  }
  // Half a reply, then the queue is cleared (a connect): the other half must
  // not complete a frame.
  LinkBytes ack = LinkReply(0x51, 0, 9, 2, 0, {});
  // Only the first 8 bytes of the reply are parsed, leaving the receiver synchronised partway
  // through a frame.
  cmd.ParseBytes(ack.data(), 8);
  ASSERT_TRUE(cmd.IsSynchronised());
  g_abyLinkStatus[1] = 1;
  cmd.ClearSendQueue();
  EXPECT_EQ(freed, 3);
  EXPECT_EQ(cmd.GetSendCount(), 0);
  EXPECT_FALSE(cmd.IsSynchronised());
  EXPECT_EQ(g_abyLinkStatus[1], 0);
  cmd.AddSendData(RecordOf(24));
  // The second half no longer completes a frame, and the newly queued record stays.
  EXPECT_FALSE(cmd.ParseBytes(ack.data() + 8, static_cast<int>(ack.size()) - 8));
  EXPECT_EQ(cmd.GetSendCount(), 1);
}

// The queue's destructor frees the four records still queued.
TEST(SendQueueLifetime, CommandObjectFreesWhatIsLeft) {
  int freed = 0;
  {
    CKTVCommand cmd;
    for (int i = 0; i < 4; ++i) cmd.AddSendData(std::make_unique<CountedSendData>(&freed));
  }
  EXPECT_EQ(freed, 4);
}

}  // namespace

}  // namespace KTV_SUITE_ID
