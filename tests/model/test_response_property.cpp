// Random inputs to the response code, hostile ones included: every value
// stays finite and within the range the formulas reach, agrees with a plain per-point log10 of
// the same sections, graph rows match DbToY one value at a time, and batched
// sums match sums made one response at a time. Also built with ASan and UBSan.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "model/FilterResponse.h"
#include "model/ResponseKernel.h"
#include "model/Units.h"

namespace KTV_SUITE_ID {

namespace {

constexpr double kLimitDb = 300.0;     // no element lifts anything this much
constexpr double kDeepestDb = 1000.0;  // no element cuts anything this much

double PlainSectionDb(const BiquadSection& s, int i) {
  double w = g_adFreqTable[i] * 6.2831852 / 96000.0;
  double cs = std::cos(w), sn = std::sin(w);
  double b0 = s.b0 / s.a0, b1 = s.b1 / s.a0, b2 = s.b2 / s.a0, a1 = s.a1 / s.a0, a2 = s.a2 / s.a0;
  double nRe = b0 * cs + b1 + b2 * cs, nIm = b0 * sn - b2 * sn;
  double dRe = cs + a1 + a2 * cs, dIm = sn - a2 * sn;
  return 10.0 * std::log10((nRe * nRe + nIm * nIm) / (dRe * dRe + dIm * dIm));
}

void ExpectBounded(const FilterResponseArray& r, const char* what) {
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    ASSERT_TRUE(std::isfinite(r[i])) << what << " " << i;
    ASSERT_LE(r[i], kLimitDb) << what << " " << i;
    ASSERT_GE(r[i], -kDeepestDb) << what << " " << i;
  }
}

TEST(ResponseProperty, AnyParametersGiveBoundedCurves) {
  std::mt19937 rng(20261212);
  std::uniform_int_distribution<int> hz(-1000, 70000);
  std::uniform_int_distribution<int> small(-3, 12);
  std::uniform_real_distribution<double> gain(-80.0, 80.0);
  std::uniform_real_distribution<double> octaves(-1.0, 6.0);
  for (int n = 0; n < 1500; ++n) {
    ExpectBounded(PeakResponse(hz(rng), gain(rng), octaves(rng)), "peak");
    ExpectBounded(ShelfResponse(small(rng), small(rng), hz(rng), gain(rng)), "shelf");
    ExpectBounded(HighPassResponse(small(rng), small(rng), hz(rng)), "high-pass");
    ExpectBounded(LowPassResponse(small(rng), small(rng), hz(rng)), "low-pass");
  }
}

// Sections of random, well-behaved coefficients: the fast evaluation and the
// plain one agree wherever the plain value is inside the limits.
TEST(ResponseProperty, RandomSectionsAgreeWithThePlainEvaluation) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> coef(-2.0, 2.0);
  std::uniform_real_distribution<double> pole(-0.95, 0.95);
  std::uniform_real_distribution<double> scale(0.01, 100.0);
  for (int n = 0; n < 400; ++n) {
    // Poles inside the unit circle, so the denominator never vanishes.
    double r = std::abs(pole(rng)), theta = coef(rng) * 1.5;
    BiquadSection s{coef(rng), coef(rng), coef(rng), 1.0, -2.0 * r * std::cos(theta), r * r};
    double k = scale(rng);
    s.b0 *= k, s.b1 *= k, s.b2 *= k, s.a0 *= k, s.a1 *= k, s.a2 *= k;
    FilterResponseArray fast{};
    AddSectionResponse(s, fast);
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      double plain = PlainSectionDb(s, i);
      if (!std::isfinite(plain)) continue;  // a zero on the unit circle
      // Absolute for small values, relative for deep notches.
      ASSERT_NEAR(fast[i], plain, 1e-9 * std::max(1.0, std::abs(plain))) << n << " " << i;
    }
  }
}

