// The link's phase and the door every send a user causes passes: the rule
// of each action, the decision in each phase, the phase's transitions and
// the globals that show it, and the door of the link view itself (what it
// queues, holds, refuses and says) without a device.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <type_traits>
#include <set>
#include <string>
#include <vector>

#include "link/LinkSession.h"
#include "link/DoorPass.h"
#include "link/LinkView.h"
#include "link/SendDoor.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/ModeTableRead.h"
#include "model/SystemBytes.h"
#include "platform/Messages.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "support/LinkTestUtil.h"
#include "support/LinkViewTestAccess.h"
#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

constexpr LinkPhase kPhases[] = {LinkPhase::Closed,        LinkPhase::Connecting, LinkPhase::ReadingDevice,
                                 LinkPhase::ReadingPreset, LinkPhase::Online,     LinkPhase::Transferring,
                                 LinkPhase::FactoryReset,  LinkPhase::Updating};

const char* const kReadingText = "The device's data are being read: try again when the data transmission has ended.";
const char* const kUpdatingText = "The firmware is being updated: try again when the update has ended.";

TEST(SendDoorRules, EveryActionHasOneRuleInItsOwnPlace) {
  const std::vector<SendDoorRule>& rules = CSendDoor::Rules();
  std::set<std::string> names;
  for (size_t i = 0; i < rules.size(); ++i) {
    EXPECT_EQ(static_cast<size_t>(rules[i].action), i) << rules[i].name;
    EXPECT_TRUE(names.insert(rules[i].name).second) << rules[i].name;
    EXPECT_EQ(&CSendDoor::RuleOf(rules[i].action), &rules[i]);
  }
  EXPECT_EQ(rules.size(), static_cast<size_t>(kLastUserSend) + 1);
  // Only what writes a system item the read brings early can wait for it;
  // everything else the read would replace is refused.
  for (const SendDoorRule& rule : rules) {
    const bool systemItem = rule.action == UserSend::SystemItem || rule.action == UserSend::MasterLevel ||
                            rule.action == UserSend::InputMode || rule.action == UserSend::SourceButton ||
                            rule.action == UserSend::ModePreset;
    EXPECT_EQ(rule.whileAwaited, systemItem ? AwaitRule::HoldOnceRead : AwaitRule::Refuse) << rule.name;
  }
}

struct DecideCase {
  LinkPhase phase;
  bool stillToBeRead;
  DoorVerdict holdOnceRead;  // what a system item gets
  DoorVerdict refuse;        // what a whole-channel edit gets
};

const DecideCase kDecideCases[] = {
    {LinkPhase::Closed, false, DoorVerdict::Offline, DoorVerdict::Offline},
    {LinkPhase::Closed, true, DoorVerdict::Offline, DoorVerdict::Offline},
    // Connecting: the read is yet to bring everything.
    {LinkPhase::Connecting, false, DoorVerdict::Refuse, DoorVerdict::Refuse},
    {LinkPhase::Connecting, true, DoorVerdict::Refuse, DoorVerdict::Refuse},
    {LinkPhase::ReadingDevice, true, DoorVerdict::Refuse, DoorVerdict::Refuse},
    {LinkPhase::ReadingDevice, false, DoorVerdict::Hold, DoorVerdict::Refuse},
    {LinkPhase::ReadingPreset, true, DoorVerdict::Refuse, DoorVerdict::Refuse},
    {LinkPhase::ReadingPreset, false, DoorVerdict::Hold, DoorVerdict::Refuse},
    {LinkPhase::Online, false, DoorVerdict::Send, DoorVerdict::Send},
    {LinkPhase::Transferring, false, DoorVerdict::Send, DoorVerdict::Send},
    {LinkPhase::FactoryReset, false, DoorVerdict::Send, DoorVerdict::Send},
    {LinkPhase::Updating, false, DoorVerdict::Refuse, DoorVerdict::Refuse},
};

TEST(SendDoorRules, TheVerdictFollowsThePhaseAndWhatTheReadIsYetToBring) {
  for (const DecideCase& c : kDecideCases) {
    SCOPED_TRACE(std::string(LinkPhaseName(c.phase)) + (c.stillToBeRead ? ", still to be read" : ", read"));
    for (const SendDoorRule& rule : CSendDoor::Rules()) {
      const DoorVerdict expected = rule.whileAwaited == AwaitRule::HoldOnceRead ? c.holdOnceRead : c.refuse;
      const DoorState state{c.phase, c.stillToBeRead, true};
      EXPECT_EQ(CSendDoor::Decide(rule, state).verdict, expected) << rule.name;
    }
  }
}

