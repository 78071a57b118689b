#include "model/FilterResponse.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "model/Units.h"

namespace {

// Centre angle per hertz. Close to, but not exactly, 2*pi / 96000: the
// curves the device's users know were drawn with this value.
constexpr double kOmegaPerHz = 6.544985e-05;
constexpr double kTwoPi = 6.2831852;
constexpr double kSampleRate = 96000.0;
constexpr double kHalfLn2 = 0.34657359;
constexpr double kZeroGuard = 1e-10;
constexpr int kSections = 4;
constexpr int kCutSlopes = 8;  // 0-7; 8 is off
// No response goes below this or above its negative; keeps log(0) out of the curves.
constexpr double kFloorDb = -300.0;

struct GridAngles {
  std::array<double, FREQ_TABLE_SIZE> cs{};
  std::array<double, FREQ_TABLE_SIZE> sn{};
};

const GridAngles& Angles() {
  static const GridAngles angles = [] {
    GridAngles a;
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      double w = g_adFreqTable[i] * kTwoPi / kSampleRate;
      a.cs[i] = std::cos(w);
      a.sn[i] = std::sin(w);
    }
    return a;
  }();
  return angles;
}

double NonZero(double v) { return v == 0.0 ? kZeroGuard : v; }

double ClampHz(int hz) { return static_cast<double>(std::clamp(hz, FREQ_MIN_HZ, FREQ_MAX_HZ)); }

bool ValidCut(int cutType, int slope) {
  return cutType >= 0 && cutType <= 2 && slope >= 0 && slope < kCutSlopes;
}

// Section values d_k (1 / 2Q) per slope; 0 marks a unity section.
using SectionValues = std::array<double, kSections>;

const SectionValues kLinkwitzRiley[kCutSlopes] = {
    {1.0, 0, 0, 0},
    {1.0, 0, 0, 0},
    {1.0, 0.70422535211, 0, 0},
    {0.70422535211, 0.70422535211, 0, 0},
    {1.0, 0.62, 0.62, 0},
    {1.0, 0.5, 0.5, 0},
    {1.0, 0.453134315, 0.92592592593, 0.453134315},
    {0.92592592593, 0.373134315, 0.92592592593, 0.373134315},
};

// Slope 7 differs between high-pass and low-pass in its first value only.
const SectionValues kButterworthHighPass[kCutSlopes] = {
    {0.70422535, 0, 0, 0},
    {0.70422535, 0, 0, 0},
    {1.0, 0.5, 0, 0},
    {0.92592593, 0.38167939, 0, 0},
    {1.0, 0.8064616129, 0.3086417953, 0},
    {0.96153846, 0.70422535211, 0.2590673575, 0},
    {1.0, 0.90909090909, 0.625, 0.2222222222},
    {0.98039126, 0.83333333, 0.55555556, 0.1953125},
};

const SectionValues kButterworthLowPass[kCutSlopes] = {
    {0.70422535, 0, 0, 0},
    {0.70422535, 0, 0, 0},
    {1.0, 0.5, 0, 0},
    {0.92592593, 0.38167939, 0, 0},
    {1.0, 0.8064616129, 0.3086417953, 0},
    {0.96153846, 0.70422535211, 0.2590673575, 0},
    {1.0, 0.90909090909, 0.625, 0.2222222222},
    {0.98039216, 0.83333333, 0.55555556, 0.1953125},
};

const double kBesselHighPassDivisor[kCutSlopes] = {
    1.2683112435, 1.2683112435, 1.2854981442, 1.5006420029,
    1.3854981442, 1.5554981442, 1.5554981442, 1.679120141,
};

const SectionValues kBesselHighPass[kCutSlopes] = {
    {0.70422535, 0, 0, 0},
    {0.70422535, 0, 0, 0},
    {0.756, 0.72463768, 0, 0},
    {0.96153846, 0.61728395, 0, 0},
    {0.6656, 0.8928571428, 0.54347826, 0},
    {0.980392156, 0.819672131, 0.490196, 0},
    {0.5937, 0.943396226415, 0.757575757576, 0.4424778761},
    {0.98039216, 0.89285714, 0.70422535, 0.40650406},
};

