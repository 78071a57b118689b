// The I/O worker thread end to end against the device simulator: over TCP on
// 127.0.0.1 and over the in-process HID backend, with shrunk timings.
#include <dirent.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <set>
#include <string>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "model/FrameBuilders.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "support/LinkBareView.h"
#include "support/LinkShrunkTimings.h"
#include "support/PlatformTicker.h"
#include "link/Ping_Net_Thread.h"
#include "link/UpData_Thread.h"
#include "protocol/WireFrame.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "support/DevsimHarness.h"
#include "support/LinkGlobalsScope.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// Picks the path Rig::Connect opens: Usb opens the simulator's plugged HID device through the HID
// backend, Net connects the view's socket to the simulator's TCP port.
enum class Transport { Usb, Net };

// The sync pass as the I/O thread sees it: a stamped record when the test
// put one there, the idle poll otherwise.
class FakeChanges {
public:
  // Stamp and Next run on different threads (the test and the I/O thread), so both take m_mutex;
  // stamped records come out first in, first out, one per Next call.
  void Stamp(std::unique_ptr<CSendData> record) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_pending.push_back(std::move(record));
  }
  // Each call counts, idle or not; with nothing stamped it builds a fresh idle-poll frame, so the
  // I/O thread always gets a record it owns.
  std::unique_ptr<CSendData> Next() {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_calls;
    if (m_pending.empty()) return BuildItemWriteFrame(FRAME_TYPE_IDLE_POLL, 0, 0);
    auto record = std::move(m_pending.front());
    m_pending.pop_front();
    return record;
  }
  // Reads the count under the same lock Next increments it under.
  int Calls() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
  }

private:
  // Mutable so the const Calls can still lock it.
  mutable std::mutex m_mutex;
  std::deque<std::unique_ptr<CSendData>> m_pending;
  int m_calls = 0;
};

// Records the last value the view passed to EnableAdvFactoryReset, so a test can check whether the
// link enabled or disabled it.
class TestLinkView : public CBareLinkView {
public:
  // Minus one means EnableAdvFactoryReset was never called; afterwards it holds the BOOL last
  // passed.
  std::atomic<int> factoryResetEnabled{-1};

protected:
  void EnableAdvFactoryReset(BOOL enable) override { factoryResetEnabled = enable; }
};

// One simulator and one view, connected over the chosen transport.
class Rig {
public:
  // The HID backend is installed before any Open, and the device address is the simulator's port
  // on 127.0.0.1. The view, its command object and its socket all notify the recording target ui,
  // and the ping command is one that exits at once with success. The change source lambda captures
  // this, so changes must outlive the view.
  Rig() {
    sim.InstallHidBackend();
    SetDeviceAddress("127.0.0.1", sim.Port());
    view = std::make_unique<TestLinkView>();
    view->SetLinkNotifyTarget(UnownedTarget(ui));
    view->Command().SetNotifyWnd(UnownedTarget(ui));
    view->NetSocket().SetPingCommand({"/bin/true"});
    view->NetSocket().SetNotifyTarget(UnownedTarget(ui));
    view->SetChangeSource([this] { return changes.Next(); });
  }
  // The view and its thread go first; the link mode and open flags are then cleared, so the next
  // Rig in a loop starts from zero.
  ~Rig() {
    view.reset();
    g_nLinkMode = 0;
    g_bUsbOpen = 0;
    g_bNetOpen = 0;
  }
  // Returns false before any thread starts if the HID open or the TCP connect fails. Only the Net
  // path sets g_bNetOpen; both set g_nLinkMode before StartIoThreadOnline, which is the last step.
  bool Connect(Transport transport) {
    if (transport == Transport::Usb) {
      const std::string path = sim.PlugHid();
      view->SetUsbPath(path);
      view->SetUsbDevice(GetHidBackend().Open(path));
      if (!view->GetUsbDevice()) return false;
      g_nLinkMode = LINK_MODE_USB;
    } else {
      view->NetSocket().m_bReachable = 1;
      if (!view->NetSocket().Connect()) return false;
      g_bNetOpen = 1;
      g_nLinkMode = LINK_MODE_NET;
    }
    view->StartIoThreadOnline();
    return true;
  }
  // Counts the idle polls the simulator has received so far; tests take it, then wait for that
  // count plus n, to see that the thread has gone past a record.
  size_t IdlePolls() const { return sim.Requests(DevsimMatch::IdlePoll()).size(); }
  // The 30 s default only bounds a hang; a healthy link meets the count well before it.
  bool WaitIdlePolls(size_t count, int ms = 30000) { return sim.WaitForRequest(DevsimMatch::IdlePoll(), count, ms); }
  // Queues a record the way the UI thread does.
  void Queue(std::unique_ptr<CSendData> record) {
    // The same lock the UI thread takes around the send queue; LinkOwn wraps the record for
    // AddSendData.
    CCriticalSectionGuard guard(g_csSendQueue);
    view->Command().AddSendData(LinkOwn(std::move(record)));
  }

  // Declared before view, so the simulator, ui and changes outlive the view that refers to them.
  CDevsimHarness sim;
  CRecordingTarget ui;
  FakeChanges changes;
  std::unique_ptr<TestLinkView> view;
};

// Every test starts from the shrunk timings; tests that change fields of GetLinkTimings change
// them from there.
class IoThreadTest : public ::testing::Test {
protected:
  void SetUp() override { GetLinkTimings() = ShrunkLinkTimings(); }
  LinkGlobalsScope globals;
};

// Labels failure messages in the tests that loop over both transports.
const char* Name(Transport t) { return t == Transport::Usb ? "USB" : "TCP"; }

// The names this process's threads show in top, ps and a debugger.
std::multiset<std::string> ThreadNames() {
  // Each entry of /proc/self/task is one thread, and its comm file holds that thread's name; a
  // multiset keeps duplicates, so two threads of one name count twice.
  std::multiset<std::string> names;
  DIR* tasks = opendir("/proc/self/task");
  // Without /proc the set is empty, and WaitForThreadNames then runs to its deadline and fails.
  if (!tasks) return names;
  while (const dirent* task = readdir(tasks)) {
    // Skips the "." and ".." entries.
    if (task->d_name[0] == '.') continue;
    std::ifstream comm(std::string("/proc/self/task/") + task->d_name + "/comm");
    std::string name;
    // A thread that ends between readdir and the open has no comm to read and is left out.
    if (std::getline(comm, name)) names.insert(name);
  }
  closedir(tasks);
  return names;
}

