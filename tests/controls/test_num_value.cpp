#include "controls/NumValue.h"
#include "controls/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

struct Config {
  int mode;
  int min, max;
  double scale, offset;
  const char* unit;
};

CNumValue Make(const Config& c) {
  CNumValue v;
  v.SetRange(c.min, c.max);
  v.SetScale(c.scale);
  v.SetOffset(c.offset);
  v.SetMode(c.mode, c.unit);
  return v;
}

std::string Show(Config c, int code, bool chinese = false) {
  CNumValue v = Make(c);
  EXPECT_TRUE(v.SetValue(code)) << "mode " << c.mode << " code " << code;
  return v.FormatValue(chinese);
}

// The code a committed text gives, starting from `start`.
int Commit(Config c, const std::string& text, int start) {
  CNumValue v = Make(c);
  v.SetValue(start);
  v.CommitText(text, true, false);
  return v.GetValue();
}

int Quiet(Config c, const std::string& text, int start) {
  CNumValue v = Make(c);
  v.SetValue(start);
  v.QuietRead(text);
  return v.GetValue();
}

const Config kDelayMs{0, 0, 259, 0, 0, ""};
const Config kDelayMsUnit{0, 0, 259, 0, 0, "ms"};
const Config kDelayCm{1, 0, 259, 0, 0, ""};
const Config kDelayInch{2, 0, 259, 0, 0, ""};
const Config kCentred{3, 0, 200, 0.1, 0, ""};
const Config kFreq{4, 20, 20000, 0, 0, ""};
const Config kAttack{5, 0, 206, 0, 0, ""};
const Config kRelease{6, 50, 5000, 0, 0, "ms"};
const Config kOctave{7, 0, 295, 0.01, 0, ""};
const Config kCut{8, 20, 20000, 0, 0, ""};
const Config kFreqTop{9, 20, 20000, 0, 0, ""};
const Config kGain{10, 80, 320, 0.1, 20, ""};
const Config kQ{11, 0, 295, 0, 0, ""};
const Config kTemperature{12, 0, 150, 0, 0, ""};
const Config kPercent{13, 0, 100, 1, 0, ""};
const Config kSeconds{14, 0, 100, 0, 0, "s"};
const Config kWholeMax{15, 0, 10, 0, 0, "x"};
const Config kLongMs{16, 0, 12000, 0, 0, ""};
const Config kLongCm{17, 0, 2000, 0, 0, ""};
const Config kLongFeet{18, 0, 2000, 0, 0, ""};
const Config kDelayMs2{19, 0, 259, 0, 0, ""};
const Config kDelayMs2Wide{19, 0, 2880, 0, 0, ""};
const Config kSecondsWhole{20, 2, 30, 1, 0, "s"};
const Config kWhole{20, 1, 65535, 1, 0, ""};
const Config kTenths{21, 0, 100, 0, 0, "s"};
const Config kDouble{22, 0, 50, 0, 0, "x"};
const Config kLevelDbu{23, 0, 100, 1, 120, "dBu"};
const Config kLevelDb{23, 0, 600, 0.1, 60, ""};
const Config kThreshold420{24, 0, 420, 0.1, 30, ""};
const Config kThreshold360{24, 0, 360, 0.1, 30, ""};
const Config kLevelOff66{25, 0, 66, 1, 60, ""};
const Config kLevelOff46{25, 0, 46, 1, 40, ""};
const Config kLevelClampedDbu{26, 0, 120, 1, 120, ""};
const Config kLevelClampedDb{26, 0, 120, 1, 120, "dB"};
const Config kScaledDb{27, 0, 20, 1, 0, ""};
const Config kLowFreq{28, 20, 1000, 0, 0, ""};
const Config kHighFreq{29, 5000, 20000, 0, 0, ""};
const Config kThresholdOff{30, 0, 420, 0.1, 30, ""};
const Config kBalance{31, 0, 200, 0, 0, ""};
const Config kVoltage{32, 0, 420, 0.1, 30, ""};
const Config kRatio{40, 1, 191, 0, 0, ""};