const double kBesselLowPassDivisor[kCutSlopes] = {
    1.3616541287, 1.3616541287, 1.75567236868, 2.1139176749, 1.0, 1.0, 1.0, 3.17961723751,
};

// Analog prototype sections 1 / (c0 s^2 + c1 s + 1) as (c1, c0); c1 = 0 is unity.
struct Prototype {
  double c1 = 0.0;
  double c0 = 0.0;
};
using PrototypeSet = std::array<Prototype, kSections>;

const PrototypeSet kBesselLowPass[kCutSlopes] = {
    PrototypeSet{{{1.0, 0.3333333333}}},
    PrototypeSet{{{1.0, 0.3333333333}}},
    PrototypeSet{{{0.5693712514, 0.154812441}, {0.430628846, 0}}},
    PrototypeSet{{{0.369, 0.087858766}, {0.6278294896, 0.109408}}},
    PrototypeSet{{{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}}},
    PrototypeSet{{{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}}},
    PrototypeSet{{{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}},
    PrototypeSet{{{0.117235677, 0.02064747}, {0.226516664, 0.0259273886},
                  {0.3067559, 0.0294683265}, {0.3494916166, 0.031272257}}},
};

// Odd orders (6, 18, 30, 42 dB/Oct) start with a first-order section.
bool IsOddOrder(int slope) { return slope == 0 || slope == 2 || slope == 4 || slope == 6; }

const SectionValues& CutValues(int cutType, int slope, bool highPass) {
  if (cutType == 0) return kLinkwitzRiley[slope];
  if (cutType == 1) return kBesselHighPass[slope];
  return highPass ? kButterworthHighPass[slope] : kButterworthLowPass[slope];
}

BiquadSection SecondOrderCut(double d, double cs, double sn, bool highPass) {
  BiquadSection s;
  if (d == 0.0) return s;
  s.a0 = NonZero(1.0 + sn * d);
  s.a1 = -2.0 * cs;
  s.a2 = 1.0 - sn * d;
  if (highPass) {
    s.b0 = (1.0 + cs) / 2.0;
    s.b1 = -2.0 * s.b0;
  } else {
    s.b0 = (1.0 - cs) / 2.0;
    s.b1 = 2.0 * s.b0;
  }
  s.b2 = s.b0;
  return s;
}

BiquadSection FirstOrderCut(double d, double k, bool highPass) {
  BiquadSection s;
  if (highPass) {
    s.a0 = NonZero(d * k + 1.0);
    s.a1 = d * k - 1.0;
    s.b0 = 1.0;
    s.b1 = -1.0;
  } else {
    s.a0 = NonZero(k + d);
    s.a1 = k - d;
    s.b0 = k;
    s.b1 = k;
  }
  s.a2 = 0.0;
  s.b2 = 0.0;
  return s;
}

std::array<BiquadSection, kSections> TableCutSections(int cutType, int slope, double f, bool highPass) {
  const SectionValues& d = CutValues(cutType, slope, highPass);
  double w0 = f * kOmegaPerHz;
  double cs = std::cos(w0), sn = std::sin(w0), k = std::tan(w0 / 2.0);
  std::array<BiquadSection, kSections> sections;
  for (int i = 0; i < kSections; ++i) sections[i] = SecondOrderCut(d[i], cs, sn, highPass);
  if (IsOddOrder(slope)) sections[0] = FirstOrderCut(d[0], k, highPass);
  return sections;
}

std::array<BiquadSection, kSections> BesselLowPassSections(int slope, double f) {
  double w0 = f * kOmegaPerHz;
  double k = std::tan(w0 / 2.0);
  double k2 = k * k;
  std::array<BiquadSection, kSections> sections;
  for (int i = 0; i < kSections; ++i) {
    const Prototype& p = kBesselLowPass[slope][i];
    if (p.c1 == 0.0) continue;
    BiquadSection& s = sections[i];
    s.a0 = p.c1 * k + k2 + p.c0;
    s.a1 = 2.0 * k2 - 2.0 * p.c0;
    s.a2 = k2 - p.c1 * k + p.c0;
    s.b0 = k2;
    s.b1 = 2.0 * k2;
    s.b2 = k2;
  }
  return sections;
}

using PowerRatios = std::array<double, FREQ_TABLE_SIZE>;

// A section divided through by a0. |H|^2 at an angle is evaluated with z
// multiplied in: N = b0 z + b1 + b2 / z, D = z + a1 + a2 / z.
struct NormalisedSection {
  double b0, b1, b2, a1, a2;

  explicit NormalisedSection(const BiquadSection& s) {
    double a0 = NonZero(s.a0);
    b0 = s.b0 / a0;
    b1 = s.b1 / a0;
    b2 = s.b2 / a0;
    a1 = s.a1 / a0;
    a2 = s.a2 / a0;
  }

  double PowerRatio(double cs, double sn) const {
    double nRe = b0 * cs + b1 + b2 * cs;
    double nIm = b0 * sn - b2 * sn;
    double dRe = cs + a1 + a2 * cs;
    double dIm = sn - a2 * sn;
    return (nRe * nRe + nIm * nIm) / (dRe * dRe + dIm * dIm);
  }
};

// |H|^2 of one section at every grid point, multiplied into `ratios`.
void MultiplyPowerRatios(const BiquadSection& section, PowerRatios& ratios) {
  const GridAngles& g = Angles();
  const NormalisedSection n(section);
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) ratios[i] *= n.PowerRatio(g.cs[i], g.sn[i]);
}