// A thread's name is set as it starts: wait for each (the bound only catches a hang).
bool WaitForThreadNames(const std::vector<std::string>& wanted) {
  const auto deadline = Clock::now() + 60s;
  for (;;) {
    const std::multiset<std::string> names = ThreadNames();
    bool all = true;
    // A name must appear exactly once: a missing thread or a second one of the same name both keep
    // waiting.
    for (const std::string& name : wanted) all = all && names.count(name) == 1;
    if (all) return true;
    if (Clock::now() > deadline) return false;
    std::this_thread::sleep_for(10ms);  // a thread names itself without telling
  }
}

// A person reading top or a stack tells the link's threads apart: the I/O
// thread, the network probe and the firmware dialog's reconnect thread show
// by their names, one of each.
TEST_F(IoThreadTest, TheLinksThreadsShowByTheirNames) {
  // The Net connect starts the I/O thread, and the first idle poll shows it running; the reconnect
  // thread is started on its own. EXPECT rather than ASSERT on the names lets Stop run even when
  // they are missing.
  Rig rig;
  ASSERT_TRUE(rig.Connect(Transport::Net));
  ASSERT_TRUE(rig.WaitIdlePolls(1));
  CUpData_Thread reconnect;
  ASSERT_TRUE(reconnect.Start());
  EXPECT_TRUE(WaitForThreadNames({"ktv-io", "ktv-ping", "ktv-fw-update"}))
      << "threads: " << ::testing::PrintToString(ThreadNames());
  reconnect.Stop();
}

TEST_F(IoThreadTest, ConnectedDeviceIsPolledContinuously) {
  // Each transport gets its own Rig, so the simulator, the view and the recorded messages never
  // carry over from the USB pass to the TCP one.
  for (Transport transport : {Transport::Usb, Transport::Net}) {
    Rig rig;
    ASSERT_TRUE(rig.Connect(transport)) << Name(transport);
    ASSERT_TRUE(rig.WaitIdlePolls(10)) << Name(transport);
    // Waits for five device-status messages; the first one's lParam must be 16.
    ASSERT_TRUE(rig.ui.WaitFor(WM_DEVICE_STATUS, 5)) << Name(transport);
    EXPECT_EQ(16, rig.ui.MessagesOf(WM_DEVICE_STATUS)[0].lParam);
    EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST)) << Name(transport);
    EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
    EXPECT_EQ(1, rig.view->IsConnected());
    // One means the link called EnableAdvFactoryReset(TRUE) once it was connected.
    EXPECT_EQ(1, rig.view->factoryResetEnabled.load());
    // Passes keep a pause between them: no flood of polls.
    const auto records = rig.sim.Recorder().Frames();
    const auto span = records.back().time - records.front().time;
    // The span of the recorded frames must be at least 4 ms per gap: with 11 frames that is 40 ms
    // or more, an average pause of 4 ms between them.
    EXPECT_GE(span, std::chrono::milliseconds(4 * static_cast<int>(records.size() - 1)));
  }
}

TEST_F(IoThreadTest, BlockWriteOfFiveReportsIsAcknowledged) {
  for (Transport transport : {Transport::Usb, Transport::Net}) {
    Rig rig;
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitIdlePolls(2));
    std::unique_ptr<CSendData> block;
    {
      // The frame is built under the send-queue lock, as the UI thread builds it.
      CCriticalSectionGuard guard(g_csSendQueue);
      block = BuildBlockWriteFrame(0, FRAME_TYPE_OUTPUT, 3, TRUE, FALSE);
    }
    ASSERT_TRUE(block);
    // 312 bytes need five 64-byte reports: four carry 256 bytes, and the fifth carries the
    // remaining 56.
    ASSERT_EQ(312, block->GetLength()) << "five 64-byte reports";
    // The bytes are copied before the record moves into the queue, to be compared with what the
    // simulator receives.
    const std::vector<BYTE> sent = block->GetFrame();
    rig.Queue(std::move(block));
    const DevsimMatch blockWrite{CMD_WRITE, FRAME_TYPE_OUTPUT, 3, -1, -1};
    ASSERT_TRUE(rig.sim.WaitForRequest(blockWrite)) << Name(transport);
    // The simulator received exactly the bytes that were built, with nothing changed on the way.
    EXPECT_EQ(sent, rig.sim.Requests(blockWrite)[0].bytes);
    const size_t polls = rig.IdlePolls();
    // Three idle polls after the write show that the thread has moved past it, so a block that
    // stayed in the queue would have been sent a second time by now.
    ASSERT_TRUE(rig.WaitIdlePolls(polls + 3)) << "the acknowledged block left the queue";
    EXPECT_EQ(1u, rig.sim.Requests(blockWrite).size()) << "sent once";
    EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
    EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
  }
}

// Counts the reports the I/O thread writes to a real (virtual) device.
class CountingHidDevice : public CHidDevice {
public:
  explicit CountingHidDevice(std::unique_ptr<CHidDevice> inner) : m_inner(std::move(inner)) {}
  bool Write(const std::uint8_t* report) override {
    ++writes;
    return m_inner->Write(report);
  }
  HidReadResult Read(std::uint8_t* report, int timeoutMs) override { return m_inner->Read(report, timeoutMs); }
  void Close() override { m_inner->Close(); }
  const std::string& Path() const override { return m_inner->Path(); }
  // Atomic because the I/O thread increments it while the test thread reads it.
  std::atomic<int> writes{0};

private:
  std::unique_ptr<CHidDevice> m_inner;
};

// Builds the USB link by hand rather than through Connect, so that the counting wrapper, not the
// plain device, is the one the view writes through.
TEST_F(IoThreadTest, UsbFramesLeaveAsWhole64ByteReports) {
  Rig rig;
  const std::string path = rig.sim.PlugHid();
  auto counting = std::make_unique<CountingHidDevice>(GetHidBackend().Open(path));
  CountingHidDevice* device = counting.get();
  rig.view->SetUsbPath(path);
  rig.view->SetUsbDevice(std::move(counting));
  g_nLinkMode = LINK_MODE_USB;
  rig.view->StartIoThreadOnline();
  ASSERT_TRUE(rig.WaitIdlePolls(2));
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    // A block write of music channel 1, queued under the lock as the UI does.
    rig.view->Command().AddSendData(LinkOwn(BuildBlockWriteFrame(0, FRAME_TYPE_MUSIC, 1, TRUE, FALSE)));
  }
  const size_t polls = rig.IdlePolls();
  ASSERT_TRUE(rig.WaitIdlePolls(polls + 2));
  // The thread is stopped before counting, so no later write races the comparison.
  rig.view->StopIoThread(TRUE);
  int expected = 0;
  for (const DevsimRecord& r : rig.sim.Recorder().Frames()) {
    // Ceiling division per recorded frame: with HID_REPORT_DATA at 64, a 312-byte frame gives (312
    // + 63) / 64 = 5 reports, and a frame of up to 64 bytes gives one.
    expected += static_cast<int>((r.frame.bytes.size() + HID_REPORT_DATA - 1) / HID_REPORT_DATA);
  }
  EXPECT_EQ(expected, device->writes.load()) << "one report per 64 frame bytes, nothing else";
  EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
}

