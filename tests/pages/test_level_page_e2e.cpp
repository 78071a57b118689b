// The Volume page inside the running program, connected over the in-process
// USB device to the simulator: edits made through the page's own widgets
// reach the device as the exact frames, in order; the device's status
// blocks light the lamps with their readings unchanged and the link's close
// darkens them; a preset read while the page shows reloads it, and a click
// into every field afterwards sends nothing.
#include "PageTestKit.h"

#include "controls/SLamp.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/Units.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/Pages.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/LinkViewTestAccess.h"
#include "support/ShellOnDevice.h"

#include <QDir>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::ClickOn;
using pagekit::DragFaderTo;
using pagekit::TypeInto;
using Page = CLevel_Delay_Dlg;
using Bytes = std::vector<BYTE>;

// The roles of outputs 1-8 on the device: front left and right tweeters and
// woofers, rear tweeters; outputs 7 and 8 never have a role on this device.
constexpr BYTE kRoles[8] = {1, 7, 3, 9, 13, 16, 0, 0};

// An output's basic item: on, polarity, gain, delay, EQ mode, role.
Bytes OutBasic(int on, int phase, int gain, int delay, int role) {
  return {static_cast<BYTE>(on),
          static_cast<BYTE>(phase),
          static_cast<BYTE>(gain & 0xFF),
          static_cast<BYTE>(gain >> 8),
          static_cast<BYTE>(delay & 0xFF),
          static_cast<BYTE>(delay >> 8),
          0,
          static_cast<BYTE>(role)};
}

// A music input's basic item: a byte of the device's, polarity, EQ mode, on, delay, gain.
Bytes MusicBasic(int gain) { return {0, 0, 0, 1, 0, 0, static_cast<BYTE>(gain & 0xFF), static_cast<BYTE>(gain >> 8)}; }

// System block 5: master level (two bytes), two bytes of the device's, the
// input flag, a byte, master on, the copy of byte 11.
Bytes MasterBlock(int level, int flag, int on) {
  return {static_cast<BYTE>(level), 0, 0, 0, static_cast<BYTE>(flag), 0, static_cast<BYTE>(on), 0};
}

// System block 2: current input, mode, availability 3, Hi.Level, source
// (none), then the device's own three bytes.
Bytes InputBlock(int input) { return {static_cast<BYTE>(input), 0, 3, 0, SYS_SOURCE_NONE, 0, 0, 0}; }

std::string Item(int type, int channel, const Bytes& data) {
  return std::to_string(type) + "/" + std::to_string(channel) + " i31 " + DevsimHex(data);
}
std::string Out(int output, const Bytes& data) { return Item(FRAME_TYPE_OUTPUT, output, data); }
std::string In(int input, const Bytes& data) { return Item(FRAME_TYPE_MUSIC, input, data); }
std::string Sys(int sub, const Bytes& data) { return "9/" + std::to_string(sub) + " " + DevsimHex(data); }

