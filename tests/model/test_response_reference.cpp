// The fast response code against a plain evaluation kept here: every
// section's magnitude at every grid point with its own cos, sin and log10,
// the dB of the sections added up. Tables of peaks, shelves and every cut
// type, slope and side over the frequency range must agree within 1e-6 dB;
// graph rows and channel sums must agree exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "model/FilterResponse.h"
#include "model/KTVEQ.h"
#include "model/Units.h"

namespace KTV_SUITE_ID {

namespace {

constexpr double kAgreeDb = 1e-6;
constexpr double kGuardDb = 300.0;  // what a ratio without a logarithm gives (zero: -300 dB)

double SectionDbAt(const BiquadSection& s, int i) {
  double w = g_adFreqTable[i] * 6.2831852 / 96000.0;
  double cs = std::cos(w), sn = std::sin(w);
  double b0 = s.b0 / s.a0, b1 = s.b1 / s.a0, b2 = s.b2 / s.a0, a1 = s.a1 / s.a0, a2 = s.a2 / s.a0;
  double nRe = b0 * cs + b1 + b2 * cs, nIm = b0 * sn - b2 * sn;
  double dRe = cs + a1 + a2 * cs, dIm = sn - a2 * sn;
  return 20.0 * std::log10(std::sqrt((nRe * nRe + nIm * nIm) / (dRe * dRe + dIm * dIm)));
}

FilterResponseArray ReferenceCascade(const std::vector<BiquadSection>& sections) {
  FilterResponseArray r{};
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    double sum = 0.0;
    for (const BiquadSection& s : sections) sum += SectionDbAt(s, i);
    r[i] = std::isfinite(sum) ? sum : std::clamp(sum, -kGuardDb, kGuardDb);
  }
  return r;
}

FilterResponseArray ReferencePeak(int hz, double gainDb, double octaves) {
  double f0 = g_adFreqTable[FreqToIndex(hz)];
  double A = std::pow(10.0, gainDb / 40.0);
  double w0 = f0 * 6.544985e-05;
  double alpha = std::sin(w0) * std::sinh(octaves * 0.34657359 * w0 / std::sin(w0));
  BiquadSection s;
  s.b0 = 1.0 + alpha * A;
  s.b1 = -2.0 * std::cos(w0);
  s.b2 = 1.0 - alpha * A;
  s.a0 = 1.0 + alpha / A;
  s.a1 = -2.0 * std::cos(w0);
  s.a2 = 1.0 - alpha / A;
  return ReferenceCascade({s});
}

FilterResponseArray ReferenceShelf(bool low, int slope, int hz, double gainDb) {
  const double factor = low ? (slope == 0 ? 2.0 : 1.2727272727) : (slope == 0 ? 0.4545454546 : 0.76923076923);
  const double S = slope == 0 ? 0.5 : 1.3;
  double w0 = hz * 6.544985e-05 * factor;
  double A = std::pow(10.0, gainDb / 40.0);
  double alpha = std::sin(w0) / 2.0 * std::sqrt((1.0 / S - 1.0) * (1.0 / A + A) + 2.0);
  double beta = 2.0 * std::sqrt(A) * alpha;
  double cs = std::cos(w0);
  BiquadSection s;
  if (low) {
    s = {A * ((A + 1) - (A - 1) * cs + beta), 2 * A * ((A - 1) - (A + 1) * cs), A * ((A + 1) - (A - 1) * cs - beta),
         (A - 1) * cs + A + 1 + beta,         -2 * ((A + 1) * cs + (A - 1)),    (A - 1) * cs + A + 1 - beta};
  } else {
    s = {A * ((A - 1) * cs + A + 1 + beta), -2 * A * ((A + 1) * cs + (A - 1)), A * ((A - 1) * cs + A + 1 - beta),
         (A + 1) - (A - 1) * cs + beta,     2 * ((A - 1) - (A + 1) * cs),      (A + 1) - (A - 1) * cs - beta};
  }
  return ReferenceCascade({s});
}

FilterResponseArray ReferenceCut(bool highPass, int cutType, int slope, int hz) {
  if (highPass ? hz <= 20 : hz >= 20000) return FilterResponseArray{};
  auto all = highPass ? HighPassSections(cutType, slope, hz) : LowPassSections(cutType, slope, hz);
  std::vector<BiquadSection> sections;
  for (const BiquadSection& s : all)
    if (!s.IsUnity()) sections.push_back(s);
  return ReferenceCascade(sections);
}

void ExpectAgrees(const FilterResponseArray& fast, const FilterResponseArray& reference, const std::string& name) {
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i)
    ASSERT_NEAR(fast[i], reference[i], kAgreeDb) << name << " at grid point " << i;
}