TEST_F(IoThreadTest, StampedEditIsWrittenWithinTwoPasses) {
  for (Transport transport : {Transport::Usb, Transport::Net}) {
    Rig rig;
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitIdlePolls(3));
    // The poll count at the moment of the edit; every poll counted here precedes the edit, so the
    // subtraction below cannot go below zero.
    const size_t pollsAtEdit = rig.IdlePolls();
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      // Stamped through FakeChanges, the source the thread's sync pass reads, not through the send
      // queue; the lock is taken as the UI takes it.
      rig.changes.Stamp(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 2, 1));
    }
    const DevsimMatch edit = DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 2, 1);
    ASSERT_TRUE(rig.sim.WaitForRequest(edit)) << Name(transport);
    size_t pollsBefore = 0;
    // Counts the idle polls recorded before the first frame that matches the edit.
    for (const DevsimRecord& r : rig.sim.Recorder().Frames()) {
      if (edit.Matches(r.frame)) break;
      if (DevsimMatch::IdlePoll().Matches(r.frame)) ++pollsBefore;
    }
    // At most two idle polls went out between the stamp and the write.
    EXPECT_LE(pollsBefore - pollsAtEdit, 2u) << Name(transport);
  }
}

// One fault and its expected end: when lost is set, a WM_LINK_LOST with lParam must come;
// otherwise the link must keep polling without one.
struct FaultCase {
  const char* name;
  DevsimFaultRule rule;
  bool lost;
  LPARAM lParam;
};

// A reply slower than the shortest bounds the fault cases give the link, as
// a loaded machine slows one; a link that must get over its fault still takes it.
constexpr int kSlowReplyMs = 1000;

// The rule matches idle polls and starts at the third one, so the link has already exchanged two
// polls before the fault hits; times, delayMs and splitBytes go into the rule unchanged.
DevsimFaultRule OnThirdPoll(DevsimFault fault, int times = 1, int delayMs = 0, int splitBytes = 1) {
  DevsimFaultRule rule;
  rule.match = DevsimMatch::IdlePoll();
  rule.fault = fault;
  rule.first = 3;
  rule.times = times;
  rule.delayMs = delayMs;
  rule.splitBytes = splitBytes;
  return rule;
}

// Runs one fault: lost or not, and when lost, with which lParam. A fault
// the link must get over is met with reply bounds of seconds: a reply held
// back by a loaded machine is then no second fault, while the one the case
// makes (a lost first attempt, a resend request) is still met once.
void ExpectFaultOutcome(Transport transport, const FaultCase& c) {
  // Five seconds is far above kSlowReplyMs, so a held-back reply stays inside the bounds.
  constexpr int kRecoveringReplyMs = 5000;
  // Reset for each case, because the previous case may have raised the bounds.
  GetLinkTimings() = ShrunkLinkTimings();
  // Only cases that must recover get the long bounds; a lost case keeps the shrunk ones. So a 1000
  // ms delay passes under the 5000 ms bounds, while the 800 ms delay of "slow reply over the
  // limit" still breaks the shrunk limit.
  if (!c.lost) {
    LinkTimings& t = GetLinkTimings();
    t.usbReportTimeoutMs = t.usbExchangeLimitMs = kRecoveringReplyMs;
    t.netReceiveTimeoutMs = t.netReplyLimitMs = kRecoveringReplyMs;
  }
  Rig rig;
  rig.sim.Device().AddFault(c.rule);
  ASSERT_TRUE(rig.Connect(transport)) << c.name;
  if (c.lost) {
    // The 120 s bound only catches a hang; the check is that a loss happens at all, and with which
    // lParam.
    ASSERT_TRUE(rig.ui.WaitFor(WM_LINK_LOST, 1, 120s)) << Name(transport) << " " << c.name;
    EXPECT_EQ(c.lParam, rig.ui.MessagesOf(WM_LINK_LOST)[0].lParam) << Name(transport) << " " << c.name;
    // The recorded message's sent flag must be false.
    EXPECT_FALSE(rig.ui.MessagesOf(WM_LINK_LOST)[0].sent);
  } else {
    // Eight idle polls carry the link well past the third one, where the fault hit.
    ASSERT_TRUE(rig.WaitIdlePolls(8)) << Name(transport) << " " << c.name;
    EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST)) << Name(transport) << " " << c.name;
  }
  // Stopped before the Rig goes, so the next case starts with no thread running.
  rig.view->StopIoThread(TRUE);
}

TEST_F(IoThreadTest, UsbFaultsEndAsTheExchangeRulesSay) {
  // Over USB even a single lost reply, or a resend request left unanswered, loses the link; only
  // the cases where a valid reply still comes in time keep it.
  const FaultCase cases[] = {
      {"no reply", OnThirdPoll(DevsimFault::NoReply), true, LINK_LOST_NO_REPLY},
      {"first attempt lost", OnThirdPoll(DevsimFault::NoReply, 1), true, LINK_LOST_NO_REPLY},
      {"resend request, then silence", OnThirdPoll(DevsimFault::Resend), true, LINK_LOST_NO_REPLY},
      {"resend request, then the reply", OnThirdPoll(DevsimFault::ResendThenAck), false, 0},
      {"bad check byte", OnThirdPoll(DevsimFault::BadCheckByte), true, LINK_LOST_NO_REPLY},
      {"bad trailer", OnThirdPoll(DevsimFault::BadTrailer), true, LINK_LOST_NO_REPLY},
      {"slow reply under the limit", OnThirdPoll(DevsimFault::Delay, 1, kSlowReplyMs), false, 0},
      {"slow reply over the limit", OnThirdPoll(DevsimFault::Delay, 1, 800), true, LINK_LOST_NO_REPLY},
      {"reply split across reports", OnThirdPoll(DevsimFault::Split, 1, 0, 10), false, 0},
      {"garbage before the reply", OnThirdPoll(DevsimFault::GarbageBeforeSync), false, 0},
      {"unplugged", OnThirdPoll(DevsimFault::Unplug), true, LINK_LOST_NO_REPLY},
  };
  for (const FaultCase& c : cases) ExpectFaultOutcome(Transport::Usb, c);
}

