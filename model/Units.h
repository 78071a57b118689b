// Conversions between the device's integer codes, the units the user sees
// and the pixels of the graphs. Stateless free functions; every result is
// clamped, so no input gives a NaN, an infinity or an index off a table.
#pragma once

#include <string>

#include "model/ValueTables.h"

// ---- Codes ---------------------------------------------------------------

constexpr int EQ_GAIN_CODE_MIN = 0;
constexpr int EQ_GAIN_CODE_MAX = 400;
constexpr int EQ_GAIN_CODE_ZERO_DB = 200;  // dB = code * 0.1 - 20
constexpr int BW_CODE_MIN = 0;
constexpr int BW_CODE_MAX = 295;        // octaves = 0.05 + 0.01 * code
constexpr int OUT_GAIN_CODE_MAX = 600;  // dB = code * 0.1 - 60
constexpr int DELAY_CODE_MAX = 259;     // 1/48 ms per code
constexpr int FREQ_MIN_HZ = 20;
constexpr int FREQ_MAX_HZ = 20000;
constexpr int RATIO_INDEX_MAX = 191;

double EqGainCodeToDb(int code);
int EqDbToGainCode(double dB);  // nearest code, clamped 0..400
double OutGainCodeToDb(int code);
double BwCodeToOctaves(int code);
int OctavesToBwCode(double octaves);  // trunc((oct - 0.05) / 0.01 + 0.05), clamped 0..295
int ClampBwCode(int code);
int ClampFreqHz(int hz);  // 20..20000

// ---- Graph scales ----------------------------------------------------------
// The EQ graph spans +12 dB (top) to -12 dB (bottom) and 20 Hz to 20 kHz.

int DbToY(double dB, int height);
double DbToYExact(double dB, int height);
double YToDb(int y, int height);  // moved 0.5 away from zero, not rounded
int FreqToX(double hz, int width);
double FreqToXExact(double hz, int width);
// The same for column `index` of the frequency table, with the logarithms
// worked out once: every curve places the whole table whenever it is sized.
int FreqColumnToX(int index, int width);
double FreqColumnToXExact(int index, int width);
int XToFreq(int x, int width);  // clamped 20..20000
int FreqToIndex(double hz);     // nearest grid entry, ties to the upper one

// ---- Bandwidth and Q -----------------------------------------------------

int QToBwCode(double q);     // first code whose Q <= q; 295 when none
double BwCodeToQ(int code);  // table entry, code clamped 0..295

// ---- Delay ---------------------------------------------------------------

double DelayCodeToMs(int code);
double DelayCodeToCm(int code);
double DelayCodeToInch(int code);
int StepDelayCm(int code, int step);    // next code with a different whole cm
int StepDelayInch(int code, int step);  // next code with a different whole inch

// ---- Compressor ratio index ------------------------------------------------

int RatioIndexForSpin(int index);
int RatioIndexFromDrag(int index);

// ---- Locale-independent numbers ---------------------------------------------
// The decimal point is always '.', whatever LC_NUMERIC says.

// Fixed notation with the given decimals, exact halves rounded away from
// zero ("%0.1f" of 0.25 gives "0.3"). The numeric fields format through it.
std::string FormatDecimal(double value, int decimals);
// Nearest whole number of a value as "%0.0f" would give it, halves away from zero.
long RoundHalfAway(double value);
// Reads a plain decimal number ("-12.5", " 3 "); FALSE for empty text,
// trailing junk, "nan", "inf" or a value out of double range.
bool ParseDecimal(const std::string& text, double& value);