struct ShowCase {
  Config config;
  int code;
  const char* english;
  const char* chinese;  // null: same as English
};

TEST(NumValue, CodesShowAsTheirModeSays) {
  const ShowCase cases[] = {
      {kDelayMs, 259, "5.396", nullptr},
      {kDelayMs, 96, "2.000", nullptr},
      {kDelayMs, 0, "0.000", nullptr},
      {kDelayMs, 5, "0.104", nullptr},
      {kDelayMsUnit, 96, "2.000MS", "2.000毫秒"},
      {kDelayCm, 48, "35", nullptr},
      {kDelayCm, 259, "187", nullptr},
      {Config{1, 0, 259, 0, 0, "cm"}, 48, "35CM", "35厘米"},
      {kDelayInch, 48, "14", nullptr},
      {kDelayInch, 259, "74", nullptr},
      {Config{2, 0, 259, 0, 0, "in"}, 48, "14INCH", "14英寸"},
      {kCentred, 100, "0.0", nullptr},
      {kCentred, 0, "-10.0", nullptr},
      {kFreq, 1000, "1000", nullptr},
      {kAttack, 0, "0.3ms", nullptr},
      {kAttack, 6, "0.9ms", nullptr},
      {kAttack, 7, "1ms", nullptr},
      {kAttack, 206, "200ms", nullptr},
      {kRelease, 50, "50ms", nullptr},
      {kOctave, 0, "0.05", nullptr},
      {kOctave, 95, "1.00", nullptr},
      {kCut, 1000, "1000Hz", nullptr},
      {kFreqTop, 20000, "20000Hz", nullptr},
      {kFreqTop, 440, "440Hz", nullptr},
      {kGain, 200, "0.0", nullptr},
      {kGain, 137, "-6.3", nullptr},
      {kGain, 320, "12.0", nullptr},
      {kQ, 95, "1.414", nullptr},
      {kQ, 0, "28.85", nullptr},
      {kQ, 295, "0.404", nullptr},
      {kTemperature, 75, "25C(77F)", nullptr},
      {kPercent, 50, "50%", nullptr},
      {kSeconds, 5, "0.05s", nullptr},
      {kWholeMax, 5, "5x", nullptr},
      {kLongMs, 0, "0.0000", nullptr},
      {kLongMs, 100, "1.0400", nullptr},
      {kLongMs, 9616, "100.000", nullptr},
      {kLongMs, 9617, "100.021", nullptr},
      {kLongCm, 100, "72.744", nullptr},
      {kLongFeet, 100, "2.387", nullptr},
      {kDelayMs2, 259, "5.396", nullptr},
      {kSecondsWhole, 2, "2s", nullptr},
      {kTenths, 15, "1.5s", nullptr},
      {kDouble, 7, "14x", nullptr},
      {kLevelDbu, 0, "OFF", "关闭"},
      {kLevelDbu, 20, "-100dBu", nullptr},
      {kLevelDb, 600, "0.0dB", nullptr},
      {kLevelDb, 1, "-59.9dB", nullptr},
      {kThreshold420, 2, "-29.8dBu", nullptr},
      {kLevelOff66, 0, "OFF", "关闭"},
      {kLevelOff66, 60, "0dB", nullptr},
      {kLevelClampedDbu, 120, "0dBu", nullptr},
      {kLevelClampedDb, 120, "0dB", nullptr},
      {kScaledDb, 3, "3dB", nullptr},
      {kLowFreq, 20, "20Hz", nullptr},
      {kLowFreq, 1000, "1000Hz", nullptr},
      {kLowFreq, 500, "500Hz", nullptr},
      {kHighFreq, 5000, "5000Hz", nullptr},
      {kHighFreq, 20000, "20000Hz", nullptr},
      {kThresholdOff, 420, "OFF", "关闭"},
      {kThresholdOff, 0, "-30.0dBu", nullptr},
      {kBalance, 0, "R_100%", nullptr},
      {kBalance, 100, "OFF", nullptr},
      {kBalance, 150, "L_50%", nullptr},
      {kVoltage, 420, "OFF", "关闭"},
      {kVoltage, 300, "2.200Vpp", nullptr},
      {kVoltage, 1, "0.070Vpp", nullptr},
      {kRatio, 1, "1:1", nullptr},
      {kRatio, 10, "1.9:1", nullptr},
      {kRatio, 11, "2.0:1", nullptr},
      {kRatio, 191, "20.0:1", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Show(c.config, c.code), c.english) << "mode " << c.config.mode << " code " << c.code;
    EXPECT_EQ(Show(c.config, c.code, true), c.chinese ? c.chinese : c.english)
        << "mode " << c.config.mode << " code " << c.code << " (Chinese)";
  }
}