TEST_F(IoThreadTest, TcpFaultsReconnectAndResendOnceThenLoseTheLink) {
  // Over TCP one failed attempt is met by reconnecting and sending again, so a single fault keeps
  // the link, while the same fault twice loses it.
  const FaultCase cases[] = {
      {"first attempt lost", OnThirdPoll(DevsimFault::NoReply, 1), false, 0},
      {"two attempts lost", OnThirdPoll(DevsimFault::NoReply, 2), true, LINK_LOST_NO_REPLY},
      {"resend request", OnThirdPoll(DevsimFault::Resend, 1), false, 0},
      {"bad check byte", OnThirdPoll(DevsimFault::BadCheckByte, 1), false, 0},
      {"bad check byte twice", OnThirdPoll(DevsimFault::BadCheckByte, 2), true, LINK_LOST_NO_REPLY},
      {"slow reply under the limit", OnThirdPoll(DevsimFault::Delay, 1, kSlowReplyMs), false, 0},
      {"orderly close", OnThirdPoll(DevsimFault::DropFin, 1), false, 0},
      {"reset", OnThirdPoll(DevsimFault::DropRst, 1), false, 0},
      {"two replies in one segment", OnThirdPoll(DevsimFault::Coalesce, 1), false, 0},
  };
  for (const FaultCase& c : cases) ExpectFaultOutcome(Transport::Net, c);
}

// A device that answers every item write twice, in one piece or with the
// copy coming late: every queued write reaches it, once and in order.
TEST_F(IoThreadTest, RepeatedAcknowledgesLoseNoQueuedRecord) {
  for (Transport transport : {Transport::Usb, Transport::Net}) {
    // Two copy delays per transport, four runs in all: the second acknowledge comes right after
    // the first, or 30 ms later.
    for (int copyDelayMs : {0, 30}) {
      SCOPED_TRACE(std::string(Name(transport)) + " copy after " + std::to_string(copyDelayMs) + " ms");
      Rig rig;
      DevsimFaultRule twice;
      twice.match = DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT);
      twice.fault = DevsimFault::Duplicate;
      // The rule's times field is set to zero, and delayMs holds the copy's delay.
      twice.times = 0;
      twice.delayMs = copyDelayMs;
      rig.sim.Device().AddFault(twice);
      ASSERT_TRUE(rig.Connect(transport));
      ASSERT_TRUE(rig.WaitIdlePolls(2));
      {
        CCriticalSectionGuard guard(g_csSendQueue);
        // All ten writes, items 0 to 9 of output 1, are queued under one lock, so the thread meets
        // them back to back.
        for (int item = 0; item < 10; ++item)
          rig.view->Command().AddSendData(LinkOwn(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 1, item)));
      }
      const DevsimMatch writes = DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 1);
      // Ten recorded writes, as every write is answered.
      ASSERT_TRUE(rig.sim.WaitForRequest(writes, 10)) << rig.sim.Requests(writes).size() << " of 10 written";
      const size_t polls = rig.IdlePolls();
      // Three more idle polls show that the queue has run empty, so any write sent again would
      // already be recorded.
      ASSERT_TRUE(rig.WaitIdlePolls(polls + 3));
      std::vector<int> items;
      // Flag carries the item number each write was built with.
      for (const DevsimFrame& frame : rig.sim.Requests(writes)) items.push_back(frame.Flag());
      // Exactly items 0 to 9 in order: a duplicate acknowledge taken for the next write's would
      // show up as a gap, and a resend as a repeated item.
      EXPECT_EQ(items, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
      EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
      rig.view->StopIoThread(TRUE);
    }
  }
}

// A write before each channel read: read k is of music 0-5, then outputs
// 0-7; write k changes item k of output 7, which is read last, so every
// record the device holds is read after its last change.
struct ReadAfterWrite {
  // Which channel step k reads: a FRAME_TYPE and a channel of that type.
  int readType, readChannel;
  // The output channel and item that step k writes before its read.
  int writeChannel, writeItem;
};

// Steps below MUSIC_CHANNEL_COUNT read music channel k; the rest read output channel k -
// MUSIC_CHANNEL_COUNT. Every step writes item k of the last output channel, so step
// MUSIC_CHANNEL_COUNT reads output 0 after writing item MUSIC_CHANNEL_COUNT.
std::vector<ReadAfterWrite> EveryChannelAfterAWrite() {
  std::vector<ReadAfterWrite> steps;
  for (int k = 0; k < MUSIC_CHANNEL_COUNT + OUT_CHANNEL_COUNT; ++k) {
    const bool music = k < MUSIC_CHANNEL_COUNT;
    steps.push_back(
        {music ? FRAME_TYPE_MUSIC : FRAME_TYPE_OUTPUT, music ? k : k - MUSIC_CHANNEL_COUNT, OUT_CHANNEL_COUNT - 1, k});
  }
  return steps;
}

// A rule with times set to zero and first left at its default, for the given match, fault and
// delay.
DevsimFaultRule EveryRequest(DevsimMatch match, DevsimFault fault, int delayMs) {
  DevsimFaultRule rule;
  rule.match = match;
  rule.fault = fault;
  rule.times = 0;
  rule.delayMs = delayMs;
  return rule;
}

