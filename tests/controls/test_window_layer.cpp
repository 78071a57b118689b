// The window layer driven by real events: ids per parent, focus handlers and
// focus on press, test-delivered timers and the input helpers.
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BitButton.h"
#include "platform/Messages.h"
#include "platform/qt/Edit.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/KeyMapping.h"
#include "platform/qt/Window.h"
#include "platform/qt/WindowStyles.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>
#include <QWheelEvent>

#include <functional>

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// A top-level window that records the notices of its children in order.
class CRecorder : public CRecordingWindow {
public:
  // Children's notices land in the base recorder; the fixed size gives the child windows room
  // inside it.
  CRecorder() { resize(300, 200); }
};

// A field that commits (tells its parent) when it loses the focus, as the
// numeric fields do.
class CCommitField : public CWindow {
public:
  CCommitField(QWidget* parent, int id) : CWindow(parent, id) {
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(10, 10, 60, 20);
  }
  // Both pointers start at a non-null value no handler passes, so a test can tell a handler given
  // nullptr from one never called.
  QWidget* gainedFrom = reinterpret_cast<QWidget*>(1);
  QWidget* lostTo = reinterpret_cast<QWidget*>(1);
  int gained = 0, lost = 0;
  void OnSetFocus(QWidget* oldFocus) override {
    ++gained;
    gainedFrom = oldFocus;
  }
  void OnKillFocus(QWidget* newFocus) override {
    ++lost;
    lostTo = newFocus;
    // This notice is what CRecorder records as the field's commit, and the press tests read it
    // from there.
    NotifyParent(EN_KILLFOCUS);
  }
};

class WindowLayer : public QtFixture {};

// --- ids are per parent, and only our windows have them -------------------

TEST_F(WindowLayer, GetDlgItemFindsOnlyDirectChildWindows) {
  CRecorder page;
  // A strip of the page holds controls with ids of its own; it comes first,
  // so a search of the whole subtree would meet its controls first.
  auto* strip = new CWindow(&page, 4000);
  auto* stripsButton = new CWindow(strip, 1001);
  auto* onlyInStrip = new CWindow(strip, 2000);
  auto* plainEdit = new QLineEdit(&page);  // no id: never a window
  (void)plainEdit;
  // Made after the strip, so a search through all descendants in creation order would meet
  // stripsButton first; GetDlgItem must look only at direct children.
  auto* pagesButton = new CWindow(&page, 1001);

  EXPECT_EQ(page.GetDlgItem(1001), pagesButton);
  EXPECT_EQ(page.GetDlgItem(4000), strip);
  EXPECT_EQ(page.GetDlgItem(2000), nullptr) << "a grandchild is not the page's control";
  EXPECT_EQ(strip->GetDlgItem(1001), stripsButton);
  EXPECT_EQ(strip->GetDlgItem(2000), onlyInStrip);
  // The plain QLineEdit has no id, and the lookup for 0 must not take it for a window with id 0.
  EXPECT_EQ(page.GetDlgItem(0), nullptr) << "plain widgets are not windows with id 0";
}

TEST_F(WindowLayer, PlainQtChildrenAreNeverReadAsWindows) {
  // Only plain widgets as children: every lookup must come back empty
  // without touching them as windows (ASan watches the reads).
  CWindow parent;
  for (int i = 0; i < 4; ++i) new QLineEdit(&parent);
  // Ids 0, 1, -1 and 65535 cover the edges an id lookup might treat specially.
  for (int id : {0, 1, -1, 65535}) EXPECT_EQ(parent.GetDlgItem(id), nullptr) << id;
}

// --- focus -----------------------------------------------------------------

TEST_F(WindowLayer, FocusChangesReachBothWindowsHandlers) {
  CRecorder top;
  auto* a = new CCommitField(&top, 1);
  auto* b = new CCommitField(&top, 2);
  b->move(10, 40);
  ASSERT_TRUE(ShowActive(&top));
  ASSERT_TRUE(GiveFocus(a));
  ASSERT_TRUE(GiveFocus(b));
  // One move of the focus calls the old owner's OnKillFocus and the new owner's OnSetFocus once
  // each, each told of the other.
  EXPECT_EQ(a->lost, 1);
  EXPECT_EQ(a->lostTo, b) << "the old owner hears who takes the focus";
  EXPECT_EQ(b->gained, 1);
  EXPECT_EQ(b->gainedFrom, a) << "the new owner hears where it came from";
  top.setFocus();
  // The focus change comes through the event loop, so events are pumped before the counts are
  // read.
  PumpEvents();
  EXPECT_EQ(b->lost, 1);
  EXPECT_EQ(b->lostTo, &top);
}

