// An EQ edit made through an output's own setters (or the graph's drags
// through the output) reaches the same band or cut filter of every other
// output of its link group, stamped as the edit is, and no output outside the
// group; what is an output's own (its elements' setters as a load uses them,
// the role's crossover, the glide of its device frequency) stays its own;
// ALL BYPASS names the group it reached.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_OutData.h"
#include "protocol/BandRecord.h"
#include "protocol/ByteOrder.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

const CRect kPlot(0, 0, 600, 240);

class OutputLinkCopies : public ::testing::Test {
protected:
  void SetUp() override { ChannelsResetGlobals(); }
  void TearDown() override { ChannelsResetGlobals(); }
};

CFilter* Band4(CKTV_OutData& o) { return o.GetEQBand(4); }
CFilter* Band0(CKTV_OutData& o) { return o.GetEQBand(0); }
CFilter* HighPass(CKTV_OutData& o) { return o.GetHighPass(); }
CFilter* LowPass(CKTV_OutData& o) { return o.GetLowPass(); }

// The centre handle of band 4 grabbed and moved right and up.
void DragBand4Centre(CKTV_OutData& o) {
  const CPoint c = Band4(o)->GetCenterHandle().CenterPoint();
  Band4(o)->BeginDrag(c);
  EXPECT_TRUE(o.DragBandCentre(4, c + CPoint(40, -30)));
}

// Band 4's low bandwidth edge dragged outward.
void DragBand4Edge(CKTV_OutData& o) {
  const int x = Band4(o)->GetLowEdgeHandle().CenterPoint().x;
  Band4(o)->SetDragging(CFilter::HANDLE_LOW_EDGE, TRUE);
  Band4(o)->BeginEdgeDrag(x);
  EXPECT_TRUE(o.DragBandEdge(4, x - 25));
  Band4(o)->SetDragging(CFilter::HANDLE_LOW_EDGE, FALSE);
}

// The high-pass marker dragged right.
void DragHighPassMarker(CKTV_OutData& o) {
  const CPoint c = HighPass(o)->GetCenterHandle().CenterPoint();
  HighPass(o)->BeginDrag(c);
  EXPECT_TRUE(o.DragCutMarker(true, c + CPoint(120, 0), LowPass(o)->GetFreq()));
}

// The values of a filter the linked outputs must hold as the edited output does.
using Part = std::function<std::vector<int>(const CFilter& f)>;

std::vector<int> Freq(const CFilter& f) { return {f.GetFreq()}; }
std::vector<int> Bw(const CFilter& f) { return {f.GetBwCode()}; }
std::vector<int> Gain(const CFilter& f) { return {f.GetGainCode()}; }
std::vector<int> Off(const CFilter& f) { return {f.IsOff()}; }
std::vector<int> Type(const CFilter& f) { return {f.GetType()}; }
std::vector<int> Slope(const CFilter& f) { return {f.GetSlope()}; }
std::vector<int> CutType(const CFilter& f) { return {f.GetCutType()}; }
// A drag moves frequency, Q and gain together.
std::vector<int> Whole(const CFilter& f) { return {f.GetFreq(), f.GetBwCode(), f.GetGainCode()}; }

struct CopyCase {
  const char* what;
  // Edits output `o`.
  std::function<void(CKTV_OutData& o)> edit;
  // The filter the edit changes.
  std::function<CFilter*(CKTV_OutData& o)> filter;
  Part part;
};

const CopyCase kCases[] = {
    {"band frequency", [](CKTV_OutData& o) { o.SetBandFreq(4, 640); }, Band4, Freq},
    {"band Q", [](CKTV_OutData& o) { o.SetBandBwCode(4, 50); }, Band4, Bw},
    {"band gain", [](CKTV_OutData& o) { o.SetBandGainCode(4, 250); }, Band4, Gain},
    {"band bypass", [](CKTV_OutData& o) { o.SetBandFlat(4, TRUE); }, Band4, Off},
    {"edge band shape", [](CKTV_OutData& o) { o.SetBandShape(0, CFilter::TYPE_LOW_SHELF); }, Band0, Type},
    {"shelf slope", [](CKTV_OutData& o) { o.SetBandSlope(0, 1); }, Band0, Slope},
    {"high-pass frequency", [](CKTV_OutData& o) { o.SetCutFreq(true, 300); }, HighPass, Freq},
    {"low-pass type", [](CKTV_OutData& o) { o.SetCutType(false, CFilter::CUT_BUTTERWORTH); }, LowPass, CutType},
    {"low-pass slope", [](CKTV_OutData& o) { o.SetCutSlope(false, 3); }, LowPass, Slope},
    {"graph drag of a band's centre", DragBand4Centre, Band4, Whole},
    {"graph drag of a band's edge", DragBand4Edge, Band4, Whole},
    {"graph drag of the high-pass", DragHighPassMarker, HighPass, Freq},
};