// Devices that send an acknowledge while a read waits: one that acknowledges
// each write a second time a little later, and one whose acknowledge comes
// twice after the write was sent again (over TCP the first attempt is
// answered after the time-out, through a bridge that hands the late answer
// to the new connection; over USB, where nothing is sent again on a
// time-out, the device asks for the write again and acknowledges twice).
// The reads answer slowly enough that the extra acknowledge comes first.
// Every channel read lands, and every write reaches the device in order.
TEST_F(IoThreadTest, LateAcknowledgesNeverEndAReadUnanswered) {
  const std::vector<ReadAfterWrite> steps = EveryChannelAfterAWrite();
  // 150 ms is three times the 50 ms delay of the second acknowledge, so that acknowledge arrives
  // while the read still waits.
  const int readDelayMs = 150;
  struct Case {
    const char* name;
    Transport transport;
    std::vector<DevsimFaultRule> writeFaults;
    int netReceiveTimeoutMs;
  };
  std::vector<DevsimFaultRule> firstAttemptsLate;
  // Only the writes of steps 0, 5 and 10 answer late, so the late answers hit a music read,
  // another music read and an output read.
  for (size_t k : {0u, 5u, 10u}) {
    DevsimFaultRule late;
    late.match = DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, steps[k].writeChannel, steps[k].writeItem);
    late.fault = DevsimFault::Delay;
    late.delayMs = 450;  // after the 300 ms time-out, the pause and the second attempt's answer
    firstAttemptsLate.push_back(late);
  }
  const DevsimFaultRule ackedTwice =
      EveryRequest(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT), DevsimFault::Duplicate, 50);
  const DevsimFaultRule resendThenTwice =
      EveryRequest(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT), DevsimFault::ResendThenAck, 50);
  // Only the TCP resend case drops the receive time-out to 300 ms, so the 450 ms delay expires it;
  // the other cases keep 1000 ms.
  const Case cases[] = {
      {"late acknowledge during a read", Transport::Usb, {ackedTwice}, 1000},
      {"late acknowledge during a read", Transport::Net, {ackedTwice}, 1000},
      {"two acknowledges after a resend", Transport::Usb, {resendThenTwice}, 1000},
      {"two acknowledges after a resend", Transport::Net, firstAttemptsLate, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.transport)) + ": " + c.name);
    LinkTimings& timings = GetLinkTimings();
    // Timings and link globals are reset per case, so the g_CurPreset left by the previous case
    // cannot pass the comparison below.
    timings = ShrunkLinkTimings();
    timings.usbReportTimeoutMs = timings.usbExchangeLimitMs = 3000;
    timings.netReceiveTimeoutMs = c.netReceiveTimeoutMs;
    timings.netReplyLimitMs = 3000;
    LinkResetGlobals();
    Rig rig;
    // Seeded with non-default records, so a read that never lands leaves g_CurPreset different
    // from the device.
    rig.sim.Device().ModifyState([](CDevsimState& state) { state.SeedNonDefault(34); });
    DevsimOptions options = rig.sim.Device().Options();
    // Per the comment above, the bridge that hands a late answer to the new TCP connection.
    options.repliesFollowConnection = true;
    rig.sim.Device().SetOptions(options);
    for (const DevsimFaultRule& rule : c.writeFaults) rig.sim.Device().AddFault(rule);
    // Every block read of either type answers readDelayMs late.
    for (int type : {FRAME_TYPE_MUSIC, FRAME_TYPE_OUTPUT})
      rig.sim.Device().AddFault(EveryRequest(DevsimMatch::BlockRead(type), DevsimFault::Delay, readDelayMs));
    ASSERT_TRUE(rig.Connect(c.transport));
    ASSERT_TRUE(rig.WaitIdlePolls(2));
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      // Write and read pairs are queued alternately under one lock, in step order.
      for (const ReadAfterWrite& step : steps) {
        rig.view->Command().AddSendData(
            LinkOwn(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, step.writeChannel, step.writeItem)));
        rig.view->Command().AddSendData(LinkOwn(BuildBlockReadFrame(0, step.readType, step.readChannel, TRUE, TRUE)));
      }
    }
    // The read of the last output channel is the last request queued.
    ASSERT_TRUE(rig.sim.WaitForRequest(DevsimMatch::BlockRead(FRAME_TYPE_OUTPUT, OUT_CHANNEL_COUNT - 1)));
    const size_t polls = rig.IdlePolls();
    ASSERT_TRUE(rig.WaitIdlePolls(polls + 2)) << "the queue ran empty";
    // The thread is stopped before g_CurPreset is read, so nothing writes it during the
    // comparison.
    rig.view->StopIoThread(TRUE);
    EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));

    const CDevsimState device = rig.sim.Device().State();
    for (const ReadAfterWrite& step : steps) {
      // Only the first expected.size() bytes of the stored record are compared.
      const BYTE* got = step.readType == FRAME_TYPE_MUSIC ? g_CurPreset.abyMusic[step.readChannel]
                                                          : g_CurPreset.abyOut[step.readChannel];
      const std::vector<BYTE> expected = device.Record(0, step.readType, step.readChannel);
      EXPECT_EQ(std::vector<BYTE>(got, got + expected.size()), expected)
          << "type " << step.readType << " channel " << step.readChannel << " was read";
    }
    // Each write at least once (the second attempt of a late one too), in order.
    std::vector<int> written;
    for (const DevsimFrame& frame : rig.sim.Requests(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT)))
      if (written.empty() || written.back() != frame.Flag()) written.push_back(frame.Flag());
    std::vector<int> queued;
    for (const ReadAfterWrite& step : steps) queued.push_back(step.writeItem);
    EXPECT_EQ(written, queued);
  }
}

// A read of music channel 2 answered with channel 3's header: nothing is
// stored anywhere and the read is not done. Over TCP it is sent again and
// gets its own data; over USB the exchange ends unanswered.
TEST_F(IoThreadTest, DataForAnotherChannelNeverLandsAndTheReadGetsItsOwn) {
  for (Transport transport : {Transport::Usb, Transport::Net}) {
    SCOPED_TRACE(Name(transport));
    Rig rig;
    // Two distinct byte patterns that already differ at index 0 (1 and 2), so data stored in the
    // wrong channel is caught.
    std::vector<BYTE> second(MUSIC_RECORD_SIZE), third(MUSIC_RECORD_SIZE);
    for (int i = 0; i < MUSIC_RECORD_SIZE; ++i) {
      second[static_cast<size_t>(i)] = static_cast<BYTE>(i * 7 + 1);
      third[static_cast<size_t>(i)] = static_cast<BYTE>(i * 3 + 2);
    }
    rig.sim.Device().ModifyState([&](CDevsimState& state) {
      state.SetRecord(0, FRAME_TYPE_MUSIC, 2, second.data(), second.size());
      state.SetRecord(0, FRAME_TYPE_MUSIC, 3, third.data(), third.size());
    });
    DevsimFaultRule foreign;
    foreign.match = DevsimMatch::BlockRead(FRAME_TYPE_MUSIC, 2);
    foreign.fault = DevsimFault::Patch;
    // The channel byte of the reply to the channel 2 read is overwritten with 3.
    foreign.patch = {{FRAME_POS_CHANNEL, 3}};
    rig.sim.Device().AddFault(foreign);
    // Both channels are snapshotted before connecting, to check afterwards that neither was
    // overwritten with the wrong data.
    const std::vector<BYTE> before3(g_CurPreset.abyMusic[3], g_CurPreset.abyMusic[3] + MUSIC_RECORD_SIZE);
    const std::vector<BYTE> before2(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + MUSIC_RECORD_SIZE);
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitIdlePolls(2));
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      rig.view->Command().AddSendData(LinkOwn(BuildBlockReadFrame(0, FRAME_TYPE_MUSIC, 2, TRUE, TRUE)));
    }
    const DevsimMatch reads = DevsimMatch::BlockRead(FRAME_TYPE_MUSIC, 2);
    // Over USB the link is lost and channel 2 keeps what it held before; over TCP the read goes
    // out a second time and stores channel 2's own pattern.
    if (transport == Transport::Usb) {
      ASSERT_TRUE(rig.ui.WaitFor(WM_LINK_LOST, 1, 120s));
      rig.view->StopIoThread(TRUE);
      EXPECT_EQ(std::vector<BYTE>(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + MUSIC_RECORD_SIZE), before2);
    } else {
      ASSERT_TRUE(rig.sim.WaitForRequest(reads, 2)) << "the read is sent again";
      const size_t polls = rig.IdlePolls();
      ASSERT_TRUE(rig.WaitIdlePolls(polls + 2)) << "and then done";
      rig.view->StopIoThread(TRUE);
      EXPECT_EQ(std::vector<BYTE>(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + MUSIC_RECORD_SIZE), second);
      EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
    }
    // For both transports the reply headed as channel 3 was never stored in channel 3.
    EXPECT_EQ(std::vector<BYTE>(g_CurPreset.abyMusic[3], g_CurPreset.abyMusic[3] + MUSIC_RECORD_SIZE), before3)
        << "channel 3 was never read";
  }
}

