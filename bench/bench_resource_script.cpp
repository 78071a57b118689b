// What loading the resource script costs the program at start: reading the
// compiled script the build embedded, beside what merging the JSON files
// themselves costs (the work the build now does once).
#include "QtBenchMain.h"
#include <benchmark/benchmark.h>

#include "platform/qt/ResourceScript.h"

namespace {

// The program's start: the embedded compiled script into the tables.
void BM_LoadCompiledScript(benchmark::State& state) {
  for (auto _ : state) {
    CResourceScript script;
    script.LoadEmbedded();
    benchmark::DoNotOptimize(script.Dialogs().size());
  }
}

// The build's work: every JSON file read, checked and merged.
void BM_MergeSourceFiles(benchmark::State& state) {
  const std::vector<QString> files = CResourceScript::SourceFiles(":/res");
  for (auto _ : state) {
    CResourceScript script;
    script.LoadSources(files);
    benchmark::DoNotOptimize(script.Dialogs().size());
  }
}

BENCHMARK(BM_LoadCompiledScript)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeSourceFiles)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return RunQtBenchmarks(argc, argv, [] {});
}
