/*
 * Builds the digital biquad sections of peaking, shelf and cut filters and turns them into dB
 * curves over the g_adFreqTable grid. Builders clamp the frequency to FREQ_MIN_HZ..FREQ_MAX_HZ,
 * convert it to an angle with kOmegaPerHz and fill BiquadSection coefficients. The *Response
 * functions put those sections in a ResponseKernel Cascade, whose power ratios become one dB value
 * per grid point. AddResponses and the row converters walk the grid two points at a time in Pair
 * vectors and handle the last grid point on its own. Only constant tables are shared, so calls may
 * come in any order.
 */
#include "model/FilterResponse.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "model/ResponseKernel.h"
#include "model/Units.h"

using namespace ResponseKernel;

namespace {

// Centre angle per hertz. Close to, but not exactly, 2*pi / 96000: the
// curves the device's users know were drawn with this value.
constexpr double kOmegaPerHz = 6.544985e-05;
// ln(2) / 2, with which PeakSection turns a bandwidth in octaves into alpha.
constexpr double kHalfLn2 = 0.34657359;
constexpr int kCutSlopes = 8;  // 0-7; 8 is off

typedef int PairRows __attribute__((vector_size(8)));

// The grid entry nearest to `hz`, ties to the upper one: FreqToIndex by
// bisection (a band edit runs this on every drag step).
int NearestGridIndex(double hz) {
  const double* begin = g_adFreqTable;
  const double* end = g_adFreqTable + FREQ_TABLE_SIZE;
  // Needs g_adFreqTable in ascending order. lower_bound gives the first entry not below hz, so
  // upper[-1] is the one under it. At or below the first entry the result is 0, and above the last
  // entry it is FREQ_TABLE_SIZE - 1.
  const double* upper = std::lower_bound(begin, end, hz);
  if (upper == begin) return 0;
  if (upper == end) return FREQ_TABLE_SIZE - 1;
  double below = hz - upper[-1];
  double above = *upper - hz;
  int i = static_cast<int>(upper - begin);
  // Strict < sends an exact midpoint to the upper entry; an hz equal to a grid entry gives above =
  // 0 and returns that entry.
  return below < above ? i - 1 : i;
}

double ClampHz(int hz) { return static_cast<double>(std::clamp(hz, FREQ_MIN_HZ, FREQ_MAX_HZ)); }

bool ValidCut(int cutType, int slope) { return cutType >= 0 && cutType <= 2 && slope >= 0 && slope < kCutSlopes; }

// Section values d_k (1 / 2Q) per slope; 0 marks a unity section.
using SectionValues = std::array<double, kSections>;

// Rows by slope. Each nonzero d becomes one section's damping in SecondOrderCut, and for odd
// orders d[0] feeds FirstOrderCut instead.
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

// HighPassSections divides the corner by this entry for a Bessel high-pass: slope 0 at 1000 Hz is
// built at 1000 / 1.2683 ≈ 788.5 Hz.
const double kBesselHighPassDivisor[kCutSlopes] = {
    1.2683112435, 1.2683112435, 1.2854981442, 1.5006420029, 1.3854981442, 1.5554981442, 1.5554981442, 1.679120141,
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

// BesselLowPassSections turns these into digital sections. An entry with c0 = 0 acts as
// first-order, and the {} slots (c1 = 0) stay unity.
const PrototypeSet kBesselLowPass[kCutSlopes] = {
    PrototypeSet{{{1.0, 0.3333333333}}},
    PrototypeSet{{{1.0, 0.3333333333}}},
    PrototypeSet{{{0.5693712514, 0.154812441}, {0.430628846, 0}}},
    PrototypeSet{{{0.369, 0.087858766}, {0.6278294896, 0.109408}}},
    PrototypeSet{{{0.6656, 0}, {1.1402, 0.4128}, {0.6216, 0.3245}}},
    PrototypeSet{{{1.2217, 0.3887}, {0.9686, 0.3505}, {0.5131, 0.2756}}},
    PrototypeSet{{{0.5937, 0}, {1.0944, 0.3395}, {0.8304, 0.3011}, {0.4332, 0.2381}}},
    PrototypeSet{{{0.117235677, 0.02064747},
                  {0.226516664, 0.0259273886},
                  {0.3067559, 0.0294683265},
                  {0.3494916166, 0.031272257}}},
};

// Odd orders (6, 18, 30, 42 dB/Oct) start with a first-order section.
bool IsOddOrder(int slope) { return slope == 0 || slope == 2 || slope == 4 || slope == 6; }

// For cutType 1 this is reached only from HighPassSections, since LowPassSections sends Bessel to
// BesselLowPassSections; Butterworth alone has a table per direction.
const SectionValues& CutValues(int cutType, int slope, bool highPass) {
  if (cutType == 0) return kLinkwitzRiley[slope];
  if (cutType == 1) return kBesselHighPass[slope];
  return highPass ? kButterworthHighPass[slope] : kButterworthLowPass[slope];
}

// alpha = sin(w0) * d, and d = 0 returns the default unity section. Summed at z = 1, the low-pass
// numerator and denominator are both 2(1 - cos w0), giving 0 dB at DC, while the high-pass
// numerator sums to 0.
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

// With k = tan(w0 / 2): high-pass is (1 - z^-1) / ((dk + 1) + (dk - 1) z^-1) and low-pass is k(1 +
// z^-1) / ((k + d) + (k - d) z^-1). a2 and b2 are cleared so the section stays first-order.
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

// All four slots are built second-order, then slot 0 is replaced for odd orders. Linkwitz-Riley
// slope 2 has d = {1.0, 0.704, 0, 0}: a first-order slot 0 with d = 1, a second-order slot 1 and
// two unity slots. At 1000 Hz, w0 = 0.06545 rad.
std::array<BiquadSection, kSections> TableCutSections(int cutType, int slope, double f, bool highPass) {
  const SectionValues& d = CutValues(cutType, slope, highPass);
  double w0 = f * kOmegaPerHz;
  double cs = std::cos(w0), sn = std::sin(w0), k = std::tan(w0 / 2.0);
  std::array<BiquadSection, kSections> sections;
  for (int i = 0; i < kSections; ++i) sections[i] = SecondOrderCut(d[i], cs, sn, highPass);
  if (IsOddOrder(slope)) sections[0] = FirstOrderCut(d[0], k, highPass);
  return sections;
}

// Bilinear transform with k = tan(w0 / 2): putting s = (1 - z^-1) / (k(1 + z^-1)) into the
// prototype and multiplying by k^2(1 + z^-1)^2 gives the a and b below. With c0 = 0 the
// denominator factors as k((k + c1) + (k - c1) z^-1)(1 + z^-1), and the (1 + z^-1) cancels against
// the numerator.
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

// The dB of a cascade: at each grid point one logarithm of the product of
// its sections' |N|^2 over the product of their |D|^2.
FilterResponseArray CascadeResponse(const Cascade& c) {
  FilterResponseArray r;
  // Two passes, ratios then logarithms: each has short chains of dependent
  // steps, so the CPU keeps many grid points in flight at once.
  Pair ratio[kPairs];
  if (CascadePowerRatios(c, ratio))
    PowerRatiosToDb(ratio, r.data());
  else
    r.fill(0.0);
  return r;
}

FilterResponseArray SectionResponse(const BiquadSection& s) {
  Cascade c;
  c.Add(s);
  return CascadeResponse(c);
}

FilterResponseArray SumSections(const std::array<BiquadSection, kSections>& sections) {
  Cascade c;
  for (const BiquadSection& s : sections) c.Add(s);
  return CascadeResponse(c);
}

}  // namespace

double FilterLog10(double value) { return std::log10(value); }

void AddSectionResponse(const BiquadSection& section, FilterResponseArray& response) {
  AddResponse(SectionResponse(section), response);
}

void AddResponse(const FilterResponseArray& add, FilterResponseArray& sum) {
  const FilterResponseArray* items[1] = {&add};
  AddResponses(items, 1, sum);
}

namespace {

// Adds `N` responses in the order given, each pair of sums staying in a
// register across them.
template <int N>
void AddBatch(const FilterResponseArray* const* items, FilterResponseArray& sum) {
  const double* src[N];
  for (int k = 0; k < N; ++k) src[k] = items[k]->data();
  // Each pair of sums is loaded and stored once and takes items 0, 1, ... in order, so the result
  // matches N separate AddResponse calls exactly. The last grid point lies outside the pair loop
  // and is summed singly after it.
  for (int p = 0; p < kFullPairs; ++p) {
    Pair v = LoadPair(sum.data() + 2 * p);
#pragma GCC unroll 4
    for (int k = 0; k < N; ++k) v += LoadPair(src[k] + 2 * p);
    std::memcpy(sum.data() + 2 * p, &v, sizeof v);
  }
  for (int k = 0; k < N; ++k) sum[FREQ_TABLE_SIZE - 1] += src[k][FREQ_TABLE_SIZE - 1];
}

}  // namespace

void AddResponses(const FilterResponseArray* const* items, int count, FilterResponseArray& sum) {
  // Batches of four, then the remainder in one batch: count 7 runs AddBatch<4> then AddBatch<3>. A
  // count of 0 or less adds nothing.
  for (; count >= 4; count -= 4, items += 4) AddBatch<4>(items, sum);
  switch (count) {
    case 3: AddBatch<3>(items, sum); break;
    case 2: AddBatch<2>(items, sum); break;
    case 1: AddBatch<1>(items, sum); break;
    default: break;
  }
}

BiquadSection PeakSection(int hz, double gainDb, double octaves) {
  // The centre is snapped to the grid entry nearest the clamped hz.
  double f0 = g_adFreqTable[NearestGridIndex(ClampHz(hz))];
  // A = 10^(gain / 40), so the centre gain (alpha A) / (alpha / A) = A^2 equals gainDb; 6 dB gives
  // A ≈ 1.413. Zero gain gives A = 1 and equal numerator and denominator, which is a flat section.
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
  return s;
}

FilterResponseArray PeakResponse(int hz, double gainDb, double octaves) {
  return SectionResponse(PeakSection(hz, gainDb, octaves));
}

BiquadSection ShelfSection(int type, int slope, int hz, double gainDb) {
  bool low = type == 1;
  if ((type != 1 && type != 2) || (slope != 0 && slope != 1) || gainDb == 0.0) return BiquadSection{};
  static const double kFactor[2][2] = {{2.0, 1.2727272727}, {0.4545454546, 0.76923076923}};
  static const double kShelfSlope[2] = {0.5, 1.3};
  // kFactor row 0 scales the low shelf's angle and row 1 the high shelf's, with the column chosen
  // by slope.
  double w0 = ClampHz(hz) * kOmegaPerHz * kFactor[low ? 0 : 1][slope];
  double S = kShelfSlope[slope];
  double A = std::pow(10.0, gainDb / 40.0);
  double alpha = (std::sin(w0) / 2.0) * std::sqrt((1.0 / S - 1.0) * (1.0 / A + A) + 2.0);
  double beta = 2.0 * std::sqrt(A) * alpha;
  double cs = std::cos(w0);
  BiquadSection s;
  // At z = 1 the low shelf's b sum is 4A^2(1 - cos w0) and its a sum is 4(1 - cos w0), so the DC
  // gain is A^2, the full gainDb. The high shelf gives the same A^2 at z = -1.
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
  return s;
}

FilterResponseArray ShelfResponse(int type, int slope, int hz, double gainDb) {
  return SectionResponse(ShelfSection(type, slope, hz, gainDb));
}

// Builds sections for any valid hz, including the off frequencies that HighPassResponse makes
// flat. An invalid type or slope gives four unity sections.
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
  // hz at or below FREQ_MIN_HZ is the off state and gives an all-zero dB curve, as an invalid type
  // or slope does.
  if (hz <= FREQ_MIN_HZ || !ValidCut(cutType, slope)) return FilterResponseArray{};
  return SumSections(HighPassSections(cutType, slope, hz));
}

