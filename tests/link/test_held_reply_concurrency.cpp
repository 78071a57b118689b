// The window thread never waits on the wire: while the I/O thread's exchange
// waits for a reply the simulator holds back, the window thread's edits,
// reads of the system bytes, queue clears and stops return at once. The
// record on the wire meanwhile stays the I/O thread's: a clear, a stop or a
// reply for another record leaves the link's meaning as it was (nothing
// freed is used, a reply after a clear neither releases nor fills anything,
// the next record goes out in order).
//
// Each case runs the window thread's work on the test's own thread while a
// reply is held, and releases the reply only once the work has returned. A
// window thread that waited on the exchange would wait for ever: after the
// hang bound a watchdog releases the reply, which lets it go, and the case fails.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/SystemBytes.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "support/DevsimHarness.h"
#include "support/LinkBareView.h"
#include "support/LinkGlobalsScope.h"
#include "support/LinkShrunkTimings.h"
#include "support/LinkTestUtil.h"

namespace KTV_SUITE_ID {

namespace {

using namespace std::chrono_literals;

enum class Transport { Usb, Net };
const Transport kTransports[] = {Transport::Usb, Transport::Net};
const char* Name(Transport transport) { return transport == Transport::Usb ? "USB" : "TCP"; }

// Only a window thread stuck behind the exchange ever meets it.
constexpr auto kHangBound = 20s;

// The main window's source buttons (input 1, 2 and 3).
constexpr UINT kSourceButtons[] = {2826, 2827, 2818};

// Runs `work` here, as the window thread runs it, while the simulator holds
// a reply. True when it returned with the reply still held; false when only
// the watchdog's release after the hang bound let it return.
bool ReturnsWhileTheReplyIsHeld(CDevsimHarness& sim, const std::function<void()>& work) {
  std::mutex mutex;
  std::condition_variable changed;
  bool returned = false;
  bool releasedByWatchdog = false;
  std::thread watchdog([&] {
    std::unique_lock<std::mutex> lock(mutex);
    if (changed.wait_for(lock, kHangBound, [&] { return returned; })) return;
    releasedByWatchdog = true;
    lock.unlock();
    sim.ReleaseHeldReplies();
  });
  work();
  {
    std::lock_guard<std::mutex> lock(mutex);
    returned = true;
  }
  changed.notify_one();
  watchdog.join();
  return !releasedByWatchdog;
}

// The frame of the queue's head and whether a reply is awaited, as the
// window thread sees them between two of the I/O thread's holds.
struct HeadView {
  std::vector<BYTE> frame;
  bool awaited = false;
  int count = 0;
};
HeadView LookAtTheQueue(CKTVCommand& command) {
  CCriticalSectionGuard guard(g_csSendQueue);
  HeadView view;
  if (const CSendData* head = command.GetHeadSendData()) view.frame = head->GetFrame();
  view.awaited = command.IsReplyAwaited() != FALSE;
  view.count = command.GetSendCount();
  return view;
}

// One simulator and one view with its I/O thread running over USB or TCP;
// replies are awaited far longer than the hang bound.
class HeldReplyTest : public ::testing::Test {
protected:
  void SetUp() override {
    GetLinkTimings() = PatientLinkTimings();
    sim = std::make_unique<CDevsimHarness>();
    sim->InstallHidBackend();
    SetDeviceAddress("127.0.0.1", sim->Port());
    view = std::make_unique<CBareLinkView>();
    view->SetLinkNotifyTarget(UnownedTarget(ui));
    view->Command().SetNotifyWnd(UnownedTarget(ui));
    view->NetSocket().SetPingCommand({"/bin/true"});
    view->NetSocket().SetNotifyTarget(UnownedTarget(ui));
  }
  void TearDown() override {
    view.reset();
    sim.reset();
    g_nLinkMode = LINK_MODE_NONE;
    g_bUsbOpen = 0;
    g_bNetOpen = 0;
  }

