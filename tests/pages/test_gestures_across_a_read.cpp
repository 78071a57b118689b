// A gesture held when the device arrives, in the running program against the
// simulator: the System window's CH1 limiter Level arrow is held while the
// device is away, the device comes back and the program covers its windows
// to read it, and the mouse is released under the cover. The gesture ends
// with the cover: after the read no write reaches the device that the user
// did not cause, whatever the arrow's timers do, and the field shows the
// device's value.
#include "PageTestKit.h"

#include "model/ShellGlobals.h"
#include "pages/CurSYSDlg.h"
#include "pages/Pages.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "shell/DisplayDlg.h"
#include "shell/ModalPage.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kRepeatTicks = 5;

// The moments the read is held at, and the limiter threshold another
// program gave output 1 meanwhile (as the device codes it and as shown).
struct ReadMoment {
  const char* name;
  DevsimMatch match;
  int threshold;
  const char* shown;
};
const ReadMoment kMoments[] = {
    {"before the version reply", DevsimMatch::Version(), 330, "3.0dBu"},
    {"before the preset name reply", DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME), 250, "-5.0dBu"},
};

void PutLimiterThreshold(CDevsimState& s, int output, int code) {
  BYTE* item = s.current.data() + OutItemOffset(output, OUT_ITEM_LIMITER);
  item[0] = static_cast<BYTE>(code & 0xFF);
  item[1] = static_cast<BYTE>(code >> 8);
}

class GesturesAcrossARead : public ShellOnDevice {
protected:
  void UsePages() override { RegisterPages(); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    ASSERT_TRUE(ShowActive(View().window()));
  }
  void TearDown() override {
    ShellOnDevice::TearDown();
    SetSystemPageFactory(nullptr);
  }
  // Everything the arrow's timers would do from now on, each tick's notices handled.
  static void RunTheArrowsTimers(CNumSpin& spin) {
    for (int tick = 0; tick < kRepeatTicks; ++tick) {
      DeliverTimer(spin, CNumSpin::ARROW_REPEAT_TIMER_ID);
      DeliverTimer(spin, CNumSpin::NOTICE_TIMER_ID);
      PumpEvents();
    }
  }
};

TEST_F(GesturesAcrossARead, AnArrowHeldAsTheDeviceArrivesEndsUnderTheCoverAndSendsNothingAfterTheRead) {
  bool opened = false;
  CAnsweringModalPresenter modal([&](CDialogWindow& running) {
    auto& dlg = dynamic_cast<CCurSYSDlg&>(running);
    ASSERT_TRUE(ShowActive(&dlg));
    opened = true;
    CNumSpin& arrow = dlg.Spin(CCurSYSDlg::LIM_THRESHOLD, 0);
    CNumEdit& level = dlg.Edit(CCurSYSDlg::LIM_THRESHOLD, 0);
    const QPoint lowerArrow(arrow.width() / 2, arrow.height() - 3);
    for (const ReadMoment& moment : kMoments) {
      SCOPED_TRACE(moment.name);
      bool coveredAtTheRelease = false;
      ASSERT_TRUE(RereadHeldAt(
          moment.match, [&](CDevsimState& s) { PutLimiterThreshold(s, 0, moment.threshold); },
          [&] {
            // The arrow's timers are the test's to deliver (the link's and
            // the cover's run as usual): pressed now, it steps once.
            ManualTimers arrowsTimers;
            const int before = level.GetValue();
            SendMousePress(&arrow, lowerArrow);
            EXPECT_EQ(level.GetValue(), before - 1);
          }));
      coveredAtTheRelease = Covered();
      // The release reaches the disabled arrow, as the pointer's grab takes it there.
      SendMouseRelease(&arrow, lowerArrow);
      const size_t readEnds = sim->Requests().size();
      ASSERT_TRUE(LetTheHeldReadEnd());
      RunTheArrowsTimers(arrow);
      ASSERT_TRUE(WaitUntilQuiet());
      EXPECT_TRUE(coveredAtTheRelease);
      EXPECT_FALSE(arrow.IsHeld());
      EXPECT_EQ(WriteFramesSince(readEnds), std::vector<std::string>{}) << "a write the user did not cause";
      EXPECT_EQ(level.GetWindowText(), moment.shown);
      EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    }
  });
  View().OnSystemDlg();
  EXPECT_TRUE(opened);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
