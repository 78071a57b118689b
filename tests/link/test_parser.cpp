/*
 * Drives CKTVCommand's receive side by hand, with no I/O thread. Tests queue send records, mark
 * the head as written with OnRequestWritten, and feed reply bytes through ParseBytes or the USB,
 * network and serial entry points. They then check the send queue, the global images through
 * LinkSnapshotImages, the progress bars and text sinks, and the notices posted to a
 * CRecordingTarget. The fixture resets the link globals before and after each test and routes the
 * command's notices to the recording view. The cases cover frame sync and checks, the rule that
 * one reply answers only the request on the wire, where each data reply lands, transfer progress
 * and the firmware-update steps.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <mutex>

#include "platform/Messages.h"
#include "platform/RecordingTarget.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"

#include "model/FrameBuilders.h"
#include "model/OutputLevelReadings.h"
#include "link/FirmwareUpdate.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/ProgressState.h"
#include "link/StatusTextSink.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

// Keeps the last text and a call count; the mutex guards both against a read that overlaps a write
// from another thread.
struct TextRecorder : IStatusTextSink {
  void SetText(const std::string& t) override {
    std::lock_guard<std::mutex> lock(m);
    text = t;
    ++count;
  }
  std::mutex m;
  std::string text;
  int count = 0;
};

// n bytes counting up from first, e.g. Seq(7, 3) gives 07 08 09; the BYTE cast wraps past 0xFF.
LinkBytes Seq(BYTE first, size_t n) {
  LinkBytes b(n);
  for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(first + i);
  return b;
}

// An acknowledge (command 0x51) with no data. The step goes in the channel position, where
// firmware step acknowledges carry it, e.g. Ack(':').
LinkBytes Ack(BYTE step = 0) { return LinkReply(0x51, 0, 9, step, 0, {}); }

// A firmware step record as the update builds it (a write the device acknowledges).
std::unique_ptr<CSendData> StepRecord(int step, int progressPos = 1) {
  const BYTE payload[8] = {};
  auto record = CFirmwareUpdate::BuildStepFrame(step, payload, 8);
  record->SetStepCmd(step);
  record->SetProgressPos(progressPos);
  return record;
}

class Parser : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test starts from reset globals, and the command posts its notices to the recording
    // view.
    LinkResetGlobals();
    cmd.SetNotifyWnd(UnownedTarget(view));
  }
  void TearDown() override { LinkResetGlobals(); }

  // A read request with the given header. Queued into an empty queue it is
  // written at once (the request the next reply may answer); otherwise it
  // waits until the test writes it (WriteHead).
  // `flag` is the read's item byte (0x77: a stored preset's own data).
  CSendData* QueueRead(BYTE type, BYTE channel, BYTE preset = 0, int progressPos = 0, BYTE flag = 0) {
    auto r = std::make_unique<CSendData>();
    // The request reuses the reply layout with 8 zero bytes, so its preset, type, channel and flag
    // are the ones a matching data reply must carry.
    r->SetBuffer(LinkReply(CMD_READ, preset, type, channel, flag, LinkBytes(8, 0)));
    r->SetProgressPos(progressPos);
    return Queue(std::move(r));
  }
  // An item write, which the device acknowledges, standing for the request
  // being answered.
  CSendData* QueueHead(int progressPos = 0) {
    auto r = BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 1, 0);
    r->SetProgressPos(progressPos);
    return Queue(std::move(r));
  }
  // The idle poll: a status read, which only its data answers.
  CSendData* QueuePoll(int progressPos = 0) {
    auto r = BuildSystemReadFrame(SYS_SUB_STATUS, 0);
    r->SetProgressPos(progressPos);
    return Queue(std::move(r));
  }
  // Only a record queued into an empty queue is written at once; later ones wait for WriteHead.
  // This copies the I/O thread, which writes the next head only after the previous exchange ends.
  // The raw pointer stays valid while the queue owns the record.
  CSendData* Queue(std::unique_ptr<CSendData> r) {
    CSendData* raw = r.get();
    cmd.AddSendData(std::move(r));
    if (cmd.GetSendCount() == 1) WriteHead();
    return raw;
  }
  // The head goes on the wire: replies from now on may answer it.
  void WriteHead() {
    // OnRequestWritten opens the head's exchange. Replies that arrive without it are dropped (see
    // RepliesBeforeAnyWriteAreDropped).
    if (CSendData* head = cmd.GetHeadSendData()) cmd.OnRequestWritten(*head);
  }
  // Returns ParseBytes' result, which the tests read as "an exchange ended".
  BOOL Feed(const LinkBytes& b) { return cmd.ParseBytes(b.data(), static_cast<int>(b.size())); }
  void ExpectOnlyPosted() {
    // Every notice must be posted, never sent, so a receive path never blocks on the window
    // thread.
    for (const auto& m : view.Messages()) EXPECT_FALSE(m.sent) << "message " << m.msg << " was sent, not posted";
  }

  CRecordingTarget view;
  CKTVCommand cmd;
};

// ---- Frame collection -------------------------------------------------------

TEST_F(Parser, SyncNeedsExactlyThree6BThenEE) {
  const LinkBytes ack = Ack();
  const LinkBytes tail(ack.begin() + 4, ack.end());
  struct {
    const char* prefix;
    bool syncs;
  } const cases[] = {{"6B 6B 6B EE", true},       {"00 6B 6B 6B EE", true},       {"6B 6B 6B 6B EE", false},
                     {"6B 6B EE", false},         {"6B 6B 6B 00 EE", false},      {"6B 6B 6B 6B EE 6B 6B 6B EE", true},
                     {"6B EE 6B 6B 6B EE", true}, {"AA 55 FF 6B 6B 6B EE", true}, {"6B 6B 6B", false}};
  // Exactly three 0x6B then 0xEE sync. Four 0x6B, two 0x6B or a byte between them fail, yet a
  // correct run later in the bytes still syncs. A sync means the acknowledge is read and releases
  // the head.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.prefix);
    // Each case starts from an empty queue, so QueueHead's record is written at once.
    cmd.ClearSendQueue();
    QueueHead();
    LinkBytes in = LinkHex(c.prefix);
    in.insert(in.end(), tail.begin(), tail.end());
    EXPECT_EQ(Feed(in), c.syncs ? TRUE : FALSE);
    EXPECT_EQ(cmd.GetSendCount(), c.syncs ? 0 : 1);
  }
}

TEST_F(Parser, ReplySplitOverUsbReportsCompletesWithTheLast) {
  g_bUsbOpen = 1;
  LinkBytes data = Seq(1, 296);
  // 296 data bytes make a 312-byte reply.
  LinkBytes reply = LinkReply(0x53, 0, 4, 3, 0, data);
  ASSERT_EQ(reply.size(), 312u);
  QueueRead(4, 3);
  LinkBytes before = LinkSnapshotImages();
  // The reply goes in as 64-byte slices at offset 1 of the report buffer: offsets 0, 64, 128, 192
  // and 256, with the last slice 56 bytes. Only the fifth report may complete the frame, and the
  // images must stay as they were until then.
  for (size_t at = 0; at < reply.size(); at += 64) {
    std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
    std::memcpy(g_abyUsbIn + 1, reply.data() + at, std::min<size_t>(64, reply.size() - at));
    bool last = at + 64 >= reply.size();
    EXPECT_EQ(cmd.OnUsbReport(HID_REPORT_SIZE), last ? TRUE : FALSE) << "report at " << at;
    // Each report's bytes are zeroed once taken, so the same report can never be parsed twice.
    EXPECT_EQ(LinkBytes(g_abyUsbIn + 1, g_abyUsbIn + 65), LinkBytes(64, 0)) << "the report is taken";
    if (!last) {
      EXPECT_EQ(LinkSnapshotImages(), before);
    }
  }
  EXPECT_EQ(LinkBytes(g_CurPreset.abyOut[3], g_CurPreset.abyOut[3] + 296), data);
  EXPECT_EQ(cmd.GetSendCount(), 0);
}

// The acknowledge fills only the start of the report and the rest is zeros. After it the receiver
// is not synchronised and has counted no bad frame, so the padding starts nothing. The three
// rounds show this holds every time.
TEST_F(Parser, PaddingAfterAShortReplyIsIgnored) {
  g_bUsbOpen = 1;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    QueueHead();
    LinkBytes ack = Ack();
    std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
    std::memcpy(g_abyUsbIn + 1, ack.data(), ack.size());
    EXPECT_TRUE(cmd.OnUsbReport(HID_REPORT_SIZE));
    EXPECT_EQ(cmd.GetSendCount(), 0);
    EXPECT_FALSE(cmd.IsSynchronised());
    EXPECT_EQ(cmd.GetBadFrameCount(), 0);
  }
}

TEST_F(Parser, UsbReportWithoutDeviceOrBytesReturnsAtOnce) {
  QueueHead();
  LinkBytes ack = Ack();
  std::memcpy(g_abyUsbIn + 1, ack.data(), ack.size());
  // With the USB flag cleared the report is not read at all: the first sync byte is still in place
  // and TRUE comes back at once.
  g_bUsbOpen = 0;
  EXPECT_TRUE(cmd.OnUsbReport(HID_REPORT_SIZE));
  EXPECT_EQ(g_abyUsbIn[1], 0x6B) << "nothing taken without a device";
  g_bUsbOpen = 1;
  // A report size of 0 also returns at once, leaving the head queued.
  EXPECT_TRUE(cmd.OnUsbReport(0));
  EXPECT_EQ(cmd.GetSendCount(), 1);
}

TEST_F(Parser, NetAndSerialEntryPoints) {
  QueueHead();
  LinkBytes ack = Ack();
  std::memcpy(g_abyNetIn, ack.data(), ack.size());
  // The network entry zeroes the bytes it consumed and releases the head.
  EXPECT_TRUE(cmd.OnNetData(static_cast<int>(ack.size())));
  EXPECT_EQ(LinkBytes(g_abyNetIn, g_abyNetIn + ack.size()), LinkBytes(ack.size(), 0));
  EXPECT_EQ(cmd.GetSendCount(), 0);

  QueueHead();
  // The serial entry takes one byte at a time and reports a completed exchange only on the last
  // byte.
  for (size_t i = 0; i + 1 < ack.size(); ++i) EXPECT_FALSE(cmd.OnSerialByte(ack[i]));
  EXPECT_TRUE(cmd.OnSerialByte(ack.back()));
  EXPECT_EQ(cmd.GetSendCount(), 0);
  EXPECT_EQ(g_abyLinkStatus[LINK_STATUS_FRAME_COMPLETE], 0) << "cleared with the head";
}

// Every frame of a delivery is read, but one reply answers one request: the
// first answer releases the request on the wire; a repeated reply or an
// acknowledge after it in the same delivery releases nothing that was not
// sent, and a frame begun before the next request was written is void.
TEST_F(Parser, OneDeliveryAnswersOnlyTheRequestOnTheWire) {
  // Two polls and a read are queued, and only the first poll is written. The delivery holds
  // status, status, an acknowledge and the first 10 bytes of the read's reply. The first status
  // answers the written poll, posting one notice. The copy and the acknowledge find nothing on the
  // wire and count as unanswered. Three whole frames are counted, the partial one not.
  QueuePoll();
  QueuePoll();
  QueueRead(9, 2);
  const LinkBytes status = LinkReply(0x53, 0, 9, 3, 0, Seq(10, 16));
  const LinkBytes third = LinkReply(0x53, 0, 9, 2, 0, Seq(40, 8));
  LinkBytes in = status;
  in.insert(in.end(), status.begin(), status.end());
  const LinkBytes ack = Ack();
  in.insert(in.end(), ack.begin(), ack.end());
  in.insert(in.end(), third.begin(), third.begin() + 10);  // starts, not complete
  std::memcpy(g_abyNetIn, in.data(), in.size());
  EXPECT_TRUE(cmd.OnNetData(static_cast<int>(in.size())));
  EXPECT_EQ(cmd.GetSendCount(), 2);
  EXPECT_EQ(cmd.GetFrameCount(), 3);
  EXPECT_EQ(cmd.GetUnansweredFrameCount(), 2);
  EXPECT_EQ(view.Count(WM_DEVICE_STATUS), 1u);
  // Seq(10, 16) ends with 10 + 15 = 25, the last status word.
  EXPECT_EQ(g_anDeviceStatus[15], 25);

  // Writing the next head resets the receiver, so the 10 collected bytes are dropped and the rest
  // of that frame completes nothing.
  WriteHead();
  EXPECT_FALSE(cmd.IsSynchronised()) << "what came before the write is dropped";
  EXPECT_FALSE(Feed(LinkBytes(third.begin() + 10, third.end())));
  EXPECT_EQ(cmd.GetSendCount(), 2);
  // The head is now the second poll, which this status answers.
  EXPECT_TRUE(Feed(status));
  EXPECT_EQ(cmd.GetSendCount(), 1);
  WriteHead();
  EXPECT_TRUE(Feed(third));
  EXPECT_EQ(LinkBytes(g_SysData, g_SysData + 8), Seq(40, 8));
  EXPECT_EQ(cmd.GetSendCount(), 0);
}

// A device that sends every acknowledge twice: each queued record is
// released by its own acknowledge, none by the copy of another's.
TEST_F(Parser, RepeatedAcknowledgesReleaseOnlyWrittenRecords) {
  std::vector<CSendData*> records;
  // Ten item writes, each acknowledged twice in one delivery.
  for (int i = 0; i < 10; ++i) records.push_back(Queue(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 1, i)));
  int written = 0;
  const LinkBytes ack = Ack();
  LinkBytes twice = ack;
  twice.insert(twice.end(), ack.begin(), ack.end());
  while (CSendData* head = cmd.GetHeadSendData()) {
    ASSERT_EQ(head, records[static_cast<size_t>(written)]) << "records leave in order, none skipped";
    // The first record was written by Queue into the empty queue; each later one is written here
    // before its delivery.
    if (written > 0) WriteHead();
    ++written;
    // The first acknowledge releases the written head. Its copy arrives before the next record is
    // written, so it answers nothing and is counted unanswered: 10 copies by the end.
    EXPECT_TRUE(Feed(twice));
    EXPECT_EQ(cmd.GetSendCount(), 10 - written);
    EXPECT_FALSE(cmd.IsReplyAwaited());
  }
  EXPECT_EQ(written, 10);
  EXPECT_EQ(cmd.GetUnansweredFrameCount(), 10);
}

// Writes and reads in turn, every acknowledge sent twice, the copy arriving
// while the next request, a read, waits: the copy completes nothing, and
// each read is done by its own data, which is stored.
TEST_F(Parser, RepeatedAcknowledgesLeaveTheNextReadWaitingForItsData) {
  // For N channels this queues 2N records, a write then a read for each, and only the first write
  // is on the wire.
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) {
    QueueHead();
    QueueRead(FRAME_TYPE_MUSIC, static_cast<BYTE>(channel));
  }
  const LinkBytes ack = Ack();
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) {
    SCOPED_TRACE(channel);
    // The write of each later channel is written only here, after the previous read ended.
    if (channel > 0) WriteHead();
    ASSERT_TRUE(Feed(ack)) << "the write is acknowledged";
    WriteHead();
    // The read is written, so the copy arrives while the read waits. An acknowledge never ends a
    // read, and 2(N − channel) − 1 records remain.
    EXPECT_FALSE(Feed(ack)) << "the copy arrives while the read waits";
    EXPECT_TRUE(cmd.IsReplyAwaited());
    ASSERT_EQ(cmd.GetSendCount(), 2 * (MUSIC_CHANNEL_COUNT - channel) - 1);
    const LinkBytes data = Seq(static_cast<BYTE>(channel * 40), MUSIC_RECORD_SIZE);
    EXPECT_TRUE(Feed(LinkReply(CMD_DATA, 0, FRAME_TYPE_MUSIC, static_cast<BYTE>(channel), 0, data)));
    EXPECT_EQ(LinkBytes(g_CurPreset.abyMusic[channel], g_CurPreset.abyMusic[channel] + MUSIC_RECORD_SIZE), data);
  }
  EXPECT_EQ(cmd.GetSendCount(), 0);
  EXPECT_EQ(cmd.GetUnansweredFrameCount(), MUSIC_CHANNEL_COUNT);
}

// The window thread clears the queue while a request is on the wire and
// queues the next record. The request's own reply still ends its exchange,
// so the I/O thread sends the next record after it and never in its place,
// but it stores nothing, releases nothing, moves no bar and posts nothing;
// a resend request for it rewinds nothing. A copy of the reply then answers
// nothing, and the next record, once written, takes its own reply.
TEST_F(Parser, AReplyToARequestClearedOnTheWireEndsItAndDoesNothingElse) {
  CProgressState bar(0, 30);
  g_pProgressCtrl = &bar;
  g_nLinkMode = 1;
  const struct {
    const char* name;
    std::function<CSendData*()> written;
    LinkBytes reply;
    bool endsTheExchange;
  } cases[] = {
      {"a write's acknowledge", [this] { return QueueHead(7); }, Ack(), true},
      {"a channel read's data", [this] { return QueueRead(FRAME_TYPE_MUSIC, 2, 0, 7); },
       LinkReply(CMD_DATA, 0, FRAME_TYPE_MUSIC, 2, 0, Seq(0x30, MUSIC_RECORD_SIZE)), true},
      {"the roles", [this] { return QueueRead(FRAME_TYPE_SYSTEM, SYS_SUB_ROLES, 0, 7); },
       LinkReply(CMD_DATA, 0, FRAME_TYPE_SYSTEM, SYS_SUB_ROLES, 0, Seq(1, 8)), true},
      {"a status block", [this] { return QueuePoll(7); },
       LinkReply(CMD_DATA, 0, FRAME_TYPE_SYSTEM, SYS_SUB_STATUS, 0, Seq(2, 16)), true},
      {"a resend request", [this] { return QueueHead(7); }, LinkReply(CMD_RESEND, 0, 9, 0, 0, {}), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    cmd.ClearSendQueue();
    bar.SetPos(3);
    c.written();  // queued into an empty queue: on the wire at once
    const LinkBytes images = LinkSnapshotImages();
    // The snapshot is taken right after the write, so any store by the stray reply would show.
    cmd.ClearSendQueue();
    view.Clear();
    cmd.AddSendData(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 3, 2));
    CSendData* next = cmd.GetHeadSendData();

    EXPECT_EQ(Feed(c.reply), c.endsTheExchange ? TRUE : FALSE);
    EXPECT_EQ(cmd.IsReplyAwaited(), c.endsTheExchange ? FALSE : TRUE) << "still on the wire";
    EXPECT_EQ(cmd.GetSendCount(), 1);
    EXPECT_EQ(cmd.GetHeadSendData(), next);
    EXPECT_FALSE(next->IsResendRequested());
    EXPECT_EQ(LinkSnapshotImages(), images);
    EXPECT_EQ(bar.GetPos(), 3);
    EXPECT_TRUE(view.Messages().empty());

    // A resend request leaves the exchange open, so only replies that ended it are checked for a
    // copy.
    if (c.endsTheExchange) {
      EXPECT_FALSE(Feed(c.reply)) << "a copy answers nothing";
    }
    // The new record, once written, is released by an ordinary acknowledge.
    WriteHead();
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(cmd.GetSendCount(), 0);
  }
  g_pProgressCtrl = nullptr;
}

// However late it comes, an acknowledge never ends a read: the read stays
// on the wire, nothing changes, and its own data then completes it.
TEST_F(Parser, AcknowledgeNeverCompletesARead) {
  const struct {
    const char* name;
    BYTE type, channel, preset, flag;
    size_t length;
  } reads[] = {
      {"music 2 of the current image", FRAME_TYPE_MUSIC, 2, 0, FRAME_FLAG_STORED, MUSIC_RECORD_SIZE},
      {"output 7 of stored preset 3", FRAME_TYPE_OUTPUT, 7, 3, FRAME_FLAG_STORED, OUT_RECORD_SIZE},
      {"music 1 of preset 4 into the current image", FRAME_TYPE_MUSIC, 1, 4, 0, MUSIC_RECORD_SIZE},
      {"name of stored preset 5", FRAME_TYPE_SYSTEM, SYS_SUB_PRESET_NAME, 5, 0, 15},
      {"system block A", FRAME_TYPE_SYSTEM, SYS_SUB_BLOCK_A, 0, 0, 8},
      {"the idle poll", FRAME_TYPE_SYSTEM, SYS_SUB_STATUS, 0, 0, 16},
  };
  // Each read gets an acknowledge with step 0 and one with step 3. Neither ends it or stores
  // anything, and only its own data reply completes it.
  for (const auto& r : reads) {
    SCOPED_TRACE(r.name);
    LinkResetGlobals();
    view.Clear();
    cmd.ClearSendQueue();
    CSendData* read = QueueRead(r.type, r.channel, r.preset, 0, r.flag);
    const LinkBytes before = LinkSnapshotImages();
    for (BYTE step : {0, 3}) {
      EXPECT_FALSE(Feed(Ack(step)));
      EXPECT_EQ(cmd.GetHeadSendData(), read);
      EXPECT_TRUE(cmd.IsReplyAwaited());
    }
    EXPECT_EQ(LinkSnapshotImages(), before);
    EXPECT_TRUE(view.Messages().empty());
    EXPECT_TRUE(Feed(LinkReply(CMD_DATA, r.preset, r.type, r.channel, r.flag, Seq(0x21, r.length))));
    EXPECT_EQ(cmd.GetSendCount(), 0);
    EXPECT_NE(LinkSnapshotImages(), before) << "the read's own data is stored";
  }
}

// Nothing on the wire: acknowledges, resend requests and data release,
// rewind and store nothing.
TEST_F(Parser, RepliesBeforeAnyWriteAreDropped) {
  auto record = BuildSystemReadFrame(3, 0);
  CSendData* head = record.get();
  cmd.AddSendData(std::move(record));
  // The record is copied out in USB chunks, which moves its cursor, but OnRequestWritten is never
  // called, so no exchange is open. The acknowledge, the resend and the data are all dropped and
  // counted as 3 unanswered frames.
  head->NextUsbChunk(g_abyUsbOut);
  const LinkBytes before = LinkSnapshotImages();
  EXPECT_FALSE(Feed(Ack()));
  EXPECT_FALSE(Feed(LinkReply(0x52, 0, 9, 3, 0, {})));
  EXPECT_FALSE(Feed(LinkReply(0x53, 0, 9, 3, 0, Seq(1, 16))));
  EXPECT_EQ(cmd.GetSendCount(), 1);
  EXPECT_NE(head->GetCursor(), 0) << "not rewound";
  EXPECT_FALSE(head->IsResendRequested());
  EXPECT_EQ(LinkSnapshotImages(), before);
  EXPECT_TRUE(view.Messages().empty());
  EXPECT_EQ(cmd.GetUnansweredFrameCount(), 3);
}

// ---- Acknowledge and resend -------------------------------------------------

TEST_F(Parser, AcknowledgeWithEmptyQueueChangesNothing) {
  // With no record queued, an acknowledge returns FALSE and changes neither the images nor the
  // messages.
  LinkBytes before = LinkSnapshotImages();
  EXPECT_FALSE(Feed(Ack()));
  EXPECT_EQ(LinkSnapshotImages(), before);
  EXPECT_TRUE(view.Messages().empty());
}

TEST_F(Parser, AcknowledgeOfLongWaitHeadReportsSuccess) {
  // Sub-type 65 is a long-wait write. Queued into the empty queue it is written at once. Its
  // acknowledge releases it, leaves the item write queued behind it, and posts WM_LONG_CMD_DONE
  // with lParam 1.
  Queue(BuildSystemWriteFrame(65, 0));
  QueueHead();
  EXPECT_TRUE(Feed(Ack()));
  EXPECT_EQ(cmd.GetSendCount(), 1);
  auto done = view.MessagesOf(WM_LONG_CMD_DONE);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].lParam, 1);
  ExpectOnlyPosted();
}

// A resend rewinds the head's cursor to 0 and flags it. It returns FALSE, keeps the head and posts
// nothing, so the I/O thread sends the same record again.
TEST_F(Parser, ResendRewindsAndMarksTheHead) {
  CSendData* head = QueueHead();
  head->NextUsbChunk(g_abyUsbOut);
  EXPECT_FALSE(Feed(LinkReply(0x52, 0, 9, 3, 0, {})));
  ASSERT_EQ(cmd.GetHeadSendData(), head);
  EXPECT_EQ(head->GetCursor(), 0);
  EXPECT_TRUE(head->IsResendRequested());
  EXPECT_TRUE(view.Messages().empty());
}

// For the long-wait head a resend is final: the record is removed, the next one becomes head, and
// WM_LONG_CMD_DONE carries lParam 0.
TEST_F(Parser, ResendOfLongWaitHeadRemovesItAndReportsFailure) {
  Queue(BuildSystemWriteFrame(65, 0));
  CSendData* next = QueueHead();
  EXPECT_FALSE(Feed(LinkReply(0x52, 0, 9, 65, 0, {})));
  EXPECT_EQ(cmd.GetHeadSendData(), next);
  auto done = view.MessagesOf(WM_LONG_CMD_DONE);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].lParam, 0);
}

// ---- Data replies into the images -------------------------------------------

struct DataCase {
  const char* name;
  BYTE preset, type, channel, flag;
  size_t dataLength;
  std::function<BYTE*()> target;  // where the data must land, null: nowhere
  size_t stored;                  // bytes expected at target
  UINT msg;                       // notice expected, 0 none
  WPARAM wParam;
};

// What the cases fix. With flag 0x77, preset n from 1 to 6 lands in g_Presets[n−1]. Flag 0, or
// preset 0, lands in the current image. Output 7 posts WM_DATA_CURRENT with the preset as wParam,
// or WM_DATA_STORED for stored preset 6, and nothing for stored preset 3. A short record keeps the
// old tail, and a long one stops at 296 bytes. Output channel 8, music channel 6, preset 7 and
// types 1 and 2 store nothing.
TEST_F(Parser, ChannelRepliesLandInTheirImage) {
  const DataCase cases[] = {
      {"music, stored preset 2", 2, 3, 1, 0x77, 288, [] { return g_Presets[1].abyMusic[1]; }, 288, 0, 0},
      {"music, preset 2 flag 0 loads the current image", 2, 3, 1, 0, 288, [] { return g_CurPreset.abyMusic[1]; }, 288,
       0, 0},
      {"music, preset 0 with flag", 0, 3, 5, 0x77, 288, [] { return g_CurPreset.abyMusic[5]; }, 288, 0, 0},
      {"output 7 into the current image", 2, 4, 7, 0, 296, [] { return g_CurPreset.abyOut[7]; }, 296, WM_DATA_CURRENT,
       2},
      {"output 7 of preset 0", 0, 4, 7, 0x77, 296, [] { return g_CurPreset.abyOut[7]; }, 296, WM_DATA_CURRENT, 0},
      {"output 7 of stored preset 6", 6, 4, 7, 0x77, 296, [] { return g_Presets[5].abyOut[7]; }, 296, WM_DATA_STORED,
       6},
      {"output 7 of stored preset 3: no notice", 3, 4, 7, 0x77, 296, [] { return g_Presets[2].abyOut[7]; }, 296, 0, 0},
      {"output 3: no notice", 0, 4, 3, 0, 296, [] { return g_CurPreset.abyOut[3]; }, 296, 0, 0},
      {"short output record keeps the rest", 0, 4, 2, 0, 20, [] { return g_CurPreset.abyOut[2]; }, 20, 0, 0},
      {"long output record stops at its size", 0, 4, 6, 0, 380, [] { return g_CurPreset.abyOut[6]; }, 296, 0, 0},
      {"output channel 8 is not stored", 0, 4, 8, 0, 296, nullptr, 0, 0, 0},
      {"music channel 6 is not stored", 0, 3, 6, 0, 288, nullptr, 0, 0, 0},
      {"preset 7 is not stored", 7, 4, 7, 0, 296, nullptr, 0, 0, 0},
      {"preset 7 with flag is not stored", 7, 3, 0, 0x77, 288, nullptr, 0, 0, 0},
      {"microphone data is not kept", 0, 1, 0, 0, 112, nullptr, 0, 0, 0},
      {"effect data is not kept", 0, 2, 0, 0, 96, nullptr, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkResetGlobals();
    view.Clear();
    cmd.ClearSendQueue();
    QueueRead(c.type, c.channel, c.preset, 0, c.flag);
    LinkBytes data = Seq(7, c.dataLength);
    LinkBytes expected = LinkSnapshotImages();
    // The expected state is made by doing the write on the real globals, taking a snapshot, then
    // undoing it. Every other image byte must therefore stay unchanged too.
    if (c.target) {
      // Apply the expected write to the globals, snapshot, then restore them.
      BYTE* t = c.target();
      LinkBytes saved(t, t + c.stored);
      std::memcpy(t, data.data(), c.stored);
      expected = LinkSnapshotImages();
      std::memcpy(t, saved.data(), c.stored);
    }
    EXPECT_TRUE(Feed(LinkReply(0x53, c.preset, c.type, c.channel, c.flag, data)));
    EXPECT_EQ(LinkSnapshotImages(), expected);
    EXPECT_EQ(cmd.GetSendCount(), 0) << "an accepted reply releases the head";
    auto all = view.Messages();
    if (c.msg) {
      ASSERT_EQ(all.size(), 1u);
      EXPECT_EQ(all[0].msg, c.msg);
      EXPECT_EQ(all[0].wParam, c.wParam);
    } else {
      EXPECT_TRUE(all.empty());
    }
    ExpectOnlyPosted();
  }
}

struct SystemCase {
  const char* name;
  std::function<void()> setup;
  BYTE preset, subType;
  LinkBytes data;
  std::function<void()> expect;  // applies the expected change to the globals
  UINT msg;
  LPARAM lParam;
};

// What the cases fix. A name keeps 13 of its 15 bytes and clears 13 and 14, leaving byte 15 alone.
// Name bytes below 0x20 or above 0x7F become 0. Block B copies its fourth byte to its eighth,
// g_SysData 11 to 15. Roles of 7 and 8 are stored as 0. A current-preset reply of 3 copies stored
// preset 3's name, 0 leaves the name, and 9 is ignored. The mode table stops at 66 bytes and the
// status at 16. A short version is padded with spaces.
TEST_F(Parser, SystemRepliesLandInTheirBlocks) {
  const SystemCase cases[] = {
      {"name A-O keeps thirteen letters", [] { g_CurPreset.abyName[15] = 'Q'; }, 0, 0,
       LinkHex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F"),
       [] { std::memcpy(g_CurPreset.abyName, "ABCDEFGHIJKLM\0\0", 15); }, 0, 0},
      {"name of stored preset 4", [] {}, 4, 0, LinkHex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F"),
       [] { std::memcpy(g_Presets[3].abyName, "ABCDEFGHIJKLM\0\0", 15); }, 0, 0},
      {"name bytes outside 20-7F become 0", [] {}, 0, 0, LinkHex("41 01 1F 20 7F 80 FF 42 00 00 00 00 00 00 00"),
       [] { std::memcpy(g_CurPreset.abyName, "A\0\0 \x7F\0\0B\0\0\0\0\0\0\0", 15); }, 0, 0},
      {"short name clears the old tail", [] { std::memcpy(g_CurPreset.abyName, "OLDNAMEOLDNAME", 14); }, 0, 0,
       LinkHex("41 42"),
       [] {
         std::memset(g_CurPreset.abyName, 0, 15);
         std::memcpy(g_CurPreset.abyName, "AB", 2);
       },
       0, 0},
      {"name of preset 7 is not stored", [] {}, 7, 0, LinkHex("41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F"), [] {}, 0,
       0},
      {"system block A", [] {}, 0, 2, Seq(0x30, 8), [] { std::memcpy(g_SysData, Seq(0x30, 8).data(), 8); }, 0, 0},
      {"short block A keeps the rest", [] {}, 0, 2, Seq(0x30, 3),
       [] { std::memcpy(g_SysData, Seq(0x30, 3).data(), 3); }, 0, 0},
      {"system block B copies byte 11 to 15", [] {}, 0, 5, LinkHex("10 11 12 05 14 15 16 00"),
       [] { std::memcpy(g_SysData + 8, LinkHex("10 11 12 05 14 15 16 05").data(), 8); }, 0, 0},
      {"roles 1-8 store 1-6 then 0 0", [] {}, 0, 6, LinkHex("01 02 03 04 05 06 07 08"),
       [] { std::memcpy(g_SysData + 16, LinkHex("01 02 03 04 05 06 00 00").data(), 8); }, WM_SYSTEM_DATA, 0},
      {"current preset 0 leaves the name",
       [] {
         g_SysData[24] = 4;
         std::memcpy(g_CurPreset.abyName, "Mine", 4);
       },
       0, 52, LinkHex("00"), [] { g_SysData[24] = 0; }, 0, 0},
      {"current preset 3 takes its name",
       [] {
         std::memcpy(g_Presets[2].abyName, "Third preset XYZ", 16);
         g_CurPreset.abyName[15] = 0x42;
       },
       0, 52, LinkHex("03"),
       [] {
         std::memcpy(g_CurPreset.abyName, "Third preset XY", 15);
         g_SysData[24] = 3;
       },
       0, 0},
      {"current preset 9 does not exist", [] {}, 0, 52, LinkHex("09"), [] {}, 0, 0},
      {"mode table", [] {}, 0, 64, Seq(100, 66), [] { std::memcpy(g_ModeData, Seq(100, 66).data(), 66); },
       WM_SYSTEM_DATA, 0},
      {"long mode table stops at 66", [] {}, 0, 64, Seq(100, 70),
       [] { std::memcpy(g_ModeData, Seq(100, 66).data(), 66); }, WM_SYSTEM_DATA, 0},
      {"device status", [] {}, 0, 3, Seq(1, 16),
       [] {
         for (int i = 0; i < 16; ++i) g_anDeviceStatus[i] = i + 1;
       },
       WM_DEVICE_STATUS, 16},
      {"long device status stops at 16", [] {}, 0, 3, Seq(1, 20),
       [] {
         for (int i = 0; i < 16; ++i) g_anDeviceStatus[i] = i + 1;
       },
       WM_DEVICE_STATUS, 16},
      {"device version", [] {}, 0, 4, LinkHex("44 41 5A 55 2D 5A 45 32 2E 30 30"),
       [] { std::memcpy(g_DevVersion, "DAZU-ZE2.00", 12); }, WM_VERSION_CHECK, 0},
      {"short version is padded with spaces", [] { std::memcpy(g_DevVersion, "DAZU-ZE2.00", 12); }, 0, 4,
       LinkHex("44 41 5A 55 2D"), [] { std::memcpy(g_DevVersion, "DAZU-      ", 12); }, WM_VERSION_CHECK, 0},
      {"unknown sub-type stores nothing", [] {}, 0, 0x99, Seq(1, 8), [] {}, 0, 0},
      {"Wi-Fi reset data stores nothing", [] {}, 0, 65, Seq(1, 8), [] {}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkResetGlobals();
    view.Clear();
    cmd.ClearSendQueue();
    // The read is queued before setup, so any image change the setup makes stays out of the queued
    // request.
    QueueRead(9, c.subType, c.preset);
    c.setup();
    LinkBytes before = LinkSnapshotImages();
    // The expected state is the setup plus the case's own change. The globals are then put back to
    // the setup alone, and the assert proves that replay is exact.
    c.expect();
    LinkBytes expected = LinkSnapshotImages();
    // Put the globals back to the "before" state.
    LinkResetGlobals();
    c.setup();
    ASSERT_EQ(LinkSnapshotImages(), before);

    EXPECT_TRUE(Feed(LinkReply(0x53, c.preset, 9, c.subType, 0, c.data)));
    EXPECT_EQ(LinkSnapshotImages(), expected);
    EXPECT_EQ(cmd.GetSendCount(), 0);
    auto all = view.Messages();
    if (c.msg) {
      ASSERT_EQ(all.size(), 1u);
      EXPECT_EQ(all[0].msg, c.msg);
      // A status notice carries the block's output readings, the mode table's
      // notice names its sub-type, every other notice carries nothing.
      WPARAM expected = 0u;
      if (c.msg == WM_DEVICE_STATUS) expected = COutputLevelReadings::FromStatus(g_anDeviceStatus).Pack();
      if (c.subType == SYS_SUB_MODE_TABLE) expected = WPARAM{SYS_SUB_MODE_TABLE};
      EXPECT_EQ(all[0].wParam, expected);
      EXPECT_EQ(all[0].lParam, c.lParam);
    } else {
      EXPECT_TRUE(all.empty());
    }
    ExpectOnlyPosted();
  }
}

// The window thread handles a status notice after this thread may have
// stored later blocks: each notice carries the readings of its own block.
TEST_F(Parser, EachStatusNoticeCarriesTheReadingsOfItsOwnBlock) {
  LinkBytes first(16, 0), second(16, 0);
  const BYTE lamps[8] = {0x09, 0x19, 0x7F, 0x00, 0x40, 0x21, 0x15, 0xFF};
  for (int i = 0; i < 8; ++i) {
    first[6 + i] = lamps[i];
    second[6 + i] = static_cast<BYTE>(i);
  }
  QueuePoll();
  QueuePoll();
  ASSERT_TRUE(Feed(LinkReply(0x53, 0, 9, SYS_SUB_STATUS, 0, first)));
  WriteHead();
  ASSERT_TRUE(Feed(LinkReply(0x53, 0, 9, SYS_SUB_STATUS, 0, second)));
  const auto notices = view.MessagesOf(WM_DEVICE_STATUS);
  ASSERT_EQ(notices.size(), 2u);
  const COutputLevelReadings early = COutputLevelReadings::Unpack(notices[0].wParam);
  const COutputLevelReadings late = COutputLevelReadings::Unpack(notices[1].wParam);
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(early.Reading(i), lamps[i]) << "output " << i + 1;
    EXPECT_EQ(late.Reading(i), i) << "output " << i + 1;
  }
}

// Only the device's whole mode table makes it the one the program may
// write back; a short one leaves it unread.
TEST_F(Parser, OnlyAWholeModeTableCountsAsRead) {
  const struct {
    int length;
    int read;
  } cases[] = {{66, 1}, {70, 1}, {65, 0}, {64, 0}, {1, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    LinkResetGlobals();
    cmd.ClearSendQueue();
    ASSERT_EQ(0, g_bWholeModeTableRead.load());
    QueueRead(9, SYS_SUB_MODE_TABLE);
    EXPECT_TRUE(Feed(LinkReply(0x53, 0, 9, SYS_SUB_MODE_TABLE, 0, Seq(3, c.length))));
    EXPECT_EQ(c.read, g_bWholeModeTableRead.load());
  }
  // A short table after a whole one leaves part of the old: no longer read.
  QueueRead(9, SYS_SUB_MODE_TABLE);
  QueueRead(9, SYS_SUB_MODE_TABLE);
  ASSERT_TRUE(Feed(LinkReply(0x53, 0, 9, SYS_SUB_MODE_TABLE, 0, Seq(3, 66))));
  ASSERT_EQ(1, g_bWholeModeTableRead.load());
  WriteHead();
  // A 10-byte table after a whole one leaves the old bytes past 10 in place, so the mark is
  // cleared.
  ASSERT_TRUE(Feed(LinkReply(0x53, 0, 9, SYS_SUB_MODE_TABLE, 0, Seq(3, 10))));
  EXPECT_EQ(0, g_bWholeModeTableRead.load());
  // Another system reply, or a mode table nobody asked for, marks nothing.
  LinkResetGlobals();
  cmd.ClearSendQueue();
  QueueRead(9, SYS_SUB_ROLES);
  // This mode table is not the read on the wire, so it is dropped. The roles reply that answers
  // the read marks nothing.
  Feed(LinkReply(0x53, 0, 9, SYS_SUB_MODE_TABLE, 0, Seq(3, 66)));
  Feed(LinkReply(0x53, 0, 9, SYS_SUB_ROLES, 0, Seq(3, 8)));
  EXPECT_EQ(0, g_bWholeModeTableRead.load());
}

TEST_F(Parser, DeviceVersionGoldenReply) {
  QueueRead(9, 4);
  // A whole device frame, fixed byte for byte, so any change to the framing or the check byte
  // fails here.
  EXPECT_TRUE(Feed(LinkHex("6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA")));
  EXPECT_STREQ(reinterpret_cast<const char*>(g_DevVersion), "DAZU-ZE2.00");
  EXPECT_EQ(view.Count(WM_VERSION_CHECK), 1u);
}

// Connect test: the head is the read with sub-type 0xCC. A status reply and an output reply answer
// nothing. 0xCC replies with other data end the exchange, but the head, the flag and the images
// stay. Only the exact answer releases the head and clears the flag, and it posts nothing.
TEST_F(Parser, ConnectTestGateThenNeedsFirmware) {
  g_bConnectTest = 1;
  QueueRead(9, 0xCC);
  QueueRead(9, 4);
  LinkBytes before = LinkSnapshotImages();
  // Anything but the exact connect-test answer is dropped and keeps the head;
  // replies of other requests do not even count as an answer.
  const struct {
    LinkBytes reply;
    BOOL answers;
  } others[] = {{LinkReply(0x53, 0, 9, 3, 0, Seq(1, 16)), FALSE},
                {LinkReply(0x53, 0, 9, 0xCC, 0, {1}), TRUE},
                {LinkReply(0x53, 0, 9, 0xCC, 0, {0, 0}), TRUE},
                {LinkReply(0x53, 0, 4, 7, 0, Seq(1, 296)), FALSE}};
  for (const auto& other : others) {
    EXPECT_EQ(Feed(other.reply), other.answers);
    EXPECT_EQ(cmd.GetSendCount(), 2);
    EXPECT_EQ(g_bConnectTest, 1);
    EXPECT_EQ(LinkSnapshotImages(), before);
  }
  EXPECT_TRUE(Feed(LinkHex("6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA")));
  EXPECT_EQ(cmd.GetSendCount(), 1);
  EXPECT_EQ(g_bConnectTest, 0);
  EXPECT_TRUE(view.Messages().empty());

  WriteHead();
  // The version reply with no data sets g_bNeedFirmware and posts WM_NEED_FIRMWARE, but the
  // version read stays at the head.
  EXPECT_TRUE(Feed(LinkHex("6B 6B 6B EE 53 01 00 09 04 00 00 00 00 00 5F AA")));
  EXPECT_EQ(g_bNeedFirmware, 1);
  EXPECT_EQ(cmd.GetSendCount(), 1) << "the head stays";
  EXPECT_EQ(view.Count(WM_NEED_FIRMWARE), 1u);
  ExpectOnlyPosted();
}

// Each reply arrives while a status poll is on the wire. Unknown commands 0x60 and 0xA1 end the
// exchange, while data of unknown types 5 and 0 does not. In every case the head stays, nothing is
// stored, and the receiver is left unsynchronised.
TEST_F(Parser, UnknownCommandOrTypeIsDroppedAndKeepsTheHead) {
  const struct {
    LinkBytes reply;
    BOOL result;  // an unknown command ends the read; data nobody asked for does not
  } cases[] = {{LinkReply(0x60, 0, 9, 3, 0, Seq(1, 16)), TRUE},
               {LinkReply(0xA1, 0, 4, 0, 5, Seq(1, 8)), TRUE},
               {LinkReply(0x53, 0, 5, 0, 0, Seq(1, 8)), FALSE},
               {LinkReply(0x53, 0, 0, 0, 0, Seq(1, 8)), FALSE}};
  for (const auto& c : cases) {
    cmd.ClearSendQueue();
    QueuePoll();
    LinkBytes before = LinkSnapshotImages();
    EXPECT_EQ(Feed(c.reply), c.result);
    EXPECT_EQ(cmd.GetSendCount(), 1);
    EXPECT_EQ(LinkSnapshotImages(), before);
    EXPECT_FALSE(cmd.IsSynchronised());
  }
  EXPECT_TRUE(view.Messages().empty());
}

// A data reply answers a read only when its type, channel or sub-type and
// preset are the read's: data for another channel, type or preset is never
// stored, the read stays at the head and takes its own data when it comes.
TEST_F(Parser, DataForAnotherRequestIsDroppedAndTheReadWaitsForItsOwn) {
  const struct {
    const char* name;
    BYTE type, channel, preset;
  } foreign[] = {
      {"music channel 3 for channel 2", 3, 3, 0},
      {"output 2 for music 2", 4, 2, 0},
      {"music 2 of stored preset 1", 3, 2, 1},
      {"device status", 9, 3, 0},
  };
  for (const auto& f : foreign) {
    SCOPED_TRACE(f.name);
    LinkResetGlobals();
    view.Clear();
    cmd.ClearSendQueue();
    CSendData* read = QueueRead(3, 2);
    const LinkBytes before = LinkSnapshotImages();
    // The status block is 16 bytes and channel records 288, each the size its own type stores.
    EXPECT_FALSE(Feed(LinkReply(0x53, f.preset, f.type, f.channel, 0, Seq(3, f.type == 9 ? 16 : 288))));
    EXPECT_EQ(LinkSnapshotImages(), before);
    EXPECT_EQ(cmd.GetHeadSendData(), read);
    EXPECT_TRUE(view.Messages().empty());
    // After the foreign reply, the read's own data, music channel 2 of the current image, still
    // completes it.
    EXPECT_TRUE(Feed(LinkReply(0x53, 0, 3, 2, 0, Seq(5, 288))));
    EXPECT_EQ(LinkBytes(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + 288), Seq(5, 288));
    EXPECT_EQ(cmd.GetSendCount(), 0);
  }
}

// Channel data lands in a stored preset or in the current image by its
// stored-preset flag: a reply whose flag points at the other image than the
// read asked for answers nothing, and the read takes its own data.
TEST_F(Parser, DataForTheOtherImageIsDroppedAndTheReadWaitsForItsOwn) {
  const struct {
    const char* name;
    BYTE preset, readFlag, replyFlag;
    bool answers;
    std::function<BYTE*()> target;  // where the read's own data lands
  } cases[] = {
      {"stored preset 3 answered for the current image", 3, FRAME_FLAG_STORED, 0, false,
       [] { return g_Presets[2].abyMusic[1]; }},
      {"preset 3 into the current image answered as stored", 3, 0, FRAME_FLAG_STORED, false,
       [] { return g_CurPreset.abyMusic[1]; }},
      {"the current image, with or without the flag", 0, FRAME_FLAG_STORED, 0, true,
       [] { return g_CurPreset.abyMusic[1]; }},
  };
  // A read with flag 0x77 on preset 3 wants stored preset 3, and flag 0 wants preset 3 loaded into
  // the current image. A reply with the other flag is dropped. For preset 0 both flags mean the
  // current image, so the reply answers.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkResetGlobals();
    view.Clear();
    cmd.ClearSendQueue();
    CSendData* read = QueueRead(FRAME_TYPE_MUSIC, 1, c.preset, 0, c.readFlag);
    const LinkBytes before = LinkSnapshotImages();
    const LinkBytes other = Seq(3, MUSIC_RECORD_SIZE);
    EXPECT_EQ(Feed(LinkReply(CMD_DATA, c.preset, FRAME_TYPE_MUSIC, 1, c.replyFlag, other)), c.answers ? TRUE : FALSE);
    if (c.answers) {
      EXPECT_EQ(LinkBytes(c.target(), c.target() + MUSIC_RECORD_SIZE), other);
      EXPECT_EQ(cmd.GetSendCount(), 0);
      continue;
    }
    EXPECT_EQ(LinkSnapshotImages(), before) << "stored nowhere";
    EXPECT_EQ(cmd.GetHeadSendData(), read);
    const LinkBytes own = Seq(9, MUSIC_RECORD_SIZE);
    EXPECT_TRUE(Feed(LinkReply(CMD_DATA, c.preset, FRAME_TYPE_MUSIC, 1, c.readFlag, own)));
    EXPECT_EQ(LinkBytes(c.target(), c.target() + MUSIC_RECORD_SIZE), own);
    EXPECT_EQ(cmd.GetSendCount(), 0);
  }
}

// ---- Frames that fail their checks ------------------------------------------

TEST_F(Parser, CorruptFramesAreNeverActedOn) {
  // Each case spoils one part of a valid output reply; none of them may store anything or release
  // the head.
  const LinkBytes good = LinkReply(0x53, 0, 4, 7, 0, Seq(9, 296));
  struct {
    const char* name;
    std::function<LinkBytes()> make;
  } const cases[] = {
      {"check byte flipped",
       [&] {
         LinkBytes b = good;
         // The second-to-last byte is the check byte, and the last byte is the trailer.
         b[b.size() - 2] ^= 0x01;
         return b;
       }},
      {"trailer AB",
       [&] {
         LinkBytes b = good;
         b.back() = 0xAB;
         return b;
       }},
      {"data byte flipped",
       [&] {
         LinkBytes b = good;
         b[100] ^= 0x80;
         return b;
       }},
      {"command byte flipped",
       [&] {
         LinkBytes b = good;
         b[4] = 0x51;
         return b;
       }},
      {"length field FF FF",
       [&] {
         LinkBytes b = good;
         // Bytes 12 and 13 hold the data length, low byte first: 84 01 is 388, one more than the
         // 387 that LargestReplyFitsTheBuffer allows.
         b[12] = 0xFF;
         b[13] = 0xFF;
         return b;
       }},
      {"length field one past the buffer",
       [&] {
         LinkBytes b = good;
         b[12] = 0x84;
         b[13] = 0x01;
         return b;
       }},
      {"length one short",
       [&] {
         LinkBytes b = good;
         b[12] -= 1;
         return b;
       }},
      {"four sync bytes",
       [&] {
         LinkBytes b = good;
         b.insert(b.begin(), 0x6B);
         return b;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkResetGlobals();
    view.Clear();
    cmd.ClearSendQueue();
    QueueHead();
    LinkBytes before = LinkSnapshotImages();
    EXPECT_FALSE(Feed(c.make()));
    EXPECT_EQ(LinkSnapshotImages(), before);
    EXPECT_EQ(cmd.GetSendCount(), 1);
    EXPECT_TRUE(view.Messages().empty());
    // The receiver recovers: a sound frame after it is handled.
    cmd.ResetReceiver();
    EXPECT_TRUE(Feed(Ack()));
    EXPECT_EQ(cmd.GetSendCount(), 0);
  }
}

TEST_F(Parser, BadFrameSetsItsStatusByteAndTheNextFrameStillParses) {
  QueueRead(9, 2);
  // A bad frame followed by a good one in the same delivery: the bad one is counted, and the good
  // one still answers the read and is stored.
  LinkBytes bad = LinkReply(0x53, 0, 9, 2, 0, Seq(1, 8));
  bad[bad.size() - 2] ^= 0xFF;
  LinkBytes in = bad;
  LinkBytes good = LinkReply(0x53, 0, 9, 2, 0, Seq(50, 8));
  in.insert(in.end(), good.begin(), good.end());
  long badBefore = cmd.GetBadFrameCount();
  EXPECT_TRUE(Feed(in));
  EXPECT_EQ(cmd.GetBadFrameCount(), badBefore + 1);
  EXPECT_EQ(LinkBytes(g_SysData, g_SysData + 8), Seq(50, 8));

  QueueHead();
  // A bad frame fed alone sets both the bad-frame and the frame-complete status bytes.
  EXPECT_FALSE(Feed(bad));
  EXPECT_EQ(g_abyLinkStatus[LINK_STATUS_BAD_FRAME], 1);
  EXPECT_EQ(g_abyLinkStatus[LINK_STATUS_FRAME_COMPLETE], 1);
}

TEST_F(Parser, OversizedLengthNeverWritesPastTheBuffer) {
  // A length of FFFF followed by 5000 bytes: collection stops within the frame buffer, the
  // receiver drops sync, and the next acknowledge still parses.
  QueueHead();
  LinkBytes header = LinkHex("6B 6B 6B EE 53 01 00 04 07 00 00 00 FF FF");
  LinkBytes flood(5000, 0x5A);
  header.insert(header.end(), flood.begin(), flood.end());
  LinkBytes before = LinkSnapshotImages();
  EXPECT_FALSE(Feed(header));
  EXPECT_LE(cmd.GetCollected(), CKTVCommand::FRAME_BUFFER_SIZE);
  EXPECT_FALSE(cmd.IsSynchronised());
  EXPECT_EQ(LinkSnapshotImages(), before);
  EXPECT_TRUE(Feed(Ack()));
}

TEST_F(Parser, LargestReplyFitsTheBuffer) {
  // 387 data bytes is the most a 400-byte buffer holds; one more is refused.
  QueueRead(9, 0x99);
  EXPECT_TRUE(Feed(LinkReply(0x53, 0, 9, 0x99, 0, Seq(0, 387))));
  EXPECT_EQ(cmd.GetSendCount(), 0);
  QueueRead(9, 0x99);
  EXPECT_FALSE(Feed(LinkReply(0x53, 0, 9, 0x99, 0, Seq(0, 388))));
  EXPECT_EQ(cmd.GetSendCount(), 1);
}

// ---- Transfer progress ------------------------------------------------------

TEST_F(Parser, TransferProgressOnAcceptedReplies) {
  CProgressState bar(0, 30);
  g_pProgressCtrl = &bar;
  g_nLinkMode = 1;
  struct {
    const char* name;
    int pos;
    BOOL stepNotify, last;
    LinkBytes reply;
    int barAfter;
    std::vector<LPARAM> progress;
  } const cases[] = {
      {"no position: nothing", 0, TRUE, TRUE, Ack(), 3, {}},
      {"plain record moves the bar", 7, FALSE, FALSE, Ack(), 7, {}},
      {"step record", 8, TRUE, FALSE, Ack(), 8, {1}},
      {"last record", 24, FALSE, TRUE, LinkReply(0x53, 0, 9, 3, 0, Seq(0, 16)), 24, {0}},
      {"both flags", 9, TRUE, TRUE, Ack(), 9, {1, 0}},
      {"resend reports nothing", 11, TRUE, TRUE, LinkReply(0x52, 0, 9, 3, 0, {}), 3, {}},
      {"corrupt reply reports nothing",
       11,
       TRUE,
       TRUE,
       LinkHex("6B 6B 6B EE 51 01 00 09 00 00 00 00 00 00 00 AA"),
       3,
       {}},
  };
  // Each case starts with the bar at 3. An accepted reply with a position moves the bar there. The
  // step flag posts WM_QUEUE_PROGRESS with lParam 1, and the last-in-batch flag posts lParam 0, in
  // that order when both are set. Position 0, a resend and a corrupt frame move nothing and post
  // nothing.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view.Clear();
    cmd.ClearSendQueue();
    bar.SetPos(3);
    // A data reply answers a read, an acknowledge a write.
    CSendData* head = c.reply[FRAME_POS_COMMAND] == CMD_DATA ? QueuePoll(c.pos) : QueueHead(c.pos);
    head->SetStepNotify(c.stepNotify);
    head->SetLastInBatch(c.last);
    Feed(c.reply);
    EXPECT_EQ(bar.GetPos(), c.barAfter);
    auto posted = view.MessagesOf(WM_QUEUE_PROGRESS);
    ASSERT_EQ(posted.size(), c.progress.size());
    for (size_t i = 0; i < posted.size(); ++i) EXPECT_EQ(posted[i].lParam, c.progress[i]);
  }
}

TEST_F(Parser, QueueProgressComesBeforeTheDataNotice) {
  g_nLinkMode = 1;
  CSendData* head = QueueRead(4, 7, 0, 24);
  head->SetLastInBatch(TRUE);
  // One reply posts both notices: progress first, then the data notice.
  Feed(LinkReply(0x53, 0, 4, 7, 0, Seq(0, 296)));
  auto all = view.Messages();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].msg, WM_QUEUE_PROGRESS);
  EXPECT_EQ(all[1].msg, WM_DATA_CURRENT);
}

// Positions are clamped to the range: −3 becomes 0 and 11 becomes 10. Reversed bounds are swapped,
// and position 10 fits in 4..20. The range 0..6 then pulls it down to 6.
TEST(ProgressState, KeepsItsPositionInsideTheRange) {
  CProgressState bar(0, 10);
  struct {
    int set;
    int expected;
  } const cases[] = {{5, 5}, {-3, 0}, {11, 10}, {10, 10}};
  for (const auto& c : cases) {
    bar.SetPos(c.set);
    EXPECT_EQ(bar.GetPos(), c.expected) << c.set;
  }
  bar.SetRange(20, 4);  // reversed bounds are put in order
  EXPECT_EQ(bar.GetLower(), 4);
  EXPECT_EQ(bar.GetUpper(), 20);
  EXPECT_EQ(bar.GetPos(), 10);
  bar.SetRange(0, 6);
  EXPECT_EQ(bar.GetPos(), 6) << "a shrinking range pulls the position in";
}

// ---- Firmware-update steps --------------------------------------------------

struct StepCase {
  const char* name;
  int step;
  BOOL stateBefore;
  int posBefore;
  bool cancelled;
  BYTE command;
  int posAfter;
  const char* text;  // null: unchanged
  BOOL stateAfter;
  bool done;
};

// Steps are the characters '6' to ';'. Each acknowledge counts a step. Apply and MCU start add one
// to the bar. The first MCU data enters the data phase and stops below the top (9 stays 9), later
// MCU data may reach 10, and DSP data never does. The end step puts the bar at the top, ends the
// data phase and posts WM_UPDATE_DONE with '9'. After a cancel the end still reports but moves
// nothing. A resend is no success and counts no step.
TEST_F(Parser, FirmwareStepRepliesMoveTheUpdateDialog) {
  const StepCase cases[] = {
      {"apply", '6', FALSE, 0, false, 0x51, 1, "Firmware update begins Do not interrupt", FALSE, false},
      {"MCU start", '7', TRUE, 4, false, 0x51, 5, nullptr, FALSE, false},
      {"first MCU data stops below the top", '8', FALSE, 9, false, 0x51, 9, "Programming Do not interrupt", TRUE,
       false},
      {"first MCU data low on the bar", '8', FALSE, 2, false, 0x51, 3, "Programming Do not interrupt", TRUE, false},
      {"later MCU data reaches the top", '8', TRUE, 9, false, 0x51, 10, nullptr, TRUE, false},
      {"DSP info", ':', FALSE, 1, false, 0x51, 2, "Programming Do not interrupt", TRUE, false},
      {"DSP data never reaches the top", ';', TRUE, 9, false, 0x51, 9, "Programming Do not interrupt", TRUE, false},
      {"DSP data", ';', TRUE, 5, false, 0x51, 6, "Programming Do not interrupt", TRUE, false},
      {"end", '9', TRUE, 2, false, 0x51, 10, "Update successfully", FALSE, true},
      {"end after a cancel still reports", '9', TRUE, 2, true, 0x51, 2, nullptr, FALSE, true},
      {"apply after a cancel moves nothing", '6', FALSE, 2, true, 0x51, 2, nullptr, FALSE, false},
      {"resend to the end step is no success", '9', TRUE, 2, false, 0x52, 2, nullptr, TRUE, false},
      {"resend to DSP info moves nothing", ':', FALSE, 1, false, 0x52, 1, nullptr, FALSE, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LinkResetGlobals();
    CKTVCommand local;
    local.SetNotifyWnd(UnownedTarget(view));
    view.Clear();
    CProgressState bar(0, 10);
    bar.SetPos(c.posBefore);
    TextRecorder tip;
    tip.text = "before";
    g_pUpdateProgress = &bar;
    g_pCurHexUpTip = &tip;
    g_bUpdateCancel = c.cancelled ? 1 : 0;
    // The cancel flag is forced on while the DSP-info acknowledge is fed, so it moves no bar or
    // text but still enters the data phase. The case's own flag is then put back.
    if (c.stateBefore) {
      // Bring the receiver into the data phase with one DSP-info reply.
      auto prime = StepRecord(':');
      local.OnRequestWritten(*prime);
      local.AddSendData(std::move(prime));
      int saveCancel = g_bUpdateCancel;
      g_bUpdateCancel = 1;
      LinkBytes ack = Ack(':');
      local.ParseBytes(ack.data(), static_cast<int>(ack.size()));
      g_bUpdateCancel = saveCancel;
      ASSERT_TRUE(local.GetStepState());
    }
    int stepsBefore = local.GetStepCount();
    auto head = StepRecord(c.step);
    // The step record is marked written before it is queued, so its reply answers it.
    local.OnRequestWritten(*head);
    local.AddSendData(std::move(head));
    LinkBytes reply = LinkReply(c.command, 0, 9, static_cast<BYTE>(c.step), 0, {});
    local.ParseBytes(reply.data(), static_cast<int>(reply.size()));

    EXPECT_EQ(bar.GetPos(), c.posAfter);
    EXPECT_EQ(tip.text, c.text ? c.text : "before");
    EXPECT_EQ(local.GetStepState(), c.stateAfter);
    EXPECT_EQ(g_bUpdateDone != 0, c.done);
    EXPECT_EQ(local.GetStepCount(), stepsBefore + (c.command == 0x51 ? 1 : 0));
    auto updateDone = view.MessagesOf(WM_UPDATE_DONE);
    ASSERT_EQ(updateDone.size(), c.done ? 1u : 0u);
    if (c.done) {
      EXPECT_EQ(updateDone[0].lParam, '9');
    }
  }
}

TEST_F(Parser, FirmwareTextsFollowTheLanguage) {
  CProgressState bar(0, 10);
  TextRecorder tip;
  g_pUpdateProgress = &bar;
  g_pCurHexUpTip = &tip;
  // With the Chinese flag set, the step texts come from the other language.
  g_bChinese = 1;
  struct {
    int step;
    const char* text;
  } const cases[] = {{'6', "固件更新开始 请勿中断"}, {':', "数据传输中 请勿中断"}, {'9', "更新完成"}};
  for (const auto& c : cases) {
    // Each record goes into an empty queue, since the previous acknowledge released it, so it is
    // written at once.
    Queue(StepRecord(c.step));
    Feed(Ack(static_cast<BYTE>(c.step)));
    EXPECT_EQ(tip.text, c.text);
  }
}

TEST_F(Parser, PreambleAtTheHeadChangesNothing) {
  CProgressState bar(0, 10);
  g_pUpdateProgress = &bar;
  // The preamble record is queued but never written. After the acknowledge, neither the bar nor
  // the step count has moved.
  cmd.AddSendData(StepRecord(0xFF, 0));
  Feed(Ack());
  EXPECT_EQ(bar.GetPos(), 0);
  EXPECT_EQ(cmd.GetStepCount(), 0);
}

// FinishUpdate needs no reply. It sets the bar to its top of 50 and the success text, marks the
// update done, posts WM_UPDATE_DONE with '9', and removes only the step record at the head,
// leaving the item write queued.
TEST_F(Parser, FinishUpdateReportsDoneAndRemovesTheHead) {
  CProgressState bar(0, 50);
  TextRecorder tip;
  g_pUpdateProgress = &bar;
  g_pCurHexUpTip = &tip;
  Queue(StepRecord('9'));
  QueueHead();
  cmd.FinishUpdate();
  EXPECT_EQ(bar.GetPos(), 50);
  EXPECT_EQ(tip.text, "Update successfully");
  EXPECT_EQ(g_bUpdateDone, 1);
  EXPECT_EQ(cmd.GetSendCount(), 1);
  auto done = view.MessagesOf(WM_UPDATE_DONE);
  ASSERT_EQ(done.size(), 1u);
  EXPECT_EQ(done[0].lParam, '9');
}

}  // namespace

}  // namespace KTV_SUITE_ID