const int kBandFreqs[] = {20, 21, 32, 99, 250, 1000, 1010, 4551, 12210, 19000, 19999, 20000};

TEST(ResponseReference, PeaksAgree) {
  for (int hz : kBandFreqs)
    for (double gain : {-15.0, -6.0, -0.1, 0.1, 3.0, 15.0})
      for (double octaves : {0.05, 0.3, 1.0, 2.5, 3.0})
        ExpectAgrees(PeakResponse(hz, gain, octaves), ReferencePeak(hz, gain, octaves),
                     "peak " + std::to_string(hz) + " Hz " + std::to_string(gain) + " dB " + std::to_string(octaves));
}

// Every whole frequency of the range: the peak sits on the grid entry that
// FreqToIndex picks, ties going to the upper entry.
TEST(ResponseReference, PeakCentreIsFreqToIndexForEveryFrequency) {
  for (int hz = 20; hz <= 20000; ++hz) {
    const int centre = FreqToIndex(hz);
    const FilterResponseArray r = PeakResponse(hz, 12.0, 0.3);
    ASSERT_NEAR(r[centre], 12.0, 1e-6) << hz;
    if (centre > 0) {
      ASSERT_LT(r[centre - 1], 11.9) << hz;
    }
    if (centre < FREQ_TABLE_SIZE - 1) {
      ASSERT_LT(r[centre + 1], 11.9) << hz;
    }
  }
}

TEST(ResponseReference, ShelvesAgree) {
  for (int type : {1, 2})
    for (int slope : {0, 1})
      for (int hz : kBandFreqs)
        for (double gain : {-15.0, -3.0, 0.5, 15.0})
          ExpectAgrees(ShelfResponse(type, slope, hz, gain), ReferenceShelf(type == 1, slope, hz, gain),
                       "shelf type " + std::to_string(type) + " slope " + std::to_string(slope) + " " +
                           std::to_string(hz) + " Hz " + std::to_string(gain) + " dB");
}

// Every cut type and slope on both sides, from the off frequency through the
// corners where the stop band lies hundreds of dB down.
TEST(ResponseReference, CutFiltersAgree) {
  const int freqs[] = {20, 21, 40, 80, 315, 1000, 5000, 12000, 18000, 19999, 20000};
  for (int cut = 0; cut <= 2; ++cut)
    for (int slope = 0; slope <= 7; ++slope)
      for (int hz : freqs) {
        std::string tag = " cut " + std::to_string(cut) + " slope " + std::to_string(slope) + " " + std::to_string(hz);
        ExpectAgrees(HighPassResponse(cut, slope, hz), ReferenceCut(true, cut, slope, hz), "hp" + tag);
        ExpectAgrees(LowPassResponse(cut, slope, hz), ReferenceCut(false, cut, slope, hz), "lp" + tag);
      }
}

TEST(ResponseReference, DeepStopBandsKeepTheirValues) {
  // A 48 dB/Oct high-pass near the top of the range is far below -300 dB at
  // the bottom of the grid: the value is the formula's, finite, not a floor.
  FilterResponseArray r = HighPassResponse(2, 7, 19999);
  EXPECT_LT(r[0], -400.0);
  ExpectAgrees(r, ReferenceCut(true, 2, 7, 19999), "48 dB/Oct high-pass at 19999 Hz");
  for (double v : r) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_LE(v, 0.5);
  }
}

