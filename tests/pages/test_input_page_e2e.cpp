// The input page inside the running program, connected over the in-process
// USB device to the simulator: choices and band edits made through the
// page's own widgets reach the device as the exact frames, in order;
// refused and cancelled actions send nothing; a preset read from the device
// while the page shows reloads every field, and a click into any field
// afterwards sends nothing; a status the device gave before it took a
// choice never undoes the choice, whenever the window acts on it.
#include "PageTestKit.h"

#include "link/KTVCommand.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/Music_InData.h"
#include "model/OutputLevelReadings.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "pages/InPutDlg.h"
#include "pages/Pages.h"
#include "platform/Messages.h"
#include "platform/qt/Window.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "support/LinkViewTestAccess.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellTestRig.h"
#include "support/ShellOnDevice.h"

#include <QCoreApplication>
#include <QDir>
#include <QObject>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::BandBytes;
using pagekit::ClickOn;
using pagekit::DragFaderTo;
using pagekit::TypeInto;

class InputPageEndToEnd : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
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
  CMusic_InData& Music(int i) { return *View().GetKTVData()->GetMusicData(i); }
  CBandRow& Row(int row) { return page->Bands().Row(row); }

  // What the device received after frame `from`, in order: "9/2 <data>" for
  // the input item, "9/5" for the master block, "3/1 n288" for a whole music
  // input, "3/1 i5" for a music item (the writes of one item in a row, a
  // glide, as one); idle polls and preset-name writes (the first edit of a
  // loaded preset renames it) left out.
  std::vector<std::string> FramesSince(size_t from) const {
    std::vector<std::string> out;
    for (const DevsimFrame& f : RequestsSince(from)) {
      std::string text = std::to_string(f.Type()) + "/" + std::to_string(f.Sub());
      if (f.Type() == FRAME_TYPE_SYSTEM) {
        if (f.Sub() == SYS_SUB_PRESET_NAME) continue;
        if (f.Sub() == SYS_SUB_BLOCK_A) text += " " + DevsimHex(f.DataBytes());
      } else if (f.DataLength() == 8) {
        text += " i" + std::to_string(f.Flag());
        if (!out.empty() && out.back() == text) continue;
      } else {
        text += " n" + std::to_string(f.DataLength());
      }
      out.push_back(text);
    }
    return out;
  }
  // The last write of music item `item` of `input` the device received.
  std::vector<BYTE> LastItem(int input, int item) const {
    const auto frames = sim->Requests(DevsimMatch::ItemWrite(FRAME_TYPE_MUSIC, input, item));
    return frames.empty() ? std::vector<BYTE>{} : frames.back().DataBytes();
  }
  // Waits until the page's globals and the model say the step is done and the link is quiet.
  bool Settle(const std::function<bool()>& done) {
    return PumpUntil([&] { return Online() && done(); }) && WaitUntilQuiet() && PumpUntil(done);
  }
  // The whole of a music input: its stamps all sent.
  testing::AssertionResult Quiet() { return WaitUntilQuiet(); }

  CInPutDlg* page = nullptr;
};

// Block 2 (the input item) as the device must receive it: current input,
// mode, availability 3, Hi.Level, source, then the device's own three bytes.
std::string InputItem(int input, int mode, int hiLevel, int source) {
  return "9/2 " + DevsimHex({static_cast<BYTE>(input), static_cast<BYTE>(mode), 3, static_cast<BYTE>(hiLevel),
                             static_cast<BYTE>(source), 0, 0, 2});
}

const std::string kMaster = "9/5";
const std::string kWholeInput2 = "3/1 n288";
// Input 2 sent whole: switched off around its block, the master off meanwhile.
const std::vector<std::string> kInput2Sent = {kMaster, "3/1 i31", kWholeInput2, "3/1 i31", kMaster};

// One row: an action through the page's widgets, what then holds, and the
// frames the device receives for it, in order (none for a refused or
// cancelled action).
struct Step {
  const char* name;
  std::function<void(CInPutDlg&, CShellTestRig&)> act;
  std::function<bool()> holds;
  std::vector<std::string> frames;
  int bandItem = -1;  // a band whose last write must carry the model's bytes
};

// Answers the question the action asks (IDNO: declines it).
std::function<void(CInPutDlg&, CShellTestRig&)> Asked(int answer, CBitButton& (CInPutDlg::*button)()) {
  return [answer, button](CInPutDlg& p, CShellTestRig& rig) {
    rig.presenter.Answer(answer);
    ClickOn((p.*button)());
  };
}

