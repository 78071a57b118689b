// The program's message box: buttons, texts, caption and self-closing by type
// and display code, and the answer to each way of closing it.
#include "controls/ControlServices.h"
#include "link/LinkGlobals.h"
#include "link/TransferCut.h"
#include "link/TransferCutNotice.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxRule.h"
#include "shell/MessageBox.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "platform/qt/MessageBoxQueue.h"
#include "shell/QRB517App.h"
#include "shell/SaveData_Dlg.h"
#include "shell/QRB517View.h"
#include "support/DevsimHarness.h"
#include "platform/qt/ImageGenerator.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtContrast.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QCoreApplication>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

class MessageBoxTest : public QtFixture {
protected:
  void TearDown() override { g_bChinese = 0; }
};

void SendKeyTo(QWidget& target, Qt::Key key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QCoreApplication::sendEvent(&target, &press);
}

enum class Close { First, Second, Escape, Return, WindowClose, Timer };

void CloseBy(CMessageBox& box, Close how) {
  switch (how) {
    case Close::First: box.FirstButton()->click(); break;
    case Close::Second: box.SecondButton()->click(); break;
    case Close::Escape: {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
      QCoreApplication::sendEvent(&box, &key);
      break;
    }
    case Close::Return: {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QCoreApplication::sendEvent(&box, &key);
      break;
    }
    case Close::WindowClose: box.close(); break;
    case Close::Timer: box.Send(WM_TIMER, CMessageBoxRules::TIMER_AUTO_CLOSE, 0); break;
  }
}

struct BoxCase {
  UINT type;
  int code;
  bool chinese;
  const char* given;
  // What shows.
  bool firstVisible, secondVisible;
  const char* firstText;
  const char* secondText;
  const char* caption;
  bool timerRuns;
  // Answers to button 1, button 2, Escape, the window's close and the timer.
  int onFirst, onSecond, onEscape, onClose, onTimer;
};

const BoxCase kBoxes[] = {
    {0, 2000, false, "MQ-T3", true, false, "OK", "", "Prompting", true, IDOK, IDOK, IDOK, IDOK, IDOK},
    {0, 2001, true, "MQ-T3", true, false, "确定", "", "警告", true, IDOK, IDOK, IDOK, IDOK, IDOK},
    {4, -2, false, "MQ-T3", true, true, "YES", "NO", "提示", false, IDYES, IDNO, IDNO, IDNO, IDNO},
    {4, -3, true, "MQ-T3", true, true, "是", "否", "Prompting", false, IDYES, IDNO, IDNO, IDNO, IDNO},
    {1, 500, false, "MQ-T3", true, true, "OK", "Cancel", "MQ-T3", true, IDOK, IDCANCEL, IDCANCEL, IDCANCEL, IDCANCEL},
    {6, 0, false, "Help", false, true, "", "Quit", "Help", false, IDCANCEL, IDCANCEL, IDCANCEL, IDCANCEL, IDCANCEL},
    {6, 0, true, "帮助", false, true, "", "退出", "帮助", false, IDCANCEL, IDCANCEL, IDCANCEL, IDCANCEL, IDCANCEL},
    {4, 2000, false, "MQ-T3", true, true, "YES", "NO", "Prompting", true, IDYES, IDNO, IDNO, IDNO, IDNO},
    {0, -4, false, "MQ-T3", true, false, "OK", "", "警告", false, IDOK, IDOK, IDOK, IDOK, IDOK},
    {0, -5, true, "MQ-T3", true, false, "确定", "", "Warning", false, IDOK, IDOK, IDOK, IDOK, IDOK},
    // Icon bits change nothing: a Yes/No question still answers Yes or No.
    {MB_YESNO | MB_ICONQUESTION, 0, false, "MQ-T3", true, true, "YES", "NO", "MQ-T3", false, IDYES, IDNO, IDNO, IDNO,
     IDNO},
    {MB_OK | MB_ICONWARNING, -3, false, "MQ-T3", true, false, "OK", "", "Prompting", false, IDOK, IDOK, IDOK, IDOK,
     IDOK},
};

