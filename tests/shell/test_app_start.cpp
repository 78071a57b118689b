// Start-up and exit of the program: the steps in their order, the first
// connection only after start-up returned, English whatever the locale, the
// sockets failure, the registration switches, and a signal ending a running
// program the orderly way; the drawn images kept from one start to the
// next, and a file-size limit that keeps them from being written ends
// nothing.
#include "link/UsbClaims.h"
#include "model/DataDefine.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "platform/KnownFolders.h"
#include "platform/qt/ImageStore.h"
#include "shell/CommandLine.h"
#include "shell/MainFrame.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/RegistrationSwitch.h"
#include "shell/StartImages.h"
#include "controls/Show_Link.h"
#include "shell/StartupTrace.h"
#include "shell/TerminationSignals.h"
#include "support/DevsimHarness.h"
#include "support/PlatformChildProcess.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <QCoreApplication>
#include <QImage>
#include <QLocale>
#include <QPixmap>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <memory>
#include <optional>
#include <type_traits>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

std::vector<std::string> StepsUntil(const std::string& last) {
  std::vector<std::string> steps = CStartupTrace::Steps();
  auto end = std::find(steps.begin(), steps.end(), last);
  if (end != steps.end()) steps.erase(end + 1, steps.end());
  return steps;
}

int IndexOf(const std::vector<std::string>& steps, const std::string& step) {
  auto it = std::find(steps.begin(), steps.end(), step);
  return it == steps.end() ? -1 : static_cast<int>(it - steps.begin());
}

// The program as a child process, offscreen, with its own settings and
// claims; started by `launcher` when one is given (a program that runs the
// rest of its arguments), its output into `outputFile` when one is named.
class CProgramProcess : public CPlatformChildProcess {
public:
  CProgramProcess(const std::vector<std::string>& args, const std::string& folder,
                  const std::vector<std::string>& extraEnv = {}, const std::vector<std::string>& launcher = {},
                  const std::string& outputFile = {})
      : CPlatformChildProcess(ProgramArgv(args, launcher), ProgramEnv(folder, extraEnv), outputFile) {}

private:
  static std::vector<std::string> ProgramArgv(const std::vector<std::string>& args,
                                              const std::vector<std::string>& launcher) {
    std::vector<std::string> argv = launcher;
    argv.push_back(ProgramFolder() + "/ktvedit");
    argv.insert(argv.end(), args.begin(), args.end());
    return argv;
  }
  static std::vector<std::string> ProgramEnv(const std::string& folder, const std::vector<std::string>& extraEnv) {
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                    "KTV_LOOPBACK_ONLY=1",
                                    "KTV_SETTINGS_FILE=" + folder + "/settings.ini",
                                    "KTV_USB_CLAIM_DIR=" + folder + "/claims",
                                    "HOME=" + folder,
                                    "XDG_RUNTIME_DIR=" + folder,
                                    "PATH=/usr/bin:/bin"};
    env.insert(env.end(), extraEnv.begin(), extraEnv.end());
    return env;
  }
};

}  // namespace

using AppStart = QtFixture;

TEST_F(AppStart, StepsRunInTheirOrderAndTheFirstConnectComesAfterStartUp) {
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  const std::vector<std::string> expected = {"command-line",
                                             "sockets",
                                             "registration-switch",
                                             "dpi-96",
                                             "performance-frequency",
                                             "device-defaults",
                                             "fonts",
                                             "language",
                                             "brush",
                                             "role-menu",
                                             "main-frame",
                                             "icon",
                                             "first-document",
                                             "first-display",
                                             "first-connect-posted",
                                             "show",
                                             "init-instance-done"};
  EXPECT_EQ(expected, StepsUntil("init-instance-done"));
  EXPECT_EQ(-1, IndexOf(CStartupTrace::Steps(), "first-connect")) << "posted, not called";
  EXPECT_TRUE(rig.App().GetMainFrame()->isVisible());
  ASSERT_TRUE(PumpUntil([] { return IndexOf(CStartupTrace::Steps(), "first-connect") >= 0; }));
  const auto steps = CStartupTrace::Steps();
  EXPECT_GT(IndexOf(steps, "first-connect"), IndexOf(steps, "init-instance-done"));
  EXPECT_EQ(0, rig.View().IsConnected()) << "no device: disconnected, without a message";
  EXPECT_TRUE(rig.presenter.Seen().empty());
}

