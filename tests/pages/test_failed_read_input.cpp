// The input the pages show across a read of the device that fails. The
// program starts offline and shows the input it starts with, or one given
// on the input page (an input, a mode, a source and a Hi.Level way of its
// own); the device arrives with another selection and its read fails
// partway: pulled, silent, or cut by the connect button, once just after
// the device reported yet another input. Afterwards every page shows the
// selection it showed before the read, and the program holds it.
#include "PageTestKit.h"

#include "model/DataDefine.h"
#include "model/InputSourceTable.h"
#include "model/OutputLevelReadings.h"
#include "model/ShellGlobals.h"
#include "pages/InMode_Dlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/Pages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/SystemLayout.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"

#include <sstream>
#include <string>
#include <tuple>

namespace KTV_SUITE_ID {

namespace {

using pagekit::ClickOn;

// The program's own choice, made offline: input 4 in mode 1, S/PDIF mixed
// in, the second Hi.Level way.
constexpr int kOwnInput = 3;
constexpr int kOwnMode = 1;
constexpr int kOwnSource = 0;
constexpr int kOwnHiLevelWay = 1;

// Another program leaves the device on input 2 in mode 0 with Phone mixed
// in and the first Hi.Level way, and its status reports the same.
void AnotherSelection(CDevsimState& s) {
  s.SelectInput(1, 2);
  s.sys[SYS_INPUT_MODE] = 0;
  s.sys[SYS_INPUT_OPTION] = 0;
}

enum class Failure {
  Pulled,
  Silent,
  Disconnected,
  // The device reports another input (its status, as a poll brings it) and
  // the connect button is clicked before the pages have heard the report.
  SwitchedThenDisconnected,
};

// What the input page shows when the device arrives.
enum class Offline { AsStarted, OwnChoice };

struct FailedReadCase {
  const char* name;
  Failure failure;
  DevsimMatch at;  // the request the read fails at
};

// What the pages show of the input selection and what the program holds of it.
std::string InputSelection(CQRB517View& view) {
  std::ostringstream out;
  auto* input = dynamic_cast<CInPutDlg*>(view.GetPage(PAGE_INPUT));
  auto* level = dynamic_cast<CLevel_Delay_Dlg*>(view.GetPage(PAGE_LEVEL));
  if (!input || !level) return "a page is missing";
  out << "input page: source image " << input->SourceButton().CurrentFace().bitmap << ", name image "
      << input->InputName().CurrentFace().bitmap << ", inputs lit/shown";
  for (int i = 0; i < CInPutDlg::INPUT_COUNT; ++i) {
    out << " " << input->InputButton(i).GetCheck() << "/" << input->InputButton(i).isVisibleTo(input);
  }
  out << ", modes lit";
  for (int m = 0; m < 3; ++m) out << " " << input->ModeButton(m).GetCheck();
  out << ", Hi.Level " << input->HiLevelButton(0).GetCheck() << input->HiLevelButton(1).GetCheck() << ", connector "
      << input->SelectorBar().LitConnector() << "\n";
  out << "level page: inputs lit";
  for (int i = 0; i < CLevel_Delay_Dlg::INPUT_COUNT; ++i) out << " " << level->InputButton(i).GetCheck();
  out << "\nview: source modes lit";
  for (int v = 1; v <= 3; ++v) out << " " << view.GetSourceButton(v)->GetCheck();
  out << "\nprogram: input " << g_nCurInCh << ", mode " << g_nInMode << ", system bytes";
  for (int at : {SYS_CUR_INPUT, SYS_INPUT_MODE, SYS_INPUT_OPTION, SYS_INPUT_SOURCE, SYS_INPUT_FLAG}) {
    out << " " << int{g_SysData[at]};
  }
  out << ", source " << g_InputSourceTable.GetCurrentSource() << " of";
  for (int s = 0; s < INPUT_SOURCE_COUNT; ++s) out << " " << g_InputSourceTable.Availability()[s];
  return out.str();
}

class FailedReadInput : public ShellOnDevice, public testing::WithParamInterface<std::tuple<FailedReadCase, Offline>> {
protected:
  const FailedReadCase& Case() const { return std::get<0>(GetParam()); }
  void UsePages() override { ::RegisterPages(); }
  bool DeviceThereAtStart() const override { return false; }
  LinkTimings Timings() const override {
    if (Case().failure == Failure::Silent) return ShrunkLinkTimings();
    LinkTimings timings = PatientLinkTimings();
    // The pause outlasts the test: everything after the click happens in it.
    timings.connectButtonPauseMs = 600000;
    return timings;
  }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    // Every page is built, so each hears what the link reports.
    ASSERT_NE(ShowHostedPage(PAGE_LEVEL), nullptr);
    page = dynamic_cast<CInPutDlg*>(ShowHostedPage(PAGE_INPUT));
    ASSERT_NE(page, nullptr);
    SetMessageBoxPresenter(&rig->presenter);  // the link's failure is only recorded
  }
  void TearDown() override {
    SetMessageBoxPresenter(nullptr);
    page = nullptr;
    ShellOnDevice::TearDown();
  }