std::string Describe(const BoxCase& c) {
  return "type " + std::to_string(c.type) + " code " + std::to_string(c.code) + (c.chinese ? " CN" : " EN");
}

}  // namespace

TEST_F(MessageBoxTest, ButtonsCaptionAndTimerFollowTypeAndCode) {
  for (const BoxCase& c : kBoxes) {
    g_bChinese = c.chinese ? 1 : 0;
    CMessageBox box("Text", c.type, c.given, c.code);
    box.OnInitDialog();
    SCOPED_TRACE(Describe(c));
    EXPECT_EQ(c.caption, box.GetCaption());
    EXPECT_EQ(c.caption, box.windowTitle().toStdString());
    EXPECT_EQ("Text", box.TextLabel()->text().toStdString());
    EXPECT_TRUE(box.TextLabel()->alignment() & Qt::AlignHCenter);
    EXPECT_EQ(c.firstVisible, !box.FirstButton()->isHidden());
    EXPECT_EQ(c.secondVisible, !box.SecondButton()->isHidden());
    if (c.firstVisible) {
      EXPECT_EQ(c.firstText, box.FirstButton()->text().toStdString());
    }
    if (c.secondVisible) {
      EXPECT_EQ(c.secondText, box.SecondButton()->text().toStdString());
    }
    EXPECT_EQ(c.timerRuns, box.IsTimerRunning(CMessageBoxRules::TIMER_AUTO_CLOSE));
    // A lone button sits in the middle of the box.
    if (c.firstVisible != c.secondVisible) {
      QPushButton* lone = c.firstVisible ? box.FirstButton() : box.SecondButton();
      EXPECT_EQ((box.width() - lone->width()) / 2, lone->x());
    }
  }
}

TEST_F(MessageBoxTest, EveryWayOfClosingGivesTheTypesAnswer) {
  for (const BoxCase& c : kBoxes) {
    g_bChinese = c.chinese ? 1 : 0;
    const std::pair<Close, int> ways[] = {{Close::First, c.onFirst},
                                          {Close::Second, c.onSecond},
                                          {Close::Escape, c.onEscape},
                                          {Close::WindowClose, c.onClose},
                                          {Close::Timer, c.onTimer}};
    for (const auto& [how, expected] : ways) {
      if (how == Close::First && !c.firstVisible) continue;
      if (how == Close::Second && !c.secondVisible) continue;
      CMessageBox box("Text", c.type, c.given, c.code);
      box.OnInitDialog();
      CloseBy(box, how);
      SCOPED_TRACE(Describe(c) + " closed by " + std::to_string(static_cast<int>(how)));
      EXPECT_TRUE(box.IsEnded());
      EXPECT_EQ(expected, box.GetResult());
      EXPECT_FALSE(box.IsTimerRunning(CMessageBoxRules::TIMER_AUTO_CLOSE));
    }
  }
}

// The program's box, the platform's presenter and the tests' presenter read
// one table: a box closed by its timer, by Escape or by its close box
// answers as every presenter's does, and its buttons answer as the table's.
TEST_F(MessageBoxTest, TheProgramsBoxAnswersAsTheOneTableSaysForEveryType) {
  for (UINT type : {MB_OK, MB_OKCANCEL, MB_YESNO | MB_ICONQUESTION, MB_QUIT, MB_YESNOCANCEL}) {
    SCOPED_TRACE(type);
    const MessageBoxRule& rule = MessageBoxRuleOf(type);
    EXPECT_EQ(CMessageBoxRules::AnswerOf(type, MessageBoxAction::Timeout), TimedOutAnswer(type));
    EXPECT_EQ(CMessageBoxRules::AnswerOf(type, MessageBoxAction::Timeout), rule.closeAnswer);
    EXPECT_EQ(CMessageBoxRules::AnswerOf(type, MessageBoxAction::First), rule.buttons[0].answer);
    CRecordingMessageBoxPresenter unanswered;
    EXPECT_EQ(unanswered.Show({"Text", "Caption", type, 2000, nullptr}), rule.closeAnswer);
    for (bool chinese : {false, true}) {
      const MessageBoxLook look = CMessageBoxRules::LookOf(type, chinese);
      const MessageBoxButton& first = rule.buttons[0];
      const std::string shown = look.firstVisible ? look.firstText : look.secondText;
      EXPECT_EQ(shown, chinese ? first.zh : first.en);
    }
  }
  // The "Quit" box's one button and every way of closing it answer Cancel.
  for (MessageBoxAction action : {MessageBoxAction::First, MessageBoxAction::Second, MessageBoxAction::Timeout}) {
    EXPECT_EQ(CMessageBoxRules::AnswerOf(MB_QUIT, action), IDCANCEL);
  }
  EXPECT_EQ(TimedOutAnswer(MB_QUIT), IDCANCEL);
}