// A table the door would follow to a fault is refused when it is first
// read: each row below breaks the rule in one way.
TEST(SendDoorRules, ATableThatWouldHoldWhatAReadReplacesIsAFault) {
  struct BadRow {
    const char* name;
    std::function<void(SendDoorRule&)> spoil;
    UserSend action;
  };
  const BadRow rows[] = {
      {"a whole-channel edit held", [](SendDoorRule& r) { r.whileAwaited = AwaitRule::HoldOnceRead; },
       UserSend::ChannelReset},
      {"the firmware held", [](SendDoorRule& r) { r.whileAwaited = AwaitRule::HoldOnceRead; },
       UserSend::FirmwareUpdate},
      {"an item no read brings held", [](SendDoorRule& r) { r.whileAwaited = AwaitRule::HoldOnceRead; },
       UserSend::FactoryReset},
      {"a held row that writes nothing", [](SendDoorRule& r) { r.systemItems.clear(); }, UserSend::MasterLevel},
      {"a row out of its place", [](SendDoorRule& r) { r.action = UserSend::Paste; }, UserSend::LinkCopy},
  };
  EXPECT_NO_THROW(CSendDoor::CheckRules(CSendDoor::Rules()));
  for (const BadRow& bad : rows) {
    SCOPED_TRACE(bad.name);
    std::vector<SendDoorRule> rules = CSendDoor::Rules();
    bad.spoil(rules[static_cast<size_t>(bad.action)]);
    EXPECT_THROW(CSendDoor::CheckRules(rules), std::logic_error);
  }
  std::vector<SendDoorRule> shorter = CSendDoor::Rules();
  shorter.pop_back();
  EXPECT_THROW(CSendDoor::CheckRules(shorter), std::logic_error);
}

// The mode buttons write the table whole: without the device's own there
// is nothing safe to send, online or once the read is through.
TEST(SendDoorRules, AModeIsRefusedWithItsReasonWhileTheDevicesTableIsNotHeld) {
  const SendDoorRule& mode = CSendDoor::RuleOf(UserSend::ModePreset);
  const SendDoorRule& item = CSendDoor::RuleOf(UserSend::SystemItem);
  for (LinkPhase phase : {LinkPhase::Online, LinkPhase::ReadingDevice, LinkPhase::ReadingPreset}) {
    SCOPED_TRACE(LinkPhaseName(phase));
    const DoorDecision refused{DoorVerdict::Refuse, DoorRefusal::NoDeviceModeTable};
    EXPECT_EQ(CSendDoor::Decide(mode, {phase, false, false}), refused);
    EXPECT_NE(CSendDoor::Decide(mode, {phase, false, true}).verdict, DoorVerdict::Refuse);
    EXPECT_NE(CSendDoor::Decide(item, {phase, false, false}).verdict, DoorVerdict::Refuse) << "only the table needs it";
  }
  const DoorDecision offline{DoorVerdict::Offline, DoorRefusal::None};
  EXPECT_EQ(CSendDoor::Decide(mode, {LinkPhase::Closed, false, false}), offline) << "offline the program changes";
  const DoorDecision reading{DoorVerdict::Refuse, DoorRefusal::DeviceDataAwaited};
  EXPECT_EQ(CSendDoor::Decide(mode, {LinkPhase::ReadingDevice, true, false}), reading) << "the read comes first";
}

// ---- The pass ------------------------------------------------------------------------

static_assert(!std::is_copy_constructible_v<CDoorPass> && !std::is_copy_assignable_v<CDoorPass>,
              "a pass is never copied and kept");
static_assert(std::is_move_constructible_v<CDoorPass>);

// ---- The session ------------------------------------------------------------------

class LinkSessionTest : public ::testing::Test {
protected:
  CConnectGlobalsScope scope;
  CLinkSession session;

  void ExpectViews(const char* where) {
    SCOPED_TRACE(where);
    EXPECT_EQ(g_bOnlineEdit.load(), session.IsOnline() ? 1 : 0);
    EXPECT_EQ(g_bBusy.load(), session.IsBusy() ? 1 : 0);
  }
};

TEST_F(LinkSessionTest, AConnectReadsBeforeItGoesOnline) {
  session.Open(LinkPhase::Connecting);
  EXPECT_EQ(session.Phase(), LinkPhase::Connecting);
  EXPECT_TRUE(session.IsAwaitingDeviceData());
  EXPECT_EQ(g_bBusy.load(), 1) << "the windows are covered from the link coming up";
  ExpectViews("connecting");
  EXPECT_FALSE(session.TakeDeviceData()) << "no read is under way yet";
  session.BeginDeviceRead();
  EXPECT_EQ(session.Phase(), LinkPhase::ReadingDevice);
  session.BeginPresetRead();
  EXPECT_EQ(session.Phase(), LinkPhase::ReadingDevice) << "the start-up read ends with the working preset's";
  ExpectViews("reading");
  EXPECT_TRUE(session.TakeDeviceData());
  EXPECT_EQ(session.Phase(), LinkPhase::Online);
  EXPECT_EQ(g_bOnlineEdit.load(), 1);
  EXPECT_EQ(g_bBusy.load(), 0);
  EXPECT_FALSE(session.TakeDeviceData()) << "a second notice changes nothing";
}

