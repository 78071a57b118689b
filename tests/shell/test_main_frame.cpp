// The main window: borderless, fixed size at the screen's corner, its outer
// 2 pixels cut away, the child frame holding the view, the display-change
// jump, the title, and the link shut-down on every way of closing it.
#include "controls/BitButton.h"
#include "controls/BitmapDraw.h"
#include "controls/XPButton.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "shell/ChildFrame.h"
#include "shell/DisplayDlg.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/SaveData_Dlg.h"
#include "shell/StartupTrace.h"
#include "shell/TerminationSignals.h"
#include "support/DevsimHarness.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

int ShutdownsRecorded() {
  const auto steps = CStartupTrace::Steps();
  return static_cast<int>(std::count(steps.begin(), steps.end(), "link-shutdown"));
}

// The share of a control's pixels painted in the blank face colour.
double BlankShare(QWidget* control) {
  const QImage image = RenderWidget(control);
  const QRgb face = ButtonFaceColour().rgb();
  int blank = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) blank += image.pixel(x, y) == face ? 1 : 0;
  return image.isNull() ? 1.0 : static_cast<double>(blank) / (image.width() * image.height());
}

// The main window as it stands on the screen: the transfer dialog over it.
QImage ShotWithTransferDialog(CMainFrame* frame, CDisplayDlg* dialog) {
  QImage shot = RenderWidget(frame);
  QPainter painter(&shot);
  painter.drawImage(dialog->pos() - frame->pos(), RenderWidget(dialog));
  return shot;
}

// The application's loop until the program ends it; 99 when it has not
// ended after a bound that only catches a hang.
int RunLoopWithBound() {
  QTimer hang;
  hang.setSingleShot(true);
  QObject::connect(&hang, &QTimer::timeout, [] { QCoreApplication::exit(99); });
  hang.start(120000);
  const int exitCode = QCoreApplication::exec();
  // What the quit left for the event loop (the window system's end of the
  // application) is handled here, not in the next test.
  PumpEvents();
  return exitCode;
}

}  // namespace

using MainFrame = QtFixture;

TEST_F(MainFrame, BorderlessAtTheCornerWithTheOuterTwoPixelsCutAway) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CMainFrame* frame = rig.App().GetMainFrame();
  ASSERT_NE(nullptr, frame);
  EXPECT_TRUE(frame->windowFlags() & Qt::FramelessWindowHint);
  EXPECT_TRUE(frame->isWindow());
  EXPECT_EQ(QRect(0, 0, 1204, 679), frame->geometry());
  EXPECT_EQ(QRegion(QRect(2, 2, 1200, 675)), frame->mask());
  EXPECT_EQ("MQ-T3", frame->windowTitle().toStdString());
  EXPECT_FALSE(frame->windowIcon().isNull());
  // The child frame starts at 1254 x 775 and is shrunk to the form.
  CQRB517View& view = rig.View();
  QWidget* child = view.parentWidget();
  ASSERT_NE(nullptr, dynamic_cast<CChildFrame*>(child));
  EXPECT_EQ(QPoint(0, 0), child->pos());
  EXPECT_EQ(view.size(), child->size());
  EXPECT_EQ(QSize(1204, 679), view.size());
}

TEST_F(MainFrame, ChildFrameOnlyShrinks) {
  CChildFrame child(nullptr);
  EXPECT_EQ(QSize(CChildFrame::WIDTH, CChildFrame::HEIGHT), child.size());
  child.FitToView(QSize(2000, 700));
  EXPECT_EQ(QSize(1254, 700), child.size());
  child.FitToView(QSize(1300, 900));
  EXPECT_EQ(QSize(1254, 700), child.size());
}

TEST_F(MainFrame, ADisplayChangeMovesItToTheCornerAtTheLargerSize) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CMainFrame* frame = rig.App().GetMainFrame();
  frame->move(300, 200);
  frame->OnDisplayChange();
  EXPECT_EQ(QRect(0, 0, 1254, 706), frame->geometry());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_EQ(QRegion(QRect(2, 2, 1250, 702)), frame->mask());
}

