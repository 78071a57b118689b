// The program idle while connected: it keeps polling the device, so this
// measures what that costs. The program runs as its own process against
// the simulator on 127.0.0.1 (in this process); once connected and read,
// its CPU time per second of wall time (percent of one core; the program's
// threads only, the simulator's are in this process) and its resident
// memory are reported. Goals: under 2 % and under 80 MB.
#include "platform/KnownFolders.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <dirent.h>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kWindowMs = 5000;

struct ProcessSample {
  double cpuSeconds = 0;
  double residentMb = 0;
};

// CPU time of every thread of the process, in nanoseconds (the scheduler's
// own account: far finer than the 10 ms ticks of /proc/PID/stat), and its
// resident memory.
ProcessSample Sample(pid_t pid) {
  ProcessSample sample;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
      double onCpuNs = 0;
      if (schedstat >> onCpuNs) sample.cpuSeconds += onCpuNs / 1e9;
    }
    closedir(dir);
  }
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  sample.residentMb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  return sample;
}

void BM_ConnectedAndIdle(benchmark::State& state) {
  std::system("mkdir -p /tmp/ktv_bench_idle");
  CDevsimDevice device;
  CDevsimTcpServer server(device);
  std::string error;
  if (!server.Start("127.0.0.1", 0, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  std::vector<std::string> argv = {ProgramFolder() + "/ktvedit", "--device",
                                   "127.0.0.1:" + std::to_string(server.Port())};
  std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                  "KTV_LOOPBACK_ONLY=1",
                                  "KTV_SETTINGS_FILE=/tmp/ktv_bench_idle/settings.ini",
                                  "KTV_USB_CLAIM_DIR=/tmp/ktv_bench_idle/claims",
                                  "XDG_RUNTIME_DIR=/tmp/ktv_bench_idle",
                                  "HOME=/tmp/ktv_bench_idle",
                                  "PATH=/usr/bin:/bin"};
  std::vector<char*> args, envp;
  for (std::string& a : argv) args.push_back(a.data());
  args.push_back(nullptr);
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, args[0], nullptr, nullptr, args.data(), envp.data()) != 0) {
    state.SkipWithError("the program did not start");
    return;
  }
  // Connected and read: the last output block was asked for and polls follow.
  const bool connected = device.Recorder().WaitUntil(
      [](const std::vector<DevsimRecord>& records) {
        int polls = 0;
        bool read = false;
        for (const DevsimRecord& r : records) {
          read = read || DevsimMatch::BlockRead(4, 7).Matches(r.frame);
          if (read && DevsimMatch::IdlePoll().Matches(r.frame)) ++polls;
        }
        return polls >= 20;
      },
      60000);
  double cpuPercent = 0;
  double resident = 0;
  for (auto _ : state) {
    if (!connected) {
      state.SkipWithError("the program did not connect to the simulator");
      break;
    }
    const ProcessSample before = Sample(pid);
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(kWindowMs));
    const ProcessSample after = Sample(pid);
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
    resident = after.residentMb;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_percent_of_one_core"] = cpuPercent;
  state.counters["resident_MB"] = resident;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
}
BENCHMARK(BM_ConnectedAndIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
