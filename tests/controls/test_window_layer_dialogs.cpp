// Dialogs of the window layer driven by real keys and clicks: modal runs
// answered through a presenter, the dialog manager's Tab, Return and Escape,
// dialogs that keep those keys from it, and the template's order.
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"

#include "controls/BitButton.h"
#include "platform/Messages.h"
#include "platform/qt/DialogPlacement.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/ResourceScript.h"
#include "platform/qt/WindowStyles.h"

#include <QApplication>
#include <QScreen>
#include <QTimer>

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kAsk = 9701;    // OK and Cancel, a field, a button of its own
constexpr int kTabs = 9702;   // tab stops out of place, hidden, disabled, no tab stop
constexpr int kStack = 9703;  // two overlapping controls

// Merges the three templates into the shared resource script once per process. The static flag is
// set only after a good merge, so a failed ASSERT_TRUE returns early and the next SetUp tries
// again. The ids in the JSON must match kAsk, kTabs and kStack.
void LoadTestTemplates() {
  static bool loaded = false;
  if (loaded) return;
  std::string error;
  // Rects are x, y, width, height. In IDD_TABS the template order, 41 to 46, differs from the
  // screen order, since 41 lies rightmost; 42 is hidden, 44 disabled and 45 has no WS_TABSTOP. In
  // IDD_STACK, 51 covers 0 to 60 and 52 covers 20 to 80 on both axes, so both contain the point
  // (30, 30).
  const bool ok = CResourceScript::Instance().MergeJson(R"({"dialogs": [
    {"id": 9701, "name": "IDD_ASK", "caption": "Ask", "size": [200, 120], "controls": [
      {"id": 30, "class": "CTestField", "rect": [10, 10, 80, 20], "style": ["WS_TABSTOP"]},
      {"id": 31, "class": "CBitButton", "rect": [10, 40, 80, 20], "style": ["BS_PUSHBUTTON", "WS_TABSTOP"], "caption": "Apply"},
      {"id": 1, "class": "CBitButton", "rect": [10, 80, 80, 20], "style": ["BS_DEFPUSHBUTTON", "WS_TABSTOP"], "caption": "OK"},
      {"id": 2, "class": "CBitButton", "rect": [100, 80, 80, 20], "style": ["BS_PUSHBUTTON", "WS_TABSTOP"], "caption": "Cancel"}]},
    {"id": 9702, "name": "IDD_TABS", "size": [300, 100], "controls": [
      {"id": 41, "class": "CTestField", "rect": [200, 10, 40, 20], "style": ["WS_TABSTOP"]},
      {"id": 42, "class": "CTestField", "rect": [10, 10, 40, 20], "style": ["WS_TABSTOP"], "hidden": true},
      {"id": 43, "class": "CTestField", "rect": [100, 10, 40, 20], "style": ["WS_TABSTOP"]},
      {"id": 44, "class": "CTestField", "rect": [10, 50, 40, 20], "style": ["WS_TABSTOP"], "disabled": true},
      {"id": 45, "class": "CTestField", "rect": [100, 50, 40, 20]},
      {"id": 46, "class": "CTestField", "rect": [200, 50, 40, 20], "style": ["WS_TABSTOP"]}]},
    {"id": 9703, "name": "IDD_STACK", "size": [100, 100], "controls": [
      {"id": 51, "class": "CTestField", "rect": [0, 0, 60, 60]},
      {"id": 52, "class": "CTestField", "rect": [20, 20, 60, 60]}]}
  ]})",
                                                        &error, "window_layer_test.json");
  ASSERT_TRUE(ok) << error;
  loaded = true;
}

// A focusable window that tells its dialog when it loses the focus.
class CTestField : public CWindow {
public:
  // StrongFocus lets both Tab and a click give it the focus; without it the Tab test could never
  // land on a field.
  explicit CTestField(QWidget* parent = nullptr) : CWindow(parent) { setFocusPolicy(Qt::StrongFocus); }
  // Sends EN_KILLFOCUS to the parent on each focus loss; CAskDialog takes commands from id 30
  // itself, so these notices never reach the base handler.
  void OnKillFocus(QWidget*) override { NotifyParent(EN_KILLFOCUS); }
  // Asks for characters only, not for Tab, Return or Escape, so those keys stay with the dialog
  // manager: Return in the field ends the run with IDOK.
  UINT OnGetDlgCode() const override { return DLGC_HASSETSEL | DLGC_WANTCHARS; }
};