TEST_F(MessageBoxTest, ReturnPressesTheFirstButtonOrTheOnlyOne) {
  CMessageBox question("Q", MB_YESNO, "MQ-T3", 0);
  question.OnInitDialog();
  CloseBy(question, Close::Return);
  EXPECT_EQ(IDYES, question.GetResult());
  CMessageBox quit("Q", 6, "Help", 0);
  quit.OnInitDialog();
  CloseBy(quit, Close::Return);
  EXPECT_EQ(IDCANCEL, quit.GetResult());
}

TEST_F(MessageBoxTest, TheTimerClosesARunningBoxWithTheNegativeAnswer) {
  CMessageBox box("Gone soon", MB_YESNO, "MQ-T3", 2000);
  // The box runs modally; the test delivers its timer instead of waiting.
  CAnsweringModalPresenter modal([](CDialogWindow& running) {
    EXPECT_TRUE(running.IsTimerRunning(CMessageBoxRules::TIMER_AUTO_CLOSE));
    running.Send(WM_TIMER, CMessageBoxRules::TIMER_AUTO_CLOSE, 0);
  });
  EXPECT_EQ(IDNO, box.DoModal());
  EXPECT_TRUE(box.isHidden());
  EXPECT_EQ(std::vector<int>{IDD_MESSAGE_BOX}, modal.dialogsRun);
}

// The program's boxes are dialogs like any other: they run through the
// modal presenter, and what ends them there is the caller's answer.
TEST_F(MessageBoxTest, TheProgramsPresenterRunsOurBoxAsAModalDialog) {
  CMessageBoxDialogPresenter boxes;
  CScopedPresenter installed(&boxes);
  struct {
    UINT type;
    int code;
    std::function<void(CMessageBox&)> answer;
    int expected;
  } const cases[] = {
      {MB_YESNO, 0, [](CMessageBox& b) { b.SecondButton()->click(); }, IDNO},
      {MB_YESNO, 0, [](CMessageBox& b) { b.FirstButton()->click(); }, IDYES},
      {MB_OKCANCEL, 0, [](CMessageBox& b) { SendKeyTo(b, Qt::Key_Escape); }, IDCANCEL},
      {MB_OKCANCEL, 0, [](CMessageBox& b) { SendKeyTo(b, Qt::Key_Return); }, IDOK},
      {MB_YESNO, 2000,
       [](CMessageBox& b) {
         EXPECT_TRUE(b.IsTimerRunning(CMessageBoxRules::TIMER_AUTO_CLOSE));
         b.Send(WM_TIMER, CMessageBoxRules::TIMER_AUTO_CLOSE, 0);
       },
       IDNO},
      // A presenter that gives up closes the box as its close box would.
      {MB_YESNO, 0, [](CMessageBox&) {}, IDNO},
  };
  for (const auto& c : cases) {
    std::string caption;
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      auto* box = dynamic_cast<CMessageBox*>(&running);
      ASSERT_NE(nullptr, box);
      caption = box->windowTitle().toStdString();
      c.answer(*box);
    });
    EXPECT_EQ(c.expected, AppMessageBox("Save?", c.type, c.code)) << c.type << " " << c.code;
    EXPECT_EQ(std::vector<int>{IDD_MESSAGE_BOX}, modal.dialogsRun);
    EXPECT_EQ(c.code == 2000 ? "Prompting" : "MQ-T3", caption);
  }
}