TEST_F(MainFrame, RestoringSetsTheTitleBackToTheDeviceName) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CMainFrame* frame = rig.App().GetMainFrame();
  frame->setWindowTitle("something else");
  frame->showNormal();
  frame->OnSize();
  EXPECT_EQ("MQ-T3", frame->windowTitle().toStdString());
}

// Answers the exit question with one of its buttons (IDOK YES, 2790 NO,
// IDCANCEL Cancel) and records each one asked.
class CExitAnswers {
public:
  explicit CExitAnswers(int button)
      : m_modal([this, button](CDialogWindow& dialog) {
          auto* question = dynamic_cast<CSaveData_Dlg*>(&dialog);
          ASSERT_NE(nullptr, question) << "a dialog other than the exit question";
          ++asked;
          if (whileOpen) whileOpen();
          if (!question->IsEnded()) question->Send(WM_COMMAND, static_cast<WPARAM>(button), 0);
        }) {}
  int asked = 0;
  std::function<void()> whileOpen;

private:
  CAnsweringModalPresenter m_modal;
};

// Every close a person starts asks the one exit question: the window
// manager's close (Alt+F4, the task bar, the title bar's close) as the
// form's exit button does. NO closes, with the link shut down once; YES
// saves first, and a save that does not happen keeps the program open;
// Cancel stays.
TEST_F(MainFrame, EveryCloseAPersonStartsAsksTheExitQuestion) {
  CAnsweringFilePresenter cancelledSave;  // no file chosen
  const struct {
    const char* name;
    std::function<void(CShellTestRig&)> close;
  } ways[] = {
      {"window manager", [](CShellTestRig& rig) { rig.App().GetMainFrame()->close(); }},
      {"exit button", [](CShellTestRig& rig) { rig.View().Send(WM_COMMAND, IDC_EXIT, 0); }},
  };
  for (const auto& way : ways) {
    for (int button : {IDOK, IDC_SAVE_DATA_NO, IDCANCEL}) {
      CShellTestRig rig;
      ASSERT_TRUE(rig.Start());
      CExitAnswers answers(button);
      way.close(rig);
      EXPECT_EQ(1, answers.asked) << way.name;
      EXPECT_TRUE(rig.presenter.Seen().empty()) << way.name << ": the question is the only window";
      const bool closed = button == IDC_SAVE_DATA_NO;
      EXPECT_EQ(!closed, rig.App().GetMainFrame()->isVisible()) << way.name << " button " << button;
      EXPECT_EQ(closed, rig.View().HasShutDownLink()) << way.name << " button " << button;
      rig.App().ExitInstance();
      EXPECT_EQ(1, ShutdownsRecorded()) << way.name;
    }
  }
  EXPECT_EQ(2u, cancelledSave.requests.size()) << "YES asked for the file to save to";
}

// A termination signal closes without asking; so does the application's
// quit, which closes every window (the program's own end, and the session's
// end, which sends the quit).
TEST_F(MainFrame, ASignalOrTheApplicationsQuitClosesWithoutTheQuestion) {
  const struct {
    const char* name;
    std::function<void(CShellTestRig&)> close;
  } ways[] = {
      {"signal", [](CShellTestRig& rig) { rig.App().CloseMainWindow(); }},
      {"quit",
       [](CShellTestRig&) {
         QEvent quit(QEvent::Quit);
         QCoreApplication::sendEvent(QCoreApplication::instance(), &quit);
       }},
  };
  for (const auto& way : ways) {
    CShellTestRig rig;
    ASSERT_TRUE(rig.Start());
    rig.presenter.Clear();
    way.close(rig);
    EXPECT_TRUE(rig.presenter.Seen().empty()) << way.name;
    EXPECT_FALSE(rig.App().GetMainFrame()->isVisible()) << way.name;
    EXPECT_TRUE(rig.View().HasShutDownLink()) << way.name;
    rig.App().ExitInstance();
    EXPECT_EQ(1, ShutdownsRecorded()) << way.name;
  }
}

