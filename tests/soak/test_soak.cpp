// The whole program under random use against a misbehaving device: the
// main window, its pages, the limiter window, the preset manager, the
// advanced settings and the file commands, used through real input events
// while the simulator loses, delays, repeats and damages replies and the
// link drops, the USB device is unplugged and plugged back; after every
// quiet period the device holds the model byte for byte, no two outputs
// share a role, every page shows the model, nothing is left open and the
// memory in use stays flat. A failure prints its seed and the last steps.
//
// ctest runs a few short runs; a long run by hand: see SoakOptions.h.
#include "SoakAdvancedArea.h"
#include "SoakChecks.h"
#include "SoakDriver.h"
#include "SoakFaultsArea.h"
#include "SoakFiles.h"
#include "SoakFilesArea.h"
#include "SoakLimiterArea.h"
#include "SoakLinkArea.h"
#include "SoakMenus.h"
#include "SoakMessageBoxes.h"
#include "SoakModals.h"
#include "SoakOptions.h"
#include "SoakPagesArea.h"
#include "SoakPresetManagerArea.h"
#include "SoakSession.h"
#include "SoakViewArea.h"
#include "SoakWatchdog.h"
#include "SoakWidgets.h"

#include "controls/NumEdit.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "pages/OutputDlg.h"
#include "pages/OutputDlgIds.h"
#include "pages/Pages.h"
#include "platform/qt/DialogWindow.h"
#include "shell/ModalPage.h"
#include "shell/QRB517View.h"
#include "shell/ViewPage.h"
#include "support/QtTestApp.h"
#include "support/PlatformTempDir.h"
#include "support/ShellOnDevice.h"
#include "tools/devsim/DevsimState.h"

#include <QApplication>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Commands a run never chooses: the firmware update (a run of its own) and
// the help file (it opens another program).
const std::set<int> kLeftOutCommands = {ID_MENU_FIRMWARE, ID_MENU_HELP};
// A step that has not ended after this long has hung.
constexpr int kHangSeconds = 240;
// The short run of ctest: a few minutes at most, the sanitizer builds
// (several times slower) taking fewer steps; under ThreadSanitizer, the one
// run of the whole program CI makes there, somewhat more.
#if defined(__SANITIZE_THREAD__)
constexpr long kShortRunSteps = 300;
#elif defined(__SANITIZE_ADDRESS__)
constexpr long kShortRunSteps = 90;
#else
constexpr long kShortRunSteps = 160;
#endif

class Soak : public ShellOnDevice {
protected:
  void UsePages() override { RegisterPages(); }
  // The device on the in-process USB backend and on TCP, so the connect
  // button offers both.
  DevsimHarnessOptions HarnessOptions() const override {
    DevsimHarnessOptions options;
    options.tcp = true;
    options.hid = true;
    return options;
  }
  // A filled device of the run's own (the fill keeps every value in the
  // program's ranges), so every later difference is the program's.
  void PrepareDevice(CDevsimState& state) override {
    state.SeedNonDefault(static_cast<std::uint32_t>(SoakOptions::Process().seed * 2654435761u + 1));
  }
  // The soak's faults silence the device: the link gives up on it quickly.
  LinkTimings Timings() const override { return ShrunkLinkTimings(); }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_TRUE(ShowActive(View().window()));
  }
  void TearDown() override {
    ShellOnDevice::TearDown();
    SetSystemPageFactory(nullptr);
  }

  std::vector<std::string> ProblemsOfARefusedLoad(const std::function<void()>& whileRefused);

  // One run from `seed` within `limits`: true when nothing was found.
  bool RunSoak(std::uint64_t seed, SoakLimits limits, bool echo = false) {
    CPlatformTempDir folder;
    CSoakSession session(View(), *sim, *rig, seed);
    session.folder = folder.Path();
    // Online, and no disconnect under way (editing stays open until its pause is over).
    session.online = [this] { return Online() && View().IsConnected() != 0 && !View().IsClosePending(); };
    session.waitUntilQuiet = [this] { return static_cast<bool>(WaitUntilQuiet()); };
    session.Journal().SetEcho(echo);

    CSoakMessageBoxes boxes(session, &rig->presenter);
    CSoakMenus menus(session, kLeftOutCommands);
    CSoakFiles files(session);
    files.WriteDamagedFiles();
    CSoakModals modals(session);
    modals.OnOther([&session](CDialogWindow& dialog) {
      const int actions = session.Random().Between(0, 4);
      for (int i = 0; i < actions && !dialog.IsEnded(); ++i) CSoakWidgets::ActOnOne(session, dialog);
      CSoakWidgets::CloseByCloseBox(session, dialog);
    });

    CSoakPagesArea pages(session);
    CSoakViewArea view(session, modals, files, boxes);
    CSoakLimiterArea limiter(session, modals);
    CSoakPresetManagerArea manager(session, modals, menus);
    CSoakAdvancedArea advanced(session, modals);
    CSoakFilesArea fileCommands(session, menus, files, boxes);
    CSoakLinkArea link(session);
    CSoakFaultsArea faults(session);
    session.disturb = [&] { session.Random().Chance(70) ? faults.Act() : link.Disturb(); };

    CSoakChecks checks(session, modals, boxes);
    CSoakWatchdog watchdog(session, modals, kHangSeconds);
    CSoakDriver driver(session, {&pages, &view, &limiter, &manager, &advanced, &fileCommands, &link, &faults}, checks,
                       link, menus, watchdog);
    const bool clean = driver.Run(limits);
    std::cout << driver.Summary() << std::flush;
    if (!clean) ADD_FAILURE() << driver.FailureReport();
    return clean;
  }
};

