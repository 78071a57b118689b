// Band records from a damaged file or a confused device, followed by the
// edits a user could make: nothing may crash, divide by zero, read off a
// table or produce a NaN. Also built with ASan and UBSan.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/DataDefine.h"
#include "model/KTVEQ.h"
#include "model/Units.h"

namespace KTV_SUITE_ID {

namespace {

// Pairs a label used in failure messages with a builder, so each test repeats once for each of the
// four band layouts built with the counts given here.
struct EqKind {
  const char* name;
  void (*build)(CKTVEQ&);
};

const EqKind kKinds[] = {
    {"music", [](CKTVEQ& eq) { eq.BuildMusicBands(30, 32, 20000); }},
    {"mic", [](CKTVEQ& eq) { eq.BuildMicBands(8, 10, 20000); }},
    {"effect", [](CKTVEQ& eq) { eq.BuildEffectBands(2, 8, 20000); }},
    {"output", [](CKTVEQ& eq) { eq.BuildOutBands(30, 32, 11, 20, 20000); }},
};

// The plots include an empty rectangle, one- and two-pixel squares, an ordinary plot, one whose
// right and bottom lie before its left and top, and a 1201 by 37 strip, so curve code meets zero,
// tiny and inverted widths.
const CRect kPlots[] = {
    CRect(), CRect(0, 0, 1, 1), CRect(0, 0, 2, 2), CRect(40, 10, 640, 250), CRect(10, 10, 0, 0), CRect(0, 0, 1201, 37)};

// Every band must give finite response values and stay inside closed ranges, for example bandwidth
// code 0 to 295 and displayed frequency 20 to 20000, while the device frequency may go down to 10;
// every curve point's Y must be finite too.
void ExpectSane(const CKTVEQ& eq, const char* what) {
  for (int i = 0; i < eq.GetSize(); ++i) {
    const CFilter* f = eq.GetAt(i);
    for (double v : f->GetResponse()) ASSERT_TRUE(std::isfinite(v)) << what << " element " << i;
    ASSERT_GE(f->GetBwCode(), 0);
    ASSERT_LE(f->GetBwCode(), 295);
    ASSERT_GE(f->GetFreq(), 20);
    ASSERT_LE(f->GetFreq(), 20000);
    ASSERT_GE(f->GetDevFreq(), 10);
    ASSERT_LE(f->GetDevFreq(), 20000);
    ASSERT_GE(f->GetGainCode(), 0);
    ASSERT_LE(f->GetGainCode(), 400);
    // Only upper bounds are checked for slope, type and cut type.
    ASSERT_LE(f->GetSlope(), 8);
    ASSERT_LE(f->GetType(), 4);
    ASSERT_LE(f->GetCutType(), 2);
  }
  for (const PointF& p : eq.GetCurvePointsF()) ASSERT_TRUE(std::isfinite(p.Y)) << what;
}

// Glides must reach the displayed frequency in a handful of octave steps.
void GlideHome(CFilter& f) {
  // The loop stops as soon as the two frequencies match; the cap of 16 keeps a glide that never
  // arrives from looping forever, and the assertion below then reports it.
  for (int step = 0; step < 16 && f.GetDevFreq() != f.GetFreq(); ++step) f.GlideDevFreq(0);
  ASSERT_EQ(f.GetDevFreq(), f.GetFreq());
  f.GlideDevFreq(0);  // the send after the last step clears the stamp
  ASSERT_EQ(f.GetStamp(), 0);
}

// Random coordinates from -2000 to 2000 reach far past every plot in kPlots (the widest ends at x
// 1201), so drags land both on and off the graph; return values are ignored, and only crashes,
// sanitizer reports and later ExpectSane failures count.
void EditLikeAUser(CFilter& f, std::mt19937& rng, const CKTVEQ& eq) {
  std::uniform_int_distribution<int> coord(-2000, 2000);
  f.GetInfoText();
  f.GetQText();
  f.GetGainText();
  f.GetCutSlopeText();
  // rng() % 4 and rng() % 6 give 0 to 3 and 0 to 5, so the setters also receive out-of-range
  // choices.
  f.SetPeqShelfType(static_cast<int>(rng() % 4));
  f.SetTypeAndSlope(static_cast<int>(rng() % 6));
  f.BeginDrag(CPoint(coord(rng), coord(rng)));
  f.DragPoint(CPoint(coord(rng), coord(rng)));
  f.SetDragging(rng() % 2 ? CFilter::HANDLE_LOW_EDGE : CFilter::HANDLE_HIGH_EDGE, TRUE);
  f.DragBandwidth(coord(rng));
  // The partner frequency comes from any band, possibly this one, so the cut drag sees a partner
  // above, below or equal.
  const CFilter* other = eq.GetAt(static_cast<int>(rng() % eq.GetSize()));
  f.DragCutFreq(CPoint(coord(rng), coord(rng)), other->GetFreq());
  f.SetFlat(static_cast<BOOL>(rng() % 2));
  f.SetBypass(static_cast<BOOL>(rng() % 2));
}

// The casts keep only the low 16 or 8 bits, so callers may pass any int; 65535 and 0x8000 put the
// word fields at their extremes.
BandRecord MakeRecord(int freq, int gain, int bw, int slope, int type) {
  BandRecord r;
  r.wFreq = static_cast<WORD>(freq);
  r.wGain = static_cast<WORD>(gain);
  r.wBandwidth = static_cast<WORD>(bw);
  r.bySlope = static_cast<BYTE>(slope);
  r.byType = static_cast<BYTE>(type);
  return r;
}

TEST(ChannelEqFuzz, HostileRecordsLoadCleanly) {
  // Each record holds at least one value outside the ranges ExpectSane enforces: frequency 0, 1 or
  // 19, bandwidth up to 65535, slope up to 255 or type up to 200.
  const BandRecord hostile[] = {
      MakeRecord(0, 600, 95, 0, 0),      MakeRecord(1000, 600, 65535, 0, 0),  MakeRecord(1000, 600, 95, 200, 3),
      MakeRecord(0, 0, 65535, 200, 200), MakeRecord(65535, 65535, 296, 9, 5), MakeRecord(0, 0x8000, 0, 8, 4),
      MakeRecord(1, 400, 0, 255, 2),     MakeRecord(19, 800, 300, 7, 1),
  };
  for (const EqKind& kind : kKinds) {
    for (const CRect& plot : kPlots) {
      CKTVEQ eq;
      kind.build(eq);
      eq.SetGraphSize(plot);
      for (int i = 0; i < eq.GetSize(); ++i) {
        for (const BandRecord& r : hostile) {
          // Each hostile record overwrites the previous one in the same band and must read back
          // already clamped, with no stamp pending.
          eq.SetBandRecord(r, i);
          ASSERT_EQ(eq.GetAt(i)->GetStamp(), 0);
          BandRecord back = eq.GetBandRecord(i);
          ASSERT_GE(back.wFreq, 20);
          ASSERT_LE(back.wBandwidth, 295);
          ASSERT_LE(back.bySlope, 8);
          ASSERT_LE(back.byType, 4);
        }
      }
      // The curve is rebuilt once, after every band holds the last hostile record, under each of
      // the six plots.
      eq.RecalcCurve();
      ExpectSane(eq, kind.name);
    }
  }
}

// A band loaded with frequency 0 that a shelf rule then moves must still
// glide without dividing by zero.
TEST(ChannelEqFuzz, ZeroFrequencyRecordThenShelfRuleGlides) {
  // g_bOnlineEdit is global, so it is set here and cleared at the end to keep later tests offline.
  g_bOnlineEdit = 1;
  CKTVEQ eq;
  eq.BuildMicBands(8, 10, 20000);
  eq.SetBandRecord(MakeRecord(0, 600, 95, 0, 0), 2);
  CFilter* f = eq.GetAt(2);
  f->SetPeqShelfType(CFilter::TYPE_HIGH_SHELF);
  // The high-shelf rule puts the displayed frequency at 2000, and GlideHome must then walk the
  // device frequency there from wherever the zero record left it.
  EXPECT_EQ(f->GetFreq(), 2000);
  GlideHome(*f);
  g_bOnlineEdit = 0;
}

TEST(ChannelEqFuzz, RandomRecordsAndEdits) {
  // A fixed seed draws the same sequence on each run, so a failure repeats exactly.
  std::mt19937 rng(20240611);
  // Both offline and online editing run, and the generator carries on between the two passes.
  for (int online : {0, 1}) {
    g_bOnlineEdit = online;
    for (const EqKind& kind : kKinds) {
      CKTVEQ eq;
      kind.build(eq);
      eq.SetGraphSize(kPlots[rng() % std::size(kPlots)]);
      for (int round = 0; round < 400; ++round) {
        BYTE bytes[8];
        // Eight random bytes form a raw band record such as a damaged file could hold.
        for (BYTE& b : bytes) b = static_cast<BYTE>(rng());
        int index = static_cast<int>(rng() % eq.GetSize());
        eq.SetBandRecord(BandRecord::FromBytes(bytes), index);
        CFilter* f = eq.GetAt(index);
        EditLikeAUser(*f, rng, eq);
        // rng() % 70000 - 1000 spans -1000 to 68999, below zero and far above 20000.
        f->SetFreq(static_cast<int>(rng() % 70000) - 1000, TRUE);
        GlideHome(*f);
        // Rounds 0, 50, ..., 350 switch the plot, eight switches for each kind.
        if (round % 50 == 0) eq.SetGraphSize(kPlots[rng() % std::size(kPlots)]);
      }
      eq.RecalcCurve();
      ExpectSane(eq, kind.name);
    }
  }
  g_bOnlineEdit = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