// A box to be read first ends by none of the ways a person closes a box
// until its time has run: a key or click meant for the box before it (the
// link's failure box, which closes itself) cannot dismiss it unread. Its
// buttons show disabled meanwhile, and every way works afterwards.
TEST_F(MessageBoxTest, ABoxToBeReadFirstTakesNoKeyClickOrCloseUntilItsTimeHasRun) {
  const struct {
    UINT type;
    Close how;
    int answer;
  } cases[] = {
      {MB_OK, Close::First, IDOK},       {MB_OK, Close::Return, IDOK},    {MB_OK, Close::Escape, IDOK},
      {MB_OK, Close::WindowClose, IDOK}, {MB_YESNO, Close::First, IDYES}, {MB_YESNO, Close::Second, IDNO},
      {MB_YESNO, Close::Return, IDYES},  {MB_YESNO, Close::Escape, IDNO}, {MB_YESNO, Close::WindowClose, IDNO},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("type " + std::to_string(c.type) + " closed by " + std::to_string(static_cast<int>(c.how)));
    CMessageBox box("What the cut left", c.type | MB_READ_FIRST, "MQ-T3", 0);
    box.OnInitDialog();
    EXPECT_TRUE(box.IsTakingNoInput());
    EXPECT_TRUE(box.IsTimerRunning(CMessageBoxRules::TIMER_READ_FIRST));
    EXPECT_FALSE(box.FirstButton()->isEnabled());
    EXPECT_FALSE(box.SecondButton()->isEnabled());
    for (Close early : {Close::First, Close::Second, Close::Return, Close::Escape, Close::WindowClose})
      CloseBy(box, early);
    EXPECT_FALSE(box.IsEnded()) << "input came before the box could be read";
    box.Send(WM_TIMER, CMessageBoxRules::TIMER_READ_FIRST, 0);
    EXPECT_FALSE(box.IsTakingNoInput());
    EXPECT_FALSE(box.IsTimerRunning(CMessageBoxRules::TIMER_READ_FIRST));
    EXPECT_TRUE(box.FirstButton()->isHidden() || box.FirstButton()->isEnabled());
    CloseBy(box, c.how);
    EXPECT_TRUE(box.IsEnded());
    EXPECT_EQ(c.answer, box.GetResult());
  }
  CMessageBox plain("Connection failure!", MB_OK, "MQ-T3", 2000);
  plain.OnInitDialog();
  EXPECT_FALSE(plain.IsTakingNoInput()) << "an ordinary box takes input at once";
  EXPECT_FALSE(plain.IsTimerRunning(CMessageBoxRules::TIMER_READ_FIRST));
}

// The same box running as the program shows it: a Return and a click on its
// button that arrive just after it opened leave it open; once its own timer
// has run, a click answers it.
TEST_F(MessageBoxTest, ARunningBoxToBeReadFirstOutlastsAKeyAndAClickJustAfterItOpens) {
  CMessageBoxDialogPresenter boxes;
  CScopedPresenter installed(&boxes);
  bool openAfterEarlyInput = false;
  bool tookInputInTime = false;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    auto* box = dynamic_cast<CMessageBox*>(&running);
    ASSERT_NE(nullptr, box);
    SendKeyTo(*box, Qt::Key_Return);
    SendClick(box->FirstButton(), box->FirstButton()->rect().center());
    openAfterEarlyInput = !box->IsEnded();
    // The box's own timer lifts the wait.
    tookInputInTime = PumpUntil([box] { return !box->IsTakingNoInput(); });
    box->FirstButton()->click();
  });
  EXPECT_EQ(IDOK, AppMessageBox("Sending input 3 to the device did not finish.", MB_OK | MB_READ_FIRST, 0));
  EXPECT_TRUE(openAfterEarlyInput) << "a key or click just after the box opened dismissed it unread";
  EXPECT_TRUE(tookInputInTime);
}

