/*
 * Holds a device code with its range and turns it into display text and back, one rule per display
 * mode. FormatValue maps the code to text, and in modes 26 and 32 it also clamps the stored code.
 * Read and its helpers map typed text back to a code, either clamping or refusing it. CommitText,
 * QuietRead and IsLeftForCommit all go through ReadTyped, which reads the exact text of the held
 * code as that code. This keeps a shown value that is typed back unchanged from drifting to a
 * neighbouring code. m_switchedOff matters only for the OFF word in frequency modes.
 */
#include "NumValue.h"

#include "NumberText.h"
#include "QTableSource.h"
#include "model/LangText.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kDelayStep = 1.0 / 48.0;  // ms per delay code
constexpr double kMaxDelayMs = 5.396;      // shown for the top delay code
constexpr double kInchesPerMetreShown = 3.2808 * 12;
constexpr double kInchesPerMetreRead = 39.3696;
constexpr double kFeetPerMetre = 3.2808;

// Clamps x into [lo, hi], or refuses it when clamping is not wanted.
std::optional<double> Limit(double x, double lo, double hi, bool clamp) {
  if (x >= lo && x <= hi) return x;
  if (!clamp) return std::nullopt;
  return x < lo ? lo : hi;
}

}  // namespace

// Only the code is reset; scale, offset, mode and unit text stay as they were.
void CNumValue::SetRange(int min, int max) {
  m_min = min;
  m_max = max;
  m_code = min;
}

bool CNumValue::SetValue(int v) {
  if (v < m_min || v > m_max) return false;
  m_code = v;
  return true;
}

void CNumValue::SetMode(int mode, const std::string& unitText) {
  m_mode = mode;
  m_unit = unitText;
}

// m_airTemperature holds degrees plus 50, so the default 75 gives 331 + 0.6 * 25 = 346 here and
// 346.4 in SpeedC4.
double CNumValue::SpeedC0() const { return 331.0 + 0.6 * (m_airTemperature - 50); }
double CNumValue::SpeedC4() const { return 331.4 + 0.6 * (m_airTemperature - 50); }

// The top code always reads 5.396 ms whatever m_max is; every other code is v/48 ms, so code 48 is
// 1.0 ms.
double CNumValue::DelayMs(int v) const { return v == m_max ? kMaxDelayMs : v * kDelayStep; }

int CNumValue::ClampCode(long long v) const {
  // The upper bound is raised to m_min when m_max lies below it, because std::clamp needs lo <=
  // hi; such a range then yields m_min.
  return static_cast<int>(std::clamp<long long>(v, m_min, std::max(m_min, m_max)));
}

bool CNumValue::IsDecibelMode() const {
  switch (m_mode) {
    case kGain:
    case kLevel:
    case kThreshold:
    case kLevelOffAtMin:
    case kLevelClamped:
    case kThresholdOffAtMax:
    case kVoltage: return true;
    default: return false;
  }
}

// Temperature, balance and ratio texts are never read back: Read, CommitText and QuietRead leave
// the code alone for them.
bool CNumValue::HasReading() const { return m_mode != kTemperature && m_mode != kBalance && m_mode != kRatio; }

bool CNumValue::IsFrequencyMode() const {
  switch (m_mode) {
    case kFreq:
    case kCutFreq:
    case kFreqTop:
    case kLowFreq:
    case kHighFreq: return true;
    default: return false;
  }
}

