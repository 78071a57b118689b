/*
 * Checks the Qt layer that carries Windows-style messages between widgets: posts from worker
 * threads, synchronous sends, window handles that outlive their window, child notices routed to
 * the nearest window, timers by id, hover, child lookup by id, replaceable message-box and
 * file-dialog presenters, and the mappings of file filters, fonts, cursors and keys. CProbeWindow
 * overrides the message hooks to record what arrives and on which thread. The tests then drive the
 * Qt event loop through the fixture's PumpEvents and PumpUntil before checking the records.
 */
#include "support/QtTestApp.h"

#include "platform/Messages.h"
#include "platform/qt/Cursors.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/FontMapping.h"
#include "platform/qt/KeyMapping.h"
#include "platform/qt/WindowStyles.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/MessageBoxRule.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowHandle.h"

#include <QApplication>
#include <QThread>

#include <atomic>
#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// Records what reaches it and on which thread.
class CProbeWindow : public CWindow {
public:
  using CWindow::CWindow;
  // One message recorded, with whether it ran on the thread that owns the QApplication.
  struct Seen {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    bool onUiThread;
  };
  std::vector<Seen> seen;
  // Pairs of child id and notice code, in the order OnCommand received them.
  std::vector<std::pair<int, UINT>> commands;
  std::vector<UINT> ticks;
  // Id of a timer that OnTimer kills once at least three ticks are recorded. ticks counts every
  // timer's ticks, not just this one's.
  UINT stopAfterTicksOf = 0;
  int enters = 0, leaves = 0;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Timer and command messages are kept out of seen; they land in ticks and commands instead, so
    // seen holds only the other messages.
    if (msg != WM_TIMER && msg != WM_COMMAND)
      seen.push_back({msg, wParam, lParam, QThread::currentThread() == QApplication::instance()->thread()});
    // This message is answered here without the base class, so a test can tell a real handler
    // result from the value Send gives when nothing answers.
    if (msg == WM_USER + 42) return 4242;
    // Every other message goes on to the base, which the timer tests show turns WM_TIMER into
    // OnTimer.
    return CWindow::OnMessage(msg, wParam, lParam);
  }
  bool OnCommand(int id, UINT code) override {
    commands.push_back({id, code});
    return true;
  }
  void OnTimer(UINT id) override {
    ticks.push_back(id);
    // The timer is killed from inside its own tick handler.
    if (id == stopAfterTicksOf && ticks.size() >= 3) KillTimer(id);
  }
  void OnMouseEnter() override { ++enters; }
  void OnMouseLeave() override { ++leaves; }
};

class PlatformQt : public QtFixture {};

TEST_F(PlatformQt, PostsFromAWorkerArriveOnTheUiThreadInOrder) {
  CProbeWindow window;
  constexpr int kCount = 500;
  std::thread worker([&] {
    // lParam carries -i, so each message's two parameters can be checked apart from its place in
    // the order.
    for (int i = 0; i < kCount; ++i) window.Post(WM_QUEUE_PROGRESS, static_cast<WPARAM>(i), -i);
  });
  worker.join();
  // The worker has already been joined, so an empty seen shows that Post only queues the message
  // and delivers nothing until the loop runs.
  EXPECT_TRUE(window.seen.empty()) << "posted messages must wait for the event loop";
  PumpEvents();
  ASSERT_EQ(window.seen.size(), static_cast<size_t>(kCount));
  for (int i = 0; i < kCount; ++i) {
    EXPECT_EQ(window.seen[i].wParam, static_cast<WPARAM>(i));
    EXPECT_EQ(window.seen[i].lParam, -i);
    EXPECT_TRUE(window.seen[i].onUiThread);
  }
}

// The two threads interleave in any order, so only each thread's own sequence is checked, with
// nextA and nextB counting the messages of each.
TEST_F(PlatformQt, PostsFromTwoThreadsKeepEachThreadsOrder) {
  CProbeWindow window;
  // The posts go through the window's shared handle rather than through the window itself.
  auto handle = window.GetHandle();
  std::thread a([&] {
    for (int i = 0; i < 200; ++i) handle->Post(WM_USER + 1, i, 0);
  });
  std::thread b([&] {
    for (int i = 0; i < 200; ++i) handle->Post(WM_USER + 2, i, 0);
  });
  a.join();
  b.join();
  PumpEvents();
  WPARAM nextA = 0, nextB = 0;
  for (const auto& s : window.seen) {
    if (s.msg == WM_USER + 1) {
      EXPECT_EQ(s.wParam, nextA++);
    }
    if (s.msg == WM_USER + 2) {
      EXPECT_EQ(s.wParam, nextB++);
    }
  }
  // Both counts reaching 200 show that no post was lost.
  EXPECT_EQ(nextA, 200u);
  EXPECT_EQ(nextB, 200u);
}

