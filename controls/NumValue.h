// The value behind a numeric field: the device's integer code with its
// range, the display mode that turns it into text (delay in ms/cm/inch, Hz,
// dB, dBu, Vpp, Q, ratio, seconds, the OFF words) and the readings that turn
// a typed text back into a code. No window: the field widget drives it.
//
// A shown text typed back unchanged always gives the code it shows (round to
// nearest); typed text is read as a plain decimal number, and text that is
// not a number ("nan", "inf", words) leaves the code as it was.
//
// A frequency field stores nothing for a typed OFF word: the word stays only
// while the filter behind the field is switched off (the page says so), and
// the field shows its frequency again otherwise.
#pragma once

#include <optional>
#include <string>

class CNumValue {
public:
  // Display modes the windows use and the further ones the field carries.
  enum Mode {
    kDelayMs = 0,
    kDelayCm = 1,
    kDelayInch = 2,
    kCentred = 3,
    kFreq = 4,
    kAttack = 5,
    kWholeUnit = 6,
    kOctave = 7,
    kCutFreq = 8,
    kFreqTop = 9,
    kGain = 10,
    kQ = 11,
    kTemperature = 12,
    kPercent = 13,
    kSeconds = 14,
    kWholeMax = 15,
    kLongDelayMs = 16,
    kLongDelayCm = 17,
    kLongDelayFeet = 18,
    kDelayMs2 = 19,
    kScaledWhole = 20,
    kTenths = 21,
    kDouble = 22,
    kLevel = 23,
    kThreshold = 24,
    kLevelOffAtMin = 25,
    kLevelClamped = 26,
    kScaledDb = 27,
    kLowFreq = 28,
    kHighFreq = 29,
    kThresholdOffAtMax = 30,
    kBalance = 31,
    kVoltage = 32,
    kRatio = 40
  };

  // Stores both and sets the code to min (the text is not reformatted).
  void SetRange(int min, int max);
  // Stores v when min <= v <= max and returns true; otherwise nothing changes.
  bool SetValue(int v);
  void SetScale(double scale) { m_scale = scale; }
  void SetOffset(double offset) { m_offset = offset; }
  void SetMode(int mode, const std::string& unitText);
  void SetAirTemperature(int celsiusPlus50) { m_airTemperature = celsiusPlus50; }
  // The filter behind a frequency field is switched off: a typed OFF word may stand.
  void SetSwitchedOff(bool off) { m_switchedOff = off; }

  int GetValue() const { return m_code; }
  int GetMode() const { return m_mode; }
  int GetMin() const { return m_min; }
  int GetMax() const { return m_max; }
  double GetScale() const { return m_scale; }
  double GetOffset() const { return m_offset; }
  const std::string& GetUnitText() const { return m_unit; }

  // The display text of the code. Modes 26 and 32 first clamp the code into the range.
  std::string FormatValue(bool chinese);
  // True for the modes that read typed text back (all but 12, 31 and 40).
  bool HasReading() const;
  // The frequency modes (4, 8, 9, 28, 29).
  bool IsFrequencyMode() const;

  struct CommitResult {
    bool stored = false;   // the code was (re)stored
    bool rewrite = false;  // the field's text is to become `text`
    bool notify = false;   // the field tells its parent
    std::string text;
  };
  // The reading when the field loses the focus. `modified`: the user edited
  // the text since the last reading. Unmodified, nothing is stored in any
  // mode: the field shows the value held.
  CommitResult CommitText(const std::string& typed, bool modified, bool chinese);
  // The reading behind GetValue: no rewrite, no notice; a typed value outside
  // the range leaves the code (modes 6, 10, 23-26, 30 and 32 clamp instead),
  // and so does one a commit would read otherwise. True when the code was
  // taken from the text.
  bool QuietRead(const std::string& typed);
  // A commit of the text would store a code other than the one held: a
  // number the quiet reading left, which leaving the field still takes.
  bool IsLeftForCommit(const std::string& typed);

  // The text after a language change: the delay modes (0, 1, 2) reformat,
  // every other mode only swaps the OFF word the field shows.
  std::string RefreshedText(const std::string& current, bool chinese);
  // After a language change, a field showing one OFF word shows the other.
  static std::string SwapOffWord(const std::string& text, bool chinese);
  static std::string OffWord(bool chinese);
  // The OFF word of either language, exactly.
  static bool IsOffWord(const std::string& text) { return text == OffWord(false) || text == OffWord(true); }

private:
  // The code a text reads as, or nothing (not a number, or, without clamping,
  // out of range).
  std::optional<int> Read(const std::string& typed, bool clamp) const;
  // As Read, but the text the held code shows reads as that code.
  std::optional<int> ReadTyped(const std::string& typed, bool clamp);
  std::optional<int> ReadDelay(double x, bool clamp, bool quiet) const;
  std::optional<int> ReadDecibel(const std::string& typed) const;
  std::optional<int> ReadQ(double x, bool clamp) const;
  std::optional<int> ClampOrRefuse(long long code, bool clamp) const;
  CommitResult KeepOffWord(const std::string& typed, bool chinese);
  std::optional<int> LimitedValue(double x, double lo, double hi, bool clamp, double* out) const;
  double DelayMs(int v) const;
  double SpeedC0() const;
  double SpeedC4() const;
  bool IsDecibelMode() const;
  int ClampCode(long long v) const;

  int m_code = 0;
  int m_mode = 0;
  int m_min = 0;
  int m_max = 0;
  double m_scale = 0.0;
  double m_offset = 0.0;
  int m_airTemperature = 75;
  bool m_switchedOff = false;
  std::string m_unit;
};