// Not const: modes 26 and 32 write the clamped code back into m_code before formatting.
std::string CNumValue::FormatValue(bool chinese) {
  const int v = m_code;
  const double S = m_scale, O = m_offset;
  const std::string off = OffWord(chinese);
  switch (m_mode) {
    case kDelayMs:
    case kDelayMs2: {
      const std::string t = FormatFixed(DelayMs(v), 3);
      if (m_unit.empty()) return t;
      return t + LangText(chinese, Zh("毫秒"), En("MS"));
    }
    case kDelayCm: {
      // At 75 (speed 346), code 48 gives 346/1000 * 1.0 * 100 = 34.6, shown as "35".
      const std::string t = FormatFixed(SpeedC0() / 1000 * DelayMs(v) * 100, 0);
      if (m_unit.empty()) return t;
      return t + LangText(chinese, Zh("厘米"), En("CM"));
    }
    case kDelayInch: {
      const double speed = v == m_max ? SpeedC4() : SpeedC0();
      const std::string t = FormatFixed(speed / 1000 * DelayMs(v) * kInchesPerMetreShown, 0);
      if (m_unit.empty()) return t;
      return t + LangText(chinese, Zh("英寸"), En("INCH"));
    }
    // Zero sits at half the range: with max 200 and scale 0.5, code 100 shows "0.0" and code 0
    // shows "-50.0".
    case kCentred: return FormatFixed((v - m_max / 2) * S, 1);
    case kFreq: return FormatInt(v);
    case kAttack:
      if (v > 6) return FormatInt(v - 6) + "ms";
      // Codes 0..6 show 0.3..0.9 ms in tenths; code 7 and above show whole ms starting at "1ms".
      return FormatFixed((v + 3) * 0.1, 1) + "ms";
    case kWholeUnit: return FormatInt(v) + m_unit;
    case kOctave: return FormatFixed(v * S + 0.05, 2);
    case kCutFreq: return FormatInt(v) + "Hz";
    // The top code shows 20000Hz whatever m_max is.
    case kFreqTop: return v == m_max ? "20000Hz" : FormatInt(v) + "Hz";
    case kGain: return FormatFixed(v * S - O, 1);
    case kQ: {
      const double q = QTableEntry(v);
      return FormatFixed(q, q > 10 ? 2 : 3);
    }
    case kTemperature:
      // Code 75 gives 25C, and 25 * 1.8 + 32 + 0.5 = 77.5 truncates to 77, so the text is
      // "25C(77F)".
      return FormatInt(v - 50) + "C(" + FormatInt(static_cast<long long>(std::trunc((v - 50) * 1.8 + 32 + 0.5))) + "F)";
    case kPercent: return FormatInt(static_cast<long long>(std::trunc(v * S))) + "%" + m_unit;
    case kSeconds: return FormatFixed(v * 0.01, 2) + m_unit;
    case kWholeMax: return FormatInt(std::min(v, m_max)) + m_unit;
    case kLongDelayMs:
      if (v == 0) return FormatFixed(0.0, 4);
      if (v < 9616) return FormatFixed(v * 0.0104, 4);
      if (v == 9616) return FormatFixed(100.0, 3);
      // Code 9616 shows exactly "100.000"; each code above it adds 0.021 ms, so 9617 shows
      // "100.021".
      return FormatFixed((v - 9616) * 0.021 + 100, 3);
    case kLongDelayCm: return FormatFixed(SpeedC4() / 1000 * v * 0.021 * 100, 3);
    case kLongDelayFeet: return FormatFixed(SpeedC4() / 1000 * v * 0.021 * kFeetPerMetre, 3);
    case kScaledWhole: return FormatInt(static_cast<long long>(std::trunc(v * S))) + m_unit;
    case kTenths: return FormatFixed(v * 0.1, 1) + m_unit;
    case kDouble: return FormatInt(2LL * std::min(v, m_max)) + m_unit;
    case kLevel:
      if (v == 0) return off;
      if (m_unit == "dBu") return FormatFixed(v * S - O, 0) + "dBu";
      return FormatFixed(v * S - O, 1) + "dB";
    case kThreshold: return FormatFixed(v * S - O, 1) + "dBu";
    case kLevelOffAtMin:
      if (v == m_min) return off;
      return FormatFixed(v * S - O, 0) + "dB";
    case kLevelClamped:
      m_code = ClampCode(m_code);
      return FormatFixed(m_code * S - O, 0) + (m_unit.empty() ? "dBu" : "dB");
    case kScaledDb: return FormatInt(static_cast<long long>(std::trunc(v * S))) + "dB" + m_unit;
    case kLowFreq:
      if (v == m_min) return "20Hz";
      if (v == m_max) return "1000Hz";
      return FormatInt(v) + "Hz";
    case kHighFreq:
      if (v == m_min) return "5000Hz";
      if (v == m_max) return "20000Hz";
      return FormatInt(v) + "Hz";
    case kThresholdOffAtMax:
      if (v == m_max) return off;
      return FormatFixed(v * S - O, 1) + "dBu";
    case kBalance:
      if (v <= 99) return "R_" + FormatInt(100 - v) + "%";
      if (v == 100) return OffWord(false);  // the centre reads OFF in either language
      // Code 0 gives "R_100%" and 150 gives "L_50%"; a code above m_max gives an empty text.
      if (v <= m_max) return "L_" + FormatInt(v - 100) + "%";
      return "";
    case kVoltage: {
      m_code = ClampCode(m_code);
      if (m_code == m_max) return off;
      const double y = m_code * S - O;
      // y = 0 dB gives 2.2 * 10^0, shown as "2.200Vpp".
      return FormatFixed(2.2 * std::pow(10.0, y / 20), 3) + "Vpp";
    }
    case kRatio:
      if (v == 1) return "1:1";
      // The text is (v+9)/10 to one place: v 11 gives "2.0:1" and v 15 gives "2.4:1".
      return FormatInt((v + 9) / 10) + "." + FormatInt((v + 9) % 10) + ":1";
    default: return FormatInt(v);
  }
}

