// Leaving the program while a preset file goes to the device. The device's
// master switch is off until the file's last record is in, so the close
// says first that a transfer is under way and what leaving now leaves on
// the device, from its records as they are: leaving then stops it there
// (the device keeps its output off and part of the file, and nothing more
// reaches it); staying lets it run to its end. An answer to that question
// given after the transfer ended, or after the link closed, is not acted
// on: the person hears what changed and is asked the exit question as it
// stands now; once leaving was agreed, the exit question's answer acts
// whatever became of the transfer meanwhile. The
// transfer's progress while the question is open (one more record, one
// more stored preset, however slow the device) is no reason to ask again:
// a Yes leaves. Only what leaving would leave changing in kind (one of the
// transfers ended) asks once more, and that question, opening right after
// the answer, takes no key or click meant for the one before.
#include "DeviceDialogRig.h"

#include "model/DataDefine.h"
#include "platform/CriticalSection.h"
#include "protocol/SystemLayout.h"
#include "shell/MainFrame.h"
#include "shell/MessageBox.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/SaveData_Dlg.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"

#include <QPushButton>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Output 4's block on the wire: the master switch off, part of the file in.
const char* const kLeavingEn =
    "A transfer with the device is under way (loading a preset file to the device). If you leave now, it stops "
    "where it is. The device's output is switched off. Its channels are partly the file's, partly what it held. "
    "Once the program has left, nothing is switched back on. Leave all the same?";
const char* const kLeavingCn =
    "正在与设备传输数据（将预置文件载入设备）。如果现在退出，传输将中止。设备的输出已关闭。其通道数据部分为文件的，部分"
    "为原来的。软件退出后不会重新打开任何开关。是否仍然退出?";
const char* const kEndedEn = "While the question was open, the transfer with the device ended.";
const char* const kClosedEn =
    "While the question was open, the link to the device closed before the transfer with it ended.";
// The device was plugged back and read in since (it holds the file's name, which the load sent first).
const char* const kReadSinceEn =
    "The device's data were read in since: the program now holds the device's preset \"Leaving\".";

class ExitDuringATransfer : public DeviceDialogTest {
protected:
  void PrepareDevice(CDevsimState& state) override {
    state.SeedNonDefault(43);
    state.sys[SYS_MASTER_ON] = 1;
  }
  void SetUp() override {
    DeviceDialogTest::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    ASSERT_TRUE(View().SavePresetFileTo(file, "Leaving"));
  }
  void TearDown() override {
    SetMessageBoxPresenter(nullptr);
    DeviceDialogTest::TearDown();
  }