// The program sets the device defaults and starts building the model before
// the application object exists; start-up then takes that model as its
// first document, in the same steps, and leaves the defaults as they are.
TEST_F(AppStart, AFirstDocumentStartedEarlyIsTakenAndTheDefaultsAreNotSetAgain) {
  CShellTestRig rig;
  CQRB517App::StartedDocument started = CQRB517App::StartFirstDocument();
  // A stored preset's name is a device default the model does not read.
  g_Presets[0].abyName[0] = 'Z';
  rig.App().SetStartedDocument(std::move(started));
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ('Z', g_Presets[0].abyName[0]) << "the defaults were set again";
  const std::vector<std::string> steps = StepsUntil("init-instance-done");
  EXPECT_LT(IndexOf(steps, "device-defaults"), IndexOf(steps, "first-document"));
  EXPECT_EQ("init-instance-done", steps.back());
  ASSERT_NE(nullptr, rig.App().GetDocument());
  EXPECT_EQ(&rig.App().GetDocument()->GetKTVData(), rig.View().GetKTVData());
}

// Without a document started early, start-up sets the defaults itself.
TEST_F(AppStart, WithoutAnEarlyDocumentStartUpSetsTheDefaults) {
  CShellTestRig rig;
  g_Presets[0].abyName[0] = 'Z';
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(' ', g_Presets[0].abyName[0]);
  ASSERT_NE(nullptr, rig.App().GetDocument());
  EXPECT_EQ(&rig.App().GetDocument()->GetKTVData(), rig.View().GetKTVData());
}

// The font configuration is read by a helper while the frames and the model
// are made; start-up waits for it once, with the model built and before the
// view lays out its first text.
// With nothing kept, the first image drawn (the window icon) waits for the
// font configuration first, once.
TEST_F(AppStart, TheFontWaitComesOnceBeforeTheFirstImageIsDrawn) {
  CImageStore::Instance().ForgetDrawn();
  CShellTestRig rig;
  int calls = 0;
  bool nothingDrawnYet = false;
  std::vector<std::string> stepsSoFar;
  rig.App().SetBeforeFirstText([&] {
    ++calls;
    nothingDrawnYet = CImageStore::Instance().FirstScreenImages().empty();
    stepsSoFar = CStartupTrace::Steps();
  });
  ASSERT_TRUE(rig.Start());
  rig.App().GetMainFrame()->grab();
  PumpEvents();
  EXPECT_EQ(1, calls);
  EXPECT_TRUE(nothingDrawnYet);
  ASSERT_FALSE(stepsSoFar.empty());
  EXPECT_EQ("icon", stepsSoFar.back());
  // The model the helper built is the document's, whole.
  EXPECT_EQ(OUT_CHANNEL_COUNT, rig.App().GetDocument()->GetKTVData().GetOutRoute().GetSize());
}

// With every image of the first screen kept, start-up lays out no text
// before its first paint: its fields and labels show kept images of their
// texts. The font wait comes after the paint, as the other pages are built.
TEST_F(AppStart, AStartWithEveryImageKeptWaitsForFontsOnlyAfterItsFirstPaint) {
  CImageStore& store = CImageStore::Instance();
  CImageStore::Images kept;
  {
    store.ForgetDrawn();
    CShellTestRig first;
    first.App().SetImagesDrawnBefore([] { return CImageStore::Images{}; });
    ASSERT_TRUE(first.Start());
    first.App().GetMainFrame()->grab();
    kept = store.FirstScreenImages();
  }
  store.ForgetDrawn();
  CShellTestRig rig;
  int calls = 0;
  rig.App().SetBeforeFirstText([&] { ++calls; });
  rig.App().SetImagesDrawnBefore([&kept] { return kept; });
  ASSERT_TRUE(rig.Start());
  rig.App().GetMainFrame()->grab();
  EXPECT_EQ(0, calls) << "the first screen laid out text";
  EXPECT_FALSE(store.FirstScreenDrew());
  EXPECT_TRUE(PumpUntil([&] { return calls == 1; })) << "the other pages lay out text after the paint";
  store.OfferDrawn({});
}

