// The main view's top bar of input buttons (Hi.Level, Phone and AUX: music
// inputs 2, 3 and 4) inside the running program, connected to the
// simulator over the in-process USB device. Whichever way the current input
// changes (the top bar's own buttons, the input page's Input Select buttons
// and mode, the selector bar, the Volume page's buttons, a preset file or
// an all-presets file, a stored preset loaded from the device, the device's
// own change as its front panel makes it, a read after a reconnect, a read
// undone, a choice made offline) the top bar lights the button of that
// input, and none for an input it has no button for (S/PDIF, AUX2, AUX3),
// while the pages show the same input and the device plays it. The top bar
// following another window's choice sends nothing of its own.
#include "PageTestKit.h"

#include "grid/GridCtrl.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "pages/InMode_Dlg.h"
#include "pages/InPutDlg.h"
#include "pages/Level_Delay_Dlg.h"
#include "pages/Pages.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517View.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/ShellOnDevice.h"

#include <QDir>

#include <cstdlib>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

using pagekit::ClickOn;

// The top bar's buttons by the current-input value they stand for.
constexpr int kHiLevel = 1;
constexpr int kPhone = 2;
constexpr int kAux = 3;
// Inputs the top bar has no button for.
constexpr int kSpdif = 0;
constexpr int kAux2 = 4;
constexpr int kAux3 = 5;

const char* const kTopBarNames[] = {"", "Hi.Level", "Phone", "AUX"};

// What the top bar should light for input `input`: its button's name, or
// nothing for an input it has no button for.
std::string TopBarFor(int input) { return input >= kHiLevel && input <= kAux ? kTopBarNames[input] : ""; }

class TopBarInput : public ShellOnDevice {
protected:
  void UsePages() override { ::RegisterPages(); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    g_bChinese = 0;
    // Every page is built, so each hears what the link reports.
    ASSERT_NE(ShowHostedPage(PAGE_LEVEL), nullptr);
    ASSERT_NE(ShowHostedPage(PAGE_INPUT), nullptr);
    ASSERT_TRUE(WaitUntilQuiet());
  }
  void TearDown() override {
    g_bChinese = 0;
    ShellOnDevice::TearDown();
  }

  CInPutDlg& InputPage() { return dynamic_cast<CInPutDlg&>(*View().GetPage(PAGE_INPUT)); }
  CLevel_Delay_Dlg& VolumePage() { return dynamic_cast<CLevel_Delay_Dlg&>(*View().GetPage(PAGE_LEVEL)); }
  // A page shown by its page button, as a person shows it.
  void ShowByItsButton(int page) {
    ClickOn(*View().GetPageButton(page));
    ASSERT_FALSE(View().GetPage(page)->isHidden());
  }

  // The top bar's buttons lit, by name, in their order on the bar.
  std::string TopBarLit() {
    std::string lit;
    for (int value = kHiLevel; value <= kAux; ++value) {
      if (!View().GetSourceButton(value)->GetCheck()) continue;
      if (!lit.empty()) lit += " and ";
      lit += kTopBarNames[value];
    }
    return lit;
  }
  // The input each page lights (-1: none, -2: more than one), and the
  // selector bar's lit connector's input.
  std::string PagesShow() {
    const auto lit = [](auto& page, int count) {
      int shown = -1;
      for (int i = 0; i < count; ++i) {
        if (page.InputButton(i).GetCheck()) shown = shown == -1 ? i : -2;
      }
      return shown;
    };
    std::ostringstream out;
    out << "input page " << lit(InputPage(), CInPutDlg::INPUT_COUNT) << ", selector bar "
        << CInMode_Dlg::InputOf(InputPage().SelectorBar().LitConnector()) << ", Volume page "
        << lit(VolumePage(), CLevel_Delay_Dlg::INPUT_COUNT);
    return out.str();
  }
  static std::string PagesShowing(int input) {
    std::ostringstream out;
    out << "input page " << input << ", selector bar " << input << ", Volume page " << input;
    return out.str();
  }