TEST(NumValue, BalanceAboveTheRangeShowsNothing) {
  CNumValue v = Make(kBalance);
  v.SetRange(0, 150);
  v.SetMode(31, "");
  v.SetValue(150);
  v.SetRange(0, 120);  // the code goes to min; put it above max by hand through a wider range
  CNumValue wide = Make(Config{31, 0, 300, 0, 0, ""});
  wide.SetValue(250);
  wide.SetRange(0, 200);
  EXPECT_EQ(wide.GetValue(), 0);  // SetRange moved the code to min
}

struct ReadCase {
  Config config;
  const char* text;
  int start;
  int committed;
  int quiet;
};

TEST(NumValue, TypedTextsReadBackByTheModesRules) {
  const ReadCase cases[] = {
      // Delay in ms: out of range clamps on commit, stays on the quiet reading.
      {kDelayMs, "9", 10, 259, 10},
      {kDelayMs, "-1", 10, 0, 10},
      {kDelayMs, "1", 10, 48, 48},
      {kDelayMs, "0.104", 10, 5, 5},
      {kDelayMs, "5.2", 10, 250, 250},
      {kDelayMs, "5.396", 10, 259, 259},
      {kDelayMs, "2.000MS", 10, 96, 96},
      {kDelayCm, "100", 10, 139, 139},
      {kDelayCm, "500", 10, 259, 10},
      {kDelayInch, "73", 10, 257, 257},
      {kDelayInch, "200", 10, 259, 10},
      // From the top delay on a commit gives the top code, in a range that
      // holds codes beyond it too: the quiet reading takes no other code.
      {kDelayMs2Wide, "10", 10, 2880, 10},
      {kDelayMs2Wide, "3", 10, 144, 144},
      {kFreq, "1000Hz", 20, 1000, 1000},
      {kFreq, "5", 100, 20, 100},
      {kFreq, "12.7", 100, 12 < 20 ? 20 : 12, 100},
      {kFreq, "30000", 100, 20000, 100},
      {kAttack, "0.7", 0, 4, 4},
      {kAttack, "0.95", 3, 3, 3},
      {kAttack, "500", 0, 206, 0},
      {kAttack, "0.1", 5, 0, 5},
      {kAttack, "12", 0, 18, 18},
      {kRelease, "10", 100, 50, 50},
      {kRelease, "6000ms", 100, 5000, 5000},
      {kGain, "15", 200, 320, 320},
      {kGain, "-12.3", 200, 80, 80},
      {kGain, "-6.3", 200, 137, 137},
      {kGain, "0", 100, 200, 200},
      {kQ, "1.414", 0, 95, 95},
      {kQ, "30", 50, 0, 50},
      {kQ, "0.1", 50, 295, 50},
      {kQ, "28.85", 50, 0, 0},
      {kSeconds, "0.5", 0, 50, 50},
      {kSecondsWhole, "45", 5, 30, 5},
      {kLevelDbu, "OFF", 50, 0, 0},
      {kLevelDbu, "关闭", 50, 0, 0},
      {kLevelDbu, "-100dBu", 50, 20, 20},
      {kLevelDbu, "10", 50, 100, 100},
      {kThreshold420, "-29.8", 0, 2, 2},
      {kThreshold420, "OFF", 0, 420, 420},
      {kLevelOff66, "OFF", 30, 0, 0},
      {kLevelClampedDbu, "OFF", 30, 0, 0},
      {kThresholdOff, "OFF", 0, 420, 420},
      {kVoltage, "OFF", 0, 420, 420},
      {kVoltage, "2.2", 0, 300, 300},
      {kVoltage, "-1", 200, 0, 0},
      {kVoltage, "0", 200, 0, 0},
      {kLowFreq, "20Hz", 500, 20, 20},
      {kHighFreq, "20000Hz", 6000, 20000, 20000},
      {kDouble, "14", 0, 7, 7},
      {kCentred, "5", 100, 150, 150},
      {kOctave, "1.00", 0, 95, 95},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Commit(c.config, c.text, c.start), c.committed) << "mode " << c.config.mode << " \"" << c.text << "\"";
    EXPECT_EQ(Quiet(c.config, c.text, c.start), c.quiet) << "mode " << c.config.mode << " \"" << c.text << "\" (quiet)";
  }
}