// The images kept by one start: the next start with the same stamp shows
// the same screen without drawing any of them; with another stamp (other
// fonts, another build) it draws them again.
TEST_F(AppStart, AStartWithTheKeptImagesLooksTheSameAndDrawsNone) {
  CImageStore& store = CImageStore::Instance();
  CPlatformTempDir folder;
  const std::string pack = folder.File("cache/ktvedit/images.pack");
  auto startAndShoot = [&](const std::string& stamp, bool& drew) {
    store.ForgetDrawn();
    CStartImages kept(pack, [stamp] { return stamp; });
    CShellTestRig rig;
    rig.App().SetImagesDrawnBefore([&kept] { return kept.Take(); });
    EXPECT_TRUE(rig.Start());
    const QImage shot = rig.App().GetMainFrame()->grab().toImage();
    drew = store.FirstScreenDrew();
    std::string error;
    EXPECT_TRUE(kept.SaveIfDrawn(store, error)) << error;
    store.OfferDrawn({});
    return shot;
  };
  bool drew = false;
  const QImage first = startAndShoot("fonts 1", drew);
  EXPECT_TRUE(drew) << "nothing was kept yet";
  ASSERT_TRUE(std::filesystem::exists(pack));
  const QImage again = startAndShoot("fonts 1", drew);
  EXPECT_FALSE(drew) << "every image of the first screen was kept";
  EXPECT_TRUE(first == again) << "the kept images show the same screen";
  const QImage otherFonts = startAndShoot("fonts 2", drew);
  EXPECT_TRUE(drew) << "images kept with other fonts are not used";
  EXPECT_TRUE(first == otherFonts);
}

// The program itself: the first start keeps its images at exit, a start
// again draws nothing new and so writes nothing, and a damaged pack is
// drawn over and replaced whole.
TEST_F(AppStart, TheProgramKeepsItsImagesAndAStartAgainDrawsNoneOfThem) {
  CPlatformTempDir folder;
  const std::string pack = folder.Path() + "/.cache/ktvedit/images.pack";
  auto run = [&] {
    CProgramProcess program({}, folder.Path(), {"KTV_EXIT_AFTER_FIRST_PAINT=1"});
    EXPECT_TRUE(program.Started());
    return program.WaitExit(60000);
  };
  auto bytesOf = [](const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  };
  ASSERT_EQ(0, run());
  const std::string kept = bytesOf(pack);
  ASSERT_FALSE(kept.empty()) << "the first start kept its images";
  const auto written = std::filesystem::last_write_time(pack);
  ASSERT_EQ(0, run());
  EXPECT_EQ(written, std::filesystem::last_write_time(pack)) << "nothing new was drawn, so nothing was written";
  std::filesystem::resize_file(pack, kept.size() / 2);
  ASSERT_EQ(0, run());
  EXPECT_TRUE(bytesOf(pack) == kept) << "the damaged pack was replaced by the same images";
}

// The program itself under a file-size limit smaller than its images'
// pack (prlimit, as from a shell): the pack kept at exit cannot be written
// whole, which the program says and gets over; it ends as usual, leaving
// no part of the pack.
TEST_F(AppStart, TheProgramUnderAFileSizeLimitEndsAsUsualKeepingNoPartOfItsImages) {
  const std::string prlimit = "/usr/bin/prlimit";
  ASSERT_TRUE(std::filesystem::exists(prlimit)) << "util-linux's prlimit";
  CPlatformTempDir folder;
  const std::string output = folder.Path() + "/output.txt";
  const std::string cache = folder.Path() + "/.cache/ktvedit";
  {
    CProgramProcess program({}, folder.Path(), {"KTV_EXIT_AFTER_FIRST_PAINT=1"}, {prlimit, "--fsize=2048:2048"},
                            output);
    ASSERT_TRUE(program.Started());
    EXPECT_EQ(0, program.WaitExit(60000)) << "ended by SIGXFSZ (153) or otherwise";
  }
  std::ifstream said(output);
  const std::string text((std::istreambuf_iterator<char>(said)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("the drawn images are not kept for the next start"), std::string::npos) << text;
  EXPECT_NE(text.find("File too large"), std::string::npos) << text;
  std::vector<std::string> left;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(cache, error))
    left.push_back(entry.path().filename().string());
  EXPECT_EQ(left, std::vector<std::string>{}) << "a part of the pack was left";
}

