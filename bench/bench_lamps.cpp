// What the level lamps cost, side by side in one run: the program connected
// to the simulator on 127.0.0.1 (in this process), which moves every lamp
// with every status block at the rate the program polls it, once with the
// Volume page shown (the lamps moving) and once on the Signal Input page,
// which has no lamps (the same link, the same status blocks, nothing
// drawn). Each reports the program's CPU time per second of wall time
// (percent of one core, every thread of the program's process), the status
// blocks a second, and the paints a second of the lamps and of every other
// window: a lamp change repaints the lamps alone. Goals: under 3 % of one
// core with the lamps moving, and no more than 1 % above the figure without.
//
// The program runs as a process of its own: this binary started again with
// --program-page=N --port=P runs the program, connects to the simulator and
// shows page N (0 Signal Input, 2 Volume); SIGUSR1 starts its count of
// paints, SIGTERM ends it, and it prints the counts as it ends.
#include "controls/SLamp.h"
#include "link/DeviceAddress.h"
#include "pages/Pages.h"
#include "platform/KnownFolders.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/TerminationSignals.h"
#include "support/BenchProgramProcess.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

#include <QApplication>
#include <QEvent>

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <thread>

namespace {

constexpr int kWindowMs = 5000;
constexpr const char* kPageOption = "--program-page=";
constexpr const char* kPortOption = "--port=";

// ---- The program's side --------------------------------------------------------------------

std::atomic<long> g_lampPaints{0};
std::atomic<long> g_otherPaints{0};
std::atomic<long> g_lampPaintsBefore{0};
std::atomic<long> g_otherPaintsBefore{0};
std::atomic<bool> g_counting{false};

// SIGUSR1: the measured window starts; what was painted before is left out.
void StartCounting(int) {
  g_lampPaintsBefore.store(g_lampPaints.load());
  g_otherPaintsBefore.store(g_otherPaints.load());
  g_counting.store(true);
}

class CPaintCounter : public QObject {
public:
  std::map<std::string, long> others;  // by class, in the window

protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    if (dynamic_cast<CSLamp*>(watched)) {
      ++g_lampPaints;
    } else {
      ++g_otherPaints;
      if (g_counting.load()) ++others[watched->metaObject()->className()];
    }
    return false;
  }
};

int RunProgramOnPage(int argc, char** argv, int page, int port) {
  QApplication application(argc, argv);
  SetDeviceAddress("127.0.0.1", port);
  CMessageBoxDialogPresenter presenter;
  SetMessageBoxPresenter(&presenter);
  RegisterPages();
  CPaintCounter paints;
  application.installEventFilter(&paints);
  std::signal(SIGUSR1, StartCounting);
  {
    CQRB517App app({argv[0]});
    if (app.InitInstance()) {
      app.GetView()->ShowPage(page, TRUE);
      CTerminationSignals stopSignals([&app](int) { app.CloseMainWindow(); });
      application.exec();
    }
    app.ExitInstance();
  }
  SetMessageBoxPresenter(nullptr);
  std::printf("lamp-paints %ld\nother-paints %ld\n", g_lampPaints.load() - g_lampPaintsBefore.load(),
              g_otherPaints.load() - g_otherPaintsBefore.load());
  for (const auto& [name, count] : paints.others) std::printf("other %s %ld\n", name.c_str(), count);
  return 0;
}

// ---- The benchmark's side --------------------------------------------------------------------

long PrintedCount(const std::string& printed, const std::string& key) {
  std::istringstream lines(printed);
  std::string name;
  long value = 0;
  while (lines >> name) {
    if (name == key && lines >> value) return value;
  }
  return -1;
}

int IdlePolls(CDevsimDevice& device) {
  int polls = 0;
  for (const DevsimRecord& r : device.Recorder().Frames()) polls += DevsimMatch::IdlePoll().Matches(r.frame) ? 1 : 0;
  return polls;
}

void BM_ProgramWithLampsMoving(benchmark::State& state, int page) {
  CDevsimDevice device;
  DevsimOptions options = device.Options();
  options.animateLamps = true;
  device.SetOptions(options);
  CDevsimTcpServer server(device);
  std::string error;
  if (!server.Start("127.0.0.1", 0, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CBenchProgramProcess program({ProgramFolder() + "/bench_lamps", kPageOption + std::to_string(page),
                                kPortOption + std::to_string(server.Port())},
                               "/tmp/ktv_bench_lamps");
  if (!program.Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  const bool connected = BenchWaitConnectedAndPolling(device);
  double cpuPercent = 0, pollsPerSecond = 0, wall = 0;
  for (auto _ : state) {
    if (!connected) {
      state.SkipWithError("the program did not connect to the simulator");
      break;
    }
    program.Signal(SIGUSR1);
    const int pollsBefore = IdlePolls(device);
    const BenchProcessSample before = program.Sample();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(kWindowMs));
    const BenchProcessSample after = program.Sample();
    wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
    pollsPerSecond = (IdlePolls(device) - pollsBefore) / wall;
    state.SetIterationTime(wall);
  }
  const std::string printed = program.Stop();
  state.counters["cpu_percent_of_one_core"] = cpuPercent;
  state.counters["status_blocks_per_s"] = pollsPerSecond;
  if (wall > 0) {
    state.counters["lamp_paints_per_s"] = static_cast<double>(PrintedCount(printed, "lamp-paints")) / wall;
    state.counters["other_paints_per_s"] = static_cast<double>(PrintedCount(printed, "other-paints")) / wall;
  }
  if (PrintedCount(printed, "other-paints") > 0) std::fprintf(stderr, "%s", printed.c_str());
}
BENCHMARK_CAPTURE(BM_ProgramWithLampsMoving, VolumePage, PAGE_LEVEL)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ProgramWithLampsMoving, InputPageWithoutLamps, PAGE_INPUT)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

int OptionValue(int argc, char** argv, const char* option) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], option, std::strlen(option)) == 0) return std::atoi(argv[i] + std::strlen(option));
  }
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  const int page = OptionValue(argc, argv, kPageOption);
  if (page >= 0) return RunProgramOnPage(argc, argv, page, OptionValue(argc, argv, kPortOption));
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