struct TransitionCase {
  const char* name;
  void (CLinkSession::*transition)();
  LinkPhase to;  // from Online
};

const TransitionCase kFromOnline[] = {
    {"preset read", &CLinkSession::BeginPresetRead, LinkPhase::ReadingPreset},
    {"transfer", &CLinkSession::BeginTransfer, LinkPhase::Transferring},
    {"factory reset", &CLinkSession::BeginFactoryReset, LinkPhase::FactoryReset},
    {"device read", &CLinkSession::BeginDeviceRead, LinkPhase::Online},
    {"end of a transfer", &CLinkSession::EndTransfer, LinkPhase::Online},
    {"close", &CLinkSession::Close, LinkPhase::Closed},
};

TEST_F(LinkSessionTest, FromOnlineEachTransitionGoesWhereItSays) {
  for (const TransitionCase& c : kFromOnline) {
    SCOPED_TRACE(c.name);
    session.Close();
    session.Open(LinkPhase::Connecting);
    session.BeginDeviceRead();
    ASSERT_TRUE(session.TakeDeviceData());
    (session.*c.transition)();
    EXPECT_EQ(session.Phase(), c.to);
    ExpectViews(c.name);
  }
}

TEST_F(LinkSessionTest, ABatchOrTheFactoryResetEndsOnlineAndOnlyThose) {
  for (void (CLinkSession::*begin)() : {&CLinkSession::BeginTransfer, &CLinkSession::BeginFactoryReset}) {
    session.Close();
    session.Open(LinkPhase::Connecting);
    session.BeginDeviceRead();
    session.TakeDeviceData();
    (session.*begin)();
    EXPECT_TRUE(session.IsOnline());
    EXPECT_TRUE(session.IsBusy());
    session.EndTransfer();
    EXPECT_EQ(session.Phase(), LinkPhase::Online);
  }
  session.Close();
  session.Open(LinkPhase::Connecting);
  session.EndTransfer();
  EXPECT_EQ(session.Phase(), LinkPhase::Connecting) << "the end of a batch does not end a read";
  session.Open(LinkPhase::Updating);
  EXPECT_EQ(session.Phase(), LinkPhase::Connecting) << "an open link is not opened again";
  session.Close();
  session.Open(LinkPhase::Updating);
  EXPECT_EQ(session.Phase(), LinkPhase::Updating);
  EXPECT_FALSE(session.IsBusy()) << "the update shows its own progress";
  EXPECT_FALSE(session.IsOnline());
  ExpectViews("updating");
}

// ---- The link view's door --------------------------------------------------------------

class LinkViewDoor : public ::testing::Test {
protected:
  void SetUp() override {
    view = std::make_unique<CHeadlessLinkView>();
    view->SetModelRoot(&doc.GetKTVData());
    g_nLinkMode = LINK_MODE_USB;
    g_bChinese = 0;
  }
  void TearDown() override {
    view->SetConnected(0);
    view.reset();
  }
  // The system writes in the queue, oldest first, each with its payload.
  std::vector<std::pair<int, std::vector<BYTE>>> TakeSystemWrites() {
    std::vector<std::pair<int, std::vector<BYTE>>> writes;
    CCriticalSectionGuard guard(g_csSendQueue);
    while (CSendData* head = view->Command().GetHeadSendData()) {
      const std::vector<BYTE>& f = head->GetFrame();
      if (f[FRAME_POS_COMMAND] == CMD_WRITE && f[FRAME_POS_TYPE] == FRAME_TYPE_SYSTEM) {
        const int length = f[FRAME_POS_LENGTH] | (f[FRAME_POS_LENGTH + 1] << 8);
        writes.push_back({f[FRAME_POS_CHANNEL],
                          std::vector<BYTE>(f.begin() + FRAME_POS_PAYLOAD, f.begin() + FRAME_POS_PAYLOAD + length)});
      }
      view->Command().RemoveHead();
    }
    return writes;
  }
  void QueueRead(int subType) {
    CCriticalSectionGuard guard(g_csSendQueue);
    view->Command().AddSendData(LinkOwn(BuildSystemReadFrame(subType, 0)));
  }

  CConnectGlobalsScope scope;
  CQRB517Doc doc;
  std::unique_ptr<CHeadlessLinkView> view;
};