TEST_F(AppStart, AChineseSystemLocaleStillStartsInEnglish) {
  const QLocale saved;
  QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
  g_bChinese = 1;
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  QLocale::setDefault(saved);
  EXPECT_EQ(0, g_bChinese);
  EXPECT_EQ("Not connected devices", rig.View().GetLinkText()->GetWindowText());
  EXPECT_EQ(PAGE_INPUT, g_nCurPage);
}

TEST_F(AppStart, ASocketsFailureShowsOneWarningAndEndsBeforeAnyWindow) {
  CShellTestRig rig;
  rig.App().SetSocketsInit([] { return false; });
  EXPECT_FALSE(rig.Start());
  ASSERT_EQ(1u, rig.presenter.Seen().size());
  EXPECT_EQ("Failed to initialise network sockets!", rig.presenter.Seen()[0].text);
  EXPECT_EQ("Warning", rig.presenter.Seen()[0].caption);
  EXPECT_EQ(nullptr, rig.App().GetMainFrame());
}

TEST(RegistrationSwitchScan, OnlyASwitchEndingTheLineMatches) {
  const struct {
    std::vector<std::string> args;
    RegistrationSwitch expected;
  } cases[] = {
      {{"/usr/bin/ktvedit"}, RegistrationSwitch::None},
      {{"ktvedit", "-RegServer"}, RegistrationSwitch::Register},
      {{"ktvedit", "/unregserver"}, RegistrationSwitch::Unregister},
      {{"ktvedit", "-REGSERVER"}, RegistrationSwitch::Register},
      {{"ktvedit", "-RegServer", "extra"}, RegistrationSwitch::None},
      {{"ktvedit", "-foo", "/RegServer"}, RegistrationSwitch::Register},
      {{"ktvedit", "--device", "127.0.0.1:9"}, RegistrationSwitch::None},
      {{"ktvedit", "RegServer"}, RegistrationSwitch::None},
      // The program's own path never starts the scan.
      {{"/opt/x/-RegServer"}, RegistrationSwitch::None},
  };
  for (const auto& c : cases) EXPECT_EQ(c.expected, ScanRegistrationSwitch(c.args)) << c.args.back();
}

// The result of `work` when it ends within the bound (a hang or a
// runaway scan fails the test instead of holding the suite).
template <typename Work>
std::optional<std::invoke_result_t<Work>> WithinBound(Work work, int boundMs = 60000) {
  auto done = std::make_shared<std::promise<std::invoke_result_t<Work>>>();
  std::future<std::invoke_result_t<Work>> result = done->get_future();
  std::thread([done, work = std::move(work)] { done->set_value(work()); }).detach();
  if (result.wait_for(std::chrono::milliseconds(boundMs)) != std::future_status::ready) return std::nullopt;
  return result.get();
}

// A line of millions of '-' and '/' is read once, not again from each of
// them: the scan ends at once, and still finds a switch at the end.
TEST(RegistrationSwitchScan, AHugeLineOfSwitchMarksIsScannedOnce) {
  const std::string marks(16u << 20, '/');
  const struct {
    std::vector<std::string> args;
    RegistrationSwitch expected;
  } cases[] = {
      {{"ktvedit", marks}, RegistrationSwitch::None},
      {{"ktvedit", std::string(8u << 20, '-'), marks}, RegistrationSwitch::None},
      {{"ktvedit", marks, "/RegServer"}, RegistrationSwitch::Register},
      {{"ktvedit", marks + "-unregserver"}, RegistrationSwitch::Unregister},
  };
  for (const auto& c : cases) {
    const auto found = WithinBound([&c] { return ScanRegistrationSwitch(c.args); });
    ASSERT_TRUE(found.has_value()) << "the scan did not end";
    EXPECT_EQ(c.expected, *found);
  }
}

