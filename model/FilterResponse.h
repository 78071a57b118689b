// Frequency responses of the EQ elements at the 241 grid frequencies, for
// the device's 96000 Hz sample rate. Each element is a cascade of digital
// biquad sections; the dB of the sections add up. Pure functions: the same
// inputs always give the same curve. Out-of-range inputs are brought into
// range first, so no input gives a NaN or an infinity.
#pragma once

#include <array>

#include "model/GraphTypes.h"
#include "model/ValueTables.h"

using FilterResponseArray = std::array<double, FREQ_TABLE_SIZE>;

// Base-10 logarithm used for every dB value.
double FilterLog10(double value);

// Coefficients of H(z) = (b0 + b1 z^-1 + b2 z^-2) / (a0 + a1 z^-1 + a2 z^-2).
struct BiquadSection {
  double b0 = 1.0, b1 = 0.0, b2 = 0.0;
  double a0 = 1.0, a1 = 0.0, a2 = 0.0;

  bool IsUnity() const { return b0 == 1.0 && b1 == 0.0 && b2 == 0.0 && a0 == 1.0 && a1 == 0.0 && a2 == 0.0; }
};

// Adds the dB of one section at every grid point to `response`.
void AddSectionResponse(const BiquadSection& section, FilterResponseArray& response);
// Adds `add` to `sum` point by point (a channel curve is the sum of its
// elements' responses).
void AddResponse(const FilterResponseArray& add, FilterResponseArray& sum);
// Adds `count` responses to `sum` one after another, in the order given:
// the same sums as AddResponse on each in turn, in fewer passes.
void AddResponses(const FilterResponseArray* const* items, int count, FilterResponseArray& sum);

// Peaking band centred on the grid entry nearest to `hz`.
FilterResponseArray PeakResponse(int hz, double gainDb, double octaves);
// Low shelf (type 1) or high shelf (type 2), slope 0 = 6 dB/Oct, 1 = 12 dB/Oct.
// Other slopes and types give a flat response.
FilterResponseArray ShelfResponse(int type, int slope, int hz, double gainDb);
// The sections those responses are made of (a flat shelf: a unity section).
BiquadSection PeakSection(int hz, double gainDb, double octaves);
BiquadSection ShelfSection(int type, int slope, int hz, double gainDb);
// Cut filters: cutType 0 Linkwitz-Riley, 1 Bessel, 2 Butterworth; slope 0-7
// (6 to 48 dB/Oct). The off states (20 Hz high-pass, 20000 Hz low-pass,
// slope 8) and unknown slopes or cut types give a flat response.
FilterResponseArray HighPassResponse(int cutType, int slope, int hz);
FilterResponseArray LowPassResponse(int cutType, int slope, int hz);

// Graph rows of a response, exactly as DbToY gives them for each value, with
// the scale worked out once for all 241 points (this runs on every drag step).
using ResponseRows = std::array<int, FREQ_TABLE_SIZE>;
ResponseRows DbToRows(const FilterResponseArray& dB, int height);
// Sets points[i].y = DbToY(dB[i], height) + top for the 241 points, the x
// left alone; a row that would pass an int limit stops at it.
void DbToPointRows(const FilterResponseArray& dB, int height, int top, CPoint* points);

// The sections a cut filter is built from (unity sections included), so
// tests and tools can inspect a cascade.
std::array<BiquadSection, 4> HighPassSections(int cutType, int slope, int hz);
std::array<BiquadSection, 4> LowPassSections(int cutType, int slope, int hz);
