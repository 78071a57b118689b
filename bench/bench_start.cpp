// Start-up speed, as a person sees it: from starting the program to the end
// of the first paint of its main window (every window inside it painted),
// offscreen, next to a bare Qt program that opens one empty window of the
// same size (the floor; this benchmark run with --bare-window is that
// program). The program's resident memory after start is reported as a
// counter. The program keeps its drawn images between runs: it is timed as
// it usually starts (the images kept by the start before), and as it starts
// the first time (nothing kept, every image drawn). The three kinds of start
// are taken in turn.
#include "platform/KnownFolders.h"
#include "shell/FirstPaintReporter.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kWidth = 1204;
constexpr int kHeight = 679;

int RunBareWindow(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  CFirstPaintReporter watch;
  app.installEventFilter(&watch);
  window.setGeometry(0, 0, kWidth, kHeight);
  window.show();
  return app.exec();
}

struct RunResult {
  double firstPaintMs = -1;
  double residentMb = 0;
};

double ResidentMegabytesOf(pid_t pid) {
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Starts `argv` with stdout on a pipe; the time until it prints "first-paint".
RunResult TimeToFirstPaint(std::vector<std::string> argv) {
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                  "KTV_LOOPBACK_ONLY=1",
                                  "KTV_EXIT_AFTER_FIRST_PAINT=1",
                                  "KTV_SETTINGS_FILE=/tmp/ktv_bench_start/settings.ini",
                                  "KTV_USB_CLAIM_DIR=/tmp/ktv_bench_start/claims",
                                  "XDG_RUNTIME_DIR=/tmp/ktv_bench_start",
                                  "HOME=/tmp/ktv_bench_start",
                                  "PATH=/usr/bin:/bin"};
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  std::vector<char*> args;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  RunResult result;
  const auto start = std::chrono::steady_clock::now();
  pid_t pid = 0;
  const bool spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data()) == 0;
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  if (spawned) {
    std::string seen;
    char buffer[256];
    ssize_t n = 0;
    while (seen.find("first-paint") == std::string::npos && (n = read(out[0], buffer, sizeof buffer)) > 0) {
      seen.append(buffer, static_cast<size_t>(n));
    }
    if (seen.find("first-paint") != std::string::npos) {
      result.firstPaintMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
      result.residentMb = ResidentMegabytesOf(pid);
    }
    waitpid(pid, nullptr, 0);
  }
  close(out[0]);
  return result;
}

std::string Self() { return ProgramFolder() + "/bench_start"; }
std::string Program() { return ProgramFolder() + "/ktvedit"; }

// Where the program keeps its drawn images under the benchmark's home.
constexpr const char* kImagePack = "/tmp/ktv_bench_start/.cache/ktvedit/images.pack";
constexpr int kRounds = 15;

enum Start { kBareWindow, kProgram, kProgramNothingKept, kStartKinds };

// The starts are taken in turn, round by round (the bare window, the program
// with the images the start before kept, the program with nothing kept), so
// a burst of another program's load on a shared machine falls on all three
// alike; each benchmark then reports its own. One start before the first
// round keeps the images.
const std::vector<RunResult>& StartsOf(Start kind) {
  static const std::array<std::vector<RunResult>, kStartKinds> starts = [] {
    std::system("mkdir -p /tmp/ktv_bench_start");
    TimeToFirstPaint({Program()});
    std::array<std::vector<RunResult>, kStartKinds> all;
    for (int round = 0; round < kRounds; ++round) {
      all[kBareWindow].push_back(TimeToFirstPaint({Self(), "--bare-window"}));
      all[kProgram].push_back(TimeToFirstPaint({Program()}));
      std::remove(kImagePack);
      all[kProgramNothingKept].push_back(TimeToFirstPaint({Program()}));
    }
    return all;
  }();
  return starts[kind];
}

// One start a repetition, in the order they were taken.
void Report(benchmark::State& state, Start kind) {
  static std::array<size_t, kStartKinds> next{};
  const std::vector<RunResult>& starts = StartsOf(kind);
  for (auto _ : state) {
    const RunResult& run = starts[next[kind]++ % starts.size()];
    if (run.firstPaintMs < 0) {
      state.SkipWithError("no first paint");
      return;
    }
    state.SetIterationTime(run.firstPaintMs / 1000.0);
    state.counters["resident_MB"] = run.residentMb;
  }
}

// The median and the least of 15 say more than a mean on a shared machine,
// where another program's burst can double a start.
double Least(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }

// Fifteen starts, one a repetition, reported as mean, median and least.
void FifteenStarts(benchmark::internal::Benchmark* b) {
  b->UseManualTime()
      ->Unit(benchmark::kMillisecond)
      ->Iterations(1)
      ->Repetitions(kRounds)
      ->ComputeStatistics("min", Least)
      ->ReportAggregatesOnly(true);
}

void BM_BareQtWindowFirstPaint(benchmark::State& state) { Report(state, kBareWindow); }
BENCHMARK(BM_BareQtWindowFirstPaint)->Apply(FifteenStarts);

// A start with the images the start before kept.
void BM_ProgramFirstPaint(benchmark::State& state) { Report(state, kProgram); }
BENCHMARK(BM_ProgramFirstPaint)->Apply(FifteenStarts);

// The first start: no image kept, every image drawn.
void BM_ProgramFirstPaintNothingKept(benchmark::State& state) { Report(state, kProgramNothingKept); }
BENCHMARK(BM_ProgramFirstPaintNothingKept)->Apply(FifteenStarts);

}  // namespace

int main(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--bare-window") == 0) return RunBareWindow(argc, argv);
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
