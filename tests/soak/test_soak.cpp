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

#include "model/DataDefine.h"
#include "pages/Pages.h"
#include "platform/qt/DialogWindow.h"
#include "shell/ModalPage.h"
#include "shell/QRB517View.h"
#include "support/PlatformTempDir.h"
#include "support/ShellOnDevice.h"
#include "tools/devsim/DevsimState.h"

#include <algorithm>
#include <cstdint>
#include <iostream>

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