// Runs the IDD_ASK template and logs each handler it reaches into calls, so a test can check both
// the result and the path taken. The Apply button ends the run with applyResult, which is 7 unless
// a test changes it.
class CAskDialog : public CDialogWindow {
public:
  explicit CAskDialog(QWidget* parent = nullptr) : CDialogWindow(kAsk, parent) {}
  CBitButton apply;
  std::vector<std::string> calls;
  int applyResult = 7;

protected:
  // Binds the template's control 31 to the apply member, so tests reach the Apply button as
  // d.apply rather than through GetDlgItem.
  void DoDataExchange() override { BindControl(31, apply); }
  BOOL OnInitDialog() override {
    calls.push_back("init");
    return CDialogWindow::OnInitDialog();
  }
  void OnOK() override {
    calls.push_back("ok");
    CDialogWindow::OnOK();
  }
  void OnCancel() override {
    calls.push_back("cancel");
    CDialogWindow::OnCancel();
  }
  // Apply ends the run itself with applyResult and never passes through OnOK or OnCancel;
  // returning true keeps the base from handling id 31 as well. Commands from the field, id 30, are
  // taken here and go no further.
  bool OnCommand(int id, UINT code) override {
    if (id == 31 && code == BN_CLICKED) {
      calls.push_back("apply");
      EndDialog(applyResult);
      return true;
    }
    if (id == 30) return true;
    return CDialogWindow::OnCommand(id, code);
  }
};

// A dialog that passes its keys to the focused control without the dialog
// manager: Return and Escape only bring the focus to the dialog.
class CNoKeysDialog : public CAskDialog {
protected:
  // Return and Escape move the focus to the dialog and return FALSE without calling the base,
  // which keeps them from the dialog manager. Any other message goes the usual way, so a click on
  // Apply still ends the run.
  BOOL PreTranslateMessage(MSG* pMsg) override {
    if (pMsg->message == WM_KEYDOWN && (pMsg->wParam == VK_RETURN || pMsg->wParam == VK_ESCAPE)) {
      SetFocus();
      return FALSE;
    }
    return CDialogWindow::PreTranslateMessage(pMsg);
  }
};

class WindowLayerDialogs : public QtFixture {
protected:
  // Registers the factories that the templates name by class before each test, because a template
  // control is created through its class name; the templates themselves are merged only once.
  void SetUp() override {
    LoadTestTemplates();
    CDialogWindow::RegisterControlClass("CTestField", [](QWidget* p) { return new CTestField(p); });
    CDialogWindow::RegisterControlClass("CBitButton", [](QWidget* p) { return new CBitButton(p); });
  }
  // Shows the dialog being run and types into it.
  static void Type(CDialogWindow& d, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // ASSERT_TRUE here returns from this helper only; the caller carries on after a failure.
    ASSERT_TRUE(ShowActive(&d));
    ASSERT_TRUE(TypeKey(key, mods));
  }
};

// Each case runs a fresh CAskDialog through an answering presenter that applies the case's input
// while DoModal is running. It then checks the result, the handler path, that exactly one IDD_ASK
// run was presented and that the dialog is hidden afterwards. EndDialog called directly reaches no
// handler, so its path is only init. With no answer the presenter closes the dialog, and that goes
// through OnCancel.
TEST_F(WindowLayerDialogs, KeysAndClicksEndAModalRunWithTheirResult) {
  const struct {
    const char* name;
    std::function<void(CAskDialog&)> answer;
    int result;
    std::vector<std::string> calls;
  } cases[] = {
      {"Return in the field", [](CAskDialog& d) { Type(d, Qt::Key_Return); }, IDOK, {"init", "ok"}},
      {"Escape in the field", [](CAskDialog& d) { Type(d, Qt::Key_Escape); }, IDCANCEL, {"init", "cancel"}},
      {"Return on a push button clicks it",
       [](CAskDialog& d) {
         // Return on a focused push button clicks that button instead of choosing the default OK:
         // the result is Apply's 7, not IDOK.
         ASSERT_TRUE(ShowActive(&d));
         ASSERT_TRUE(GiveFocus(&d.apply));
         ASSERT_TRUE(TypeKey(Qt::Key_Return));
       },
       7,
       {"init", "apply"}},
      {"a click on OK", [](CAskDialog& d) { SendClick(d.GetDlgItem(1), QPoint(3, 3)); }, IDOK, {"init", "ok"}},
      {"a click on Cancel",
       [](CAskDialog& d) { SendClick(d.GetDlgItem(2), QPoint(3, 3)); },
       IDCANCEL,
       {"init", "cancel"}},
      {"EndDialog from the test", [](CAskDialog& d) { d.EndDialog(42); }, 42, {"init"}},
      {"no answer closes it as the close box does", [](CAskDialog&) {}, IDCANCEL, {"init", "cancel"}},
  };
  for (const auto& c : cases) {
    CAskDialog dialog;
    // The presenter hands back the running window as a CDialogWindow; the cast holds because every
    // run in this test is a CAskDialog.
    CAnsweringModalPresenter presenter([&](CDialogWindow& d) { c.answer(static_cast<CAskDialog&>(d)); });
    EXPECT_EQ(dialog.DoModal(), c.result) << c.name;
    EXPECT_EQ(dialog.calls, c.calls) << c.name;
    EXPECT_EQ(presenter.dialogsRun, std::vector<int>{kAsk}) << c.name;
    EXPECT_FALSE(dialog.isVisible()) << c.name;
  }
}