// The exit's save question asked right after another answer reads first as
// a box does: Return (YES is its default), a click on any of its buttons,
// Escape and its close box, all in its first second, answer nothing, its
// buttons shown disabled; once its own timer has run, each way answers.
TEST_F(MessageBoxTest, ASaveQuestionToBeReadFirstTakesNoKeyClickOrCloseUntilItsTimeHasRun) {
  InstallControlServices();
  const ManualTimers timers;
  const auto click = [](CBitButton& (CSaveData_Dlg::*button)()) {
    return [button](CSaveData_Dlg& q) {
      CWindow& b = (q.*button)();
      SendClick(&b, b.rect().center());
    };
  };
  const struct {
    const char* how;
    std::function<void(CSaveData_Dlg&)> act;
    int answer;
  } ways[] = {
      {"Return", [](CSaveData_Dlg& q) { SendKeyStrokeToWindow(&q, Qt::Key_Return); }, SAVE_DATA_YES},
      {"YES", click(&CSaveData_Dlg::YesButton), SAVE_DATA_YES},
      {"NO", click(&CSaveData_Dlg::NoButton), SAVE_DATA_NO},
      {"Cancel", click(&CSaveData_Dlg::CancelButton), SAVE_DATA_STAY},
      {"Escape", [](CSaveData_Dlg& q) { SendKeyStrokeToWindow(&q, Qt::Key_Escape); }, SAVE_DATA_STAY},
      {"the close box", [](CSaveData_Dlg& q) { q.close(); }, SAVE_DATA_STAY},
  };
  for (const auto& c : ways) {
    SCOPED_TRACE(c.how);
    bool openAfterEarlyInput = false;
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      auto& question = dynamic_cast<CSaveData_Dlg&>(running);
      ASSERT_TRUE(ShowActive(&question));
      EXPECT_TRUE(question.IsTakingNoInput());
      for (CWindow* button : {&question.YesButton(), &question.NoButton(), &question.CancelButton()})
        EXPECT_FALSE(button->isEnabled());
      for (const auto& early : ways) early.act(question);
      openAfterEarlyInput = !question.IsEnded();
      ASSERT_TRUE(DeliverTimer(question, CReadFirstTime::TIMER_ID));
      EXPECT_FALSE(question.IsTakingNoInput());
      EXPECT_TRUE(question.YesButton().hasFocus()) << "YES, the default, takes the focus";
      c.act(question);
    });
    CSaveData_Dlg question;
    question.ReadFirst();
    question.DoModal();
    EXPECT_TRUE(openAfterEarlyInput) << "input in its first second answered the question unread";
    EXPECT_EQ(c.answer, question.GetAnswer());
  }
}

// A box as it shows, in both languages: the program's dark ground, never the
// platform's light one, and its text and each button's caption at least
// 4.5:1 against their ground, measured on the painted box.
// An all-presets file's load cut at stored preset 3's second output: the
// master switch off, the roles, then each preset's name and 14 channels,
// then blocks A and B.
CTransferCut AllPresetsFileLoadCutAtStoredPreset3() {
  std::vector<TransferRecordPart> parts = {{TransferPart::MasterOff, 0}, {TransferPart::Other, 0}};
  for (int preset = 0; preset <= STORED_PRESET_COUNT; ++preset) {
    if (preset > 0) parts.push_back({TransferPart::Name, preset});
    for (int channel = 0; channel < MUSIC_CHANNEL_COUNT + OUT_CHANNEL_COUNT; ++channel)
      parts.push_back({TransferPart::Channels, preset});
  }
  parts.push_back({TransferPart::Other, 0});
  parts.push_back({TransferPart::MasterBack, 0});
  const int sentBeforeTheCut = 2 + 14 + 2 * 15 + 1 + MUSIC_CHANNEL_COUNT + 1;
  CTransferCut cut(TransferKind::AllPresetsFileLoad, 0, 0, parts);
  cut.SetCut(static_cast<int>(parts.size()) - sentBeforeTheCut, true, false);
  return cut;
}