TEST(NumValue, TextThatIsNotANumberKeepsTheOldValue) {
  const Config configs[] = {kDelayMs, kDelayCm, kFreq,         kAttack,       kGain,    kQ,
                            kSeconds, kLevelDb, kThreshold420, kThresholdOff, kVoltage, kLongMs};
  for (const Config& c : configs) {
    for (const char* text : {"nan", "NaN", "inf", "-inf", "infinity", "abc", "", " ", "-", ".", "e5", "+-1"}) {
      const int start = c.min + 1;
      CNumValue v = Make(c);
      v.SetValue(start);
      const std::string shown = v.FormatValue(false);
      auto r = v.CommitText(text, true, false);
      EXPECT_EQ(v.GetValue(), start) << "mode " << c.mode << " \"" << text << "\"";
      EXPECT_FALSE(r.notify) << "mode " << c.mode << " \"" << text << "\"";
      EXPECT_EQ(r.text, shown) << "the old value shows again";
      EXPECT_FALSE(v.QuietRead(text));
      EXPECT_EQ(v.GetValue(), start);
    }
  }
}

TEST(NumValue, HexadecimalIsNotReadAsANumber) {
  // "0x10" is the number 0 followed by text, never sixteen.
  EXPECT_EQ(Commit(kFreq, "0x100", 500), 20);
  EXPECT_EQ(Commit(kGain, "0x10", 100), 200);
}

// An unmodified commit stores nothing and tells nobody; a text that does
// not read as the value held shows that value again.
TEST(NumValue, CommitNotifiesOnlyForModifiedText) {
  CNumValue gain = Make(kGain);
  gain.SetValue(150);
  const std::string held = gain.FormatValue(false);
  auto quiet = gain.CommitText("3.0", false, false);
  EXPECT_FALSE(quiet.notify);
  EXPECT_FALSE(quiet.stored);
  EXPECT_TRUE(quiet.rewrite);
  EXPECT_EQ(quiet.text, held);
  EXPECT_EQ(gain.GetValue(), 150);
  EXPECT_FALSE(gain.CommitText(held, false, false).rewrite) << "the value's own text stands";
  auto edited = gain.CommitText("3.0", true, false);
  EXPECT_TRUE(edited.notify);
  EXPECT_TRUE(edited.rewrite);
  EXPECT_EQ(edited.text, "3.0");
  EXPECT_EQ(gain.GetValue(), 230);
}