// Pressing close again while the question is open asks nothing more: the
// open question decides. A signal then still ends the program at once.
TEST_F(MainFrame, ACloseWhileTheQuestionIsOpenAsksNothingMore) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CMainFrame* frame = rig.App().GetMainFrame();
  {
    CExitAnswers answers(IDC_SAVE_DATA_NO);
    answers.whileOpen = [&] { frame->close(); };
    frame->close();
    EXPECT_EQ(1, answers.asked);
  }
  EXPECT_FALSE(frame->isVisible());
  EXPECT_EQ(1, ShutdownsRecorded());

  CShellTestRig signalled;
  ASSERT_TRUE(signalled.Start());
  CExitAnswers answers(IDC_SAVE_DATA_NO);
  answers.whileOpen = [&] { signalled.App().CloseMainWindow(); };
  signalled.App().GetMainFrame()->close();
  EXPECT_FALSE(signalled.App().GetMainFrame()->isVisible());
  EXPECT_TRUE(signalled.View().HasShutDownLink());
}

// SIGTERM, SIGINT and SIGHUP while the exit question is open: the question
// closes unanswered (nothing is saved), the window closes and the link shuts
// down once; the program's loop ends with exit code 0.
TEST_F(MainFrame, ATerminationSignalWhileTheQuestionIsOpenClosesItUnansweredAndEnds) {
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
    CShellTestRig rig;
    ASSERT_TRUE(rig.Start());
    CAnsweringFilePresenter noSave;
    CTerminationSignals stopSignals([&rig](int) { rig.App().CloseMainWindow(); });
    ASSERT_TRUE(stopSignals.IsInstalled());
    bool endedBySignal = false;
    CAnsweringModalPresenter question([&](CDialogWindow& dialog) {
      ASSERT_NE(nullptr, dynamic_cast<CSaveData_Dlg*>(&dialog));
      ::raise(signal);
      endedBySignal = PumpUntil([&] { return dialog.IsEnded(); });
      // Left open by the signal: a person answers "stay".
      if (!dialog.IsEnded()) dialog.Send(WM_COMMAND, IDCANCEL, 0);
    });
    QTimer::singleShot(0, [&] { rig.View().Send(WM_COMMAND, IDC_EXIT, 0); });
    const int exitCode = RunLoopWithBound();
    EXPECT_TRUE(endedBySignal) << "signal " << signal;
    EXPECT_EQ(0, exitCode) << "signal " << signal;
    EXPECT_EQ(1, stopSignals.Count()) << "signal " << signal;
    EXPECT_FALSE(rig.App().GetMainFrame()->isVisible()) << "signal " << signal;
    EXPECT_TRUE(rig.View().HasShutDownLink()) << "signal " << signal;
    EXPECT_TRUE(noSave.requests.empty()) << "signal " << signal << ": nothing saved";
    EXPECT_EQ(question.dialogsRun, (std::vector<int>{IDD_SAVE_DATA})) << "signal " << signal;
    rig.App().ExitInstance();
    EXPECT_EQ(1, ShutdownsRecorded()) << "signal " << signal;
  }
}

