// Channel EQs: what each channel kind builds, the summed curve, copying,
// and the 8-byte band records the device and the preset image carry.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "model/DataDefine.h"
#include "model/KTVEQ.h"
#include "model/Units.h"
#include "support/ModelEditGlobalsTest.h"

namespace KTV_SUITE_ID {

namespace {

using Bytes = std::array<BYTE, 8>;

// Serializes into an 8-byte array so the expected bytes compare as one value.
Bytes Pack(const BandRecord& r) {
  Bytes b{};
  r.ToBytes(b.data());
  return b;
}

BandRecord Record(const Bytes& b) { return BandRecord::FromBytes(b.data()); }

class ChannelEqTest : public ModelEditGlobalsTest {
protected:
  // Collects only the first GetBandCount elements, leaving out the high-pass and low-pass that
  // follow them.
  static std::vector<int> BandFreqs(const CKTVEQ& eq) {
    std::vector<int> hz;
    for (int i = 0; i < eq.GetBandCount(); ++i) hz.push_back(eq.GetAt(i)->GetFreq());
    return hz;
  }
  // What a newly built EQ looks like: no pending stamp, the device frequency equal to the shown
  // one, bands numbered by position, flat and with band handles, and the elements past the band
  // count with cut handles.
  static void ExpectFreshBands(const CKTVEQ& eq) {
    for (int i = 0; i < eq.GetSize(); ++i) {
      const CFilter* f = eq.GetAt(i);
      EXPECT_EQ(f->GetStamp(), 0) << i;
      EXPECT_EQ(f->GetDevFreq(), f->GetFreq()) << i;
      if (i < eq.GetBandCount()) {
        EXPECT_EQ(f->GetItemId(), i);
        EXPECT_TRUE(f->IsFlat()) << i;
        EXPECT_EQ(f->GetHandleKind(), CFilter::HANDLE_KIND_BAND) << i;
      } else {
        EXPECT_EQ(f->GetHandleKind(), CFilter::HANDLE_KIND_CUT) << i;
      }
    }
  }
};

// ---- Builders ----------------------------------------------------------------

TEST_F(ChannelEqTest, MusicEq) {
  CKTVEQ eq;
  // With these arguments there are 31 peak bands then high-pass and low-pass, 33 in all; the first
  // 15 bands climb from 20 to 20000 by about 1.64 times a step, and 16 more restart at 630.
  eq.BuildMusicBands(30, 32, 20000);
  ASSERT_EQ(eq.GetSize(), 33);
  const std::vector<int> expected = {20,   32,   53,    87,    143,  235,   386,   632,   1035, 1696, 2778,
                                     4551, 7455, 12210, 20000, 630,  800,   1000,  1250,  1600, 2000, 2500,
                                     3150, 4000, 5000,  6300,  8000, 10000, 12500, 16000, 20000};
  EXPECT_EQ(BandFreqs(eq), expected);
  for (int i = 0; i < 31; ++i) EXPECT_EQ(eq.GetAt(i)->GetType(), CFilter::TYPE_PEAK);
  CFilter* hp = eq.GetHighPass();
  CFilter* lp = eq.GetLowPass();
  EXPECT_EQ(hp, eq.GetAt(31));
  EXPECT_EQ(lp, eq.GetAt(32));
  for (CFilter* f : {hp, lp}) {
    EXPECT_EQ(f->GetCutType(), CFilter::CUT_BUTTERWORTH);
    EXPECT_EQ(f->GetSlope(), 0);
    // Both cuts carry item id 32, not their own positions; in every builder here the cuts' item id
    // equals the second argument.
    EXPECT_EQ(f->GetItemId(), 32);
    EXPECT_EQ(f->GetSlopeListMode(), 1);
    EXPECT_EQ(f->GetCutRange(), 0);
  }
  EXPECT_EQ(hp->GetType(), CFilter::TYPE_HIGH_PASS);
  EXPECT_EQ(hp->GetFreq(), 20);
  EXPECT_EQ(lp->GetType(), CFilter::TYPE_LOW_PASS);
  EXPECT_EQ(lp->GetFreq(), 20000);
  ExpectFreshBands(eq);
}

TEST_F(ChannelEqTest, MicrophoneEqHasShelvesAtItsEnds) {
  CKTVEQ eq;
  // Nine bands, the first nine of the music spacing ending at 1035, plus the two cuts, 11
  // elements.
  eq.BuildMicBands(8, 10, 20000);
  ASSERT_EQ(eq.GetSize(), 11);
  EXPECT_EQ(BandFreqs(eq), (std::vector<int>{20, 32, 53, 87, 143, 235, 386, 632, 1035}));
  EXPECT_EQ(eq.GetAt(0)->GetType(), CFilter::TYPE_LOW_SHELF);
  EXPECT_EQ(eq.GetAt(8)->GetType(), CFilter::TYPE_HIGH_SHELF);
  EXPECT_EQ(eq.GetAt(8)->GetFreq(), 1035);
  for (int i = 1; i < 8; ++i) EXPECT_EQ(eq.GetAt(i)->GetType(), CFilter::TYPE_PEAK);
  EXPECT_EQ(eq.GetAt(0)->GetSlope(), 0);
  EXPECT_EQ(eq.GetHighPass()->GetItemId(), 10);
  EXPECT_EQ(eq.GetLowPass()->GetItemId(), 10);
  EXPECT_EQ(eq.GetHighPass()->GetCutType(), CFilter::CUT_BUTTERWORTH);
  ExpectFreshBands(eq);
}

TEST_F(ChannelEqTest, EffectEq) {
  CKTVEQ eq;
  // Three bands, one per decade, plus two cuts whose range here is the second argument, 8.
  eq.BuildEffectBands(2, 8, 20000);
  ASSERT_EQ(eq.GetSize(), 5);
  EXPECT_EQ(BandFreqs(eq), (std::vector<int>{100, 1000, 10000}));
  for (CFilter* f : {eq.GetHighPass(), eq.GetLowPass()}) {
    EXPECT_EQ(f->GetCutRange(), 8);
    EXPECT_EQ(f->GetSlopeListMode(), 1);
    EXPECT_EQ(f->GetCutType(), CFilter::CUT_BUTTERWORTH);
    EXPECT_EQ(f->GetSlope(), 0);
    EXPECT_EQ(f->GetItemId(), 8);
  }
  ExpectFreshBands(eq);
}

TEST_F(ChannelEqTest, OutputEq) {
  CKTVEQ eq;
  // Bands come from s_anTableB; the high-pass takes the third argument as its range and the
  // low-pass one more, and the fourth and fifth arguments become their frequencies.
  eq.BuildOutBands(30, 32, 11, 20, 20000);
  ASSERT_EQ(eq.GetSize(), 33);
  // Comparing the band frequencies with the whole table also checks that the band count is
  // TABLE_B_SIZE.
  std::vector<int> tableB(CKTVEQ::s_anTableB, CKTVEQ::s_anTableB + CKTVEQ::TABLE_B_SIZE);
  EXPECT_EQ(BandFreqs(eq), tableB);
  EXPECT_EQ(eq.GetHighPass()->GetCutRange(), 11);
  EXPECT_EQ(eq.GetLowPass()->GetCutRange(), 12);
  for (CFilter* f : {eq.GetHighPass(), eq.GetLowPass()}) {
    EXPECT_EQ(f->GetCutType(), CFilter::CUT_LINKWITZ_RILEY);
    EXPECT_EQ(f->GetSlope(), 0);
    EXPECT_EQ(f->GetSlopeListMode(), 0);
    EXPECT_EQ(f->GetItemId(), 32);
  }
  EXPECT_EQ(eq.GetHighPass()->GetFreq(), 20);
  EXPECT_EQ(eq.GetLowPass()->GetFreq(), 20000);
  ExpectFreshBands(eq);
}

// An empty EQ has no cuts; with five elements, indexes -1 and 5 give null, writing a record to 5
// or recalculating element 42 must return quietly, and reading 99 gives a default record.
TEST_F(ChannelEqTest, IndexesOutsideTheEqAreHarmless) {
  CKTVEQ empty;
  EXPECT_EQ(empty.GetHighPass(), nullptr);
  EXPECT_EQ(empty.GetLowPass(), nullptr);
  CKTVEQ eq;
  eq.BuildEffectBands(2, 8, 20000);
  EXPECT_EQ(eq.GetAt(-1), nullptr);
  EXPECT_EQ(eq.GetAt(5), nullptr);
  eq.SetBandRecord(Record({0x10, 0x27, 0x58, 0x02, 0, 0, 0, 0}), 5);
  EXPECT_EQ(eq.GetBandRecord(99), BandRecord{});
  eq.RecalcElementCurve(42);
}

// ---- Band records -----------------------------------------------------------------

TEST_F(ChannelEqTest, PacksTheDocumentedBytes) {
  CKTVEQ eq;
  eq.BuildOutBands(30, 32, 12, 20, 20000);
  CFilter* band = eq.GetAt(5);  // 1000 Hz
  band->SetGainCode(230);
  // A flat band and a bypassed band pack the same gain bytes, not those of gain code 230, and
  // leave every other byte as it was.
  EXPECT_EQ(Pack(eq.GetBandRecord(5)), (Bytes{0xE8, 0x03, 0x76, 0x02, 0x73, 0x00, 0x00, 0x00}));
  band->SetFlat(TRUE);
  EXPECT_EQ(Pack(eq.GetBandRecord(5)), (Bytes{0xE8, 0x03, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00}));
  band->SetFlat(FALSE);
  band->SetBypass(TRUE);
  EXPECT_EQ(Pack(eq.GetBandRecord(5)), (Bytes{0xE8, 0x03, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00}));
}

TEST_F(ChannelEqTest, UnpacksAHighShelfAndClearsItsStamp) {
  CKTVEQ eq;
  eq.BuildMusicBands(30, 32, 20000);
  // Online editing makes the gain change pending; applying the record must clear that stamp.
  g_bOnlineEdit = 1;
  eq.GetAt(4)->SetGainCode(300);
  // The gain bytes equal those of the flat band above, so the band comes back flat at 0 dB; slope
  // byte 1 reads as 12dB/Oct and bandwidth code 95 as 1.0.
  eq.SetBandRecord(Record({0xE8, 0x03, 0x58, 0x02, 0x5F, 0x00, 0x01, 0x02}), 4);
  const CFilter* f = eq.GetAt(4);
  EXPECT_EQ(f->GetType(), CFilter::TYPE_HIGH_SHELF);
  EXPECT_EQ(f->GetSlope(), 1);
  EXPECT_EQ(f->GetShelfSlopeText(), "12dB/Oct");
  EXPECT_EQ(f->GetFreq(), 1000);
  EXPECT_EQ(f->GetDevFreq(), 1000);
  EXPECT_EQ(f->GetGain(), 0.0);
  EXPECT_TRUE(f->IsFlat());
  EXPECT_DOUBLE_EQ(f->GetBandwidth(), 1.0);
  EXPECT_EQ(f->GetBwCode(), 95);
  EXPECT_EQ(f->GetStamp(), 0);
}

// One glide step from 1000 toward 5000 leaves the device at 2000: the device record carries 2000,
// the file record the shown 5000, and every other byte must match.
TEST_F(ChannelEqTest, DeviceRecordCarriesTheGlideStepFileRecordTheDisplayedFrequency) {
  CKTVEQ eq;
  eq.BuildOutBands(30, 32, 12, 20, 20000);
  CFilter* f = eq.GetAt(7);  // 4000 Hz
  f->SetFreq(1000, FALSE);
  g_bOnlineEdit = 1;
  f->SetFreq(5000, TRUE);
  f->GlideDevFreq(0);
  ASSERT_EQ(f->GetDevFreq(), 2000);
  Bytes device = Pack(eq.GetBandRecord(7));
  Bytes file = Pack(eq.GetDisplayedBandRecord(7));
  EXPECT_EQ(device[0], 0xD0);
  EXPECT_EQ(device[1], 0x07);
  EXPECT_EQ(file[0], 0x88);
  EXPECT_EQ(file[1], 0x13);
  EXPECT_TRUE(std::equal(device.begin() + 2, device.end(), file.begin() + 2));
}

// 7 frequencies, 11 gains from 400 to 770, 7 bandwidths, 9 slopes and 5 types give 24255 records,
// each on or next to a range edge, and each must come back unchanged.
TEST_F(ChannelEqTest, ValidRecordsRoundTrip) {
  CKTVEQ eq;
  eq.BuildMusicBands(30, 32, 20000);
  int checked = 0;
  for (int hz : {20, 21, 999, 1000, 1035, 19999, 20000}) {
    for (int gain = 400; gain <= 800; gain += 37) {
      for (int bw : {0, 1, 94, 95, 115, 294, 295}) {
        for (int slope = 0; slope <= 8; ++slope) {
          for (int type = 0; type <= 4; ++type) {
            BandRecord r;
            r.wFreq = static_cast<WORD>(hz);
            r.wGain = static_cast<WORD>(gain);
            r.wBandwidth = static_cast<WORD>(bw);
            r.bySlope = static_cast<BYTE>(slope);
            r.byType = static_cast<BYTE>(type);
            eq.SetBandRecord(r, 3);
            ASSERT_EQ(eq.GetBandRecord(3), r) << hz << " " << gain << " " << bw << " " << slope << " " << type;
            ++checked;
          }
        }
      }
    }
  }
  // Guards against the loops silently shrinking to a few cases.
  EXPECT_GT(checked, 10000);
}

// A record read from a bypassed band carries 0 dB, so reapplying it keeps the bypass but drops
// gain code 260; once the bypass is lifted the code shows 200, the 0 dB point.
TEST_F(ChannelEqTest, KeptGainAndBypassDoNotSurviveARecord) {
  CKTVEQ eq;
  eq.BuildOutBands(30, 32, 12, 20, 20000);
  CFilter* f = eq.GetAt(5);
  f->SetGainCode(260);
  f->SetBypass(TRUE);
  eq.SetBandRecord(eq.GetBandRecord(5), 5);
  EXPECT_TRUE(f->IsBypass());  // a 0-dB record leaves the bypass alone
  EXPECT_EQ(f->GetGain(), 0.0);
  f->SetBypass(FALSE);
  EXPECT_EQ(f->GetGainCode(), 200);
}

// ---- Curve -----------------------------------------------------------------------

TEST_F(ChannelEqTest, GraphSizeLaysOutTheCurveAndEveryElement) {
  CKTVEQ eq;
  eq.BuildMicBands(8, 10, 20000);
  // Width 600 and height 241; the curve's x keeps the fixed 40 offset, and every element gets the
  // same size so its response is drawn on the same scale.
  eq.SetGraphSize(CRect(40, 10, 640, 251));
  EXPECT_EQ(eq.GetGraphWidth(), 600);
  EXPECT_EQ(eq.GetGraphHeight(), 241);
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    ASSERT_EQ(eq.GetCurvePoints()[i].x, FreqToX(g_adFreqTable[i], 600) + 40);
    ASSERT_EQ(eq.GetCurvePoints()[i].y, 120);
  }
  for (int i = 0; i < eq.GetSize(); ++i) {
    EXPECT_EQ(eq.GetAt(i)->GetGraphWidth(), 600);
    EXPECT_EQ(eq.GetAt(i)->GetGraphHeight(), 241);
  }
}

// A flat band with gain 300 and a bypassed band with gain 100 must add nothing, so each point sits
// on the 0 dB line, 10 below DbToY's value.
TEST_F(ChannelEqTest, FlatEqLiesOnTheZeroLine) {
  CKTVEQ eq;
  eq.BuildMusicBands(30, 32, 20000);
  eq.SetGraphSize(CRect(0, 0, 600, 240));
  eq.GetAt(3)->SetGainCode(300);
  eq.GetAt(3)->SetFlat(TRUE);
  eq.GetAt(9)->SetGainCode(100);
  eq.GetAt(9)->SetBypass(TRUE);
  eq.RecalcCurve();
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    ASSERT_EQ(eq.GetCurvePoints()[i].y, DbToY(0.0, 240) + 10);
    ASSERT_DOUBLE_EQ(eq.GetCurvePointsF()[i].Y, DbToYExact(0.0, 240) + 10.0);
  }
}