TEST_F(OutputLinkCopies, AnEqEditReachesEveryOutputOfTheGroupStampedAsTheEditAndNoOther) {
  for (const int online : {1, 0}) {
    for (const CopyCase& c : kCases) {
      SCOPED_TRACE(std::string(c.what) + (online ? ", online" : ", offline"));
      ChannelsResetGlobals();
      ChannelsOutputSet set;
      set.Link({1, 3, 6});
      // Every band starts 0.5 dB up (a band at 0 dB is off already), every
      // stamp at a value no edit writes.
      std::vector<std::vector<int>> before;
      for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
        Band4(set[j])->SetGainCode(205);
        set[j].SetCurveRect(kPlot);
        set[j].ResetStamps(7);
        before.push_back(c.part(*c.filter(set[j])));
      }
      g_bOnlineEdit = online;
      c.edit(set[3]);
      const std::vector<int> edited = c.part(*c.filter(set[3]));
      for (int j : {1, 3, 6}) {
        ASSERT_NE(before[j], edited) << "output " << j << " held the edit's result already";
        EXPECT_EQ(c.part(*c.filter(set[j])), edited) << "output " << j;
        EXPECT_EQ(c.filter(set[j])->GetStamp(), online) << "output " << j;
      }
      for (int j : {0, 2, 4, 5, 7}) {
        EXPECT_EQ(c.part(*c.filter(set[j])), before[j]) << "unlinked output " << j;
        EXPECT_EQ(c.filter(set[j])->GetStamp(), 7) << "unlinked output " << j;
      }
    }
  }
}

// The element's own setters are what a load and the role's crossover use: a
// file or a device read holds every output already.
TEST_F(OutputLinkCopies, WhatIsAnOutputsOwnStaysOnThatOutput) {
  const CopyCase cases[] = {
      {"the band's own setter", [](CKTV_OutData& o) { Band4(o)->SetFreq(640, TRUE); }, Band4, Freq},
      {"a record loaded",
       [](CKTV_OutData& o) {
         std::vector<BYTE> record = ChannelsRecordGen(3).ValidOutRecord();
         WriteU16(record.data() + 4 * ITEM_SIZE + 2, 270 + BAND_GAIN_RECORD_OFFSET);  // band 4 at +7.0 dB
         o.LoadRecord(record.data());
       },
       Band4, Gain},
      {"the role's crossover", [](CKTV_OutData& o) { o.SetSpeakerType(22); }, LowPass, Freq},
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(c.what);
    ChannelsResetGlobals();
    ChannelsOutputSet set;
    set.Link({1, 3, 6});
    g_bOnlineEdit = 1;
    const std::vector<int> before1 = c.part(*c.filter(set[1]));
    const std::vector<int> before6 = c.part(*c.filter(set[6]));
    c.edit(set[3]);
    ASSERT_NE(c.part(*c.filter(set[3])), before1);
    EXPECT_EQ(c.part(*c.filter(set[1])), before1);
    EXPECT_EQ(c.part(*c.filter(set[6])), before6);
  }
}

// Online, a band's device frequency follows an edit only within an octave and
// glides the rest; each linked band glides from its own device frequency.
TEST_F(OutputLinkCopies, EachLinkedBandGlidesFromItsOwnDeviceFrequency) {
  ChannelsOutputSet set;
  set.Link({1, 3});
  Band4(set[3])->SetFreq(100, FALSE);
  Band4(set[1])->SetFreq(1000, FALSE);
  g_bOnlineEdit = 1;
  set[3].SetBandFreq(4, 1600);
  EXPECT_EQ(Band4(set[3])->GetDevFreq(), 100) << "four octaves up: the glide starts";
  EXPECT_EQ(Band4(set[1])->GetDevFreq(), 1600) << "within an octave: at once";
  Band4(set[3])->GlideDevFreq(0);
  EXPECT_EQ(Band4(set[3])->GetDevFreq(), 200);
  EXPECT_EQ(Band4(set[1])->GetDevFreq(), 1600) << "a glide step stays on its output";
}

TEST_F(OutputLinkCopies, AllBypassReachesTheGroupAndNamesItInOutputOrder) {
  ChannelsOutputSet set;
  set.Link({6, 1, 3});
  set[3].SetAllBypass(TRUE);
  EXPECT_EQ(set[3].CopyAllBypassToLinked(TRUE), (std::vector<int>{1, 3, 6}));
  for (int j : {1, 6}) EXPECT_TRUE(set[j].GetEQBand(0)->IsBypass()) << "output " << j;
  for (int j : {0, 2, 4, 5, 7}) EXPECT_FALSE(set[j].GetEQBand(0)->IsBypass()) << "unlinked output " << j;
  EXPECT_EQ(set[2].CopyAllBypassToLinked(FALSE), (std::vector<int>{2})) << "an output without a group names itself";
}

}  // namespace

}  // namespace KTV_SUITE_ID