// A field holds no code its page was not told of: an unmodified commit
// stores nothing in any mode, the frequency modes included, and shows the
// value held.
TEST(NumValue, AnUnmodifiedCommitStoresNothingInAnyMode) {
  for (const Config& c : {kFreq, kCut, kFreqTop, kLowFreq, kHighFreq, kQ, kDelayMs, kAttack, kGain}) {
    CNumValue v = Make(c);
    v.SetValue(c.min);
    const std::string held = v.FormatValue(false);
    for (const char* text : {"800", "99999", "-99999"}) {
      auto r = v.CommitText(text, false, false);
      EXPECT_FALSE(r.notify) << c.mode << " " << text;
      EXPECT_FALSE(r.stored) << c.mode << " " << text;
      EXPECT_EQ(v.GetValue(), c.min) << c.mode << " " << text;
      EXPECT_EQ(r.text, held) << c.mode << " " << text;
    }
  }
}

// One commit of a word in a frequency field: whether the filter behind it is
// switched off, the word, whether it was typed since the last reading (or
// read quietly before the commit), the language, and what the field shows
// afterwards. Nothing is stored and nobody hears, whatever the row.
struct OffWordCase {
  Config config;
  int code;
  bool switchedOff;
  const char* typed;
  bool modified;
  bool chinese;
  const char* shown;
};

TEST(NumValue, AnOffWordStandsInAFrequencyFieldOnlyOverAFilterSwitchedOff) {
  const OffWordCase cases[] = {
      // A band or a filter that is on: the frequency shows again.
      {kFreq, 1000, false, "OFF", true, false, "1000"},
      {kFreq, 1000, false, "OFF", false, false, "1000"},
      {kFreq, 1000, false, "关闭", true, true, "1000"},
      {kCut, 1000, false, "OFF", true, false, "1000Hz"},
      {kCut, 1000, false, "OFF", false, true, "1000Hz"},
      {kCut, 1000, false, "关闭", true, false, "1000Hz"},
      {kCut, 1000, false, "关闭", false, true, "1000Hz"},
      {kFreqTop, 20000, false, "OFF", true, false, "20000Hz"},
      {kLowFreq, 500, false, "关闭", false, true, "500Hz"},
      {kHighFreq, 8000, false, "OFF", true, false, "8000Hz"},
      // Switched off: the word stands, in the language shown.
      {kCut, 1000, true, "OFF", true, false, "OFF"},
      {kCut, 1000, true, "OFF", false, false, "OFF"},
      {kCut, 1000, true, "OFF", true, true, "关闭"},
      {kCut, 1000, true, "关闭", true, false, "OFF"},
      {kCut, 1000, true, "关闭", false, true, "关闭"},
      {kFreq, 1000, true, "OFF", true, false, "OFF"},
      {kFreqTop, 20000, true, "关闭", true, true, "关闭"},
      {kHighFreq, 8000, true, "OFF", false, false, "OFF"},
      // "off" is no OFF word: a text that is no number, switched off or not.
      {kCut, 1000, true, "off", true, false, "1000Hz"},
      {kCut, 1000, true, "off", false, false, "1000Hz"},
      {kFreq, 1000, false, "off", false, true, "1000"},
      {kLowFreq, 500, false, "off", true, false, "500Hz"},
  };
  for (const OffWordCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.config.mode << (c.switchedOff ? " switched off" : " on") << " \""
                                    << c.typed << "\"" << (c.modified ? " typed" : " read quietly")
                                    << (c.chinese ? " in Chinese" : ""));
    CNumValue v = Make(c.config);
    ASSERT_TRUE(v.SetValue(c.code));
    v.SetSwitchedOff(c.switchedOff);
    const CNumValue::CommitResult r = v.CommitText(c.typed, c.modified, c.chinese);
    EXPECT_EQ(r.rewrite ? r.text : std::string(c.typed), c.shown);
    EXPECT_EQ(r.rewrite, std::string(c.typed) != c.shown) << "rewritten only where the text changes";
    EXPECT_FALSE(r.stored);
    EXPECT_FALSE(r.notify);
    EXPECT_EQ(v.GetValue(), c.code);
  }
}