TEST_F(LinkViewDoor, AnItemTheReadIsYetToBringIsRefusedWithTheReason) {
  view->EnterPhaseForTests(LinkPhase::ReadingDevice);
  QueueRead(SYS_SUB_BLOCK_B);
  view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
  view->SetMasterPending(TRUE);
  EXPECT_EQ(view->MsgTexts(), (std::vector<std::string>{kReadingText, kReadingText}));
  EXPECT_EQ(g_bMasterPending.load(), 0);
  EXPECT_EQ(view->Command().GetSendCount(), 1) << "only the read";
  view->ClearRecords();
  // The read's reply lands (the read leaves the queue): the same item is held.
  TakeSystemWrites();
  view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
  EXPECT_TRUE(view->MsgTexts().empty());
  EXPECT_EQ(view->Command().GetSendCount(), 0) << "held, not queued";
}

TEST_F(LinkViewDoor, AHeldItemGoesOutOnceWithWhatTheProgramHoldsWhenTheDataAreIn) {
  constexpr int kTimeB = 10;
  view->EnterPhaseForTests(LinkPhase::ReadingDevice);
  SetSysByte(kTimeB, 11);
  view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
  view->SetMasterPending(TRUE);
  view->SendSystemItem(SYS_SUB_BLOCK_A, 0);
  view->SetModePending(TRUE);
  EXPECT_EQ(view->Command().GetSendCount(), 0);
  SetSysByte(kTimeB, 42);  // the program's value when the data are in
  view->OnLinkMessage(WM_DATA_CURRENT, 0, 0);
  EXPECT_EQ(view->Session().Phase(), LinkPhase::Online);
  const auto writes = TakeSystemWrites();
  ASSERT_EQ(writes.size(), 2u) << "each item once";
  EXPECT_EQ(writes[0].first, SYS_SUB_BLOCK_A);
  EXPECT_EQ(writes[1].first, SYS_SUB_BLOCK_B);
  EXPECT_EQ(writes[1].second[kTimeB - SYS_BLOCK5_OFFSET], 42);
  EXPECT_TRUE(view->MsgTexts().empty());
}

// A status block the device gave before it heard an input choice shows the
// input the choice replaces: it is stale while the choice is held for the
// data as much as while it waits in the queue.
TEST_F(LinkViewDoor, AnInputChoiceHeldForTheDataCountsAsUnacknowledged) {
  const struct {
    const char* name;
    std::function<void(CHeadlessLinkView&)> choose;
  } choices[] = {
      {"a source button", [](CHeadlessLinkView& v) { v.SelectSourceMode(2, TRUE); }},
      {"a page's input item", [](CHeadlessLinkView& v) { v.SendSystemItem(SYS_SUB_BLOCK_A, 0); }},
      {"the input mode's pending send", [](CHeadlessLinkView& v) { v.SetModePending(TRUE); }},
  };
  for (const auto& c : choices) {
    SCOPED_TRACE(c.name);
    view->EnterPhaseForTests(LinkPhase::ReadingDevice);
    EXPECT_FALSE(view->IsInputChoiceUnacknowledged());
    c.choose(*view);
    EXPECT_EQ(view->Command().GetSendCount(), 0) << "held";
    EXPECT_TRUE(view->IsInputChoiceUnacknowledged()) << "held for the data";
    view->OnLinkMessage(WM_DATA_CURRENT, 0, 0);
    EXPECT_TRUE(view->IsInputChoiceUnacknowledged()) << "queued";
    EXPECT_FALSE(TakeSystemWrites().empty());
    EXPECT_FALSE(view->IsInputChoiceUnacknowledged()) << "acknowledged";
  }
}

TEST_F(LinkViewDoor, AConnectingLinkRefusesEverythingAndAClosedOneSendsNothingAndSaysNothing) {
  view->EnterPhaseForTests(LinkPhase::Connecting);
  view->SendSystemItem(SYS_SUB_BLOCK_A, 0);
  view->SelectSourceMode(2, TRUE);
  EXPECT_EQ(view->MsgTexts(), (std::vector<std::string>{kReadingText, kReadingText}));
  EXPECT_EQ(view->Command().GetSendCount(), 0);
  view->ClearRecords();
  view->SetConnected(0);
  view->SendSystemItem(SYS_SUB_BLOCK_A, 0);
  view->SelectSourceMode(3, TRUE);
  view->SetMasterPending(TRUE);
  EXPECT_TRUE(view->MsgTexts().empty());
  EXPECT_EQ(view->Command().GetSendCount(), 0);
  EXPECT_EQ(GetSysByte(SYS_CUR_INPUT), 3) << "offline the choice is the program's";
  EXPECT_EQ(g_bMasterPending.load(), 0);
}

