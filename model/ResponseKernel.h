// The numeric kernel behind the EQ responses: a cascade of biquad sections
// evaluated at the 241 grid frequencies two points at a time, first the
// power ratio |H|^2 at every point, then its logarithm in dB. FilterResponse
// builds the sections of each filter and uses this; the benchmarks compare
// logarithms on the same ratios.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "model/FilterResponse.h"

namespace ResponseKernel {

constexpr double kTwoPi = 6.2831852;
constexpr double kSampleRate = 96000.0;
constexpr double kZeroGuard = 1e-10;
constexpr int kSections = 4;
// What a ratio without a logarithm gives: zero, negative or NaN the floor,
// infinity the ceiling. Finite ratios are not limited.
constexpr double kFloorDb = -300.0;
constexpr double kCeilingDb = 300.0;

// Grid points are evaluated two at a time. GCC and Clang lower these vector
// types to SSE2 on x86-64 (every x86-64 CPU has it) and to plain scalar code
// where no vector unit exists; no particular CPU is assumed.
typedef double Pair __attribute__((vector_size(16)));
typedef unsigned long long PairBits __attribute__((vector_size(16)));

// 121 pairs; the last one holds the top grid point twice.
constexpr int kPairs = (FREQ_TABLE_SIZE + 1) / 2;
constexpr int kFullPairs = FREQ_TABLE_SIZE / 2;

constexpr Pair Both(double v) { return Pair{v, v}; }

// Lane by lane; a NaN in `v` gives `limit`. On x86-64 these are single
// SSE2 instructions (GCC does not find them itself when `limit` is a constant).
#if defined(__SSE2__)
[[gnu::always_inline]] inline Pair AtLeast(Pair v, Pair limit) { return _mm_max_pd(v, limit); }
[[gnu::always_inline]] inline Pair AtMost(Pair v, Pair limit) { return _mm_min_pd(v, limit); }
#else
[[gnu::always_inline]] inline Pair AtLeast(Pair v, Pair limit) { return v > limit ? v : limit; }
[[gnu::always_inline]] inline Pair AtMost(Pair v, Pair limit) { return v < limit ? v : limit; }
#endif

inline Pair LoadPair(const double* p) {
  Pair v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// Writes the pairs of one curve; the odd last point takes the first lane.
template <typename PairValue>
inline void StorePairs(double* out, PairValue value) {
  for (int p = 0; p < kFullPairs; ++p) {
    const Pair v = value(p);
    std::memcpy(out + 2 * p, &v, sizeof v);
  }
  out[FREQ_TABLE_SIZE - 1] = value(kPairs - 1)[0];
}

struct GridAngles {
  Pair cs[kPairs];
  Pair sn[kPairs];
};

inline const GridAngles& Angles() {
  static const GridAngles angles = [] {
    GridAngles a;
    for (int i = 0; i < 2 * kPairs; ++i) {
      double w = g_adFreqTable[std::min(i, FREQ_TABLE_SIZE - 1)] * kTwoPi / kSampleRate;
      a.cs[i / 2][i % 2] = std::cos(w);
      a.sn[i / 2][i % 2] = std::sin(w);
    }
    return a;
  }();
  return angles;
}

inline double NonZero(double v) { return v == 0.0 ? kZeroGuard : v; }

// A section divided through by a0, in the form evaluated at each angle:
// with z multiplied in, N = (b0 + b2) cs + b1 + j (b0 - b2) sn and
// D = (1 + a2) cs + a1 + j (1 - a2) sn. Written this way rather than as a
// polynomial in cos w and cos 2w, which loses most of its digits where a
// cut filter's zeros or poles sit near z = 1. Each term is held in both
// lanes, ready for the pairs of grid points.
struct SectionTerms {
  Pair nCos, nConst, nSin;
  Pair dCos, dConst, dSin;

  SectionTerms() = default;
  explicit SectionTerms(const BiquadSection& s) {
    double a0 = NonZero(s.a0);
    double b0 = s.b0 / a0, b1 = s.b1 / a0, b2 = s.b2 / a0, a1 = s.a1 / a0, a2 = s.a2 / a0;
    nCos = Both(b0 + b2);
    nConst = Both(b1);
    nSin = Both(b0 - b2);
    dCos = Both(1.0 + a2);
    dConst = Both(a1);
    dSin = Both(1.0 - a2);
  }
};

// Up to four sections; unity ones are left out, they add exactly 0 dB.
struct Cascade {
  SectionTerms terms[kSections];
  int count = 0;

  void Add(const BiquadSection& s) {
    if (!s.IsUnity()) terms[count++] = SectionTerms(s);
  }
};

// Power ratio of a cascade of `N` sections at every pair of grid points. The
// count is a template argument so that each case is one straight loop.
template <int N>
inline void CascadeRatios(const SectionTerms* terms, Pair* ratio) {
  const GridAngles& g = Angles();
  for (int p = 0; p < kPairs; ++p) {
    const Pair cs = g.cs[p], sn = g.sn[p];
    Pair num = Both(1.0), den = Both(1.0);
    for (int k = 0; k < N; ++k) {
      const SectionTerms& t = terms[k];
      const Pair nRe = t.nCos * cs + t.nConst, nIm = t.nSin * sn;
      const Pair dRe = t.dCos * cs + t.dConst, dIm = t.dSin * sn;
      num *= nRe * nRe + nIm * nIm;
      den *= dRe * dRe + dIm * dIm;
    }
    ratio[p] = num / den;
  }
}

// The cascade's power ratio at every pair of grid points; false (nothing
// written) for a cascade without sections.
inline bool CascadePowerRatios(const Cascade& c, Pair* ratio) {
  switch (c.count) {
    case 1: CascadeRatios<1>(c.terms, ratio); return true;
    case 2: CascadeRatios<2>(c.terms, ratio); return true;
    case 3: CascadeRatios<3>(c.terms, ratio); return true;
    case 4: CascadeRatios<4>(c.terms, ratio); return true;
    default: return false;
  }
}

// 10 log10 of a power ratio, two at a time. The logarithm splits the ratio
// into 2^e * m with m in [sqrt(1/2), sqrt(2)) and takes ln m = 2 atanh(s),
// s = (m - 1) / (m + 1), |s| <= 0.172, from a short polynomial good to a
// few 1e-14 dB. Exact for a normal, finite, positive ratio; `octaves` gets
// e, which lies in [-1021, 1023] for every such ratio away from the two
// ends of the normal range, and outside it for everything else (zero,
// subnormal, negative, NaN, infinity), so a caller can tell from e alone
// whether a value needs the guarded form.
[[gnu::always_inline]] inline Pair LogOfPowerRatio(Pair ratio, Pair& octaves) {
  constexpr double kDbPerOctaveOfPower = 3.0102999566398119521;  // 10 log10(2)
  constexpr double kDbPerNeperOfPower = 4.3429448190325182765;   // 10 / ln(10)
  constexpr unsigned long long kSqrtHalfBits = 0x3FE6A09E667F3BCDull;
  constexpr unsigned long long kOneBits = 0x3FF0000000000000ull;
  constexpr unsigned long long kMantissaBits = 0x000FFFFFFFFFFFFFull;
  constexpr unsigned long long kTwoTo52Bits = 0x4330000000000000ull;
  constexpr double kTwoTo52PlusBias = 4503599627370496.0 + 1023.0;

  // Adding (1 - sqrt(1/2)) to the bits carries into the exponent exactly
  // when the mantissa is at least sqrt(2) / 2.
  const PairBits t = reinterpret_cast<PairBits>(ratio) + (kOneBits - kSqrtHalfBits);
  octaves = reinterpret_cast<Pair>((t >> 52) | kTwoTo52Bits) - Both(kTwoTo52PlusBias);
  const Pair m = reinterpret_cast<Pair>((t & kMantissaBits) + kSqrtHalfBits);

  const Pair f = m - 1.0;
  const Pair s = f / (f + 2.0);
  // atanh(s) / s = 1 + z/3 + z^2/5 + ..., z = s^2 <= (3 - 2 sqrt(2))^2: a
  // Chebyshev fit of degree 5 in z, relative error below 3e-14. Evaluated in
  // pairs of terms so that the steps do not all wait on each other.
  // The coefficients carry the dB per half neper, 20 / ln(10).
  constexpr double u = 2.0 * kDbPerNeperOfPower;
  constexpr double k0 = 0.9999999999999736 * u, k1 = 0.3333333333978963 * u, k2 = 0.1999999744591619 * u;
  constexpr double k3 = 0.14286083072937864 * u, k4 = 0.11087124955038745 * u, k5 = 0.09804047819876527 * u;
  const Pair z = s * s;
  const Pair z2 = z * z;
  const Pair seriesDb = (k0 + k1 * z) + z2 * ((k2 + k3 * z) + z2 * (k4 + k5 * z));
  return octaves * kDbPerOctaveOfPower + s * seriesDb;
}

// Every finite positive ratio gives its own value, however small: the far
// stop band of a steep cut filter lies near -500 dB, and a channel's curve
// adds it to the other elements. Only a ratio without a logarithm is
// guarded: zero, negative and NaN give the floor, infinity the ceiling.
[[gnu::always_inline]] inline Pair GuardedPowerRatioToDb(Pair ratio) {
  constexpr double kDbPerOctaveOfPower = 3.0102999566398119521;
  constexpr double kSmallestNormal = std::numeric_limits<double>::min();
  constexpr double kInfinity = std::numeric_limits<double>::infinity();
  constexpr double kSubnormalScale = 18446744073709551616.0;  // 2^64
  constexpr double kSubnormalOctaves = 64.0;

  // Subnormals are scaled into the normal range and their octaves taken back.
  const auto subnormal = ratio < Both(kSmallestNormal);
  Pair octaves;
  const Pair dB = LogOfPowerRatio(subnormal ? ratio * kSubnormalScale : ratio, octaves) -
                  (subnormal ? Both(kSubnormalOctaves * kDbPerOctaveOfPower) : Both(0.0));
  const auto hasLog = (ratio > Both(0.0)) & (ratio < Both(kInfinity));
  const Pair guarded = ratio == Both(kInfinity) ? Both(kCeilingDb) : Both(kFloorDb);
  return hasLog ? dB : guarded;
}

// The dB of every pair of ratios. The ratios of a real curve are normal
// numbers, so one pass takes each logarithm as it is and only notes the
// smallest and largest exponent; a curve with any other value (zero, a
// subnormal, an infinity or NaN, a number at the very ends of the range)
// is written again with the guarded form.
inline void PowerRatiosToDb(const Pair* ratio, double* dB) {
  constexpr double kLowestPlainOctave = -1021.0, kHighestPlainOctave = 1023.0;
  Pair lowest = Both(0.0), highest = Both(0.0);
  StorePairs(dB, [&](int p) {
    Pair octaves;
    const Pair value = LogOfPowerRatio(ratio[p], octaves);
    lowest = AtMost(lowest, octaves);
    highest = AtLeast(highest, octaves);
    return value;
  });
  const double low = std::min(lowest[0], lowest[1]), high = std::max(highest[0], highest[1]);
  if (low >= kLowestPlainOctave && high <= kHighestPlainOctave) return;
  StorePairs(dB, [ratio](int p) { return GuardedPowerRatioToDb(ratio[p]); });
}

}  // namespace ResponseKernel
