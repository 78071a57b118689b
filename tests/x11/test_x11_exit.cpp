// The program's ways out on a real X server, the program running as itself
// against the device simulator on loopback: its exit button clicked with
// the real pointer, a window manager's close (WM_DELETE_WINDOW), and
// SIGTERM, SIGINT and SIGHUP with and without the exit question open; its
// own minimise and close while the device's data are read; and the exit
// question opened right after the leaving question's Yes, during a
// transfer. Every way ends with exit code 0 and the link shut down once,
// before the program's exit; a signal, or a quit before the data are in,
// leaves nothing saved.
#include "XcbSession.h"
#include "X11TestApp.h"
#include "XvfbDisplay.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/ResourceScript.h"
#include "protocol/PresetImage.h"
#include "shell/MessageBox.h"
#include "shell/QRB517View.h"
#include "shell/SaveData_Dlg.h"
#include "shell/SharedObjects.h"
#include "support/DevsimHarness.h"
#include "support/PlatformChildProcess.h"
#include "support/PlatformTempDir.h"
#include "support/PresetFileFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Only a hang takes this long: a start, a read or an exit on a busy machine.
constexpr int kBoundMs = 60000;

const char* const kMainTitle = "MQ-T3";

std::string ProgramPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "ktvedit").string();
}

// The channel records the read of the working preset asks the device for.
std::vector<DevsimMatch> ChannelReads() {
  std::vector<DevsimMatch> reads;
  for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel)
    reads.push_back(DevsimMatch::BlockRead(kDevsimTypeMusic, channel));
  for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel)
    reads.push_back(DevsimMatch::BlockRead(kDevsimTypeOutput, channel));
  return reads;
}

// The device was asked for every channel record, and polled as idle after
// the last of them: it has given the whole read. (The read itself asks for
// the status too, so a status poll alone says nothing.)
bool ReadGivenWhole(const std::vector<DevsimRecord>& records) {
  std::size_t after = 0;
  for (const DevsimMatch& read : ChannelReads()) {
    const auto last = std::find_if(records.rbegin(), records.rend(), [&](auto& r) { return read.Matches(r.frame); });
    if (last == records.rend()) return false;
    after = std::max(after, static_cast<std::size_t>(records.rend() - last));
  }
  return std::any_of(records.begin() + static_cast<std::ptrdiff_t>(after), records.end(),
                     [](auto& r) { return DevsimMatch::IdlePoll().Matches(r.frame); });
}

// Where a control of a dialog template lies inside the dialog's window.
QRect ControlRect(int dialogId, int controlId) {
  const DialogTemplate* dialog = CResourceScript::Instance().FindDialog(dialogId);
  const ControlTemplate* control = dialog ? dialog->FindControl(controlId) : nullptr;
  return control ? control->rect : QRect(-1, -1, 1, 1);
}

QPoint ControlCentre(int dialogId, int controlId) { return ControlRect(dialogId, controlId).center(); }