TEST(ResponseProperty, RowsMatchDbToYForAnyValue) {
  std::mt19937 rng(99);
  std::uniform_real_distribution<double> wide(-1e12, 1e12);
  std::uniform_real_distribution<double> near(-40.0, 40.0);
  const double specials[] = {std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity(),
                             std::nan(""),
                             -0.0,
                             std::numeric_limits<double>::denorm_min(),
                             1e308,
                             -1e308};
  std::uniform_int_distribution<int> heights(-100000, 100000);
  std::uniform_int_distribution<int> tops(-1000, 1000);
  for (int n = 0; n < 300; ++n) {
    FilterResponseArray dB;
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      switch (rng() % 3) {
        case 0: dB[i] = wide(rng); break;
        case 1: dB[i] = near(rng); break;
        default: dB[i] = specials[rng() % std::size(specials)]; break;
      }
    }
    int height = n % 10 == 0 ? INT_MAX - static_cast<int>(rng() % 3) : heights(rng);
    int top = tops(rng);
    ResponseRows rows = DbToRows(dB, height);
    CPoint points[FREQ_TABLE_SIZE];
    DbToPointRows(dB, height, top, points);
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      int row = DbToY(dB[i], height);
      ASSERT_EQ(rows[i], row) << height << " " << dB[i];
      long long expected = std::clamp(static_cast<long long>(row) + top, static_cast<long long>(INT_MIN),
                                      static_cast<long long>(INT_MAX));
      ASSERT_EQ(points[i].y, expected) << height << " " << top << " " << dB[i];
    }
  }
}

TEST(ResponseProperty, BatchedSumsMatchOneAtATime) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> value(-300.0, 300.0);
  for (int count = 0; count <= 19; ++count) {
    std::vector<FilterResponseArray> items(count);
    for (auto& r : items)
      for (double& v : r) v = value(rng);
    std::vector<const FilterResponseArray*> pointers;
    for (const auto& r : items) pointers.push_back(&r);
    FilterResponseArray start;
    for (double& v : start) v = value(rng);
    FilterResponseArray batched = start, single = start;
    AddResponses(pointers.data(), count, batched);
    for (const auto& r : items) AddResponse(r, single);
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      double plain = start[i];
      for (const auto& r : items) plain += r[i];
      ASSERT_EQ(batched[i], plain) << count << " " << i;
      ASSERT_EQ(single[i], plain) << count << " " << i;
    }
  }
}

// A curve of power ratios from raw bits: mostly the ratios of real curves
// (normal, from deep stop bands to strong boosts), now and then anything at
// all, the two ends of the normal range, zero, subnormals, infinities and NaNs.
double RandomRatio(std::mt19937_64& rng) {
  switch (rng() % 8) {
    case 0: return std::bit_cast<double>(rng());
    case 1: return std::bit_cast<double>(rng() & 0x001FFFFFFFFFFFFFull);  // subnormal up to twice the smallest normal
    case 2: return std::bit_cast<double>(0x7FD0000000000000ull | (rng() & 0x003FFFFFFFFFFFFFull));  // the top octaves
    default: return std::pow(10.0, std::uniform_real_distribution<double>(-80.0, 30.0)(rng));
  }
}

// However a curve's ratios are mixed, the kernel's dB are, bit for bit, the
// guarded form's for each ratio: the curves of normal ratios go through
// unguarded and nothing else does.
TEST(ResponseProperty, TheKernelGivesTheGuardedValueOfEveryRatio) {
  using namespace ResponseKernel;
  std::mt19937_64 rng(34);
  int specialCurves = 0;
  for (int n = 0; n < 20000; ++n) {
    Pair ratio[kPairs];
    const bool mixed = n % 2 == 0;
    for (Pair& pair : ratio) {
      for (int lane = 0; lane < 2; ++lane)
        pair[lane] = mixed && rng() % 64 == 0 ? RandomRatio(rng)
                                              : std::pow(10.0, std::uniform_real_distribution<double>(-60.0, 3.0)(rng));
    }
    FilterResponseArray fast, guarded;
    PowerRatiosToDb(ratio, fast.data());
    StorePairs(guarded.data(), [&](int p) { return GuardedPowerRatioToDb(ratio[p]); });
    ASSERT_EQ(0, std::memcmp(fast.data(), guarded.data(), sizeof fast)) << "curve " << n;
    for (const Pair& pair : ratio)
      if (!(pair[0] >= std::numeric_limits<double>::min() && pair[0] < 1e300)) ++specialCurves;
  }
  EXPECT_GT(specialCurves, 1000) << "the hostile values came up";
}

}  // namespace

}  // namespace KTV_SUITE_ID
