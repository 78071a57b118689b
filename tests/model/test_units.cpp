// Frequency grid, Q table, gain and bandwidth codes, graph scales, delay
// steps, ratio snapping and locale-independent number texts.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "model/Units.h"
#include "support/ModelCommaLocale.h"

namespace KTV_SUITE_ID {

namespace {

// Every lookup and scale below is expected to map NaN and the infinities to a fixed end of its
// range rather than fail. For example, NaN gives index 0 and +infinity gives index 240.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// ---- Tables --------------------------------------------------------------

TEST(FreqTable, RisesStrictlyFromBelowTwentyHertzToTwentyKilohertz) {
  // Spot values pin both ends and the 1 kHz and 5 kHz points. The pairs 56/57 and 76/77 are
  // checked on both sides, and index 57 (102.0) is the first whole-hertz entry that the midpoint
  // test below starts from.
  EXPECT_DOUBLE_EQ(g_adFreqTable[0], 19.7);
  EXPECT_DOUBLE_EQ(g_adFreqTable[56], 99.2);
  EXPECT_DOUBLE_EQ(g_adFreqTable[57], 102.0);
  EXPECT_DOUBLE_EQ(g_adFreqTable[76], 179.0);
  EXPECT_DOUBLE_EQ(g_adFreqTable[77], 182.0);
  EXPECT_DOUBLE_EQ(g_adFreqTable[136], 1000.0);
  EXPECT_DOUBLE_EQ(g_adFreqTable[192], 5000.0);
  EXPECT_DOUBLE_EQ(g_adFreqTable[240], 20000.0);
  for (int i = 1; i < FREQ_TABLE_SIZE; ++i) EXPECT_LT(g_adFreqTable[i - 1], g_adFreqTable[i]) << "index " << i;
  // About 1/24 octave per step: no step is below 1.5 % or above 4.5 %.
  for (int i = 1; i < FREQ_TABLE_SIZE; ++i) {
    // For example, 102.0 / 99.2 is about 1.028, close to 2^(1/24), which is about 1.029.
    double ratio = g_adFreqTable[i] / g_adFreqTable[i - 1];
    EXPECT_GT(ratio, 1.015) << "index " << i;
    EXPECT_LT(ratio, 1.045) << "index " << i;
  }
}

TEST(QTable, HoldsTheTellingRowsAndFallsStrictly) {
  struct Row {
    int code;
    double q;
  } rows[] = {{0, 28.852}, {1, 24.043},  {10, 9.614},  {50, 2.607},
              {95, 1.414}, {100, 1.344}, {200, 0.648}, {295, 0.404}};
  for (const auto& r : rows) EXPECT_DOUBLE_EQ(g_adQTable[r.code], r.q) << "code " << r.code;
  for (int k = 1; k < Q_TABLE_SIZE; ++k) EXPECT_LT(g_adQTable[k], g_adQTable[k - 1]) << "code " << k;
  // Every entry is the formula to three decimals.
  for (int k = 0; k < Q_TABLE_SIZE; ++k) {
    // n is the bandwidth in octaves of code k. Code 95 gives n = 1.0, so q = sqrt(2) / (2 - 1),
    // about 1.414, which matches the row {95, 1.414}.
    double n = 0.05 + 0.01 * k;
    double q = std::sqrt(std::pow(2.0, n)) / (std::pow(2.0, n) - 1);
    // 0.0005 is half a unit in the third decimal, so a table entry rounded to three places always
    // passes. The extra 1e-9 absorbs floating error when the exact value lies on a half.
    EXPECT_NEAR(g_adQTable[k], q, 0.0005 + 1e-9) << "code " << k;
  }
}

// ---- Frequency lookups -----------------------------------------------------

TEST(FreqToIndex, FindsTheNearestGridEntryWithTiesGoingUp) {
  struct Case {
    double hz;
    int index;
  } cases[] = {
      {1000, 136}, {1015, 137},  {1014.9, 136}, {5, 0},      {0, 0},       {-3, 0},
      {19.7, 0},   {20, 1},      {180.5, 77},   {180.4, 76}, {20000, 240}, {20001, 240},
      {1e9, 240},  {19800, 240}, {19792, 239},  {kNaN, 0},   {kInf, 240},  {-kInf, 0},
  };
  // Only the boundaries need checking here. 179 and 182 are neighbours, so their midpoint 180.5
  // goes up to 77 and 180.4 stays at 76. Anything below 19.7, including 0, negatives, NaN and
  // -infinity, gives 0. Anything above 20000, including +infinity, gives 240.
  for (const auto& c : cases) EXPECT_EQ(FreqToIndex(c.hz), c.index) << c.hz << " Hz";
}

TEST(FreqToIndex, EveryGridPointAndEveryIntegerMidpoint) {
  // Each grid value must map back to its own index, so repeated lookups never drift.
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) EXPECT_EQ(FreqToIndex(g_adFreqTable[i]), i) << "index " << i;
  // From 102 Hz up the grid is whole hertz, so midpoints are exact ties.
  for (int i = 57; i < FREQ_TABLE_SIZE - 1; ++i) {
    double mid = (g_adFreqTable[i] + g_adFreqTable[i + 1]) / 2;
    EXPECT_EQ(FreqToIndex(mid), i + 1) << "tie between " << g_adFreqTable[i] << " and " << g_adFreqTable[i + 1];
    // Steps are at least 1.5 %, so from 102 Hz up the half-gap is over 0.75 Hz. A point 0.25 Hz
    // below the middle therefore still lies nearer entry i.
    EXPECT_EQ(FreqToIndex(mid - 0.25), i) << "just below the middle of index " << i;
  }
}

// ---- Codes ---------------------------------------------------------------

TEST(Codes, GainAndBandwidthConversions) {
  // Code 200 is 0 dB and codes 0 to 400 span -20 to +20 dB, which is 0.1 dB per code.
  EXPECT_DOUBLE_EQ(EqGainCodeToDb(200), 0.0);
  EXPECT_DOUBLE_EQ(EqGainCodeToDb(0), -20.0);
  EXPECT_DOUBLE_EQ(EqGainCodeToDb(400), 20.0);
  struct GainCase {
    double dB;
    int code;
  } gains[] = {{0, 200}, {12, 320}, {-12, 80}, {1.26, 213}, {-1.26, 187}, {100, 400}, {-100, 0}, {kNaN, 200}};
  // 12 dB gives 200 + 120 = 320. 1.26 dB gives 212.6, which rounds to 213, and -1.26 dB gives
  // 187.4, which rounds to 187. Out-of-range values clamp to 0 or 400, and NaN falls back to the 0
  // dB code.
  for (const auto& g : gains) EXPECT_EQ(EqDbToGainCode(g.dB), g.code) << g.dB << " dB";
  // A round trip over every code shows that the code-to-dB-to-code path loses nothing.
  for (int code = 0; code <= 400; ++code) EXPECT_EQ(EqDbToGainCode(EqGainCodeToDb(code)), code);

  EXPECT_DOUBLE_EQ(OutGainCodeToDb(600), 0.0);
  EXPECT_DOUBLE_EQ(OutGainCodeToDb(0), -60.0);

  struct BwCase {
    double octaves;
    int code;
  } bws[] = {{1.0, 95}, {1.17, 112}, {0.05, 0}, {3.0, 295}, {5.0, 295}, {0.0, 0}, {-1, 0}, {kNaN, 0}};
  // 1.0 octave is 0.05 + 0.01 × 95, so it gives code 95. 3.0 octaves is the top code, 295, and
  // anything wider clamps to it. Zero, negatives and NaN give 0.
  for (const auto& b : bws) EXPECT_EQ(OctavesToBwCode(b.octaves), b.code) << b.octaves << " octaves";
  for (int code = 0; code <= 295; ++code) EXPECT_EQ(OctavesToBwCode(BwCodeToOctaves(code)), code);
  // An out-of-range code is clamped first, so 1000 reads as 295, which is 3.0 octaves.
  EXPECT_DOUBLE_EQ(BwCodeToOctaves(1000), 3.0);
  EXPECT_EQ(ClampFreqHz(0), 20);
  EXPECT_EQ(ClampFreqHz(65535), 20000);
}

TEST(QToBwCode, FirstCodeWhoseQIsNotAbove) {
  struct Case {
    double q;
    int code;
  } cases[] = {{1.414, 95}, {30, 0}, {28.852, 0}, {0.1, 295}, {0.404, 295}, {1.4, 96}, {kNaN, 295}, {-1, 295}};
  // Q falls as the code rises. Q 1.4 is below code 95's 1.414, so the first code whose Q is not
  // above it is 96. A Q above 28.852 gives 0. A Q below 0.404, a NaN or a negative gives 295.
  for (const auto& c : cases) EXPECT_EQ(QToBwCode(c.q), c.code) << "Q " << c.q;
  for (int k = 0; k < Q_TABLE_SIZE; ++k) EXPECT_EQ(QToBwCode(g_adQTable[k]), k);
  EXPECT_DOUBLE_EQ(BwCodeToQ(95), 1.414);
  // Codes are clamped before the table lookup: -5 reads as code 0 and 65535 reads as 295.
  EXPECT_DOUBLE_EQ(BwCodeToQ(-5), 28.852);
  EXPECT_DOUBLE_EQ(BwCodeToQ(65535), 0.404);
}

// ---- Graph scales ------------------------------------------------------------

TEST(GraphScales, DecibelRows) {
  struct Case {
    double dB;
    int height, y;
  } cases[] = {
      {0, 240, 120},   {12, 240, 0},     {-12, 240, 240}, {6, 240, 60},   {0.04, 240, 120},
      {0.1, 240, 119}, {-0.1, 240, 121}, {0, 0, 0},       {kNaN, 240, 0}, {kInf, 240, std::numeric_limits<int>::min()}};
  // At height 240 the scale runs from +12 dB at y 0 to -12 dB at y 240, which is 10 rows per dB.
  // The value 0.04 dB lands at 119.6 and rounds to 120, while 0.1 dB gives 119. Height 0 and NaN
  // give 0, and +infinity gives INT_MIN.
  for (const auto& c : cases) EXPECT_EQ(DbToY(c.dB, c.height), c.y) << c.dB << " dB at height " << c.height;
  EXPECT_NEAR(DbToYExact(0.05, 240), 119.5, 1e-9);

  struct Back {
    int y, height;
    double dB;
  } backs[] = {{120, 240, 0.5}, {0, 240, 12.5}, {240, 240, -12.5}, {130, 240, -1.5}, {100, 240, 2.5}, {10, 0, 0.0}};
  // The expected values lie half a dB beyond each row's exact level, away from the middle line.
  // For example, y 100 is 2.0 dB and reads 2.5, y 130 is -1.0 dB and reads -1.5, and the middle
  // row y 120 reads +0.5.
  for (const auto& b : backs) EXPECT_DOUBLE_EQ(YToDb(b.y, b.height), b.dB) << "y " << b.y;
}

TEST(GraphScales, FrequencyColumns) {
  struct Case {
    double hz;
    int width, x;
  } cases[] = {{20, 600, 0},     {200, 600, 200}, {2000, 600, 400}, {20000, 600, 600}, {63.3, 600, 100},
               {1000, 601, 339}, {0, 600, 0},     {-5, 600, 0},     {kNaN, 600, 0},    {1000, 2, 0}};
  // At width 600 each decade takes one third of the width, so 20, 200, 2000 and 20000 Hz land at
  // 0, 200, 400 and 600. Zero, negative and NaN inputs give 0.
  for (const auto& c : cases) EXPECT_EQ(FreqToX(c.hz, c.width), c.x) << c.hz << " Hz at width " << c.width;

  struct Back {
    int x, width, hz;
  } backs[] = {{0, 600, 20},   {100, 600, 63}, {200, 600, 200}, {400, 600, 2000}, {700, 600, 20000},
               {-50, 600, 20}, {5, 2, 20},     {5, 0, 20},      {-5, -9, 20}};
  // Results are whole hertz clamped to 20..20000. Half a decade above 20 Hz is about 63.2 Hz, so x
  // 100 gives 63. Past the right edge gives 20000, and a degenerate width gives 20.
  for (const auto& b : backs) EXPECT_EQ(XToFreq(b.x, b.width), b.hz) << "x " << b.x << " at width " << b.width;
}

// The table's columns are placed from logarithms worked out once: to the bit
// where the frequency itself would land, at every width a graph takes.
TEST(GraphScales, TableColumnsLandWhereTheirFrequenciesDo) {
  // ASSERT stops at the first mismatch, so a broken column table produces one report instead of up
  // to 241 per width.
  for (int width : {0, 2, 3, 301, 600, 601, 640, 1100}) {
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      ASSERT_EQ(FreqColumnToX(i, width), FreqToX(g_adFreqTable[i], width)) << "column " << i << " at width " << width;
      ASSERT_EQ(FreqColumnToXExact(i, width), FreqToXExact(g_adFreqTable[i], width)) << "column " << i;
    }
  }
}