  // The file goes to the device, which keeps back its answer to output 4:
  // the transfer is under way, the device's output off.
  void StartTheTransferHeld() {
    HoldNextReply({kDevsimWrite, kDevsimTypeOutput, 3, -1, 0});
    ASSERT_TRUE(View().LoadPresetFileFrom(file, "Leaving"));
    ASSERT_TRUE(WaitForTheHeldReply());
    ASSERT_TRUE(Covered());
    ASSERT_EQ(DeviceMaster(), 0);
    UseTheProgramsBoxes();
  }
  // The held answer goes; the transfer runs to its end.
  testing::AssertionResult LetTheTransferEnd() {
    sim->ReleaseHeldReplies();
    if (PumpUntil([this] { return View().Transfers().TransferUnderWay() == 0; })) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the transfer did not end; " << LinkLostReason();
  }
  // The device is pulled and the link closes, or the transfer runs to its end.
  testing::AssertionResult PullTheDeviceOrLetTheTransferEnd(bool pulled) {
    if (!pulled) return LetTheTransferEnd();
    sim->UnplugHid();
    if (!PumpUntil([this] { return !View().IsConnected(); })) return testing::AssertionFailure() << "still linked";
    PumpEvents();
    return testing::AssertionSuccess();
  }
  // Answers the exit question (CSaveData_Dlg) with `answer`, counting it.
  void AnswerTheExitQuestion(int answer) {
    answers.On<CSaveData_Dlg>([this, answer](CSaveData_Dlg& question) {
      ShowModalWindow(question);
      ++exitQuestions;
      ClickOnceItTakesInput(question, answer == SAVE_DATA_NO ? question.NoButton() : question.CancelButton());
    });
  }
  // Answers each of the program's boxes with its first button, keeping its
  // text, once `meanwhile` has run with the box open (told so far given).
  void AnswerBoxesAfter(std::vector<std::string>& told,
                        std::function<void(const std::vector<std::string>& told)> meanwhile) {
    answers.On<CMessageBox>([&told, meanwhile](CMessageBox& box) {
      ShowModalWindow(box);
      told.push_back(box.GetText());
      meanwhile(told);
      ClickOnceItTakesInput(box, *box.FirstButton());
    });
  }
  // The program's own message boxes answer the exit.
  void UseTheProgramsBoxes() { SetMessageBoxPresenter(&m_boxes); }
  CMainFrame& Frame() { return *rig->App().GetMainFrame(); }
  // The program has left: its window gone, its link shut, and nothing
  // reaches the device afterwards, whatever it answers.
  void ExpectTheProgramLeft() {
    EXPECT_FALSE(Frame().isVisible());
    ASSERT_TRUE(View().HasShutDownLink());
    const size_t left = Mark();
    sim->ReleaseHeldReplies();
    EXPECT_EQ(Mark(), left) << "sent after the program left";
  }
  BYTE DeviceMaster() const { return sim->Device().State().sys[SYS_MASTER_ON]; }

  CPlatformTempDir folder;
  std::string file = folder.File("leaving.qjas");
  int exitQuestions = 0;

private:
  CMessageBoxDialogPresenter m_boxes;
};

struct LeaveCase {
  const char* name;
  int chinese;
  bool leave;  // the transfer's question answered: leave now (else stay)
};

class EachAnswer : public ExitDuringATransfer, public testing::WithParamInterface<LeaveCase> {};

// The close asks about the transfer first, in the program's language and
// taking input under the cover. Leaving goes on to the exit question (NO:
// exit) and stops the transfer where it was: the device keeps its output
// off and nothing more reaches it. Staying keeps the program and lets the
// transfer run to its end: the device's output is on again and it holds
// the file.
TEST_P(EachAnswer, DoesWhatTheQuestionSaid) {
  const LeaveCase& c = GetParam();
  if (c.chinese) View().SetLanguage(TRUE);
  StartTheTransferHeld();
  if (HasFatalFailure()) return;
  std::vector<std::string> told;
  std::vector<bool> usable;
  AnswerBoxes(c.leave, told, usable);
  AnswerTheExitQuestion(SAVE_DATA_NO);
  Frame().close();
  PumpEvents();
  EXPECT_EQ(told, std::vector<std::string>{c.chinese ? kLeavingCn : kLeavingEn});
  EXPECT_EQ(usable, std::vector<bool>{true}) << "the question under the cover took no input";
  EXPECT_EQ(exitQuestions, c.leave ? 1 : 0);
  if (c.leave) {
    EXPECT_FALSE(Frame().isVisible());
    ASSERT_TRUE(View().HasShutDownLink());
    const size_t left = Mark();
    sim->ReleaseHeldReplies();
    EXPECT_EQ(DeviceMaster(), 0) << "the device's output as the transfer left it";
    EXPECT_EQ(Mark(), left) << "sent after the program left";
    return;
  }
  EXPECT_TRUE(Frame().isVisible());
  ASSERT_TRUE(LetTheTransferEnd());
  ASSERT_TRUE(WaitOnline());
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(DeviceMaster(), 1);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Answers, EachAnswer,
                         testing::Values(LeaveCase{"Leave", 0, true}, LeaveCase{"StayInChinese", 1, false},
                                         LeaveCase{"LeaveInChinese", 1, true}, LeaveCase{"Stay", 0, false}),
                         [](const testing::TestParamInfo<LeaveCase>& info) { return std::string(info.param.name); });