// A steep high-pass at the top of the range and boosts at the bottom: the
// channel's curve adds the stop band's true depth, so the boosts do not lift
// it anywhere near 0 dB.
TEST(ResponseReference, DeepStopBandsAddUpInTheChannelSum) {
  CKTVEQ eq;
  eq.BuildMusicBands(15, 32, 20000);
  for (int i = 0; i < eq.GetBandCount(); ++i) {
    eq.GetAt(i)->SetFreq(20, FALSE);
    eq.GetAt(i)->SetGainCode(EQ_GAIN_CODE_MAX);
  }
  CFilter* highPass = eq.GetHighPass();
  highPass->SetCutType(0, FALSE);  // Linkwitz-Riley
  highPass->SetSlope(5, FALSE);    // 36 dB/Oct
  highPass->SetFreq(20000, FALSE);
  const FilterResponseArray reference = ReferenceCut(true, 0, 5, 20000);
  ExpectAgrees(highPass->GetResponse(), reference, "36 dB/Oct Linkwitz-Riley high-pass at 20000 Hz");
  ASSERT_LT(reference[0], -300.0);
  double boosts = 0.0;
  for (int i = 0; i < eq.GetBandCount(); ++i) boosts += eq.GetAt(i)->GetResponse()[0];
  ASSERT_GT(boosts, 300.0);
  const CFilter::Response sum = eq.SumResponse();
  EXPECT_NEAR(sum[0], reference[0] + boosts, kAgreeDb);
  EXPECT_LT(sum[0], -30.0) << "a stop band cut off at -300 dB would let the boosts through";
}

TEST(ResponseReference, SectionsAddOntoTheGivenResponse) {
  struct Case {
    const char* name;
    BiquadSection section;
  } cases[] = {
      {"gain of two", {2.0, 0, 0, 1.0, 0, 0}},
      {"half-scaled", {1.0, 0, 0, 2.0, 0, 0}},
      {"two-pole", {0.2, 0.4, 0.2, 1.0, -0.5, 0.3}},
      {"first order", {1.0, -1.0, 0, 1.3, -0.7, 0}},
  };
  for (const Case& c : cases) {
    FilterResponseArray start{};
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) start[i] = (i % 7) - 3.25;
    FilterResponseArray r = start;
    AddSectionResponse(c.section, r);
    FilterResponseArray ref = ReferenceCascade({c.section});
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) ASSERT_NEAR(r[i], start[i] + ref[i], kAgreeDb) << c.name << " " << i;
  }
  FilterResponseArray r{};
  AddSectionResponse({2.0, 0, 0, 1.0, 0, 0}, r);
  EXPECT_NEAR(r[FREQ_TABLE_SIZE - 1], 20.0 * std::log10(2.0), 1e-12);  // the last point is not left out
}

// A plain gain section gives 20 log10(gain) at every point: the logarithm
// to the last digits across many binades, both sides of its sqrt(2) split.
TEST(ResponseReference, GainSectionsToTheLastDigits) {
  const double gains[] = {1e-14,     3e-9, 1e-7,     0.001, 0.25,     0.5, 0.7071067, 0.70710679,
                          0.7071068, 0.9,  0.999999, 1.0,   1.000001, 1.2, 1.4142135, 1.41421357,
                          1.4142136, 2.0,  3.0,      10.0,  1234.5,   1e7, 1e14,      1e15};
  for (double g : gains) {
    FilterResponseArray r{};
    AddSectionResponse({g, 0, 0, 1.0, 0, 0}, r);
    const double expected = 20.0 * std::log10(g);
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) ASSERT_NEAR(r[i], expected, 1e-11) << g << " at " << i;
  }
}