// ---- Delay ---------------------------------------------------------------

TEST(Delay, DistancesOfACode) {
  // There are 48 codes per millisecond. Code 960 is therefore 20 ms, and the top code 259 is 259 /
  // 48, about 5.3958 ms, printed as 5.396.
  EXPECT_DOUBLE_EQ(DelayCodeToMs(48), 1.0);
  EXPECT_EQ(FormatDecimal(DelayCodeToMs(259), 3), "5.396");
  EXPECT_DOUBLE_EQ(DelayCodeToMs(960), 20.0);
  // 1 ms is 34.6 cm. Inches are 0.346 m times 39.3696 inches per metre.
  EXPECT_NEAR(DelayCodeToCm(48), 34.6, 1e-9);
  EXPECT_NEAR(DelayCodeToInch(48), 0.346 * 39.3696, 1e-9);
}

TEST(Delay, StepsStopAtTheEnds) {
  struct Case {
    int code, step, result;
  } cases[] = {{0, -1, 0},   {259, 1, 259}, {0, 0, 0},     {57, 0, 57},
               {-20, -1, 0}, {900, 1, 259}, {258, 5, 259}, {3, -9, 0}};
  // Results stay in 0..259. A step of 0 returns the code as it is, out-of-range codes end up at
  // the nearest end, and large steps stop at the ends, so 258 + 5 gives 259.
  for (const auto& c : cases) {
    EXPECT_EQ(StepDelayCm(c.code, c.step), c.result) << "cm from " << c.code << " by " << c.step;
    EXPECT_EQ(StepDelayInch(c.code, c.step), c.result) << "inch from " << c.code << " by " << c.step;
  }
}