TEST_F(InputPageEndToEnd, EditsAndChoicesThroughTheWidgetsReachTheDeviceAsTheExactFramesInOrder) {
  ASSERT_EQ(g_nCurInCh, 1) << "a fresh device plays input 2";
  ASSERT_TRUE(page->IsGeqLayout()) << "and its inputs are in the GEQ mode";
  CMusic_InData& in2 = Music(1);
  CAnsweringMenuPresenter menu;
  const auto source = [&menu](int s) {
    return [&menu, s](CInPutDlg& p, CShellTestRig&) {
      menu.answer = CInPutDlg::ID_SOURCE_ITEM + s;
      ClickOn(p.SourceButton());
    };
  };
  const auto input = [](int i) { return [i](CInPutDlg& p, CShellTestRig&) { ClickOn(p.InputButton(i)); }; };
  const auto connector = [](int id) {
    return [id](CInPutDlg& p, CShellTestRig&) { ClickOn(p.SelectorBar().Connector(id)); };
  };
  const auto mode = [](int m) { return [m](CInPutDlg& p, CShellTestRig&) { ClickOn(p.ModeButton(m)); }; };
  const auto current = [](int i, int m) { return [i, m] { return g_nCurInCh == i && g_nInMode == m; }; };
  const auto bytes = [](int at, int value) { return [at, value] { return g_SysData[at] == value; }; };
  const auto always = [] { return true; };

  const Step steps[] = {
      {"PEQ chosen",
       Asked(IDYES, &CInPutDlg::EqModeButton),
       [&] { return in2.GetEQMode() == 0 && in2.GetEQBand(3)->GetFreq() == 87; },
       {kMaster, kWholeInput2, kMaster, "3/1 i31"}},
      {"GEQ declined", Asked(IDNO, &CInPutDlg::EqModeButton), [&] { return in2.GetEQMode() == 0; }, {}},
      {"typed frequency",
       [](CInPutDlg& p, CShellTestRig&) { TypeInto(p.Bands().Row(3).freq, "300"); },
       [&] { return in2.GetEQBand(3)->GetFreq() == 300; },
       {"3/1 i3"},
       3},
      {"typed Q",
       [](CInPutDlg& p, CShellTestRig&) { TypeInto(p.Bands().Row(3).q, "4"); },
       [&] { return in2.GetEQBand(3)->GetBwCode() != 0; },
       {"3/1 i3"},
       3},
      {"typed gain",
       [](CInPutDlg& p, CShellTestRig&) { TypeInto(p.Bands().Row(3).gain, "-4.5"); },
       [&] { return in2.GetEQBand(3)->GetGainCode() == 155; },
       {"3/1 i3"},
       3},
      {"fader drag",
       [](CInPutDlg& p, CShellTestRig&) { DragFaderTo(p.Bands().Row(9).fader, 300); },
       [&] { return in2.GetEQBand(9)->GetGainCode() >= 299 && in2.GetEQBand(9)->GetGainCode() <= 301; },
       {"3/1 i9"},
       9},
      {"graph drag",
       [](CInPutDlg& p, CShellTestRig&) {
         CFStatic& graph = p.Graph();
         const CPoint c = p.CurrentInput()->GetEQBand(3)->GetCenterHandle().CenterPoint();
         const QPoint from(c.x, c.y);
         SendMouseMove(&graph, from);
         SendMousePress(&graph, from);
         SendMouseMove(&graph, from + QPoint(0, -40), Qt::LeftButton);
         SendMouseRelease(&graph, from + QPoint(0, -40));
       },
       [&] { return in2.GetEQBand(3)->GetGainCode() > 200; },
       {"3/1 i3"},
       3},
      {"bypass",
       [](CInPutDlg& p, CShellTestRig&) { ClickOn(p.Bands().Row(9).bypass); },
       [&] { return in2.GetEQBand(9)->IsOff() != FALSE; },
       {"3/1 i9"},
       9},
      {"ALL BYPASS", Asked(IDYES, &CInPutDlg::AllBypassButton), [&] { return in2.UpdateAllBypass() != FALSE; },
       kInput2Sent},
      {"restore declined",
       Asked(IDNO, &CInPutDlg::AllBypassButton),
       [&] { return in2.UpdateAllBypass() != FALSE; },
       {}},
      {"restored", Asked(IDYES, &CInPutDlg::AllBypassButton),
       [&] { return !in2.UpdateAllBypass() && in2.GetEQBand(9)->IsOff() && !in2.GetEQBand(3)->IsOff(); }, kInput2Sent},
      {"reset declined",
       Asked(IDNO, &CInPutDlg::ResetEqButton),
       [&] { return in2.GetEQBand(3)->GetGainCode() > 200; },
       {}},
      {"reset",
       Asked(IDYES, &CInPutDlg::ResetEqButton),
       [&] { return in2.GetEQBand(3)->GetFreq() == 87; },
       {kMaster, kWholeInput2, kMaster}},
      {"GEQ chosen",
       Asked(IDYES, &CInPutDlg::EqModeButton),
       [&] { return in2.GetEQMode() == 1; },
       {kMaster, kWholeInput2, kMaster, "3/1 i31"}},
      {"input 4 by its button", input(3), current(3, 0), {InputItem(3, 0, 0, 255)}},
      {"the current input's button", input(3), current(3, 0), {}},
      {"input 1 by its connector", connector(CInMode_Dlg::IDC_INPUT1), current(0, 0), {InputItem(0, 0, 0, 255)}},
      {"the current input's connector", connector(CInMode_Dlg::IDC_INPUT1), current(0, 0), {InputItem(0, 0, 0, 255)}},
      {"input 6", input(5), current(5, 0), {InputItem(5, 0, 0, 255)}},
      {"6 CH: input 6 becomes input 4", mode(2), current(3, 2), {InputItem(3, 2, 0, 255)}},
      {"6 CH again", mode(2), current(3, 2), {}},
      {"2 CH", mode(0), current(3, 0), {InputItem(3, 0, 0, 255)}},
      {"2-Way",
       [](CInPutDlg& p, CShellTestRig&) { ClickOn(p.HiLevelButton(1)); },
       bytes(SYS_INPUT_OPTION, 1),
       {InputItem(3, 0, 1, 255)}},
      {"2-Way again",
       [](CInPutDlg& p, CShellTestRig&) { ClickOn(p.HiLevelButton(1)); },
       bytes(SYS_INPUT_OPTION, 1),
       {}},
      {"source AUX2", source(4), bytes(SYS_INPUT_SOURCE, 4), {InputItem(3, 0, 1, 4)}},
      {"the current source", source(4), bytes(SYS_INPUT_SOURCE, 4), {}},
      {"a source input 4 cannot take", source(2), bytes(SYS_INPUT_SOURCE, 4), {}},
      {"input 2, which cannot take AUX2: the source goes off first",
       input(1),
       current(1, 0),
       {InputItem(1, 0, 1, 255)}},
      {"menu closed without a choice", source(-CInPutDlg::ID_SOURCE_ITEM), always, {}},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.name);
    ASSERT_TRUE(Quiet());
    const size_t mark = sim->Requests().size();
    s.act(*page, *rig);
    ASSERT_TRUE(Settle(s.holds));
    EXPECT_EQ(FramesSince(mark), s.frames);
    if (s.bandItem >= 0) {
      EXPECT_EQ(LastItem(1, s.bandItem), BandBytes(*in2.GetEQBand(s.bandItem)));
    }
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The device's input flag: the first choice ends it, item 5 (the flag
// cleared) before item 2.
TEST_F(InputPageEndToEnd, AChoiceMadeWhileTheDeviceHoldsItsInputFlagClearsItFirst) {
  SetSysInputFlag(TRUE);
  page->RefreshFromModel();
  ASSERT_FALSE(page->EqModeButton().isEnabled());
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  ClickOn(page->InputButton(2));
  ASSERT_TRUE(Settle([] { return g_nCurInCh == 2; }));
  EXPECT_EQ(FramesSince(mark), (std::vector<std::string>{kMaster, InputItem(2, 0, 0, 255)}));
  const auto master = sim->Requests(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_B));
  ASSERT_FALSE(master.empty());
  EXPECT_EQ(master.back().DataBytes().at(SYS_INPUT_FLAG - SYS_BLOCK5_OFFSET), 0);
  EXPECT_TRUE(page->EqModeButton().isEnabled());
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The device switches its input by itself: the page follows and sends nothing.
TEST_F(InputPageEndToEnd, TheDevicesOwnInputChangeIsShownWithoutSendingAnything) {
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  sim->Device().SetStatusByte(14, 4);
  ASSERT_TRUE(PumpUntil([&] { return g_nCurInCh == 4 && page->CurrentInput() == &Music(4); }));
  EXPECT_TRUE(page->InputButton(4).GetCheck());
  EXPECT_FALSE(page->InputButton(1).GetCheck());
  EXPECT_EQ(page->SelectorBar().LitConnector(), CInMode_Dlg::IDC_INPUT5);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(FramesSince(mark), std::vector<std::string>{});
}

// Notes the current input at every event the window thread handles, so a
// switch shows however soon it is undone.
class CInputHistory : public QObject {
public:
  CInputHistory() { QCoreApplication::instance()->installEventFilter(this); }
  ~CInputHistory() override { QCoreApplication::instance()->removeEventFilter(this); }
  bool eventFilter(QObject* /*watched*/, QEvent* /*event*/) override {
    Note();
    return false;
  }
  void Note() {
    if (seen.empty() || seen.back() != g_nCurInCh) seen.push_back(g_nCurInCh);
  }
  std::vector<int> seen;
};

// A status poll just ahead of the user's input choice goes out first and
// comes back with the input the choice replaces (the device's levels moved
// meanwhile, so the block is news). The page never shows that input again,
// not even until the next poll, and ends, as the device does, on the
// choice. The order is made by the device, which keeps its answer to the
// poll back until the choice is queued.
TEST_F(InputPageEndToEnd, AStatusPolledBeforeTheDeviceHeardAChoiceNeverSwitchesThePageBack) {
  ASSERT_TRUE(WaitUntilQuiet());
  ASSERT_EQ(g_nCurInCh, 1);
  const CKTVCommand& link = View().Command();
  sim->Device().SetStatusByte(6, 7);
  const size_t choicesBefore = sim->Requests(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A)).size();
  // The device answers a poll with its own input and keeps the answer back
  // while the choice is made.
  HoldNextReply(DevsimMatch::IdlePoll());
  ASSERT_TRUE(WaitForTheHeldReply());
  const size_t mark = sim->Requests().size() - 1;
  ClickOn(page->InputButton(3));
  ASSERT_EQ(g_nCurInCh, 3);
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    ASSERT_EQ(link.GetSendCount(), 2) << "the poll, then the choice";
  }
  CInputHistory history;
  history.Note();
  sim->ReleaseHeldReplies();

  ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A), choicesBefore + 1));
  ASSERT_TRUE(WaitUntilQuiet());
  PumpEvents();
  history.Note();
  const auto frames = sim->Requests();
  ASSERT_GT(frames.size(), mark + 1);
  EXPECT_TRUE(DevsimMatch::IdlePoll().Matches(frames[mark])) << "the held poll went out first";
  EXPECT_TRUE(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A).Matches(frames[mark + 1]));
  EXPECT_EQ(history.seen, std::vector<int>{3});
  EXPECT_EQ(sim->Device().State().status[14], 3);
  EXPECT_TRUE(page->InputButton(3).GetCheck());
  EXPECT_FALSE(page->InputButton(1).GetCheck());
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// A status notice the link posted before an all-presets file is loaded
// was read while the device still played its own input: handled after
// the load it must not switch the page back from the file's input, which
// waits in the send queue behind the file's presets.
TEST_F(InputPageEndToEnd, AStatusPostedBeforeAnAllPresetsFileLoadNeverSwitchesThePageBack) {
  ASSERT_TRUE(WaitUntilQuiet());
  ASSERT_EQ(g_nCurInCh, 1);
  CPlatformTempDir folder;
  const std::string path = folder.Path() + "/all.qjaa";
  const BYTE before = g_SysData[SYS_CUR_INPUT];
  g_SysData[SYS_CUR_INPUT] = 3;
  ASSERT_TRUE(View().WriteAllPresetsFileTo(path));
  g_SysData[SYS_CUR_INPUT] = before;
  {
    CCriticalSectionGuard lock(g_csSendQueue);
    static_cast<CWindow&>(View()).Post(WM_DEVICE_STATUS, COutputLevelReadings::FromStatus(g_anDeviceStatus).Pack(),
                                       DEVICE_STATUS_SIZE);
  }

  ASSERT_TRUE(View().LoadAllPresetsFileFrom(path));
  ASSERT_EQ(g_nCurInCh, 3);
  CInputHistory history;
  history.Note();
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  PumpEvents();
  history.Note();
  EXPECT_EQ(history.seen, std::vector<int>{3});
  EXPECT_EQ(sim->Device().State().status[14], 3);
  EXPECT_TRUE(page->InputButton(3).GetCheck());
  EXPECT_FALSE(page->InputButton(1).GetCheck());
}