TEST_F(LinkViewDoor, ARefusedSourceChoiceChangesNothing) {
  view->EnterPhaseForTests(LinkPhase::ReadingDevice);
  QueueRead(SYS_SUB_BLOCK_A);
  SetSysByte(SYS_CUR_INPUT, 1);
  view->SelectSourceMode(3, TRUE);
  EXPECT_EQ(GetSysByte(SYS_CUR_INPUT), 1);
  EXPECT_EQ(view->MsgTexts(), std::vector<std::string>{kReadingText});
  EXPECT_TRUE(view->InputChannelsShown().empty());
}

TEST_F(LinkViewDoor, OnlineEachActionGoesOutAtOnce) {
  view->EnterPhaseForTests(LinkPhase::Online);
  view->SendSystemItem(SYS_SUB_BLOCK_A, 0);
  view->SelectSourceMode(2, TRUE);
  const auto writes = TakeSystemWrites();
  ASSERT_EQ(writes.size(), 2u);
  EXPECT_EQ(writes[0].first, SYS_SUB_BLOCK_A);
  EXPECT_EQ(writes[1].first, SYS_SUB_BLOCK_A);
  EXPECT_EQ(writes[1].second[SYS_CUR_INPUT - SYS_BLOCK2_OFFSET], 2);
  view->SetMasterPending(TRUE);
  EXPECT_EQ(g_bMasterPending.load(), 1) << "the sync pass sends the level once for many moves";
  EXPECT_TRUE(view->MsgTexts().empty());
}

TEST_F(LinkViewDoor, DuringAnUpdateEveryActionIsRefusedWithTheUpdatesReason) {
  view->EnterPhaseForTests(LinkPhase::Updating);
  view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
  view->SendMusicChannel(0);
  view->LoadMachinePreset(2);
  EXPECT_EQ(view->MsgTexts(), (std::vector<std::string>{kUpdatingText, kUpdatingText, kUpdatingText}));
  EXPECT_EQ(view->Command().GetSendCount(), 0);
  g_bChinese = 1;
  view->ClearRecords();
  view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
  EXPECT_EQ(view->MsgTexts(), std::vector<std::string>{"正在更新固件，请在更新结束后再试。"});
}

TEST_F(LinkViewDoor, TheClosedLinkForgetsWhatWasHeld) {
  view->EnterPhaseForTests(LinkPhase::ReadingDevice);
  view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
  view->CloseSerial();  // the one reset every close goes through
  EXPECT_EQ(view->Session().Phase(), LinkPhase::Closed);
  view->EnterPhaseForTests(LinkPhase::ReadingDevice);
  view->OnLinkMessage(WM_DATA_CURRENT, 0, 0);
  EXPECT_TRUE(TakeSystemWrites().empty()) << "an item held for a closed link is not sent on the next";
}

// ---- What a pass may carry -------------------------------------------------------------

TEST_F(LinkViewDoor, APassMovedOnLeavesNothingBehindThatSends) {
  view->EnterPhaseForTests(LinkPhase::Online);
  CDoorPass pass = view->PassDoor(UserSend::SourceButton);
  ASSERT_TRUE(pass.Sends());
  EXPECT_TRUE(pass.Covers(SYS_SUB_BLOCK_A));
  EXPECT_TRUE(pass.Covers(SYS_SUB_BLOCK_B));
  EXPECT_FALSE(pass.Covers(SYS_SUB_ROLES));
  const CDoorPass kept = std::move(pass);
  EXPECT_TRUE(kept.Sends());
  EXPECT_FALSE(pass.Sends());  // NOLINT(bugprone-use-after-move): what a move leaves is the point
  view->DeliverSystemItem(pass, SYS_SUB_BLOCK_A);
  EXPECT_EQ(view->Command().GetSendCount(), 0);
}

// A pass queues only what its action's row writes: a path that took the
// pass of a harmless action for another is caught where it queues.
TEST_F(LinkViewDoor, APassQueuesOnlyWhatItsRowWrites) {
  view->EnterPhaseForTests(LinkPhase::Online);
  const CDoorPass level = view->PassDoor(UserSend::MasterLevel);
  EXPECT_THROW(view->DeliverSystemItem(level, SYS_SUB_ROLES), std::logic_error);
  EXPECT_THROW(view->QueueUserFrame(level, BuildBlockWriteFrame(0, FRAME_TYPE_OUTPUT, 2, TRUE, TRUE)),
               std::logic_error);
  const CDoorPass block = view->PassDoor(UserSend::ChannelBlock);
  EXPECT_THROW(view->QueueUserFrame(block, BuildSystemWriteFrame(SYS_SUB_ROLES, 0)), std::logic_error);
  EXPECT_EQ(view->Command().GetSendCount(), 0);
  view->QueueUserFrame(block, BuildBlockWriteFrame(0, FRAME_TYPE_OUTPUT, 2, TRUE, TRUE));
  view->DeliverSystemItem(level, SYS_SUB_BLOCK_B);
  EXPECT_EQ(view->Command().GetSendCount(), 2);
}

