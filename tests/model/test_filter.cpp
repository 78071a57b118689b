// One EQ element: codes, flat and bypass, the device-frequency glide, the
// change stamps and the texts.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/IFilterFader.h"
#include "model/Units.h"
#include "support/ModelEditGlobalsTest.h"
#include "support/ModelFakeFader.h"

namespace KTV_SUITE_ID {

namespace {

// Each case builds a fresh CFilter. Edit mode and language come from the globals g_bOnlineEdit and
// g_bChinese, which the tests set directly before the calls they affect.
class FilterTest : public ModelEditGlobalsTest {
protected:
  // A band or cut filter at `hz`, both frequencies equal, unstamped.
  static void Place(CFilter& f, int hz) {
    f.SetFreq(hz, FALSE);
    // SetFreq with FALSE is the load path and never stamps. When the two frequencies already
    // agree, GlideDevFreq(0) leaves the device frequency alone and sets the stamp to its argument,
    // so the element starts with stamp 0.
    f.GlideDevFreq(0);
  }
  // SetType comes before Place because choosing TYPE_LOW_PASS sends the device frequency to 20000.
  // Placing afterwards brings both frequencies back to hz.
  static void MakeCut(CFilter& f, int type, int hz) {
    f.SetHandleKind(CFilter::HANDLE_KIND_CUT);
    f.SetType(type);
    Place(f, hz);
  }
  // True when every point of the response table is exactly 0.0 dB, that is, when the element adds
  // nothing to the curve.
  static bool AllZero(const CFilter& f) {
    for (double v : f.GetResponse())
      if (v != 0.0) return false;
    return true;
  }
};

// ---- Codes -------------------------------------------------------------------

TEST_F(FilterTest, ZeroGainCodeMakesTheBandFlat) {
  CFilter f;
  // Gain codes are tenths of a dB offset by 200, so code 200 is 0 dB and makes the band flat.
  f.SetGainCode(200);
  EXPECT_EQ(f.GetGain(), 0.0);
  EXPECT_TRUE(f.IsFlat());
  EXPECT_EQ(f.GetGainCode(), 200);
  EXPECT_EQ(f.GetGainText(), "0.0dB");
  f.SetBypass(TRUE);
  // A gain edit away from 0 dB also ends the bypass: 215 gives (215 − 200) × 0.1 = 1.5 dB.
  f.SetGainCode(215);
  EXPECT_DOUBLE_EQ(f.GetGain(), 1.5);
  EXPECT_FALSE(f.IsFlat());
  EXPECT_FALSE(f.IsBypass());
  EXPECT_EQ(f.GetGainText(), "1.5dB");
}

TEST_F(FilterTest, EveryGainCodeRoundTrips) {
  CFilter f;
  for (int code = 0; code <= 400; ++code) {
    f.SetGainCode(code);
    ASSERT_EQ(f.GetGainCode(), code);
    // IsFlat returns BOOL, hence the bool() before comparing. Of the 401 codes, only 200 is flat.
    ASSERT_EQ(bool(f.IsFlat()), code == 200) << code;
  }
}

// Codes are clamped, not refused: gain to 0..400, bandwidth to 0..295, frequency to 20..20000. An
// offline load moves the device frequency with the displayed one.
TEST_F(FilterTest, OutOfRangeCodesAreClamped) {
  CFilter f;
  f.SetGainCode(-401);
  EXPECT_EQ(f.GetGainCode(), 0);
  f.SetGainCode(5000);
  EXPECT_EQ(f.GetGainCode(), 400);
  f.SetBwCode(65535);
  EXPECT_EQ(f.GetBwCode(), 295);
  f.SetBwCode(-3);
  EXPECT_EQ(f.GetBwCode(), 0);
  f.SetFreq(0, FALSE);
  EXPECT_EQ(f.GetFreq(), 20);
  EXPECT_EQ(f.GetDevFreq(), 20);
  f.SetFreq(65535, TRUE);
  EXPECT_EQ(f.GetFreq(), 20000);
}

// Type, slope and cut type work the other way: a value outside their lists is refused and the
// previous value stays. Slope 3 is taken, while 9 and −1 are dropped.
TEST_F(FilterTest, OutOfRangeTypesAndSlopesAreRefused) {
  CFilter f;
  f.SetType(CFilter::TYPE_HIGH_PASS);
  f.SetCutType(CFilter::CUT_BESSEL, FALSE);
  f.SetSlope(3, FALSE);
  f.SetSlope(9, FALSE);
  f.SetSlope(-1, FALSE);
  f.SetCutType(3, FALSE);
  f.SetType(5);
  f.SetType(-1);
  EXPECT_EQ(f.GetSlope(), 3);
  EXPECT_EQ(f.GetCutType(), CFilter::CUT_BESSEL);
  EXPECT_EQ(f.GetType(), CFilter::TYPE_HIGH_PASS);
}

TEST_F(FilterTest, BandwidthCodes) {
  CFilter f;
  EXPECT_EQ(f.GetBwCode(), 115);  // the default 1.2 octaves
  for (int code : {0, 1, 94, 95, 112, 115, 200, 294, 295}) {
    f.SetBwCode(code);
    EXPECT_EQ(f.GetBwCode(), code);
  }
  f.ResetBand(1000);
  EXPECT_DOUBLE_EQ(f.GetBandwidth(), 1.17);
  EXPECT_EQ(f.GetBwCode(), 112);
}

// ---- Flat and bypass -------------------------------------------------------------

TEST_F(FilterTest, FlatKeepsTheGainButSilencesTheBand) {
  // Flat reports code 200 and "0.0dB" but keeps the real gain (230 gives 3.0 dB) behind it, so
  // leaving flat restores 230 and a non-zero response.
  CFilter f;
  f.SetGainCode(230);
  f.SetFlat(TRUE);
  EXPECT_EQ(f.GetGainCode(), 200);
  EXPECT_DOUBLE_EQ(f.GetGain(), 3.0);
  EXPECT_EQ(f.GetGainText(), "0.0dB");
  EXPECT_TRUE(AllZero(f));
  f.SetFlat(FALSE);
  EXPECT_EQ(f.GetGainCode(), 230);
  EXPECT_FALSE(AllZero(f));
}

// A band at 0 dB has no gain to return to, so SetFlat(FALSE) cannot make it non-flat. Online, a
// call that changes nothing leaves the stamp at 0.
TEST_F(FilterTest, ZeroDbBandCannotLeaveFlatAndDoesNotStamp) {
  g_bOnlineEdit = 1;
  CFilter f;
  f.SetFlat(FALSE);
  EXPECT_TRUE(f.IsFlat());
  EXPECT_EQ(f.GetStamp(), 0);
  f.SetBypass(TRUE);
  f.SetFlat(FALSE);  // only clears the bypass
  EXPECT_FALSE(f.IsBypass());
  EXPECT_TRUE(f.IsFlat());
  EXPECT_EQ(f.GetStamp(), 0);
}

TEST_F(FilterTest, SetFlatOnBypassedBandWithGainClearsBypassAndApplies) {
  g_bOnlineEdit = 1;
  CFilter f;
  f.SetGainCode(260);
  // Resets the stamp that the online SetGainCode left, so the stamp checked below comes from
  // SetFlat.
  f.GlideDevFreq(0);
  f.SetBypass(TRUE);
  f.SetFlat(TRUE);
  EXPECT_FALSE(f.IsBypass());
  EXPECT_TRUE(f.IsFlat());
  EXPECT_EQ(f.GetStamp(), 1);
}

// While bypassed, the element is off: code 200, silent response. The real gain is kept aside and
// comes back when the bypass ends.
TEST_F(FilterTest, BypassRestoresItsSavedValue) {
  CFilter f;
  f.SetGainCode(260);
  f.SetBypass(TRUE);
  EXPECT_TRUE(f.IsOff());
  EXPECT_TRUE(AllZero(f));
  EXPECT_EQ(f.GetGainCode(), 200);
  f.SetBypass(FALSE);
  EXPECT_FALSE(f.IsBypass());
  EXPECT_EQ(f.GetGainCode(), 260);
  EXPECT_FALSE(AllZero(f));

  // The second SetBypass(TRUE) saves the already-bypassed state over the first saved one, so a
  // single switch-off leaves the element bypassed.
  f.SetBypass(TRUE);
  f.SetBypass(TRUE);
  f.SetBypass(FALSE);
  EXPECT_TRUE(f.IsBypass());  // the second switch saved the first one's state
}

// Index 136 of the response table is the 1000 Hz point. The high-pass keeps about −6.02 dB there
// although SetBypass(TRUE) was called.
TEST_F(FilterTest, CutFiltersIgnoreFlatAndBypass) {
  CFilter f;
  MakeCut(f, CFilter::TYPE_HIGH_PASS, 1000);
  f.SetSlope(1, FALSE);
  f.SetBypass(TRUE);
  EXPECT_NEAR(f.GetResponse()[136], -6.021, 0.001);
}

// ---- Glide -------------------------------------------------------------------------

struct FreqEditCase {
  const char* name;
  BOOL cut;
  int from;
  int to;
  // Device frequency expected right after the online edit.
  int devAfterEdit;
};

// For a band, the device frequency follows an online edit only while the new value is below twice
// the old and at least half of it: 1900 and 500 follow, 2000 and 400 do not. For this high-pass,
// it follows small moves up but not even a small move down. Every edit stamps.
TEST_F(FilterTest, OnlineDeviceFrequencyFollowsOnlyWithinAnOctave) {
  const FreqEditCase cases[] = {
      {"band up within an octave", FALSE, 1000, 1900, 1900}, {"band up one octave", FALSE, 1000, 2000, 1000},
      {"band down to 0.6", FALSE, 1000, 600, 600},           {"band down to exactly half", FALSE, 1000, 500, 500},
      {"band down below half", FALSE, 1000, 400, 1000},      {"cut up within an octave", TRUE, 1000, 1900, 1900},
      {"cut up two octaves", TRUE, 1000, 4000, 1000},        {"cut down a little", TRUE, 1000, 800, 1000},
  };
  // Each case is placed offline so both frequencies start equal, then switched online for the
  // single edit under test.
  for (const FreqEditCase& c : cases) {
    g_bOnlineEdit = 0;
    CFilter f;
    if (c.cut)
      MakeCut(f, CFilter::TYPE_HIGH_PASS, c.from);
    else
      Place(f, c.from);
    g_bOnlineEdit = 1;
    f.SetFreq(c.to, TRUE);
    EXPECT_EQ(f.GetFreq(), c.to) << c.name;
    EXPECT_EQ(f.GetDevFreq(), c.devAfterEdit) << c.name;
    EXPECT_EQ(f.GetStamp(), 1) << c.name;
  }
}

// Offline there is no glide: even multi-octave jumps move the device frequency at once and leave
// no stamp.
TEST_F(FilterTest, OfflineEveryEditMovesBothFrequencies) {
  for (BOOL cut : {FALSE, TRUE}) {
    CFilter f;
    if (cut)
      MakeCut(f, CFilter::TYPE_LOW_PASS, 1000);
    else
      Place(f, 1000);
    for (int hz : {20000, 20, 7000, 300}) {
      f.SetFreq(hz, TRUE);
      EXPECT_EQ(f.GetDevFreq(), hz);
      EXPECT_EQ(f.GetStamp(), 0);
    }
  }
}

// Each GlideDevFreq(0) doubles or halves the device frequency toward the displayed one, stopping
// on it rather than passing it. From 1000 toward 5000 the steps are 2000, 4000, then 5000, because
// 8000 would overshoot. The call after they meet sets the stamp back to 0.
TEST_F(FilterTest, GlideStepsByOctavesAndStaysStamped) {
  struct GlideCase {
    int displayed;
    int device;
    std::vector<int> steps;
  } cases[] = {
      {5000, 1000, {2000, 4000, 5000}},
      {300, 1000, {500, 300}},
      {2000, 1000, {2000}},
      {20000, 20, {40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20000}},
  };
  for (const GlideCase& c : cases) {
    CFilter f;
    f.SetFreq(c.displayed, FALSE);
    // SetDevFreq sets the device frequency alone and does not stamp, which gives the glide a gap
    // to close.
    f.SetDevFreq(c.device);
    for (int step : c.steps) {
      f.GlideDevFreq(0);
      EXPECT_EQ(f.GetDevFreq(), step) << c.displayed << " from " << c.device;
      EXPECT_EQ(f.GetStamp(), 1) << "a glide step keeps the element stamped";
    }
    f.GlideDevFreq(0);
    EXPECT_EQ(f.GetDevFreq(), c.displayed);
    EXPECT_EQ(f.GetStamp(), 0);
  }
}

// When the frequencies already agree, the glide's argument becomes the stamp as it is, here 7.
TEST_F(FilterTest, GlideWithEqualFrequenciesTakesTheGivenStamp) {
  CFilter f;
  Place(f, 1000);
  f.GlideDevFreq(7);
  EXPECT_EQ(f.GetStamp(), 7);
  EXPECT_EQ(f.GetDevFreq(), 1000);
}

// The online edit from 1000 to 8000 is three octaves, so the device frequency stays at 1000.
// ClearStamp only zeroes the stamp and does not move the glide on.
TEST_F(FilterTest, ClearStampLeavesTheGlideWhereItIs) {
  g_bOnlineEdit = 1;
  CFilter f;
  Place(f, 1000);
  f.SetFreq(8000, TRUE);
  f.ClearStamp();
  EXPECT_EQ(f.GetStamp(), 0);
  EXPECT_EQ(f.GetDevFreq(), 1000);
  EXPECT_EQ(f.GetFreq(), 8000);
}

// ---- Type, slope and shelf rules -----------------------------------------------------

TEST_F(FilterTest, ShelfTypesKeepTheirSideOf2000Hz) {
  struct ShelfCase {
    int from;
    int code;
    int type;
    int slope;
    int hz;
  } cases[] = {
      {1000, 4, CFilter::TYPE_HIGH_SHELF, 1, 2000}, {500, 1, CFilter::TYPE_LOW_SHELF, 0, 500},
      {5000, 2, CFilter::TYPE_LOW_SHELF, 1, 2000},  {5000, 3, CFilter::TYPE_HIGH_SHELF, 0, 5000},
      {5000, 0, CFilter::TYPE_PEAK, 0, 5000},
  };
  for (const ShelfCase& c : cases) {
    CFilter f;
    Place(f, c.from);
    f.SetTypeAndSlope(c.code);
    EXPECT_EQ(f.GetType(), c.type) << c.code;
    EXPECT_EQ(f.GetSlope(), c.slope) << c.code;
    EXPECT_EQ(f.GetFreq(), c.hz) << c.code;
    // Offline the device frequency moves with it, so the packed record agrees.
    EXPECT_EQ(f.GetDevFreq(), c.hz) << c.code;
  }
  CFilter f;
  Place(f, 1000);
  // After code 9 the type reads as peak.
  f.SetTypeAndSlope(9);
  EXPECT_EQ(f.GetType(), CFilter::TYPE_PEAK);
  // The argument is a type value: 2 is the high shelf, which pulls 1000 Hz up to 2000. 2000 is
  // allowed for both shelves, so the low shelf then stays there.
  f.SetPeqShelfType(2);
  EXPECT_EQ(f.GetFreq(), 2000);
  f.SetPeqShelfType(1);
  EXPECT_EQ(f.GetFreq(), 2000);
  EXPECT_EQ(f.GetType(), CFilter::TYPE_LOW_SHELF);
}

// Online, the shelf's move from 200 to 2000 is more than an octave, so only the displayed
// frequency moves. The element is stamped, and the glide then starts with one octave, to 400.
TEST_F(FilterTest, OnlineShelfMoveGlidesLikeAnEdit) {
  CFilter f;
  Place(f, 200);
  g_bOnlineEdit = 1;
  f.SetPeqShelfType(CFilter::TYPE_HIGH_SHELF);
  EXPECT_EQ(f.GetFreq(), 2000);
  EXPECT_EQ(f.GetDevFreq(), 200);
  EXPECT_EQ(f.GetStamp(), 1);
  f.GlideDevFreq(0);
  EXPECT_EQ(f.GetDevFreq(), 400);
}

// On a cut, Bessel at slope 0 becomes Butterworth. The element built without MakeCut keeps Bessel
// at slope 0.
TEST_F(FilterTest, BesselCutAtSlopeZeroBecomesButterworth) {
  CFilter hp;
  MakeCut(hp, CFilter::TYPE_HIGH_PASS, 1000);
  hp.SetCutType(CFilter::CUT_BESSEL, TRUE);
  hp.SetSlope(0, TRUE);
  EXPECT_EQ(hp.GetCutType(), CFilter::CUT_BUTTERWORTH);

  CFilter band;
  band.SetCutType(CFilter::CUT_BESSEL, TRUE);
  band.SetSlope(0, TRUE);
  EXPECT_EQ(band.GetCutType(), CFilter::CUT_BESSEL);

  // A record naming Bessel with a bad slope byte, loaded into a cut at slope
  // 0: the slope stays and so does the rule.
  CFilter lp;
  MakeCut(lp, CFilter::TYPE_LOW_PASS, 5000);
  lp.SetSlope(0, FALSE);
  // Drops any stamp from the earlier setup, so the final check sees only the load and the refused
  // slope edit.
  lp.ClearStamp();
  lp.SetCutType(CFilter::CUT_BESSEL, FALSE);
  lp.SetSlope(9, TRUE);
  EXPECT_EQ(lp.GetSlope(), 0);
  EXPECT_EQ(lp.GetCutType(), CFilter::CUT_BUTTERWORTH);
  EXPECT_FALSE(lp.GetStamp()) << "a refused slope is no edit";
}

// Choosing low-pass sends the device frequency to 20000, the low-pass end of the range, while the
// displayed frequency stays.
TEST_F(FilterTest, LowPassTypeSendsTheDeviceTo20kHz) {
  CFilter f;
  Place(f, 3000);
  f.SetType(CFilter::TYPE_LOW_PASS);
  EXPECT_EQ(f.GetDevFreq(), 20000);
  EXPECT_EQ(f.GetFreq(), 3000);
}

// ---- Stamps ----------------------------------------------------------------------------

TEST_F(FilterTest, WhichSettersStamp) {
  struct StampCase {
    const char* name;
    std::function<void(CFilter&)> op;
    bool stamps;
  } cases[] = {
      {"SetFreq edit", [](CFilter& f) { f.SetFreq(1100, TRUE); }, true},
      {"SetFreq load", [](CFilter& f) { f.SetFreq(1100, FALSE); }, false},
      {"SetGainCode", [](CFilter& f) { f.SetGainCode(210); }, true},
      {"SetBwCode", [](CFilter& f) { f.SetBwCode(50); }, true},
      {"SetSlope edit", [](CFilter& f) { f.SetSlope(1, TRUE); }, true},
      {"SetSlope load", [](CFilter& f) { f.SetSlope(1, FALSE); }, false},
      {"SetCutType edit", [](CFilter& f) { f.SetCutType(1, TRUE); }, true},
      {"SetCutType load", [](CFilter& f) { f.SetCutType(1, FALSE); }, false},
      {"SetType", [](CFilter& f) { f.SetType(1); }, true},
      {"SetPeqShelfType", [](CFilter& f) { f.SetPeqShelfType(2); }, true},
      {"SetTypeAndSlope", [](CFilter& f) { f.SetTypeAndSlope(3); }, true},
      {"SetBypass", [](CFilter& f) { f.SetBypass(TRUE); }, false},
      {"ResetBand", [](CFilter& f) { f.ResetBand(500); }, false},
      {"SetFreqLocked", [](CFilter& f) { f.SetFreqLocked(TRUE); }, false},
      {"SetDevFreq", [](CFilter& f) { f.SetDevFreq(300); }, false},
  };
  for (const StampCase& c : cases) {
    g_bOnlineEdit = 0;
    CFilter f;
    // Placed offline so every case starts with stamp 0 and equal frequencies; 1100 is within an
    // octave of 1000.
    Place(f, 1000);
    g_bOnlineEdit = 1;
    c.op(f);
    EXPECT_EQ(f.GetStamp(), c.stamps ? 1 : 0) << c.name;
  }
}

TEST_F(FilterTest, ResetBandRestoresAFlatPeakingBand) {
  g_bOnlineEdit = 1;
  CFilter f;
  f.SetTypeAndSlope(4);
  f.SetGainCode(300);
  f.SetBwCode(20);
  // Clears the stamps from the setup edits, so the 0 checked at the end belongs to ResetBand,
  // which does not stamp even online.
  f.ClearStamp();
  f.ResetBand(630);
  EXPECT_EQ(f.GetType(), CFilter::TYPE_PEAK);
  EXPECT_EQ(f.GetSlope(), 0);
  EXPECT_EQ(f.GetFreq(), 630);
  EXPECT_EQ(f.GetDevFreq(), 630);
  EXPECT_EQ(f.GetGainCode(), 200);
  EXPECT_TRUE(f.IsFlat());
  EXPECT_TRUE(AllZero(f));
  EXPECT_EQ(f.GetStamp(), 0);
}

// CopyParams copies the source's displayed frequency into both frequencies (the source's device
// frequency of 1000 is not taken), along with gain, bandwidth and type. The target keeps its own
// item id and slope list mode and, even online, stays unstamped.
TEST_F(FilterTest, CopyParamsTakesTheDisplayedFrequencyAndKeepsIdentity) {
  CFilter src;
  src.SetFreq(4000, FALSE);
  src.SetDevFreq(1000);
  src.SetGainCode(150);
  src.SetBwCode(40);
  src.SetTypeAndSlope(3);
  CFilter dst;
  dst.SetItemId(7);
  g_bOnlineEdit = 1;
  dst.SetSlopeListMode(1);
  dst.CopyParams(src);
  EXPECT_EQ(dst.GetFreq(), 4000);
  EXPECT_EQ(dst.GetDevFreq(), 4000);
  EXPECT_EQ(dst.GetGainCode(), 150);
  EXPECT_EQ(dst.GetBwCode(), 40);
  EXPECT_EQ(dst.GetType(), CFilter::TYPE_HIGH_SHELF);
  EXPECT_EQ(dst.GetItemId(), 7);
  EXPECT_EQ(dst.GetSlopeListMode(), 1);
  EXPECT_EQ(dst.GetStamp(), 0);
  EXPECT_EQ(dst.GetResponse(), src.GetResponse());
}

// ---- Linked fader ---------------------------------------------------------------------

TEST_F(FilterTest, EditedCutFrequencyMovesTheLinkedFader) {
  // The fake fader's freqs records each frequency it is sent. Only the cut's edit reaches it: the
  // cut's load and the band's edit send nothing.
  CModelFakeFader fader;
  CFilter cut;
  MakeCut(cut, CFilter::TYPE_HIGH_PASS, 100);
  cut.SetSlider(&fader);
  cut.SetFreq(250, TRUE);
  cut.SetFreq(300, FALSE);
  CFilter band;
  band.SetSlider(&fader);
  band.SetFreq(250, TRUE);
  EXPECT_EQ(fader.freqs, std::vector<int>{250});
}

// ---- Texts -----------------------------------------------------------------------------

TEST_F(FilterTest, ValueTexts) {
  CFilter f;
  Place(f, 1000);
  // Code 135 gives (135 − 200) × 0.1 = −6.5 dB, and code 95 gives 0.95 + 0.05 = 1.00 octave.
  f.SetGainCode(135);
  f.SetBwCode(95);
  EXPECT_EQ(f.GetFreqText(), "1000Hz");
  EXPECT_EQ(f.GetGainText(), "-6.5dB");
  EXPECT_EQ(f.GetBandwidthText(), "1.00Oct");
  // Q is shown to four significant digits and matches Q = √(2^N) / (2^N − 1) for N octaves: 1.00
  // gives 1.414, 0.05 (code 0) gives 28.85, 0.15 (code 10) gives 9.614.
  EXPECT_EQ(f.GetQText(), "1.414");
  f.SetBwCode(0);
  EXPECT_EQ(f.GetQText(), "28.85");
  f.SetBwCode(10);
  EXPECT_EQ(f.GetQText(), "9.614");
}

// GetTypeText covers only the band types, so type 3, the high-pass, gives an empty text. Shelf
// slopes past 1 and cut types past the list are empty too.
TEST_F(FilterTest, ListTextsInBothLanguages) {
  struct TextCase {
    std::function<std::string(CFilter&)> text;
    std::function<void(CFilter&)> set;
    const char* english;
    const char* chinese;
  } cases[] = {
      {&CFilter::GetTypeText, [](CFilter& f) { f.SetType(0); }, "PEQ", "参量均衡"},
      {&CFilter::GetTypeText, [](CFilter& f) { f.SetType(1); }, "Lo_Shf", "低架"},
      {&CFilter::GetTypeText, [](CFilter& f) { f.SetType(2); }, "Hi_Shf", "高架"},
      {&CFilter::GetTypeText, [](CFilter& f) { f.SetType(3); }, "", ""},
      {&CFilter::GetCutTypeText, [](CFilter& f) { f.SetCutType(0, FALSE); }, "Link_Ril", "宁克"},
      {&CFilter::GetCutTypeText, [](CFilter& f) { f.SetCutType(1, FALSE); }, "Bessel", "贝塞尔"},
      {&CFilter::GetCutTypeText, [](CFilter& f) { f.SetCutType(2, FALSE); }, "Butter_W", "巴特沃斯"},
      {&CFilter::GetShelfSlopeText, [](CFilter& f) { f.SetSlope(0, FALSE); }, "6dB/Oct", "6dB/Oct"},
      {&CFilter::GetShelfSlopeText, [](CFilter& f) { f.SetSlope(1, FALSE); }, "12dB/Oct", "12dB/Oct"},
      {&CFilter::GetShelfSlopeText, [](CFilter& f) { f.SetSlope(2, FALSE); }, "", ""},
  };
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    for (const TextCase& c : cases) {
      CFilter f;
      c.set(f);
      // The outer loop switches g_bChinese, so each case is checked in both languages on a fresh
      // element.
      EXPECT_EQ(c.text(f), chinese ? c.chinese : c.english);
    }
  }
}

// List mode 0 names slopes 1 to 7 in 6 dB steps from 12 dB/Oct and slope 8 as OFF. Mode 1 names
// only slopes 1 and 2. Mode 2 names none. Slope 0 is empty in every mode.
TEST_F(FilterTest, CutSlopeTextsPerListMode) {
  const char* full[] = {"", "12dB/Oct", "18dB/Oct", "24dB/Oct", "30dB/Oct", "36dB/Oct", "42dB/Oct", "48dB/Oct", "OFF"};
  const char* shortList[] = {"", "12dB/Oct", "24dB/Oct", "", "", "", "", "", ""};
  CFilter f;
  f.SetType(CFilter::TYPE_LOW_PASS);
  for (int slope = 0; slope <= 8; ++slope) {
    f.SetSlope(slope, FALSE);
    f.SetSlopeListMode(0);
    EXPECT_EQ(f.GetCutSlopeText(), full[slope]) << slope;
    f.SetSlopeListMode(1);
    EXPECT_EQ(f.GetCutSlopeText(), shortList[slope]) << slope;
    f.SetSlopeListMode(2);
    EXPECT_EQ(f.GetCutSlopeText(), "") << slope;
  }
}

// ---- Polyline follows the response ----------------------------------------------------

TEST_F(FilterTest, PolylineFollowsTheResponseAfterEverySetter) {
  CFilter f;
  f.SetGraphSize(CRect(0, 0, 600, 240));
  const std::function<void(CFilter&)> ops[] = {
      [](CFilter& x) { x.SetGainCode(320); },    [](CFilter& x) { x.SetBwCode(10); },
      [](CFilter& x) { x.SetFreq(4000, TRUE); }, [](CFilter& x) { x.SetTypeAndSlope(2); },
      [](CFilter& x) { x.SetFlat(TRUE); },       [](CFilter& x) { x.SetFlat(FALSE); },
      [](CFilter& x) { x.SetGainCode(10); },     [](CFilter& x) { x.SetBypass(TRUE); },
  };
  for (const auto& op : ops) {
    op(f);
    // Polyline point 0 is the left end, so response point i sits at i + 1. The row adds 10 to
    // DbToY although this graph rectangle's top is 0.
    for (int i = 0; i < FREQ_TABLE_SIZE; ++i) ASSERT_EQ(f.GetPolyline()[i + 1].y, DbToY(f.GetResponse()[i], 240) + 10);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
