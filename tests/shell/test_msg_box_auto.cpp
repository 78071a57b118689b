// The self-closing box helper: made hidden by the main view at first
// display, it shows an OK box that closes itself after a second as the
// box's own Return would, and it touches no other window, whichever has
// the focus.
#include "controls/ControlServices.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/MessageBox.h"
#include "shell/MsgBox.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/WarnDlg.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QApplication>
#include <QPushButton>

#include <functional>
#include <memory>

namespace KTV_SUITE_ID {

namespace {

class MsgBoxAuto : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    helper.Create(&owner);
  }
  void TearDown() override { g_bChinese = 0; }

  // Shows `text` through the helper; `steps` run while the box is up.
  int ShowAutoClose(const std::string& text, const std::function<void(CMessageBox&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& box = dynamic_cast<CMessageBox&>(dialog);
      ASSERT_TRUE(ShowActive(&box));
      steps(box);
    });
    return helper.ShowAutoClose(text);
  }

  CWindow owner;
  CMsgBox helper;
};

TEST_F(MsgBoxAuto, TheViewMakesItHiddenOnceAtFirstDisplay) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CMsgBox* made = rig.View().GetMsgBox();
  ASSERT_NE(nullptr, made);
  EXPECT_TRUE(made->IsCreated());
  EXPECT_EQ(&rig.View(), made->parentWidget());
  EXPECT_EQ(CMsgBox::CHILD_ID, made->GetDlgCtrlID());
  EXPECT_EQ(CMsgBox::WINDOW_NAME, made->objectName().toStdString());
  EXPECT_TRUE(made->isHidden());
  EXPECT_TRUE(made->geometry().isEmpty());
  // A second Create changes nothing.
  CWindow elsewhere;
  EXPECT_EQ(TRUE, made->Create(&elsewhere));
  EXPECT_EQ(&rig.View(), made->parentWidget());
}

// The box is the program's ordinary OK box with the application's caption;
// the helper's timer 100 presses the box's Return, which answers OK.
TEST_F(MsgBoxAuto, TheTimerEndsItsBoxAsReturnWould) {
  ManualTimers timers;
  const int answer = ShowAutoClose("Saved.", [&](CMessageBox& box) {
    EXPECT_EQ(&box, helper.OpenBox());
    EXPECT_EQ("Saved.", box.GetText());
    EXPECT_EQ("MQ-T3", box.windowTitle().toStdString());
    EXPECT_FALSE(box.FirstButton()->isHidden());
    EXPECT_TRUE(box.SecondButton()->isHidden());
    EXPECT_TRUE(helper.IsTimerRunning(CMsgBox::TIMER_PRESS_RETURN));
    ASSERT_TRUE(DeliverTimer(helper, CMsgBox::TIMER_PRESS_RETURN));
    EXPECT_TRUE(box.IsEnded());
    EXPECT_FALSE(helper.IsTimerRunning(CMsgBox::TIMER_PRESS_RETURN)) << "the tick kills its timer";
  });
  EXPECT_EQ(IDOK, answer);
  EXPECT_EQ(nullptr, helper.OpenBox());
}

// Another dialog holding the focus while the tick comes is left alone:
// only the helper's own box ends.
TEST_F(MsgBoxAuto, AWindowWithTheFocusIsNeverAnswered) {
  ManualTimers timers;
  CWarnDlg other;
  ASSERT_TRUE(other.Create(IDD_WARN, nullptr));
  ShowAutoClose("Busy.", [&](CMessageBox& box) {
    ASSERT_TRUE(ShowActive(&other));
    ASSERT_TRUE(GiveFocus(&other.QuitButton()));
    ASSERT_TRUE(DeliverTimer(helper, CMsgBox::TIMER_PRESS_RETURN));
    EXPECT_TRUE(box.IsEnded());
    EXPECT_FALSE(other.IsEnded());
    EXPECT_TRUE(other.isVisible());
  });
  // With no box of its own open, a press does nothing at all.
  ASSERT_TRUE(ShowActive(&other));
  EXPECT_EQ(FALSE, helper.PressReturn());
  EXPECT_FALSE(other.IsEnded());
}

// A box the user answered first stays answered: the tick that comes later
// finds nothing to press and stops.
TEST_F(MsgBoxAuto, ALateTickAfterTheUserAnsweredDoesNothing) {
  ManualTimers timers;
  const int answer = ShowAutoClose("Done.", [&](CMessageBox& box) { box.FirstButton()->click(); });
  EXPECT_EQ(IDOK, answer);
  ASSERT_TRUE(DeliverTimer(helper, CMsgBox::TIMER_PRESS_RETURN));
  EXPECT_FALSE(helper.IsTimerRunning(CMsgBox::TIMER_PRESS_RETURN));
  EXPECT_EQ(FALSE, helper.PressReturn());
}

// With real timers the box closes by itself: the presenter waits for the
// box to end (the bound is only for a hang).
TEST_F(MsgBoxAuto, ClosesItselfWithRealTimers) {
  const int answer =
      ShowAutoClose("Wait.", [](CMessageBox& box) { EXPECT_TRUE(PumpUntil([&] { return box.IsEnded(); })); });
  EXPECT_EQ(IDOK, answer);
}

}  // namespace

}  // namespace KTV_SUITE_ID
