// The start-up read's queueing and reply handlers on their own, without a
// device: what each queues, with which progress positions, and what each
// reply does to the device data and the pages.
#include <array>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "protocol/WireFrame.h"
#include "model/DataDefine.h"
#include "model/OutputLevelReadings.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "protocol/ReadRequestFrames.h"
#include "support/ConnectRig.h"
#include "support/LinkTestUtil.h"
#include "tools/devsim/DevsimState.h"

namespace KTV_SUITE_ID {

namespace {

struct Queued {
  std::string header;  // "A2 3/00 p3 f00"
  int pos;
  bool last;
  std::vector<BYTE> payload;
};

// Takes everything out of the view's send queue, oldest first.
std::vector<Queued> DrainQueue(CBareLinkView& view) {
  std::vector<Queued> out;
  CCriticalSectionGuard guard(g_csSendQueue);
  while (CSendData* head = view.Command().GetHeadSendData()) {
    const std::vector<BYTE>& f = head->GetFrame();
    char text[32];
    std::snprintf(text, sizeof text, "%02X %X/%02X p%d f%02X", f[FRAME_POS_COMMAND], f[FRAME_POS_TYPE],
                  f[FRAME_POS_CHANNEL], f[FRAME_POS_PRESET], f[FRAME_POS_ITEM]);
    const int length = f[FRAME_POS_LENGTH] | (f[FRAME_POS_LENGTH + 1] << 8);
    out.push_back({text, head->GetProgressPos(), head->IsLastInBatch(g_nLinkMode) != 0,
                   std::vector<BYTE>(f.begin() + FRAME_POS_PAYLOAD, f.begin() + FRAME_POS_PAYLOAD + length)});
    view.Command().RemoveHead();
  }
  return out;
}

std::vector<std::string> Headers(const std::vector<Queued>& queued) {
  std::vector<std::string> out;
  for (const auto& q : queued) out.push_back(q.header);
  return out;
}

class StartupHandlersTest : public ::testing::Test {
protected:
  void SetUp() override {
    view = std::make_unique<CHeadlessLinkView>();
    view->SetModelRoot(&doc.GetKTVData());
    view->SetConnected(1);  // as after a connect, without a thread
    g_nLinkMode = LINK_MODE_USB;
    g_pProgressCtrl = &progress;
  }
  void TearDown() override {
    g_pProgressCtrl = nullptr;
    view->SetConnected(0);
    view.reset();
  }
  CConnectGlobalsScope scope;
  CQRB517Doc doc;
  CProgressState progress;
  std::unique_ptr<CHeadlessLinkView> view;
};

TEST_F(StartupHandlersTest, ConnectReadIsTheConnectTestThenTheVersion) {
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    view->QueueReadAll(FALSE);
  }
  EXPECT_EQ(1, g_bConnectTest.load());
  const auto queued = DrainQueue(*view);
  EXPECT_EQ((std::vector<std::string>{"A2 9/CC p0 f00", "A2 9/04 p0 f00"}), Headers(queued));
  for (const auto& q : queued) EXPECT_EQ(0, q.pos);
}

TEST_F(StartupHandlersTest, FullReadCountsTwelveSystemReadsThenFourteenRecords) {
  view->Transfers().SetTransferCount(0);
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    view->QueueReadAll(TRUE);
    view->ReadPreset(0);
  }
  const auto queued = DrainQueue(*view);
  ASSERT_EQ(26u, queued.size());
  for (int i = 0; i < 26; ++i) {
    EXPECT_EQ(i, queued[static_cast<size_t>(i)].pos) << queued[static_cast<size_t>(i)].header;
    EXPECT_EQ(i == 25, queued[static_cast<size_t>(i)].last) << queued[static_cast<size_t>(i)].header;
  }
  EXPECT_EQ("A2 9/00 p1 f00", queued[0].header);
  EXPECT_EQ("A2 9/06 p0 f00", queued[10].header);
  EXPECT_EQ("A2 9/40 p0 f00", queued[11].header) << "the mode table after the roles";
  EXPECT_EQ("A2 3/00 p0 f77", queued[12].header);
  EXPECT_EQ("A2 4/07 p0 f77", queued[25].header);
  EXPECT_EQ(25, progress.GetUpper());
  EXPECT_EQ(0, progress.GetPos());
  EXPECT_EQ(1, g_bBusy);
  EXPECT_EQ(0, g_bOnlineEdit) << "editing opens with the version check, not the read";
}

