// The cover of a busy link, driven by the link's phase alone (the program
// with no device and no transfer display): which windows a busy phase takes
// the input of and which keep it, the menus it closes, the windows that
// open under it, that every window gets its input back once the phase is
// no longer busy, and that it acts on the window thread with no lock held,
// on the phase as it is then, whichever thread made the change and
// whatever that thread held.
#include "link/SendGate.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "platform/CriticalSection.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/MessageBox.h"
#include "shell/QRB517View.h"
#include "shell/SaveData_Dlg.h"
#include "shell/StartupTrace.h"
#include "shell/TransferCover.h"
#include "shell/UpgradeDlg.h"
#include "support/LinkViewTestAccess.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QMenu>
#include <QThread>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

const LinkPhase kEveryPhase[] = {LinkPhase::Closed,        LinkPhase::Connecting, LinkPhase::ReadingDevice,
                                 LinkPhase::ReadingPreset, LinkPhase::Online,     LinkPhase::Transferring,
                                 LinkPhase::FactoryReset,  LinkPhase::Updating};

bool IsBusy(LinkPhase phase) {
  return phase != LinkPhase::Closed && phase != LinkPhase::Online && phase != LinkPhase::Updating;
}

// Each change of a window's input: whether it happened on the window thread
// and whether that thread held g_csSendQueue then.
class InputChanges : public QObject {
public:
  struct Change {
    bool enabled;
    bool onWindowThread;
    bool underTheLock;
  };
  explicit InputChanges(QWidget& window) : m_window(window) { window.installEventFilter(this); }
  ~InputChanges() override { m_window.removeEventFilter(this); }
  bool AllOnTheWindowThreadWithoutTheLock() const {
    return std::all_of(changes.begin(), changes.end(),
                       [](const Change& c) { return c.onWindowThread && !c.underTheLock; });
  }
  std::vector<bool> States() const {
    std::vector<bool> states;
    for (const Change& c : changes) states.push_back(c.enabled);
    return states;
  }

  std::vector<Change> changes;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_window && event->type() == QEvent::EnabledChange) {
      changes.push_back(
          {m_window.isEnabled(), QThread::currentThread() == qApp->thread(), g_csSendQueue.IsHeldByThisThread()});
    }
    return false;
  }

private:
  QWidget& m_window;
};

// A window of the table, and whether it keeps its input under the cover.
struct Covered {
  std::string name;
  QWidget* window;
  bool staysUsable;
};

std::unique_ptr<CMessageBox> Box(UINT type, QWidget* owner) {
  auto box = std::make_unique<CMessageBox>("A box", type, "Prompt", 0, owner);
  box->OnInitDialog();
  return box;
}

class TransferCover : public QtFixture {
protected:
  void SetUp() override {
    ASSERT_TRUE(rig.Start());
    // The first connect finds no device: the link stays closed.
    ASSERT_TRUE(PumpUntil([] {
      const std::vector<std::string> steps = CStartupTrace::Steps();
      return std::find(steps.begin(), steps.end(), "first-connect") != steps.end();
    }));
    PumpEvents();
  }
  void TearDown() override {
    g_pProgramDlg = nullptr;
    g_pAdvDlg = nullptr;
  }
  CQRB517View& View() { return rig.View(); }
  QWidget& MainWindow() { return *View().window(); }
  // The phase as a connect and its reads leave it, and what the windows
  // make of it once the window thread has heard.
  void Enter(LinkPhase phase) {
    CLinkViewTestAccess::EnterPhase(View(), phase);
    PumpEvents();
  }

  CShellTestRig rig;
};

}  // namespace