// The program on the test's X server, connected to a simulated device,
// its start-up trace (and what else it prints) in a file.
class CProgramOnX11 {
public:
  // `prepare` sets the simulated device up before the program starts.
  CProgramOnX11(CXcbSession& x, const std::string& display,
                const std::function<void(CDevsimHarness&)>& prepare = nullptr)
      : m_x(x) {
    if (prepare) prepare(m_sim);
    const std::string home = m_folder.Path();
    m_output = home + "/output.txt";
    std::vector<std::string> environment{"DISPLAY=" + display,
                                         "QT_QPA_PLATFORM=xcb",
                                         "KTV_LOOPBACK_ONLY=1",
                                         "KTV_TRACE_TIMES=1",
                                         "KTV_SETTINGS_FILE=" + home + "/settings.ini",
                                         "KTV_USB_CLAIM_DIR=" + home + "/claims",
                                         "HOME=" + home,
                                         "XDG_RUNTIME_DIR=" + home,
                                         std::string("DBUS_SESSION_BUS_ADDRESS=") + kNoSessionBus,
                                         "PATH=/usr/bin:/bin"};
    // A sanitized build's program keeps the suite's sanitizer settings (its
    // leak suppressions among them).
    for (const char* name : {"ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
      if (const char* value = std::getenv(name)) environment.push_back(std::string(name) + "=" + value);
    }
    m_program = std::make_unique<CPlatformChildProcess>(
        std::vector<std::string>{ProgramPath(), "--device", "127.0.0.1:" + std::to_string(m_sim.Port())}, environment,
        m_output);
  }

  bool Started() const { return m_program->Started(); }

  // The main window on the screen, and the start-up read of the device over:
  // the device has given the whole read, and the transfer window is gone. It
  // showed before the read asked for the channel records, and goes once the
  // program has taken the data in, so the exit asks the exit question now.
  CXcbSession::Window WaitUntilIdle() {
    const CXcbSession::Window main = WindowTitled(kMainTitle);
    if (!main || !m_sim.Recorder().WaitUntil(ReadGivenWhole, kBoundMs)) return 0;
    return m_x.WaitUntil([&] { return !HasWindowTitled("Data transmission"); }, kBoundMs) ? main : 0;
  }

  // The device has given the whole read by now.
  bool DeviceGaveTheWholeRead() { return ReadGivenWhole(m_sim.Recorder().Frames()); }

  // The main window on the screen with the transfer window over it, and
  // the device holding back the reply `prepare` told it to: the read stays
  // under way.
  CXcbSession::Window WaitUntilReading() {
    const CXcbSession::Window main = WindowTitled(kMainTitle);
    if (!main || !m_sim.WaitForHeldReply(1, kBoundMs)) return 0;
    return WindowTitled("Data transmission") ? main : 0;
  }

  CXcbSession::Window WindowTitled(const std::string& title) {
    return m_x.WaitForWindow(
        [&]() -> CXcbSession::Window {
          for (CXcbSession::Window window : m_x.WindowsOf(m_program->Pid()))
            if (m_x.TitleOf(window) == title) return window;
          return 0;
        },
        kBoundMs);
  }

  // The exit question's window, opened by clicking the exit button once the
  // start-up read is over; 0 when either did not happen.
  CXcbSession::Window AskByTheExitButton() {
    const CXcbSession::Window main = WaitUntilIdle();
    if (!main) return 0;
    const std::string question = QuestionTitle();
    if (!ClickThenWait(main, ControlCentre(IDD_QRB517_FORM, IDC_EXIT), [&] { return HasWindowTitled(question); }))
      return 0;
    return WindowTitled(question);
  }

  static std::string QuestionTitle() { return CResourceScript::Instance().FindDialog(IDD_SAVE_DATA)->caption; }

  // A window titled `title` other than `other`.
  CXcbSession::Window OtherWindowTitled(const std::string& title, CXcbSession::Window other) {
    return m_x.WaitForWindow(
        [&]() -> CXcbSession::Window {
          for (CXcbSession::Window window : m_x.WindowsOf(m_program->Pid()))
            if (window != other && m_x.TitleOf(window) == title) return window;
          return 0;
        },
        kBoundMs);
  }

  // Until `window` has the keyboard.
  bool TakesKeys(CXcbSession::Window window) {
    return window && m_x.WaitUntil([&] { return m_x.InputFocus() == window; }, kBoundMs);
  }

  // The preset file `path` loaded as a person loads one: the preset menu,
  // its "Load PC Presets File" by its key (O), and the path typed into the
  // open dialog.
  bool LoadPresetFileByTheMenu(CXcbSession::Window main, const std::string& path) {
    const std::size_t shown = m_x.WindowsOf(m_program->Pid()).size();
    if (!ClickThenWait(main, ControlCentre(IDD_QRB517_FORM, IDC_PRESET_MENU),
                       [&] { return m_x.WindowsOf(m_program->Pid()).size() > shown; }))
      return false;
    return m_x.Key("o") && TakesKeys(WindowTitled("Open")) && m_x.Type(path) && m_x.Key("Return");
  }

  bool HasWindowTitled(const std::string& title) {
    const auto windows = m_x.WindowsOf(m_program->Pid());
    return std::any_of(windows.begin(), windows.end(), [&](auto window) { return m_x.TitleOf(window) == title; });
  }

  // Clicks `atInWindow` of `window` once and waits until `done`. The main
  // window's own minimise and close take a click at any time, under the
  // cover of a transfer too, so one click does what it does, however late.
  bool ClickThenWait(CXcbSession::Window window, QPoint atInWindow, const std::function<bool()>& done) {
    return m_x.Click(m_x.ClientOnScreen(window).topLeft() + atInWindow) && m_x.WaitUntil(done, kBoundMs);
  }

  void Signal(int signal) { m_program->Signal(signal); }
  int WaitExit() { return m_program->WaitExit(kBoundMs); }

  // The steps the program traced, in order.
  std::vector<std::string> Steps() const {
    std::ifstream file(m_output);
    std::vector<std::string> steps;
    std::string line;
    while (std::getline(file, line)) {
      // "<ms> ms <faults> faults  <step>"
      const auto faults = line.find(" faults  ");
      if (line.find(" ms ") != std::string::npos && faults != std::string::npos)
        steps.push_back(line.substr(faults + 9));
    }
    return steps;
  }

  std::string Output() const {
    std::ifstream file(m_output);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
  }

  CDevsimHarness& Sim() { return m_sim; }
  // Preset files the program wrote anywhere under its home folder.
  std::vector<std::string> PresetFilesSaved() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder.Path())) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".qjas" || extension == ".qjaa" || extension == ".qjac") files.push_back(entry.path().string());
    }
    return files;
  }