  // The writes of the input item (system item 2) the device received after frame `from`.
  size_t InputItemWritesSince(size_t from) {
    size_t count = 0;
    const auto frames = sim->Requests();
    for (size_t i = from; i < frames.size(); ++i)
      if (DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A).Matches(frames[i])) ++count;
    return count;
  }

  // An all-presets file of the program's data with input `input`; the
  // program keeps its own.
  std::string AllPresetsFileWith(int input) {
    const std::string path = folder.Path() + "/input" + std::to_string(input) + ".qjaa";
    const BYTE own = GetSysByte(SYS_CUR_INPUT);
    SetSysByte(SYS_CUR_INPUT, static_cast<BYTE>(input));
    EXPECT_TRUE(View().WriteAllPresetsFileTo(path));
    SetSysByte(SYS_CUR_INPUT, own);
    return path;
  }
  // `command` of the preset popup chosen, the file dialog answering `path`.
  void LoadThroughThePresetMenu(UINT command, const std::string& path) {
    CAnsweringFilePresenter files({path});
    CAnsweringMenuPresenter menu(static_cast<int>(command));
    ClickOn(*View().GetDlgItem(IDC_PRESET_MENU));
  }
  // The preset manager opened from the preset popup, stored preset `preset`
  // clicked and loaded by its button.
  void LoadStoredPreset(int preset) {
    CAnsweringModalPresenter manager([&](CDialogWindow& running) {
      auto& dlg = dynamic_cast<CProgramDlg&>(running);
      ASSERT_TRUE(ShowActive(&dlg));
      CGridCtrl& grid = dlg.Grid();
      GridRect cell;
      grid.GetCellRect(preset, 1, &cell);
      SendClick(&grid, QPoint((cell.left + cell.right) / 2, (cell.top + cell.bottom) / 2));
      PumpEvents();
      ClickOn(dlg.ActionButton());
      ASSERT_TRUE(PumpUntil([&] { return Online() && dlg.isEnabled(); }));
      if (!dlg.IsEnded()) dlg.EndDialog(IDCANCEL);
    });
    CAnsweringMenuPresenter menu(static_cast<int>(ID_MENU_LOAD_MACHINE_PRESET));
    ClickOn(*View().GetDlgItem(IDC_PRESET_MENU));
    EXPECT_EQ(manager.dialogsRun.size(), 1u);
  }
  // DISCONNECT, then CONNECT, by the connect button; `meanwhile` changes the
  // device while the program is off it.
  void Reconnect(const std::function<void(CDevsimState&)>& meanwhile = {}) {
    ClickOn(*View().GetConnectButton());
    ASSERT_TRUE(PumpUntil([this] { return !View().IsConnected() && !View().IsClosePending(); }));
    if (meanwhile) sim->Device().ModifyState(meanwhile);
    CAnsweringMenuPresenter menus(static_cast<int>(ID_MENU_USB));
    ClickOn(*View().GetConnectButton());
    ASSERT_TRUE(PumpUntil([this] { return View().IsConnected() != FALSE; }));
  }

  CPlatformTempDir folder;
};

// The device plays `input` with no source mixed in, as its front panel sets it.
std::function<void(CDevsimState&)> DevicePlays(int input) {
  return [input](CDevsimState& s) { s.SelectInput(static_cast<BYTE>(input), SYS_SOURCE_NONE); };
}

// One way of choosing the current input, and what holds after it.
struct Way {
  const char* name;
  std::function<void()> choose;
  int input;  // the current input afterwards
  // The writes of the input item the choice itself sends (none is added
  // for the top bar).
  size_t inputItems;
  // Nothing at all is written.
  bool writesNothing = false;
};