// The first WS_TABSTOP control in template order, field 30, must hold the focus as soon as the
// dialog shows. The focus is read inside the run, before EndDialog hides the dialog.
TEST_F(WindowLayerDialogs, TheFirstTabStopHasTheFocusWhenTheDialogShows) {
  CAskDialog dialog;
  QWidget* focused = nullptr;
  CAnsweringModalPresenter presenter([&](CDialogWindow& d) {
    ASSERT_TRUE(ShowActive(&d));
    focused = QApplication::focusWidget();
    d.EndDialog(IDOK);
  });
  dialog.DoModal();
  EXPECT_EQ(focused, dialog.GetDlgItem(30));
}

// Both keys must leave the dialog running with the focus on the dialog itself. The click on Apply
// then ends it, so the result 7 and the path init, apply show that neither OnOK nor OnCancel ran.
TEST_F(WindowLayerDialogs, DialogsWithoutTheManagerNeverCloseOnReturnOrEscape) {
  CNoKeysDialog dialog;
  bool stillOpen = false;
  CAnsweringModalPresenter presenter([&](CDialogWindow& d) {
    Type(d, Qt::Key_Return);
    ASSERT_TRUE(TypeKey(Qt::Key_Escape));
    stillOpen = !d.IsEnded();
    EXPECT_EQ(QApplication::focusWidget(), &d) << "the keys bring the focus to the dialog";
    SendClick(d.GetDlgItem(31), QPoint(3, 3));
  });
  EXPECT_EQ(dialog.DoModal(), 7);
  EXPECT_TRUE(stillOpen);
  const std::vector<std::string> expected = {"init", "apply"};
  EXPECT_EQ(dialog.calls, expected);
}

// A dialog whose input was taken (a transfer covers it) takes no key, sent
// to its window as the keyboard's come or straight to one of its controls:
// nothing ends it, the focus stays; enabled again, the same key acts.
TEST_F(WindowLayerDialogs, ADisabledDialogTakesNoKeyUntilItIsEnabledAgain) {
  const struct {
    const char* name;
    int key;
    std::function<void(CAskDialog&, int)> send;
    int result;  // once enabled again
    std::vector<std::string> calls;
  } cases[] = {
      {"Return", Qt::Key_Return, [](CAskDialog& d, int key) { SendKeyStrokeToWindow(&d, key); }, IDOK, {"init", "ok"}},
      {"Escape",
       Qt::Key_Escape,
       [](CAskDialog& d, int key) { SendKeyStrokeToWindow(&d, key); },
       IDCANCEL,
       {"init", "cancel"}},
      {"Return sent to its push button",
       Qt::Key_Return,
       [](CAskDialog& d, int key) { SendKeyStroke(&d.apply, key); },
       7,
       {"init", "apply"}},
      // Nothing ends it: the presenter gives up, as the close box would.
      {"Tab",
       Qt::Key_Tab,
       [](CAskDialog& d, int key) { SendKeyStrokeToWindow(&d, key); },
       IDCANCEL,
       {"init", "cancel"}},
  };
  for (const auto& c : cases) {
    // SCOPED_TRACE names the case on every failure in this loop, including failures raised inside
    // the presenter callback.
    SCOPED_TRACE(c.name);
    CAskDialog dialog;
    bool openWhileDisabled = false;
    bool focusKeptWhileDisabled = false;
    bool focusMovedOnceEnabled = false;
    CAnsweringModalPresenter presenter([&](CDialogWindow& running) {
      auto& d = static_cast<CAskDialog&>(running);
      ASSERT_TRUE(ShowActive(&d));
      // Disabling the shown dialog stands for input being taken away. The focus is sampled right
      // after this, so the later check compares against the focus the dialog had while disabled.
      d.setEnabled(false);
      const QWidget* focus = QApplication::focusWidget();
      c.send(d, c.key);
      // Open means not ended, with no handler beyond init reached.
      openWhileDisabled = !d.IsEnded() && d.calls == std::vector<std::string>{"init"};
      focusKeptWhileDisabled = QApplication::focusWidget() == focus;
      d.setEnabled(true);
      const QWidget* focusOnceEnabled = QApplication::focusWidget();
      // The same key again, now enabled, must act. Return and Escape end the run through OnOK or
      // OnCancel, Return on Apply ends it with applyResult, and Tab only moves the focus.
      c.send(d, c.key);
      focusMovedOnceEnabled = QApplication::focusWidget() != focusOnceEnabled;
    });
    EXPECT_EQ(dialog.DoModal(), c.result);
    EXPECT_EQ(dialog.calls, c.calls);
    EXPECT_TRUE(openWhileDisabled) << "a key acted on the disabled dialog";
    EXPECT_TRUE(focusKeptWhileDisabled);
    // Only Tab is expected to move the focus; the other keys end the run, so any focus change they
    // cause tells nothing.
    if (c.key == Qt::Key_Tab) {
      EXPECT_TRUE(focusMovedOnceEnabled) << "Tab did not move the focus once enabled";
    }
  }
}