// Reports already waiting in the device handle, ahead of what the device sends.
class StaleInputHidDevice : public CHidDevice {
public:
  // Wraps a real HID device and serves pre-loaded reports before reading from it; writes, Close
  // and Path all go to the inner device.
  explicit StaleInputHidDevice(std::unique_ptr<CHidDevice> inner) : m_inner(std::move(inner)) {}
  void AddStaleFrame(const LinkBytes& frame) {
    // Splits the frame into HID_REPORT_DATA chunks, each copied from byte 1 of a zeroed report;
    // byte 0 stays zero, and the last chunk is zero-padded.
    for (size_t at = 0; at < frame.size(); at += HID_REPORT_DATA) {
      std::array<std::uint8_t, HID_REPORT_SIZE> report{};
      std::copy(frame.begin() + static_cast<std::ptrdiff_t>(at),
                frame.begin() + static_cast<std::ptrdiff_t>(std::min(frame.size(), at + HID_REPORT_DATA)),
                report.begin() + 1);
      m_stale.push_back(report);
    }
  }
  size_t StaleLeft() const { return m_stale.size(); }
  bool Write(const std::uint8_t* report) override { return m_inner->Write(report); }
  HidReadResult Read(std::uint8_t* report, int timeoutMs) override {
    // Stale reports are returned at once with Ok, ignoring the timeout; only when they run out
    // does the read reach the device.
    if (m_stale.empty()) return m_inner->Read(report, timeoutMs);
    std::copy(m_stale.front().begin(), m_stale.front().end(), report);
    m_stale.pop_front();
    return HidReadResult::Ok;
  }
  void Close() override { m_inner->Close(); }
  const std::string& Path() const override { return m_inner->Path(); }

private:
  std::unique_ptr<CHidDevice> m_inner;
  std::deque<std::array<std::uint8_t, HID_REPORT_SIZE>> m_stale;
};

// A reply that was waiting before the read went out (an earlier answer of
// the same channel) is discarded: the read takes the device's fresh data.
TEST_F(IoThreadTest, UsbReplyWaitingBeforeTheWriteAnswersNothing) {
  // Calls one exchange directly on the test thread, with no I/O thread, to see how a stale reply
  // already waiting in the handle is treated.
  Rig rig;
  std::vector<BYTE> fresh(MUSIC_RECORD_SIZE);
  for (int i = 0; i < MUSIC_RECORD_SIZE; ++i) fresh[static_cast<size_t>(i)] = static_cast<BYTE>(i * 5 + 3);
  rig.sim.Device().ModifyState(
      [&](CDevsimState& state) { state.SetRecord(0, FRAME_TYPE_MUSIC, 2, fresh.data(), fresh.size()); });
  const std::string path = rig.sim.PlugHid();
  auto device = std::make_unique<StaleInputHidDevice>(GetHidBackend().Open(path));
  StaleInputHidDevice* stale = device.get();
  // A complete data reply for music channel 2, filled with a constant byte, placed in the handle
  // before the read is sent.
  stale->AddStaleFrame(LinkReply(CMD_DATA, 0, FRAME_TYPE_MUSIC, 2, 0, LinkBytes(MUSIC_RECORD_SIZE, 0xEE)));
  rig.view->SetUsbPath(path);
  rig.view->SetUsbDevice(std::move(device));
  g_nLinkMode = LINK_MODE_USB;
  // The link mode and USB flag are set by hand, since Connect, which would start the thread, is
  // not used.
  g_bUsbOpen = 1;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    rig.view->Command().AddSendData(LinkOwn(BuildBlockReadFrame(0, FRAME_TYPE_MUSIC, 2, TRUE, TRUE)));
    // A single exchange, run under the send-queue lock with the read at the head of the queue.
    rig.view->UsbExchange();
  }
  // Every stale report was consumed, the read left the queue, and channel 2 holds the device's
  // fresh data, not the stale reply's.
  EXPECT_EQ(0u, stale->StaleLeft());
  EXPECT_EQ(0, rig.view->Command().GetSendCount());
  EXPECT_EQ(std::vector<BYTE>(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + MUSIC_RECORD_SIZE), fresh);
  EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
}

TEST_F(IoThreadTest, TcpFirstAttemptLostIsSentAgainOnANewConnection) {
  Rig rig;
  rig.sim.Device().AddFault(OnThirdPoll(DevsimFault::NoReply, 1));
  ASSERT_TRUE(rig.Connect(Transport::Net));
  // Six polls carry the link past the unanswered third one; two or more TCP accepts show that it
  // reconnected to resend.
  ASSERT_TRUE(rig.WaitIdlePolls(6));
  EXPECT_GE(rig.sim.Recorder().EventCount(DevsimEventKind::TcpAccepted), 2u);
  EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
}

TEST_F(IoThreadTest, TcpOffTheDeviceSubnetLosesTheLinkWithItsReason) {
  // The adapter list the link reads, given as text: nothing is contacted there.
  const NetAdapter elsewhere{"eth0", "192.0.2.7", "255.255.255.0", 0, 0, false, true};
  struct Case {
    const char* name;
    DevsimFaultRule rule;
    int replyLimitMs;
    LPARAM lParam;
  } cases[] = {
      {"silence", OnThirdPoll(DevsimFault::NoReply, 0), 800, LINK_LOST_NO_REPLY},
      {"a reply that never completes in time", OnThirdPoll(DevsimFault::Split, 1, 0, 1), 40, LINK_LOST_OFF_SUBNET},
  };
  for (const Case& c : cases) {
    // Only the reply limit changes per case: silence ends as no reply, while a reply trickling in
    // one byte at a time past 40 ms ends with the off-subnet reason.
    GetLinkTimings().netReplyLimitMs = c.replyLimitMs;
    Rig rig;
    rig.sim.Device().AddFault(c.rule);
    ASSERT_TRUE(rig.Connect(Transport::Net));
    // The adapter source is swapped in after the connect, so the connect itself is unaffected and
    // only the later loss reads it.
    rig.view->NetSocket().SetAdapterSource([&] { return std::vector<NetAdapter>{elsewhere}; });
    ASSERT_TRUE(rig.ui.WaitFor(WM_LINK_LOST, 1, 120s)) << c.name;
    EXPECT_EQ(c.lParam, rig.ui.MessagesOf(WM_LINK_LOST)[0].lParam) << c.name;
    // A lost TCP link clears g_bNetOpen.
    EXPECT_EQ(0, g_bNetOpen) << c.name;
  }
}

