#include "model/Units.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstring>

namespace {

// Truncation toward zero that never converts a NaN or an out-of-range
// double to int (undefined behaviour in C++).
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

int ThirdOfWidth(int width) { return width / 3; }

}  // namespace

// ---- Codes ---------------------------------------------------------------

double EqGainCodeToDb(int code) { return code * 0.1 - 20.0; }

int EqDbToGainCode(double dB) {
  if (std::isnan(dB)) return EQ_GAIN_CODE_ZERO_DB;
  double code = std::round((dB + 20.0) * 10.0);
  return static_cast<int>(std::clamp(code, double(EQ_GAIN_CODE_MIN), double(EQ_GAIN_CODE_MAX)));
}

double OutGainCodeToDb(int code) { return code * 0.1 - 60.0; }

double BwCodeToOctaves(int code) { return ClampBwCode(code) * 0.01 + 0.05; }

int OctavesToBwCode(double octaves) {
  if (std::isnan(octaves)) return BW_CODE_MIN;
  return std::clamp(TruncToInt((octaves - 0.05) / 0.01 + 0.05), BW_CODE_MIN, BW_CODE_MAX);
}

int ClampBwCode(int code) { return std::clamp(code, BW_CODE_MIN, BW_CODE_MAX); }

int ClampFreqHz(int hz) { return std::clamp(hz, FREQ_MIN_HZ, FREQ_MAX_HZ); }

// ---- Graph scales ----------------------------------------------------------

double DbToYExact(double dB, int height) { return height / 24.0 * (12.0 - dB); }

int DbToY(double dB, int height) { return TruncToInt(DbToYExact(dB, height) + 0.5); }

double YToDb(int y, int height) {
  if (height <= 0) return 0.0;
  double dB = 12.0 - y * 24.0 / height;
  return dB >= 0.0 ? dB + 0.5 : dB - 0.5;
}

double FreqToXExact(double hz, int width) {
  if (!(hz > 0.0)) return 0.0;  // a frequency of 0 sits at the left edge
  return std::log10(hz / 20.0) * ThirdOfWidth(width);
}

int FreqToX(double hz, int width) { return TruncToInt(FreqToXExact(hz, width)); }

double FreqColumnToXExact(int index, int width) {
  static const std::array<double, FREQ_TABLE_SIZE> decades = [] {
    std::array<double, FREQ_TABLE_SIZE> logs{};
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
      const double hz = g_adFreqTable[i];
      logs[static_cast<size_t>(i)] = hz > 0.0 ? std::log10(hz / 20.0) : 0.0;  // as FreqToXExact
    }
    return logs;
  }();
  return decades[static_cast<size_t>(index)] * ThirdOfWidth(width);
}

int FreqColumnToX(int index, int width) { return TruncToInt(FreqColumnToXExact(index, width)); }

int XToFreq(int x, int width) {
  int third = ThirdOfWidth(width);
  if (third <= 0) return FREQ_MIN_HZ;
  double hz = 20.0 * std::pow(10.0, static_cast<double>(x) / third);
  hz = std::clamp(hz, double(FREQ_MIN_HZ), double(FREQ_MAX_HZ));
  return static_cast<int>(hz);
}

int FreqToIndex(double hz) {
  if (std::isnan(hz)) return 0;
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    if (g_adFreqTable[i] >= hz) {
      if (i == 0) return 0;
      double below = hz - g_adFreqTable[i - 1];
      double above = g_adFreqTable[i] - hz;
      return below < above ? i - 1 : i;
    }
  }
  return FREQ_TABLE_SIZE - 1;
}

// ---- Bandwidth and Q -----------------------------------------------------

int QToBwCode(double q) {
  for (int i = 0; i < Q_TABLE_SIZE; ++i) {
    if (g_adQTable[i] <= q) return i;
  }
  return BW_CODE_MAX;
}

double BwCodeToQ(int code) { return g_adQTable[ClampBwCode(code)]; }

// ---- Delay ---------------------------------------------------------------

namespace {

constexpr int kTwentyMsCode = 960;
constexpr double kInchesPerMetre = 3.2808 * 12;

double DelaySpeedTerm(int code) { return code == kTwentyMsCode ? 331.4 + 0.6 * 25 : 331 + 0.6 * 25; }

long WholeCm(int code) { return RoundHalfAway(DelayCodeToCm(code)); }
long WholeInch(int code) { return RoundHalfAway(DelayCodeToInch(code)); }

int CodeOfTime(double ms) {
  int code = ms < 20.0 ? TruncToInt(ms * 48 + 0.5) : DELAY_CODE_MAX;
  return std::clamp(code, 0, DELAY_CODE_MAX);
}

struct DelayWalk {
  int code;          // where the walk stopped
  long distance;     // whole distance of the last code measured
  int lastMeasured;  // last code whose distance was computed
};

// Walks from code in the direction of step until the whole distance differs
// by at least one unit, stopping at the ends of the delay range.
DelayWalk WalkDelay(int code, int step, long (*whole)(int)) {
  const long start = whole(code);
  int p = code + step;
  DelayWalk walk{p, 0, p};
  for (;;) {
    walk.lastMeasured = p;
    walk.distance = whole(p);
    long diff = walk.distance - start;
    bool same = step > 0 ? diff < 1 : diff > -1;
    if (!same) break;
    p += step;
    if (p >= DELAY_CODE_MAX) {
      p = DELAY_CODE_MAX;
      break;
    }
    if (p < 0) {
      p = 0;
      break;
    }
  }
  walk.code = p;
  return walk;
}

bool StepHasNowhereToGo(int code, int step) {
  return step == 0 || (step > 0 && code >= DELAY_CODE_MAX) || (step < 0 && code <= 0);
}

}  // namespace