// Ending from OnInitDialog makes DoModal return that code without the presenter ever being asked
// to run the dialog, so dialogsRun stays empty.
TEST_F(WindowLayerDialogs, EndingInInitDialogNeverShowsTheDialog) {
  class CQuick : public CAskDialog {
    BOOL OnInitDialog() override {
      CAskDialog::OnInitDialog();
      EndDialog(5);
      return TRUE;
    }
  } dialog;
  CAnsweringModalPresenter presenter;
  EXPECT_EQ(dialog.DoModal(), 5);
  EXPECT_TRUE(presenter.dialogsRun.empty());
}

// The presenter tells the runs apart by address. For the outer run it runs an inner modal dialog
// owned by the outer one, then ends the outer with IDOK once the inner returns. The inner run is
// answered with Escape, and dialogsRun lists both runs in the order they began.
TEST_F(WindowLayerDialogs, AModalRunInsideAModalRun) {
  CAskDialog outer;
  int innerResult = 0;
  CAnsweringModalPresenter presenter([&](CDialogWindow& d) {
    if (&d == &outer) {
      CAskDialog inner(&outer);
      innerResult = inner.DoModal();
      d.EndDialog(IDOK);
    } else {
      Type(static_cast<CAskDialog&>(d), Qt::Key_Escape);
    }
  });
  EXPECT_EQ(outer.DoModal(), IDOK);
  EXPECT_EQ(innerResult, IDCANCEL);
  EXPECT_EQ(presenter.dialogsRun, (std::vector<int>{kAsk, kAsk}));
}