// Every phase, entered from Online and from Closed with every kind of
// window open: a busy phase takes the input of whatever could act on the
// device and closes the menu open; the main window, the windows marked
// usable, what the exit opens and the boxes that only inform keep theirs,
// also when they open under the cover. Each window gets its input back as
// the phase returns.
TEST_F(TransferCover, EachBusyPhaseCoversWhatCouldActOnTheDeviceAndGivesItBack) {
  for (const LinkPhase back : {LinkPhase::Online, LinkPhase::Closed}) {
    for (const LinkPhase phase : kEveryPhase) {
      SCOPED_TRACE(std::string(LinkPhaseName(phase)) + ", from " + LinkPhaseName(back));
      Enter(back);
      QWidget manager;
      QWidget advanced;
      g_pProgramDlg = &manager;
      g_pAdvDlg = &advanced;
      QWidget system(&MainWindow(), Qt::Dialog);
      QWidget fileDialog(&MainWindow(), Qt::Dialog);
      const std::unique_ptr<CMessageBox> notice = Box(MSGBOX_TYPE_OK, &MainWindow());
      const std::unique_ptr<CMessageBox> question = Box(MB_YESNO, &MainWindow());
      const std::unique_ptr<CMessageBox> managersNotice = Box(MSGBOX_TYPE_OK, &manager);
      CUpgradeDlg update(CLinkViewTestAccess::Pass(UserSend::FirmwareUpdate, DoorVerdict::Send), View(), &MainWindow());
      CSaveData_Dlg exitQuestion(&MainWindow());
      for (QWidget* window :
           std::initializer_list<QWidget*>{&manager, &advanced, &system, &fileDialog, notice.get(), question.get(),
                                           managersNotice.get(), &update, &exitQuestion}) {
        window->show();
      }
      QMenu menu(&View());
      menu.addAction("Paste");
      menu.popup(View().mapToGlobal(QPoint(20, 20)));
      ASSERT_TRUE(menu.isVisible());

      Enter(phase);
      const bool busy = IsBusy(phase);
      EXPECT_EQ(menu.isVisible(), !busy) << "the menu open as the phase began";
      menu.close();
      QWidget openedUnder(&MainWindow(), Qt::Dialog);
      const std::unique_ptr<CMessageBox> noticeUnder = Box(MSGBOX_TYPE_OK, &MainWindow());
      const std::unique_ptr<CMessageBox> questionUnder = Box(MB_YESNO, &MainWindow());
      const std::unique_ptr<CMessageBox> exitsBox = Box(MB_YESNO, &MainWindow());
      openedUnder.show();
      noticeUnder->show();
      questionUnder->show();
      {
        const CTransferCover::CUsableWindows exitWindows;
        exitsBox->show();
      }
      QMenu menuUnder(&View());
      menuUnder.addAction("Copy");
      menuUnder.popup(View().mapToGlobal(QPoint(40, 40)));
      PumpEvents();

      const std::vector<Covered> table = {
          {"the view", &View(), false},
          {"the preset manager", &manager, false},
          {"the advanced settings", &advanced, false},
          {"the System window", &system, false},
          {"a file dialog", &fileDialog, false},
          {"a question", question.get(), false},
          {"a window opened under the cover", &openedUnder, false},
          {"a question opened under the cover", questionUnder.get(), false},
          {"the main window", &MainWindow(), true},
          {"a notice", notice.get(), true},
          {"a notice over the preset manager", managersNotice.get(), true},
          {"a notice opened under the cover", noticeUnder.get(), true},
          {"the firmware update", &update, true},
          {"the exit question", &exitQuestion, true},
          {"a box the exit opened under the cover", exitsBox.get(), true},
      };
      for (const Covered& row : table) {
        EXPECT_EQ(row.window->isEnabled(), !busy || row.staysUsable) << row.name;
      }
      EXPECT_EQ(menuUnder.isVisible(), !busy) << "a menu opened under the cover";

      Enter(back);
      for (const Covered& row : table) EXPECT_TRUE(row.window->isEnabled()) << row.name << ", given back";
      g_pProgramDlg = nullptr;
      g_pAdvDlg = nullptr;
    }
  }
}