// 20 log10 |H| = 10 log10 |H|^2. log2 is used because it is several times
// faster than log10 in the C library; the two differ in the last bit only.
double PowerRatioToDb(double ratio) {
  constexpr double kDbPerOctaveOfPower = 3.0102999566398119521;  // 10 log10(2)
  if (!(ratio > 0.0)) return kFloorDb;  // zero or NaN
  return std::clamp(kDbPerOctaveOfPower * std::log2(ratio), kFloorDb, -kFloorDb);
}

FilterResponseArray SumSections(const std::array<BiquadSection, kSections>& sections) {
  // The dB of a cascade is the sum of its sections' dB: one logarithm of
  // the product of their power ratios.
  PowerRatios ratios;
  ratios.fill(1.0);
  bool any = false;
  for (const BiquadSection& s : sections) {
    if (s.IsUnity()) continue;
    MultiplyPowerRatios(s, ratios);
    any = true;
  }
  FilterResponseArray r{};
  if (any)
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) r[i] = PowerRatioToDb(ratios[i]);
  return r;
}

}  // namespace

double FilterLog10(double value) { return std::log10(value); }

void AddSectionResponse(const BiquadSection& section, FilterResponseArray& response) {
  const GridAngles& g = Angles();
  const NormalisedSection n(section);
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) response[i] += PowerRatioToDb(n.PowerRatio(g.cs[i], g.sn[i]));
}

FilterResponseArray PeakResponse(int hz, double gainDb, double octaves) {
  double f0 = g_adFreqTable[FreqToIndex(ClampHz(hz))];
  double A = std::pow(10.0, gainDb / 40.0);
  double w0 = f0 * kOmegaPerHz;
  double alpha = std::sin(w0) * std::sinh(octaves * kHalfLn2 * w0 / std::sin(w0));
  BiquadSection s;
  s.b0 = 1.0 + alpha * A;
  s.b1 = -2.0 * std::cos(w0);
  s.b2 = 1.0 - alpha * A;
  s.a0 = 1.0 + alpha / A;
  s.a1 = -2.0 * std::cos(w0);
  s.a2 = 1.0 - alpha / A;
  FilterResponseArray r{};
  AddSectionResponse(s, r);
  return r;
}