// Only elements 5 and 6 and the high-pass leave 0 dB, so the sum needs just these three responses.
TEST_F(ChannelEqTest, CurveIsTheSumOfItsElements) {
  CKTVEQ eq;
  eq.BuildOutBands(30, 32, 12, 20, 20000);
  eq.SetGraphSize(CRect(0, 0, 600, 240));
  eq.GetAt(5)->SetGainCode(260);
  eq.GetAt(6)->SetGainCode(170);
  eq.GetHighPass()->SetSlope(3, TRUE);
  eq.GetHighPass()->SetFreq(200, TRUE);
  eq.RecalcCurve();
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    double sum = eq.GetAt(5)->GetResponse()[i] + eq.GetAt(6)->GetResponse()[i] + eq.GetHighPass()->GetResponse()[i];
    ASSERT_NEAR(eq.SumResponse()[i], sum, 1e-9);
    ASSERT_EQ(eq.GetCurvePoints()[i].y, DbToY(eq.SumResponse()[i], 240) + 10);
    ASSERT_DOUBLE_EQ(eq.GetCurvePointsF()[i].Y, DbToYExact(eq.SumResponse()[i], 240) + 10.0);
  }
  // At this size the zero line is y 120, so above 130 means at least 10 pixels below it, and below
  // 130 means above.
  EXPECT_GT(eq.GetCurvePoints()[40].y, 130);   // 62.5 Hz is cut by the high-pass
  EXPECT_LT(eq.GetCurvePoints()[136].y, 130);  // 1000 Hz is lifted
}