TEST_F(StartupHandlersTest, ReadingAStoredPresetIsFramedByMasterOffAndOn) {
  g_SysData[SYS_MASTER_ON] = 1;
  view->Transfers().SetTransferCount(7);  // left from an earlier batch
  view->ReadPreset(3);
  const auto queued = DrainQueue(*view);
  std::vector<std::string> expected = {"A1 9/05 p0 f00"};
  for (int ch = 0; ch < 6; ++ch) expected.push_back("A2 3/0" + std::to_string(ch) + " p3 f00");
  for (int ch = 0; ch < 8; ++ch) expected.push_back("A2 4/0" + std::to_string(ch) + " p3 f00");
  expected.push_back("A1 9/00 p0 f00");
  expected.push_back("A1 9/05 p0 f00");
  ASSERT_EQ(expected, Headers(queued));
  for (int i = 1; i <= 14; ++i) EXPECT_EQ(i - 1, queued[static_cast<size_t>(i)].pos);
  EXPECT_TRUE(queued[14].last);
  EXPECT_EQ(13, queued[15].pos) << "the name write shares the last record's position";
  EXPECT_EQ(13, progress.GetUpper());
  EXPECT_EQ(14, view->Transfers().TransferCount());
  // Block B carries the master byte: off first, then back as it was.
  const int masterInBlock = SYS_MASTER_ON - SYS_BLOCK5_OFFSET;
  EXPECT_EQ(0, queued.front().payload[masterInBlock]);
  EXPECT_EQ(1, queued.back().payload[masterInBlock]);
  EXPECT_EQ(1, g_SysData[SYS_MASTER_ON]);
  EXPECT_EQ(3, g_SysData[SYS_CUR_PRESET]);
  EXPECT_FALSE(doc.GetKTVData().IsCurrentLoaded()) << "nothing is sent until the preset is in";
}

TEST_F(StartupHandlersTest, ReadingWhileDisconnectedShowsTheFailureAndQueuesNothing) {
  view->SetConnected(0);
  view->ReadPreset(2);
  EXPECT_EQ(0, view->Command().GetSendCount());
  EXPECT_EQ((std::vector<std::string>{"Connection failure!"}), view->MsgTexts());
  EXPECT_EQ(LinkPhase::Closed, view->Session().Phase());
  EXPECT_EQ(0, g_bBusy);
}

TEST_F(StartupHandlersTest, VersionNoticeAfterTheLinkClosedQueuesNothing) {
  std::memcpy(g_DevVersion, "DAZU-ZE2.00", 11);
  view->SetConnected(0);
  view->OnLinkMessage(WM_VERSION_CHECK, 0, 0);
  EXPECT_EQ(0, view->Command().GetSendCount());
  EXPECT_EQ(0, g_bBusy);
  EXPECT_EQ(0, g_bOnlineEdit);
  EXPECT_TRUE(view->MsgBoxes().empty());
  // The same notice while connecting starts the full read, once.
  view->EnterPhaseForTests(LinkPhase::Connecting);
  view->OnLinkMessage(WM_VERSION_CHECK, 0, 0);
  EXPECT_EQ(26, view->Command().GetSendCount());
  EXPECT_EQ(0, g_bOnlineEdit) << "editing opens when the read is in";
  EXPECT_EQ(LinkPhase::ReadingDevice, view->Session().Phase());
  view->OnLinkMessage(WM_VERSION_CHECK, 0, 0);
  EXPECT_EQ(26, view->Command().GetSendCount()) << "a second notice reads nothing more";
  DrainQueue(*view);
}