FilterResponseArray ShelfResponse(int type, int slope, int hz, double gainDb) {
  FilterResponseArray r{};
  bool low = type == 1;
  if ((type != 1 && type != 2) || (slope != 0 && slope != 1) || gainDb == 0.0) return r;
  static const double kFactor[2][2] = {{2.0, 1.2727272727}, {0.4545454546, 0.76923076923}};
  static const double kShelfSlope[2] = {0.5, 1.3};
  double w0 = ClampHz(hz) * kOmegaPerHz * kFactor[low ? 0 : 1][slope];
  double S = kShelfSlope[slope];
  double A = std::pow(10.0, gainDb / 40.0);
  double alpha = (std::sin(w0) / 2.0) * std::sqrt((1.0 / S - 1.0) * (1.0 / A + A) + 2.0);
  double beta = 2.0 * std::sqrt(A) * alpha;
  double cs = std::cos(w0);
  BiquadSection s;
  if (low) {
    s.a0 = (A - 1) * cs + A + 1 + beta;
    s.a1 = -2 * ((A + 1) * cs + (A - 1));
    s.a2 = (A - 1) * cs + A + 1 - beta;
    s.b0 = A * ((A + 1) - (A - 1) * cs + beta);
    s.b1 = 2 * A * ((A - 1) - (A + 1) * cs);
    s.b2 = A * ((A + 1) - (A - 1) * cs - beta);
  } else {
    s.a0 = (A + 1) - (A - 1) * cs + beta;
    s.a1 = 2 * ((A - 1) - (A + 1) * cs);
    s.a2 = (A + 1) - (A - 1) * cs - beta;
    s.b0 = A * ((A - 1) * cs + A + 1 + beta);
    s.b1 = -2 * A * ((A + 1) * cs + (A - 1));
    s.b2 = A * ((A - 1) * cs + A + 1 - beta);
  }
  AddSectionResponse(s, r);
  return r;
}

std::array<BiquadSection, 4> HighPassSections(int cutType, int slope, int hz) {
  if (!ValidCut(cutType, slope)) return {};
  double f = ClampHz(hz);
  if (cutType == 1) f = f / kBesselHighPassDivisor[slope];
  return TableCutSections(cutType, slope, f, true);
}

std::array<BiquadSection, 4> LowPassSections(int cutType, int slope, int hz) {
  if (!ValidCut(cutType, slope)) return {};
  double f = ClampHz(hz);
  if (cutType == 1) return BesselLowPassSections(slope, f / kBesselLowPassDivisor[slope]);
  return TableCutSections(cutType, slope, f, false);
}

FilterResponseArray HighPassResponse(int cutType, int slope, int hz) {
  if (hz <= FREQ_MIN_HZ || !ValidCut(cutType, slope)) return FilterResponseArray{};
  return SumSections(HighPassSections(cutType, slope, hz));
}

FilterResponseArray LowPassResponse(int cutType, int slope, int hz) {
  if (hz >= FREQ_MAX_HZ || !ValidCut(cutType, slope)) return FilterResponseArray{};
  return SumSections(LowPassSections(cutType, slope, hz));
}

ResponseRows DbToRows(const FilterResponseArray& dB, int height) {
  const double scale = height / 24.0;
  ResponseRows rows;
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    double y = scale * (12.0 - dB[i]) + 0.5;
    if (std::isnan(y)) rows[i] = 0;
    else if (y >= static_cast<double>(INT_MAX)) rows[i] = INT_MAX;
    else if (y <= static_cast<double>(INT_MIN)) rows[i] = INT_MIN;
    else rows[i] = static_cast<int>(y);
  }
  return rows;
}