std::optional<int> CNumValue::ClampOrRefuse(long long code, bool clamp) const {
  if (code >= m_min && code <= m_max) return static_cast<int>(code);
  if (!clamp) return std::nullopt;
  return ClampCode(code);
}

std::optional<int> CNumValue::ReadDelay(double x, bool clamp, bool quiet) const {
  switch (m_mode) {
    case kDelayMs:
    case kDelayMs2: {
      if (quiet) {
        // Accepts what the field can show: 0 up to the top delay.
        const double top = m_mode == kDelayMs2 ? 60.0 : kMaxDelayMs;
        // The quiet reading refuses text outside 0..top instead of clamping; mode 19 lets text up
        // to 60 through, and ClampOrRefuse then refuses any code above max.
        if (x < 0 || x > top) return std::nullopt;
        // The exact top text maps to m_max directly, because 5.396 * 48 rounds to 259 rather than
        // to whatever code is top.
        if (x == kMaxDelayMs) return m_max;
        return ClampOrRefuse(RoundNearest(x / kDelayStep), false);
      }
      if (x < 0) return m_min;
      if (x >= kMaxDelayMs) return m_max;
      return ClampOrRefuse(RoundNearest(x / kDelayStep), true);
    }
    case kDelayCm: {
      // The top distance shows rounded to a whole unit; its text is accepted too.
      const double top = SpeedC0() / 1000 * kMaxDelayMs * 100;
      // The shown top distance is rounded: at speed 346 the top is 186.7 cm, shown as "187". The
      // extra 0.5 accepts that text, and std::min then brings it back to the true top.
      auto cm = Limit(x, 0, top + 0.5, clamp);
      if (!cm) return std::nullopt;
      const double m = std::min(*cm, top) / 100;
      return ClampOrRefuse(RoundNearest(m * 1000 / SpeedC0() / kDelayStep), clamp);
    }
    case kDelayInch: {
      const double top = SpeedC4() / 1000 * kMaxDelayMs * kInchesPerMetreShown;
      auto inches = Limit(x, 0, top + 0.5, clamp);
      if (!inches) return std::nullopt;
      // The distance is inverted through SpeedC4 here, although FormatValue uses SpeedC0 for every
      // code except the top one.
      const double m = std::min(*inches, top) / kInchesPerMetreRead;
      return ClampOrRefuse(RoundNearest(m * 1000 / SpeedC4() / kDelayStep), clamp);
    }
    default: return std::nullopt;
  }
}

std::optional<int> CNumValue::ReadDecibel(const std::string& typed) const {
  const double S = m_scale, O = m_offset;
  const double lo = m_min * S - O, hi = m_max * S - O;
  double y = 0;
  if (IsOffWord(typed)) {
    switch (m_mode) {
      case kLevel: y = -120; break;
      case kThreshold: y = 20; break;
      case kLevelOffAtMin: y = -60; break;
      case kThresholdOffAtMax: y = 12; break;
      case kVoltage: y = 12; break;
      default: y = lo; break;
    }
  } else {
    auto x = ParseDecimalPrefix(typed);
    if (!x) return std::nullopt;
    if (m_mode == kVoltage) {
      // No voltage at or below zero: that is the lowest level, never OFF.
      y = *x <= 0 ? lo : 20 * std::log10(*x / 2.2);
    } else {
      y = *x;
    }
  }
  // Decibel readings always clamp into lo..hi whatever the caller asks. The negated test also
  // sends a NaN level to hi.
  if (!(y <= hi)) y = hi;
  if (y < lo) y = lo;
  // With a zero scale every level maps to the lowest code rather than being divided by zero.
  if (S == 0) return m_min;
  return ClampCode(RoundNearest((y + O) / S));
}