TEST_F(PlatformQt, SendRunsTheHandlerBeforeReturning) {
  CProbeWindow window;
  // The handler's result comes back from Send itself, and the message is already in seen when Send
  // returns.
  EXPECT_EQ(window.Send(WM_USER + 42, 1, 2), 4242);
  ASSERT_EQ(window.seen.size(), 1u);
  EXPECT_EQ(window.seen[0].msg, WM_USER + 42u);
  // The free SendMessage with only a message id reaches the same handler.
  EXPECT_EQ(SendMessage(&window, WM_USER + 42), 4242);
}

// The handle is shared and outlives the window: Post returns TRUE while the window lives, then
// FALSE, and Send returns 0 once the window is gone.
TEST_F(PlatformQt, HandleDropsPostsOnceTheWindowIsGone) {
  std::shared_ptr<CWindowHandle> handle;
  {
    CProbeWindow window;
    handle = window.GetHandle();
    EXPECT_TRUE(handle->IsAlive());
    EXPECT_EQ(handle->Post(WM_USER + 1, 0, 0), TRUE);
  }
  EXPECT_FALSE(handle->IsAlive());
  EXPECT_EQ(handle->Post(WM_USER + 1, 0, 0), FALSE);
  EXPECT_EQ(handle->Send(WM_USER + 42, 0, 0), 0);
  // The post made while the window was alive is still queued at this point.
  PumpEvents();  // the pending post of the dead window must not be delivered anywhere
}

TEST_F(PlatformQt, ChildNoticeReachesTheParentsOnCommand) {
  CProbeWindow parent;
  // The child is given a Qt parent, which owns and deletes it, so the test never deletes it.
  CWindow* child = new CWindow(&parent, 1234);
  // A notice with a code reaches the parent's OnCommand as the child's id and that code; a notice
  // with no argument carries code 0.
  child->NotifyParent(0x0300);
  child->NotifyParent();
  ASSERT_EQ(parent.commands.size(), 2u);
  EXPECT_EQ(parent.commands[0], std::make_pair(1234, 0x0300u));
  EXPECT_EQ(parent.commands[1], std::make_pair(1234, 0u));
}

TEST_F(PlatformQt, NoticeSkipsPlainWidgetsToTheNearestWindow) {
  CProbeWindow parent;
  // A plain QWidget sits between the child and the window. The notice passes over it to the
  // nearest CWindow above.
  auto* plain = new QWidget(&parent);
  CWindow* child = new CWindow(plain, 77);
  child->NotifyParent();
  ASSERT_EQ(parent.commands.size(), 1u);
  EXPECT_EQ(parent.commands[0].first, 77);
}

TEST_F(PlatformQt, ExplicitNotifyTargetWinsOverTheParent) {
  CProbeWindow parent, other;
  CWindow* child = new CWindow(&parent, 5);
  // Once a notify target is set, the notice goes there instead of to the parent.
  child->SetNotifyTarget(&other);
  child->NotifyParent();
  EXPECT_TRUE(parent.commands.empty());
  EXPECT_EQ(other.commands.size(), 1u);
}

TEST_F(PlatformQt, NoticeWithoutAParentIsDropped) {
  // A window with no parent and no notify target gets 0 back from NotifyParent.
  CWindow lonely(nullptr, 3);
  EXPECT_EQ(lonely.NotifyParent(), 0);
}

TEST_F(PlatformQt, TimersFireByIdAndStop) {
  CProbeWindow window;
  // Timer 7 ticks every 5 ms and kills itself once three ticks are recorded.
  window.stopAfterTicksOf = 7;
  window.SetTimer(7, 5);
  EXPECT_TRUE(window.IsTimerRunning(7));
  ASSERT_TRUE(PumpUntil([&] { return window.ticks.size() >= 3; }));
  EXPECT_FALSE(window.IsTimerRunning(7));
  // A timer of the same period beside it: a dozen of its ticks, which the
  // killed one would have matched.
  window.SetTimer(8, 5);
  ASSERT_TRUE(PumpUntil([&] { return std::count(window.ticks.begin(), window.ticks.end(), 8u) >= 12; }));
  EXPECT_EQ(std::count(window.ticks.begin(), window.ticks.end(), 7u), 3) << "a killed timer must not tick again";
}

