// Start-up's reading of the command line with one long argument of '/'
// characters (the registration-switch scan and the program's own options),
// from 1 KiB to the 128 KiB a single argument may hold: the time stays flat.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "shell/CommandLine.h"
#include "shell/RegistrationSwitch.h"

namespace {

std::vector<std::string> LineOfMarks(benchmark::State& state) {
  return {"ktvedit", std::string(static_cast<std::size_t>(state.range(0)), '/')};
}

void BM_RegistrationSwitchScan(benchmark::State& state) {
  const std::vector<std::string> args = LineOfMarks(state);
  for (auto _ : state) benchmark::DoNotOptimize(ScanRegistrationSwitch(args));
}
BENCHMARK(BM_RegistrationSwitchScan)->RangeMultiplier(8)->Range(1 << 10, 128 << 10);

void BM_ProgramOptions(benchmark::State& state) {
  std::vector<std::string> args = LineOfMarks(state);
  args.insert(args.begin() + 1, "--device");
  for (auto _ : state) benchmark::DoNotOptimize(ParseCommandLine(args));
}
BENCHMARK(BM_ProgramOptions)->RangeMultiplier(8)->Range(1 << 10, 128 << 10);

}  // namespace

BENCHMARK_MAIN();