  ::testing::AssertionResult Connect(Transport transport) {
    if (!OpenLink(transport)) return ::testing::AssertionFailure() << Name(transport) << " did not open";
    view->StartIoThreadOnline();  // as if the device's data were in: edits go out
    return ::testing::AssertionSuccess();
  }
  bool OpenLink(Transport transport) {
    if (transport == Transport::Usb) {
      const std::string path = sim->PlugHid();
      view->SetUsbPath(path);
      view->SetUsbDevice(GetHidBackend().Open(path));
      if (!view->GetUsbDevice()) return false;
      g_nLinkMode = LINK_MODE_USB;
      return true;
    }
    view->NetSocket().m_bReachable = 1;
    if (!view->NetSocket().Connect()) return false;
    g_bNetOpen = 1;
    g_nLinkMode = LINK_MODE_NET;
    return true;
  }
  void CloseLink(Transport transport) {
    if (transport == Transport::Usb) {
      view->CloseUsbDevice();
    } else {
      view->NetSocket().Close();
      g_bNetOpen = 0;
    }
    g_nLinkMode = LINK_MODE_NONE;
  }
  // Queues records in one hold, as the window thread does.
  void Queue(std::vector<std::unique_ptr<CSendData>> records) {
    CCriticalSectionGuard guard(g_csSendQueue);
    for (auto& record : records) view->Command().AddSendData(LinkOwn(std::move(record)));
  }
  // The queue ran empty after what the test queued: the sync pass's next poll went out.
  ::testing::AssertionResult WaitForTheNextPoll() {
    const size_t polls = sim->Requests(DevsimMatch::IdlePoll()).size();
    if (sim->WaitForRequest(DevsimMatch::IdlePoll(), polls + 1)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "no poll after " << polls;
  }
  // Once the queue ran empty: the output writes 1, 2 and 3 each reached the
  // device once, in order, on a link that stayed up.
  void ExpectTheThreeWritesOnceInOrder() {
    ASSERT_TRUE(WaitForTheNextPoll());
    view->StopIoThread(TRUE);
    EXPECT_EQ(ItemWrites(FRAME_TYPE_OUTPUT, -1), (std::vector<int>{1, 2, 3})) << "each write once, in order";
    EXPECT_EQ(0u, ui.Count(WM_LINK_LOST));
    EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
  }
  // Flags of the item writes of `type` the device received, in order.
  std::vector<int> ItemWrites(int type, int channel) const {
    std::vector<int> items;
    for (const DevsimFrame& frame : sim->Requests(DevsimMatch::ItemWrite(type, channel))) items.push_back(frame.Flag());
    return items;
  }

  LinkGlobalsScope globals;
  std::unique_ptr<CDevsimHarness> sim;
  CRecordingTarget ui;
  std::unique_ptr<CBareLinkView> view;
};

// A click on a source button (the system bytes change and block A is
// queued) and reads of the system bytes and the version return while the
// third poll's reply is held; once released, the poll is answered and the
// click's write follows it.
TEST_F(HeldReplyTest, AnEditAndReadsOfTheSystemBytesReturnWhileAReplyIsHeld) {
  for (Transport transport : kTransports) {
    SCOPED_TRACE(Name(transport));
    TearDown();
    SetUp();
    const int input = GetSysByte(SYS_CUR_INPUT) == 2 ? 3 : 2;
    sim->Device().AddFault({DevsimMatch::IdlePoll(), DevsimFault::Hold, 3, 1});
    ASSERT_TRUE(Connect(transport));
    ASSERT_TRUE(sim->WaitForHeldReply());
    int inputRead = -1;
    std::string version;
    EXPECT_TRUE(ReturnsWhileTheReplyIsHeld(*sim, [&] {
      view->OnLinkCommand(kSourceButtons[input - 1]);
      inputRead = GetSysByte(SYS_CUR_INPUT);
      version = DeviceVersionText();
    })) << "the window thread waited for the held reply";
    EXPECT_EQ(inputRead, input);
    EXPECT_EQ(version.size(), static_cast<size_t>(DEV_VERSION_SIZE));
    sim->ReleaseHeldReplies();

    const DevsimMatch choice = DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A);
    ASSERT_TRUE(sim->WaitForRequest(choice));
    ASSERT_TRUE(WaitForTheNextPoll());
    const std::vector<DevsimFrame> frames = sim->Requests();
    const auto written =
        std::find_if(frames.begin(), frames.end(), [&](const DevsimFrame& f) { return choice.Matches(f); });
    EXPECT_EQ(
        std::count_if(frames.begin(), written, [](const DevsimFrame& f) { return DevsimMatch::IdlePoll().Matches(f); }),
        3)
        << "the held poll went out once, and the click's write after its reply";
    EXPECT_EQ(sim->Device().State().sys[SYS_CUR_INPUT], input);
    EXPECT_EQ(0u, ui.Count(WM_LINK_LOST));
    view->StopIoThread(TRUE);
    EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
  }
}

// The window thread clears the queue while a record's reply is held (a
// disconnect, a lost link, a failed version check) and queues the next
// records. The reply, released after the clear, ends the cleared record's
// exchange and nothing else: a read's data lands nowhere, a write's
// acknowledge releases none of the records queued since. The next records
// go out after it, in order, and are answered by their own replies.
TEST_F(HeldReplyTest, AReplyAfterAClearNeitherReleasesNorFillsAnything) {
  const std::vector<BYTE> atTheRead(MUSIC_RECORD_SIZE, 0x21), afterTheClear(MUSIC_RECORD_SIZE, 0x42);
  struct Case {
    const char* name;
    DevsimMatch held;  // the cleared record's reply and the first next record's
    std::function<std::unique_ptr<CSendData>()> cleared;
    std::function<std::vector<std::unique_ptr<CSendData>>()> next;
  };
  const Case cases[] = {
      {"a read's data", DevsimMatch::BlockRead(FRAME_TYPE_MUSIC, 2),
       [] { return BuildBlockReadFrame(0, FRAME_TYPE_MUSIC, 2, TRUE, TRUE); },
       [] {
         std::vector<std::unique_ptr<CSendData>> records;
         records.push_back(BuildBlockReadFrame(0, FRAME_TYPE_MUSIC, 2, TRUE, TRUE));
         return records;
       }},
      {"a write's acknowledge", DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT),
       [] { return BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 2, 1); },
       [] {
         std::vector<std::unique_ptr<CSendData>> records;
         records.push_back(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 3, 2));
         records.push_back(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 4, 3));
         return records;
       }},
  };
  for (Transport transport : kTransports) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(transport)) + ": " + c.name);
      TearDown();
      SetUp();
      sim->Device().ModifyState(
          [&](CDevsimState& state) { state.SetRecord(0, FRAME_TYPE_MUSIC, 2, atTheRead.data(), atTheRead.size()); });
      sim->Device().AddFault({c.held, DevsimFault::Hold, 1, 2});
      const std::vector<BYTE> before(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + MUSIC_RECORD_SIZE);
      ASSERT_TRUE(Connect(transport));
      std::vector<std::unique_ptr<CSendData>> first;
      first.push_back(c.cleared());
      Queue(std::move(first));
      ASSERT_TRUE(sim->WaitForHeldReply(1));
      sim->Device().ModifyState([&](CDevsimState& state) {
        state.SetRecord(0, FRAME_TYPE_MUSIC, 2, afterTheClear.data(), afterTheClear.size());
      });
      std::vector<std::unique_ptr<CSendData>> next = c.next();
      const std::vector<BYTE> nextFrame = next.front()->GetFrame();
      const int nextCount = static_cast<int>(next.size());
      EXPECT_TRUE(ReturnsWhileTheReplyIsHeld(*sim, [&] {
        CCriticalSectionGuard guard(g_csSendQueue);
        view->Command().ClearSendQueue();
        for (auto& record : next) view->Command().AddSendData(LinkOwn(std::move(record)));
      })) << "the clear waited for the held reply";
      sim->ReleaseHeldReplies();

      ASSERT_TRUE(sim->WaitForHeldReply(2)) << "the next record went out once the cleared one was answered";
      const HeadView queue = LookAtTheQueue(view->Command());
      EXPECT_EQ(queue.frame, nextFrame) << "the next record is still on the wire";
      EXPECT_TRUE(queue.awaited);
      EXPECT_EQ(queue.count, nextCount) << "the late reply released nothing";
      {
        CCriticalSectionGuard guard(g_csSendQueue);
        EXPECT_EQ(std::vector<BYTE>(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + MUSIC_RECORD_SIZE), before)
            << "the cleared read's data landed";
      }
      sim->ReleaseHeldReplies();
      ASSERT_TRUE(WaitForTheNextPoll());
      view->StopIoThread(TRUE);

      if (c.held.type == FRAME_TYPE_MUSIC) {
        EXPECT_EQ(std::vector<BYTE>(g_CurPreset.abyMusic[2], g_CurPreset.abyMusic[2] + MUSIC_RECORD_SIZE),
                  afterTheClear)
            << "the next read took its own data";
        EXPECT_EQ(sim->Requests(c.held).size(), 2u);
      } else {
        EXPECT_EQ(ItemWrites(FRAME_TYPE_OUTPUT, -1), (std::vector<int>{1, 2, 3})) << "each write once, in order";
      }
      EXPECT_EQ(0u, ui.Count(WM_LINK_LOST));
      EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
    }
  }
}