TEST(ProgramCommandLine, OptionsAndTheirRefusals) {
  const std::string huge(128u << 10, '/');
  const struct {
    std::vector<std::string> args;
    std::optional<DeviceAddress> device;
    bool demo;
    std::string error;
  } cases[] = {
      {{"ktvedit"}, std::nullopt, false, ""},
      {{"ktvedit", "--demo"}, std::nullopt, true, ""},
      {{"ktvedit", "--device", "127.0.0.1:9"}, DeviceAddress{"127.0.0.1", 9}, false, ""},
      {{"ktvedit", "--device=127.0.0.1"}, DeviceAddress{"127.0.0.1", 8899}, false, ""},
      {{"ktvedit", "--device", "255.255.255.255:65535"}, DeviceAddress{"255.255.255.255", 65535}, false, ""},
      {{"ktvedit", "/RegServer", "--demo"}, std::nullopt, true, ""},
      {{"ktvedit", "--device"}, std::nullopt, false, "--device needs HOST[:PORT]"},
      {{"ktvedit", "--device", "1.2.3"},
       std::nullopt,
       false,
       "not a device address (dotted IPv4, optional port 1-65535): 1.2.3"},
      {{"ktvedit", "--device", huge},
       std::nullopt,
       false,
       "--device value of 131072 characters: an address has at most 21 (dotted IPv4, optional port 1-65535)"},
      {{"ktvedit", "--device=" + huge},
       std::nullopt,
       false,
       "--device value of 131072 characters: an address has at most 21 (dotted IPv4, optional port 1-65535)"},
  };
  for (const auto& c : cases) {
    const CommandLine line = ParseCommandLine(c.args);
    const std::string shown = c.args.back().substr(0, 40);
    EXPECT_EQ(c.device, line.device) << shown;
    EXPECT_EQ(c.demo, line.demo) << shown;
    EXPECT_EQ(c.error, line.error) << shown;
  }
}

TEST_F(AppStart, ARegistrationSwitchEndsStartUpWithoutAWindow) {
  CShellTestRig rig({"ktvedit", "-RegServer"});
  EXPECT_FALSE(rig.Start());
  EXPECT_TRUE(rig.App().EndedBySwitch());
  EXPECT_EQ(nullptr, rig.App().GetMainFrame());
  CPlatformTempDir folder;
  CProgramProcess program({"/UnregServer"}, folder.Path());
  ASSERT_TRUE(program.Started());
  EXPECT_EQ(0, program.WaitExit(60000));
}

TEST_F(AppStart, ASignalShutsTheLinkDownAndReleasesTheUsbClaim) {
  CDevsimHarness sim(DevsimHarnessOptions::UsbOnly());
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  ASSERT_TRUE(PumpUntil([&] { return view.IsConnected() != 0 && g_bOnlineEdit.load() != 0; }));
  const std::string path = sim.HidPath();
  CUsbClaims other(rig.Folder() + "/claims");
  EXPECT_FALSE(other.IsFree(path)) << "claimed while connected";
  CTerminationSignals stopSignals([&rig](int) { rig.App().CloseMainWindow(); });
  ASSERT_TRUE(stopSignals.IsInstalled());
  ::raise(SIGTERM);
  ASSERT_TRUE(PumpUntil([&] { return view.HasShutDownLink(); }));
  EXPECT_EQ(1, stopSignals.Count());
  EXPECT_FALSE(view.Exchange().IsIoThreadAlive());
  EXPECT_TRUE(other.IsFree(path));
  EXPECT_FALSE(rig.App().GetMainFrame()->isVisible());
}

TEST_F(AppStart, SigtermEndsARunningProgramConnectedOverTcp) {
  CDevsimHarness sim;
  CPlatformTempDir folder;
  CProgramProcess program({"--device", "127.0.0.1:" + std::to_string(sim.Port())}, folder.Path());
  ASSERT_TRUE(program.Started());
  ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::Version(), 1, 60000)) << "the program never connected";
  ASSERT_TRUE(sim.Tcp().HasConnection());
  program.Signal(SIGTERM);
  EXPECT_EQ(0, program.WaitExit(60000)) << "ended by the signal's default action, not the orderly exit";
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (sim.Tcp().HasConnection() && std::chrono::steady_clock::now() < end) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  EXPECT_FALSE(sim.Tcp().HasConnection());
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

}  // namespace KTV_SUITE_ID