double DelayCodeToMs(int code) { return code == kTwentyMsCode ? 20.0 : code * (1.0 / 48.0); }

double DelayCodeToCm(int code) { return DelayCodeToMs(code) * DelaySpeedTerm(code) / 1000 * 100; }

double DelayCodeToInch(int code) { return DelayCodeToMs(code) * DelaySpeedTerm(code) / 1000 * 3.2808 * 12; }

namespace {
// A step longer than the range reaches an end all the same; bounding it
// keeps code + step from overflowing.
int BoundStep(int step) { return std::clamp(step, -DELAY_CODE_MAX - 1, DELAY_CODE_MAX + 1); }
}  // namespace

int StepDelayCm(int code, int step) {
  code = std::clamp(code, 0, DELAY_CODE_MAX);
  step = BoundStep(step);
  if (StepHasNowhereToGo(code, step)) return code;
  DelayWalk walk = WalkDelay(code, step, WholeCm);
  return CodeOfTime(DelayCodeToMs(walk.lastMeasured));
}

int StepDelayInch(int code, int step) {
  code = std::clamp(code, 0, DELAY_CODE_MAX);
  step = BoundStep(step);
  if (StepHasNowhereToGo(code, step)) return code;
  DelayWalk walk = WalkDelay(code, step, WholeInch);
  if (walk.code > 0 && walk.code < DELAY_CODE_MAX) {
    // Back from the whole-inch distance, so the code is that of the inch value.
    double metres = walk.distance / kInchesPerMetre;
    double ms = metres * 1000 / (331.4 + 0.6 * 25);
    return CodeOfTime(ms);
  }
  return std::clamp(walk.code, 0, DELAY_CODE_MAX);
}

// ---- Compressor ratio index ------------------------------------------------

namespace {
int SnapRatioIndex(int index) {
  if (index > 11) {
    int r = (index - 1) % 10;
    if (r != 0 && r != 5) index = (index / 10) * 10 + 6;
  }
  return std::min(index, RATIO_INDEX_MAX);
}
}  // namespace

int RatioIndexForSpin(int index) { return SnapRatioIndex(index); }
int RatioIndexFromDrag(int index) { return SnapRatioIndex(index); }

// ---- Locale-independent numbers ---------------------------------------------

long RoundHalfAway(double value) {
  if (std::isnan(value)) return 0;
  double r = std::round(value);
  if (r >= static_cast<double>(LONG_MAX)) return LONG_MAX;
  if (r <= static_cast<double>(LONG_MIN)) return LONG_MIN;
  return static_cast<long>(r);
}

namespace {

// Adds one unit in the last place of a string of decimal digits.
void IncrementDigits(std::string& digits) {
  for (size_t i = digits.size(); i-- > 0;) {
    if (digits[i] == '.') continue;
    if (digits[i] < '9') {
      ++digits[i];
      return;
    }
    digits[i] = '0';
  }
  digits.insert(digits.begin(), '1');
}

}  // namespace

std::string FormatDecimal(double value, int decimals) {
  if (std::isnan(value)) return "nan";
  if (std::isinf(value)) return value > 0 ? "inf" : "-inf";
  decimals = std::clamp(decimals, 0, 17);
  // Far more digits than a double carries, so the first dropped digit is
  // read from the exact value, not from an earlier rounding.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(value), std::chars_format::fixed, decimals + 25);
  std::string exact(buf, res.ptr);
  size_t point = exact.find('.');
  std::string kept = exact.substr(0, decimals > 0 ? point + 1 + decimals : point);
  // An exact half rounds away from zero (86.5 cm counts as 87 cm).
  if (exact[point + 1 + decimals] >= '5') IncrementDigits(kept);
  if (std::signbit(value)) kept.insert(kept.begin(), '-');
  return kept;
}

bool ParseDecimal(const std::string& text, double& value) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return false;
  size_t last = text.find_last_not_of(" \t\r\n");
  std::string s = text.substr(first, last - first + 1);
  size_t pos = 0;
  bool negative = false;
  if (s[pos] == '+' || s[pos] == '-') negative = s[pos++] == '-';
  size_t digits = 0, points = 0;
  for (size_t i = pos; i < s.size(); ++i) {
    if (s[i] >= '0' && s[i] <= '9')
      ++digits;
    else if (s[i] == '.')
      ++points;
    else
      return false;
  }
  if (digits == 0 || points > 1) return false;
  double parsed = 0.0;
  auto res = std::from_chars(s.data() + pos, s.data() + s.size(), parsed, std::chars_format::fixed);
  if (res.ec != std::errc() || res.ptr != s.data() + s.size()) return false;
  value = negative ? -parsed : parsed;
  return true;
}