// A disconnect while a write's reply is held: the queue cleared and the
// thread stopped, in either order, both return at once, and the record on
// the wire is freed only once the thread has let go of it. The next link's
// records then go out in order, answered by their own replies.
TEST_F(HeldReplyTest, ADisconnectWhileAReplyIsHeldLeavesTheNextLinkInOrder) {
  struct Case {
    const char* name;
    bool clearFirst;
  } const cases[] = {
      {"stop, then clear (a lost link)", false},
      {"clear, then stop", true},
  };
  for (Transport transport : kTransports) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(transport)) + ": " + c.name);
      TearDown();
      SetUp();
      sim->Device().AddFault({DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 2, 1), DevsimFault::Hold, 1, 1});
      ASSERT_TRUE(Connect(transport));
      std::vector<std::unique_ptr<CSendData>> first;
      first.push_back(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 2, 1));
      Queue(std::move(first));
      ASSERT_TRUE(sim->WaitForHeldReply());
      auto clear = [&] {
        CCriticalSectionGuard guard(g_csSendQueue);
        view->Command().ClearSendQueue();
      };
      EXPECT_TRUE(ReturnsWhileTheReplyIsHeld(*sim, [&] {
        if (c.clearFirst) clear();
        view->StopIoThread(TRUE);
        if (!c.clearFirst) clear();
      })) << "the disconnect waited for the held reply";
      EXPECT_FALSE(view->HasIoThread());
      CloseLink(transport);

      // The next link: a fresh connection, as every connect makes one.
      ASSERT_TRUE(OpenLink(transport));
      std::vector<std::unique_ptr<CSendData>> next;
      next.push_back(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 3, 2));
      next.push_back(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 4, 3));
      Queue(std::move(next));
      view->StartIoThreadOnline();
      ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 4, 3)));
      ExpectTheThreeWritesOnceInOrder();
    }
  }
}