TEST(Delay, CentimetreWalkUpward) {
  // Each code is 34.6 / 48, about 0.72 cm. Code 1 (0.72 cm) counts as 1 cm and code 2 (1.44 cm)
  // does too, so the next whole centimetre is code 3 at 2.16 cm.
  const int expected[] = {0, 1, 3, 4, 5, 7, 8, 10, 11, 12, 14, 15};
  int code = 0;
  for (int want : expected) {
    EXPECT_EQ(code, want);
    code = StepDelayCm(code, 1);
  }
}

TEST(Delay, HalfCentimetreRoundsAwayFromZero) {
  // Code 120 is exactly 86.5 cm: it counts as 87 cm.
  EXPECT_DOUBLE_EQ(DelayCodeToCm(120), 86.5);
  // Code 119 is about 85.8 cm, which counts as 86 cm. From code 120 (87 cm), code 121 (about 87.2
  // cm) is still 87, so the upward step skips to 122. From 121, the downward step passes 120 for
  // the same reason and lands on 119.
  EXPECT_EQ(StepDelayCm(119, 1), 120);
  EXPECT_EQ(StepDelayCm(120, 1), 122);
  EXPECT_EQ(StepDelayCm(120, -1), 119);
  EXPECT_EQ(StepDelayCm(121, -1), 119);
}

