// The device's status block around an input choice of the program's, end
// to end against the simulator over USB and TCP, the view without windows:
// the device answers a poll with the input it plays, keeps the answer back
// until the choice is queued behind the poll, and the view acts on the
// block only once the choice is on the wire or the device took it. The
// choices: an all-presets file that brings its own input, source and input
// flag, a source button, and a page's choice of the input and its mode.
// Whichever moment the view acts at, the program and the device hold the
// same input selection once the link is quiet; the device's own change of
// its input afterwards (its front panel) is still taken.
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "support/ConnectRig.h"
#include "support/LinkDeviceAgreement.h"
#include "support/LinkShrunkTimings.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

// When the view acts on the block the device gave before it took the choice.
enum class Moment { ChoiceOnTheWire, ChoiceTaken };

const char* MomentName(Moment moment) { return moment == Moment::ChoiceOnTheWire ? "OnTheWire" : "Taken"; }

// The device plays input 4 mixing source 1, its input flag off.
constexpr BYTE kDeviceInput = 3;
constexpr BYTE kDeviceSource = 1;

// The program's input selection: the input, its source and the input flag.
using Selection = std::array<BYTE, 3>;
Selection ProgramSelection() {
  CCriticalSectionGuard guard(g_csSendQueue);
  return {g_SysData[SYS_CUR_INPUT], g_SysData[SYS_INPUT_SOURCE], g_SysData[SYS_INPUT_FLAG]};
}

// The view whose pages show the input the link reports, as the input page
// makes it current.
class CInputShowingView : public CHeadlessLinkView {
protected:
  void ShowDeviceInputChannel(int source, int channel) override {
    CHeadlessLinkView::ShowDeviceInputChannel(source, channel);
    g_nCurInCh = channel;
    g_SysData[SYS_CUR_INPUT] = static_cast<BYTE>(channel);
  }
};

class StatusAroundAChoice : public ::testing::TestWithParam<std::tuple<ConnectTransport, Moment>> {
protected:
  void SetUp() override {
    rig = std::make_unique<CConnectRig>();
    rig->view = std::make_unique<CInputShowingView>();
    rig->view->SetModelRoot(&rig->doc.GetKTVData());
    // The held replies wait for the suite, not for the link's bounds.
    GetLinkTimings() = PatientLinkTimings();
    rig->sim.Device().ModifyState([](CDevsimState& s) {
      s.SelectInput(kDeviceInput, kDeviceSource);
      s.sys[SYS_INPUT_MODE] = 0;
      s.sys[SYS_INPUT_FLAG] = 0;
    });
    ASSERT_TRUE(rig->Connect(std::get<0>(GetParam())));
    ASSERT_TRUE(rig->WaitLoaded());
    ASSERT_TRUE(rig->view->PumpUntil([] { return g_bOnlineEdit != 0 && g_bBusy == 0; }));
    ASSERT_TRUE(rig->WaitQuiet());
    ASSERT_EQ(g_SysData[SYS_INPUT_SOURCE], kDeviceSource);
  }
  void TearDown() override { rig.reset(); }