// The update's reconnect thread opens the update's link, and a connect may
// open one from another thread too: the cover acts on the window thread.
TEST_F(TransferCover, APhaseChangedOnAnotherThreadIsFollowedOnTheWindowThread) {
  InputChanges changes(View());
  std::thread([this] { View().Gate().Open(LinkPhase::Connecting); }).join();
  ASSERT_TRUE(PumpUntil([&] { return !View().isEnabled(); })) << "a link opened on another thread was not covered";
  // The update's link: the window thread closes the link, the reconnect
  // thread opens the update's before the window thread has heard.
  View().Gate().Close();
  std::thread([this] { View().Gate().Open(LinkPhase::Updating); }).join();
  ASSERT_TRUE(PumpUntil([&] { return View().isEnabled(); }));
  EXPECT_EQ(changes.States(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(changes.AllOnTheWindowThreadWithoutTheLock());
}

// A batch is queued under g_csSendQueue and the phase changes in the same
// hold: nothing is done under the lock, and the cover follows once the
// window thread's loop runs.
TEST_F(TransferCover, APhaseChangedUnderTheSendQueueLockIsFollowedOnceItIsFree) {
  Enter(LinkPhase::Online);
  InputChanges changes(View());
  for (const bool begin : {true, false}) {
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      if (begin) {
        View().Gate().BeginTransfer();
      } else {
        View().Gate().EndTransfer();
      }
      EXPECT_EQ(View().isEnabled(), begin) << "the cover acted under the lock";
    }
    ASSERT_TRUE(PumpUntil([&] { return View().isEnabled() != begin; }));
  }
  EXPECT_EQ(changes.States(), (std::vector<bool>{false, true}));
  EXPECT_TRUE(changes.AllOnTheWindowThreadWithoutTheLock());
}

// Changes the window thread has not heard yet are followed as the phase
// stands when it hears them: a transfer begun and ended meanwhile leaves
// the windows as they were, a read begun meanwhile covers them once.
TEST_F(TransferCover, ItActsOnThePhaseAsItIsWhenItActs) {
  Enter(LinkPhase::Online);
  InputChanges changes(View());
  View().Gate().BeginTransfer();
  View().Gate().EndTransfer();
  PumpEvents();
  EXPECT_TRUE(changes.changes.empty()) << "the windows flickered";
  View().Gate().BeginTransfer();
  View().Gate().EndTransfer();
  View().Gate().BeginPresetRead();
  PumpEvents();
  EXPECT_EQ(changes.States(), std::vector<bool>{false});
}

// Runs `then` once, when `field` loses the focus.
class OnFocusOut : public QObject {
public:
  OnFocusOut(QWidget& field, std::function<void()> then) : m_field(field), m_then(std::move(then)) {
    field.installEventFilter(this);
  }
  ~OnFocusOut() override { m_field.removeEventFilter(this); }
  bool ran = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == &m_field && event->type() == QEvent::FocusOut && !ran) {
      ran = true;
      m_then();
    }
    return false;
  }

private:
  QWidget& m_field;
  std::function<void()> m_then;
};

// Taking the view's input takes the focus from its field; the field's edit
// may open a box, whose own event loop hears the link close meanwhile. That
// change is followed once the covering is done, so every window gets its
// input back instead of staying covered on a closed link.
TEST_F(TransferCover, AChangeHeardWhileCoveringIsFollowedOnceTheCoveringIsDone) {
  Enter(LinkPhase::Online);
  ASSERT_TRUE(ShowActive(&MainWindow()));
  auto* field = new QLineEdit(&View());
  field->show();
  field->setFocus();
  PumpEvents();
  ASSERT_TRUE(field->hasFocus());
  OnFocusOut closes(*field, [this] {
    CLinkViewTestAccess::EnterPhase(View(), LinkPhase::Closed);
    QCoreApplication::processEvents();  // a box's own loop
  });
  Enter(LinkPhase::ReadingDevice);
  PumpEvents();
  EXPECT_TRUE(closes.ran) << "the field kept the focus";
  EXPECT_FALSE(View().Gate().Session().IsBusy());
  EXPECT_TRUE(View().isEnabled()) << "the view stayed covered on a closed link";
}

// A window closed under the cover is forgotten; the others get their input back.
TEST_F(TransferCover, AWindowClosedUnderTheCoverIsLeftAlone) {
  Enter(LinkPhase::Online);
  {
    QWidget manager;
    manager.show();
    g_pProgramDlg = &manager;
    Enter(LinkPhase::Transferring);
    EXPECT_FALSE(manager.isEnabled());
    g_pProgramDlg = nullptr;
  }
  Enter(LinkPhase::Online);
  EXPECT_TRUE(View().isEnabled());
}

}  // namespace KTV_SUITE_ID
