// The pages of the running program kept in step with each other and with
// the model, against the simulator over the in-process USB device: the
// delay unit chosen on either page reads alike on both, every field
// converted; an output's phase changed on the output page, on its strip or
// on the Volume page shows on all three and the next click there inverts it
// again; after a reconnect the current output's slope lists read the
// device's slopes; the mixer-source menu after a device read offers what
// the current input can take, never the input itself, and a source the
// input cannot take, from the device or a file, shows as none and is never
// written back; and the limiter release typed in the advanced settings
// reads the same in the limiter window and the parameter table.
#include "OutputOnDevice.h"

#include "link/LinkGlobals.h"
#include "model/InputSourceTable.h"
#include "model/Units.h"
#include "platform/qt/MenuBuilder.h"
#include "pages/CurSYSDlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "shell/Adv_Seting.h"
#include "shell/ParameterTable.h"
#include "shell/QRB517View.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtDialogEnding.h"

#include <QApplication>

#include <array>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using namespace outputkit;
using pagekit::ChooseInList;

// Output 1 the front-left tweeter at delay code 259, output 2 the
// front-left woofer at 20, output 3 the front-right full range.
class PagesInStep : public OutputOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override {
    const int roles[OUT_CHANNEL_COUNT] = {1, 3, 12, 0, 0, 0, 0, 0};
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) s.sys[SYS_OUT_ROLES + o] = static_cast<BYTE>(roles[o]);
    PutDelay(s, 0, 259);
    PutDelay(s, 1, 20);
  }
  void TearDown() override {
    g_nDelayUnit = DELAY_UNIT_MS;
    OutputOnDevice::TearDown();
  }

  // The page, shown as its page button shows it when another page is shown
  // (a page shown already is left as it is).
  CWindow& Shown(int page) {
    if (g_nCurPage != page || View().GetPage(page)->isHidden()) return *ShowHostedPage(page);
    return *View().GetPage(page);
  }
  COutputDlg& OutputPage() { return dynamic_cast<COutputDlg&>(Shown(PAGE_OUTPUT)); }
  CLevel_Delay_Dlg& VolumePage() { return dynamic_cast<CLevel_Delay_Dlg&>(Shown(PAGE_LEVEL)); }
  CInPutDlg& InputPage() { return dynamic_cast<CInPutDlg&>(Shown(PAGE_INPUT)); }

  // DISCONNECT, then CONNECT over USB, until the read is done and the window given back.
  void Reconnect() {
    View().OnConnect();
    ASSERT_TRUE(PumpUntil([] { return g_nLinkMode.load() == LINK_MODE_NONE; }));
    CAnsweringMenuPresenter menus(static_cast<int>(ID_MENU_USB));
    View().OnConnect();
    ASSERT_TRUE(PumpUntil([this] { return Online(); }));
    ASSERT_TRUE(WaitUntilQuiet());
  }

  static void ExpectDiagramShowsUnit(CVehicleDiagram& diagram, int unit, const char* delayText, const char* where) {
    SCOPED_TRACE(where);
    for (int u = DELAY_UNIT_MS; u <= DELAY_UNIT_INCH; ++u)
      EXPECT_EQ(diagram.UnitButton(u).GetCheck() != FALSE, u == unit) << "unit button " << u;
    for (int k = 0; k < CVehicleDiagram::DELAY_FIELD_COUNT; ++k) EXPECT_EQ(diagram.DelayField(k).GetMode(), unit - 1);
    EXPECT_EQ(diagram.DelayField(diagram.SlotOf(0).field).GetWindowText(), delayText);
  }
};

// One choice of a unit on one page; both pages then show it.
struct UnitStep {
  int page;  // PAGE_OUTPUT or PAGE_LEVEL: where the unit button is clicked
  int unit;
  const char* delayText;  // output 1's delay (code 259) in that unit
};