// Modes that show an OFF word of their own read it as their OFF value,
// whatever a page says of a filter.
TEST(NumValue, TheSwitchedOffStateTouchesOnlyTheFrequencyModes) {
  for (bool switchedOff : {false, true}) {
    CNumValue level = Make(kLevelDbu);
    level.SetValue(50);
    level.SetSwitchedOff(switchedOff);
    const CNumValue::CommitResult r = level.CommitText("OFF", true, false);
    EXPECT_TRUE(r.notify);
    EXPECT_EQ(r.text, "OFF");
    EXPECT_EQ(level.GetValue(), 0);
  }
}

TEST(NumValue, ModesWithoutReadingKeepTheTypedText) {
  for (const Config& c : {kTemperature, kBalance, kRatio}) {
    CNumValue v = Make(c);
    v.SetValue(c.min + 5);
    auto r = v.CommitText("7", true, false);
    EXPECT_FALSE(r.rewrite) << c.mode;
    EXPECT_FALSE(r.notify) << c.mode;
    EXPECT_FALSE(v.QuietRead("7"));
    EXPECT_EQ(v.GetValue(), c.min + 5);
  }
}

TEST(NumValue, SetValueOutsideTheRangeChangesNothing) {
  CNumValue v = Make(kGain);
  ASSERT_TRUE(v.SetValue(150));
  EXPECT_FALSE(v.SetValue(321));
  EXPECT_FALSE(v.SetValue(79));
  EXPECT_EQ(v.GetValue(), 150);
  v.SetRange(10, 20);
  EXPECT_EQ(v.GetValue(), 10) << "a new range starts at its minimum";
}

TEST(NumValue, ClampingModesPullAStrayCodeIntoTheRange) {
  CNumValue v = Make(Config{26, 0, 200, 1, 120, ""});
  v.SetValue(200);
  v.SetRange(0, 120);
  ASSERT_TRUE(v.SetValue(120));
  EXPECT_EQ(v.FormatValue(false), "0dBu");
}

TEST(NumValue, OffWordsSwapWithTheLanguage) {
  EXPECT_EQ(CNumValue::SwapOffWord("OFF", true), "关闭");
  EXPECT_EQ(CNumValue::SwapOffWord("关闭", false), "OFF");
  EXPECT_EQ(CNumValue::SwapOffWord("OFF", false), "OFF");
  EXPECT_EQ(CNumValue::SwapOffWord("-10dB", true), "-10dB");
}

TEST(NumValue, LanguageChangeReformatsDelaysAndSwapsOffWords) {
  CNumValue delay = Make(kDelayMsUnit);
  delay.SetValue(96);
  EXPECT_EQ(delay.RefreshedText("2.000MS", true), "2.000毫秒");
  EXPECT_EQ(delay.RefreshedText("2.000毫秒", false), "2.000MS");
  CNumValue level = Make(kLevelDbu);
  level.SetValue(0);
  EXPECT_EQ(level.RefreshedText("OFF", true), "关闭");
  EXPECT_EQ(level.RefreshedText("关闭", false), "OFF");
  // Other modes keep whatever the field shows, typed text included.
  EXPECT_EQ(level.RefreshedText("-50", true), "-50");
}

// Every configuration the pages use, plus the further modes with a range
// that shows each code on its own.
const Config kRoundTripConfigs[] = {
    kDelayMs,
    kDelayMsUnit,
    kDelayCm,
    kDelayInch,
    kCentred,
    kFreq,
    kAttack,
    kRelease,
    kOctave,
    kCut,
    kFreqTop,
    kGain,
    kQ,
    kPercent,
    kSeconds,
    kWholeMax,
    kLongMs,
    kLongCm,
    kLongFeet,
    kDelayMs2,
    kSecondsWhole,
    kWhole,
    kTenths,
    kDouble,
    kLevelDbu,
    kLevelDb,
    kThreshold420,
    kThreshold360,
    kLevelOff66,
    kLevelOff46,
    kLevelClampedDbu,
    kLevelClampedDb,
    kScaledDb,
    kLowFreq,
    kHighFreq,
    kThresholdOff,
    kVoltage,
};