// The transfer's question is open when the transfer ends, or when the
// device is pulled and the link closes; the person then answers leave.
// That answer was about a transfer no longer under way: the person hears
// what changed (after the link's own notices, when it closed) and is asked
// the exit question as things stand, whose answer then acts.
struct ChangedCase {
  const char* name;
  bool pulled;  // the link closes (else the transfer ends)
  bool back;    // ... and the device is plugged back and read in
  int exitAnswer;
  bool closes;
};

class AnsweredAfterAChange : public ExitDuringATransfer, public testing::WithParamInterface<ChangedCase> {};

TEST_P(AnsweredAfterAChange, IsAskedAgainWithWhatChanged) {
  const ChangedCase& c = GetParam();
  StartTheTransferHeld();
  if (HasFatalFailure()) return;
  std::vector<std::string> told;
  AnswerBoxesAfter(told, [&](const std::vector<std::string>& said) {
    if (said.back() != kLeavingEn) return;
    ASSERT_TRUE(PullTheDeviceOrLetTheTransferEnd(c.pulled));
    if (!c.back) return;
    sim->PlugHid();
    ASSERT_TRUE(WaitOnline());
  });
  AnswerTheExitQuestion(c.exitAnswer);
  Frame().close();
  PumpEvents();
  std::vector<std::string> expected = {kLeavingEn};
  if (c.pulled) {
    expected.push_back("Connection failure!");
    expected.push_back(
        "The preset file was not loaded to the device whole. The device's output is switched off. Its channels are "
        "partly the file's, partly what it held. Once the device is connected again, the program shows what it "
        "holds: load the file again then. The program switches nothing back on by itself: switch the output on with "
        "the master switch of the output page once the device holds what you want.");
  }
  expected.push_back(!c.pulled ? kEndedEn : c.back ? std::string(kClosedEn) + " " + kReadSinceEn : kClosedEn);
  EXPECT_EQ(told, expected);
  EXPECT_EQ(exitQuestions, 1) << "the exit question asked after what changed";
  EXPECT_EQ(!Frame().isVisible(), c.closes);
  EXPECT_EQ(DeviceMaster(), c.pulled ? 0 : 1);
  if (!c.closes && !c.pulled) {
    EXPECT_TRUE(WaitOnline());
    EXPECT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(Changes, AnsweredAfterAChange,
                         testing::Values(ChangedCase{"EndedThenExit", false, false, SAVE_DATA_NO, true},
                                         ChangedCase{"EndedThenStay", false, false, SAVE_DATA_STAY, false},
                                         ChangedCase{"PulledThenExit", true, false, SAVE_DATA_NO, true},
                                         ChangedCase{"PulledAndBackThenExit", true, true, SAVE_DATA_NO, true}),
                         [](const testing::TestParamInfo<ChangedCase>& info) { return std::string(info.param.name); });

// Leaving the transfer agreed, the exit question stays open while the
// record on the wire at the Yes lands, or the device is pulled. That
// question asked nothing of the transfer, so its answer acts: the program
// leaves, without a word of what the person already agreed to (only the
// link's own notices of a pull), and the transfer stays where the Yes
// stopped it. A device pulled and plugged back meanwhile is read in again:
// the save question would now save the device's preset, so the person hears
// what happened and is asked again.
struct AfterLeavingCase {
  const char* name;
  bool pulled;  // the link closes (else the record on the wire at the Yes lands)
  bool back;    // ... and the device is plugged back and read
};

class ExitQuestionAfterLeaving : public ExitDuringATransfer, public testing::WithParamInterface<AfterLeavingCase> {};

TEST_P(ExitQuestionAfterLeaving, IsActedOnThoughTheTransferWentMeanwhile) {
  const AfterLeavingCase& c = GetParam();
  StartTheTransferHeld();
  if (HasFatalFailure()) return;
  std::vector<std::string> told;
  AnswerBoxesAfter(told, [](const std::vector<std::string>&) {});
  answers.On<CSaveData_Dlg>([this, &c](CSaveData_Dlg& question) {
    ShowModalWindow(question);
    if (++exitQuestions == 1) {
      if (c.pulled) {
        ASSERT_TRUE(PullTheDeviceOrLetTheTransferEnd(true));
      } else {
        sim->ReleaseHeldReplies();
        ASSERT_TRUE(WaitUntilQuiet());
      }
      if (c.back) {
        sim->PlugHid();
        ASSERT_TRUE(WaitOnline());
      }
    }
    ClickOnceItTakesInput(question, question.NoButton());
  });
  Frame().close();
  PumpEvents();
  ASSERT_FALSE(told.empty());
  EXPECT_EQ(told.front(), kLeavingEn);
  EXPECT_EQ(std::count(told.begin(), told.end(), std::string(kEndedEn)), 0) << testing::PrintToString(told);
  if (c.back) {
    EXPECT_EQ(told.back(), std::string(kClosedEn) + " " + kReadSinceEn) << testing::PrintToString(told);
  } else {
    EXPECT_EQ(std::count(told.begin(), told.end(), std::string(kClosedEn)), 0) << testing::PrintToString(told);
  }
  if (!c.pulled) {
    EXPECT_EQ(told.size(), 1u) << testing::PrintToString(told);
  }
  EXPECT_EQ(exitQuestions, c.back ? 2 : 1);
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_EQ(DeviceMaster(), 0) << "the device's output as the Yes left it";
}

INSTANTIATE_TEST_SUITE_P(Changes, ExitQuestionAfterLeaving,
                         testing::Values(AfterLeavingCase{"RecordOnTheWireLanded", false, false},
                                         AfterLeavingCase{"DevicePulled", true, false},
                                         AfterLeavingCase{"DevicePulledAndBack", true, true}),
                         [](const testing::TestParamInfo<AfterLeavingCase>& info) {
                           return std::string(info.param.name);
                         });

// A termination signal ends the save question unanswered after a Yes to
// leaving: the program closes without a question, and the transfer stays
// held until the link is shut down, so nothing more of it reaches the
// device.
TEST_F(ExitDuringATransfer, ATerminationDuringTheSaveQuestionKeepsTheTransferWhereTheYesLeftIt) {
  StartTheTransferHeld();
  if (HasFatalFailure()) return;
  std::vector<std::string> told;
  size_t atTheYes = 0;
  AnswerBoxesAfter(told, [&](const std::vector<std::string>&) { atTheYes = Mark(); });
  answers.On<CSaveData_Dlg>([this](CSaveData_Dlg& question) {
    ShowModalWindow(question);
    ++exitQuestions;
    sim->ReleaseHeldReplies();
    ASSERT_TRUE(WaitUntilQuiet());
    Frame().CloseWithoutQuestion();
  });
  Frame().close();
  PumpEvents();
  EXPECT_EQ(told, std::vector<std::string>{kLeavingEn});
  EXPECT_EQ(exitQuestions, 1);
  EXPECT_FALSE(Frame().isVisible());
  ASSERT_TRUE(View().HasShutDownLink());
  EXPECT_EQ(WriteFramesSince(atTheYes), std::vector<std::string>{}) << "sent after the Yes";
  CCriticalSectionGuard guard(g_csSendQueue);
  EXPECT_NE(View().Command().HeldThrough(), 0u) << "the transfer was let go as the program closed";
  EXPECT_EQ(DeviceMaster(), 0) << "the device's output as the Yes left it";
}

// The transfer goes on while the question is open, from output 4's block
// to the master switch's going back on the wire: what leaving leaves is
// the same in kind (the output off, or maybe still off, with part of the
// file), so the answer acts: the program leaves and the transfer stops.
TEST_F(ExitDuringATransfer, AnAnswerGivenAsTheTransferWentOnIsActedOn) {
  StartTheTransferHeld();
  if (HasFatalFailure()) return;
  std::vector<std::string> told;
  AnswerBoxesAfter(told, [this](const std::vector<std::string>& said) {
    if (said.size() != 1) return;
    HoldNextReply(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_B));
    sim->ReleaseHeldReplies();
    ASSERT_TRUE(WaitForTheHeldReply());
  });
  AnswerTheExitQuestion(SAVE_DATA_NO);
  Frame().close();
  PumpEvents();
  EXPECT_EQ(told, std::vector<std::string>{kLeavingEn});
  EXPECT_EQ(exitQuestions, 1);
  ExpectTheProgramLeft();
}

// Two transfers: the file's load, and input 3 sent whole behind it. The
// load ends while the question is open, the input's switch going off: what
// leaving would leave changed in kind, so the question is asked once more,
// saying so. It opens right after the answer: a key and a click meant for
// the first leave it open and unanswered; once it takes input, leave.
TEST_F(ExitDuringATransfer, AQuestionAskedAgainTakesNoKeyOrClickMeantForTheOneBefore) {
  StartTheTransferHeld();
  if (HasFatalFailure()) return;
  View().Transfers().SendMusicChannel(View().PassDoor(UserSend::ChannelBlock), 2);
  std::vector<std::string> told;
  bool openAfterEarlyInput = false;
  answers.On<CMessageBox>([&](CMessageBox& box) {
    ShowModalWindow(box);
    told.push_back(box.GetText());
    if (told.size() == 1) {
      HoldNextReply(DevsimMatch::ItemWrite(kDevsimTypeMusic, 2));
      sim->ReleaseHeldReplies();
      ASSERT_TRUE(WaitForTheHeldReply());
      return Click(*box.FirstButton());
    }
    SendKeyStrokeToWindow(&box, Qt::Key_Return);
    Click(*box.FirstButton());
    openAfterEarlyInput = !box.IsEnded();
    ClickOnceItTakesInput(box, *box.FirstButton());
  });
  AnswerTheExitQuestion(SAVE_DATA_NO);
  Frame().close();
  PumpEvents();
  ASSERT_EQ(told.size(), 2u) << testing::PrintToString(told);
  EXPECT_EQ(told[0].rfind("Transfers with the device are under way (loading a preset file to the device, sending "
                          "input 3). If you leave now, they stop where they are.",
                          0),
            0u)
      << told[0];
  EXPECT_EQ(told[1],
            "While the question was open, one of the transfers ended. A transfer with the device is under way (sending "
            "input 3). If you leave now, it stops where it is. The device's output is switched off. On the device, "
            "input 3 may be switched off. Input 3 keeps its old settings. Once the program has left, nothing is "
            "switched back on. Leave all the same?");
  EXPECT_TRUE(openAfterEarlyInput) << "a key or click meant for the first question answered the second unread";
  EXPECT_EQ(exitQuestions, 1);
  ExpectTheProgramLeft();
}

// A Yes to leaving stops the transfers there. The save question that
// follows is held open while the device answers the record that was on the
// wire at the Yes and the link goes on polling: nothing more of the
// transfers reaches the device. Leaving then leaves the device as the
// question said; staying lets the transfers go on from where they were
// held, each record sent once, and they end whole.
enum class Held {
  FilePartlySent,     // a preset file's load, its output 4 on the wire
  NothingReachedYet,  // input 3 sent whole, queued behind a poll on the wire
  StoreBehindASend,   // input 3 sent whole, its block on the wire, then a store as stored preset 2
};

// The save question's answer: NO (leave), Cancel (stay), or YES with the
// file dialog cancelled (stay).
enum class SaveAnswer { Leave, Stay, SaveCancelled };

struct HoldCase {
  const char* name;
  Held held;
  SaveAnswer answer;
  bool tcp;  // the device on the network (else on USB)
};

class HeldAfterTheYes : public ExitDuringATransfer, public testing::WithParamInterface<HoldCase> {
protected:
  bool OverTcp() const override { return GetParam().tcp; }
  void PrepareDevice(CDevsimState& state) override {
    ExitDuringATransfer::PrepareDevice(state);
    const char* const names[STORED_PRESET_COUNT] = {"One", "Two", "Three", "Four", "Five", "Six"};
    NameStoredPresets(state, names);
  }

  // The transfers of the case under way, the device answering none of
  // their records yet.
  void StartTheTransfers(Held held) {
    const CDoorPass send = View().PassDoor(UserSend::ChannelBlock);
    switch (held) {
      case Held::FilePartlySent: StartTheTransferHeld(); return;
      case Held::NothingReachedYet:
        HoldNextReply(DevsimMatch::IdlePoll());
        ASSERT_TRUE(WaitForTheHeldReply());
        View().Transfers().SendMusicChannel(send, 2);
        break;
      case Held::StoreBehindASend:
        HoldNextReply({kDevsimWrite, kDevsimTypeMusic, 2, -1, 0});
        View().Transfers().SendMusicChannel(send, 2);
        ASSERT_TRUE(WaitForTheHeldReply());
        ASSERT_TRUE(View().Transfers().StoreMachinePreset(2, "Held"));
        break;
    }
    ASSERT_NE(View().Transfers().TransferUnderWay(), 0u);
    UseTheProgramsBoxes();
  }
  // What the question says leaving leaves, in the words that tell the cases apart.
  static const char* LeavingSays(Held held) {
    switch (held) {
      case Held::FilePartlySent: return "Its channels are partly the file's, partly what it held.";
      case Held::NothingReachedYet: return "Nothing of it has reached the device yet.";
      case Held::StoreBehindASend: return "Nothing of saving stored preset 2 on the device has reached the device yet.";
    }
    return "";
  }
  // The device holds what the question said leaving leaves.
  void ExpectTheDeviceAsTheQuestionSaid(Held held, const CDevsimState& before) {
    const CDevsimState& now = sim->Device().State();
    switch (held) {
      case Held::FilePartlySent:
        EXPECT_EQ(now.sys[SYS_MASTER_ON], 0) << "the output as the question said: off";
        EXPECT_EQ(now.current, before.current) << "no more of the file than before the Yes";
        return;
      case Held::NothingReachedYet:
        EXPECT_EQ(now.sys[SYS_MASTER_ON], 1) << "nothing of the send reached the device";
        EXPECT_EQ(now.current, before.current);
        return;
      case Held::StoreBehindASend: EXPECT_EQ(now.stored[1], before.stored[1]) << "stored preset 2 as it was"; return;
    }
  }
  size_t Writes() const { return WriteFramesSince(0).size(); }
  // The writes of the transfers' records still queued, in order.
  std::vector<std::string> HeldRecords() {
    std::vector<std::string> held;
    CCriticalSectionGuard guard(g_csSendQueue);
    const unsigned newest = View().Transfers().TransferUnderWay();
    for (unsigned transfer = 1; transfer <= newest; ++transfer) {
      for (const CSendData* record : View().Command().QueuedOf(transfer))
        held.push_back(DevsimDescribe(DevsimMakeFrame(record->GetFrame())));
    }
    return held;
  }
  // `part` lies within `whole` in its order, each of its records once.
  static testing::AssertionResult SentOnceInOrder(const std::vector<std::string>& part,
                                                  const std::vector<std::string>& whole) {
    auto at = whole.begin();
    for (const std::string& record : part) {
      at = std::find(at, whole.end(), record);
      if (at == whole.end()) return testing::AssertionFailure() << record << " was not sent in its turn";
      ++at;
      // A record that carries a block is sent once: its copy would be a second send.
      const bool block = record.find("len 16") == std::string::npos && record.find("len 8") == std::string::npos;
      if (block && std::count(whole.begin(), whole.end(), record) != std::count(part.begin(), part.end(), record))
        return testing::AssertionFailure() << record << " was sent twice";
    }
    return testing::AssertionSuccess();
  }
};

TEST_P(HeldAfterTheYes, NothingMoreReachesTheDeviceWhileTheExitIsAnswered) {
  const HoldCase& c = GetParam();
  StartTheTransfers(c.held);
  if (HasFatalFailure()) return;
  std::vector<std::string> told;
  size_t atTheYes = 0;
  CDevsimState before;
  answers.On<CMessageBox>([&](CMessageBox& box) {
    ShowModalWindow(box);
    told.push_back(box.GetText());
    PumpUntil([&box] { return !box.IsTakingNoInput(); });
    atTheYes = Mark();
    before = sim->Device().State();
    Click(*box.FirstButton());
  });
  std::vector<std::string> sentWhileOpen;
  std::vector<std::string> held;
  answers.On<CSaveData_Dlg>([&](CSaveData_Dlg& question) {
    ShowModalWindow(question);
    ++exitQuestions;
    // The record on the wire at the Yes is answered; the link polls on.
    sim->ReleaseHeldReplies();
    ASSERT_TRUE(WaitUntilQuiet());
    sentWhileOpen = WriteFramesSince(atTheYes);
    held = HeldRecords();
    switch (c.answer) {
      case SaveAnswer::Leave: ClickOnceItTakesInput(question, question.NoButton()); break;
      case SaveAnswer::Stay: ClickOnceItTakesInput(question, question.CancelButton()); break;
      case SaveAnswer::SaveCancelled: ClickOnceItTakesInput(question, question.YesButton()); break;
    }
  });
  const CAnsweringFilePresenter noFileChosen;
  Frame().close();
  PumpEvents();
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  EXPECT_NE(told[0].find(LeavingSays(c.held)), std::string::npos) << told[0];
  EXPECT_EQ(exitQuestions, 1);
  EXPECT_EQ(sentWhileOpen, std::vector<std::string>{}) << "sent after the Yes";
  if (c.answer == SaveAnswer::Leave) {
    EXPECT_FALSE(Frame().isVisible());
    ASSERT_TRUE(View().HasShutDownLink());
    EXPECT_EQ(WriteFramesSince(atTheYes), std::vector<std::string>{}) << "sent after the Yes";
    ExpectTheDeviceAsTheQuestionSaid(c.held, before);
    return;
  }
  EXPECT_TRUE(Frame().isVisible());
  ASSERT_TRUE(PumpUntil([this] { return View().Transfers().TransferUnderWay() == 0; }))
      << "the transfers did not go on; " << LinkLostReason();
  ASSERT_TRUE(WaitOnline());
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_FALSE(held.empty());
  EXPECT_TRUE(SentOnceInOrder(held, WriteFramesSince(atTheYes)));
  EXPECT_EQ(DeviceMaster(), 1);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(
    Transfers, HeldAfterTheYes,
    testing::Values(HoldCase{"FilePartlySentThenLeave", Held::FilePartlySent, SaveAnswer::Leave, false},
                    HoldCase{"FilePartlySentThenStay", Held::FilePartlySent, SaveAnswer::Stay, false},
                    HoldCase{"FilePartlySentOverTcpThenLeave", Held::FilePartlySent, SaveAnswer::Leave, true},
                    HoldCase{"NothingReachedYetThenLeave", Held::NothingReachedYet, SaveAnswer::Leave, false},
                    HoldCase{"NothingReachedYetThenSaveCancelled", Held::NothingReachedYet, SaveAnswer::SaveCancelled,
                             false},
                    HoldCase{"NothingReachedYetOverTcpThenStay", Held::NothingReachedYet, SaveAnswer::Stay, true},
                    HoldCase{"StoreBehindASendThenLeave", Held::StoreBehindASend, SaveAnswer::Leave, false},
                    HoldCase{"StoreBehindASendThenStay", Held::StoreBehindASend, SaveAnswer::Stay, false}),
    [](const testing::TestParamInfo<HoldCase>& info) { return std::string(info.param.name); });

// An all-presets file loads to a slow device (each write answered after
// 100 ms); the person answers Yes 1.5 s or 3 s after the question opens,
// while the stored presets go by one after another. The answer acts: one
// question, in the program's language, and the program leaves with the
// device's output off as the transfer left it.
struct SlowCase {
  const char* name;
  int chinese;
  int recordsMeanwhile;  // writes the device answers while the question is open: 100 ms each
};

class ExitDuringASlowTransfer : public ExitDuringATransfer, public testing::WithParamInterface<SlowCase> {
protected:
  size_t Writes() const {
    const std::vector<DevsimFrame> frames = sim->Requests();
    return static_cast<size_t>(
        std::count_if(frames.begin(), frames.end(), [](const DevsimFrame& f) { return f.Command() == kDevsimWrite; }));
  }
};

TEST_P(ExitDuringASlowTransfer, ALeaveGivenAfterSomeSecondsIsActedOn) {
  const SlowCase& c = GetParam();
  if (c.chinese) View().SetLanguage(TRUE);
  const std::string allFile = folder.File("leaving.qjaa");
  ASSERT_TRUE(View().WriteAllPresetsFileTo(allFile));
  DevsimFaultRule slow;
  slow.match = {kDevsimWrite, -1, -1, -1, -1};
  slow.fault = DevsimFault::Delay;
  slow.times = 0;
  slow.delayMs = 100;
  sim->Device().AddFault(slow);
  const size_t before = Writes();
  ASSERT_TRUE(View().LoadAllPresetsFileFrom(allFile));
  ASSERT_TRUE(PumpUntil([&] { return Writes() >= before + 3; }));
  ASSERT_NE(View().Transfers().TransferUnderWay(), 0u);
  UseTheProgramsBoxes();
  std::vector<std::string> told;
  size_t writesWhileOpen = 0;
  answers.On<CMessageBox>([&](CMessageBox& box) {
    ShowModalWindow(box);
    told.push_back(box.GetText());
    // The time the person takes, in writes the slow device answers (a
    // question asked again after the transfer ended is answered at once).
    const size_t opened = Writes();
    PumpUntil([&] {
      return Writes() >= opened + static_cast<size_t>(c.recordsMeanwhile) || View().Transfers().TransferUnderWay() == 0;
    });
    if (told.size() == 1) writesWhileOpen = Writes() - opened;
    ClickOnceItTakesInput(box, *box.FirstButton());
  });
  AnswerTheExitQuestion(SAVE_DATA_NO);
  Frame().close();
  PumpEvents();
  ASSERT_EQ(told.size(), 1u) << testing::PrintToString(told);
  const std::string asked = c.chinese ? "正在与设备传输数据（将全部场景文件载入设备）。如果现在退出，传输将中止。"
                                      : "A transfer with the device is under way (loading an all-presets file to the "
                                        "device). If you leave now, it stops where it is.";
  EXPECT_EQ(told[0].rfind(asked, 0), 0u) << told[0];
  EXPECT_GE(writesWhileOpen, static_cast<size_t>(c.recordsMeanwhile));
  EXPECT_EQ(exitQuestions, 1);
  EXPECT_FALSE(Frame().isVisible());
  EXPECT_TRUE(View().HasShutDownLink());
  EXPECT_EQ(DeviceMaster(), 0) << "the device's output as the transfer left it";
}

INSTANTIATE_TEST_SUITE_P(Answers, ExitDuringASlowTransfer,
                         testing::Values(SlowCase{"AfterOneAndAHalfSeconds", 0, 15},
                                         SlowCase{"AfterThreeSeconds", 0, 30},
                                         SlowCase{"AfterOneAndAHalfSecondsInChinese", 1, 15},
                                         SlowCase{"AfterThreeSecondsInChinese", 1, 30}),
                         [](const testing::TestParamInfo<SlowCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace KTV_SUITE_ID