TEST_F(StartupHandlersTest, RepeatedRoleIsDroppedAndWrittenBack) {
  const BYTE roles[8] = {0x06, 0x0C, 0x06, 0x12, 0x16, 0x17, 0x00, 0x00};
  std::memcpy(g_SysData + SYS_OUT_ROLES, roles, sizeof roles);
  g_SysData[SYS_INPUT_FLAG] = 1;
  g_SysData[SYS_CUR_INPUT] = 4;
  g_SysData[SYS_INPUT_MODE] = 2;
  g_bMapLock = 1;
  view->OnLinkMessage(WM_SYSTEM_DATA, 0, 0);
  EXPECT_EQ(0, g_SysData[SYS_OUT_ROLES + 2]) << "the later output loses the repeated role";
  EXPECT_EQ(0x06, g_SysData[SYS_OUT_ROLES + 0]);
  EXPECT_EQ(0x12, g_SysData[SYS_OUT_ROLES + 3]);
  EXPECT_EQ(0, g_SysData[SYS_INPUT_FLAG]);
  EXPECT_EQ(0, g_bMapLock);
  EXPECT_EQ(4, g_nCurInCh);
  EXPECT_EQ(2, g_nInMode);
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    EXPECT_EQ(g_SysData[SYS_OUT_ROLES + i], doc.GetKTVData().GetOutData(i)->GetSpeakerType()) << "output " << i;
  }
  const auto queued = DrainQueue(*view);
  ASSERT_EQ((std::vector<std::string>{"A1 9/06 p0 f00"}), Headers(queued)) << "and no name write";
  EXPECT_EQ(0, queued[0].payload[2]);
}

TEST_F(StartupHandlersTest, DistinctRolesQueueNothing) {
  const BYTE roles[8] = {0x06, 0x0C, 0x07, 0x12, 0x00, 0x00, 0x00, 0x00};
  std::memcpy(g_SysData + SYS_OUT_ROLES, roles, sizeof roles);
  g_SysData[SYS_CUR_INPUT] = 200;  // no such input: the pages keep theirs
  g_nCurInCh = 1;
  view->OnSystemData();
  EXPECT_EQ(1, g_nCurInCh);
  EXPECT_TRUE(Headers(DrainQueue(*view)).empty()) << "the name just read is not written back";
}

// A source the device's input cannot take stands as none, and showing it
// writes nothing back.
TEST_F(StartupHandlersTest, ADeviceSourceItsInputCannotTakeStandsAsNoneAndNothingIsWritten) {
  const BYTE roles[8] = {0x06, 0x0C, 0x07, 0x12, 0x00, 0x00, 0x00, 0x00};
  std::memcpy(g_SysData + SYS_OUT_ROLES, roles, sizeof roles);
  g_SysData[SYS_CUR_INPUT] = 2;  // Phone in input mode 1, mixing Phone
  g_SysData[SYS_INPUT_MODE] = 1;
  g_SysData[SYS_INPUT_SOURCE] = 2;
  view->OnSystemData();
  EXPECT_EQ(2, g_nCurInCh);
  EXPECT_EQ(SYS_SOURCE_NONE, g_SysData[SYS_INPUT_SOURCE]);
  EXPECT_EQ(INPUT_SOURCE_NONE, g_InputSourceTable.GetCurrentSource());
  EXPECT_TRUE(Headers(DrainQueue(*view)).empty());
}

// The mode table's notice shows the device's mode and takes its input; the
// roles it did not bring stay as they are and nothing is written back.
TEST_F(StartupHandlersTest, ModeTableArrivedShowsItsModeAndLeavesTheRolesAlone) {
  const BYTE roles[8] = {0x06, 0x0C, 0x06, 0x12, 0x00, 0x00, 0x00, 0x00};
  std::memcpy(g_SysData + SYS_OUT_ROLES, roles, sizeof roles);
  g_SysData[SYS_CUR_INPUT] = 4;
  g_SysData[SYS_INPUT_MODE] = 2;
  g_bMapLock = 1;
  g_ModeData[MODE_DATA_CUR_MODE] = 3;
  view->OnLinkMessage(WM_SYSTEM_DATA, SYS_SUB_MODE_TABLE, 0);
  EXPECT_EQ(std::vector<int>{3}, view->ModesShown());
  EXPECT_EQ(4, g_nCurInCh);
  EXPECT_EQ(2, g_nInMode);
  EXPECT_EQ(0, std::memcmp(g_SysData + SYS_OUT_ROLES, roles, sizeof roles)) << "the roles are not this reply's";
  EXPECT_EQ(1, g_bMapLock);
  EXPECT_TRUE(Headers(DrainQueue(*view)).empty());
}