// Only a ratio without a logarithm is guarded: zero, negative or NaN gives
// -300 dB, infinity +300 dB; the smallest and largest finite ratios, the
// subnormal ones included, give their own values.
TEST(ResponseReference, OnlyRatiosWithoutALogarithmAreGuarded) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const double tiny = std::numeric_limits<double>::denorm_min();
  const struct {
    const char* name;
    BiquadSection section;
    double dB;
  } cases[] = {
      {"zero gain", {0.0, 0, 0, 1.0, 0, 0}, -kGuardDb},
      {"NaN gain", {nan, 0, 0, 1.0, 0, 0}, -kGuardDb},
      {"infinite gain", {inf, 0, 0, 1.0, 0, 0}, kGuardDb},
      {"gain 1e-30", {1e-30, 0, 0, 1.0, 0, 0}, -600.0},
      {"gain 1e-150", {1e-150, 0, 0, 1.0, 0, 0}, -3000.0},
      {"gain 1e150", {1e150, 0, 0, 1.0, 0, 0}, 3000.0},
      // 2^-1070, a subnormal power: only a few bits are left of it, so within 0.5 dB.
      {"subnormal power", {std::sqrt(tiny) * 4.0, 0, 0, 1.0, 0, 0}, -1070.0 * 10.0 * std::log10(2.0)},
  };
  for (const auto& c : cases) {
    FilterResponseArray r{};
    AddSectionResponse(c.section, r);
    const double within = std::abs(c.dB) > 3100.0 ? 0.5 : 1e-9 * std::max(1.0, std::abs(c.dB));
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) ASSERT_NEAR(r[i], c.dB, within) << c.name;
  }
}

// Graph rows around the int limits and the rounding half: height 24 makes
// the scale exactly 1, so row = trunc(12 - dB + 0.5).
TEST(ResponseReference, RowsSaturateAndTruncateLikeDbToY) {
  const double inf = std::numeric_limits<double>::infinity();
  const double rowValues[] = {
      2147483647.0,  2147483647.5,  2147483648.0, 2147483646.5, 2147483646.99, -2147483648.0, -2147483648.5,
      -2147483647.5, -2147483649.0, 0.5,          0.49999999,   -0.5,          -0.75,         1.0,
      -1.0,          100.9,         -100.9,       1e300,        -1e300,        0.0,           -0.0,
  };
  FilterResponseArray dB{};
  int n = 0;
  for (double y : rowValues) dB[n++] = 12.0 - (y - 0.5);
  dB[n++] = inf;
  dB[n++] = -inf;
  dB[n++] = std::nan("");
  dB[n++] = std::numeric_limits<double>::denorm_min();
  for (int i = n; i < FREQ_TABLE_SIZE; ++i) dB[i] = (i - 120) * 0.37;
  for (int height : {24, 240, -240, 0, INT_MAX}) {
    ResponseRows rows = DbToRows(dB, height);
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) ASSERT_EQ(rows[i], DbToY(dB[i], height)) << height << " " << dB[i];
  }
  ResponseRows rows = DbToRows(dB, 24);
  EXPECT_EQ(rows[0], INT_MAX);
  EXPECT_EQ(rows[5], INT_MIN);
  EXPECT_EQ(rows[7], -2147483647);
  EXPECT_EQ(rows[21], INT_MIN);  // +inf dB
  EXPECT_EQ(rows[22], INT_MAX);  // -inf dB
  EXPECT_EQ(rows[23], 0);        // NaN
}

TEST(ResponseReference, PointRowsAreRowsPlusTheTopAndLeaveX) {
  FilterResponseArray dB{};
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) dB[i] = (i - 120) * 0.731 + ((i % 3) - 1) * 1e-9;
  dB[0] = std::nan("");
  dB[1] = 12.5;  // exactly on a half row at height 24
  dB[FREQ_TABLE_SIZE - 1] = -11.5;
  for (int height : {24, 240, 1000, -240})
    for (int top : {10, 0, -7}) {
      std::vector<CPoint> points(FREQ_TABLE_SIZE + 2, CPoint(-3, -3));
      DbToPointRows(dB, height, top, points.data() + 1);
      EXPECT_EQ(points.front(), CPoint(-3, -3));
      EXPECT_EQ(points.back(), CPoint(-3, -3));
      for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
        ASSERT_EQ(points[i + 1].y, DbToY(dB[i], height) + top) << height << " " << top << " " << i;
        ASSERT_EQ(points[i + 1].x, -3);
      }
    }
}

