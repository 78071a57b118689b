// Random edit sequences on EQ elements: whatever the order of edits, the
// reported codes agree with the state, an off band is silent, the glide
// always reaches the displayed frequency, and band records round-trip.
// Also built with ASan and UBSan.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "model/DataDefine.h"
#include "model/KTVEQ.h"
#include "model/Units.h"
#include "support/ModelEditGlobalsTest.h"

namespace KTV_SUITE_ID {

namespace {

// The random tests need the same global edit-mode handling as the unit tests, so this fixture adds
// nothing to ModelEditGlobalsTest.
class FilterProperty : public ModelEditGlobalsTest {};

// One random edit of the kinds a page, the graph or a load makes.
void RandomEdit(CFilter& f, std::mt19937& rng) {
  // Both ranges reach past the valid ones (20..20000 Hz, plot columns 40..640), so clamping is
  // exercised as well as normal values.
  std::uniform_int_distribution<int> hz(-100, 25000);
  std::uniform_int_distribution<int> coord(-50, 700);
  // Cases 0 to 12 are single edits and the default, 13, is ResetBand. Codes and slopes are drawn
  // from ranges slightly wider than the valid ones.
  switch (rng() % 14) {
    case 0: f.SetFreq(hz(rng), TRUE); break;
    case 1: f.SetFreq(hz(rng), FALSE); break;
    case 2: f.SetGainCode(static_cast<int>(rng() % 460) - 30); break;
    case 3: f.SetBwCode(static_cast<int>(rng() % 340) - 20); break;
    case 4: f.SetSlope(static_cast<int>(rng() % 11) - 1, static_cast<BOOL>(rng() % 2)); break;
    case 5: f.SetCutType(static_cast<int>(rng() % 5) - 1, static_cast<BOOL>(rng() % 2)); break;
    case 6: f.SetTypeAndSlope(static_cast<int>(rng() % 7) - 1); break;
    case 7: f.SetPeqShelfType(static_cast<int>(rng() % 4)); break;
    case 8: f.SetFlat(static_cast<BOOL>(rng() % 2)); break;
    case 9: f.SetBypass(static_cast<BOOL>(rng() % 2)); break;
    case 10: f.GlideDevFreq(0); break;
    case 11:
      f.BeginDrag(f.GetCenterHandle().CenterPoint());
      f.DragPoint(CPoint(coord(rng), coord(rng)));
      break;
    case 12:
      // The bandwidth drag acts only while an edge is marked as dragging, so the mark is set
      // before and cleared after.
      f.SetDragging(CFilter::HANDLE_HIGH_EDGE, TRUE);
      f.DragBandwidth(coord(rng));
      f.SetDragging(CFilter::HANDLE_HIGH_EDGE, FALSE);
      break;
    default: f.ResetBand(hz(rng)); break;
  }
}

// Invariants after any edit: frequency and bandwidth code in range, and an off element reporting
// code 200 and "0.0dB". Only an off non-cut is silent, since cuts ignore flat and bypass. The
// response is finite and mirrored by the polyline.
void ExpectConsistent(const CFilter& f) {
  ASSERT_GE(f.GetFreq(), 20);
  ASSERT_LE(f.GetFreq(), 20000);
  ASSERT_GE(f.GetBwCode(), 0);
  ASSERT_LE(f.GetBwCode(), 295);
  if (f.IsOff()) {
    ASSERT_EQ(f.GetGainCode(), 200);
    ASSERT_EQ(f.GetGainText(), "0.0dB");
  } else {
    ASSERT_EQ(f.GetGainCode(), EqDbToGainCode(f.GetGain()));
  }
  bool silent = f.IsOff() && !f.IsCutFilter();
  for (int i = 0; i < FREQ_TABLE_SIZE; ++i) {
    double v = f.GetResponse()[i];
    ASSERT_TRUE(std::isfinite(v));
    if (silent) {
      ASSERT_EQ(v, 0.0);
    }
    ASSERT_EQ(f.GetPolyline()[i + 1].y, DbToY(v, f.GetGraphHeight()) + 10);
  }
}

// Each of 300 runs picks online or offline at random and applies 40 edits, checking after each.
// The 600 × 240 plot matches the fixture's rectangle.
TEST_F(FilterProperty, RandomEditsKeepTheElementConsistent) {
  std::mt19937 rng(7);
  for (int run = 0; run < 300; ++run) {
    g_bOnlineEdit = static_cast<int>(rng() % 2);
    CFilter f;
    f.SetItemId(static_cast<int>(rng() % 31));
    f.SetGraphSize(CRect(40, 10, 640, 250));
    for (int step = 0; step < 40; ++step) {
      RandomEdit(f, rng);
      ExpectConsistent(f);
    }
  }
}

// A random device frequency of 0 gives an infinite starting distance, so the first step's check
// always passes. The 11-step bound covers the full range: 20 to 20000 takes 10 steps.
TEST_F(FilterProperty, GlideAlwaysConvergesOctaveByOctave) {
  std::mt19937 rng(11);
  std::uniform_int_distribution<int> hz(20, 20000);
  for (int run = 0; run < 5000; ++run) {
    CFilter f;
    f.SetFreq(hz(rng), FALSE);
    f.SetDevFreq(static_cast<int>(rng() % 21000));
    double distance = std::fabs(std::log2(double(f.GetDevFreq()) / f.GetFreq()));
    int steps = 0;
    while (f.GetDevFreq() != f.GetFreq()) {
      f.GlideDevFreq(0);
      ASSERT_EQ(f.GetStamp(), 1);
      double now = std::fabs(std::log2(double(f.GetDevFreq()) / f.GetFreq()));
      ASSERT_LE(now, distance + 1e-12);  // never moves away
      distance = now;
      ASSERT_LE(++steps, 11);
    }
    f.GlideDevFreq(0);
    ASSERT_EQ(f.GetStamp(), 0);
  }
}

// Offline, every kind of edit, drags included, keeps the two frequencies equal and unstamped.
TEST_F(FilterProperty, OfflineEditsKeepBothFrequenciesTogether) {
  std::mt19937 rng(3);
  g_bOnlineEdit = 0;
  for (int run = 0; run < 200; ++run) {
    CFilter f;
    f.SetFreq(1000, FALSE);
    for (int step = 0; step < 40; ++step) {
      RandomEdit(f, rng);
      ASSERT_EQ(f.GetDevFreq(), f.GetFreq());
      ASSERT_EQ(f.GetStamp(), 0);
    }
  }
}

// SetBandRecord is a load, so the target must read back the same record and carry no stamp.
TEST_F(FilterProperty, RecordsOfEditedBandsRoundTrip) {
  std::mt19937 rng(5);
  CKTVEQ source, target;
  source.BuildOutBands(30, 32, 12, 20, 20000);
  target.BuildOutBands(30, 32, 12, 20, 20000);
  for (int run = 0; run < 3000; ++run) {
    int index = static_cast<int>(rng() % source.GetSize());
    RandomEdit(*source.GetAt(index), rng);
    BandRecord r = source.GetBandRecord(index);
    target.SetBandRecord(r, index);
    ASSERT_EQ(target.GetBandRecord(index), r);
    ASSERT_EQ(target.GetAt(index)->GetStamp(), 0);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