// Inputs 3 and 4 sent whole and stored preset 2 saved behind them, the link
// cut while input 3's block was on the wire.
std::vector<CTransferCut> ThreeTransfersCutInTheFirst() {
  std::vector<CTransferCut> cuts;
  for (int input : {2, 3}) {
    const std::vector<TransferRecordPart> parts = {{TransferPart::MasterOff, 0},
                                                   {TransferPart::SwitchOff, input},
                                                   {TransferPart::Channels, 0},
                                                   {TransferPart::SwitchOn, input},
                                                   {TransferPart::MasterBack, 0}};
    cuts.emplace_back(TransferKind::MusicChannelSend, 0, input, parts);
    cuts.back().SetCut(input == 2 ? 3 : 5, input == 2, false);
  }
  std::vector<TransferRecordPart> store = {{TransferPart::Name, 2}, {TransferPart::Name, 0}, {TransferPart::Other, 0}};
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT + OUT_CHANNEL_COUNT; ++channel)
    store.push_back({TransferPart::Channels, 2});
  cuts.emplace_back(TransferKind::PresetStore, 2, 0, store);
  cuts.back().SetCut(static_cast<int>(store.size()), false, false);
  return cuts;
}

TEST_F(MessageBoxTest, TextReadsOnTheProgramsGroundInBothLanguages) {
  constexpr int kTextMargin = 12;
  constexpr int kMainWindowHeight = 679;
  CMessageBoxDialogPresenter boxes;
  CScopedPresenter installed(&boxes);
  const CTransferCutNotice cut({AllPresetsFileLoadCutAtStoredPreset3()});
  const CTransferCutNotice three(ThreeTransfersCutInTheFirst());
  const struct {
    const char* name;
    bool chinese;
    std::string text;
    UINT type;
  } cases[] = {
      {"notice_en", false, "Connection failure!", MB_OK},
      {"question_en", false, "Save the working preset before closing?", MB_YESNO},
      {"notice_zh", true, "连接失败!", MB_OK},
      {"question_zh", true, "关闭前保存当前预设吗?", MB_YESNO},
      {"refusal_en", false, "The device's data are being read: try again when the data transmission has ended.", MB_OK},
      {"refusal_zh", true, "正在读取设备数据，请在数据传输结束后再试。", MB_OK},
      // The longest texts the program says: what a cut transfer left, and
      // what leaving in the middle of one would leave.
      {"transfer_cut_en", false, cut.Text(false), MB_OK},
      {"transfer_cut_zh", true, cut.Text(true), MB_OK},
      {"leaving_a_transfer_en", false, cut.LeavingText(false), MB_YESNO},
      {"leaving_a_transfer_zh", true, cut.LeavingText(true), MB_YESNO},
      {"three_transfers_cut_en", false, three.Text(false), MB_OK},
      {"three_transfers_cut_zh", true, three.Text(true), MB_OK},
      {"leaving_three_transfers_en", false, three.LeavingText(false), MB_YESNO},
      {"leaving_three_transfers_zh", true, three.LeavingText(true), MB_YESNO},
  };
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    g_bChinese = c.chinese ? 1 : 0;
    QImage shot;
    std::vector<QRect> texts;
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      auto* box = dynamic_cast<CMessageBox*>(&running);
      ASSERT_NE(nullptr, box);
      shot = box->grab().toImage();
      texts.push_back(box->TextLabel()->geometry());
      // The whole text has room: the label is as tall as its wrapped lines.
      EXPECT_GE(box->TextLabel()->height(), box->TextLabel()->heightForWidth(box->TextLabel()->width()));
      for (QPushButton* button : {box->FirstButton(), box->SecondButton()})
        if (!button->isHidden()) texts.push_back(button->geometry().adjusted(3, 3, -3, -3));
      box->EndDialog(IDCANCEL);
    });
    AppMessageBox(c.text, c.type, 0);
    ASSERT_FALSE(shot.isNull());
    EXPECT_LE(shot.height(), kMainWindowHeight) << "the box is taller than the program's window";
    EXPECT_EQ(QtGroundColour(shot, shot.rect()).rgb(), CImageGenerator::Background().rgb());
    ASSERT_EQ(texts.size(), c.type == MB_OK ? 2u : 3u);
    for (const QRect& text : texts) EXPECT_GE(QtTextContrast(shot, text), 4.5) << "text at x " << text.x();
    // A long text wraps inside a margin: nothing of it is painted near the box's sides.
    const QRect label = texts.front();
    for (const QRect& side : {QRect(0, label.top(), kTextMargin, label.height()),
                              QRect(shot.width() - kTextMargin, label.top(), kTextMargin, label.height())}) {
      EXPECT_EQ(QtGroundColour(shot, side).rgb(), CImageGenerator::Background().rgb());
      EXPECT_LT(QtTextContrast(shot, side), 1.2) << "text painted within " << kTextMargin << " px of a side";
    }
    if (folder) shot.save(QString(folder) + "/message_box_" + c.name + ".png");
  }
}

