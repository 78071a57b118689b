// The window layer driven by real events: ids per parent, focus handlers and
// focus on press, test-delivered timers and the input helpers.
#include "support/QtTestApp.h"
#include "support/RecordingWindow.h"

#include "controls/BitButton.h"
#include "platform/Messages.h"
#include "platform/qt/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <string>
#include <vector>

namespace {

// A top-level window that records the notices of its children in order.
class CRecorder : public CRecordingWindow {
public:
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
  auto* pagesButton = new CWindow(&page, 1001);

  EXPECT_EQ(page.GetDlgItem(1001), pagesButton);
  EXPECT_EQ(page.GetDlgItem(4000), strip);
  EXPECT_EQ(page.GetDlgItem(2000), nullptr) << "a grandchild is not the page's control";
  EXPECT_EQ(strip->GetDlgItem(1001), stripsButton);
  EXPECT_EQ(strip->GetDlgItem(2000), onlyInStrip);
  EXPECT_EQ(page.GetDlgItem(0), nullptr) << "plain widgets are not windows with id 0";
}

TEST_F(WindowLayer, PlainQtChildrenAreNeverReadAsWindows) {
  // Only plain widgets as children: every lookup must come back empty
  // without touching them as windows (ASan watches the reads).
  CWindow parent;
  for (int i = 0; i < 4; ++i) new QLineEdit(&parent);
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
  EXPECT_EQ(a->lost, 1);
  EXPECT_EQ(a->lostTo, b) << "the old owner hears who takes the focus";
  EXPECT_EQ(b->gained, 1);
  EXPECT_EQ(b->gainedFrom, a) << "the new owner hears where it came from";
  top.setFocus();
  PumpEvents();
  EXPECT_EQ(b->lost, 1);
  EXPECT_EQ(b->lostTo, &top);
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
  for (const auto& c : cases) {
    CRecorder top;
    auto* field = new CCommitField(&top, 10);
    auto* button = new CBitButton(&top, 20);
    button->setGeometry(100, 10, 40, 20);
    button->setEnabled(c.enabled);
    ASSERT_TRUE(ShowActive(&top)) << c.name;
    ASSERT_TRUE(GiveFocus(field)) << c.name;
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
    ManualTimers manual;
    window.SetTimer(5, 1);
    window.SetTimer(550, 1);
    PumpEvents(60);
    EXPECT_TRUE(window.ticks.empty()) << "no real timer runs while the test delivers them";
    EXPECT_TRUE(DeliverTimer(window, 5));
    EXPECT_TRUE(DeliverTimer(window, 550));
    EXPECT_TRUE(DeliverTimer(window, 5));
    window.KillTimer(5);
    EXPECT_FALSE(DeliverTimer(window, 5)) << "a killed timer has no tick to deliver";
    EXPECT_FALSE(DeliverTimer(window, 3)) << "nor has one never set";
    window.KillTimer(550);
  }
  const std::vector<UINT> expected = {5, 550, 5};
  EXPECT_EQ(window.ticks, expected);
}

// --- the input helpers deliver what a real device would --------------------

class CInputProbe : public CWindow {
public:
  std::vector<std::string> seen;
  int wheelDelta = 0;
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
    const char* button = e->button() == Qt::RightButton ? " right" : " left";
    seen.push_back(what + std::string(button));
    lastModifiers = e->modifiers();
  }
};

TEST_F(WindowLayer, HelpersDeliverClicksWheelAndKeysWithModifiers) {
  CInputProbe probe;
  probe.resize(50, 50);
  SendClick(&probe, QPoint(5, 5));
  SendDoubleClick(&probe, QPoint(5, 5));
  SendMouseRelease(&probe, QPoint(5, 5));
  SendClick(&probe, QPoint(5, 5), Qt::RightButton, Qt::ShiftModifier);
  EXPECT_EQ(probe.lastModifiers, Qt::ShiftModifier);
  SendWheel(&probe, QPoint(5, 5), -120, Qt::ControlModifier);
  SendWheel(&probe, QPoint(5, 5), -120);
  SendKey(&probe, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(probe.lastModifiers, Qt::ControlModifier);
  SendKey(&probe, Qt::Key_A);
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
  a->setFocusPolicy(Qt::StrongFocus);
  a->setGeometry(0, 0, 20, 20);
  ASSERT_TRUE(ShowActive(&top));
  ASSERT_TRUE(GiveFocus(a));
  ASSERT_TRUE(TypeKey(Qt::Key_Z));
  ASSERT_EQ(a->seen.size(), 1u);
  EXPECT_EQ(a->seen[0], "key " + std::to_string(Qt::Key_Z) + " z");
}

}  // namespace