// Killing an unknown id must do nothing. The twelve ticks of timer 4 give a killed timer 3 time to
// tick by mistake.
TEST_F(PlatformQt, KillTimerStopsAndUnknownIdsAreHarmless) {
  CProbeWindow window;
  window.SetTimer(3, 5);
  window.KillTimer(3);
  window.KillTimer(99);
  window.SetTimer(4, 5);
  ASSERT_TRUE(PumpUntil([&] { return window.ticks.size() >= 12; }));
  EXPECT_EQ(std::count(window.ticks.begin(), window.ticks.end(), 3u), 0);
  EXPECT_FALSE(window.IsTimerRunning(3));
}

// Setting id 1 twice must leave a single timer. The check allows one extra tick because timer 1
// started before timer 2.
TEST_F(PlatformQt, SettingARunningTimerAgainKeepsOneTimer) {
  CProbeWindow window;
  window.SetTimer(1, 10);
  window.SetTimer(1, 10);
  window.SetTimer(2, 10);
  const auto count = [&](UINT id) { return std::count(window.ticks.begin(), window.ticks.end(), id); };
  ASSERT_TRUE(PumpUntil([&] { return count(2) >= 5; }));
  window.KillTimer(1);
  window.KillTimer(2);
  EXPECT_LE(count(1), count(2) + 1) << "a restarted timer must not tick twice as often";
}

TEST_F(PlatformQt, TimerMessageSentDirectlyReachesOnTimer) {
  CProbeWindow window;
  // A WM_TIMER sent with no timer set still reaches OnTimer, with wParam as the id: here 550.
  window.Send(WM_TIMER, 550, 0);
  ASSERT_EQ(window.ticks.size(), 1u);
  EXPECT_EQ(window.ticks[0], 550u);
}

TEST_F(PlatformQt, HoverEnterAndLeaveReachTheVirtuals) {
  CProbeWindow window;
  // The fixture's enter and leave events reach OnMouseEnter and OnMouseLeave once each.
  SendEnter(&window);
  SendLeave(&window);
  EXPECT_EQ(window.enters, 1);
  EXPECT_EQ(window.leaves, 1);
}

// GetDlgItem looks only at direct children: id 20 belongs to a child of a, so parent does not find
// it.
TEST_F(PlatformQt, GetDlgItemFindsChildrenById) {
  CWindow parent;
  auto* a = new CWindow(&parent, 10);
  auto* b = new CWindow(a, 20);
  EXPECT_EQ(parent.GetDlgItem(10), a);
  EXPECT_EQ(parent.GetDlgItem(20), nullptr) << "ids are per parent";
  EXPECT_EQ(a->GetDlgItem(20), b);
  EXPECT_EQ(parent.GetDlgItem(30), nullptr);
}

// The test passes when neither call fails, with or without a parent; the child is given a geometry
// of 10 by 10 pixels at 5, 5.
TEST_F(PlatformQt, InvalidateParentRectIsSafeWithoutParent) {
  CWindow lonely;
  lonely.InvalidateParentRect();
  CWindow parent;
  auto* child = new CWindow(&parent, 1);
  child->setGeometry(5, 5, 10, 10);
  child->InvalidateParentRect();
  SUCCEED();
}

// Returns its preset answer and keeps every request it is asked to show.
class CAnsweringPresenter : public CMessageBoxPresenter {
public:
  int answer = IDNO;
  std::vector<MessageBoxRequest> requests;
  int Show(const MessageBoxRequest& r) override {
    requests.push_back(r);
    return answer;
  }
};

TEST_F(PlatformQt, MessageBoxPresenterCanBeReplaced) {
  CAnsweringPresenter presenter;
  SetMessageBoxPresenter(&presenter);
  EXPECT_EQ(ShowMessageBox("Save?", "Prompt", MB_YESNO | MB_ICONQUESTION, 0), IDNO);
  presenter.answer = IDYES;
  EXPECT_EQ(ShowMessageBox("Again?", "Prompt", MB_YESNO, 2000), IDYES);
  // Clearing the presenter puts back one that is not this replacement, which the last check
  // confirms.
  SetMessageBoxPresenter(nullptr);
  ASSERT_EQ(presenter.requests.size(), 2u);
  EXPECT_EQ(presenter.requests[0].text, "Save?");
  EXPECT_EQ(presenter.requests[0].type, MB_YESNO | MB_ICONQUESTION);
  EXPECT_EQ(presenter.requests[1].autoCloseMs, 2000);
  EXPECT_NE(&GetMessageBoxPresenter(), &presenter);
}