TEST_F(LinkViewDoor, APageSystemItemNamesItsItemAndAFixedRowTakesNoOther) {
  view->EnterPhaseForTests(LinkPhase::Online);
  EXPECT_THROW(view->PassDoor(UserSend::SystemItem), std::logic_error) << "which item would it hold?";
  const CDoorPass item = view->PassDoorForItem(SYS_SUB_BLOCK_B);
  EXPECT_EQ(item.Action(), UserSend::SystemItem);
  EXPECT_EQ(item.Items(), std::vector<int>{SYS_SUB_BLOCK_B});
  EXPECT_EQ(view->PassDoorForItem(SYS_SUB_WIFI_RESET).Action(), UserSend::FactoryReset);
  EXPECT_EQ(view->PassDoorForItem(SYS_SUB_MODE_TABLE).Action(), UserSend::ModePreset);
}

// A refusal shows a box: asked under the send-queue lock, it would hold
// the I/O thread for as long as the box is up.
TEST_F(LinkViewDoor, TheDoorIsNeverAskedUnderTheSendQueueLock) {
  view->EnterPhaseForTests(LinkPhase::Online);
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    EXPECT_THROW(view->PassDoor(UserSend::ChannelBlock), std::logic_error);
    EXPECT_THROW(view->SendSystemItem(SYS_SUB_BLOCK_A, 0), std::logic_error);
  }
  EXPECT_NO_THROW(view->SendSystemItem(SYS_SUB_BLOCK_A, 0));
  EXPECT_EQ(view->Command().GetSendCount(), 1);
}

// The sync pass holds the send-queue lock while it waits for the model's: a
// phase change made under the model's lock alone could deadlock with it, so
// every transition of the gate, from the link's open to its close,
// refuses it and changes nothing; under both locks in their order it goes.
TEST_F(LinkViewDoor, EveryPhaseChangeUnderTheModelsLockAloneIsAFault) {
  const struct {
    const char* name;
    LinkPhase from;
    std::function<void(CSendGate&)> change;
  } changes[] = {
      {"the link's open", LinkPhase::Closed, [](CSendGate& g) { g.Open(LinkPhase::Connecting); }},
      {"an update's open", LinkPhase::Closed, [](CSendGate& g) { g.Open(LinkPhase::Updating); }},
      {"the device's read", LinkPhase::Connecting, [](CSendGate& g) { g.BeginDeviceRead(); }},
      {"the data taken in", LinkPhase::ReadingDevice, [](CSendGate& g) { g.TakeDeviceData(); }},
      {"a preset read", LinkPhase::Online, [](CSendGate& g) { g.BeginPresetRead(); }},
      {"a transfer", LinkPhase::Online, [](CSendGate& g) { g.BeginTransfer(); }},
      {"its end", LinkPhase::Transferring, [](CSendGate& g) { g.EndTransfer(); }},
      {"the factory reset", LinkPhase::Online, [](CSendGate& g) { g.BeginFactoryReset(); }},
      {"the close", LinkPhase::Online, [](CSendGate& g) { g.Close(); }},
  };
  for (const auto& c : changes) {
    SCOPED_TRACE(c.name);
    view->EnterPhaseForTests(c.from);
    {
      CCriticalSectionGuard model(g_csModel);
      EXPECT_THROW(c.change(view->Gate()), std::logic_error);
    }
    EXPECT_EQ(view->Session().Phase(), c.from) << "a refused change changed the phase";
    {
      CCriticalSectionGuard queue(g_csSendQueue);
      CCriticalSectionGuard model(g_csModel);
      EXPECT_NO_THROW(c.change(view->Gate()));
    }
    EXPECT_NE(view->Session().Phase(), c.from);
  }
}

// What was asked before a question or a dialog is judged again against the
// link as it is once they close.
TEST_F(LinkViewDoor, APassJudgedAgainAfterThePhaseChangedFollowsTheLinkAsItIsNow) {
  view->EnterPhaseForTests(LinkPhase::Online);
  CDoorPass pass = view->PassDoor(UserSend::PresetLoad);
  ASSERT_TRUE(pass.Sends());
  pass = view->Rejudge(std::move(pass));
  EXPECT_TRUE(pass.Sends()) << "nothing changed";
  EXPECT_TRUE(view->MsgTexts().empty());
  view->EnterPhaseForTests(LinkPhase::Connecting);  // the link dropped and came back meanwhile
  pass = view->Rejudge(std::move(pass));
  EXPECT_TRUE(pass.Refused());
  EXPECT_EQ(pass.Action(), UserSend::PresetLoad);
  EXPECT_EQ(view->MsgTexts(), std::vector<std::string>{kReadingText});
}

