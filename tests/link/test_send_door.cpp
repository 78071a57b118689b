// The link's phase and the door every send a user causes passes: the rule
// of each action, the decision in each phase, the phase's transitions and
// the globals that show it, and the door of the link view itself (what it
// queues, holds, refuses and says) without a device.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "link/LinkSession.h"
#include "link/LinkView.h"
#include "link/SendDoor.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "support/ConnectRig.h"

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
  EXPECT_EQ(rules.size(), static_cast<size_t>(UserSend::FactoryReset) + 1);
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
    view->Command().AddSendData(BuildSystemReadFrame(subType, 0));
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

}  // namespace

}  // namespace KTV_SUITE_ID
