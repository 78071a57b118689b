// Nothing waits on a person while the window thread holds a lock the link's
// thread needs (the send queue's, the model's): a box, a question, a modal
// window, a menu or a file dialog asked then is a fault. In the suites it
// fails the test that asked, also from inside a Qt event handler; in the
// program it goes to the trace, and nothing opens under the lock: a notice
// shows once the lock is let go, a question is answered no, a modal window,
// a menu and a file dialog end unanswered at once.
#include "model/DataDefine.h"
#include "platform/CriticalSection.h"
#include "platform/Trace.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/PersonWaitCheck.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "shell/MessageBox.h"
#include "shell/QRB517App.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtRecordingMessageBoxes.h"
#include "support/QtTestApp.h"

#include <QCoreApplication>
#include <QMenu>
#include <QMetaObject>

#include <gtest/gtest-spi.h>

#include <functional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr const char* kUnderTheSendQueueLock = "asked under the send-queue lock";

// The faults reported while it lives, in place of the suites' handler.
class RecordedFaults {
public:
  RecordedFaults()
      : m_previous(CPersonWaitCheck::SetFaultHandler([this](const std::string& fault) { faults.push_back(fault); })) {}
  ~RecordedFaults() { CPersonWaitCheck::SetFaultHandler(m_previous); }
  RecordedFaults(const RecordedFaults&) = delete;
  RecordedFaults& operator=(const RecordedFaults&) = delete;

  std::vector<std::string> faults;

private:
  CPersonWaitCheck::FaultHandler m_previous;
};

class BoxesUnderTheLock : public QtFixture {
protected:
  CRecordingMessageBoxPresenter boxes;
  CScopedPresenter installed{&boxes};
};

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

}  // namespace

// The suites' own rule: the test that asked fails, with the box named.
TEST_F(BoxesUnderTheLock, ABoxAskedUnderTheSendQueueLockFailsTheTest) {
  EXPECT_NONFATAL_FAILURE(
      {
        CCriticalSectionGuard held(g_csSendQueue);
        AppMessageBox("Set Pos Error!", MB_OK, 0);
      },
      "message box \"Set Pos Error!\" asked under the send-queue lock");
  EXPECT_TRUE(boxes.Seen().empty()) << "the box opened under the lock";
  PumpUntil([this] { return !boxes.Seen().empty(); }, 60000);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Set Pos Error!"}) << "the notice once the lock was let go";
}

// Asked from inside an event handler, where an exception would not reach
// the test, the test fails all the same.
TEST_F(BoxesUnderTheLock, ABoxAskedUnderTheLockInsideAnEventHandlerFailsTheTest) {
  bool handled = false;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&handled] {
        CCriticalSectionGuard held(g_csSendQueue);
        handled = true;
        ShowMessageBox("Delete?", "", MB_YESNO);
      },
      Qt::QueuedConnection);
  EXPECT_NONFATAL_FAILURE(PumpUntil([&handled] { return handled; }, 60000), kUnderTheSendQueueLock);
  EXPECT_TRUE(handled);
}

// What each window asked under the lock gives its caller at once, and that
// nothing opened: a question no, a modal window Cancel, a menu and a file
// dialog nothing. Each is one fault that names the window and the lock.
TEST_F(BoxesUnderTheLock, EveryWindowAskedUnderTheLockEndsUnansweredAndIsReported) {
  CAnsweringModalPresenter modal([](CDialogWindow& dialog) { dialog.EndDialog(IDOK); });
  CAnsweringMenuPresenter menus(7);
  CAnsweringFilePresenter files({"/tmp/chosen.qjas"});
  const struct {
    const char* name;
    std::function<int()> ask;
    int answer;
    const char* named;
  } cases[] = {
      {"a question", [] { return ShowMessageBox("Delete the preset?", "", MB_YESNO); }, IDNO,
       "message box \"Delete the preset?\""},
      {"a modal window",
       [] {
         CMessageBox box("Save?", MB_OKCANCEL, "", 0);
         return box.DoModal();
       },
       IDCANCEL, "modal window 116"},
      {"a popup menu",
       [] {
         QMenu menu;
         menu.addAction("Seven")->setData(7);
         return TrackPopupMenu(menu, QPoint(10, 10));
       },
       0, "popup menu"},
      {"a file dialog", [] { return GetFileDialogPresenter().Choose(FileDialogRequest{}) ? 1 : 0; }, 0, "file dialog"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RecordedFaults recorded;
    int answer = -1;
    {
      CCriticalSectionGuard held(g_csSendQueue);
      answer = c.ask();
    }
    EXPECT_EQ(answer, c.answer);
    ASSERT_EQ(recorded.faults.size(), 1u);
    EXPECT_TRUE(Contains(recorded.faults[0], c.named)) << recorded.faults[0];
    EXPECT_TRUE(Contains(recorded.faults[0], kUnderTheSendQueueLock)) << recorded.faults[0];
  }
  PumpEvents(100);
  EXPECT_TRUE(boxes.Seen().empty());
  EXPECT_TRUE(modal.dialogsRun.empty());
  EXPECT_TRUE(menus.shown.empty());
  EXPECT_TRUE(files.requests.empty());
}

// The model lock is one of them; without either lock the same windows open
// as ever and nothing is reported.
TEST_F(BoxesUnderTheLock, TheModelLockCountsAndNoLockIsNoFault) {
  RecordedFaults recorded;
  {
    CCriticalSectionGuard held(g_csModel);
    EXPECT_EQ(ShowMessageBox("Delete?", "", MB_YESNO), IDNO);
  }
  ASSERT_EQ(recorded.faults.size(), 1u);
  EXPECT_TRUE(Contains(recorded.faults[0], "asked under the model lock")) << recorded.faults[0];
  recorded.faults.clear();
  boxes.Answer(IDYES);
  EXPECT_EQ(ShowMessageBox("Delete?", "", MB_YESNO), IDYES);
  EXPECT_TRUE(recorded.faults.empty());
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Delete?"});
}

// The program has no handler: the fault goes to the trace as an error, and
// a notice asked under a lock held across several steps shows only once
// the lock is let go.
TEST_F(BoxesUnderTheLock, TheProgramTracesTheFaultAndShowsANoticeOnceTheLockIsLetGo) {
  const CPersonWaitCheck::FaultHandler suites = CPersonWaitCheck::SetFaultHandler({});
  std::vector<std::string> traced;
  SetTraceSink([&traced](TraceLevel level, const std::string& area, const std::string& text) {
    if (level == TraceLevel::Error && area == "window") traced.push_back(text);
  });
  g_csSendQueue.Lock();
  EXPECT_EQ(ShowMessageBox("Connection failure!", ""), IDOK);
  PumpEvents(200);
  const bool shownUnderTheLock = !boxes.Seen().empty();
  g_csSendQueue.Unlock();
  const bool shownAfter = PumpUntil([this] { return !boxes.Seen().empty(); }, 60000);
  SetTraceSink(nullptr);
  CPersonWaitCheck::SetFaultHandler(suites);
  EXPECT_FALSE(shownUnderTheLock);
  EXPECT_TRUE(shownAfter);
  EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"Connection failure!"});
  ASSERT_EQ(traced.size(), 1u);
  EXPECT_TRUE(Contains(traced[0], "message box \"Connection failure!\" asked under the send-queue lock")) << traced[0];
}

}  // namespace KTV_SUITE_ID