// A pass is good only in the phase it was given in: one that outlived a
// phase change (a question or a dialog was open meanwhile) and reaches the
// queue without being judged again is a fault, whichever way it goes in,
// and nothing of it is queued.
TEST_F(LinkViewDoor, APassOfAnEarlierPhaseReachingTheQueueIsAFault) {
  const struct {
    const char* name;
    UserSend action;
    std::function<void(CHeadlessLinkView&, const CDoorPass&)> use;
  } paths[] = {
      {"a frame", UserSend::ChannelBlock,
       [](CHeadlessLinkView& v, const CDoorPass& pass) {
         v.QueueUserFrame(pass, BuildBlockWriteFrame(0, FRAME_TYPE_OUTPUT, 1, TRUE, TRUE));
       }},
      {"the master switch", UserSend::ChannelBlock,
       [](CHeadlessLinkView& v, const CDoorPass& pass) { v.Gate().SendMasterOn(pass, FALSE); }},
      {"a system item", UserSend::SourceButton,
       [](CHeadlessLinkView& v, const CDoorPass& pass) { v.DeliverSystemItem(pass, SYS_SUB_BLOCK_A); }},
      {"a channel sent whole", UserSend::ChannelBlock,
       [](CHeadlessLinkView& v, const CDoorPass& pass) { v.Transfers().SendMusicChannel(pass, 2); }},
      {"a preset's batch", UserSend::FileLoad,
       [](CHeadlessLinkView& v, const CDoorPass& pass) { v.Transfers().QueuePresetWrite(pass, 0, FALSE); }},
  };
  for (const auto& path : paths) {
    SCOPED_TRACE(path.name);
    view->EnterPhaseForTests(LinkPhase::Online);
    CDoorPass pass = view->PassDoor(path.action);
    ASSERT_TRUE(pass.Sends());
    view->Gate().BeginTransfer();  // another batch began while the question was open
    view->Gate().EndTransfer();
    EXPECT_THROW(path.use(*view, pass), std::logic_error);
    EXPECT_EQ(view->Command().GetSendCount(), 0) << "nothing of it was queued";
    pass = view->Rejudge(std::move(pass));
    EXPECT_NO_THROW(path.use(*view, pass)) << "judged again, it goes";
    EXPECT_GT(view->Command().GetSendCount(), 0);
    CCriticalSectionGuard guard(g_csSendQueue);
    view->Command().ClearSendQueue();
  }
}

// The view's queue takes only what the gate or the link let in.
TEST_F(LinkViewDoor, AFrameNobodyLetInIsRefusedByTheQueue) {
  view->EnterPhaseForTests(LinkPhase::Online);
  CCriticalSectionGuard guard(g_csSendQueue);
  EXPECT_THROW(view->Command().AddSendData(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 1, 1)), std::logic_error);
  EXPECT_EQ(view->Command().GetSendCount(), 0);
  view->Command().AddSendData(LinkOwn(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 1, 1)));
  EXPECT_EQ(view->Command().GetSendCount(), 1);
  view->Command().ClearSendQueue();
}

// The sync pass's fader and field edits pass the gate too: in a phase
// where its row sends, the model's record goes out with the sync pass's
// pass; in any other only the idle poll does and the model is not asked,
// so its stamps wait for the data to be in (or are dropped with the link).
// A record the row does not write is a fault.
TEST_F(LinkViewDoor, TheSyncPassSendsOnlyWhereItsRowSendsWithItsPass) {
  int asked = 0;
  int sub = -1;  // the system item the model offers, or a channel item
  view->SetChangeSource([&]() -> std::unique_ptr<CSendData> {
    ++asked;
    return sub < 0 ? BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 1, 1) : BuildSystemWriteFrame(sub, 0);
  });
  const struct {
    LinkPhase phase;
    bool sends;
  } phases[] = {
      {LinkPhase::Closed, false},        {LinkPhase::Connecting, false},  {LinkPhase::ReadingDevice, false},
      {LinkPhase::ReadingPreset, false}, {LinkPhase::Updating, false},    {LinkPhase::Online, true},
      {LinkPhase::Transferring, true},   {LinkPhase::FactoryReset, true},
  };
  for (const auto& p : phases) {
    SCOPED_TRACE(LinkPhaseName(p.phase));
    view->EnterPhaseForTests(p.phase);
    asked = 0;
    CCriticalSectionGuard guard(g_csSendQueue);
    const std::unique_ptr<CSendData> record = view->Gate().NextSyncRecord();
    ASSERT_NE(record, nullptr);
    const std::vector<BYTE>& f = record->GetFrame();
    if (p.sends) {
      EXPECT_EQ(asked, 1);
      EXPECT_EQ(f[FRAME_POS_TYPE], FRAME_TYPE_OUTPUT);
      EXPECT_EQ(record->Admission(), SendAdmission::User);
    } else {
      EXPECT_EQ(asked, 0) << "the model was asked for what may not go";
      EXPECT_EQ(f[FRAME_POS_CHANNEL], SYS_SUB_STATUS) << "only the idle poll";
      EXPECT_EQ(record->Admission(), SendAdmission::Link);
    }
  }
  view->EnterPhaseForTests(LinkPhase::Online);
  CCriticalSectionGuard guard(g_csSendQueue);
  for (int written : {SYS_SUB_BLOCK_A, SYS_SUB_BLOCK_B, SYS_SUB_PRESET_NAME}) {
    sub = written;
    EXPECT_NO_THROW(view->Gate().NextSyncRecord()) << written;
  }
  sub = SYS_SUB_ROLES;
  EXPECT_THROW(view->Gate().NextSyncRecord(), std::logic_error) << "the sync pass never writes the roles";
}