private:
  CXcbSession& m_x;
  CDevsimHarness m_sim;
  CPlatformTempDir m_folder;
  std::string m_output;
  std::unique_ptr<CPlatformChildProcess> m_program;
};

int Count(const std::vector<std::string>& steps, const std::string& step) {
  return static_cast<int>(std::count(steps.begin(), steps.end(), step));
}

// The link went down once, in order: before the application's exit.
void ExpectLinkShutDownInOrder(CProgramOnX11& program, const std::string& way) {
  const std::vector<std::string> steps = program.Steps();
  EXPECT_EQ(1, Count(steps, "link-shutdown")) << way << "\n" << program.Output();
  const auto shutdown = std::find(steps.begin(), steps.end(), "link-shutdown");
  const auto exit = std::find(steps.begin(), steps.end(), "exit-instance");
  EXPECT_TRUE(shutdown < exit && exit != steps.end()) << way << "\n" << program.Output();
  EXPECT_TRUE(program.Sim().Violations().empty()) << way << "\n" << program.Sim().DescribeViolations();
}

class X11Exit : public ::testing::Test {
protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(EnsureX11Application(error)) << error;
    m_display = SharedXvfbDisplay(error);
    ASSERT_TRUE(m_x.Open(m_display->Name()));
    ASSERT_TRUE(std::filesystem::exists(ProgramPath())) << ProgramPath();
  }

  CXvfbDisplay* m_display = nullptr;
  CXcbSession m_x;
};

// The exit button, clicked: the question; its NO, clicked: the program ends.
TEST_F(X11Exit, TheExitButtonAsksAndNoEnds) {
  CProgramOnX11 program(m_x, m_display->Name());
  ASSERT_TRUE(program.Started());
  const CXcbSession::Window asked = program.AskByTheExitButton();
  ASSERT_NE(0u, asked) << program.Output();
  m_x.Click(m_x.ClientOnScreen(asked).topLeft() + ControlCentre(IDD_SAVE_DATA, IDC_SAVE_DATA_NO));
  EXPECT_EQ(0, program.WaitExit());
  ExpectLinkShutDownInOrder(program, "the exit button");
}

// A close from the window manager asks the question as the exit button
// does; "Cancel" stays. SIGTERM then ends the program without asking.
TEST_F(X11Exit, AWindowManagerCloseAsksAndCancelStaysThenSigtermEnds) {
  CProgramOnX11 program(m_x, m_display->Name());
  ASSERT_TRUE(program.Started());
  const CXcbSession::Window main = program.WaitUntilIdle();
  ASSERT_NE(0u, main) << program.Output();
  const std::string question = CProgramOnX11::QuestionTitle();
  m_x.SendDeleteWindow(main);
  const CXcbSession::Window asked = program.WindowTitled(question);
  ASSERT_NE(0u, asked) << "a close from the window manager asks the exit question";
  m_x.Click(m_x.ClientOnScreen(asked).topLeft() + ControlCentre(IDD_SAVE_DATA, IDCANCEL));
  ASSERT_TRUE(m_x.WaitUntil([&] { return !program.HasWindowTitled(question); }, kBoundMs));
  EXPECT_TRUE(program.HasWindowTitled(kMainTitle)) << "Cancel stays";
  program.Signal(SIGTERM);
  EXPECT_EQ(0, program.WaitExit());
  ExpectLinkShutDownInOrder(program, "SIGTERM");
  EXPECT_TRUE(program.PresetFilesSaved().empty());
}