FilterResponseArray LowPassResponse(int cutType, int slope, int hz) {
  if (hz >= FREQ_MAX_HZ || !ValidCut(cutType, slope)) return FilterResponseArray{};
  return SumSections(LowPassSections(cutType, slope, hz));
}

namespace {

// Graph rows of two dB values by the steps of DbToY: NaN gives 0, the rest
// saturates at [low, high] and is truncated toward zero.
struct RowScale {
  Pair scale, low, high;

  // The bounds move in by top so row + top cannot pass an int limit: top = 100 gives high =
  // INT_MAX - 100, and a negative top raises low by as much.
  RowScale(int height, int top)
      : scale(Both(height / 24.0)),
        low(Both(static_cast<double>(INT_MIN) - std::min(top, 0))),
        high(Both(static_cast<double>(INT_MAX) - std::max(top, 0))) {}

  [[gnu::always_inline]] PairRows Rows(Pair dB) const {
    // +12 dB lands on row 0 and -12 dB on row height. Height 240 and 3 dB give 10 * 9 + 0.5 =
    // 90.5, truncated to 90. NaN fails y == y and becomes 0.
    Pair y = scale * (12.0 - dB) + 0.5;
    y = y == y ? y : Both(0.0);
    return __builtin_convertvector(AtLeast(AtMost(y, high), low), PairRows);
  }
};

}  // namespace

ResponseRows DbToRows(const FilterResponseArray& dB, int height) {
  const RowScale rs(height, 0);
  ResponseRows rows;
  for (int p = 0; p < kFullPairs; ++p) {
    const PairRows r = rs.Rows(LoadPair(dB.data() + 2 * p));
    std::memcpy(rows.data() + 2 * p, &r, sizeof r);
  }
  rows[FREQ_TABLE_SIZE - 1] = rs.Rows(Both(dB[FREQ_TABLE_SIZE - 1]))[0];
  return rows;
}

// points must hold FREQ_TABLE_SIZE entries.
void DbToPointRows(const FilterResponseArray& dB, int height, int top, CPoint* points) {
  // Saturating before the offset keeps row + top inside an int.
  const RowScale rs(height, top);
  const PairRows offset = {top, top};
  for (int p = 0; p < kFullPairs; ++p) {
    const PairRows r = rs.Rows(LoadPair(dB.data() + 2 * p)) + offset;
    points[2 * p].y = r[0];
    points[2 * p + 1].y = r[1];
  }
  points[FREQ_TABLE_SIZE - 1].y = rs.Rows(Both(dB[FREQ_TABLE_SIZE - 1]))[0] + top;
}