TEST_F(IoThreadTest, TcpLongWaitReadsTheReplyAndNeverSendsTwice) {
  struct Case {
    const char* name;
    bool closesInstead;
    bool silent;
    LPARAM result;
  } cases[] = {
      {"acknowledged", false, false, 1},
      {"connection closed instead", true, false, 0},
      {"no answer", false, true, 0},
  };
  const DevsimMatch reset = DevsimMatch::SystemWrite(SYS_SUB_WIFI_RESET);
  for (const Case& c : cases) {
    Rig rig;
    DevsimOptions options = rig.sim.Device().Options();
    options.factoryResetClosesTcp = c.closesInstead;
    rig.sim.Device().SetOptions(options);
    // A silent device: the rule gives the first wifi-reset write no reply.
    if (c.silent) rig.sim.Device().AddFault({reset, DevsimFault::NoReply, 1, 0});
    ASSERT_TRUE(rig.Connect(Transport::Net));
    ASSERT_TRUE(rig.WaitIdlePolls(2));
    // Set before the long-wait record is queued; the link must clear it once the long command is
    // done.
    g_bBusy = 1;
    std::unique_ptr<CSendData> record;
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      record = BuildSystemWriteFrame(SYS_SUB_WIFI_RESET, 0);
    }
    // The wifi-reset write is a long-wait record; the test relies on that.
    ASSERT_TRUE(record && record->IsLongWait());
    rig.Queue(std::move(record));
    ASSERT_TRUE(rig.ui.WaitFor(WM_LONG_CMD_DONE, 1, 120s)) << c.name;
    // lParam is 1 when the device acknowledged, and 0 when it closed the connection or stayed
    // silent.
    EXPECT_EQ(c.result, rig.ui.MessagesOf(WM_LONG_CMD_DONE)[0].lParam) << c.name;
    // Long enough for the thread to reconnect and send a record left behind.
    CPlatformTicker pauses(GetLinkTimings().netReconnectPauseMs);
    // Six reconnect pauses give the thread time to send the record again if it stayed queued;
    // exactly one reset request must be recorded.
    ASSERT_TRUE(pauses.WaitMore(6));
    rig.view->StopIoThread(TRUE);
    EXPECT_EQ(1u, rig.sim.Requests(reset).size()) << c.name;
    EXPECT_EQ(1u, rig.ui.Count(WM_LONG_CMD_DONE)) << c.name;
    EXPECT_EQ(0, g_bBusy) << c.name;
    CCriticalSectionGuard guard(g_csSendQueue);
    CSendData* head = rig.view->Command().GetHeadSendData();
    // An empty queue, or a head that is not the long-wait record, both show that it left the
    // queue.
    EXPECT_TRUE(!head || !head->IsLongWait()) << c.name << ": the record left the queue";
  }
}

TEST_F(IoThreadTest, UsbLongWaitGetsItsLongReplyTime) {
  // 1500 ms long-wait bounds, above the device's 800 ms delay below.
  GetLinkTimings().usbReportTimeoutLongMs = 1500;
  GetLinkTimings().usbExchangeLimitLongMs = 1500;
  Rig rig;
  DevsimOptions options = rig.sim.Device().Options();
  options.factoryResetDelayMs = 800;  // past the ordinary 400 ms report wait
  rig.sim.Device().SetOptions(options);
  ASSERT_TRUE(rig.Connect(Transport::Usb));
  ASSERT_TRUE(rig.WaitIdlePolls(2));
  std::unique_ptr<CSendData> record;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    record = BuildSystemWriteFrame(SYS_SUB_WIFI_RESET, 0);
  }
  rig.Queue(std::move(record));
  ASSERT_TRUE(rig.ui.WaitFor(WM_LONG_CMD_DONE, 1, 120s));
  // lParam 1 for the acknowledged reset, after a wait longer than an ordinary one, with no link
  // loss.
  EXPECT_EQ(1, rig.ui.MessagesOf(WM_LONG_CMD_DONE)[0].lParam);
  EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
}

// Every long wait must end at once when the thread is stopped.
TEST_F(IoThreadTest, StopDuringALongWaitReturnsAtOnce) {
  struct Case {
    const char* name;
    Transport transport;
    bool longWaitRecord;
  } cases[] = {
      {"USB long-wait reply", Transport::Usb, true},
      {"TCP long wait", Transport::Net, true},
      {"TCP reconnect pause", Transport::Net, false},
  };
  for (const Case& c : cases) {
    // Timings are reset per case, then every long wait is made five minutes, so only an early
    // return on stop can meet the 60 s bound.
    GetLinkTimings() = ShrunkLinkTimings();
    // Waits far longer than the bound below, whatever the load.
    GetLinkTimings().usbReportTimeoutLongMs = 300000;
    GetLinkTimings().usbExchangeLimitLongMs = 300000;
    GetLinkTimings().netLongWaitMs = 300000;
    GetLinkTimings().netLongWaitTailMs = 4000;
    GetLinkTimings().netReconnectPauseMs = 300000;
    Rig rig;
    const DevsimMatch reset = DevsimMatch::SystemWrite(SYS_SUB_WIFI_RESET);
    // The reset write gets no reply, so the long wait runs to its bound unless stopped.
    rig.sim.Device().AddFault({reset, DevsimFault::NoReply, 1, 0});
    // Without a long-wait record, the third poll goes unanswered, so the TCP link reconnects and
    // sits in its five-minute reconnect pause.
    if (!c.longWaitRecord) rig.sim.Device().AddFault(OnThirdPoll(DevsimFault::NoReply));
    ASSERT_TRUE(rig.Connect(c.transport));
    if (c.longWaitRecord) {
      ASSERT_TRUE(rig.WaitIdlePolls(2));
      std::unique_ptr<CSendData> record;
      {
        CCriticalSectionGuard guard(g_csSendQueue);
        record = BuildSystemWriteFrame(SYS_SUB_WIFI_RESET, 0);
      }
      rig.Queue(std::move(record));
      ASSERT_TRUE(rig.sim.WaitForRequest(reset));
    } else {
      ASSERT_TRUE(rig.WaitIdlePolls(3));
    }
    // The sleep outlasts the receive time-out by 100 ms, so the thread is inside the long wait or
    // the pause when stop is called.
    std::this_thread::sleep_for(GetLinkTimings().netReceiveTimeoutMs * 1ms + 100ms);  // well inside the wait
    const auto t0 = Clock::now();
    rig.view->StopIoThread(TRUE);
    EXPECT_LT(Clock::now() - t0, 60s) << c.name;
    EXPECT_FALSE(rig.view->HasIoThread()) << c.name;
  }
}

