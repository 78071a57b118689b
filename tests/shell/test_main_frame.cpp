// The main window: borderless, fixed size at the screen's corner, its outer
// 2 pixels cut away, the child frame holding the view, the display-change
// jump, the title, and the link shut-down on every way of closing it.
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "shell/ChildFrame.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/StartupTrace.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QDir>
#include <QRegion>

#include <algorithm>
#include <cstdlib>

namespace {

int ShutdownsRecorded() {
  const auto steps = CStartupTrace::Steps();
  return static_cast<int>(std::count(steps.begin(), steps.end(), "link-shutdown"));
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

TEST_F(MainFrame, EveryWayOfClosingShutsTheLinkDownOnceWithoutTheSaveQuestion) {
  {
    CShellTestRig rig;
    ASSERT_TRUE(rig.Start());
    rig.presenter.Clear();
    rig.App().GetMainFrame()->close();
    EXPECT_TRUE(rig.View().HasShutDownLink());
    EXPECT_TRUE(rig.presenter.Seen().empty()) << "closing the window asks nothing";
    rig.App().ExitInstance();
    EXPECT_EQ(1, ShutdownsRecorded());
  }
  {
    // The exit button: the question (No), the shut-down, the close, then the
    // application's exit: still one shut-down.
    CShellTestRig rig;
    ASSERT_TRUE(rig.Start());
    rig.presenter.Clear();
    rig.presenter.Answer(IDNO);
    rig.View().Send(WM_COMMAND, IDC_EXIT, 0);
    EXPECT_EQ(1u, rig.presenter.Seen().size());
    EXPECT_FALSE(rig.App().GetMainFrame()->isVisible());
    rig.App().ExitInstance();
    EXPECT_EQ(1, ShutdownsRecorded());
  }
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
