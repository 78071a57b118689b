// The program idle while connected: it keeps polling the device, so this
// measures what that costs. The program runs as its own process against
// the simulator on 127.0.0.1 (in this process); once connected and read,
// its CPU time per second of wall time (percent of one core; the program's
// threads only, the simulator's are in this process) and its resident
// memory are reported. Goals: under 2 % and under 80 MB.
#include "platform/KnownFolders.h"
#include "support/BenchProgramProcess.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kWindowMs = 5000;

void BM_ConnectedAndIdle(benchmark::State& state) {
  CDevsimDevice device;
  CDevsimTcpServer server(device);
  std::string error;
  if (!server.Start("127.0.0.1", 0, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  CBenchProgramProcess program({ProgramFolder() + "/ktvedit", "--device", "127.0.0.1:" + std::to_string(server.Port())},
                               "/tmp/ktv_bench_idle");
  if (!program.Started()) {
    state.SkipWithError("the program did not start");
    return;
  }
  const bool connected = BenchWaitConnectedAndPolling(device);
  double cpuPercent = 0;
  double resident = 0;
  for (auto _ : state) {
    if (!connected) {
      state.SkipWithError("the program did not connect to the simulator");
      break;
    }
    const BenchProcessSample before = program.Sample();
    const auto start = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::milliseconds(kWindowMs));
    const BenchProcessSample after = program.Sample();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    cpuPercent = 100.0 * (after.cpuSeconds - before.cpuSeconds) / wall;
    resident = after.residentMb;
    state.SetIterationTime(wall);
  }
  state.counters["cpu_percent_of_one_core"] = cpuPercent;
  state.counters["resident_MB"] = resident;
  program.Stop();
}
BENCHMARK(BM_ConnectedAndIdle)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