TEST_F(PagesInStep, AUnitChosenOnEitherPageReadsAlikeOnBothWithEveryFieldConverted) {
  const UnitStep steps[] = {
      {PAGE_LEVEL, DELAY_UNIT_CM, "187"},   {PAGE_OUTPUT, DELAY_UNIT_MS, "5.396"}, {PAGE_OUTPUT, DELAY_UNIT_INCH, "74"},
      {PAGE_LEVEL, DELAY_UNIT_MS, "5.396"}, {PAGE_OUTPUT, DELAY_UNIT_CM, "187"},   {PAGE_LEVEL, DELAY_UNIT_INCH, "74"},
  };
  const char* shots = std::getenv("KTV_SAVE_PAGE_PNG");
  const size_t mark = sim->Requests().size();
  for (const UnitStep& step : steps) {
    SCOPED_TRACE(step.delayText);
    CWindow& page = step.page == PAGE_OUTPUT ? static_cast<CWindow&>(OutputPage()) : VolumePage();
    Click(*page.GetDlgItem(CVehicleDiagram::IDC_UNIT_MS + step.unit - 1));
    EXPECT_EQ(g_nDelayUnit, step.unit);
    ExpectDiagramShowsUnit(OutputPage().Diagram(), step.unit, step.delayText, "output page");
    if (step.unit == DELAY_UNIT_CM) SaveShot(*View().window(), shots, "in_step_output_page_cm.png");
    ExpectDiagramShowsUnit(VolumePage().Diagram(), step.unit, step.delayText, "Volume page");
    if (step.unit == DELAY_UNIT_CM) SaveShot(*View().window(), shots, "in_step_volume_page_cm.png");
  }
  EXPECT_EQ(Out(0).GetDelay(), 259);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(OutputWrites(mark).empty()) << "a unit changes no delay";
}

// Each view of output 1's phase shows the model after a click on any of
// them, and a click on any view inverts what the model holds.
TEST_F(PagesInStep, APhaseChangedOnAnyViewShowsOnEveryViewAndTheNextClickInvertsIt) {
  const struct {
    const char* where;
    std::function<void()> click;
  } clicks[] = {
      {"output page", [this] { Click(pagekit::Control<CBitButton>(OutputPage(), ids::IDC_PHASE)); }},
      {"strip", [this] { Click(OutputPage().Strip(0).PhaseButton()); }},
      {"output page after the strip", [this] { Click(pagekit::Control<CBitButton>(OutputPage(), ids::IDC_PHASE)); }},
      {"Volume page", [this] { Click(VolumePage().PhaseButton(0)); }},
      {"strip after the Volume page", [this] { Click(OutputPage().Strip(0).PhaseButton()); }},
      {"output page after the strip", [this] { Click(pagekit::Control<CBitButton>(OutputPage(), ids::IDC_PHASE)); }},
      {"Volume page after the output page", [this] { Click(VolumePage().PhaseButton(0)); }},
  };
  ASSERT_EQ(g_nCurOutCh, 0);
  ASSERT_EQ(Out(0).GetPhase(), 0);
  const auto outputPageShows = [this](int phase) {
    COutputDlg& output = OutputPage();
    EXPECT_EQ(pagekit::Control<CBitButton>(output, ids::IDC_PHASE).GetCheck(), phase);
    EXPECT_EQ(output.Strip(0).PhaseButton().GetCheck(), phase);
    EXPECT_EQ(pagekit::Control<CBitButton>(output, ids::IDC_PHASE_MARK_INVERTED).isVisibleTo(&output), phase == 1);
    EXPECT_EQ(pagekit::Control<CBitButton>(output, ids::IDC_PHASE_MARK).isVisibleTo(&output), phase == 0);
  };
  const auto volumePageShows = [this](int phase) { EXPECT_EQ(VolumePage().PhaseButton(0).GetCheck(), phase); };
  int phase = 0;
  for (const auto& c : clicks) {
    SCOPED_TRACE(c.where);
    c.click();
    phase = 1 - phase;
    ASSERT_EQ(Out(0).GetPhase(), phase) << "the click inverts the model's phase";
    // The page clicked first, as it stands; then the other one, once shown.
    if (g_nCurPage == PAGE_OUTPUT) {
      outputPageShows(phase);
      volumePageShows(phase);
    } else {
      volumePageShows(phase);
      outputPageShows(phase);
    }
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(DeviceBasic(0)[1], phase) << "the device plays it";
  }
}