// A device that acknowledges a write twice, the copy right behind the
// acknowledge: the copy releases nothing, so the next write is still on the
// wire waiting for its own reply (held) while the window thread queues a
// third, and each write goes out once, in order.
TEST_F(HeldReplyTest, ARepeatedReplyReleasesNoRecordQueuedBehindIt) {
  for (Transport transport : kTransports) {
    SCOPED_TRACE(Name(transport));
    TearDown();
    SetUp();
    sim->Device().AddFault({DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 2, 1), DevsimFault::Duplicate, 1, 1});
    sim->Device().AddFault({DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 3, 2), DevsimFault::Hold, 1, 1});
    ASSERT_TRUE(Connect(transport));
    std::vector<std::unique_ptr<CSendData>> records;
    records.push_back(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 2, 1));
    records.push_back(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 3, 2));
    const std::vector<BYTE> second = records.back()->GetFrame();
    Queue(std::move(records));
    ASSERT_TRUE(sim->WaitForHeldReply());
    EXPECT_TRUE(ReturnsWhileTheReplyIsHeld(*sim, [&] {
      CCriticalSectionGuard guard(g_csSendQueue);
      view->Command().AddSendData(LinkOwn(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 4, 3)));
    })) << "the edit waited for the held reply";
    const HeadView queue = LookAtTheQueue(view->Command());
    EXPECT_EQ(queue.frame, second) << "the copy of the first acknowledge released the second write";
    EXPECT_TRUE(queue.awaited);
    EXPECT_EQ(queue.count, 2);
    sim->ReleaseHeldReplies();
    ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 4, 3)));
    ExpectTheThreeWritesOnceInOrder();
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