class LevelPageEndToEnd : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
  // Every output on at -10 dB with no delay, every input at -10 dB, master
  // at 0 dB and on, input 1 current with no source, the flag clear.
  void PrepareDevice(CDevsimState& s) override {
    for (int o = 0; o < 8; ++o) {
      const Bytes basic = OutBasic(1, 0, 500, 0, kRoles[o]);
      std::copy(basic.begin(), basic.end(), s.current.begin() + OutItemOffset(o, ITEM_BASIC));
      s.sys[SYS_OUT_ROLES + o] = kRoles[o];
    }
    for (int i = 0; i < 6; ++i) {
      const Bytes basic = MusicBasic(500);
      std::copy(basic.begin(), basic.end(), s.current.begin() + MusicItemOffset(i, ITEM_BASIC));
    }
    const Bytes master = MasterBlock(60, 0, 1);
    std::copy(master.begin(), master.end(), s.sys.begin() + SYS_BLOCK5_OFFSET);
    const Bytes input = InputBlock(0);
    std::copy(input.begin(), input.end(), s.sys.begin() + SYS_BLOCK2_OFFSET);
    // The status block reports the same input and source.
    s.status[14] = 0;
    s.status[15] = SYS_SOURCE_NONE;
  }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    page = dynamic_cast<Page*>(ShowHostedPage(PAGE_LEVEL));
    ASSERT_NE(page, nullptr);
  }
  void TearDown() override {
    page = nullptr;
    ShellOnDevice::TearDown();
  }

  // Every write the device received after frame `from`, in order: "4/2 i31
  // <data>" for an item, "9/5 <data>" for a system block; idle polls and
  // preset-name writes (the first edit of a loaded preset renames it) left
  // out. Writes of one item in a row count as the last of them: an edit
  // that sets two values of an item may meet the sync pass between them.
  std::vector<std::string> WritesSince(size_t from) const {
    std::vector<std::string> out;
    std::string lastItem;
    for (const DevsimFrame& f : RequestsSince(from)) {
      if (f.Command() != kDevsimWrite) continue;
      if (f.Type() == FRAME_TYPE_SYSTEM && f.Sub() == SYS_SUB_PRESET_NAME) continue;
      const bool system = f.Type() == FRAME_TYPE_SYSTEM;
      const std::string item =
          std::to_string(f.Type()) + "/" + std::to_string(f.Sub()) + (system ? "" : " i" + std::to_string(f.Flag()));
      const std::string text = item + " " + DevsimHex(f.DataBytes());
      if (!out.empty() && item == lastItem && !system) {
        out.back() = text;
      } else {
        out.push_back(text);
      }
      lastItem = item;
    }
    return out;
  }

  Page* page = nullptr;
};

// One row: an edit through the page's widgets and the writes the device then
// receives, whole and in order.
struct EditCase {
  const char* name;
  std::function<void(Page&)> edit;
  std::vector<std::string> frames;
};

