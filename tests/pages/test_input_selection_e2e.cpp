// The running program's input selection around a report of the device's,
// over TCP and the in-process USB device: the device reports another input
// (its status block reaches the window), and before the window acts on it
// the person makes a choice, as the handlers of the clicks make it (the
// input page's source menu, a source button of the main form, the input
// page's mode, an all-presets file that brings its own input, source and
// input flag). The window acts on the report while the choice is on the
// wire, or once the device took it and before its next answer. The report
// never undoes the choice: the program holds the choice then and once the
// link is quiet, as the device does; the device's own change afterwards is
// still taken and shown.
#include "PageTestKit.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "pages/InPutDlg.h"
#include "pages/Pages.h"
#include "platform/Messages.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/PlatformTempDir.h"
#include "support/ShellOnDevice.h"

#include <array>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

// When the window acts on the device's report.
enum class Moment { ChoiceOnTheWire, ChoiceTaken };

// The program's input selection: the input, its source and the input flag.
using Selection = std::array<BYTE, 3>;

Selection ProgramSelection() {
  return {GetSysByte(SYS_CUR_INPUT), GetSysByte(SYS_INPUT_SOURCE), GetSysByte(SYS_INPUT_FLAG)};
}

class InputSelectionAroundAReport : public ShellOnDevice, public testing::WithParamInterface<std::tuple<bool, Moment>> {
protected:
  void UsePages() override { ::RegisterPages(); }
  bool OverTcp() const override { return std::get<0>(GetParam()); }
  // Input 4 mixing source 1.
  void PrepareDevice(CDevsimState& s) override {
    s.sys[SYS_CUR_INPUT] = 3;
    s.sys[SYS_INPUT_MODE] = 0;
    s.sys[SYS_INPUT_SOURCE] = 1;
    s.sys[SYS_INPUT_FLAG] = 0;
    s.status[14] = 3;
    s.status[15] = 1;
  }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    page = dynamic_cast<CInPutDlg*>(ShowHostedPage(PAGE_INPUT));
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    page = nullptr;
    ShellOnDevice::TearDown();
  }

  void Hold(const DevsimMatch& match) {
    DevsimFaultRule rule;
    rule.match = match;
    rule.fault = DevsimFault::Hold;
    sim->Device().AddFault(rule);
  }
  // Once the link is quiet, the device reports input `input` with source
  // `source` (its status block alone), and the link has stored the report
  // and posted it to the window, which has not acted on it yet.
  void ReportInput(BYTE input, BYTE source) {
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t polls = sim->Requests(DevsimMatch::IdlePoll()).size();
    sim->Device().SetStatusByte(14, input);
    sim->Device().SetStatusByte(15, source);
    // The second poll goes out once the first one's answer was stored and posted.
    ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::IdlePoll(), polls + 2));
  }
  // An all-presets file of the program's presets with the input selection
  // `file`; the program keeps its own.
  std::string AllPresetsFileWith(const Selection& file) {
    const std::string path = folder.Path() + "/all.qjaa";
    const Selection own = ProgramSelection();
    const auto take = [](const Selection& selection) {
      SetSysByte(SYS_CUR_INPUT, selection[0]);
      SetSysByte(SYS_INPUT_SOURCE, selection[1]);
      SetSysByte(SYS_INPUT_FLAG, selection[2]);
    };
    take(file);
    EXPECT_TRUE(View().WriteAllPresetsFileTo(path));
    take(own);
    return path;
  }
  testing::AssertionResult WaitForHeld() {
    if (sim->WaitForHeldReply(++held)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the device was never asked for reply " << held << " to hold";
  }

  // The device reports input `input` with source `source`; `choose` makes
  // the choice before the window acts on the report, which it does at the
  // moment under test. The program holds `chosen` then and once the link is quiet,
  // and agrees with the device.
  void ChooseBeforeTheReportIsActedOn(BYTE input, BYTE source, const std::function<void()>& choose,
                                      const Selection& chosen) {
    ReportInput(input, source);
    if (HasFatalFailure()) return;
    Hold(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A));
    choose();
    ASSERT_TRUE(WaitForHeld());
    if (std::get<1>(GetParam()) == Moment::ChoiceTaken) {
      Hold(DevsimMatch::IdlePoll());
      sim->ReleaseHeldReplies();
      ASSERT_TRUE(WaitForHeld());
    }
    PumpEvents();
    EXPECT_EQ(ProgramSelection(), chosen) << "as the window acted on the report";
    EXPECT_EQ(g_nCurInCh, chosen[0]);
    sim->ReleaseHeldReplies();
    sim->Device().ClearFaults();
    ASSERT_TRUE(PumpUntil([&] { return Online(); }));
    ASSERT_TRUE(WaitUntilQuiet());
    ASSERT_TRUE(WaitUntilQuiet());  // a file's name goes after its batch
    EXPECT_EQ(ProgramSelection(), chosen) << "once the link is quiet";
    EXPECT_EQ(g_nCurInCh, chosen[0]);
    EXPECT_TRUE(page->InputButton(chosen[0]).GetCheck());
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }

  CPlatformTempDir folder;
  CInPutDlg* page = nullptr;
  size_t held = 0;
};