TEST_F(MessageBoxTest, TheInputPagesFormTakesTheDeviceNameAsCaption) {
  CMessageBox box(static_cast<QWidget*>(nullptr));
  box.SetParams("Set", MB_OK, 0, 0);
  box.OnInitDialog();
  EXPECT_EQ("MQ-T3", box.GetCaption());
}

TEST_F(MessageBoxTest, OrdinaryBoxesShowTheTitleOrTheCodesCaptionNeverTheCallers) {
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed(&presenter);
  struct {
    int code;
    const char* caption;
    int autoCloseMs;
  } const cases[] = {{0, "MQ-T3", 0}, {2000, "Prompting", 2000}, {2001, "Warning", 2001}, {750, "MQ-T3", 750},
                     {-2, "提示", 0}, {-5, "Warning", 0},        {-9, "MQ-T3", 0}};
  for (const auto& c : cases) {
    presenter.Clear();
    ShowMsgBox(nullptr, "x", "Other caption", MB_OK, 0, c.code);
    ASSERT_EQ(1u, presenter.Seen().size());
    EXPECT_EQ(c.caption, presenter.Seen()[0].caption) << c.code;
    EXPECT_EQ(c.autoCloseMs, presenter.Seen()[0].autoCloseMs) << c.code;
  }
}

TEST_F(MessageBoxTest, AWorkerThreadsBoxIsShownByTheUiThreadLater) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  rig.presenter.Clear();
  int answer = 0;
  std::thread worker([&answer] { answer = ShellMessageBox("Char len error!", MB_OK, MSG_PROMPT_EN); });
  worker.join();
  EXPECT_EQ(IDOK, answer);
  EXPECT_TRUE(rig.presenter.Seen().empty());
  ASSERT_TRUE(PumpUntil([&] { return !rig.presenter.Seen().empty(); }));
  EXPECT_EQ("Char len error!", rig.presenter.Seen()[0].text);
  EXPECT_EQ("Prompting", rig.presenter.Seen()[0].caption);
}

// ---- One box at a time ------------------------------------------------------------------

MessageBoxRequest Box(const char* text, UINT type) {
  MessageBoxRequest request;
  request.text = text;
  request.type = type;
  return request;
}

// A notice raised while a question is open waits until the question is
// answered: its caller goes on at once with the notice's one answer, and
// it shows after, in the order raised. A question raised meanwhile shows at
// once, since its caller needs the answer.
TEST_F(MessageBoxTest, NoticesRaisedWhileAQuestionIsOpenWaitForItsAnswer) {
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed(&presenter);
  CMessageBoxQueue queue;
  std::vector<int> answersWhileOpen;
  presenter.whileOpen = [&](const MessageBoxRequest& shown) {
    if (shown.text != "Exit?") return;
    answersWhileOpen.push_back(queue.Show(Box("Connection failure!", MB_OK)));
    answersWhileOpen.push_back(queue.Show(Box("Not find help file!", 6)));  // one button, Quit
    EXPECT_EQ(2u, queue.Waiting());
    answersWhileOpen.push_back(queue.Show(Box("Delete?", MB_YESNO)));
  };
  // Answers go to the boxes in the order they end: the inner one first.
  presenter.Answer(IDNO);   // Delete?
  presenter.Answer(IDYES);  // Exit?
  EXPECT_EQ(IDYES, queue.Show(Box("Exit?", MB_YESNO)));
  EXPECT_EQ((std::vector<int>{IDOK, IDCANCEL, IDNO}), answersWhileOpen);
  EXPECT_EQ((std::vector<std::string>{"Exit?", "Delete?", "Connection failure!", "Not find help file!"}),
            presenter.Texts());
  EXPECT_EQ(2, presenter.DeepestNesting()) << "only the question was shown over the question";
  EXPECT_EQ(0u, queue.Waiting());
  EXPECT_FALSE(queue.IsBusy());
}