// SIGTERM, SIGINT or SIGHUP while the question is open: the question
// closes unanswered, nothing is saved, the program ends with 0.
TEST_F(X11Exit, ATerminationSignalWhileTheQuestionIsOpenEndsTheProgram) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE("signal " + std::to_string(signal));
    CProgramOnX11 program(m_x, m_display->Name());
    ASSERT_TRUE(program.Started());
    ASSERT_NE(0u, program.AskByTheExitButton()) << program.Output();
    program.Signal(signal);
    EXPECT_EQ(0, program.WaitExit()) << program.Output();
    ExpectLinkShutDownInOrder(program, "a signal with the question open");
    EXPECT_TRUE(program.PresetFilesSaved().empty());
  }
}

// The device keeps back its first reply to each channel record the read
// asks for. The program waits for each its receive time-out, connects again
// after its pause and asks again, and gets the record then: each keeps the
// read under way for those two at least (LinkTimings' netReceiveTimeoutMs
// and netReconnectPauseMs, 1 s and 2 s), so the whole read lasts over 40 s
// however fast or loaded the machine, far longer than the steps below take.
// (With one record held, the read was over 3 s later, before a busy
// machine's clicks.)
void HoldTheReadUnderWay(CDevsimHarness& sim) {
  for (const DevsimMatch& read : ChannelReads()) {
    DevsimFaultRule hold;
    hold.match = read;
    hold.fault = DevsimFault::Hold;
    sim.Device().AddFault(hold);
  }
}

// While the device's data are read, under a window manager, the main
// window's own minimise and close work with the real pointer: minimise
// iconifies it (the task bar brings it back); the close asks whether to
// quit without saving, as the read has not brought the preset: NO stays,
// YES ends the program with nothing saved.
TEST_F(X11Exit, DuringAReadTheWindowsOwnMinimiseAndCloseWork) {
  std::string error;
  ASSERT_TRUE(m_display->StartWindowManager(error)) << error;
  CProgramOnX11 program(m_x, m_display->Name(), HoldTheReadUnderWay);
  ASSERT_TRUE(program.Started());
  const CXcbSession::Window main = program.WaitUntilReading();
  ASSERT_NE(0u, main) << program.Output();
  ASSERT_TRUE(program.ClickThenWait(main, ControlCentre(IDD_QRB517_FORM, IDC_MINIMIZE), [&] {
    return !m_x.IsViewable(main);
  })) << "the minimise button did nothing";
  ASSERT_TRUE(m_x.Activate(main));
  ASSERT_TRUE(m_x.WaitUntil([&] { return m_x.IsViewable(main); }, kBoundMs));
  for (const int answer : {IDCANCEL, IDOK}) {  // the box's NO, then its YES
    ASSERT_TRUE(program.ClickThenWait(main, ControlCentre(IDD_QRB517_FORM, IDC_EXIT), [&] {
      return program.HasWindowTitled(g_strPromptEN);
    })) << "the close button asked nothing";
    const CXcbSession::Window asked = program.WindowTitled(g_strPromptEN);
    // The read's box has the exit question's title: the read is still under
    // way, so the box is the read's.
    ASSERT_FALSE(program.DeviceGaveTheWholeRead()) << "the read ended before the close was answered";
    m_x.Click(m_x.ClientOnScreen(asked).topLeft() + ControlCentre(IDD_MESSAGE_BOX, answer));
    if (answer == IDCANCEL) {
      ASSERT_TRUE(m_x.WaitUntil([&] { return !program.HasWindowTitled(g_strPromptEN); }, kBoundMs));
      EXPECT_TRUE(program.HasWindowTitled(kMainTitle)) << "NO stays";
    }
  }
  EXPECT_EQ(0, program.WaitExit());
  ExpectLinkShutDownInOrder(program, "YES during the read");
  EXPECT_TRUE(program.PresetFilesSaved().empty());
  m_display->StopWindowManager();
}

// The device answers every write 400 ms late, under the program's receive
// time-out (1 s): a preset file's load to it goes on for seconds, longer
// than the steps that leave it.
void AnswerWritesSlowly(CDevsimHarness& sim) {
  DevsimFaultRule slow;
  slow.match = {kDevsimWrite, -1, -1, -1, -1};
  slow.fault = DevsimFault::Delay;
  slow.times = 0;
  slow.delayMs = 400;
  sim.Device().AddFault(slow);
}