// After DISCONNECT and CONNECT the current output's slope lists read the
// device's slopes, not "NULL", without another output chosen in between.
TEST_F(PagesInStep, AfterAReconnectTheSlopeListsReadTheDevicesSlopes) {
  COutputDlg& page = OutputPage();
  ChooseInList(pagekit::Control<CComBoxBtn>(page, ids::IDC_HP_SLOPE), 1);  // 12 dB/Oct, so the type list is in use too
  ASSERT_TRUE(PumpUntil([&] { return Out(0).GetHighPass()->GetSlope() == 1; }));
  ASSERT_TRUE(WaitUntilQuiet());
  Reconnect();
  ASSERT_EQ(g_nCurOutCh, 0);
  ASSERT_TRUE(page.isVisible());
  for (bool highPass : {true, false}) {
    SCOPED_TRACE(highPass ? "high-pass" : "low-pass");
    const CFilter& filter = highPass ? *Out(0).GetHighPass() : *Out(0).GetLowPass();
    CComBoxBtn& slopes = highPass ? pagekit::Control<CComBoxBtn>(page, ids::IDC_HP_SLOPE)
                                  : pagekit::Control<CComBoxBtn>(page, ids::IDC_LP_SLOPE);
    CComBoxBtn& types = highPass ? pagekit::Control<CComBoxBtn>(page, ids::IDC_HP_TYPE)
                                 : pagekit::Control<CComBoxBtn>(page, ids::IDC_LP_TYPE);
    EXPECT_EQ(slopes.GetWindowText(), filter.GetCutSlopeText());
    EXPECT_EQ(slopes.CurrentFace().caption, filter.GetCutSlopeText());
    // A type list reads "NULL" only while a 6 dB/Oct slope disables it.
    EXPECT_EQ(types.isEnabled(), filter.GetSlope() != 0);
    if (filter.GetSlope() != 0) {
      EXPECT_NE(types.CurrentFace().caption, "NULL");
    }
  }
  EXPECT_EQ(pagekit::Control<CComBoxBtn>(page, ids::IDC_HP_SLOPE).GetWindowText(), "12dB/Oct");
}

