// The transfer-progress dialog: its 200 ms tick ending it once g_bBusy
// dropped, the factory-reset variant's bar and thirteen-tick ending, that
// the user cannot close it, where it stands and that its blinking text reads
// on its ground. Which windows keep their input meanwhile is the cover's
// (test_transfer_cover), never the dialog's.
#include "controls/BitmapDraw.h"
#include "controls/FontStatic.h"
#include "controls/GradientProgressCtrl.h"
#include "link/ProgressSink.h"
#include "model/ShellGlobals.h"
#include "platform/qt/DialogPlacement.h"
#include "shell/DisplayDlg.h"
#include "shell/TransferCover.h"
#include "support/QtContrast.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"

#include <QKeyEvent>
#include <QCoreApplication>
#include <QScreen>

#include <functional>
#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

class ProgressDialog : public QtFixture {
protected:
  void SetUp() override {
    g_bBusy = 0;
    g_bChinese = 0;
    g_pProgramDlg = nullptr;
    g_pAdvDlg = nullptr;
  }
  void TearDown() override { SetUp(); }
  void Tick(CDisplayDlg& dialog) { dialog.OnTimer(CDisplayDlg::TIMER_PROGRESS); }

  QWidget view;
};

}  // namespace

TEST_F(ProgressDialog, AnOrdinaryTransferShowsItUntilTheTickAfterBusyDrops) {
  CDisplayDlg dialog(&view);
  dialog.EndProgress();
  g_bBusy = 1;
  dialog.ShowProgress(FALSE);
  EXPECT_FALSE(dialog.isHidden());
  EXPECT_TRUE(view.isEnabled()) << "the dialog took the input the cover gives and takes";
  EXPECT_TRUE(dialog.IsTimerRunning(CDisplayDlg::TIMER_PROGRESS));
  EXPECT_EQ("Data transmission", dialog.GetText());
  EXPECT_EQ("Data transmission", dialog.windowTitle().toStdString());
  // While busy the text blinks between the light text and the status red.
  const COLORREF first = (Tick(dialog), dialog.GetTextStatic()->GetTextColor());
  const COLORREF second = (Tick(dialog), dialog.GetTextStatic()->GetTextColor());
  EXPECT_NE(first, second);
  EXPECT_TRUE(first == CDisplayDlg::TextColour() || first == CDisplayDlg::BlinkColour());
  EXPECT_FALSE(dialog.isHidden());
  g_bBusy = 0;
  Tick(dialog);
  EXPECT_TRUE(dialog.isHidden());
  EXPECT_TRUE(view.isEnabled());
  EXPECT_FALSE(dialog.IsTimerRunning(CDisplayDlg::TIMER_PROGRESS));
  EXPECT_EQ("End of data transmission", dialog.GetText());
  EXPECT_FALSE(dialog.IsOwnedByDialog());
}

// It stands in front of the middle of the program's window wherever that
// window has been moved, and of the preset manager when it covers that.
TEST_F(ProgressDialog, ItOpensCentredOverTheWindowItCovers) {
  view.setGeometry(60, 40, 700, 500);
  ASSERT_TRUE(ShowActive(&view));
  QWidget manager;
  manager.setGeometry(300, 200, 360, 230);
  const QRect screen = view.screen()->availableGeometry();
  // Its frame, unknown until it first shows, may shift it by the frame's width.
  constexpr int kFrameShift = 4;
  const auto offCentre = [&](const CDisplayDlg& dialog, const QWidget& owner) {
    return (dialog.pos() - DialogPositionOver(dialog.frameGeometry().size(), owner.frameGeometry(), screen))
        .manhattanLength();
  };
  CDisplayDlg dialog(&view);
  g_bBusy = 1;
  dialog.ShowProgress(FALSE);
  EXPECT_LE(offCentre(dialog, view), kFrameShift);
  dialog.EndProgress();

  view.move(400, 300);
  ASSERT_TRUE(PumpUntil([&] { return view.pos() == QPoint(400, 300); }));
  dialog.ShowProgress(FALSE);
  EXPECT_LE(offCentre(dialog, view), kFrameShift) << "the program's window moved";
  EXPECT_TRUE(view.frameGeometry().contains(dialog.geometry().center()));
  dialog.EndProgress();

  ASSERT_TRUE(ShowActive(&manager));
  g_pProgramDlg = &manager;
  dialog.ShowProgress(TRUE);
  EXPECT_LE(offCentre(dialog, manager), kFrameShift) << "a preset transfer covers the preset manager";
  dialog.EndProgress();
}