TEST(Delay, InchWalkReachesWholeInchCodes) {
  // Each code is about 0.284 inch, from 0.346 × 39.3696 / 48. The expected codes sit nearest whole
  // inches: 1 inch is about code 3.52, so 4, and 2 inches is about 7.05, so 7.
  const int up[] = {0, 4, 7, 11, 14, 18, 21, 25, 28};
  int code = 0;
  for (int want : up) {
    EXPECT_EQ(code, want);
    code = StepDelayInch(code, 1);
  }
  // Code 253 is about 71.8 inches, which counts as 72. The next inch, 73, is nearest code 257. The
  // inch after that would lie past 259, so the walk stops at the end.
  EXPECT_EQ(StepDelayInch(253, 1), 257);
  EXPECT_EQ(StepDelayInch(257, 1), 259);
  EXPECT_EQ(StepDelayInch(259, -1), 257);
  EXPECT_EQ(StepDelayInch(4, -1), 0);
}

TEST(Delay, EveryStepMovesToAnotherWholeUnit) {
  for (int code = 0; code <= 259; ++code) {
    for (int step : {1, -1}) {
      int cm = StepDelayCm(code, step);
      int inch = StepDelayInch(code, step);
      for (int next : {cm, inch}) {
        ASSERT_GE(next, 0);
        ASSERT_LE(next, 259);
      }
      // At an end the centimetre step must stay put. Elsewhere it must move in the step's
      // direction.
      bool atEnd = (step > 0 && code == 259) || (step < 0 && code == 0);
      if (atEnd) {
        EXPECT_EQ(cm, code);
        continue;
      }
      EXPECT_TRUE(step > 0 ? cm > code : cm < code) << "cm from " << code << " by " << step;
      // A result clamped to 0 or 259 may fall short of a whole unit, so it is exempt from the
      // one-centimetre check. The inch step is checked for direction only.
      bool hitsEnd = cm == 0 || cm == 259;
      if (!hitsEnd) {
        EXPECT_GE(std::abs(RoundHalfAway(DelayCodeToCm(cm)) - RoundHalfAway(DelayCodeToCm(code))), 1)
            << "cm from " << code << " by " << step;
      }
      EXPECT_TRUE(step > 0 ? inch > code : inch < code) << "inch from " << code << " by " << step;
    }
  }
}