  // Through the page's own buttons and source menu.
  void ChooseTheProgramsOwnSelection() {
    ClickOn(page->ModeButton(kOwnMode));
    ClickOn(page->InputButton(kOwnInput));
    CAnsweringMenuPresenter menu;
    menu.answer = CInPutDlg::ID_SOURCE_ITEM + kOwnSource;
    ClickOn(page->SourceButton());
    ClickOn(page->HiLevelButton(kOwnHiLevelWay));
    PumpEvents();
  }
  // The device reports input 3 as current, the way a status poll brings it.
  void TheDeviceSwitchesItsInput() {
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      g_anDeviceStatus[14] = 2;
      g_anDeviceStatus[15] = SYS_SOURCE_NONE;
    }
    View().OnDeviceStatus(COutputLevelReadings(), DEVICE_STATUS_SIZE);
  }
  // The device arrives with another selection; its read fails where the case says.
  void ReadTheDeviceUntilItFails() {
    const FailedReadCase& c = Case();
    ASSERT_TRUE(RereadHeldAt(c.at, AnotherSelection, [this] {
      if (std::get<1>(GetParam()) == Offline::OwnChoice) ChooseTheProgramsOwnSelection();
      shownBefore = InputSelection(View());
    }));
    if (c.failure == Failure::Pulled) sim->UnplugHid();
    if (c.failure == Failure::SwitchedThenDisconnected) TheDeviceSwitchesItsInput();
    if (c.failure == Failure::Disconnected || c.failure == Failure::SwitchedThenDisconnected) View().OnConnect();
    ASSERT_TRUE(PumpUntil([this] { return !View().IsConnected() && !g_bBusy.load(); })) << "the read did not fail";
    PumpEvents();  // what the link posted to the pages meanwhile
  }

  CInPutDlg* page = nullptr;
  std::string shownBefore;
};

TEST_P(FailedReadInput, EveryPageShowsTheInputItShowedBeforeAndTheProgramHoldsIt) {
  ReadTheDeviceUntilItFails();
  if (HasFatalFailure()) return;
  EXPECT_EQ(InputSelection(View()), shownBefore);
}

INSTANTIATE_TEST_SUITE_P(
    AtEachPoint, FailedReadInput,
    testing::Combine(
        testing::Values(
            FailedReadCase{"PulledAtOutput4", Failure::Pulled, DevsimMatch::BlockRead(kDevsimTypeOutput, 3)},
            FailedReadCase{"SilentAtOutput4", Failure::Silent, DevsimMatch::BlockRead(kDevsimTypeOutput, 3)},
            FailedReadCase{"PulledAtMusicInput3", Failure::Pulled, DevsimMatch::BlockRead(kDevsimTypeMusic, 2)},
            FailedReadCase{"PulledAtTheRoles", Failure::Pulled, DevsimMatch::SystemRead(SYS_SUB_ROLES)},
            FailedReadCase{"SilentAtTheRoles", Failure::Silent, DevsimMatch::SystemRead(SYS_SUB_ROLES)},
            FailedReadCase{"DisconnectedAtOutput8", Failure::Disconnected,
                           DevsimMatch::BlockRead(kDevsimTypeOutput, 7)},
            FailedReadCase{"SwitchedThenDisconnectedAtOutput4", Failure::SwitchedThenDisconnected,
                           DevsimMatch::BlockRead(kDevsimTypeOutput, 3)}),
        testing::Values(Offline::AsStarted, Offline::OwnChoice)),
    [](const testing::TestParamInfo<std::tuple<FailedReadCase, Offline>>& info) {
      const bool own = std::get<1>(info.param) == Offline::OwnChoice;
      return std::string(std::get<0>(info.param).name) + (own ? "_OwnChoice" : "_AsStarted");
    });

}  // namespace

}  // namespace KTV_SUITE_ID