// The table goes out only while the one held is this link's device's: a new
// link's read forgets it until the device's table is in again.
TEST_F(StartupHandlersTest, TheModeTableIsWrittenOnlyWhileTheDevicesOwnIsHeld) {
  for (int i = 0; i < MODE_DATA_SIZE; ++i) g_ModeData[i] = static_cast<BYTE>(i + 7);
  const struct {
    const char* name;
    std::function<void()> before;
    std::vector<std::string> frames;
  } cases[] = {
      {"never read", [] {}, {}},
      {"read", [] { g_bWholeModeTableRead = 1; }, {"A1 9/40 p0 f00"}},
      {"read, then a new link",
       [this] {
         g_bWholeModeTableRead = 1;
         CCriticalSectionGuard guard(g_csSendQueue);
         view->QueueReadAll(FALSE);
         DrainQueue(*view);
       },
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_bWholeModeTableRead = 0;
    c.before();
    view->SendSystemItem(SYS_SUB_MODE_TABLE, 0);
    view->SendSystemItem(SYS_SUB_BLOCK_A, 0);
    const auto queued = DrainQueue(*view);
    std::vector<std::string> expected = c.frames;
    expected.push_back("A1 9/02 p0 f00");  // other items go out as ever
    EXPECT_EQ(expected, Headers(queued));
    if (!c.frames.empty()) {
      EXPECT_EQ(std::vector<BYTE>(g_ModeData, g_ModeData + MODE_DATA_SIZE), queued[0].payload);
    }
  }
}

struct StatusCase {
  int length;
  int channel;  // status byte 14
  int source;   // status byte 15
  bool shown;
  int taken;  // the source byte that stands (255: none)
};

TEST_F(StartupHandlersTest, StatusReplyMovesThePagesOnlyForAnotherValidInput) {
  const StatusCase cases[] = {
      {16, 1, 255, true, 255},                         // the device switched to input 1, no source
      {16, 3, 4, true, 4},     {16, 3, 2, true, 255},  // a source input 3 cannot take stands as none
      {16, 2, 2, true, 255},                           // nor can an input be its own source
      {16, 0, 255, false, 5},                          // the input the pages show already
      {12, 1, 255, false, 5},                          // a short block only moves the lamps
      {16, 9, 1, false, 5},                            // no such input
  };
  for (const StatusCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.length) + " bytes, input " + std::to_string(c.channel) + ", source " +
                 std::to_string(c.source));
    view->ClearRecords();
    g_nCurInCh = 0;
    g_SysData[SYS_INPUT_MODE] = 0;
    g_SysData[SYS_INPUT_FLAG] = 1;
    g_SysData[SYS_INPUT_SOURCE] = 5;
    g_anDeviceStatus[14] = c.channel;
    g_anDeviceStatus[15] = c.source;
    view->OnLinkMessage(WM_DEVICE_STATUS, 0, c.length);
    const auto shown = view->InputChannelsShown();
    if (!c.shown) {
      EXPECT_TRUE(shown.empty());
      EXPECT_EQ(1, g_SysData[SYS_INPUT_FLAG]);
      EXPECT_EQ(5, g_SysData[SYS_INPUT_SOURCE]);
      continue;
    }
    ASSERT_EQ(1u, shown.size());
    EXPECT_EQ(std::make_pair(c.taken, c.channel), shown[0]);
    EXPECT_EQ(c.channel, g_SysData[SYS_CUR_INPUT]) << "the program holds the device's input at once";
    EXPECT_EQ(0, g_SysData[SYS_INPUT_FLAG]);
    EXPECT_EQ(c.taken, g_SysData[SYS_INPUT_SOURCE]);
    EXPECT_EQ(c.taken == 255 ? INPUT_SOURCE_NONE : c.taken, g_InputSourceTable.GetCurrentSource());
    EXPECT_TRUE(Headers(DrainQueue(*view)).empty()) << "showing the device's report writes nothing";
  }
}

