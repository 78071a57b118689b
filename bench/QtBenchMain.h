// The main of a benchmark program that needs a Qt application: offscreen
// unless the caller chose a platform, then whatever set-up the program needs
// before its benchmarks run. What the set-up returns lives until they end,
// inside the application's life.
#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <type_traits>

template <typename SetUp>
int RunQtBenchmarks(int argc, char** argv, SetUp setUp) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  if constexpr (std::is_void_v<decltype(setUp())>) {
    setUp();
    benchmark::RunSpecifiedBenchmarks();
  } else {
    auto kept = setUp();
    benchmark::RunSpecifiedBenchmarks();
  }
  benchmark::Shutdown();
  return 0;
}