// It keeps its template's size: neither maximised nor resized. Whatever
// still stretches it (a maximise, full screen, a resize, even with its
// bounds lifted) is undone by the next transfer, which shows it at its
// size, in front of the middle of its owner.
TEST_F(ProgressDialog, ItKeepsItsTemplateSizeForEveryLaterTransfer) {
  view.setGeometry(60, 40, 700, 500);
  ASSERT_TRUE(ShowActive(&view));
  const QRect screen = view.screen()->availableGeometry();
  constexpr int kFrameShift = 4;
  const struct {
    const char* name;
    std::function<void(CDisplayDlg&)> stretch;
  } cases[] = {
      {"shown maximised", [](CDisplayDlg& d) { d.showMaximized(); }},
      {"the maximised state", [](CDisplayDlg& d) { d.setWindowState(Qt::WindowMaximized); }},
      {"full screen", [](CDisplayDlg& d) { d.showFullScreen(); }},
      {"a resize", [](CDisplayDlg& d) { d.resize(900, 600); }},
      {"a resize with its bounds lifted",
       [](CDisplayDlg& d) {
         d.setMinimumSize(0, 0);
         d.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
         d.resize(900, 600);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CDisplayDlg dialog(&view);
    ASSERT_NE(dialog.Template(), nullptr);
    const QSize size = dialog.Template()->size;
    EXPECT_EQ(dialog.minimumSize(), size) << "a window manager may resize it";
    EXPECT_EQ(dialog.maximumSize(), size) << "a window manager may maximise it";
    g_bBusy = 1;
    dialog.ShowProgress(FALSE);
    c.stretch(dialog);
    PumpEvents();
    g_bBusy = 0;
    Tick(dialog);
    ASSERT_TRUE(dialog.isHidden());
    // A later transfer.
    g_bBusy = 1;
    dialog.ShowProgress(FALSE);
    PumpEvents();
    EXPECT_EQ(dialog.size(), size);
    EXPECT_FALSE(dialog.isMaximized());
    EXPECT_FALSE(dialog.isFullScreen());
    EXPECT_LE((dialog.pos() - DialogPositionOver(dialog.frameGeometry().size(), view.frameGeometry(), screen))
                  .manhattanLength(),
              kFrameShift)
        << "at " << dialog.x() << "," << dialog.y();
    dialog.EndProgress();
  }
}

// Open boxes stay readable: it stands clear of a box open under it or
// opened while it shows (a question over the window's middle, the larger
// firmware dialog), still over the window it covers and on the screen.
TEST_F(ProgressDialog, ItHidesNoOpenBox) {
  view.setGeometry(60, 40, 700, 500);
  ASSERT_TRUE(ShowActive(&view));
  const QRect screen = view.screen()->availableGeometry();
  const struct {
    const char* name;
    QSize box;
    bool openedWhileItShows;
  } cases[] = {
      {"a question over the middle", {300, 140}, false},
      {"the firmware dialog", {560, 330}, false},
      {"a question opened while it shows", {300, 140}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget box;
    box.resize(c.box);
    box.move(DialogPositionOver(box.size(), view.frameGeometry(), screen));
    if (!c.openedWhileItShows) box.show();
    CDisplayDlg dialog(&view);
    g_bBusy = 1;
    dialog.ShowProgress(FALSE);
    if (c.openedWhileItShows) box.show();
    PumpEvents();
    EXPECT_FALSE(dialog.frameGeometry().intersects(box.frameGeometry()));
    EXPECT_TRUE(dialog.frameGeometry().intersects(view.frameGeometry()));
    EXPECT_TRUE(screen.contains(dialog.frameGeometry()));
    dialog.EndProgress();
  }
}

// Both colours of the blinking text stand out from the dialog's ground by at
// least 4.5:1, as drawn.
TEST_F(ProgressDialog, TheBlinkingTextReadsInBothColours) {
  EXPECT_GE(QtContrastRatio(ColorFromRef(CDisplayDlg::GroundColour()), ColorFromRef(CDisplayDlg::TextColour())), 4.5);
  EXPECT_GE(QtContrastRatio(ColorFromRef(CDisplayDlg::GroundColour()), ColorFromRef(CDisplayDlg::BlinkColour())), 4.5);
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    CDisplayDlg dialog(&view);
    g_bBusy = 1;
    dialog.ShowProgress(FALSE);
    const QRect text = dialog.GetTextStatic()->geometry();
    for (int tick = 0; tick < 2; ++tick) {
      Tick(dialog);
      EXPECT_GE(QtTextContrast(RenderWidget(&dialog), text), 4.5) << "tick " << tick << ", chinese " << chinese;
    }
    dialog.EndProgress();
  }
}

TEST_F(ProgressDialog, AWindowClosedDuringTheTransferIsLeftAlone) {
  CDisplayDlg dialog(&view);
  {
    QWidget manager;
    g_pProgramDlg = &manager;
    g_bBusy = 1;
    dialog.ShowProgress(TRUE);
    g_pProgramDlg = nullptr;
  }
  g_bBusy = 0;
  Tick(dialog);
  EXPECT_TRUE(dialog.isHidden());
  EXPECT_TRUE(view.isEnabled());
}

TEST_F(ProgressDialog, FactoryResetBarStopsTwoShortWhileBusyThenEndsOnTheThirteenthTick) {
  CDisplayDlg dialog(&view);
  dialog.SetFactoryResetMode();
  EXPECT_EQ(0, dialog.GetProgressBar()->GetPos());
  EXPECT_EQ(110, dialog.GetProgressBar()->GetUpper());
  g_bBusy = 1;
  dialog.ShowProgress(TRUE);
  EXPECT_EQ("Load factory defaults", dialog.GetText());
  EXPECT_EQ("Advanced", dialog.windowTitle().toStdString());
  for (int i = 0; i < 120; ++i) Tick(dialog);
  EXPECT_EQ(108, dialog.GetProgressBar()->GetPos());
  g_bBusy = 0;
  Tick(dialog);
  EXPECT_EQ(110, dialog.GetProgressBar()->GetPos());
  for (int tick = 2; tick <= 12; ++tick) {
    Tick(dialog);
    EXPECT_FALSE(dialog.isHidden()) << "tick " << tick;
  }
  Tick(dialog);
  EXPECT_TRUE(dialog.isHidden());
  EXPECT_EQ("Load factory default success", dialog.GetText());
  EXPECT_FALSE(dialog.IsFactoryReset());
}

TEST_F(ProgressDialog, ChineseTexts) {
  g_bChinese = 1;
  CDisplayDlg dialog(&view);
  g_bBusy = 1;
  dialog.ShowProgress(FALSE);
  EXPECT_EQ("数据正在传输中", dialog.GetText());
  EXPECT_EQ("数据传输", dialog.windowTitle().toStdString());
  dialog.EndProgress();
  dialog.SetFactoryResetMode();
  dialog.ShowProgress(TRUE);
  EXPECT_EQ("正在恢复出厂设置", dialog.GetText());
  EXPECT_EQ("高级", dialog.windowTitle().toStdString());
}

TEST_F(ProgressDialog, NeitherCloseNorEscapeNorReturnEndsIt) {
  CDisplayDlg dialog(&view);
  g_bBusy = 1;
  dialog.ShowProgress(FALSE);
  dialog.close();
  SendKey(&dialog, Qt::Key_Escape);
  SendKey(&dialog, Qt::Key_Return);
  EXPECT_FALSE(dialog.isHidden());
  dialog.EndProgress();
}

TEST_F(ProgressDialog, OtherThreadsMoveTheBarSafely) {
  CDisplayDlg dialog(&view);
  CGradientProgressCtrl* bar = dialog.GetProgressBar();
  bar->SetRange(0, 1000);
  std::thread worker([bar] {
    for (int i = 1; i <= 1000; ++i) bar->SetPos(i);
  });
  EXPECT_TRUE(PumpUntil([bar] { return bar->GetPos() >= 1000; }));
  worker.join();
  PumpEvents(0);
  EXPECT_EQ(1000, bar->GetPos());
  bar->SetPos(5000);
  EXPECT_EQ(1000, bar->GetPos()) << "clamped to the upper bound";
}

}  // namespace KTV_SUITE_ID