TEST_F(TopBarInput, EveryWayOfChoosingAnInputLightsItsTopBarButtonOrNone) {
  ASSERT_EQ(g_nCurInCh, kHiLevel) << "a fresh device plays Hi.Level";
  ASSERT_EQ(TopBarLit(), "Hi.Level");
  CInPutDlg& page = InputPage();
  const auto topBar = [this](int value) { return [this, value] { ClickOn(*View().GetSourceButton(value)); }; };
  const auto inputButton = [&page](int input) { return [&page, input] { ClickOn(page.InputButton(input)); }; };
  const auto connector = [&page](int id) { return [&page, id] { ClickOn(page.SelectorBar().Connector(id)); }; };
  const auto mode = [&page](int m) { return [&page, m] { ClickOn(page.ModeButton(m)); }; };
  const auto volumePage = [this](int input) {
    return [this, input] {
      ShowByItsButton(PAGE_LEVEL);
      ClickOn(VolumePage().InputButton(input));
      ShowByItsButton(PAGE_INPUT);
    };
  };
  const auto deviceChanges = [this](int input) {
    return [this, input] { sim->Device().ModifyState(DevicePlays(input)); };
  };
  const std::string presetFile = folder.Path() + "/preset.qjas";
  ASSERT_TRUE(View().SavePresetFileTo(presetFile, "preset"));
  const std::string hiLevelFile = AllPresetsFileWith(kHiLevel);
  const std::string spdifFile = AllPresetsFileWith(kSpdif);

  const Way ways[] = {
      {"the top bar's Phone", topBar(kPhone), kPhone, 1},
      {"the input page's Hi.Level", inputButton(kHiLevel), kHiLevel, 1},
      {"the input page's Phone", inputButton(kPhone), kPhone, 1},
      {"the input page's S/PDIF", inputButton(kSpdif), kSpdif, 1},
      {"the top bar's AUX", topBar(kAux), kAux, 1},
      {"the selector bar's AUX2", connector(CInMode_Dlg::IDC_INPUT5), kAux2, 1},
      {"the selector bar's Phone", connector(CInMode_Dlg::IDC_INPUT3), kPhone, 1},
      {"the Volume page's AUX", volumePage(kAux), kAux, 1},
      {"the Volume page's AUX3", volumePage(kAux3), kAux3, 1},
      {"the input page's 6 CH mode, which makes AUX3 into AUX", mode(2), kAux, 1},
      {"the input page's 2 CH mode", mode(0), kAux, 1},
      {"the top bar's Hi.Level", topBar(kHiLevel), kHiLevel, 1},
      {"the device's own change to Phone", deviceChanges(kPhone), kPhone, 0, true},
      {"the device's own change to AUX3", deviceChanges(kAux3), kAux3, 0, true},
      {"the device's own change to AUX", deviceChanges(kAux), kAux, 0, true},
      {"the input page's Phone again", inputButton(kPhone), kPhone, 1},
      {"a stored preset loaded from the device, which keeps the input", [&] { LoadStoredPreset(2); }, kPhone, 0},
      {"an all-presets file with Hi.Level", [&] { LoadThroughThePresetMenu(ID_MENU_LOAD_ALL_PRESETS, hiLevelFile); },
       kHiLevel, 1},
      {"a preset file, which keeps the input", [&] { LoadThroughThePresetMenu(ID_MENU_LOAD_PC_PRESET, presetFile); },
       kHiLevel, 0},
      {"an all-presets file with S/PDIF", [&] { LoadThroughThePresetMenu(ID_MENU_LOAD_ALL_PRESETS, spdifFile); },
       kSpdif, 1},
      {"DISCONNECT and CONNECT with nothing changed", [&] { Reconnect(); }, kSpdif, 0, true},
      {"DISCONNECT and CONNECT, the device switched to AUX2 meanwhile", [&] { Reconnect(DevicePlays(kAux2)); }, kAux2,
       0, true},
      {"DISCONNECT and CONNECT, the device switched to Hi.Level meanwhile", [&] { Reconnect(DevicePlays(kHiLevel)); },
       kHiLevel, 0, true},
  };
  for (const Way& way : ways) {
    SCOPED_TRACE(way.name);
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    way.choose();
    ASSERT_TRUE(PumpUntil([&] { return Online() && g_nCurInCh == way.input; })) << "now " << g_nCurInCh;
    ASSERT_TRUE(WaitUntilQuiet());
    PumpEvents();
    EXPECT_EQ(TopBarLit(), TopBarFor(way.input));
    EXPECT_EQ(PagesShow(), PagesShowing(way.input));
    EXPECT_EQ(GetSysByte(SYS_CUR_INPUT), way.input);
    EXPECT_EQ(sim->Device().State().sys[SYS_CUR_INPUT], way.input) << "the device plays it";
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    EXPECT_EQ(InputItemWritesSince(mark), way.inputItems);
    if (way.writesNothing) {
      EXPECT_EQ(WriteFramesSince(mark), std::vector<std::string>{});
    }
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The top bar follows a choice another window made without a frame of its
// own: a choice on the input page sends its one input item and nothing else.
TEST_F(TopBarInput, FollowingAnotherWindowsChoiceSendsNothingOfItsOwn) {
  const struct {
    const char* name;
    std::function<void()> choose;
    int input;
  } choices[] = {
      {"the input page's Phone", [this] { ClickOn(InputPage().InputButton(kPhone)); }, kPhone},
      {"the selector bar's AUX2", [this] { ClickOn(InputPage().SelectorBar().Connector(CInMode_Dlg::IDC_INPUT5)); },
       kAux2},
      {"the input page's AUX", [this] { ClickOn(InputPage().InputButton(kAux)); }, kAux},
  };
  for (const auto& c : choices) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    c.choose();
    EXPECT_EQ(TopBarLit(), TopBarFor(c.input)) << "at once, as the page shows it";
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<std::string> writes = WriteFramesSince(mark);
    ASSERT_EQ(writes.size(), 1u) << "the page's own input item, no other";
    const auto items = sim->Requests(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_A));
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items.back().DataBytes().at(SYS_CUR_INPUT), c.input);
  }
}

