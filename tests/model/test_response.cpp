// Responses of the EQ elements at grid points: the values the device's own
// editor showed, a reviewed table over every cut type and slope, and the
// flat cases.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "model/FilterResponse.h"
#include "model/Units.h"

namespace KTV_SUITE_ID {

namespace {

// Table values are given to three decimals, so a thousandth of a dB allows only rounding in the
// last digit.
constexpr double kTol = 0.001;
// Grid indices: 500, 1000 and 2000 Hz sit 24 entries apart, so the grid has 24 entries per octave
// and 250 Hz and 4000 Hz fall at 88 and 184.
constexpr int k500 = 112, k1000 = 136, k2000 = 160, k99 = 56, k10079 = 216, k20000 = 240;
// Local names for the cut-type codes taken by the first argument of HighPassResponse and
// LowPassResponse.
enum { LR = 0, BESSEL = 1, BUTTER = 2 };

// One expectation: a curve computed once, the grid index to read and the dB value expected there.
struct PointCase {
  const char* name;
  FilterResponseArray response;
  int index;
  double dB;
};

// LR and Butterworth high- and low-pass agree at the corner, but Bessel does not: the first-order
// high-pass reads -1.387 dB where the low-pass reads -3.011.
TEST(Response, KnownValuesAtGridPoints) {
  const PointCase cases[] = {
      {"peak +6 1oct centre", PeakResponse(1000, 6.0, 1.0), k1000, 6.000},
      {"peak +6 1oct 2k", PeakResponse(1000, 6.0, 1.0), k2000, 1.133},
      {"peak +6 1oct 500", PeakResponse(1000, 6.0, 1.0), k500, 1.136},
      {"peak -12 0.5oct", PeakResponse(1000, -12.0, 0.5), k1000, -12.000},
      {"low shelf 12dB 99Hz", ShelfResponse(1, 1, 1000, 6.0), k99, 6.009},
      {"low shelf 12dB 1k", ShelfResponse(1, 1, 1000, 6.0), k1000, 4.650},
      {"low shelf 12dB 10k", ShelfResponse(1, 1, 1000, 6.0), k10079, -0.021},
      {"high shelf 6dB 20k", ShelfResponse(2, 0, 4000, -6.0), k20000, -5.961},
      {"high shelf 6dB 1k", ShelfResponse(2, 0, 4000, -6.0), k1000, -1.436},
      {"LR1 hp", HighPassResponse(LR, 1, 1000), k1000, -6.021},
      {"LR1 lp", LowPassResponse(LR, 1, 1000), k1000, -6.021},
      {"LR3 hp", HighPassResponse(LR, 3, 1000), k1000, -5.950},
      {"LR3 lp", LowPassResponse(LR, 3, 1000), k1000, -5.950},
      {"BW1 hp", HighPassResponse(BUTTER, 1, 1000), k1000, -2.975},
      {"BW1 lp", LowPassResponse(BUTTER, 1, 1000), k1000, -2.975},
      {"BW3 hp", HighPassResponse(BUTTER, 3, 1000), k1000, -3.007},
      {"BW3 lp", LowPassResponse(BUTTER, 3, 1000), k1000, -3.007},
      {"Bessel1 hp", HighPassResponse(BESSEL, 1, 1000), k1000, -1.387},
      {"Bessel1 lp", LowPassResponse(BESSEL, 1, 1000), k1000, -3.011},
      {"Bessel7 lp", LowPassResponse(BESSEL, 7, 1000), k1000, -3.012},
      {"LR1 hp octave below", HighPassResponse(LR, 1, 1000), k500, -13.983},
      {"LR1 lp octave above", LowPassResponse(LR, 1, 1000), k2000, -13.994},
      {"BW7 hp octave below", HighPassResponse(BUTTER, 7, 1000), k500, -48.193},
      {"BW7 lp octave above", LowPassResponse(BUTTER, 7, 1000), k2000, -48.248},
  };
  // The case name goes to the failure message, since one loop checks every row.
  for (const PointCase& c : cases) EXPECT_NEAR(c.response[c.index], c.dB, kTol) << c.name;
}

// Peak centres from 990 to 1014 Hz all resolve to the 1000 Hz entry, which then carries the full
// +6 dB to within 1e-9.
TEST(Response, PeakSitsOnNearestGridPoint) {
  for (int hz : {1010, 1000, 990, 1014}) {
    FilterResponseArray r = PeakResponse(hz, 6.0, 1.0);
    int peak = 0;
    // Strict greater-than keeps the lowest index among equal maxima, so a flat top cannot move the
    // peak upward.
    for (int i = 1; i < FREQ_TABLE_SIZE; ++i)
      if (r[i] > r[peak]) peak = i;
    EXPECT_EQ(peak, k1000) << hz;
    EXPECT_NEAR(r[k1000], 6.0, 1e-9) << hz;
  }
  // 1015 Hz is as far from 1000 as from 1030: the upper entry wins.
  FilterResponseArray r = PeakResponse(1015, 6.0, 1.0);
  // The entry above 1000 Hz, 1030 Hz, takes the full gain.
  EXPECT_NEAR(r[k1000 + 1], 6.0, 1e-9);
}

// Reviewed once for monotonic roll-off: value at the corner frequency, one
// and two octaves into the stop band, for a filter at 1000 Hz.
struct CutRow {
  // Cut-type code as in the enum above: 0, 1 or 2.
  int cutType;
  // Slope code 0 to 7; the filter order is the code plus one.
  int slope;
  // Expected high-pass dB at the corner, one octave below and two octaves below.
  double hp[3];  // 1000, 500, 250 Hz
  // Expected low-pass dB at the corner, one octave above and two octaves above.
  double lp[3];  // 1000, 2000, 4000 Hz
};

// The Bessel rows for slopes 0 and 1 share their low-pass values, the same values the stop-band
// check below relies on.
const CutRow kCutTable[] = {
    {0, 0, {-3.010, -6.992, -12.307}, {-3.010, -6.997, -12.348}},
    {0, 1, {-6.021, -13.983, -24.614}, {-6.021, -13.994, -24.697}},
    {0, 2, {-5.985, -19.284, -36.408}, {-5.985, -19.303, -36.536}},
    {0, 3, {-5.950, -24.584, -48.201}, {-5.950, -24.611, -48.376}},
    {0, 4, {-6.747, -30.609, -60.264}, {-6.747, -30.643, -60.482}},
    {0, 5, {-6.021, -36.272, -72.267}, {-6.021, -36.313, -72.529}},
    {0, 6, {-6.653, -42.357, -84.331}, {-6.653, -42.405, -84.637}},
    {0, 7, {-5.620, -48.152, -96.343}, {-5.620, -48.207, -96.694}},
    {1, 0, {-1.167, -3.490, -7.734}, {-3.011, -9.832, -20.452}},
    {1, 1, {-1.387, -8.541, -19.993}, {-3.011, -9.832, -20.452}},
    {1, 2, {-2.833, -12.288, -27.966}, {-3.012, -12.026, -27.985}},
    {1, 3, {-2.840, -13.756, -34.857}, {-2.962, -13.450, -34.679}},
    {1, 4, {-2.935, -17.382, -43.810}, {-3.011, -14.094, -40.238}},
    {1, 5, {-3.191, -18.235, -50.267}, {-3.011, -14.207, -44.944}},
    {1, 6, {-2.542, -18.612, -54.976}, {-3.010, -14.013, -48.880}},
    {1, 7, {-3.026, -19.449, -61.707}, {-3.012, -13.721, -52.190}},
    {2, 0, {-1.749, -4.749, -9.513}, {-1.749, -4.754, -9.552}},
    {2, 1, {-2.975, -12.292, -24.101}, {-2.975, -12.305, -24.188}},
    {2, 2, {-3.010, -18.136, -36.133}, {-3.010, -18.157, -36.265}},
    {2, 3, {-3.007, -24.115, -48.179}, {-3.007, -24.143, -48.355}},
    {2, 4, {-2.972, -30.103, -60.216}, {-2.972, -30.138, -60.435}},
    {2, 5, {-2.944, -36.098, -72.252}, {-2.944, -36.140, -72.515}},
    {2, 6, {-3.098, -42.215, -84.325}, {-3.098, -42.263, -84.632}},
    {2, 7, {-3.036, -48.193, -96.355}, {-3.036, -48.248, -96.706}},
};

// Each row is read at three indices per direction: 136, 112 and 88 for the high-pass and 136, 160
// and 184 for the low-pass.
TEST(Response, EveryCutTypeAndSlope) {
  const int hpIdx[3] = {k1000, k500, 88};
  const int lpIdx[3] = {k1000, k2000, 184};
  for (const CutRow& row : kCutTable) {
    FilterResponseArray hp = HighPassResponse(row.cutType, row.slope, 1000);
    FilterResponseArray lp = LowPassResponse(row.cutType, row.slope, 1000);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(hp[hpIdx[k]], row.hp[k], kTol) << "hp cut " << row.cutType << " slope " << row.slope;
      EXPECT_NEAR(lp[lpIdx[k]], row.lp[k], kTol) << "lp cut " << row.cutType << " slope " << row.slope;
    }
  }
}

// Butterworth and Bessel low-pass corners lie at -3 dB, the even-order
// Linkwitz-Riley corners (12, 24, 36, 48 dB/Oct) near -6 dB, and every
// cascade falls by its order times 6 dB per octave far in the stop band.
TEST(Response, CornersAndStopBandSlopes) {
  // Slope 0 is left out because the first-order Butterworth reads -1.749 dB at its corner.
  for (int slope = 1; slope <= 7; ++slope) {
    EXPECT_NEAR(HighPassResponse(BUTTER, slope, 1000)[k1000], -3.0, 0.15) << slope;
    EXPECT_NEAR(LowPassResponse(BUTTER, slope, 1000)[k1000], -3.0, 0.15) << slope;
  }
  // All eight Bessel low-pass slopes hold -3 dB at the corner, within a tighter 0.05 dB.
  for (int slope = 0; slope <= 7; ++slope)
    EXPECT_NEAR(LowPassResponse(BESSEL, slope, 1000)[k1000], -3.0, 0.05) << slope;
  // Odd codes only: the table puts slope 4 at -6.747 dB and slope 6 at -6.653 dB, beyond the 0.1
  // dB window.
  for (int slope : {1, 3, 5}) {
    EXPECT_NEAR(HighPassResponse(LR, slope, 1000)[k1000], -6.02, 0.1) << slope;
    EXPECT_NEAR(LowPassResponse(LR, slope, 1000)[k1000], -6.02, 0.1) << slope;
  }
  // The slope-0 LR curve sits at -3.01 dB, the same corner value as the first-order Butterworth
  // row in the table.
  EXPECT_NEAR(HighPassResponse(LR, 0, 1000)[k1000], -3.01, 0.01);
  for (int cut : {LR, BESSEL, BUTTER}) {
    for (int slope = 0; slope <= 7; ++slope) {
      // The expected drop is 6 dB for each order: slope 7 expects 48 dB, and the table already
      // shows BW7 falling from -48.248 to -96.706 dB between 2000 and 4000 Hz.
      double perOctave = 6.0 * (slope + 1);
      if (cut == BESSEL && slope == 0) perOctave = 12.0;  // the low-pass has no first-order form
      FilterResponseArray lp = LowPassResponse(cut, slope, 1000);
      // The low-pass drop is measured from 4000 Hz (184) to 8000 Hz (208), two to three octaves
      // above the corner.
      EXPECT_NEAR(lp[184] - lp[208], perOctave, 1.5) << "lp cut " << cut << " slope " << slope;
      FilterResponseArray hp = HighPassResponse(cut, slope, 1000);
      // The high-pass keeps 6 dB per order for Bessel slope 0 too, measured from 250 Hz (88) down
      // to 125 Hz (64).
      EXPECT_NEAR(hp[88] - hp[64], 6.0 * (slope + 1), 1.5) << "hp cut " << cut << " slope " << slope;
    }
  }
}

// A cut at the edge of the audio range, slope code 8 beyond the table, and zero gain each give a
// curve within 1e-12 of 0 dB at every point.
TEST(Response, OffStatesAreFlat) {
  struct FlatCase {
    const char* name;
    FilterResponseArray r;
  } cases[] = {
      {"hp at 20 Hz", HighPassResponse(LR, 3, 20)},      {"lp at 20000 Hz", LowPassResponse(BUTTER, 7, 20000)},
      {"hp slope 8", HighPassResponse(BESSEL, 8, 1000)}, {"lp slope 8", LowPassResponse(LR, 8, 1000)},
      {"shelf at 0 dB", ShelfResponse(1, 1, 1000, 0.0)}, {"peak at 0 dB", PeakResponse(1000, 0.0, 1.0)},
  };
  for (const FlatCase& c : cases)
    for (double v : c.r) ASSERT_NEAR(v, 0.0, 1e-12) << c.name;
}

// Values a file or the device could hand over: never a NaN or an infinity.
TEST(Response, HostileInputsStayFinite) {
  // Frequencies include zero, negative and far above 20 kHz, and cut and slope codes run outside
  // their tables in both directions.
  std::vector<FilterResponseArray> curves;
  for (int hz : {0, -5, 1, 19, 65535, 100000}) {
    for (int cut : {-1, 0, 1, 2, 3, 200}) {
      for (int slope : {-1, 0, 1, 2, 7, 8, 9, 200}) {
        curves.push_back(HighPassResponse(cut, slope, hz));
        curves.push_back(LowPassResponse(cut, slope, hz));
      }
    }
    curves.push_back(PeakResponse(hz, 20.0, 3.0));
    curves.push_back(PeakResponse(hz, -20.0, 0.05));
    curves.push_back(ShelfResponse(1, 1, hz, 20.0));
    curves.push_back(ShelfResponse(2, 0, hz, -20.0));
    curves.push_back(ShelfResponse(2, 7, hz, -20.0));
  }
  for (const FilterResponseArray& r : curves)
    for (double v : r) ASSERT_TRUE(std::isfinite(v));
}

// Shelf type 1 and 2 with slope 0 or 1 are the shapes tested above; slope 2 or type 0 gives an
// exact 0 dB curve.
TEST(Response, UnknownShelfSlopeIsFlat) {
  for (double v : ShelfResponse(1, 2, 1000, 6.0)) EXPECT_EQ(v, 0.0);
  for (double v : ShelfResponse(0, 0, 1000, 6.0)) EXPECT_EQ(v, 0.0);
}

TEST(Response, BesselHighPassDividesItsFrequency) {
  // The Bessel high-pass is computed at the frequency over its divisor, so
  // at the corner it loses less than the Butterworth one.
  EXPECT_GT(HighPassResponse(BESSEL, 1, 1000)[k1000], HighPassResponse(BUTTER, 1, 1000)[k1000]);
}

// The array starts at zero, and a default-built section leaves every entry at exactly 0.0.
TEST(Response, SectionOfUnityIsZeroDb) {
  FilterResponseArray r{};
  AddSectionResponse(BiquadSection{}, r);
  for (double v : r) EXPECT_EQ(v, 0.0);
}

// The tiny i*1e-7 term keeps values off exact half-dB steps, and extremes, a NaN and heights from
// 0 to 1000 must map just as DbToY maps each single value.
TEST(Response, RowsMatchTheGraphScale) {
  FilterResponseArray dB{};
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) dB[i] = -60.0 + i * 0.5 + i * 1e-7;
  dB[0] = 1e300;
  dB[1] = -1e300;
  dB[2] = std::nan("");
  dB[3] = 0.0;
  for (int height : {0, 1, 7, 199, 240, 241, 1000}) {
    ResponseRows rows = DbToRows(dB, height);
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) ASSERT_EQ(rows[i], DbToY(dB[i], height)) << height << " " << dB[i];
  }
}

// Exact at powers of ten, with log10(1) at exactly zero.
TEST(Response, FilterLog10IsBaseTen) {
  EXPECT_DOUBLE_EQ(FilterLog10(1000.0), 3.0);
  EXPECT_DOUBLE_EQ(FilterLog10(1.0), 0.0);
}

}  // namespace

}  // namespace KTV_SUITE_ID