// A preset read from the device while the page shows reloads every field
// of the current input; a click into each field afterwards sends nothing.
TEST_F(InputPageEndToEnd, APresetReadFromTheDeviceReloadsEveryFieldAndAClickThenSendsNothing) {
  sim->Device().ModifyState([](CDevsimState& s) {
    BYTE* band = s.current.data() + MusicItemOffset(1, 4);
    band[0] = 0x20;  // 800 Hz
    band[1] = 0x03;
    band[2] = static_cast<BYTE>((250 + 400) & 0xFF);
    band[3] = static_cast<BYTE>((250 + 400) >> 8);
    band[4] = 60;
    s.current[MusicItemOffset(1, ITEM_BASIC) + 2] = 0;  // PEQ
  });
  CLinkViewTestAccess::ReadWorkingPreset(View());
  ASSERT_TRUE(PumpUntil([&] { return Online() && Row(4).freq.GetWindowText() == "800"; }));
  EXPECT_FALSE(page->IsGeqLayout());
  EXPECT_EQ(Row(4).gain.GetWindowText(), "5.0");
  EXPECT_EQ(Row(4).qSpin.GetPos(), 60);
  EXPECT_EQ(Row(4).fader.GetValue(), 250);
  EXPECT_FALSE(Row(4).bypass.GetCheck());
  EXPECT_TRUE(Row(5).bypass.GetCheck());
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  for (int row = 0; row < CInPutDlg::SHOWN_ROWS; ++row) {
    for (CNumEdit* field : {&Row(row).freq, &Row(row).q, &Row(row).gain}) ClickOn(*field);
  }
  ClickOn(Row(0).freq);  // the last field gives the focus away too
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(FramesSince(mark), std::vector<std::string>{});
  for (int b = 0; b < CMusic_InData::BAND_COUNT; ++b) EXPECT_EQ(Music(1).GetEQBand(b)->GetStamp(), 0) << b;
}

