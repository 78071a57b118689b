// The communication monitor: made hidden at the first display and kept in
// g_pLockDataDlg; its two panes take text on one line or with line ends,
// with or without a time stamp; Clear (a real click) and ShowMonitor empty
// both; the panes keep only their newest text beyond their bound.
#include "controls/ControlServices.h"
#include "model/ShellGlobals.h"
#include "shell/LockDataDlg.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/SharedObjects.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QDir>
#include <QPlainTextEdit>

#include <cstdlib>
#include <memory>
#include <regex>
#include <string>

namespace KTV_SUITE_ID {

namespace {

class CommMonitor : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    monitor = std::make_unique<CLockDataDlg>();
    ASSERT_TRUE(monitor->Create());
  }
  void TearDown() override { g_bChinese = 0; }
  std::unique_ptr<CLockDataDlg> monitor;
};

TEST_F(CommMonitor, IsMadeHiddenAsAWindowOfItsOwn) {
  EXPECT_TRUE(monitor->isHidden());
  EXPECT_TRUE(monitor->isWindow());
  EXPECT_EQ("Lock", monitor->windowTitle().toStdString());
  // The written pane on the left, the read pane on the right, Clear below.
  EXPECT_LT(monitor->WrittenPane().geometry().right(), monitor->ReadPane().x());
  EXPECT_GT(monitor->ClearButton().y(), monitor->WrittenPane().geometry().bottom());
  EXPECT_TRUE(monitor->rect().contains(monitor->ReadPane().geometry()));
  EXPECT_NE(nullptr, monitor->GetDlgItem(IDC_LOCK_SPARE_1));
  EXPECT_NE(nullptr, monitor->GetDlgItem(IDC_LOCK_SPARE_2));
}

TEST_F(CommMonitor, AppendedTextFollowsTheFlags) {
  struct Step {
    const char* text;
    int lineEnd;
  };
  struct Case {
    std::vector<Step> steps;
    const char* written;
  };
  const Case cases[] = {
      {{{"A", 0}, {"B", 0}}, "AB"},
      {{{"A", 0}, {"B", 1}}, "AB\n"},
      {{{"A", 1}, {"B", 1}}, "A\nB\n"},
      {{{"6B 6B 6B EE", 1}, {"", 1}, {"A2", 0}}, "6B 6B 6B EE\n\nA2"},
  };
  for (const Case& c : cases) {
    monitor->OnClear();
    for (const Step& step : c.steps) monitor->AppendWritten(step.text, 0, step.lineEnd);
    EXPECT_EQ(c.written, monitor->WrittenPane().Text());
    EXPECT_EQ("", monitor->ReadPane().Text()) << "the read pane is its own";
  }
  monitor->AppendRead("53", 0, 1);
  EXPECT_EQ("53\n", monitor->ReadPane().Text());
}

TEST_F(CommMonitor, AStampGivesTheCountersSecondsInParentheses) {
  monitor->AppendRead("51", 1, 1);
  monitor->AppendWritten("A1", 1, 0);
  const std::regex stamped(R"(^(51|A1) \(延时\(秒\)=[0-9]+\.[0-9]{6} \)\n?$)");
  EXPECT_TRUE(std::regex_match(monitor->ReadPane().Text(), stamped)) << monitor->ReadPane().Text();
  EXPECT_TRUE(std::regex_match(monitor->WrittenPane().Text(), stamped)) << monitor->WrittenPane().Text();
  EXPECT_EQ('\n', monitor->ReadPane().Text().back());
  EXPECT_NE('\n', monitor->WrittenPane().Text().back());
}

TEST_F(CommMonitor, ClearAndShowMonitorEmptyBothPanes) {
  ASSERT_TRUE(ShowActive(monitor.get()));
  monitor->AppendWritten("written", 0, 1);
  monitor->AppendRead("read", 0, 1);
  SendClick(&monitor->ClearButton(), QPoint(5, 5));
  EXPECT_EQ("", monitor->WrittenPane().Text());
  EXPECT_EQ("", monitor->ReadPane().Text());
  monitor->hide();
  monitor->AppendWritten("again", 0, 1);
  monitor->ShowMonitor();
  EXPECT_FALSE(monitor->isHidden());
  EXPECT_EQ("", monitor->WrittenPane().Text());
}

TEST_F(CommMonitor, APaneKeepsItsNewestTextWithinItsBound) {
  CMonitorPane& pane = monitor->WrittenPane();
  EXPECT_EQ(CMonitorPane::DEFAULT_MAX_CHARACTERS, pane.MaxCharacters());
  pane.SetMaxCharacters(50);
  for (int i = 0; i < 40; ++i) monitor->AppendWritten("frame " + std::to_string(i), 0, 1);
  const std::string text = pane.Text();
  EXPECT_LE(text.size(), 50u);
  EXPECT_NE(std::string::npos, text.find("frame 39\n")) << text;
  EXPECT_EQ(std::string::npos, text.find("frame 1\n")) << text;
  // One long line with no line end is cut from its start too.
  monitor->OnClear();
  std::string line(120, 'x');
  line += "end";
  monitor->AppendWritten(line, 0, 0);
  EXPECT_EQ(50u, pane.Text().size());
  EXPECT_EQ("end", pane.Text().substr(47));
}

TEST_F(CommMonitor, TheLastLineStaysInView) {
  monitor->resize(monitor->size());
  ASSERT_TRUE(ShowActive(monitor.get()));
  for (int i = 0; i < 300; ++i) monitor->AppendRead("line " + std::to_string(i), 0, 1);
  PumpEvents();
  EXPECT_GT(monitor->ReadPane().LineCount(), 200);
  EXPECT_TRUE(monitor->ReadPane().ShowsEnd());
}

// The program makes it once its first screen is painted (the screen does
// not show it) and lets it go with the view.
TEST(CommMonitorInTheProgram, IsMadeHiddenOnceTheFirstScreenIsPaintedAndGoesWithTheView) {
  EnsureQApplication();
  {
    CShellTestRig rig;
    ASSERT_TRUE(rig.Start());
    EXPECT_EQ(nullptr, g_pLockDataDlg) << "made before the first paint";
    rig.App().GetMainFrame()->grab();
    ASSERT_TRUE(PumpUntil([] { return g_pLockDataDlg != nullptr; }));
    EXPECT_EQ(rig.View().GetLockDataDlg(), g_pLockDataDlg);
    EXPECT_TRUE(g_pLockDataDlg->isHidden());
    EXPECT_TRUE(g_pLockDataDlg->isWindow());
    g_pLockDataDlg->AppendWritten("kept", 0, 1);
    EXPECT_EQ("kept\n", g_pLockDataDlg->WrittenPane().Text());
  }
  EXPECT_EQ(nullptr, g_pLockDataDlg);
}

// KTV_SAVE_DIALOG_PNG names a folder for pictures of the monitor in both languages.
TEST_F(CommMonitor, ScreenshotsWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    CLockDataDlg shown;
    ASSERT_TRUE(shown.Create());
    shown.ShowMonitor();
    shown.AppendWritten("6B 6B 6B EE A1 01 00 09 02 00 00 00 08 00", 1, 1);
    shown.AppendRead("6B 6B 6B EE 51 01 00 09 02 00 00 00 00 00", 1, 1);
    PumpEvents(20);
    EXPECT_TRUE(RenderWidget(&shown).save(QString(folder) + (chinese ? "/monitor_zh.png" : "/monitor_en.png")));
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
