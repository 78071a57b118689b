// Cost of the EQ responses: one band edit with its channel's summed curve,
// and a full recompute of every channel EQ the editor shows (6 music inputs,
// 8 outputs and the microphone). The logarithm of the response kernel is
// also measured side by side with the earlier one, which clamped every
// value to +-300 dB: one element of one and of four sections, and every
// element of the fifteen channels with their sums and graph rows.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "model/Filter.h"
#include "model/FilterResponse.h"
#include "model/KTVEQ.h"
#include "model/ResponseKernel.h"
#include "model/Units.h"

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

// ---- The logarithm side by side with the earlier one ------------------------

using namespace ResponseKernel;

// The earlier logarithm: every ratio lifted to at least 1e-300 first and
// every value clamped to +-300 dB, so a deep stop band stopped at -300 dB.
void EarlierPowerRatiosToDb(const Pair* ratio, double* dB) {
  StorePairs(dB, [ratio](int p) {
    Pair octaves;
    const Pair value = LogOfPowerRatio(AtLeast(ratio[p], Both(1e-300)), octaves);
    return AtLeast(AtMost(value, Both(300.0)), Both(-300.0));
  });
}

struct EarlierLog {
  static void ToDb(const Pair* ratio, double* dB) { EarlierPowerRatiosToDb(ratio, dB); }
};
struct CurrentLog {
  static void ToDb(const Pair* ratio, double* dB) { PowerRatiosToDb(ratio, dB); }
};
// Every value through the guarded form, as the kernel took them before it
// passed the curves of normal ratios straight through.
struct GuardedLog {
  static void ToDb(const Pair* ratio, double* dB) {
    StorePairs(dB, [ratio](int p) { return GuardedPowerRatioToDb(ratio[p]); });
  }
};

template <class Log>
void ElementResponse(const Cascade& c, FilterResponseArray& dB) {
  Pair ratio[kPairs];
  if (CascadePowerRatios(c, ratio))
    Log::ToDb(ratio, dB.data());
  else
    dB.fill(0.0);
}

Cascade CascadeOf(const std::array<BiquadSection, 4>& sections) {
  Cascade c;
  for (const BiquadSection& s : sections) c.Add(s);
  return c;
}

template <class Log>
void TimeElement(benchmark::State& state, const Cascade& c) {
  FilterResponseArray dB;
  for (auto _ : state) {
    ElementResponse<Log>(c, dB);
    benchmark::DoNotOptimize(dB.data());
  }
}

// A peaking band, 6 dB at 1 kHz, one octave wide.
template <class Log>
void BM_OneSectionElement(benchmark::State& state) {
  Cascade c;
  c.Add(PeakSection(1000, 6.0, 1.0));
  TimeElement<Log>(state, c);
}

// A 48 dB/Oct Bessel low-pass at 1 kHz, far down at the top of the range.
template <class Log>
void BM_FourSectionElement(benchmark::State& state) {
  TimeElement<Log>(state, CascadeOf(LowPassSections(1, 7, 1000)));
}

// The cascade an element's response is made of, as the element works it
// out; none for an element without effect.
bool ElementCascade(const CFilter& f, Cascade& c) {
  switch (f.GetType()) {
    case CFilter::TYPE_PEAK:
      if (f.IsOff()) return false;
      c.Add(PeakSection(f.GetFreq(), f.GetGain(), f.GetBandwidth()));
      return true;
    case CFilter::TYPE_LOW_SHELF:
    case CFilter::TYPE_HIGH_SHELF:
      if (f.IsOff()) return false;
      c.Add(ShelfSection(f.GetType(), f.GetSlope(), f.GetFreq(), f.GetGain()));
      return true;
    case CFilter::TYPE_HIGH_PASS:
      if (f.GetFreq() <= FREQ_MIN_HZ) return false;
      c = CascadeOf(HighPassSections(f.GetCutType(), f.GetSlope(), f.GetFreq()));
      return true;
    case CFilter::TYPE_LOW_PASS:
      if (f.GetFreq() >= FREQ_MAX_HZ) return false;
      c = CascadeOf(LowPassSections(f.GetCutType(), f.GetSlope(), f.GetFreq()));
      return true;
    default: return false;
  }
}

// Every element of the fifteen channels worked out again, then each
// channel's sum and its graph rows: the recompute of a preset load, with
// one logarithm or the other.
template <class Log>
void BM_FifteenChannelElements(benchmark::State& state) {
  std::vector<std::vector<Cascade>> channels;
  for (const auto& eq : MakeAllFifteenChannels()) {
    channels.emplace_back();
    for (int i = 0; i < eq->GetSize(); ++i) {
      Cascade c;
      if (ElementCascade(*eq->GetAt(i), c)) channels.back().push_back(c);
    }
  }
  std::vector<FilterResponseArray> elements(64);
  std::vector<const FilterResponseArray*> items(64);
  for (auto _ : state) {
    for (const auto& channel : channels) {
      for (size_t i = 0; i < channel.size(); ++i) {
        ElementResponse<Log>(channel[i], elements[i]);
        items[i] = &elements[i];
      }
      FilterResponseArray sum{};
      AddResponses(items.data(), static_cast<int>(channel.size()), sum);
      benchmark::DoNotOptimize(DbToRows(sum, kPlot.Height()).data());
    }
  }
}

// Each side by side: the earlier logarithm, the current one, every value guarded.
#define KTV_BENCHMARK_LOGS(name)                                       \
  BENCHMARK_TEMPLATE(name, EarlierLog)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_TEMPLATE(name, CurrentLog)->Unit(benchmark::kMicrosecond); \
  BENCHMARK_TEMPLATE(name, GuardedLog)->Unit(benchmark::kMicrosecond)
KTV_BENCHMARK_LOGS(BM_OneSectionElement);
KTV_BENCHMARK_LOGS(BM_FourSectionElement);
KTV_BENCHMARK_LOGS(BM_FifteenChannelElements);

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