// ---- Ratio ---------------------------------------------------------------

TEST(RatioIndex, OnlyValuesEndingInOneOrSixSurviveAboveEleven) {
  struct Case {
    int in, out;
  } cases[] = {{0, 0},   {11, 11}, {12, 16},   {19, 16},   {20, 26},   {21, 21},   {25, 26},  {26, 26},
               {29, 26}, {30, 36}, {186, 186}, {189, 186}, {191, 191}, {195, 191}, {250, 191}};
  // Values up to 11 pass unchanged. Above 11, a value ending in neither 1 nor 6 takes the value
  // ending in 6 of its own tens, so 12 gives 16, 29 gives 26 and 30 gives 36. 191 is the ceiling,
  // so 195 and 250 give 191. The spin and drag paths must agree.
  for (const auto& c : cases) {
    EXPECT_EQ(RatioIndexForSpin(c.in), c.out) << c.in;
    EXPECT_EQ(RatioIndexFromDrag(c.in), c.out) << c.in;
  }
}

// ---- Number texts ----------------------------------------------------------

struct FormatCase {
  double value;
  int decimals;
  const char* text;
};
const FormatCase kFormatCases[] = {
    {1.5, 1, "1.5"},     {0.25, 1, "0.3"},          {-0.25, 1, "-0.3"},
    {2.5, 0, "3"},       {86.5, 0, "87"},           {0.15, 1, "0.1"},
    {9.995, 2, "9.99"},  {999.96, 1, "1000.0"},     {0, 1, "0.0"},
    {-60, 1, "-60.0"},   {1234.5678, 2, "1234.57"}, {5.3958333, 3, "5.396"},
    {20000, 0, "20000"}, {-0.04, 1, "-0.0"},        {1e20, 0, "100000000000000000000"},
};

// The expectations are shared so the same cases can run again under a comma decimal locale.
void ExpectNumberTexts() {
  for (const auto& c : kFormatCases) EXPECT_EQ(FormatDecimal(c.value, c.decimals), c.text) << c.value;
  struct ParseCase {
    const char* text;
    bool ok;
    double value;
  } parses[] = {{"1.5", true, 1.5}, {" -12.5 ", true, -12.5}, {"+3", true, 3},   {"5.", true, 5},     {".5", true, 0.5},
                {"007", true, 7},   {"1,5", false, 0},        {"nan", false, 0}, {"inf", false, 0},   {"", false, 0},
                {"  ", false, 0},   {"1e3", false, 0},        {".", false, 0},   {"1.2.3", false, 0}, {"--1", false, 0},
                {"12dB", false, 0}, {"-", false, 0}};
  for (const auto& p : parses) {
    // The -999 sentinel shows whether a refused text wrote to the output. Accepted texts allow
    // surrounding spaces, a sign, a bare leading or trailing point and leading zeros. Commas,
    // nan/inf, exponents, units and repeated points or signs are refused.
    double value = -999;
    EXPECT_EQ(ParseDecimal(p.text, value), p.ok) << "'" << p.text << "'";
    if (p.ok) {
      EXPECT_DOUBLE_EQ(value, p.value) << "'" << p.text << "'";
    } else {
      EXPECT_DOUBLE_EQ(value, -999) << "a refused text leaves the value: '" << p.text << "'";
    }
  }
}

TEST(NumberText, PointDecimalsAndHalvesAwayFromZero) { ExpectNumberTexts(); }

TEST(NumberText, CommaDecimalLocaleChangesNothing) {
  CCommaLocaleScope comma;
  // The test is skipped when the platform cannot install a comma locale. The reason is reported.
  if (!comma.Active()) GTEST_SKIP() << comma.Why();
  ExpectNumberTexts();
  EXPECT_EQ(FormatDecimal(DelayCodeToMs(259), 3), "5.396");
  // The conversions that round through a text keep their results.
  EXPECT_EQ(StepDelayCm(120, 1), 122);
  EXPECT_EQ(StepDelayInch(0, 1), 4);
  EXPECT_EQ(FreqToIndex(1015), 137);
  EXPECT_EQ(QToBwCode(1.414), 95);
}

}  // namespace

}  // namespace KTV_SUITE_ID