// An edit whose owner reads the text at each change and holds it to three
// characters, as a field holding to its range rewrites what was typed.
class CShortEdit : public CEdit {
public:
  using CEdit::CEdit;
  std::vector<std::string> seen;

protected:
  void OnUpdate() override {
    seen.push_back(GetWindowText());
    // Setting the text here does not call OnUpdate again: typing "abcd" records "abcd", cuts it to
    // "abc" with no second entry, and the backspace then records "ab".
    if (GetWindowText().size() > 3) SetWindowText(GetWindowText().substr(0, 3));
  }
};

TEST_F(WindowLayer, AnEditsOwnerReadsTheTextAsChangedAndMayRewriteIt) {
  CRecorder top;
  auto* edit = new CShortEdit(&top, 1);
  edit->setGeometry(10, 10, 80, 20);
  ASSERT_TRUE(ShowActive(&top));
  // The keys go to the inner QLineEdit, which is what holds the focus in an edit.
  ASSERT_TRUE(GiveFocus(edit->LineEdit()));
  TypeText(edit->LineEdit(), "abcd");
  SendKeyStroke(edit->LineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(edit->seen, (std::vector<std::string>{"a", "ab", "abc", "abcd", "ab"}));
  EXPECT_EQ(edit->GetWindowText(), "ab");
  // The window's text and the line edit's both show the rewrite.
  EXPECT_EQ(edit->LineEdit()->text().toStdString(), "ab");
}

TEST_F(WindowLayer, AButtonPressTakesTheFocusSoTheFieldCommitsBeforeTheClick) {
  const struct {
    const char* name;
    Qt::MouseButton button;
    bool enabled;
    bool focusMoves;
  } cases[] = {
      {"left press", Qt::LeftButton, true, true},
      {"right press", Qt::RightButton, true, false},
      {"disabled button", Qt::LeftButton, false, false},
  };
  // Each case builds its own window, so commands from one case never reach the next.
  for (const auto& c : cases) {
    CRecorder top;
    auto* field = new CCommitField(&top, 10);
    auto* button = new CBitButton(&top, 20);
    button->setGeometry(100, 10, 40, 20);
    button->setEnabled(c.enabled);
    ASSERT_TRUE(ShowActive(&top)) << c.name;
    ASSERT_TRUE(GiveFocus(field)) << c.name;
    // A left press on an enabled button takes the focus, so the field's EN_KILLFOCUS is recorded
    // before BN_CLICKED; a right press or a disabled button leaves the focus with the field.
    SendClick(button, QPoint(5, 5), c.button);
    PumpEvents();
    if (c.focusMoves) {
      EXPECT_EQ(QApplication::focusWidget(), button) << c.name;
      const std::vector<std::pair<int, UINT>> expected = {{10, EN_KILLFOCUS}, {20, BN_CLICKED}};
      EXPECT_EQ(top.Commands(), expected) << c.name << ": the commit comes before the click";
    } else {
      EXPECT_EQ(QApplication::focusWidget(), field) << c.name;
      EXPECT_EQ(field->lost, 0) << c.name;
    }
  }
}

TEST_F(WindowLayer, WindowsWithoutFocusOnPressKeepTheFocusWhereItIs) {
  CRecorder top;
  auto* field = new CCommitField(&top, 10);
  // A plain CWindow stands for a label; a click on it moves no focus, so there is no commit and no
  // command.
  auto* label = new CWindow(&top, 30);
  label->setGeometry(100, 10, 40, 20);
  ASSERT_TRUE(ShowActive(&top));
  ASSERT_TRUE(GiveFocus(field));
  SendClick(label, QPoint(5, 5));
  EXPECT_EQ(QApplication::focusWidget(), field);
  EXPECT_TRUE(top.Commands().empty());
}

// --- timers delivered by tests ----------------------------------------------

class CTicker : public CWindow {
public:
  std::vector<UINT> ticks;
  void OnTimer(UINT id) override { ticks.push_back(id); }
};

TEST_F(WindowLayer, ManualTimersTickOnlyWhenTheTestDeliversThem) {
  CTicker window;
  {
    // While ManualTimers lives, SetTimer starts no real timer and ticks reach the window only
    // through DeliverTimer.
    ManualTimers manual;
    window.SetTimer(5, 1);
    window.SetTimer(550, 1);
    // A real timer of the same period counts the ticks the window's would have had.
    QTimer beside;
    int ticks = 0;
    QObject::connect(&beside, &QTimer::timeout, [&ticks] { ++ticks; });
    // 30 ticks of this real 1 ms timer show that enough time passed for the window's own timers to
    // have fired had they been real.
    beside.start(1);
    ASSERT_TRUE(PumpUntil([&] { return ticks >= 30; }));
    EXPECT_TRUE(window.ticks.empty()) << "no real timer runs while the test delivers them";
    // DeliverTimer returns true for an id that is set and calls OnTimer with it, so ticks arrive
    // in the order delivered.
    EXPECT_TRUE(DeliverTimer(window, 5));
    EXPECT_TRUE(DeliverTimer(window, 550));
    EXPECT_TRUE(DeliverTimer(window, 5));
    window.KillTimer(5);
    EXPECT_FALSE(DeliverTimer(window, 5)) << "a killed timer has no tick to deliver";
    EXPECT_FALSE(DeliverTimer(window, 3)) << "nor has one never set";
    // Both timers are killed before ManualTimers ends, so none is left behind when it goes.
    window.KillTimer(550);
  }
  const std::vector<UINT> expected = {5, 550, 5};
  // The list is read after the scope ends, showing that no tick arrived afterwards.
  EXPECT_EQ(window.ticks, expected);
}

// --- the input helpers deliver what a real device would --------------------

class CInputProbe : public CWindow {
public:
  std::vector<std::string> seen;
  int wheelDelta = 0;
  // Mouse, wheel and key handlers all overwrite this, so it holds the modifiers of the last event
  // only.
  Qt::KeyboardModifiers lastModifiers;

protected:
  void mousePressEvent(QMouseEvent* e) override { Note("press", e); }
  void mouseReleaseEvent(QMouseEvent* e) override { Note("release", e); }
  void mouseDoubleClickEvent(QMouseEvent* e) override { Note("double", e); }
  void wheelEvent(QWheelEvent* e) override {
    wheelDelta += e->angleDelta().y();
    lastModifiers = e->modifiers();
    seen.push_back("wheel");
  }
  void keyPressEvent(QKeyEvent* e) override {
    lastModifiers = e->modifiers();
    seen.push_back("key " + std::to_string(e->key()) + " " + e->text().toStdString());
  }

private:
  void Note(const char* what, QMouseEvent* e) {
    // Any button other than the right one is logged as left.
    const char* button = e->button() == Qt::RightButton ? " right" : " left";
    seen.push_back(what + std::string(button));
    lastModifiers = e->modifiers();
  }
};

TEST_F(WindowLayer, HelpersDeliverClicksWheelAndKeysWithModifiers) {
  CInputProbe probe;
  probe.resize(50, 50);
  SendClick(&probe, QPoint(5, 5));
  // SendDoubleClick delivers the double-click event alone; the release after it in the log comes
  // from SendMouseRelease.
  SendDoubleClick(&probe, QPoint(5, 5));
  SendMouseRelease(&probe, QPoint(5, 5));
  SendClick(&probe, QPoint(5, 5), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(probe.lastModifiers, Qt::ShiftModifier);
  // Two steps of -120 add up to the -240 checked at the end.
  SendWheel(&probe, QPoint(5, 5), -120, Qt::ControlModifier);
  SendWheel(&probe, QPoint(5, 5), -120);
  // Ctrl+C arrives with empty text, while a plain A carries "a".
  SendKey(&probe, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(probe.lastModifiers, Qt::ControlModifier);
  SendKey(&probe, Qt::Key_A);
  // Shift+Tab reaches the widget as Key_Backtab with no text.
  SendKey(&probe, Qt::Key_Tab, Qt::ShiftModifier);
  const std::vector<std::string> expected = {
      "press left",
      "release left",
      "double left",
      "release left",
      "press right",
      "release right",
      "wheel",
      "wheel",
      "key " + std::to_string(Qt::Key_C) + " ",
      "key " + std::to_string(Qt::Key_A) + " a",
      "key " + std::to_string(Qt::Key_Backtab) + " ",
  };
  EXPECT_EQ(probe.seen, expected);
  EXPECT_EQ(probe.wheelDelta, -240);
}

TEST_F(WindowLayer, TypedKeysGoWhereTheFocusIs) {
  CRecorder top;
  auto* a = new CInputProbe;
  a->setParent(&top);
  // StrongFocus lets the probe hold the focus that TypeKey types into.
  a->setFocusPolicy(Qt::StrongFocus);
  a->setGeometry(0, 0, 20, 20);
  ASSERT_TRUE(ShowActive(&top));
  ASSERT_TRUE(GiveFocus(a));
  // TypeKey sends to whatever widget has the focus, so the key arriving here shows it found the
  // probe.
  ASSERT_TRUE(TypeKey(Qt::Key_Z));
  ASSERT_EQ(a->seen.size(), 1u);
  EXPECT_EQ(a->seen[0], "key " + std::to_string(Qt::Key_Z) + " z");
}

// --- pre-translation ----------------------------------------------------------

// A window of the nesting (control, strip, page, page host, view) that logs
// the input its pre-translation hook sees and may act on it.
class CHookWindow : public CWindow {
public:
  CHookWindow(QWidget* parent, int id, std::string name, std::vector<std::string>* log)
      : CWindow(parent, id), m_name(std::move(name)), m_log(log) {
    resize(400, 300);
  }
  std::function<BOOL(MSG*)> hook;
  std::vector<std::pair<UINT, WPARAM>> messages;

  BOOL PreTranslateMessage(MSG* pMsg) override {
    m_log->push_back(m_name + " " + Describe(*pMsg));
    // With no hook set the input goes on; a hook returning TRUE ends it.
    return hook ? hook(pMsg) : FALSE;
  }
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
    // Only messages at or above WM_USER are kept, which takes in posted ones such as WM_EDIT_MOVE;
    // all still go on to the base handler.
    if (msg >= WM_USER) messages.push_back({msg, wParam});
    return CWindow::OnMessage(msg, wParam, lParam);
  }
  static std::string Describe(const MSG& m) {
    switch (m.message) {
      // For keys wParam is the virtual-key code, so Tab logs 9, Return 13, Escape 27, Left 37, and
      // Alt+X comes as syskeydown 88.
      case WM_KEYDOWN: return "keydown " + std::to_string(m.wParam);
      case WM_KEYUP: return "keyup " + std::to_string(m.wParam);
      case WM_SYSKEYDOWN: return "syskeydown " + std::to_string(m.wParam);
      case WM_LBUTTONDOWN: return "lbuttondown";
      case WM_LBUTTONUP: return "lbuttonup";
      case WM_LBUTTONDBLCLK: return "lbuttondblclk";
      case WM_RBUTTONDOWN: return "rbuttondown";
      default: return "message " + std::to_string(m.message);
    }
  }

protected:
  void keyPressEvent(QKeyEvent* e) override { m_log->push_back(m_name + " sees key " + std::to_string(e->key())); }
  void mousePressEvent(QMouseEvent*) override { m_log->push_back(m_name + " sees press"); }

private:
  std::string m_name;
  std::vector<std::string>* m_log;
};

// A field as the pages have them: an edit inside a window with an id.
class CEditField : public CWindow {
public:
  CEditField(QWidget* parent, int id, QRect rect) : CWindow(parent, id), edit(new QLineEdit(this)) {
    setGeometry(rect);
    edit->setGeometry(0, 0, rect.width(), rect.height());
    // With the edit as focus proxy, focusing the field focuses the edit, and the field's
    // EN_KILLFOCUS notice is its commit.
    setFocusProxy(edit);
  }
  void OnKillFocus(QWidget*) override { NotifyParent(EN_KILLFOCUS); }
  QLineEdit* edit;
};

// view > page host > page > strip > control.
struct Nesting {
  // The log is declared before the view, so it is destroyed after it and stays valid while the
  // windows are torn down.
  std::vector<std::string> log;
  CHookWindow view{nullptr, 0, "view", &log};
  // Each inner window is owned by the one outside it through Qt parenting, and the view owns them
  // all.
  CHookWindow* host = new CHookWindow(&view, 1, "host", &log);
  CHookWindow* page = new CHookWindow(host, 2, "page", &log);
  CHookWindow* strip = new CHookWindow(page, 3, "strip", &log);
  CHookWindow* control = new CHookWindow(strip, 4, "control", &log);
  Nesting() {
    control->resize(50, 20);
    control->setFocusPolicy(Qt::StrongFocus);
  }
};

TEST_F(WindowLayer, InputGoesThroughEveryHookFromTheInnermostOutBeforeTheControl) {
  const struct {
    const char* name;
    std::function<void(QWidget*)> send;
    std::string hooked;  // what each hook sees
    std::string delivered;
  } cases[] = {
      {"tab", [](QWidget* w) { SendKey(w, Qt::Key_Tab); }, "keydown 9", "sees key " + std::to_string(Qt::Key_Tab)},
      {"return", [](QWidget* w) { SendKey(w, Qt::Key_Return); }, "keydown 13",
       "sees key " + std::to_string(Qt::Key_Return)},
      {"escape", [](QWidget* w) { SendKey(w, Qt::Key_Escape); }, "keydown 27",
       "sees key " + std::to_string(Qt::Key_Escape)},
      {"arrow", [](QWidget* w) { SendKey(w, Qt::Key_Left); }, "keydown 37", "sees key " + std::to_string(Qt::Key_Left)},
      {"alt key", [](QWidget* w) { SendKey(w, Qt::Key_X, Qt::AltModifier); }, "syskeydown 88",
       "sees key " + std::to_string(Qt::Key_X)},
      {"left press", [](QWidget* w) { SendMousePress(w, QPoint(3, 3)); }, "lbuttondown", "sees press"},
      {"right press", [](QWidget* w) { SendMousePress(w, QPoint(3, 3), Qt::RightButton); }, "rbuttondown",
       "sees press"},
  };
  for (const auto& c : cases) {
    Nesting n;
    c.send(n.control);
    // Every hook sees the same message, from the control outward to the view, and only after the
    // last hook returns FALSE does the control's own handler get the input.
    const std::vector<std::string> expected = {"control " + c.hooked, "strip " + c.hooked, "page " + c.hooked,
                                               "host " + c.hooked,    "view " + c.hooked,  "control " + c.delivered};
    EXPECT_EQ(n.log, expected) << c.name;
  }
}

TEST_F(WindowLayer, AHookThatHandlesTheInputEndsIt) {
  Nesting n;
  // The page's hook returns TRUE for Return only.
  n.page->hook = [](MSG* m) { return m->message == WM_KEYDOWN && m->wParam == VK_RETURN ? TRUE : FALSE; };
  SendKey(n.control, Qt::Key_Return);
  const std::vector<std::string> expected = {"control keydown 13", "strip keydown 13", "page keydown 13"};
  EXPECT_EQ(n.log, expected) << "neither the outer hooks nor the control see a handled key";
  n.log.clear();
  SendKey(n.control, Qt::Key_Space);
  // Space passes every hook and reaches the control.
  EXPECT_EQ(n.log.back(), "control sees key " + std::to_string(Qt::Key_Space)) << "other keys go on";
}

TEST_F(WindowLayer, HooksSeeModifiersAsTheKeyStateDuringTheInput) {
  Nesting n;
  std::vector<std::pair<bool, bool>> states;  // (ctrl down, shift down) per hook call
  n.strip->hook = [&](MSG* m) {
    // GetKeyState is negative for a key that is down, so each entry records the modifiers in force
    // during that key's message.
    if (m->message == WM_KEYDOWN) states.push_back({GetKeyState(VK_CONTROL) < 0, GetKeyState(VK_SHIFT) < 0});
    // Only the first key is Ctrl with C, so one message is queued; PumpEvents delivers it before
    // the count is read.
    if (m->message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 && m->wParam == 'C') n.strip->Post(WM_USER + 204, 0, 0);
    return FALSE;
  };
  SendKey(n.control, Qt::Key_C, Qt::ControlModifier);
  SendKey(n.control, Qt::Key_C);
  SendKey(n.control, Qt::Key_V, Qt::ShiftModifier | Qt::ControlModifier);
  const std::vector<std::pair<bool, bool>> expected = {{true, false}, {false, false}, {true, true}};
  EXPECT_EQ(states, expected);
  PumpEvents();
  ASSERT_EQ(n.strip->messages.size(), 1u) << "Ctrl+C alone is the copy key";
}

TEST_F(WindowLayer, TabBecomesAnEditMoveBeforeQtCanMoveTheFocus) {
  std::vector<std::string> log;
  CHookWindow page(nullptr, 2, "page", &log);
  auto* first = new CEditField(&page, 6000, QRect(10, 10, 60, 20));
  auto* second = new CEditField(&page, 6001, QRect(10, 40, 60, 20));
  (void)second;
  // The page's hook: Tab in an edit posts WM_EDIT_MOVE (id, VK_RIGHT) and lets the key go on.
  page.hook = [&page](MSG* m) {
    if (m->message == WM_KEYDOWN && m->wParam == VK_TAB) {
      // m->hwnd is the QLineEdit holding the focus and its parent is the CEditField whose id is
      // posted; a widget not inside a CWindow posts nothing.
      if (auto* field = dynamic_cast<CWindow*>(m->hwnd->parentWidget()))
        page.Post(WM_EDIT_MOVE, static_cast<WPARAM>(field->GetDlgCtrlID()), VK_RIGHT);
    }
    return FALSE;
  };
  ASSERT_TRUE(ShowActive(&page));
  ASSERT_TRUE(GiveFocus(first->edit));
  ASSERT_TRUE(TypeKey(Qt::Key_Tab));
  // Although the hook lets Tab go on, the focus stays in the first edit; moving it is left to
  // whoever handles the posted WM_EDIT_MOVE.
  EXPECT_EQ(QApplication::focusWidget(), first->edit) << "the page moves the focus, Qt does not";
  PumpEvents();
  // One Tab gives one message, carrying the first field's id.
  const std::vector<std::pair<UINT, WPARAM>> expected = {{WM_EDIT_MOVE, 6000}};
  EXPECT_EQ(page.messages, expected);
}

TEST_F(WindowLayer, APageTakingTheFocusOnAPressStillLeavesTheClickedEditWithIt) {
  std::vector<std::string> log;
  CHookWindow page(nullptr, 2, "page", &log);
  auto* first = new CEditField(&page, 6000, QRect(10, 10, 60, 20));
  auto* second = new CEditField(&page, 6001, QRect(10, 40, 60, 20));
  // The output page's hook: a left press first gives the page the focus,
  // so the field being edited commits.
  QWidget* focusAfterHook = nullptr;
  page.hook = [&](MSG* m) {
    if (m->message == WM_LBUTTONDOWN) {
      // Taking the focus inside the hook makes the edit being changed lose it, so it commits
      // before the press is handled.
      page.SetFocus();
      focusAfterHook = QApplication::focusWidget();
    }
    return FALSE;
  };
  ASSERT_TRUE(ShowActive(&page));
  ASSERT_TRUE(GiveFocus(first->edit));
  SendClick(second->edit, QPoint(5, 5));
  EXPECT_EQ(focusAfterHook, &page) << "the field lost the focus to the page before the press went on";
  // The press goes on after the hook, and the clicked edit takes the focus from the page.
  EXPECT_EQ(QApplication::focusWidget(), second->edit) << "and the clicked edit has it in the end";
}

TEST_F(WindowLayer, AHookMayDestroyTheControlTheInputWasFor) {
  Nesting n;
  n.strip->hook = [&n](MSG* m) {
    // Deleting the control inside the hook ends the input: the outer hooks and the control log
    // nothing after the strip.
    if (m->message == WM_KEYDOWN && m->wParam == VK_ESCAPE) delete n.control;
    return FALSE;
  };
  SendKey(n.control, Qt::Key_Escape);
  EXPECT_EQ(n.log.back(), "strip keydown 27") << "the input ends with its target";
  // The deleted control is gone from the strip's children, so its id no longer resolves.
  EXPECT_EQ(n.strip->GetDlgItem(4), nullptr);
}

TEST_F(WindowLayer, WidgetsOutsideOurWindowsAreLeftAlone) {
  QWidget plain;
  auto* edit = new QLineEdit(&plain);
  // A QLineEdit under a plain QWidget has no hooks in its way and takes the typed letter as usual.
  SendKey(edit, Qt::Key_A);
  EXPECT_EQ(edit->text(), "a");
}

}  // namespace

}  // namespace KTV_SUITE_ID