// Notices one after another; one raised while a waiting notice shows waits
// behind it. With nothing open a notice shows at once.
TEST_F(MessageBoxTest, NoticesShowOneAtATimeInTheOrderRaised) {
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed(&presenter);
  CMessageBoxQueue queue;
  presenter.whileOpen = [&](const MessageBoxRequest& shown) {
    if (shown.text == "first") queue.Show(Box("second", MB_OK));
    if (shown.text == "second") queue.Show(Box("third", MB_OK));
  };
  EXPECT_EQ(IDOK, queue.Show(Box("first", MB_OK)));
  EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), presenter.Texts());
  EXPECT_EQ(1, presenter.DeepestNesting());
}

// A question asked by a dialog of its own holds the queue; the notices wait
// for it, and each is shown over the window active when it shows.
TEST_F(MessageBoxTest, AHoldKeepsNoticesWaitingAndTheirOwnerIsTheOneOfTheirTime) {
  CRecordingMessageBoxPresenter presenter;
  CScopedPresenter installed(&presenter);
  CMessageBoxQueue queue;
  QWidget early, late;
  QWidget* active = &early;
  {
    CMessageBoxQueue::CHold question(queue);
    EXPECT_EQ(IDOK, queue.Show(Box("Connection failure!", MB_OK), [&] { return active; }));
    EXPECT_TRUE(presenter.Seen().empty());
    active = &late;
  }
  ASSERT_EQ(1u, presenter.Seen().size());
  EXPECT_EQ(&late, presenter.Seen()[0].owner);
}

// Press close, then lose the device: the link's notice waits behind the exit
// question, and the Return the person presses for the question answers the
// question (YES: save first; the save is cancelled, so the program stays).
// The notice shows after, as a box of its own.
TEST_F(MessageBoxTest, ALinkNoticeWaitsBehindTheExitQuestionAndReturnAnswersTheQuestion) {
  CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  ASSERT_TRUE(PumpUntil([&] { return g_bOnlineEdit.load() != 0 && !g_bBusy.load() && view.isEnabled(); }));
  CMessageBoxDialogPresenter boxes;
  SetMessageBoxPresenter(&boxes);
  CAnsweringFilePresenter cancelledSave;
  std::vector<std::string> shown;
  int open = 0, deepest = 0;
  bool questionOpen = false, returnSpent = false;
  CAnsweringModalPresenter person([&](CDialogWindow& running) {
    auto* question = dynamic_cast<CSaveData_Dlg*>(&running);
    auto* box = dynamic_cast<CMessageBox*>(&running);
    ASSERT_TRUE(question || box);
    shown.push_back(question ? question->QuestionText().GetWindowText() : box->GetText());
    deepest = std::max(deepest, ++open);
    if (question) {
      questionOpen = true;
      sim.UnplugHid();
      EXPECT_TRUE(PumpUntil([] { return g_nLinkMode.load() == LINK_MODE_NONE; }));
    }
    // One Return for the question, on whatever window is on top when it is
    // pressed; a box shown after the question has a key of its own.
    if (!returnSpent || !questionOpen) {
      returnSpent = true;
      SendKeyTo(running, Qt::Key_Return);
    }
    if (question) questionOpen = false;
    --open;
  });
  rig.App().GetMainFrame()->close();
  SetMessageBoxPresenter(&rig.presenter);
  EXPECT_EQ(1, deepest) << "a box was shown over the question";
  EXPECT_EQ((std::vector<std::string>{"Whether to save the current Presets file?", "Connection failure!"}), shown);
  EXPECT_EQ(1u, cancelledSave.requests.size()) << "the question's Return went elsewhere";
  EXPECT_TRUE(rig.App().GetMainFrame()->isVisible()) << "the save did not happen: the program stays";
}

}  // namespace KTV_SUITE_ID