// No answering presenter is installed, so DoModal uses the program's Qt presenter and its event
// loop. The zero-delay timer fires inside that loop, and the typed Escape ends it with IDCANCEL.
TEST_F(WindowLayerDialogs, TheQtPresenterRunsALoopThatInputEnds) {
  CAskDialog dialog;
  QTimer::singleShot(0, &dialog, [&] {
    ASSERT_TRUE(ShowActive(&dialog));
    ASSERT_TRUE(TypeKey(Qt::Key_Escape));
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_FALSE(dialog.isVisible());
}

// The program's presenter opens a dialog centred over its owner's window,
// every time it runs; a dialog that placed itself stays where it put itself.
TEST_F(WindowLayerDialogs, TheQtPresenterOpensADialogCentredOverItsOwner) {
  QWidget owner;
  owner.setGeometry(40, 30, 600, 400);
  ASSERT_TRUE(ShowActive(&owner));
  const QRect screen = owner.screen()->availableGeometry();
  ASSERT_TRUE(screen.contains(owner.frameGeometry())) << "the owner stands on the screen";
  // Runs `dialog` through the Qt presenter and notes where it shows.
  const auto shownAt = [](CAskDialog& dialog) {
    QPoint at(-1, -1);
    // The timer is posted before DoModal starts and fires once its loop runs. So pos() is read
    // while the dialog is shown, and at is filled before DoModal returns.
    QTimer::singleShot(0, &dialog, [&] {
      at = dialog.pos();
      dialog.EndDialog(IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    return at;
  };
  CAskDialog dialog(&owner);
  const QPoint first = shownAt(dialog);
  EXPECT_EQ(first, QPoint(240, 170)) << "the owner's centre (340, 230) less half of 200 x 120";
  EXPECT_EQ(first, DialogPositionOver(dialog.size(), owner.frameGeometry(), screen));
  // Moved to (100, 60), the centre is (400, 260); less (100, 60) that gives (300, 200). So the
  // place is worked out again on each run and not kept from the first.
  owner.setGeometry(100, 60, 600, 400);
  // The move reaches the window system asynchronously; PumpUntil waits until the geometry shows
  // it, so the second run sees the new place.
  ASSERT_TRUE(PumpUntil([&] { return owner.geometry().topLeft() == QPoint(100, 60); }));
  EXPECT_EQ(shownAt(dialog), QPoint(300, 200)) << "run again after the owner moved: over it again";

  class CPlacedItself : public CAskDialog {
  public:
    using CAskDialog::CAskDialog;

  protected:
    // A move made in OnInitDialog must win over the presenter's centring, so (7, 9) is the
    // position seen while the dialog is shown.
    BOOL OnInitDialog() override {
      move(7, 9);
      return CAskDialog::OnInitDialog();
    }
  } placed(&owner);
  EXPECT_EQ(shownAt(placed), QPoint(7, 9));
}

// close() acts as the close box: the run passes through OnCancel and returns IDCANCEL.
TEST_F(WindowLayerDialogs, TheCloseBoxCancels) {
  CAskDialog dialog;
  CAnsweringModalPresenter presenter([](CDialogWindow& d) {
    ASSERT_TRUE(ShowActive(&d));
    d.close();
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(dialog.calls.back(), "cancel");
}

// Trace from 41 with Tab: 42 is hidden, so the focus goes to 43. Then 44 is disabled and 45 has no
// tab stop, so it goes to 46, wraps to 41 and reaches 43 again. Shift+Tab from 43 walks the same
// ring back: 41, 46, 43, 41. The order is the template's and not the screen's, since 41 lies to
// the right of 43.
TEST_F(WindowLayerDialogs, TabFollowsTheTemplateOrderSkippingWhatCannotTakeTheFocus) {
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(kTabs));
  std::string error;
  // A plain CDialogWindow binds nothing, so every template control is created here from its
  // registered class; any failure text lands in error.
  dialog.CreateUnboundControls(&error);
  ASSERT_EQ(error, "");
  ASSERT_TRUE(ShowActive(&dialog));
  ASSERT_TRUE(GiveFocus(dialog.GetDlgItem(41)));
  // Gives the dialog id of the focused window, or -1 when the focus is not on a CWindow.
  auto focusId = [] {
    auto* w = dynamic_cast<CWindow*>(QApplication::focusWidget());
    return w ? w->GetDlgCtrlID() : -1;
  };
  std::vector<int> forward, backward;
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(TypeKey(Qt::Key_Tab));
    forward.push_back(focusId());
  }
  for (int i = 0; i < 4; ++i) {
    ASSERT_TRUE(TypeKey(Qt::Key_Tab, Qt::ShiftModifier));
    backward.push_back(focusId());
  }
  EXPECT_EQ(forward, (std::vector<int>{43, 46, 41, 43})) << "hidden 42, disabled 44 and 45 without a tab stop skipped";
  EXPECT_EQ(backward, (std::vector<int>{41, 46, 43, 41}));
}

// 51 and 52 overlap at (30, 30). Binding 52 first must not change the stacking, which follows the
// template, so the point finds 51.
TEST_F(WindowLayerDialogs, TheFirstControlOfATemplateLiesOnTop) {
  CDialogWindow dialog;
  ASSERT_TRUE(dialog.LoadTemplate(kStack));
  // Bound in the other order, as a page's members may be.
  CTestField second, first;
  dialog.BindControl(52, second);
  dialog.BindControl(51, first);
  dialog.CreateUnboundControls();
  EXPECT_EQ(dialog.childAt(30, 30), &first) << "where they overlap, the first control gets the click";
}

}  // namespace

}  // namespace KTV_SUITE_ID