TEST_F(Soak, ShortRunKeepsEveryInvariant) {
  SoakLimits limits;
  limits.steps = kShortRunSteps;
  limits.periodSteps = 30;
  EXPECT_TRUE(RunSoak(SoakOptions::Process().seed, limits));
}

// The refused-load check of the file commands, once: the preset popup's
// load of a damaged preset file, the box that refuses it answered by
// `whileRefused` (inside the load) and OK. The problems the check found.
std::vector<std::string> Soak::ProblemsOfARefusedLoad(const std::function<void()>& whileRefused) {
  CPlatformTempDir folder;
  CSoakSession session(View(), *sim, *rig, SoakOptions::Process().seed);
  session.folder = folder.Path();
  session.online = [this] { return Online() && View().IsConnected() != 0 && !View().IsClosePending(); };
  session.waitUntilQuiet = [this] { return static_cast<bool>(WaitUntilQuiet()); };
  CSoakMessageBoxes boxes(session, &rig->presenter);
  CSoakMenus menus(session, kLeftOutCommands);
  CSoakFiles files(session);
  files.WriteDamagedFiles();
  files.AnswerNext(folder.Path() + "/damaged-noise.qjas");
  const CSoakMessageBoxes::CScopedPolicy refused(boxes, [&](const MessageBoxRequest&) -> std::optional<int> {
    whileRefused();
    return IDOK;
  });
  CSoakFilesArea(session, menus, files, boxes).Use(ID_MENU_LOAD_PC_PRESET);
  EXPECT_EQ(1, session.Journal().CountedWithPrefix("refused loads")) << session.Journal().LastSteps(1);
  return session.Problems();
}

// `text` typed into `field` with no end key: the edit waits for the field
// to lose the focus.
bool TypeWithoutEndKey(CNumEdit& field, const std::string& text) {
  if (!GiveFocus(field.LineEdit())) return false;
  SendKey(field.LineEdit(), Qt::Key_A, Qt::ControlModifier);
  TypeText(field.LineEdit(), QString::fromStdString(text));
  PumpEvents();
  return true;
}

// An edit typed without an end key commits once the field loses the focus:
// a box that takes it while the load is refused must not count the person's
// edit as the load's. The edit is made, and the check finds nothing.
TEST_F(Soak, ARefusedLoadCheckCountsAPendingTypedEditAsThePersons) {
  auto* page = dynamic_cast<COutputDlg*>(ShowHostedPage(PAGE_OUTPUT));
  ASSERT_TRUE(page && page->CurrentOutput());
  auto* field = dynamic_cast<CNumEdit*>(page->GetDlgItem(OutputDlgIds::IDC_Q_EDIT + 4));
  ASSERT_NE(nullptr, field);
  CFilter& band = *page->CurrentOutput()->GetEQBand(4);
  const int before = band.GetBwCode();
  const std::string typed = std::abs(std::stod(band.GetQText()) - 2.0) < 0.5 ? "5" : "2";
  ASSERT_TRUE(TypeWithoutEndKey(*field, typed));
  ASSERT_EQ(before, band.GetBwCode()) << "the typed edit waits for the field to lose the focus";
  const std::vector<std::string> problems = ProblemsOfARefusedLoad([] {
    // The box takes the focus, as a real one does.
    if (QWidget* focus = QApplication::focusWidget()) focus->clearFocus();
  });
  EXPECT_TRUE(problems.empty()) << testing::PrintToString(problems);
  EXPECT_NE(before, band.GetBwCode()) << "the typed Q " << typed << " was not made";
}

// A load that changes the model and is then refused is caught.
TEST_F(Soak, ARefusedLoadCheckFindsALoadThatChangedTheModel) {
  CFilter& band = *View().GetKTVData()->GetOutData(0)->GetEQBand(4);
  const std::vector<std::string> problems =
      ProblemsOfARefusedLoad([&band] { band.SetBwCode(band.GetBwCode() == 0 ? 1 : band.GetBwCode() - 1); });
  ASSERT_EQ(1u, problems.size()) << testing::PrintToString(problems);
  EXPECT_NE(std::string::npos, problems[0].find("a refused load of damaged-noise.qjas changed the model: image bytes"))
      << problems[0];
}

TEST_F(Soak, RunAskedForByHand) {
  const SoakOptions& options = SoakOptions::Process();
  if (!options.ByHand()) GTEST_SKIP() << "a run by hand: test_soak --seconds=N [--seed=N]";
  SoakLimits limits;
  limits.steps = options.steps;
  limits.periodSteps = options.periodSteps;
  limits.keepGoing = options.keepGoing;
  limits.shots = options.shots;
  if (options.seconds > 0) limits.deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.seconds);
  EXPECT_TRUE(RunSoak(options.seed, limits, options.echo));
}

}  // namespace

// The soak's own options come off the command line before the test
// framework reads the rest; a run by hand runs only the by-hand case.
int main(int argc, char** argv) {
  std::vector<char*> rest;
  bool filtered = false;
  for (int i = 0; i < argc; ++i) {
    const std::string argument = argv[i];
    if (i > 0 && argument.rfind("--gtest_", 0) != 0 && argument.rfind("--", 0) == 0) {
      std::string error;
      if (!SoakOptions::Process().Take(argument, error)) {
        std::cerr << error << "\n";
        return 2;
      }
      continue;
    }
    filtered = filtered || argument.rfind("--gtest_filter", 0) == 0;
    rest.push_back(argv[i]);
  }
  int count = static_cast<int>(rest.size());
  rest.push_back(nullptr);
  ::testing::InitGoogleTest(&count, rest.data());
  if (SoakOptions::Process().ByHand() && !filtered) ::testing::GTEST_FLAG(filter) = "Soak.RunAskedForByHand";
  return RUN_ALL_TESTS();
}