// The look of a part of the screen once something is drawn there (more
// than one colour).
QImage LookOnceDrawn(CXcbSession& x, const QRect& area) {
  QImage look;
  x.WaitUntil(
      [&] {
        look = x.Grab(area);
        for (int y = 0; y < look.height(); ++y)
          for (int px = 0; px < look.width(); ++px)
            if (look.pixel(px, y) != look.pixel(0, 0)) return true;
        return false;
      },
      kBoundMs);
  return look;
}

// A preset file loads to a slow device when the person leaves: the leaving
// question's Yes, given with Return, opens the exit question right after
// it. A second Return, or a click on its NO, that comes in its first
// second answers nothing: the program stays and no file dialog opens. Once
// the question takes input (its NO no longer shown as it opened), a click
// on NO ends the program, nothing saved.
enum class EarlyInput { SecondReturn, ClickOnNo };

class X11ExitAfterLeaving : public X11Exit, public testing::WithParamInterface<EarlyInput> {
protected:
  void TearDown() override {
    if (m_display && m_display->HasWindowManager()) m_display->StopWindowManager();
  }
  bool GiveEarlyInput(const QRect& no) {
    return GetParam() == EarlyInput::SecondReturn ? m_x.Key("Return") : m_x.Click(no.center());
  }
};

TEST_P(X11ExitAfterLeaving, TheExitQuestionRightAfterTheLeavingQuestionsYesTakesNoInputForItsFirstSecond) {
  std::string error;
  ASSERT_TRUE(m_display->StartWindowManager(error)) << error;
  CPlatformTempDir files;
  const std::string file = files.File("leaving.qjas");
  {
    PresetFileWorld world;
    ASSERT_TRUE(world.View().SavePresetFileTo(file, "Leaving"));
  }
  CProgramOnX11 program(m_x, m_display->Name(), AnswerWritesSlowly);
  ASSERT_TRUE(program.Started());
  const CXcbSession::Window main = program.WaitUntilIdle();
  ASSERT_NE(0u, main) << program.Output();
  ASSERT_TRUE(program.LoadPresetFileByTheMenu(main, file)) << program.Output();
  ASSERT_TRUE(program.Sim().WaitForRequest({kDevsimWrite, -1, -1, -1, -1}, 1, kBoundMs)) << "no transfer began";
  ASSERT_TRUE(program.ClickThenWait(main, ControlCentre(IDD_QRB517_FORM, IDC_EXIT), [&] {
    return program.HasWindowTitled(g_strPromptEN);
  })) << "the close button asked nothing";
  const CXcbSession::Window leaving = program.WindowTitled(g_strPromptEN);
  ASSERT_TRUE(program.TakesKeys(leaving));
  ASSERT_TRUE(m_x.Key("Return"));
  const CXcbSession::Window question = program.OtherWindowTitled(CProgramOnX11::QuestionTitle(), leaving);
  ASSERT_NE(0u, question) << "no exit question after the leaving question's Yes";
  ASSERT_TRUE(program.TakesKeys(question));
  const QRect no = ControlRect(IDD_SAVE_DATA, IDC_SAVE_DATA_NO).translated(m_x.ClientOnScreen(question).topLeft());
  const QImage noAsOpened = LookOnceDrawn(m_x, no);
  ASSERT_TRUE(GiveEarlyInput(no));
  // Input comes in order: by the time NO shows otherwise, the early input was taken or not.
  ASSERT_TRUE(m_x.WaitUntil([&] { return !m_x.IsViewable(question) || m_x.Grab(no) != noAsOpened; }, kBoundMs));
  ASSERT_TRUE(m_x.IsViewable(question)) << "the early input answered the question unread";
  EXPECT_FALSE(program.HasWindowTitled("Save As")) << "the file dialog opened";
  EXPECT_TRUE(program.HasWindowTitled(kMainTitle));
  m_x.Click(no.center());
  EXPECT_EQ(0, program.WaitExit()) << program.Output();
  ExpectLinkShutDownInOrder(program, "NO once the question took input");
  EXPECT_TRUE(program.PresetFilesSaved().empty());
}

INSTANTIATE_TEST_SUITE_P(EarlyInputs, X11ExitAfterLeaving,
                         testing::Values(EarlyInput::SecondReturn, EarlyInput::ClickOnNo),
                         [](const testing::TestParamInfo<EarlyInput>& info) {
                           return std::string(info.param == EarlyInput::SecondReturn ? "SecondReturn" : "ClickOnNo");
                         });

}  // namespace

}  // namespace KTV_SUITE_ID