TEST_P(InputSelectionAroundAReport, NeverUndoesAChoiceAndTakesTheDevicesOwnChangeAfter) {
  const Selection file = {1, SYS_SOURCE_NONE, 0x4B};
  const struct {
    const char* what;
    BYTE reportedInput, reportedSource;
    std::function<void()> choose;
    Selection chosen;
  } choices[] = {
      {"the input page's source menu: source 5 for input 4", 1, 0, [&] { page->SelectSource(4); }, {3, 4, 0}},
      {"a source button of the main form: input 3", 5, 0, [&] { View().SelectSourceMode(2, TRUE); }, {2, 4, 0}},
      {"the input page's mode 5.1", 0, 1, [&] { page->SelectInputMode(1); }, {2, 4, 0}},
      {"an all-presets file: input 2, no source, the file's input flag", 3, 1,
       [&] { ASSERT_TRUE(View().LoadAllPresetsFileFrom(AllPresetsFileWith(file))); }, file},
  };
  for (const auto& c : choices) {
    SCOPED_TRACE(c.what);
    ChooseBeforeTheReportIsActedOn(c.reportedInput, c.reportedSource, c.choose, c.chosen);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(g_nInMode, 1);

  SCOPED_TRACE("the device's own change afterwards: input 1 mixing source 2");
  const size_t mark = sim->Requests().size();
  sim->Device().ModifyState([](CDevsimState& s) {
    s.sys[SYS_CUR_INPUT] = 0;
    s.sys[SYS_INPUT_SOURCE] = 2;
    s.sys[SYS_INPUT_FLAG] = 0;
    s.status[14] = 0;
    s.status[15] = 2;
  });
  ASSERT_TRUE(PumpUntil([&] { return g_nCurInCh == 0 && page->InputButton(0).GetCheck(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(ProgramSelection(), (Selection{0, 2, 0}));
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_EQ(WriteFramesSince(mark), std::vector<std::string>{});
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The window took the device's report of another input just before an
// all-presets file loads, and the pages hear of the report only after the
// load (a click can come between the two): they keep the file's input, as
// the program and the device do, and the file's input flag stands.
class ReportTakenJustBeforeAChoice : public InputSelectionAroundAReport {};

TEST_P(ReportTakenJustBeforeAChoice, AFileLoadKeepsTheFilesInputWhenThePagesHearOfTheReportAfterIt) {
  const Selection file = {1, SYS_SOURCE_NONE, 0x4B};
  const std::string path = AllPresetsFileWith(file);
  ReportInput(5, 0);
  if (HasFatalFailure()) return;
  View().OnLinkMessage(WM_DEVICE_STATUS, 0, DEVICE_STATUS_SIZE);
  ASSERT_EQ(GetSysByte(SYS_CUR_INPUT), 5) << "the report was taken";
  ASSERT_TRUE(View().LoadAllPresetsFileFrom(path));
  PumpEvents();
  EXPECT_EQ(g_nCurInCh, file[0]);
  EXPECT_EQ(ProgramSelection(), file);
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(g_nCurInCh, file[0]);
  EXPECT_TRUE(page->InputButton(file[0]).GetCheck());
  EXPECT_EQ(ProgramSelection(), file);
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

std::string CaseName(const testing::TestParamInfo<std::tuple<bool, Moment>>& info) {
  return std::string(std::get<0>(info.param) ? "Tcp" : "Usb") +
         (std::get<1>(info.param) == Moment::ChoiceOnTheWire ? "OnTheWire" : "Taken");
}

std::string LinkName(const testing::TestParamInfo<std::tuple<bool, Moment>>& info) {
  return std::get<0>(info.param) ? "Tcp" : "Usb";
}

INSTANTIATE_TEST_SUITE_P(EachLink, ReportTakenJustBeforeAChoice,
                         testing::Combine(testing::Bool(), testing::Values(Moment::ChoiceOnTheWire)), LinkName);

INSTANTIATE_TEST_SUITE_P(EachLinkAndMoment, InputSelectionAroundAReport,
                         testing::Combine(testing::Bool(),
                                          testing::Values(Moment::ChoiceOnTheWire, Moment::ChoiceTaken)),
                         CaseName);

}  // namespace

}  // namespace KTV_SUITE_ID