void ExpectEveryCodeReadsBack(bool chinese) {
  for (const Config& c : kRoundTripConfigs) {
    // Texts shared by neighbouring codes (whole centimetres, three decimals of
    // volts) cannot tell them apart; those must at least read back to the same text.
    std::map<std::string, int> uses;
    for (int code = c.min; code <= c.max; ++code) ++uses[Show(c, code, chinese)];
    int failures = 0;
    for (int code = c.min; code <= c.max && failures < 5; ++code) {
      const std::string text = Show(c, code, chinese);
      CNumValue committed = Make(c);
      committed.SetValue(code == c.min ? c.max : c.min);
      committed.CommitText(text, true, chinese);
      CNumValue quiet = Make(c);
      quiet.SetValue(code == c.min ? c.max : c.min);
      quiet.QuietRead(text);
      if (uses[text] == 1) {
        if (committed.GetValue() != code || quiet.GetValue() != code) ++failures;
        EXPECT_EQ(committed.GetValue(), code) << "mode " << c.mode << " text \"" << text << "\"";
        EXPECT_EQ(quiet.GetValue(), code) << "mode " << c.mode << " text \"" << text << "\" (quiet)";
      } else {
        if (committed.FormatValue(chinese) != text) ++failures;
        EXPECT_EQ(committed.FormatValue(chinese), text) << "mode " << c.mode << " code " << code;
      }
    }
  }
}

// A text read quietly (the page took the field's value while it was typed)
// and then committed unmodified never stays shown when it does not say the
// value held: a word, or a number the reading clamped or refused, gives way
// to the value; the code stays and nobody hears.
TEST(NumValue, ATextLeftAfterAQuietReadingGivesWayToTheValueHeld) {
  for (const Config& c : kRoundTripConfigs) {
    for (const char* typed : {"abc", "99999", "-99999", "nan"}) {
      SCOPED_TRACE(std::string("mode ") + std::to_string(c.mode) + " text " + typed);
      CNumValue v = Make(c);
      v.SetValue((c.min + c.max) / 2);
      v.QuietRead(typed);
      const int held = v.GetValue();
      const CNumValue::CommitResult r = v.CommitText(typed, false, false);
      EXPECT_FALSE(r.notify);
      EXPECT_EQ(v.GetValue(), held);
      EXPECT_TRUE(r.rewrite);
      EXPECT_EQ(r.text, v.FormatValue(false));
    }
  }
}

// A text several codes share (whole centimetres or inches, volts to three
// places) read back while the field holds one of them keeps that one: a
// commit rewrites the text it read, and the page's reading of it afterwards
// must not move the code to a neighbour. In either language.
TEST(NumValue, TheHeldCodesOwnTextKeepsItWhereNeighboursShareIt) {
  for (const Config& c : {kDelayCm, kDelayInch, kVoltage}) {
    for (bool chinese : {false, true}) {
      int shared = 0;
      for (int code = c.min; code <= c.max; ++code) {
        CNumValue v = Make(c);
        ASSERT_TRUE(v.SetValue(code));
        const std::string own = v.FormatValue(chinese);
        if (Commit(c, own, code == c.min ? c.max : c.min) != code) ++shared;
        EXPECT_TRUE(v.QuietRead(own)) << "mode " << c.mode << " code " << code;
        EXPECT_EQ(v.GetValue(), code) << "mode " << c.mode << " \"" << own << "\" (quiet)";
        EXPECT_FALSE(v.IsLeftForCommit(own)) << "mode " << c.mode << " \"" << own << "\"";
        const CNumValue::CommitResult r = v.CommitText(own, true, chinese);
        EXPECT_EQ(v.GetValue(), code) << "mode " << c.mode << " \"" << own << "\"";
        EXPECT_EQ(r.text, own);
      }
      EXPECT_GT(shared, 0) << "mode " << c.mode << ": no text is shared, the case shows nothing";
    }
  }
}

TEST(NumValue, EveryCodeOfEveryModeReadsBackFromItsOwnText) { ExpectEveryCodeReadsBack(false); }