// A signal while another modal window runs (the about box) ends it
// unanswered; the code that opened it finishes, then the window closes and
// no modal window opens any more.
TEST_F(MainFrame, ATerminationSignalEndsWhateverModalWindowIsOpen) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CTerminationSignals stopSignals([&rig](int) { rig.App().CloseMainWindow(); });
  std::vector<bool> endedBySignal;
  CAnsweringModalPresenter windows([&](CDialogWindow& dialog) {
    ::raise(SIGTERM);
    endedBySignal.push_back(PumpUntil([&] { return dialog.IsEnded(); }));
    if (!dialog.IsEnded()) dialog.EndDialog(IDOK);
  });
  bool visibleAfterTheBox = false;
  int afterwards = -1;
  QTimer::singleShot(0, [&] {
    rig.App().OnAppAbout();
    visibleAfterTheBox = rig.App().GetMainFrame()->isVisible();
    CSaveData_Dlg late(rig.App().GetMainFrame());
    afterwards = late.DoModal();
  });
  EXPECT_EQ(0, RunLoopWithBound());
  EXPECT_EQ(endedBySignal, (std::vector<bool>{true})) << "one window ran, and the signal ended it";
  EXPECT_TRUE(visibleAfterTheBox) << "the window closes once the code that opened the box has finished";
  EXPECT_EQ(IDCANCEL, afterwards) << "a window opened after the signal ends at once, unshown";
  EXPECT_FALSE(rig.App().GetMainFrame()->isVisible());
  EXPECT_TRUE(rig.View().HasShutDownLink());
}

TEST_F(MainFrame, ScreenshotsInBothLanguagesWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_SHELL_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  for (int chinese : {0, 1}) {
    CShellTestRig rig;
    ASSERT_TRUE(rig.Start());
    rig.View().SetLanguage(chinese ? TRUE : FALSE);
    PumpEvents(50);
    const QImage shot = RenderWidget(rig.App().GetMainFrame());
    const std::string name = std::string(folder) + (chinese ? "/main_window_zh.png" : "/main_window_en.png");
    EXPECT_TRUE(shot.save(QString::fromStdString(name)));
    g_bChinese = 0;
  }
}

// While the device is read after a connect ("Data transmission") the form
// is disabled under the transfer dialog: every button on it shows its
// disabled look, in either language, none a blank face; the window's own
// minimise and close stay usable and look it.
TEST_F(MainFrame, DuringDataTransmissionEveryButtonShowsItsDisabledLook) {
  const char* folder = std::getenv("KTV_SAVE_SHELL_PNG");
  for (int chinese : {0, 1}) {
    CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
    CShellTestRig rig;
    ASSERT_TRUE(rig.StartIntoDataTransmission(chinese));
    CQRB517View& view = rig.View();
    int buttons = 0;
    for (QWidget* button : rig.App().GetMainFrame()->findChildren<QWidget*>()) {
      if (!button->isVisible() || !(dynamic_cast<CBitButton*>(button) || dynamic_cast<CXPButton*>(button))) continue;
      ++buttons;
      const bool windowButton = button == view.GetMinimizeButton() || button == view.GetExitButton();
      EXPECT_EQ(windowButton, button->isEnabled());
      EXPECT_LT(BlankShare(button), 0.5) << "button " << static_cast<CWindow*>(button)->GetDlgCtrlID() << " chinese "
                                         << chinese;
      if (auto* xp = dynamic_cast<CXPButton*>(button)) {
        EXPECT_TRUE(xp->ShowsDisabledLook());
      }
      if (auto* bit = dynamic_cast<CBitButton*>(button)) {
        EXPECT_EQ(!windowButton, bit->CurrentFace().disabled);
      }
    }
    EXPECT_GE(buttons, 15) << "pages, inputs, presets, menus, connect, minimise and close";
    if (folder) {
      QDir().mkpath(folder);
      const QImage shot = ShotWithTransferDialog(rig.App().GetMainFrame(), view.GetDisplayDlg());
      EXPECT_TRUE(shot.save(QString(folder) + (chinese ? "/data_transmission_zh.png" : "/data_transmission_en.png")));
    }
    ASSERT_TRUE(PumpUntil([&] { return view.isEnabled() && !g_bBusy.load(); }));
    EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
    g_bChinese = 0;
  }
}

}  // namespace KTV_SUITE_ID