// An all-presets file brings its own input, mode, Hi.Level and source (the
// availability is the device's own): the page shows them all, with the
// buttons the file's mode has, and the file's EQ.
TEST_F(InputPageEndToEnd, AnAllPresetsFileLoadedWhileThePageShowsBringsItsInputChoicesAndEq) {
  CPlatformTempDir folder;
  const std::string path = folder.Path() + "/all.qjaa";
  const std::array<BYTE, 5> before = {g_SysData[0], g_SysData[1], g_SysData[2], g_SysData[3], g_SysData[4]};
  const std::array<BYTE, 5> file = {3, 2, before[2], 1, 0};  // input 4 in 6 CH, 2-Way, S/PDIF
  std::copy(file.begin(), file.end(), g_SysData);
  CFilter& band = *Music(3).GetEQBand(2);
  const int gain = band.GetGainCode();
  band.SetGainCode(260);
  ASSERT_TRUE(View().WriteAllPresetsFileTo(path));
  std::copy(before.begin(), before.end(), g_SysData);
  band.SetGainCode(gain);
  page->RefreshFromModel();
  ASSERT_TRUE(page->Bands().Row(2).fader.isVisible());

  ASSERT_TRUE(View().LoadAllPresetsFileFrom(path));
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  EXPECT_EQ(g_nCurInCh, 3);
  EXPECT_EQ(g_nInMode, 2);
  EXPECT_EQ(page->CurrentInput(), &Music(3));
  for (int i = 0; i < CInPutDlg::INPUT_COUNT; ++i) {
    EXPECT_EQ(page->InputButton(i).isVisible(), i <= 3) << i;
    EXPECT_EQ(page->InputButton(i).GetCheck(), i == 3 ? TRUE : FALSE) << i;
  }
  EXPECT_TRUE(page->ModeButton(2).GetCheck());
  EXPECT_TRUE(page->HiLevelButton(1).GetCheck());
  EXPECT_FALSE(page->HiLevelButton(0).GetCheck());
  EXPECT_EQ(page->SelectorBar().LitConnector(), CInMode_Dlg::IDC_AUX_6CH);
  EXPECT_FALSE(page->SelectorBar().Connector(CInMode_Dlg::IDC_INPUT4).isVisible());
  EXPECT_EQ(page->SourceButton().CurrentFace().bitmap, 3120u);
  EXPECT_EQ(Row(2).gain.GetWindowText(), "6.0");
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The program's input selection around a report of the device's, over TCP
// and the USB device: the device reports another input (its status block
// reaches the window), and before the window acts on it the person makes a
// choice, as the handlers of the clicks make it (the page's source menu, a
// source button of the main form, the page's mode, an all-presets file that
// brings its own input, source and input flag). The window acts on the
// report while the choice is on the wire, or once the device took it and
// before its next answer. The report never undoes the choice: the program
// holds the choice then and once the link is quiet, as the device does; the
// device's own change afterwards is still taken and shown.
// When the window acts on the device's report.
enum class Moment { ChoiceOnTheWire, ChoiceTaken };

// The program's input selection: the input, its source and the input flag.
using Selection = std::array<BYTE, 3>;

Selection ProgramSelection() {
  return {GetSysByte(SYS_CUR_INPUT), GetSysByte(SYS_INPUT_SOURCE), GetSysByte(SYS_INPUT_FLAG)};
}

class InputSelectionAroundAReport : public InputPageEndToEnd,
                                    public testing::WithParamInterface<std::tuple<bool, Moment>> {
protected:
  bool OverTcp() const override { return std::get<0>(GetParam()); }
  // Input 4 mixing source 1.
  void PrepareDevice(CDevsimState& s) override {
    s.SelectInput(3, 1);
    s.sys[SYS_INPUT_MODE] = 0;
    s.sys[SYS_INPUT_FLAG] = 0;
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
  // The device holds one more reply; the window hears nothing meanwhile.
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
    HoldNextReply(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A));
    choose();
    ASSERT_TRUE(WaitForHeld());
    if (std::get<1>(GetParam()) == Moment::ChoiceTaken) {
      HoldNextReply(DevsimMatch::IdlePoll());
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
    s.SelectInput(0, 2);
    s.sys[SYS_INPUT_FLAG] = 0;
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

// As under --demo: the simulated device on the loopback address over TCP.
class InputPageDemo : public InputPageEndToEnd {
protected:
  bool OverTcp() const override { return true; }
  void Save(const char* folder, const std::string& name) {
    for (QWidget* w :
         std::initializer_list<QWidget*>{&page->SourceButton(), &page->EqModeButton(), &page->ModeButton(0),
                                         &page->ModeButton(1), &page->ModeButton(2)}) {
      SendLeave(w);
    }
    PumpEvents();
    const QImage shot = RenderWidget(rig->App().GetMainFrame());
    EXPECT_TRUE(shot.save(QDir(folder).filePath(QString::fromStdString(name + ".png"))));
  }
};

// The main window on the input page in each input mode, PEQ and GEQ, with
// the device's input flag off and on, in English and in Chinese;
// KTV_SAVE_PAGE_PNG names the folder.
TEST_F(InputPageDemo, ScreenshotsOfEveryLookInBothLanguagesWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the screenshots";
  QDir().mkpath(folder);
  ASSERT_TRUE(page->IsGeqLayout()) << "a fresh device's inputs are in the GEQ mode";
  rig->presenter.Answer(IDYES);
  SendClick(&page->EqModeButton(), QPoint(5, 5));
  PumpEvents();
  ASSERT_FALSE(page->IsGeqLayout());
  TypeInto(Row(2).freq, "90");
  TypeInto(Row(2).gain, "4.5");
  TypeInto(Row(6).q, "2");
  TypeInto(Row(6).gain, "-6");
  DragFaderTo(Row(10).fader, 260);
  for (bool chinese : {false, true}) {
    if (chinese) View().SetLanguage(TRUE);  // switches to Chinese
    const std::string lang = chinese ? "_zh" : "_en";
    for (int mode = 0; mode < 3; ++mode) {
      SendClick(&page->ModeButton(mode), QPoint(5, 5));
      PumpEvents();
      ASSERT_EQ(g_nInMode, mode);
      page->Bands().MarkBand(6);
      Save(folder, "input_page_mode" + std::to_string(mode) + lang);
    }
    SendClick(&page->ModeButton(0), QPoint(5, 5));
    rig->presenter.Answer(IDYES);
    SendClick(&page->EqModeButton(), QPoint(5, 5));
    PumpEvents();
    ASSERT_TRUE(page->IsGeqLayout());
    TypeInto(Row(4).gain, "5");
    Save(folder, "input_page_geq" + lang);
    SetSysInputFlag(TRUE);
    page->RefreshFromModel();
    Save(folder, "input_page_flag" + lang);
    SetSysInputFlag(FALSE);
    page->RefreshFromModel();
    rig->presenter.Answer(IDYES);
    SendClick(&page->EqModeButton(), QPoint(5, 5));
    PumpEvents();
  }
  View().SetLanguage(TRUE);  // back to English
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