// An edit made online and not sent yet when a stored preset's read begins
// changed the preset the read replaces: it is dropped with it, so it does
// not go out after the read, packed from the stored preset's values and
// renaming it "Custom" on the device.
TEST_F(LinkViewDoor, AnEditThePresetReadReplacesDoesNotGoOutAfterIt) {
  view->EnterPhaseForTests(LinkPhase::Online);
  doc.GetKTVData().LoadImage(&g_CurPreset, 0);
  CKTV_OutData* out = doc.GetKTVData().GetOutData(1);
  ASSERT_NE(out, nullptr);
  out->SetGain(static_cast<short>(out->GetGain() + 5));
  ASSERT_NE(out->GetBasicStamp(), 0) << "stamped online";
  CLinkViewTestAccess::ReadStoredPreset(*view, 2);
  EXPECT_EQ(view->Session().Phase(), LinkPhase::ReadingPreset);
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    view->Command().ClearSendQueue();  // the read's replies, as the device gives them
  }
  view->OnLinkMessage(WM_DATA_CURRENT, 0, 0);
  ASSERT_EQ(view->Session().Phase(), LinkPhase::Online);
  CCriticalSectionGuard guard(g_csSendQueue);
  view->Command().ClearSendQueue();
  const std::unique_ptr<CSendData> next = view->Gate().NextSyncRecord();
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->GetFrame()[FRAME_POS_CHANNEL], SYS_SUB_STATUS) << "only the idle poll is left";
  EXPECT_EQ(g_bPresetDirty.load(), 0);
}

// The mode table goes out whole: a mode asked while the program does not
// hold the device's own table says why, instead of dropping the click.
TEST_F(LinkViewDoor, AModeWithoutTheDevicesTableIsRefusedWithItsReason) {
  view->EnterPhaseForTests(LinkPhase::Online);
  g_bWholeModeTableRead = 0;
  view->SendSystemItem(SYS_SUB_MODE_TABLE, 0);
  EXPECT_EQ(view->MsgTexts(),
            std::vector<std::string>{
                "The device's mode table could not be read: the mode cannot be changed from the program."});
  EXPECT_EQ(view->Command().GetSendCount(), 0);
  view->ClearRecords();
  g_bWholeModeTableRead = 1;
  view->SendSystemItem(SYS_SUB_MODE_TABLE, 0);
  EXPECT_TRUE(view->MsgTexts().empty());
  EXPECT_EQ(view->Command().GetSendCount(), 1);
}

// A file written while the device's data are read would keep the device's
// name over the program's own values: every view refuses it, with the reason.
TEST_F(LinkViewDoor, NoFileIsWrittenFromWhatTheReadHasNotBrought) {
  CPlatformTempDir dir;
  const std::string preset = dir.File("read.qjas");
  const std::string map = dir.File("read.qjac");
  view->EnterPhaseForTests(LinkPhase::ReadingDevice);
  EXPECT_FALSE(view->SavePresetFileTo(preset, "read"));
  EXPECT_FALSE(view->SaveOutputMapFileTo(map));
  EXPECT_FALSE(std::filesystem::exists(preset));
  EXPECT_FALSE(std::filesystem::exists(map));
  ASSERT_EQ(view->MsgTexts().size(), 2u);
  EXPECT_EQ(view->MsgTexts()[0],
            "The device's data are still being read: the file would not hold them. Save it when the data "
            "transmission has ended.");
  view->ClearRecords();
  view->EnterPhaseForTests(LinkPhase::Online);
  EXPECT_TRUE(view->SavePresetFileTo(preset, "read"));
  EXPECT_TRUE(std::filesystem::exists(preset));
  EXPECT_TRUE(view->MsgTexts().empty());
}

}  // namespace

}  // namespace KTV_SUITE_ID