// The device's status block is judged as the view acts on it: an input
// choice of the program's made after the device gave the block (still to be
// sent, raised for the sync pass, held for the device's data, on the wire,
// or acknowledged after the block arrived) stands, since the device gave
// the block before it took the choice; the block is taken once the device
// took every choice before it gave the block. The lamps move either way.
TEST_F(StartupHandlersTest, AStatusTheDeviceGaveBeforeItTookAnInputChoiceLeavesTheChoiceStanding) {
  using Step = std::function<void(CHeadlessLinkView&)>;
  const auto queue = [](CHeadlessLinkView& v) { v.SendSystemItem(SYS_SUB_BLOCK_A); };
  const auto write = [](CHeadlessLinkView& v) {
    CCriticalSectionGuard guard(g_csSendQueue);
    v.Command().OnRequestWritten(*v.Command().GetHeadSendData());
  };
  const auto answer = [](CHeadlessLinkView& v, const LinkBytes& reply) {
    CCriticalSectionGuard guard(g_csSendQueue);
    ASSERT_TRUE(v.Command().ParseBytes(reply.data(), static_cast<int>(reply.size())));
  };
  const auto acknowledged = [&](CHeadlessLinkView& v) {
    queue(v);
    write(v);
    answer(v, LinkReply(CMD_ACK, 0, FRAME_TYPE_SYSTEM, SYS_SUB_BLOCK_A, 0, {}));
  };
  const struct {
    const char* name;
    LinkPhase phase;
    Step beforeTheBlock;
    Step afterTheBlock;
    bool taken;
  } cases[] = {
      {"no choice since", LinkPhase::Online, {}, {}, true},
      {"a choice still to be sent", LinkPhase::Online, {}, queue, false},
      {"a choice raised for the sync pass", LinkPhase::Online, {}, [](auto& v) { v.SetModePending(TRUE); }, false},
      {"a choice held for the device's data", LinkPhase::ReadingDevice, {}, queue, false},
      {"a choice on the wire",
       LinkPhase::Online,
       {},
       [&](auto& v) {
         queue(v);
         write(v);
       },
       false},
      {"a choice acknowledged after the block", LinkPhase::Online, {}, acknowledged, false},
      {"a choice acknowledged before the block", LinkPhase::Online, acknowledged, {}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    view->EnterPhaseForTests(c.phase);
    view->ClearRecords();
    // The program plays input 3 of the file it loaded, no source, the
    // file's input flag; the device still plays input 4 with source 1.
    g_nCurInCh = 2;
    const BYTE program[] = {2, 0, 3, 0, SYS_SOURCE_NONE};
    std::copy(std::begin(program), std::end(program), g_SysData);
    g_SysData[SYS_INPUT_FLAG] = 0x4B;
    if (c.beforeTheBlock) c.beforeTheBlock(*view);
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      view->Command().AddSendData(LinkOwn(BuildSystemReadFrame(SYS_SUB_STATUS, 0)));
    }
    write(*view);
    LinkBytes block(DEVICE_STATUS_SIZE, 0);
    block[14] = 3;
    block[15] = 1;
    answer(*view, LinkReply(CMD_DATA, 0, FRAME_TYPE_SYSTEM, SYS_SUB_STATUS, 0, block));
    if (c.afterTheBlock) c.afterTheBlock(*view);

    view->OnLinkMessage(WM_DEVICE_STATUS, 0, DEVICE_STATUS_SIZE);
    EXPECT_EQ(view->LampReadings().size(), 1u);
    const std::array<BYTE, 3> program3 = {g_SysData[SYS_CUR_INPUT], g_SysData[SYS_INPUT_SOURCE],
                                          g_SysData[SYS_INPUT_FLAG]};
    if (c.taken) {
      EXPECT_EQ(program3, (std::array<BYTE, 3>{3, 1, 0}));
      EXPECT_EQ(view->InputChannelsShown(), (std::vector<std::pair<int, int>>{{1, 3}}));
    } else {
      EXPECT_EQ(program3, (std::array<BYTE, 3>{2, SYS_SOURCE_NONE, 0x4B}));
      EXPECT_TRUE(view->InputChannelsShown().empty());
    }
    g_bModePending = 0;
    CCriticalSectionGuard guard(g_csSendQueue);
    view->Command().ClearSendQueue();
  }
}