TEST_F(IoThreadTest, StopWhileTheUiHoldsTheSendQueueLockDoesNotDeadlock) {
  Rig rig;
  ASSERT_TRUE(rig.Connect(Transport::Usb));
  ASSERT_TRUE(rig.WaitIdlePolls(2));
  // The test thread holds the send-queue lock, as the UI would, across the whole stop; the guard
  // is released only when the test ends.
  CCriticalSectionGuard guard(g_csSendQueue);
  const auto t0 = Clock::now();
  rig.view->StopIoThread(TRUE);
  EXPECT_LT(Clock::now() - t0, 60s) << "a deadlock is broken only by a bound";
}

TEST_F(IoThreadTest, StopEndsASuspendedThreadAndRestartsTheProbe) {
  Rig rig;
  ASSERT_TRUE(rig.Connect(Transport::Usb));
  ASSERT_TRUE(rig.WaitIdlePolls(2));
  // Waits until the thread reports itself not running, bounded by 60 s.
  rig.view->SuspendIoThread();
  const auto deadline = Clock::now() + 60s;  // a bound only for a hang
  while (rig.view->IsIoThreadRunning() && Clock::now() < deadline) std::this_thread::sleep_for(5ms);
  ASSERT_FALSE(rig.view->IsIoThreadRunning());
  const size_t frames = rig.sim.Recorder().FrameCount();
  CPlatformTicker passes(GetLinkTimings().passSleepMs);  // a running thread's pace
  // Twenty pass pauses with no new frame: a running thread would have exchanged in that time.
  ASSERT_TRUE(passes.WaitMore(20));
  EXPECT_EQ(frames, rig.sim.Recorder().FrameCount()) << "a suspended thread exchanges nothing";
  rig.view->StopIoThread(TRUE);
  EXPECT_FALSE(rig.view->HasIoThread());
  EXPECT_FALSE(rig.view->IsIoThreadAlive());
  // After stopping a suspended thread, the USB flag, the connected state and the factory-reset
  // enable are all cleared, the ping thread's timer runs again, and no I/O event is left set.
  EXPECT_EQ(0, g_bUsbOpen);
  EXPECT_EQ(0, rig.view->IsConnected());
  EXPECT_EQ(0, rig.view->factoryResetEnabled.load());
  EXPECT_TRUE(rig.view->NetSocket().GetPingThread()->IsTimerRunning());
  for (int i = 0; i < IO_EVENT_COUNT; ++i) EXPECT_FALSE(g_hIoEvents[i].IsSet()) << i;
}

TEST_F(IoThreadTest, NothingIsExchangedWhenNoExchangeIsAllowed) {
  struct Case {
    const char* name;
    // Each case sets the one global that must stop every exchange.
    std::function<void()> block;
  } cases[] = {
      {"device needs firmware", [] { g_bNeedFirmware = 1; }},
      {"update cancelled", [] { g_bUpdateCancel = 1; }},
      {"network not open", [] { g_bNetOpen = 0; }},
  };
  for (const Case& c : cases) {
    Rig rig;
    ASSERT_TRUE(rig.Connect(Transport::Net));
    ASSERT_TRUE(rig.WaitIdlePolls(2));
    c.block();
    // A pass may have begun before the block; a blocked pass sleeps this long.
    CPlatformTicker passes(GetLinkTimings().notOpenSleepMs);
    // Two blocked-pass pauses let a pass begun before the block finish before counting starts.
    ASSERT_TRUE(passes.WaitMore(2));
    const size_t frames = rig.sim.Recorder().FrameCount();
    ASSERT_TRUE(passes.WaitMore(6));
    // No frame is recorded over six more pauses, and no loss is reported.
    EXPECT_EQ(frames, rig.sim.Recorder().FrameCount()) << c.name;
    EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST)) << c.name;
    rig.view->StopIoThread(TRUE);
    // These two globals are cleared here; g_bNetOpen is cleared by the Rig destructor.
    g_bNeedFirmware = 0;
    g_bUpdateCancel = 0;
  }
}

TEST_F(IoThreadTest, UsbDeviceGoneAtAWriteLosesTheLink) {
  Rig rig;
  ASSERT_TRUE(rig.Connect(Transport::Usb));
  ASSERT_TRUE(rig.WaitIdlePolls(2));
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    // The handle is closed and the simulated device unplugged together under the send-queue lock,
    // so the next write finds the device gone.
    rig.view->CloseUsbDevice();
    rig.sim.UnplugHid();
  }
  // A 3 s bound: the loss must follow the next write, not a long time-out.
  ASSERT_TRUE(rig.ui.WaitFor(WM_LINK_LOST, 1, 3s));
  EXPECT_EQ(LINK_LOST_NO_REPLY, rig.ui.MessagesOf(WM_LINK_LOST)[0].lParam);
}

// The handle goes between two exchanges (the thread stopped and started
// again around it: the lock no longer spans an exchange, so holding it
// would not keep a read from failing on the closed handle).
TEST_F(IoThreadTest, UsbHandleClosedAtAWriteIsReopened) {
  Rig rig;
  ASSERT_TRUE(rig.Connect(Transport::Usb));
  ASSERT_TRUE(rig.WaitIdlePolls(2));
  // The thread stops, the handle closes, then the thread starts again with no open handle.
  rig.view->StopIoThread(FALSE);
  rig.view->CloseUsbDevice();
  rig.view->StartIoThreadOnline();
  const size_t polls = rig.IdlePolls();
  ASSERT_TRUE(rig.WaitIdlePolls(polls + 3));
  EXPECT_EQ(0u, rig.ui.Count(WM_LINK_LOST));
  // Three idle polls, no loss, and a device again in the view show that the handle was reopened.
  EXPECT_TRUE(rig.view->GetUsbDevice());
}

TEST_F(IoThreadTest, FirmwareEventWithNoTransportDoesNotSpin) {
  Rig rig;
  // A firmware update flag with no link mode; no frame may be recorded over four blocked-pass
  // pauses, and the stop must still return within the bound.
  g_bUpdating = 1;
  g_nLinkMode = LINK_MODE_NONE;
  rig.view->StartIoThreadOnline();
  CPlatformTicker passes(GetLinkTimings().notOpenSleepMs);
  ASSERT_TRUE(passes.WaitMore(4));
  EXPECT_EQ(0u, rig.sim.Recorder().FrameCount());
  const auto t0 = Clock::now();
  rig.view->StopIoThread(TRUE);
  EXPECT_LT(Clock::now() - t0, 60s);
  // Cleared by hand, since the Rig destructor does not touch g_bUpdating.
  g_bUpdating = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