// The sources each music input may take in input mode 0, S/PDIF first and
// none last (1: offered).
constexpr int kOffered[6][INPUT_SOURCE_COUNT] = {{0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
                                                 {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1}};

// The items of the input page's mixer-source menu a person could choose
// now (1: offered), read from the menu as it shows.
std::vector<int> OfferedSources(CInPutDlg& page) {
  CAnsweringMenuPresenter menu(0);
  Click(page.SourceButton());
  std::vector<int> offered;
  if (menu.shown.size() != 1) return offered;
  for (UINT state : menu.shown[0].states) offered.push_back((state & (MF_GRAYED | MF_DISABLED)) ? 0 : 1);
  offered.resize(INPUT_SOURCE_COUNT);
  return offered;
}

TEST_F(PagesInStep, AfterADeviceReadTheMixerMenuOffersWhatTheCurrentInputTakesNeverTheInputItself) {
  for (int input = 0; input < 6; ++input) {
    SCOPED_TRACE(input);
    sim->Device().ModifyState([input](CDevsimState& s) {
      s.sys[SYS_CUR_INPUT] = static_cast<BYTE>(input);
      s.sys[SYS_INPUT_MODE] = 0;
      s.sys[SYS_INPUT_SOURCE] = SYS_SOURCE_NONE;
      s.status[14] = static_cast<BYTE>(input);
      s.status[15] = SYS_SOURCE_NONE;
    });
    Reconnect();
    ASSERT_EQ(g_nCurInCh, input);
    CInPutDlg& page = InputPage();
    EXPECT_EQ(page.InputButton(input).GetCheck(), TRUE);
    const std::vector<int> offered = OfferedSources(page);
    EXPECT_EQ(offered, std::vector<int>(std::begin(kOffered[input]), std::end(kOffered[input])));
    if (input < static_cast<int>(offered.size())) {
      EXPECT_EQ(offered[static_cast<size_t>(input)], 0) << "the input is never its own source";
    }
  }
}

// The source the input page's mixer button shows (6: none), read from the
// image it wears: normal or hover, each language's set.
int ShownSource(CInPutDlg& page) {
  const int base = g_bChinese ? 3100 : 3120;
  return (static_cast<int>(page.SourceButton().CurrentFace().bitmap) - base) % 10;
}

// A mixer source the current input cannot take in its input mode: the
// input itself, or another the table leaves out.
struct ImpossibleSource {
  int mode;
  int input;
  int source;
};
constexpr ImpossibleSource kImpossibleSources[] = {
    {0, 0, 0}, {0, 1, 1}, {0, 2, 2}, {0, 3, 3}, {0, 4, 4}, {0, 5, 5},
    {0, 1, 5}, {1, 2, 2}, {1, 3, 2}, {2, 0, 4}, {2, 3, 1},
};

// The button shows no source, the menu greys the impossible one and the
// input itself and offers whatever the button shows.
void ExpectButtonAndMenuAgree(CInPutDlg& page, const ImpossibleSource& c) {
  EXPECT_EQ(ShownSource(page), INPUT_SOURCE_NONE);
  const std::vector<int> offered = OfferedSources(page);
  ASSERT_EQ(offered.size(), static_cast<size_t>(INPUT_SOURCE_COUNT));
  EXPECT_EQ(offered[static_cast<size_t>(c.source)], 0);
  EXPECT_EQ(offered[static_cast<size_t>(c.input)], 0) << "the input is never its own source";
  EXPECT_EQ(offered[static_cast<size_t>(ShownSource(page))], 1) << "the button shows what the menu offers";
}

// Any write the device received after frame `from`.
std::vector<DevsimFrame> WritesSince(CDevsimHarness& sim, size_t from) {
  DevsimMatch write;
  write.command = kDevsimWrite;
  std::vector<DevsimFrame> writes;
  const auto frames = sim.Requests();
  for (size_t i = from; i < frames.size(); ++i)
    if (write.Matches(frames[i])) writes.push_back(frames[i]);
  return writes;
}

// A device read with a source its input cannot take shows no source, and
// nothing goes back to the device for it.
TEST_F(PagesInStep, ASourceTheDevicesInputCannotTakeShowsAsNoneAndNothingIsWritten) {
  for (const ImpossibleSource& c : kImpossibleSources) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", input " + std::to_string(c.input) + ", source " +
                 std::to_string(c.source));
    sim->Device().ModifyState([c](CDevsimState& s) {
      s.sys[SYS_CUR_INPUT] = static_cast<BYTE>(c.input);
      s.sys[SYS_INPUT_MODE] = static_cast<BYTE>(c.mode);
      s.sys[SYS_INPUT_SOURCE] = static_cast<BYTE>(c.source);
      s.status[14] = static_cast<BYTE>(c.input);
      s.status[15] = static_cast<BYTE>(c.source);
    });
    const size_t mark = sim->Requests().size();
    Reconnect();
    ASSERT_EQ(g_nCurInCh, c.input);
    ASSERT_EQ(g_nInMode, c.mode);
    ExpectButtonAndMenuAgree(InputPage(), c);
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_TRUE(WritesSince(*sim, mark).empty()) << DevsimDescribe(WritesSince(*sim, mark).front());
    EXPECT_EQ(sim->Device().State().sys[SYS_INPUT_SOURCE], c.source);
  }
}