std::optional<int> CNumValue::ReadQ(double x, bool clamp) const {
  const int last = QTableSize() - 1;
  // The table falls from entry 0 to the last, so the last entry is the lowest Q and entry 0 the
  // highest.
  auto q = Limit(x, QTableEntry(last), QTableEntry(0), clamp);
  if (!q) return std::nullopt;
  // The entry nearest the typed Q (the table falls from first to last).
  int best = 0;
  double bestDistance = std::fabs(QTableEntry(0) - *q);
  for (int i = 1; i <= last; ++i) {
    const double d = std::fabs(QTableEntry(i) - *q);
    // The comparison is strict, so on a tie the lower index wins.
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return ClampOrRefuse(best, clamp);
}

std::optional<int> CNumValue::Read(const std::string& typed, bool clamp) const {
  if (!HasReading()) return std::nullopt;
  if (IsDecibelMode()) return ReadDecibel(typed);
  const double S = m_scale;
  switch (m_mode) {
    case kFreq:
    case kCutFreq:
    case kFreqTop:
    case kLowFreq:
    case kHighFreq:
    case kWholeUnit: {
      auto x = ParseIntegerPrefix(typed);
      if (!x) return std::nullopt;
      // The integer prefix stops at a point, so "1000.7Hz" reads as 1000. Mode 6 clamps even when
      // the caller asks not to.
      return ClampOrRefuse(*x, clamp || m_mode == kWholeUnit);
    }
    default: break;
  }
  auto parsed = ParseDecimalPrefix(typed);
  if (!parsed) return std::nullopt;
  const double x = *parsed;
  switch (m_mode) {
    case kDelayMs:
    case kDelayMs2:
    case kDelayCm:
    // A reading without clamping is the quiet one: for delays it keeps the exact-top and refusal
    // rules of ReadDelay.
    case kDelayInch: return ReadDelay(x, clamp, !clamp);
    case kCentred: {
      const int half = m_max / 2;
      auto y = Limit(x, -half * S, half * S, clamp);
      if (!y || S == 0) return std::nullopt;
      // The inverse of mode 3: with half 100 and scale 0.5, typing -50 gives 100 + (-100) = code
      // 0.
      return ClampOrRefuse(RoundNearest(half + *y / S), clamp);
    }
    case kAttack: {
      const double top = m_max - 6;
      if (x < 0.3 || x > top) {
        if (!clamp) return std::nullopt;
      }
      const double y = std::clamp(x, 0.3, std::max(0.3, top));
      if (y <= 0.9) return ClampOrRefuse(RoundNearest((y - 0.3) / 0.1), clamp);
      if (y >= 1) return ClampOrRefuse(RoundNearest(y) + 6, clamp);
      // Text between 0.9 and 1 ms matches no code, so the held code is kept.
      return m_code;  // between 0.9 and 1 ms: no code
    }
    case kOctave: {
      auto y = Limit(x, 0.05, 3, clamp);
      if (!y || S == 0) return std::nullopt;
      // The inverse of mode 7's v * S + 0.05; readings are limited to 0.05..3 before dividing by
      // the scale.
      return ClampOrRefuse(RoundNearest((*y - 0.05) / S), clamp);
    }
    case kQ: return ReadQ(x, clamp);
    case kPercent:
    case kScaledWhole:
    case kScaledDb: {
      auto y = Limit(x, m_min * S, m_max * S, clamp);
      if (!y || S == 0) return std::nullopt;
      return ClampOrRefuse(RoundNearest(*y / S), clamp);
    }
    case kSeconds: {
      auto y = Limit(x, m_min * 0.01, m_max * 0.01, clamp);
      if (!y) return std::nullopt;
      // Codes are hundredths of a second, so typing 1.25 gives 125.
      return ClampOrRefuse(RoundNearest(*y * 100), clamp);
    }
    case kTenths: {
      auto y = Limit(x, m_min * 0.1, m_max * 0.1, clamp);
      if (!y) return std::nullopt;
      return ClampOrRefuse(RoundNearest(*y * 10), clamp);
    }
    case kWholeMax: {
      auto y = Limit(x, m_min, m_max, clamp);
      if (!y) return std::nullopt;
      return ClampOrRefuse(RoundNearest(*y), clamp);
    }
    case kDouble: {
      // The text is twice the code, so typing 9 gives 4.5, which rounds away from zero to 5.
      auto y = Limit(x / 2, m_min, m_max, clamp);
      if (!y) return std::nullopt;
      return ClampOrRefuse(RoundNearest(*y), clamp);
    }
    case kLongDelayMs: {
      if (x < 0 || x > 8400) {
        if (!clamp) return std::nullopt;
        // Text beyond 0..8400 ms goes to the range ends, not to the code its value would compute.
        return x < 0 ? m_min : m_max;
      }
      // Below 100 ms a code is 0.0104 ms, from 100 ms on 0.021 ms.
      const long long code = x < 100 ? RoundNearest(x / 0.0104) : 9616 + RoundNearest((x - 100) / 0.021);
      return ClampOrRefuse(code, clamp);
    }
    case kLongDelayCm:
    case kLongDelayFeet: {
      const double perMetre = m_mode == kLongDelayCm ? 100 : kFeetPerMetre;
      auto shown = Limit(x, 0, SpeedC4() / 1000 * 8400 * perMetre, clamp);
      if (!shown) return std::nullopt;
      const double m = *shown / perMetre;
      // The inverse of modes 17 and 18: distance to metres, then to ms through SpeedC4, then to
      // 0.021 ms codes.
      return ClampOrRefuse(RoundNearest(m * 1000 / SpeedC4() / 0.021), clamp);
    }
    // Other modes take the rounded number itself as the code.
    default: return ClampOrRefuse(RoundNearest(x), clamp);
  }
}

CNumValue::CommitResult CNumValue::CommitText(const std::string& typed, bool modified, bool chinese) {
  CommitResult result;
  if (!HasReading()) return result;
  // Checked before `modified`: over a switched-off filter the OFF word stands even when nothing
  // was edited, and the code is not touched.
  if (m_switchedOff && IsFrequencyMode() && IsOffWord(typed)) return KeepOffWord(typed, chinese);
  if (!modified) {
    // Nothing typed is left unread: the code stays the one the page knows.
    // The field shows it, as an edited commit does: a word, or a number the
    // quiet reading clamped, never stays shown.
    result.text = FormatValue(chinese);
    result.rewrite = result.text != typed;
    return result;
  }
  // A commit always clamps, so any number that parses stores some code within the range.
  auto code = ReadTyped(typed, true);
  result.rewrite = true;
  if (!code) {
    // Not a number: the old value stays and shows again.
    result.text = FormatValue(chinese);
    return result;
  }
  // notify is set even when the code read equals the one already held.
  m_code = *code;
  result.stored = true;
  result.notify = true;
  result.text = FormatValue(chinese);
  return result;
}

// Over a filter switched off a typed OFF word stands, in the language
// shown; the code stays and nobody hears. Anywhere else the word is text
// that reads as no frequency, and the field shows its frequency again.
CNumValue::CommitResult CNumValue::KeepOffWord(const std::string& typed, bool chinese) {
  CommitResult result;
  result.text = OffWord(chinese);
  // Only a word typed in the other language, or any other text, is rewritten.
  result.rewrite = result.text != typed;
  return result;
}

bool CNumValue::QuietRead(const std::string& typed) {
  if (!HasReading()) return false;
  // These are the modes where Read or ReadDecibel clamps regardless, so both readings below agree
  // for them.
  const bool clampLikeCommit = m_mode == kWholeUnit || IsDecibelMode();
  auto code = ReadTyped(typed, clampLikeCommit);
  // Only the code a commit of the text would store: a page never takes a
  // value that leaving the field would then change again.
  if (!code || code != ReadTyped(typed, true)) return false;
  m_code = *code;
  return true;
}

bool CNumValue::IsLeftForCommit(const std::string& typed) {
  if (!HasReading()) return false;
  if (m_switchedOff && IsFrequencyMode() && IsOffWord(typed)) return false;
  const std::optional<int> code = ReadTyped(typed, true);
  // Also false when the text is not a number, since a commit then stores nothing.
  return code && *code != m_code;
}

// The text of the code held, in either language, is that code: a distance
// or a voltage shown rounded may read back as a neighbouring code.
std::optional<int> CNumValue::ReadTyped(const std::string& typed, bool clamp) {
  // Both language texts are tried, because a reading may follow a language change. FormatValue may
  // clamp m_code here in modes 26 and 32.
  if (typed == FormatValue(false) || typed == FormatValue(true)) return m_code;
  return Read(typed, clamp);
}

std::string CNumValue::OffWord(bool chinese) { return LangText(chinese, Zh("关闭"), En("OFF")); }

std::string CNumValue::RefreshedText(const std::string& current, bool chinese) {
  // These delay modes format from the code again; other fields keep their current text, with only
  // an OFF word swapped to the other language.
  if (m_mode == kDelayMs || m_mode == kDelayCm || m_mode == kDelayInch) return FormatValue(chinese);
  return SwapOffWord(current, chinese);
}

std::string CNumValue::SwapOffWord(const std::string& text, bool chinese) {
  return IsOffWord(text) ? OffWord(chinese) : text;
}