  // The device keeps back its answer to the next poll and, by the moment
  // under test, the acknowledge of the choice or its answer to the first
  // poll after it.
  void HoldTheBlockAndTheMoment() {
    DevsimFaultRule poll;
    poll.match = DevsimMatch::IdlePoll();
    poll.fault = DevsimFault::Hold;
    poll.times = std::get<1>(GetParam()) == Moment::ChoiceTaken ? 2 : 1;
    rig->sim.Device().AddFault(poll);
    if (std::get<1>(GetParam()) == Moment::ChoiceOnTheWire) {
      DevsimFaultRule choice;
      choice.match = DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A);
      choice.fault = DevsimFault::Hold;
      rig->sim.Device().AddFault(choice);
    }
  }

  // `choose` makes the choice while the device keeps its answer to a poll
  // back; the view hears of the block only at the moment under test, and
  // the program still holds `chosen` then and once the link is quiet, as
  // the device does.
  void ChooseAroundAHeldBlock(const std::function<void()>& choose, const Selection& chosen) {
    HoldTheBlockAndTheMoment();
    ASSERT_TRUE(rig->sim.WaitForHeldReply(1));
    choose();
    rig->sim.ReleaseHeldReplies();
    // The block is in and its notice posted; the view acts once the choice
    // is on the wire or the device gave its next answer after taking it.
    ASSERT_TRUE(rig->sim.WaitForHeldReply(2));
    rig->view->Pump();
    EXPECT_EQ(ProgramSelection(), chosen) << "as the view acted on the block";
    rig->sim.ReleaseHeldReplies();
    rig->sim.Device().ClearFaults();
    ASSERT_TRUE(rig->view->PumpUntil([] { return g_bBusy == 0; }));
    ASSERT_TRUE(rig->WaitQuiet());
    ASSERT_TRUE(rig->WaitQuiet());  // the file's name, sent after its batch
    EXPECT_EQ(ProgramSelection(), chosen) << "once the link is quiet";
    EXPECT_EQ(ProgramDeviceDifferences(rig->doc.GetKTVData(), rig->sim.Device().State()), std::vector<std::string>{});
  }

  // The device's front panel switches it to input 1 with source 2: the
  // program takes it and writes nothing.
  void ExpectTheDevicesOwnChangeTaken() {
    if (HasFatalFailure()) return;
    const size_t writes = rig->RequestsWithoutPolls().size();
    rig->sim.Device().ModifyState([](CDevsimState& s) {
      s.SelectInput(0, 2);
      s.sys[SYS_INPUT_FLAG] = 0;
    });
    ASSERT_TRUE(rig->view->PumpUntil([] { return g_SysData[SYS_CUR_INPUT] == 0; }));
    ASSERT_TRUE(rig->WaitQuiet());
    EXPECT_EQ(ProgramDeviceDifferences(rig->doc.GetKTVData(), rig->sim.Device().State()), std::vector<std::string>{});
    EXPECT_EQ(rig->RequestsWithoutPolls().size(), writes);
  }

  CConnectGlobalsScope scope;
  CPlatformTempDir dir;
  CPlatformScopedEnv settings{"KTV_SETTINGS_FILE", dir.File("settings.ini").c_str()};
  std::unique_ptr<CConnectRig> rig;
};

// The file brings input 3, no source and its own input flag: the device's
// block showing input 4 with source 1 leaves the file's selection standing,
// where it used to put source 1 and a cleared flag in the program.
TEST_P(StatusAroundAChoice, AnAllPresetsFileLoad) {
  const std::string path = dir.File("all.qjaa");
  const Selection before = ProgramSelection();
  const Selection file = {2, SYS_SOURCE_NONE, 0x4B};
  g_SysData[SYS_CUR_INPUT] = file[0];
  g_SysData[SYS_INPUT_SOURCE] = file[1];
  g_SysData[SYS_INPUT_FLAG] = file[2];
  ASSERT_TRUE(rig->view->WriteAllPresetsFileTo(path));
  g_SysData[SYS_CUR_INPUT] = before[0];
  g_SysData[SYS_INPUT_SOURCE] = before[1];
  g_SysData[SYS_INPUT_FLAG] = before[2];

  ChooseAroundAHeldBlock([&] { ASSERT_TRUE(rig->view->LoadAllPresetsFileFrom(path)); }, file);
  ExpectTheDevicesOwnChangeTaken();
  EXPECT_TRUE(rig->sim.Violations().empty()) << rig->sim.DescribeViolations();
}

// A source button of the main form chooses input 2, which cannot mix the
// device's source 1: none goes with it.
TEST_P(StatusAroundAChoice, ASourceButton) {
  ChooseAroundAHeldBlock([&] { rig->view->SelectSourceMode(1, TRUE); }, {1, SYS_SOURCE_NONE, 0});
  ExpectTheDevicesOwnChangeTaken();
}

// A page chooses input mode 2 and, with it, input 3 mixing source 0.
TEST_P(StatusAroundAChoice, APagesChoiceOfTheInputMode) {
  const auto choose = [&] {
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      g_nInMode = 2;
      g_nCurInCh = 2;
      g_SysData[SYS_INPUT_MODE] = 2;
      g_SysData[SYS_CUR_INPUT] = 2;
      g_SysData[SYS_INPUT_SOURCE] = 0;
    }
    rig->view->SendSystemItem(SYS_SUB_BLOCK_A);
  };
  ChooseAroundAHeldBlock(choose, {2, 0, 0});
  EXPECT_EQ(g_SysData[SYS_INPUT_MODE], 2);
  ExpectTheDevicesOwnChangeTaken();
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<ConnectTransport, Moment>>& info) {
  return std::string(ConnectTransportName(std::get<0>(info.param))) + MomentName(std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(EachLinkAndMoment, StatusAroundAChoice,
                         ::testing::Combine(::testing::Values(ConnectTransport::Usb, ConnectTransport::Net),
                                            ::testing::Values(Moment::ChoiceOnTheWire, Moment::ChoiceTaken)),
                         CaseName);

}  // namespace

}  // namespace KTV_SUITE_ID