// The lamps show what the notice carried, whatever the I/O thread stored in
// the status area since; a short block moves the lamps as well.
TEST_F(StartupHandlersTest, TheLampsShowTheReadingsTheStatusNoticeCarried) {
  int block[16] = {};
  const int readings[8] = {0x09, 0x19, 0x7F, 0, 0x40, 0x20, 0x10, 3};
  for (int i = 0; i < 8; ++i) block[6 + i] = readings[i];
  const WPARAM carried = COutputLevelReadings::FromStatus(block).Pack();
  for (int length : {16, 12}) {
    view->ClearRecords();
    for (int& byte : g_anDeviceStatus) byte = 0x55;  // a later block, stored meanwhile
    view->OnLinkMessage(WM_DEVICE_STATUS, carried, length);
    const auto shown = view->LampReadings();
    ASSERT_EQ(shown.size(), 1u) << length;
    for (int i = 0; i < 8; ++i) EXPECT_EQ(shown[0].Reading(i), readings[i]) << length << " bytes, output " << i + 1;
  }
}

TEST_F(StartupHandlersTest, StatusReplyAfterTheLinkClosedIsIgnored) {
  view->SetConnected(0);
  g_anDeviceStatus[14] = 2;
  view->OnDeviceStatus({}, 16);
  EXPECT_TRUE(view->InputChannelsShown().empty());
}

TEST_F(StartupHandlersTest, StoredPresetsArrivedWriteTheFileAndEndTheTransfer) {
  view->EnterPhaseForTests(LinkPhase::Transferring);
  ASSERT_EQ(1, g_bBusy);
  view->OnLinkMessage(WM_DATA_STORED, STORED_PRESET_COUNT, 0);
  EXPECT_EQ(1, view->StoredWrites());
  EXPECT_EQ(0, g_bBusy);
  EXPECT_EQ(LinkPhase::Online, view->Session().Phase());
  view->EnterPhaseForTests(LinkPhase::Transferring);
  view->OnLinkMessage(WM_QUEUE_PROGRESS, 0, 1);
  EXPECT_EQ(0, g_bBusy);
  EXPECT_EQ(LinkPhase::Online, view->Session().Phase());
}

TEST_F(StartupHandlersTest, CurrentPresetArrivedLoadsTheModelAndOpensEditing) {
  // What a device reply leaves in the current image: a valid, non-default record.
  CDevsimState device;
  device.SeedNonDefault(9);
  const std::vector<BYTE> reply = device.Record(0, RECORD_TYPE_OUTPUT, 5);
  ASSERT_EQ(static_cast<size_t>(OUT_RECORD_SIZE), reply.size());
  std::memcpy(g_CurPreset.Record(RECORD_TYPE_OUTPUT, 5), reply.data(), reply.size());
  view->EnterPhaseForTests(LinkPhase::ReadingDevice);
  ASSERT_EQ(0, g_bOnlineEdit);
  ASSERT_EQ(1, g_bBusy);
  g_bPresetDirty = 1;
  g_OutCopySource.SetSource(3);
  view->OnLinkMessage(WM_DATA_CURRENT, 0, 0);
  EXPECT_EQ(1, view->CurrentLoads());
  EXPECT_TRUE(doc.GetKTVData().IsCurrentLoaded());
  EXPECT_EQ(1, g_bOnlineEdit);
  EXPECT_EQ(0, g_bBusy);
  EXPECT_EQ(0, g_bPresetDirty);
  EXPECT_EQ(-1, g_OutCopySource.GetSource());
  // The model took the record: packing it again gives the reply's bytes
  // (the crossover item aside, which a tweeter role may raise).
  g_CurPreset.Clear();
  doc.GetKTVData().PackImage();
  const BYTE* packed = g_CurPreset.Record(RECORD_TYPE_OUTPUT, 5);
  for (int item = 0; item < OUT_ITEM_COUNT; ++item) {
    if (item == ITEM_CROSSOVER) continue;
    EXPECT_EQ(0, std::memcmp(reply.data() + item * ITEM_SIZE, packed + item * ITEM_SIZE, ITEM_SIZE)) << "item " << item;
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