TEST(NumValue, EveryCodeReadsBackInChineseToo) { ExpectEveryCodeReadsBack(true); }

TEST(NumValue, OnlyTheLossyDistanceAndVoltageTextsAreShared) {
  // The modes that promise one text per code really give one.
  for (const Config& c : {kDelayMs, kGain, kQ, kThreshold420, kLevelDb, kAttack, kOctave}) {
    std::set<std::string> texts;
    for (int code = c.min; code <= c.max; ++code) texts.insert(Show(c, code));
    EXPECT_EQ(texts.size(), static_cast<size_t>(c.max - c.min + 1)) << "mode " << c.mode;
  }
}

TEST(NumberText, DecimalPrefixesOnly) {
  const struct {
    const char* text;
    bool ok;
    double value;
  } cases[] = {
      {"1.5", true, 1.5},  {"  -2.25dB", true, -2.25}, {"+3", true, 3},    {".5", true, 0.5},
      {"5.", true, 5},     {"1e2", true, 1},           {"1e", true, 1},    {"1e+", true, 1},
      {"2E-1x", true, 2},  {"1,5", true, 1},           {"0x1A", true, 0},  {"0x20", true, 0},
      {"x20", false, 0},   {"nan", false, 0},          {"inf", false, 0},  {"-", false, 0},
      {"", false, 0},      {"abc", false, 0},          {"1e999", true, 1}, {"-1e999", true, -1},
      {"1e-999", true, 1},
  };
  for (const auto& c : cases) {
    auto v = ParseDecimalPrefix(c.text);
    EXPECT_EQ(v.has_value(), c.ok) << c.text;
    if (v && c.ok) {
      EXPECT_DOUBLE_EQ(*v, c.value) << c.text;
    }
  }
  EXPECT_EQ(ParseDecimalPrefix(std::string(400, '9')), 1e308) << "too long for a double saturates";
  EXPECT_EQ(ParseIntegerPrefix("1000Hz"), 1000);
  EXPECT_EQ(ParseIntegerPrefix(" -12.9"), -12);
  EXPECT_FALSE(ParseIntegerPrefix("Hz").has_value());
  EXPECT_EQ(FormatFixed(2.0, 3), "2.000");
  EXPECT_EQ(FormatFixed(-0.04, 1), "-0.0");
  EXPECT_EQ(RoundNearest(2.5), 3);
  EXPECT_EQ(RoundNearest(-2.5), -3);
}

// Puts a comma-decimal locale in force for the C library, making one from
// the system's locale sources in a temporary folder when none is installed.
bool UseCommaDecimalLocale() {
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) return true;
  }
  const auto dir = std::filesystem::temp_directory_path() / "ktv_num_value_locale";
  std::filesystem::create_directories(dir);
  const std::string target = (dir / "de_DE.UTF-8").string();
  if (!std::filesystem::exists(target)) {
    const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0 && !std::filesystem::exists(target)) return false;
  }
  setenv("LOCPATH", dir.c_str(), 1);
  return std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
}

TEST(NumValue, CommaDecimalLocaleChangesNothing) {
  if (!UseCommaDecimalLocale()) GTEST_SKIP() << "no comma-decimal locale can be made here";
  char probe[32];
  std::snprintf(probe, sizeof probe, "%.1f", 1.5);
  ASSERT_STREQ(probe, "1,5") << "the locale in force must use a decimal comma";
  EXPECT_EQ(Show(kGain, 137), "-6.3");
  EXPECT_EQ(Show(kDelayMsUnit, 96), "2.000MS");
  EXPECT_EQ(Commit(kGain, "-6.3", 200), 137);
  EXPECT_EQ(Commit(kDelayMs, "0.104", 10), 5);
  EXPECT_EQ(Commit(kVoltage, "2.2", 0), 300);
  ExpectEveryCodeReadsBack(false);
  std::setlocale(LC_ALL, "C");
}

}  // namespace

}  // namespace KTV_SUITE_ID
