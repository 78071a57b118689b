// Cost of the EQ responses: one band edit with its channel's summed curve,
// and a full recompute of every channel EQ the editor shows (6 music inputs,
// 8 outputs and the microphone).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/FilterResponse.h"
#include "model/KTVEQ.h"

namespace {

const CRect kPlot(40, 10, 640, 250);

std::unique_ptr<CKTVEQ> MakeMusicEq() {
  auto eq = std::make_unique<CKTVEQ>();
  eq->BuildMusicBands(30, 32, 20000);
  eq->SetGraphSize(kPlot);
  return eq;
}

// Every band lifted or cut so no response is skipped as flat.
void ShapeAllBands(CKTVEQ& eq) {
  for (int i = 0; i < eq.GetBandCount(); ++i) eq.GetAt(i)->SetGainCode(i % 2 ? 260 : 140);
  eq.GetHighPass()->SetSlope(7, FALSE);
  eq.GetHighPass()->SetFreq(80, FALSE);
  eq.GetLowPass()->SetSlope(7, FALSE);
  eq.GetLowPass()->SetFreq(12000, FALSE);
}

void BM_OneBandWithChannelCurve(benchmark::State& state) {
  auto eq = MakeMusicEq();
  ShapeAllBands(*eq);
  CFilter* band = eq->GetAt(17);
  int code = 250;
  for (auto _ : state) {
    code = code == 250 ? 251 : 250;
    band->SetGainCode(code);
    eq->RecalcCurve();
    benchmark::DoNotOptimize(eq->GetCurvePoints().data());
  }
}
BENCHMARK(BM_OneBandWithChannelCurve)->Unit(benchmark::kMicrosecond);

std::vector<std::unique_ptr<CKTVEQ>> MakeAllFifteenChannels() {
  std::vector<std::unique_ptr<CKTVEQ>> eqs;
  for (int i = 0; i < 6; ++i) eqs.push_back(MakeMusicEq());
  for (int i = 0; i < 8; ++i) {
    auto eq = std::make_unique<CKTVEQ>();
    eq->BuildOutBands(30, 32, 12, 20, 20000);
    eq->SetGraphSize(kPlot);
    eqs.push_back(std::move(eq));
  }
  auto mic = std::make_unique<CKTVEQ>();
  mic->BuildMicBands(8, 10, 20000);
  mic->SetGraphSize(kPlot);
  eqs.push_back(std::move(mic));
  for (auto& eq : eqs) ShapeAllBands(*eq);
  return eqs;
}

void BM_AllFifteenChannels(benchmark::State& state) {
  std::vector<std::unique_ptr<CKTVEQ>> eqs = MakeAllFifteenChannels();
  for (auto _ : state) {
    for (auto& eq : eqs) {
      for (int i = 0; i < eq->GetSize(); ++i) eq->GetAt(i)->CalcResponse();
      eq->RecalcCurve();
      benchmark::DoNotOptimize(eq->GetCurvePoints().data());
    }
  }
}
BENCHMARK(BM_AllFifteenChannels)->Unit(benchmark::kMicrosecond);

// A preset load: every element of every channel takes new parameters (gain,
// bandwidth, frequency, cut slope and type), each setter recomputing its
// element, then every channel sums its curve.
void BM_PresetLoadAllChannels(benchmark::State& state) {
  std::vector<std::unique_ptr<CKTVEQ>> eqs = MakeAllFifteenChannels();
  int round = 0;
  for (auto _ : state) {
    round = (round + 1) % 4;
    for (auto& eq : eqs) {
      for (int i = 0; i < eq->GetBandCount(); ++i) {
        CFilter* band = eq->GetAt(i);
        band->SetGainCode(120 + 40 * round + i % 7);
        band->SetBwCode(40 + 30 * round);
        band->SetFreq(band->GetFreq() + (round % 2 ? 3 : -3), FALSE);
      }
      for (CFilter* cut : {eq->GetHighPass(), eq->GetLowPass()}) {
        cut->SetCutType(round % 3, FALSE);
        cut->SetSlope(4 + round, FALSE);
      }
      eq->RecalcCurve();
      benchmark::DoNotOptimize(eq->GetCurvePoints().data());
    }
  }
}
BENCHMARK(BM_PresetLoadAllChannels)->Unit(benchmark::kMicrosecond);

void BM_PeakResponse(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(PeakResponse(1000, 6.0, 1.0));
}
BENCHMARK(BM_PeakResponse)->Unit(benchmark::kMicrosecond);

void BM_BesselLowPass48(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LowPassResponse(1, 7, 1000));
}
BENCHMARK(BM_BesselLowPass48)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