TEST(ResponseReference, PointRowsStopAtTheIntLimits) {
  const double inf = std::numeric_limits<double>::infinity();
  FilterResponseArray dB{};
  dB.fill(-inf);  // rows of +inf
  dB[7] = inf;
  dB[FREQ_TABLE_SIZE - 1] = inf;
  CPoint points[FREQ_TABLE_SIZE];
  DbToPointRows(dB, 24, 10, points);
  EXPECT_EQ(points[0].y, INT_MAX);
  EXPECT_EQ(points[7].y, INT_MIN + 10);  // DbToY gives INT_MIN, the top still fits
  EXPECT_EQ(points[FREQ_TABLE_SIZE - 1].y, INT_MIN + 10);
  DbToPointRows(dB, 24, -10, points);
  EXPECT_EQ(points[0].y, INT_MAX - 10);
  EXPECT_EQ(points[7].y, INT_MIN);
}

// The channel sum is the plain sum in element order, bit for bit, over a
// channel with every element shaped.
TEST(ResponseReference, ChannelSumIsTheSumInElementOrder) {
  CKTVEQ eq;
  eq.BuildMusicBands(30, 32, 20000);
  eq.SetGraphSize(CRect(40, 10, 640, 250));
  for (int i = 0; i < eq.GetBandCount(); ++i) eq.GetAt(i)->SetGainCode(i % 3 ? 260 - i : 130 + i);
  eq.GetHighPass()->SetSlope(5, FALSE);
  eq.GetHighPass()->SetFreq(90, FALSE);
  eq.GetLowPass()->SetSlope(6, FALSE);
  eq.GetLowPass()->SetFreq(9000, FALSE);
  eq.RecalcCurve();
  const CFilter::Response sum = eq.SumResponse();
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    double expected = 0.0;
    for (int k = 0; k < eq.GetSize(); ++k) expected += eq.GetAt(k)->GetResponse()[i];
    ASSERT_EQ(sum[i], expected) << i;
    ASSERT_EQ(eq.GetCurvePoints()[i].y, DbToY(expected, 240) + 10) << i;
    ASSERT_EQ(eq.GetCurvePointsF()[i].Y, DbToYExact(expected, 240) + 10.0) << i;
    for (int k = 0; k < eq.GetSize(); ++k) {
      const CFilter* f = eq.GetAt(k);
      ASSERT_EQ(f->GetPolyline()[i + 1].y, DbToY(f->GetResponse()[i], 240) + 10) << k << " " << i;
    }
  }
}

TEST(ResponseReference, ChannelSumsOfEveryLengthAddInOrder) {
  // Batches of elements: lengths around the batch sizes must not drop or
  // repeat an element.
  for (int bands : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 31}) {
    CKTVEQ eq;
    eq.BuildMusicBands(bands - 1, 32, 20000);
    eq.SetGraphSize(CRect(40, 10, 640, 250));
    for (int i = 0; i < eq.GetBandCount(); ++i) eq.GetAt(i)->SetGainCode(150 + 7 * i);
    eq.GetLowPass()->SetSlope(3, FALSE);
    eq.GetLowPass()->SetFreq(5000, FALSE);
    const CFilter::Response sum = eq.SumResponse();
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      double expected = 0.0;
      for (int k = 0; k < eq.GetSize(); ++k) expected += eq.GetAt(k)->GetResponse()[i];
      ASSERT_EQ(sum[i], expected) << bands << " bands, point " << i;
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