TEST_F(ChannelEqTest, FloatOnlyAndSingleElementCurves) {
  CKTVEQ eq;
  eq.BuildOutBands(30, 32, 12, 20, 20000);
  eq.SetGraphSize(CRect(0, 0, 600, 240));
  eq.GetAt(5)->SetGainCode(260);
  eq.GetAt(20)->SetGainCode(100);
  // Refreshes only the exact points; the whole points stay at 120 from SetGraphSize.
  eq.RecalcCurveF();
  EXPECT_EQ(eq.GetCurvePoints()[136].y, 120);  // integer points untouched
  EXPECT_DOUBLE_EQ(eq.GetCurvePointsF()[136].Y, DbToYExact(eq.SumResponse()[136], 240) + 10.0);
  // Draws element 5 alone into the whole points, ignoring element 20, so 1000 Hz shows its 6 dB
  // peak.
  eq.RecalcElementCurve(5);
  EXPECT_EQ(eq.GetCurvePoints()[136].y, DbToY(6.0, 240) + 10);
  EXPECT_EQ(eq.GetCurvePoints()[20].y, DbToY(eq.GetAt(5)->GetResponse()[20], 240) + 10);
}

// ---- Copy and stamps ---------------------------------------------------------------

TEST_F(ChannelEqTest, CopyFromTakesEveryElementsParameters) {
  CKTVEQ a, b;
  a.BuildOutBands(30, 32, 12, 20, 20000);
  b.BuildOutBands(30, 32, 11, 20, 20000);
  a.GetAt(2)->SetGainCode(330);
  a.GetAt(2)->SetFreq(300, FALSE);
  a.GetAt(2)->SetDevFreq(100);
  a.GetHighPass()->SetFreq(90, FALSE);
  a.GetHighPass()->SetSlope(5, FALSE);
  // Every shown parameter is copied, and b's device frequencies become a's shown ones, not a's
  // device 100.
  b.CopyFrom(a);
  for (int i = 0; i < a.GetSize(); ++i) {
    EXPECT_EQ(b.GetDisplayedBandRecord(i), a.GetDisplayedBandRecord(i)) << i;
    EXPECT_EQ(b.GetAt(i)->GetDevFreq(), a.GetAt(i)->GetFreq()) << i;
  }
  EXPECT_EQ(b.GetHighPass()->GetCutRange(), 11);  // the target keeps its own range

  CKTVEQ small;
  small.BuildEffectBands(2, 8, 20000);
  // Copies by index whatever the role: a's element 3 becomes a high-pass, and element 5, beyond
  // the smaller EQ, keeps its 1000 Hz.
  a.CopyFrom(small);  // only the elements both have
  EXPECT_EQ(a.GetAt(0)->GetFreq(), 100);
  EXPECT_EQ(a.GetAt(2)->GetFreq(), 10000);
  EXPECT_EQ(a.GetAt(3)->GetType(), CFilter::TYPE_HIGH_PASS);
  EXPECT_EQ(a.GetAt(5)->GetFreq(), 1000);
}

TEST_F(ChannelEqTest, ClearStampsForgetsPendingSends) {
  CKTVEQ eq;
  eq.BuildMusicBands(30, 32, 20000);
  g_bOnlineEdit = 1;
  eq.GetAt(0)->SetFreq(8000, TRUE);
  eq.GetLowPass()->SetSlope(2, TRUE);
  // Drops every pending stamp; the device frequency stays at the built 20 Hz though the band shows
  // 8000.
  eq.ClearStamps();
  for (int i = 0; i < eq.GetSize(); ++i) EXPECT_EQ(eq.GetAt(i)->GetStamp(), 0);
  EXPECT_EQ(eq.GetAt(0)->GetDevFreq(), 20);
}

}  // namespace

}  // namespace KTV_SUITE_ID