// An all-presets file with a source its input cannot take shows no source;
// the file's input goes to the device with no source, in the load's one
// write of the input item.
TEST_F(PagesInStep, ASourceTheFilesInputCannotTakeShowsAsNoneAndGoesOutAsNone) {
  CPlatformTempDir folder;
  const std::string path = folder.Path() + "/impossible.qjaa";
  for (const ImpossibleSource& c : kImpossibleSources) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", input " + std::to_string(c.input) + ", source " +
                 std::to_string(c.source));
    {
      // The program's own bytes, with the case's input, mode and source.
      CCriticalSectionGuard lock(g_csSendQueue);
      const std::array<BYTE, 3> held = {g_SysData[SYS_CUR_INPUT], g_SysData[SYS_INPUT_MODE],
                                        g_SysData[SYS_INPUT_SOURCE]};
      g_SysData[SYS_CUR_INPUT] = static_cast<BYTE>(c.input);
      g_SysData[SYS_INPUT_MODE] = static_cast<BYTE>(c.mode);
      g_SysData[SYS_INPUT_SOURCE] = static_cast<BYTE>(c.source);
      ASSERT_TRUE(View().WriteAllPresetsFileTo(path));
      g_SysData[SYS_CUR_INPUT] = held[0];
      g_SysData[SYS_INPUT_MODE] = held[1];
      g_SysData[SYS_INPUT_SOURCE] = held[2];
    }
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    ASSERT_TRUE(View().LoadAllPresetsFileFrom(path));
    ASSERT_TRUE(PumpUntil([this] { return Online(); }));
    ASSERT_TRUE(WaitUntilQuiet());
    ASSERT_EQ(g_nCurInCh, c.input);
    ExpectButtonAndMenuAgree(InputPage(), c);
    std::vector<DevsimFrame> inputItems;
    for (const DevsimFrame& f : WritesSince(*sim, mark))
      if (DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A).Matches(f)) inputItems.push_back(f);
    ASSERT_EQ(inputItems.size(), 1u) << "the load's own write, no other";
    EXPECT_EQ(inputItems[0].DataBytes().at(SYS_CUR_INPUT), c.input);
    EXPECT_EQ(inputItems[0].DataBytes().at(SYS_INPUT_SOURCE), SYS_SOURCE_NONE);
    EXPECT_EQ(sim->Device().State().sys[SYS_INPUT_SOURCE], SYS_SOURCE_NONE);
  }
}

// A source shown as none stays none in every later write of the input
// item, even once the user picks an input that could take it.
TEST_F(PagesInStep, ASourceShownAsNoneIsNeverWrittenBackByALaterChoice) {
  sim->Device().ModifyState([](CDevsimState& s) {
    s.sys[SYS_CUR_INPUT] = 2;  // Phone, mixing Phone
    s.sys[SYS_INPUT_MODE] = 0;
    s.sys[SYS_INPUT_SOURCE] = 2;
    s.status[14] = 2;
    s.status[15] = 2;
  });
  Reconnect();
  CInPutDlg& page = InputPage();
  ASSERT_EQ(ShownSource(page), INPUT_SOURCE_NONE);
  const struct {
    const char* name;
    std::function<void()> act;
    int input;
  } steps[] = {
      {"2-Way", [&page] { Click(page.HiLevelButton(1)); }, 2},
      {"S/PDIF, which can take Phone", [&page] { Click(page.InputButton(0)); }, 0},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.name);
    const size_t mark = sim->Requests().size();
    step.act();
    ASSERT_TRUE(PumpUntil([&] { return g_nCurInCh == step.input; }));
    ASSERT_TRUE(WaitUntilQuiet());
    const auto writes = WritesSince(*sim, mark);
    ASSERT_FALSE(writes.empty());
    EXPECT_TRUE(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A).Matches(writes.back()));
    EXPECT_EQ(writes.back().DataBytes().at(SYS_INPUT_SOURCE), SYS_SOURCE_NONE);
    EXPECT_EQ(ShownSource(page), INPUT_SOURCE_NONE);
    EXPECT_EQ(sim->Device().State().sys[SYS_INPUT_SOURCE], SYS_SOURCE_NONE);
  }
}