// Offline and across a read that fails: a choice made while the device is
// away lights its button; the device comes back playing another input and
// its read fails partway (pulled at an output's block), so the program
// holds its own input again and the top bar shows it; the read that then
// goes through shows the device's.
TEST_F(TopBarInput, OfflineAndAcrossAnUndoneReadTheTopBarShowsTheInputTheProgramHolds) {
  sim->UnplugHid();
  ASSERT_TRUE(PumpUntil([this] { return !View().IsConnected() && !g_bBusy.load(); }));
  PumpEvents();
  ClickOn(InputPage().InputButton(kPhone));
  EXPECT_EQ(g_nCurInCh, kPhone);
  EXPECT_EQ(TopBarLit(), "Phone") << "offline";
  EXPECT_EQ(PagesShow(), PagesShowing(kPhone));

  ASSERT_TRUE(RereadHeldAt(DevsimMatch::BlockRead(kDevsimTypeOutput, 3), DevicePlays(kAux2)));
  sim->UnplugHid();
  ASSERT_TRUE(PumpUntil([this] { return !View().IsConnected() && !g_bBusy.load(); })) << "the read did not fail";
  PumpEvents();
  EXPECT_EQ(g_nCurInCh, kPhone);
  EXPECT_EQ(GetSysByte(SYS_CUR_INPUT), kPhone);
  EXPECT_EQ(TopBarLit(), "Phone") << "the read undone";
  EXPECT_EQ(PagesShow(), PagesShowing(kPhone));

  sim->Device().ClearFaults();
  sim->PlugHid();
  ASSERT_TRUE(WaitOnline());
  ASSERT_TRUE(WaitUntilQuiet());
  PumpEvents();
  EXPECT_EQ(g_nCurInCh, kAux2);
  EXPECT_EQ(TopBarLit(), "") << "the device's AUX2, read";
  EXPECT_EQ(PagesShow(), PagesShowing(kAux2));
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
}

// The main window after each kind of choice, in English and in Chinese;
// KTV_SAVE_PAGE_PNG names the folder.
TEST_F(TopBarInput, ScreenshotsOfTheTopBarAfterEachKindOfChoiceWhenAsked) {
  const char* shots = std::getenv("KTV_SAVE_PAGE_PNG");
  if (!shots) GTEST_SKIP() << "set KTV_SAVE_PAGE_PNG to a folder to save the screenshots";
  QDir().mkpath(shots);
  const auto save = [&](const std::string& name) {
    for (int value = kHiLevel; value <= kAux; ++value) SendLeave(View().GetSourceButton(value));
    PumpEvents();
    const QImage shot = RenderWidget(View().window());
    EXPECT_TRUE(shot.save(QDir(shots).filePath(QString::fromStdString("top_bar_" + name + ".png"))));
  };
  for (bool chinese : {false, true}) {
    if (chinese) View().SetLanguage(TRUE);  // switches to Chinese
    const std::string lang = chinese ? "_zh" : "_en";
    ClickOn(*View().GetSourceButton(kHiLevel));
    ASSERT_TRUE(WaitUntilQuiet());
    save("hilevel_by_the_top_bar" + lang);
    ClickOn(InputPage().InputButton(kPhone));
    ASSERT_TRUE(WaitUntilQuiet());
    save("phone_on_the_page" + lang);
    ClickOn(InputPage().InputButton(kSpdif));
    ASSERT_TRUE(WaitUntilQuiet());
    save("spdif_on_the_page" + lang);
  }
  View().SetLanguage(TRUE);  // back to English
}

}  // namespace

}  // namespace KTV_SUITE_ID