TEST_F(LevelPageEndToEnd, EditsThroughTheWidgetsReachTheDeviceAsTheExactFrames) {
  ASSERT_EQ(GetMasterLevel(), 60);
  const EditCase cases[] = {
      {"input 3's level typed", [](Page& p) { TypeInto(p.MusicEdit(2), "-20"); }, {In(2, MusicBasic(400))}},
      {"output 3's level typed",
       [](Page& p) { TypeInto(p.OutputEdit(2), "-12.5"); },
       {Out(2, OutBasic(1, 0, 475, 0, 3))}},
      {"output 4 switched off", [](Page& p) { ClickOn(p.OnButton(3)); }, {Out(3, OutBasic(0, 0, 500, 0, 9))}},
      {"output 4's level switches it on again",
       [](Page& p) { TypeInto(p.OutputEdit(3), "-5"); },
       {Out(3, OutBasic(1, 0, 550, 0, 9))}},
      {"output 5's polarity", [](Page& p) { ClickOn(p.PhaseButton(4)); }, {Out(4, OutBasic(1, 1, 500, 0, 13))}},
      {"the master level typed", [](Page& p) { TypeInto(p.MasterEdit(), "-6"); }, {Sys(5, MasterBlock(54, 0, 1))}},
      {"the master off", [](Page& p) { ClickOn(p.MasterOnButton()); }, {Sys(5, MasterBlock(54, 0, 0))}},
      {"the master fader to the top switches it on",
       [](Page& p) { DragFaderTo(p.MasterFader(), 66); },
       {Sys(5, MasterBlock(66, 0, 1))}},
      {"input 4 chosen", [](Page& p) { ClickOn(p.InputButton(3)); }, {Sys(2, InputBlock(3))}},
      {"input 4 chosen again sends nothing", [](Page& p) { ClickOn(p.InputButton(3)); }, {}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    c.edit(*page);
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(WritesSince(mark), c.frames);
  }
  // A fader's level goes out as the fader chose it.
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  DragFaderTo(page->MusicFader(4), 300);
  ASSERT_TRUE(WaitUntilQuiet());
  const int gain = View().GetKTVData()->GetMusicData(4)->GetGain();
  EXPECT_NEAR(gain, 300, 4);
  EXPECT_EQ(WritesSince(mark), std::vector<std::string>{In(4, MusicBasic(gain))});
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// One row of the diagram: an action through the page's widgets, the delay
// codes the outputs then hold, and the basic items the device receives (in
// output order: the outputs a linked step moves may go out either way).
struct DelayCase {
  const char* name;
  std::function<void()> act;
  std::vector<int> delays;  // outputs 1-4 afterwards
  std::vector<std::string> frames;
};

TEST_F(LevelPageEndToEnd, DelayStepsLinkedAndNotUnitsAndTogglesReachTheDeviceAsTheExactFrames) {
  CVehicleDiagram& d = page->Diagram();
  const auto field = [&d](int output) -> CNumEdit& { return d.DelayField(d.SlotOf(output).field); };
  const auto step = [&](int output, int dir) { return [&, output, dir] { pagekit::StepField(field(output), dir); }; };
  const auto click = [&](int id) { return [this, id] { ClickOn(*page->GetDlgItem(id)); }; };
  const auto basic = [](int output, int delay) { return Out(output, OutBasic(1, 0, 500, delay, kRoles[output])); };
  // Front left: tweeter (output 1) and woofer (output 3), the group's second kind.
  const int toggle = CVehicleDiagram::ShownToggle(CVehicleDiagram::FRONT_LEFT);
  ASSERT_EQ(toggle, 6802);
  ASSERT_TRUE(d.Toggle(toggle).isVisible());
  // The codes a step in centimetres gives each output, by the model's own rule.
  const int cm0 = StepDelayCm(2, 1), cm2 = StepDelayCm(1, 1);
  const DelayCase cases[] = {
      {"unlinked step, ms", step(0, +1), {1, 0, 0, 0}, {basic(0, 1)}},
      {"link the front left", click(toggle), {1, 0, 0, 0}, {}},
      {"linked step, ms", step(0, +1), {2, 0, 1, 0}, {basic(0, 2), basic(2, 1)}},
      {"to centimetres", click(CVehicleDiagram::IDC_UNIT_CM), {2, 0, 1, 0}, {}},
      {"linked step, cm: each to its own next whole centimetre",
       step(2, +1),
       {cm0, 0, cm2, 0},
       {basic(0, cm0), basic(2, cm2)}},
      {"back to milliseconds", click(CVehicleDiagram::IDC_UNIT_MS), {cm0, 0, cm2, 0}, {}},
      {"a step of another group moves its output alone", step(1, +1), {cm0, 1, cm2, 0}, {basic(1, 1)}},
      {"linked step down, ms", step(0, -1), {cm0 - 1, 1, cm2 - 1, 0}, {basic(0, cm0 - 1), basic(2, cm2 - 1)}},
      {"unlink", click(toggle), {cm0 - 1, 1, cm2 - 1, 0}, {}},
      {"a typed delay changes its own output", [&] { TypeInto(field(0), "1"); }, {48, 1, cm2 - 1, 0}, {basic(0, 48)}},
  };
  for (const DelayCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    c.act();
    ASSERT_TRUE(PumpUntil([&] {
      for (int o = 0; o < 4; ++o) {
        if (View().GetKTVData()->GetOutData(o)->GetDelay() != c.delays[o]) return false;
      }
      return true;
    }));
    ASSERT_TRUE(WaitUntilQuiet());
    std::vector<std::string> writes = WritesSince(mark);
    std::sort(writes.begin(), writes.end());
    EXPECT_EQ(writes, c.frames);
  }
  // The unit is the output page's too; the linked fields were locked and are editable again.
  EXPECT_EQ(g_nDelayUnit, DELAY_UNIT_MS);
  EXPECT_FALSE(d.IsFieldLocked(d.SlotOf(0).field));
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The gain setter copies an output's level to its link group: both go out;
// an output outside the group does not.
TEST_F(LevelPageEndToEnd, AnOutputLevelInALinkGroupGoesOutForEveryOutputOfTheGroup) {
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  TypeInto(page->OutputEdit(0), "-15");
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(WritesSince(mark),
            (std::vector<std::string>{Out(0, OutBasic(1, 0, 450, 0, 1)), Out(1, OutBasic(1, 0, 450, 0, 7))}));
  EXPECT_EQ(page->OutputEdit(1).GetWindowText(), "-15.0dB");
}

// While the device's input flag is set, the first choice ends it: block 5
// with the flag clear goes before block 2.
TEST_F(LevelPageEndToEnd, AChoiceWhileTheInputFlagIsSetEndsItBeforeTheInputGoesOut) {
  // The device raised its flag (block 5 as it reads it back) and the page shows it.
  sim->Device().ModifyState([](CDevsimState& s) { s.sys[SYS_INPUT_FLAG] = 1; });
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    SetSysInputFlag(TRUE);
  }
  page->RefreshFromModel();
  EXPECT_EQ(page->InputButton(0).CurrentFace().bitmap, Page::IDB_INPUT_EN + 30) << "the flag's look";
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  ClickOn(page->InputButton(2));
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(WritesSince(mark), (std::vector<std::string>{Sys(5, MasterBlock(60, 0, 1)), Sys(2, InputBlock(2))}));
  EXPECT_FALSE(GetSysInputFlag());
  EXPECT_EQ(page->InputButton(2).CurrentFace().bitmap, Page::IDB_INPUT_EN + 22);
}

// Both pages show the current input whoever changed it: this page, the
// input page or the device, whose report sends nothing back.
TEST_F(LevelPageEndToEnd, TheInputPageAndTheDeviceKeepTheCurrentInputInStepWithThisPage) {
  auto* input = dynamic_cast<CInPutDlg*>(View().GetPage(PAGE_INPUT));
  ASSERT_NE(input, nullptr);
  ClickOn(page->InputButton(3));
  ASSERT_TRUE(PumpUntil([&] { return input->InputButton(3).GetCheck() != FALSE; }));
  EXPECT_FALSE(input->InputButton(0).GetCheck());

  input->OnInputButton(1);  // as its button does, the page hidden
  ASSERT_TRUE(PumpUntil([&] { return page->InputButton(1).GetCheck() != FALSE; }));
  EXPECT_FALSE(page->InputButton(3).GetCheck());

  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  sim->Device().ModifyState([](CDevsimState& s) {
    s.sys[SYS_CUR_INPUT] = 2;
    s.status[14] = 2;
  });
  ASSERT_TRUE(PumpUntil([&] { return page->InputButton(2).GetCheck() != FALSE; }));
  EXPECT_EQ(g_nCurInCh, 2);
  EXPECT_FALSE(page->InputButton(1).GetCheck());
  EXPECT_TRUE(input->InputButton(2).GetCheck());
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(WritesSince(mark), std::vector<std::string>{}) << "a report sends nothing back";
}

TEST_F(LevelPageEndToEnd, StatusReadingsReachTheLampsUnchangedAndTheLinksCloseDarkensThem) {
  // Bar lengths, the three indicators alone and together, a dark lamp.
  const BYTE readings[8] = {0x09, 0x19, 0x75, 0x00, 0x48, 0x25, 0x13, 0x06};
  for (int o = 0; o < 8; ++o) sim->Device().SetStatusByte(6 + static_cast<size_t>(o), readings[o]);
  const auto lampShows = [&](int o, int reading) {
    CLampSegments expected;
    expected.SetLevel(reading);
    for (int s = 0; s < CLampSegments::kCount; ++s) {
      if (page->Lamp(o).Segments().IsLit(s) != expected.IsLit(s)) return false;
    }
    return true;
  };
  ASSERT_TRUE(PumpUntil([&] {
    for (int o = 0; o < 8; ++o) {
      if (!lampShows(o, readings[o])) return false;
    }
    return true;
  }));
  sim->UnplugHid();
  ASSERT_TRUE(PumpUntil([&] {
    for (int o = 0; o < 8; ++o) {
      if (!lampShows(o, 0)) return false;
    }
    return true;
  }));
}

// A preset read while the page shows reloads every field; a click into each
// field and out again then sends nothing.
TEST_F(LevelPageEndToEnd, APresetReadReloadsThePageAndAClickIntoEveryFieldSendsNothing) {
  sim->Device().ModifyState([](CDevsimState& s) {
    const Bytes out3 = OutBasic(1, 1, 350, 0, kRoles[2]);
    std::copy(out3.begin(), out3.end(), s.current.begin() + OutItemOffset(2, ITEM_BASIC));
    const Bytes in2 = MusicBasic(250);
    std::copy(in2.begin(), in2.end(), s.current.begin() + MusicItemOffset(1, ITEM_BASIC));
  });
  CLinkViewTestAccess::ReadWorkingPreset(View());
  ASSERT_TRUE(PumpUntil([&] { return page->OutputEdit(2).GetWindowText() == "-25.0dB"; }));
  EXPECT_TRUE(page->PhaseButton(2).GetCheck());
  EXPECT_EQ(page->MusicEdit(1).GetWindowText(), "-35.0dB");
  EXPECT_EQ(page->MusicFader(1).GetValue(), 250);
  ASSERT_TRUE(PumpUntil([&] { return Online(); }));
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  std::vector<CNumEdit*> fields{&page->MasterEdit()};
  for (int i = 0; i < Page::INPUT_COUNT; ++i) fields.push_back(&page->MusicEdit(i));
  for (int o = 0; o < Page::OUTPUT_COUNT; ++o) fields.push_back(&page->OutputEdit(o));
  for (int k = 0; k < Page::DELAY_FIELD_COUNT; ++k) fields.push_back(&page->Diagram().DelayField(k));
  int clicked = 0;
  for (CNumEdit* field : fields) {
    if (!field->isVisible()) continue;
    ClickOn(*field->LineEdit());
    ++clicked;
  }
  ClickOn(*page);  // the last field commits too
  EXPECT_EQ(clicked, 1 + 6 + 6 + 6) << "outputs 7 and 8 have no role, so neither a level nor a delay";
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(WritesSince(mark), std::vector<std::string>{});
}

}  // namespace

namespace {

// The program as a person sees it on the Volume page against the simulator,
// in both languages: roles placed, lamps lit, a linked speaker group and a
// marked link group (KTV_SAVE_PAGE_PNG names the folder).
TEST_F(LevelPageEndToEnd, ScreenshotsOfTheProgramWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the screenshots";
  const BYTE readings[8] = {0x07, 0x48, 0x05, 0x09, 0x29, 0x17, 0, 0};
  for (int o = 0; o < 8; ++o) sim->Device().SetStatusByte(6 + static_cast<size_t>(o), readings[o]);
  g_nOutLinkGroup[1] = g_nOutLinkGroup[0];
  const int toggle = CVehicleDiagram::ShownToggle(CVehicleDiagram::FRONT_LEFT);
  ClickOn(*page->GetDlgItem(toggle));
  ClickOn(page->OnButton(3));
  ClickOn(page->PhaseButton(2));
  TypeInto(page->OutputEdit(0), "-8");
  ASSERT_TRUE(PumpUntil([&] { return page->Lamp(1).Segments().IsLit(9); }));
  for (BOOL chinese : {FALSE, TRUE}) {
    if (chinese) View().SetLanguage(TRUE);
    page->SetFocus();
    PumpEvents();
    const QString name = QString("level_program_%1.png").arg(chinese ? "zh" : "en");
    EXPECT_TRUE(RenderWidget(View().window()).save(QDir(folder).filePath(name)));
  }
  View().SetLanguage(TRUE);
}

}  // namespace

}  // namespace KTV_SUITE_ID