TEST_F(PlatformQt, QtMessageBoxClosesItselfAfterItsTime) {
  // The real presenter with an auto-close time returns without a user, and a
  // box nobody answered never agrees to anything.
  const struct {
    UINT type;
    int answer;
  } cases[] = {
      {MB_OK, IDOK},
      {MB_YESNO | MB_ICONQUESTION, IDNO},
      {MB_YESNOCANCEL, IDCANCEL},
      {MB_OKCANCEL | MB_ICONWARNING, IDCANCEL},
      {MB_QUIT, IDCANCEL},
  };
  for (const auto& c : cases) {
    // TimedOutAnswer gives the answer for a box that ran out of time, and the real box with a 50
    // ms limit must return the same. A yes/no box gives IDNO, and a box with Cancel gives
    // IDCANCEL.
    EXPECT_EQ(TimedOutAnswer(c.type), c.answer) << c.type;
    EXPECT_EQ(ShowMessageBox("Keep?", "Prompt", c.type, 50), c.answer) << c.type;
  }
}

class CFixedFilePresenter : public CFileDialogPresenter {
public:
  std::optional<std::string> answer;
  FileDialogRequest last;
  // Keeps the last request and returns the preset path, or no value when none is set.
  std::optional<std::string> Choose(const FileDialogRequest& r) override {
    last = r;
    return answer;
  }
};

TEST_F(PlatformQt, FileDialogPresenterCanBeReplaced) {
  CFixedFilePresenter presenter;
  presenter.answer = "/tmp/a.qjas";
  SetFileDialogPresenter(&presenter);
  FileDialogRequest r;
  r.open = false;
  r.filter = "Data File (*.qjas)|*.qjas||";
  EXPECT_EQ(GetFileDialogPresenter().Choose(r), std::optional<std::string>("/tmp/a.qjas"));
  EXPECT_FALSE(presenter.last.open);
  presenter.answer.reset();
  // Once the answer is cleared, the empty result passes straight through GetFileDialogPresenter.
  EXPECT_FALSE(GetFileDialogPresenter().Choose(r).has_value());
  SetFileDialogPresenter(nullptr);
  EXPECT_NE(&GetFileDialogPresenter(), &presenter);
}