// The main view's input buttons make their input current on the pages too,
// and the mixer source follows: a source the new input cannot take (the
// input itself) is dropped before the choice goes to the device.
TEST_F(PagesInStep, AnInputChosenOnTheMainViewMovesThePagesAndDropsASourceItCannotTake) {
  CInPutDlg& page = InputPage();
  ASSERT_EQ(g_nCurInCh, 1) << "a fresh device plays Hi.Level";
  {
    CAnsweringMenuPresenter menu(CInPutDlg::ID_SOURCE_ITEM + 2);  // Phone
    Click(page.SourceButton());
  }
  ASSERT_TRUE(WaitUntilQuiet());
  ASSERT_EQ(sim->Device().State().sys[SYS_INPUT_SOURCE], 2);
  const struct {
    int source;  // chosen in the input page's menu first (-1: none chosen)
    int input;   // then the main view's button of this input
    int kept;    // the device's mixer source afterwards
  } steps[] = {{-1, 2, SYS_SOURCE_NONE}, {0, 3, 0}, {-1, 1, 0}};
  for (const auto& step : steps) {
    SCOPED_TRACE(step.input);
    if (step.source >= 0) {
      CAnsweringMenuPresenter menu(CInPutDlg::ID_SOURCE_ITEM + step.source);
      Click(page.SourceButton());
    }
    Click(*View().GetSourceButton(step.input));
    ASSERT_TRUE(PumpUntil([&] { return g_nCurInCh == step.input; }));
    PumpEvents();
    EXPECT_EQ(page.InputButton(step.input).GetCheck(), TRUE);
    EXPECT_EQ(OfferedSources(page), std::vector<int>(std::begin(kOffered[step.input]), std::end(kOffered[step.input])));
    ASSERT_TRUE(WaitUntilQuiet());
    const CDevsimState device = sim->Device().State();
    EXPECT_EQ(device.sys[SYS_CUR_INPUT], step.input);
    EXPECT_EQ(device.sys[SYS_INPUT_SOURCE], step.kept);
    EXPECT_NE(g_InputSourceTable.GetCurrentSource(), step.input) << "never the input itself";
  }
}

// The release typed in the advanced settings (in ms) is the one the limiter
// window and the parameter table show.
TEST_F(PagesInStep, AReleaseTypedInTheAdvancedSettingsReadsAlikeInTheLimiterWindowAndTheTable) {
  {
    CAnsweringModalPresenter modal([](CDialogWindow& running) {
      auto& dlg = dynamic_cast<CAdv_Seting&>(running);
      ASSERT_TRUE(ShowActive(&dlg));
      ASSERT_EQ(dlg.GetSelectedOutput(), 0);
      pagekit::TypeInto(dlg.Edit(IDC_ADV_LIM_RELEASE), "300");
      dlg.EndDialog(IDCANCEL);
    });
    View().OnAdvanced();
    ASSERT_EQ(modal.dialogsRun.size(), 1u);
  }
  ASSERT_EQ(Out(0).GetLimRelease(), 250) << "the model's code for 300 ms";
  ASSERT_TRUE(WaitUntilQuiet());
  std::string limiterText;
  {
    CAnsweringModalPresenter modal([&](CDialogWindow& running) {
      auto& dlg = dynamic_cast<CCurSYSDlg&>(running);
      limiterText = dlg.Edit(CCurSYSDlg::LIM_RELEASE, 0).GetWindowText();
      dlg.EndDialog(IDCANCEL);
    });
    View().OnSystemDlg();
    ASSERT_EQ(modal.dialogsRun.size(), 1u);
  }
  EXPECT_EQ(limiterText, "300ms");
  const std::vector<std::string> titles = CParameterTable::RowTitles(false);
  const auto row = std::find(titles.begin(), titles.end(), "Release");
  ASSERT_NE(row, titles.end());
  const auto table = CParameterTable::Build(*View().GetKTVData(), false);
  EXPECT_EQ(table[static_cast<size_t>(row - titles.begin())][CParameterTable::kFirstOutputColumn], "300ms");
}

}  // namespace

}  // namespace KTV_SUITE_ID