// A classic filter is pipe-separated pairs of caption and pattern, ending in "||". Each pair
// becomes "caption (patterns)", unless the caption already shows them. Semicolons between patterns
// become spaces, and the pairs are joined by ";;". An empty filter stays empty.
TEST(FileFilter, ClassicFiltersBecomeQtFilters) {
  const struct {
    const char* classic;
    const char* qt;
  } cases[] = {
      {"Data File (*.qjas)|*.qjas||", "Data File (*.qjas)"},
      {".bin|*.bin||", ".bin (*.bin)"},
      {"A (*.a)|*.a|All files|*.*||", "A (*.a);;All files (*.*)"},
      {"Two|*.x;*.y||", "Two (*.x *.y)"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(ConvertFileFilter(c.classic), c.qt) << c.classic;
}

// Face names, matched regardless of case and including Chinese names, map to families that are
// installed.
TEST(FontMapping, FacesMapToInstalledFamilies) {
  const struct {
    const char* face;
    const char* family;
  } cases[] = {
      {"Arial", "Liberation Sans"},         {"arial", "Liberation Sans"},
      {"MS Sans Serif", "Liberation Sans"}, {"宋体", "Noto Sans CJK SC"},
      {"黑体", "Noto Sans CJK SC"},         {"微软雅黑", "Noto Sans CJK SC"},
      {"SimSun", "Noto Sans CJK SC"},       {"Microsoft YaHei", "Noto Sans CJK SC"},
      {"Courier New", "Liberation Mono"},   {"Times New Roman", "Liberation Serif"},
  };
  for (const auto& c : cases) EXPECT_EQ(MapFontFamily(c.face).toStdString(), c.family) << c.face;
}

// A negative height is the character height in pixels. A positive one is the cell height including
// the leading, so 16 gives 14, and 0 gives the default of 12. Point tenths at 96 dpi give 90 × 96
// / 720 = 12, hence -12. MakeFont maps the face, takes 14 pixels from -14 and makes weight 700
// bold.
TEST(FontMapping, WindowsHeightsBecomePixelSizes) {
  EXPECT_EQ(FontHeightToPixelSize(-12), 12);  // character height as given
  EXPECT_EQ(FontHeightToPixelSize(-1), 1);
  EXPECT_EQ(FontHeightToPixelSize(0), 12);   // default
  EXPECT_EQ(FontHeightToPixelSize(16), 14);  // cell height includes the leading
  EXPECT_EQ(FontHeightToPixelSize(1), 1);
  EXPECT_EQ(PointTenthsToFontHeight(90), -12);  // 9 pt at 96 dpi
  EXPECT_EQ(PointTenthsToFontHeight(120), -16);
  const QFont f = MakeFont("Arial", -14, 700);
  EXPECT_EQ(f.pixelSize(), 14);
  EXPECT_TRUE(f.bold());
  EXPECT_EQ(f.family().toStdString(), "Liberation Sans");
}

// The program's own hand cursor is a 32-by-32 image whose pixel at (5, 1) is not transparent, with
// its hot spot at (5, 0). An unknown id such as 999 falls back to the arrow.
TEST_F(PlatformQt, HandCursorIsTheProgramsOwn) {
  const QImage image = HandCursorImage();
  EXPECT_EQ(image.size(), QSize(32, 32));
  EXPECT_GT(qAlpha(image.pixel(5, 1)), 0) << "the finger tip sits at the hot spot";
  const QCursor hand = LoadProgramCursor(IDC_HAND_CURSOR);
  EXPECT_EQ(hand.shape(), Qt::BitmapCursor);
  EXPECT_EQ(hand.hotSpot(), QPoint(5, 0));
  EXPECT_EQ(LoadProgramCursor(999).shape(), Qt::ArrowCursor);
  EXPECT_EQ(LoadStandardCursor(IDC_SIZEALL).shape(), Qt::SizeAllCursor);
  EXPECT_EQ(LoadStandardCursor(IDC_SIZEWE).shape(), Qt::SizeHorCursor);
  EXPECT_EQ(LoadStandardCursor(IDC_SIZENS).shape(), Qt::SizeVerCursor);
  EXPECT_EQ(LoadStandardCursor(IDC_SIZENESW).shape(), Qt::SizeBDiagCursor);
}

// Backtab and Tab both give VK_TAB, and Return and Enter both give VK_RETURN. Digits and letters
// keep their character codes, and a key with no mapping, such as F1, gives 0.
TEST(KeyMapping, QtKeysBecomeVirtualKeys) {
  const struct {
    int qt;
    UINT vk;
  } cases[] = {
      {Qt::Key_Left, VK_LEFT},
      {Qt::Key_Right, VK_RIGHT},
      {Qt::Key_Up, VK_UP},
      {Qt::Key_Down, VK_DOWN},
      {Qt::Key_PageUp, VK_PRIOR},
      {Qt::Key_PageDown, VK_NEXT},
      {Qt::Key_Home, VK_HOME},
      {Qt::Key_End, VK_END},
      {Qt::Key_Tab, VK_TAB},
      {Qt::Key_Backtab, VK_TAB},
      {Qt::Key_Return, VK_RETURN},
      {Qt::Key_Enter, VK_RETURN},
      {Qt::Key_Escape, VK_ESCAPE},
      {Qt::Key_Delete, VK_DELETE},
      {Qt::Key_Backspace, VK_BACK},
      {Qt::Key_Space, 0x20},
      {Qt::Key_5, '5'},
      {Qt::Key_A, 'A'},
      {Qt::Key_Minus, VK_OEM_MINUS},
      {Qt::Key_Period, VK_OEM_PERIOD},
      {Qt::Key_F1, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(VirtualKeyFromQt(c.qt), c.vk) << c.qt;
}

// Buttons and the Shift and Control modifiers each add their MK flag. Alt adds none, so Middle
// with Alt gives MK_MBUTTON alone.
TEST(KeyMapping, MouseFlagsCombine) {
  EXPECT_EQ(MouseKeyFlagsFrom(Qt::NoButton, Qt::NoModifier), 0u);
  EXPECT_EQ(MouseKeyFlagsFrom(Qt::LeftButton | Qt::RightButton, Qt::ShiftModifier | Qt::ControlModifier),
            MK_LBUTTON | MK_RBUTTON | MK_SHIFT | MK_CONTROL);
  EXPECT_EQ(MouseKeyFlagsFrom(Qt::MiddleButton, Qt::AltModifier), MK_MBUTTON);
}

}  // namespace

}  // namespace KTV_SUITE_ID
