// The sync pass: what the I/O thread gets each time its queue runs empty.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "protocol/WireFrame.h"
#include "model/Filter.h"
#include "model/FixedText.h"
#include "model/KTV_Data.h"
#include "platform/Messages.h"
#include "support/ModelRootFrames.h"

namespace KTV_SUITE_ID {

namespace {

// Short aliases for the frame types used in the Want triples below; SYS marks a system write,
// whose channel holds the sub-type.
constexpr int SYS = FRAME_TYPE_SYSTEM;
constexpr int MUS = FRAME_TYPE_MUSIC;
constexpr int OUT = FRAME_TYPE_OUTPUT;

// A frame the pass should return: an item write (type 3 or 4) or a system
// write (type 9, channel = sub-type).
struct Want {
  int type;
  int channel;
  // Read only for item writes: Matches ignores it when type is SYS.
  int item;
};

// A system want compares only the sub-type; an item want must match type, channel and item all
// together.
bool Matches(const ModelRootFrame& f, const Want& w) {
  if (w.type == SYS) return f.IsSystemWrite(w.channel);
  return f.IsItem(w.type, w.channel, w.item);
}

// SetUp loads the current preset and goes online, so every TEST_F starts where the pass may send;
// the SyncPassLink tests build their own world to show the states before that.
class SyncPass : public ::testing::Test {
public:
  void SetUp() override { world.LoadCurrentAndGoOnline(); }
  CKTV_Data& data() { return world.Data(); }
  // Indices are zero-based: out(0) is output 1 and music(5) is music 6 in the case names.
  CKTV_OutData& out(int i) { return *data().GetOutData(i); }
  CMusic_InData& music(int i) { return *data().GetMusicData(i); }

  ModelRootWorld world;
};

// Repeated passes with nothing stamped stay idle polls and have no side effects: no Custom notice
// is posted and the dirty flag stays 0.
TEST_F(SyncPass, NothingPendingGivesTheIdlePollEveryTime) {
  for (int i = 0; i < 5; ++i) {
    ModelRootFrame f = world.Next();
    EXPECT_TRUE(f.wellFormed);
    EXPECT_TRUE(f.IsIdlePoll()) << f.Describe();
    EXPECT_EQ(f.preset, 0);
  }
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 0u);
  EXPECT_EQ(g_bPresetDirty, 0);
}

// stamp makes both changes, always the one expected second first (band before master, band 7
// before band 3), so the cases show the send order comes from the pass's priority and not from the
// order of the edits.
struct OrderCase {
  const char* name;
  std::function<void(SyncPass&)> stamp;
  Want first;
  Want second;
};

class SyncPassOrder : public SyncPass, public ::testing::WithParamInterface<int> {};

// Built once in a function-local static so the instantiation's size and the test's index read the
// same list.
const std::vector<OrderCase>& OrderCases() {
  static const std::vector<OrderCase> cases = {
      {"master before an output band",
       [](SyncPass& t) {
         t.out(0).GetEQBand(3)->SetGainCode(250);
         g_bMasterPending = 1;
       },
       {SYS, SYS_SUB_BLOCK_B, 0},
       {OUT, 0, 3}},
      {"master before mode",
       [](SyncPass&) {
         g_bModePending = 1;
         g_bMasterPending = 1;
       },
       {SYS, SYS_SUB_BLOCK_B, 0},
       {SYS, SYS_SUB_BLOCK_A, 0}},
      {"mode before music",
       [](SyncPass& t) {
         t.music(0).SetGain(500);
         g_bModePending = 1;
       },
       {SYS, SYS_SUB_BLOCK_A, 0},
       {MUS, 0, ITEM_BASIC}},
      {"changed name before music",
       [](SyncPass& t) {
         t.music(2).SetOn(0);
         g_bNameChanged = 1;
       },
       {SYS, SYS_SUB_PRESET_NAME, 0},
       {MUS, 2, ITEM_BASIC}},
      {"music 1 basic before output 1 name",
       [](SyncPass& t) {
         t.out(0).SetName("Sub");
         t.music(0).SetGain(500);
       },
       {MUS, 0, ITEM_BASIC},
       {OUT, 0, OUT_ITEM_NAME}},
      {"music basic before its noise gate",
       [](SyncPass& t) {
         // The noise gate goes out as music item 33, after the music basic item and before any of
         // its band items.
         t.music(1).SetNoiseGate(12);
         t.music(1).SetOn(0);
       },
       {MUS, 1, ITEM_BASIC},
       {MUS, 1, 33}},
      {"music noise gate before its bands",
       [](SyncPass& t) {
         t.music(1).GetEQBand(2)->SetGainCode(150);
         t.music(1).SetNoiseGate(12);
       },
       {MUS, 1, 33},
       {MUS, 1, 2}},
      {"music 6 band 31 before output 1 basic",
       [](SyncPass& t) {
         t.out(0).SetDelay(5);
         t.music(5).GetEQBand(30)->SetGainCode(260);
       },
       {MUS, 5, 30},
       {OUT, 0, ITEM_BASIC}},
      {"output name before basic",
       [](SyncPass& t) {
         t.out(2).SetPhase(1);
         t.out(2).SetName("Door");
       },
       {OUT, 2, OUT_ITEM_NAME},
       {OUT, 2, ITEM_BASIC}},
      {"output basic before crossover",
       [](SyncPass& t) {
         t.out(2).GetHighPass()->SetSlope(3, TRUE);
         t.out(2).SetDelay(9);
       },
       {OUT, 2, ITEM_BASIC},
       {OUT, 2, ITEM_CROSSOVER}},
      {"output crossover before compressor",
       [](SyncPass& t) {
         t.out(3).SetCompRatio(3);
         t.out(3).GetLowPass()->SetSlope(2, TRUE);
       },
       {OUT, 3, ITEM_CROSSOVER},
       {OUT, 3, OUT_ITEM_COMPRESSOR}},
      {"output compressor before limiter",
       [](SyncPass& t) {
         t.out(3).SetLimThreshold(200);
         t.out(3).SetCompRatio(4);
       },
       {OUT, 3, OUT_ITEM_COMPRESSOR},
       {OUT, 3, OUT_ITEM_LIMITER}},
      {"output 1 limiter before its bands",
       [](SyncPass& t) {
         t.out(0).GetEQBand(3)->SetGainCode(230);
         t.out(0).SetLimThreshold(210);
       },
       {OUT, 0, OUT_ITEM_LIMITER},
       {OUT, 0, 3}},
      {"lower band first",
       [](SyncPass& t) {
         // Band items are numbered by band index, so band 7 is item 7 and band 3 (item 3) must
         // come first.
         t.out(4).GetEQBand(7)->SetGainCode(230);
         t.out(4).GetEQBand(3)->SetGainCode(240);
       },
       {OUT, 4, 3},
       {OUT, 4, 7}},
      {"output 1 bands before output 2 name",
       [](SyncPass& t) {
         t.out(1).SetName("Sub");
         t.out(0).GetEQBand(30)->SetGainCode(180);
       },
       {OUT, 0, 30},
       {OUT, 1, OUT_ITEM_NAME}},
  };
  return cases;
}

// The third call must be an idle poll: each stamp is cleared once its frame is returned and no
// other change was pending.
TEST_P(SyncPassOrder, FirstPendingThingWinsThenTheNext) {
  const OrderCase& c = OrderCases()[GetParam()];
  SCOPED_TRACE(c.name);
  c.stamp(*this);
  ModelRootFrame a = world.Next();
  ModelRootFrame b = world.Next();
  EXPECT_TRUE(a.wellFormed && b.wellFormed);
  EXPECT_TRUE(Matches(a, c.first)) << a.Describe();
  EXPECT_TRUE(Matches(b, c.second)) << b.Describe();
  EXPECT_TRUE(world.Next().IsIdlePoll());
}

// One test instance per entry in OrderCases, so appending a case adds a test without further
// edits.
INSTANTIATE_TEST_SUITE_P(Cases, SyncPassOrder, ::testing::Range(0, static_cast<int>(OrderCases().size())));

TEST_F(SyncPass, ItemFramesCarryWhatTheModelHolds) {
  out(1).SetDelay(77);
  ModelRootFrame f = world.Next();
  ASSERT_TRUE(f.IsItem(OUT, 1, ITEM_BASIC)) << f.Describe();
  // Output delay sits in payload bytes 4 and 5 as a 16-bit value.
  EXPECT_EQ(ReadU16(&f.payload[4]), 77);
  // The image holds what was last sent.
  EXPECT_EQ(std::memcmp(f.payload.data(), g_CurPreset.Item(RECORD_TYPE_OUTPUT, 1, ITEM_BASIC), ITEM_SIZE), 0);
  // A sent edit marks the preset image dirty, which the Custom name rule below relies on.
  EXPECT_EQ(g_bPresetDirty, 1);
}

// Mic, effect, music name and music crossover edits yield no frames at all and leave the image
// clean.
TEST_F(SyncPass, ItemsNeverSentBySyncPass) {
  data().GetMicData(0)->SetLevel(7);
  data().GetMicData(0)->GetEQBand(2)->SetGainCode(260);
  data().GetEffectData()->SetBalance(3);
  data().GetEffectData()->GetFilter(1)->SetGainCode(260);
  music(0).SetName("Guitar");
  music(0).GetHighPass()->SetSlope(1, TRUE);
  music(0).GetLowPass()->SetFreq(10000, TRUE);
  EXPECT_TRUE(world.DrainToIdle().empty());
  EXPECT_EQ(g_bPresetDirty, 0);
}

// With the master and a band both pending, each call returns one frame: the master write first,
// which clears g_bMasterPending, and then the band.
TEST_F(SyncPass, MasterThenBandInTwoCalls) {
  out(0).GetEQBand(5)->SetGainCode(220);
  g_bMasterPending = 1;
  EXPECT_TRUE(world.Next().IsSystemWrite(SYS_SUB_BLOCK_B));
  EXPECT_EQ(g_bMasterPending, 0);
  EXPECT_TRUE(world.Next().IsItem(OUT, 0, 5));
}

// ---- The glide --------------------------------------------------------------

struct GlideCase {
  int from;
  int to;
  // Frequency carried by each frame in send order; its length is the number of sends.
  std::vector<int> deviceFreqs;
};

class SyncPassGlide : public SyncPass, public ::testing::WithParamInterface<GlideCase> {};

// The device frequency doubles or halves per send until it reaches the target: 1000 to 5000 gives
// 2000, 4000, 5000, then 5000 once more, while 1000 to 1500 reaches the target in one step and is
// sent once.
TEST_P(SyncPassGlide, BandReachesTheDeviceOneStepPerSend) {
  const GlideCase& c = GetParam();
  CFilter* band = out(0).GetEQBand(5);
  // The FALSE call sets the frequency the glide starts from; only the TRUE call gives frames.
  band->SetFreq(c.from, FALSE);
  band->SetFreq(c.to, TRUE);
  std::vector<ModelRootFrame> frames = world.DrainToIdle();
  ASSERT_EQ(frames.size(), c.deviceFreqs.size());
  for (size_t i = 0; i < frames.size(); ++i) {
    EXPECT_TRUE(frames[i].IsItem(OUT, 0, 5)) << frames[i].Describe();
    EXPECT_EQ(frames[i].BandFreq(), c.deviceFreqs[i]) << "send " << i;
  }
  // After the last send the band is unstamped and its device frequency equals the target.
  EXPECT_EQ(band->GetStamp(), 0);
  EXPECT_EQ(band->GetDevFreq(), c.to);
}

INSTANTIATE_TEST_SUITE_P(
    Steps, SyncPassGlide,
    ::testing::Values(GlideCase{1000, 5000, {2000, 4000, 5000, 5000}}, GlideCase{1000, 300, {500, 300, 300}},
                      GlideCase{1000, 1500, {1500}},
                      GlideCase{20, 20000, {40, 80, 160, 320, 640, 1280, 2560, 5120, 10240, 20000, 20000}}));

// Uses its own world with the current preset marked loaded and online editing on, so bands keep
// their built-in settings and the bytes do not depend on SetUp.
TEST(SyncPassBytes, GlideFramesOfAFreshBandAreByteExact) {
  ModelRootWorld world;  // bands as built: 1.2 octaves, flat
  world.Data().SetCurrentLoaded(TRUE);
  g_bOnlineEdit = 1;
  CFilter* band = world.Data().GetOutData(0)->GetEQBand(5);
  band->SetFreq(1000, FALSE);
  band->SetFreq(5000, TRUE);
  const std::vector<std::vector<BYTE>> want = {
      {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00,
       0x08, 0x00, 0xD0, 0x07, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00, 0x57, 0xAA},
      {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00,
       0x08, 0x00, 0xA0, 0x0F, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00, 0x2F, 0xAA},
      {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x05, 0x00, 0x00,
       0x08, 0x00, 0x88, 0x13, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00, 0x1B, 0xAA},
  };
  for (size_t i = 0; i < 4; ++i) {
    std::unique_ptr<CSendData> frame;
    {
      // GetNextChange is called under g_csSendQueue, as the I/O thread calls it.
      CCriticalSectionGuard lock(g_csSendQueue);
      frame = world.Data().GetNextChange();
    }
    ASSERT_TRUE(frame);
    // The fourth send repeats the target and is byte-identical to the third, hence the index is
    // capped at 2.
    EXPECT_EQ(frame->GetFrame(), want[std::min<size_t>(i, 2)]) << "send " << i;
  }
}

// Changing only the gain needs no glide, so exactly one frame goes out; its gain field is the code
// plus BAND_GAIN_RECORD_OFFSET.
TEST_F(SyncPass, GainOnlyChangeIsSentOnce) {
  out(0).GetEQBand(5)->SetGainCode(260);
  std::vector<ModelRootFrame> frames = world.DrainToIdle();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].BandGainField(), 260 + BAND_GAIN_RECORD_OFFSET);
}

// The band stays stamped between glide steps, so output 2 band 5 lets music 1 basic and output 1
// basic go ahead of its next step of 4000.
TEST_F(SyncPass, EarlierItemsOvertakeAGlidingBand) {
  CFilter* band = out(1).GetEQBand(4);
  band->SetFreq(8000, TRUE);  // from 1000: 2000, 4000, 8000, 8000
  EXPECT_EQ(world.Next().BandFreq(), 2000);
  music(0).SetGain(480);
  out(0).SetDelay(3);
  EXPECT_TRUE(world.Next().IsItem(MUS, 0, ITEM_BASIC));
  EXPECT_TRUE(world.Next().IsItem(OUT, 0, ITEM_BASIC));
  EXPECT_EQ(world.Next().BandFreq(), 4000);
}

TEST_F(SyncPass, GlidingCrossoverSendsDeviceFrequencies) {
  CFilter* lp = out(2).GetLowPass();
  lp->SetFreq(20000, FALSE);
  // Halving from 20000 toward 4000 gives 10000, 5000, 4000 and the repeated 4000.
  lp->SetFreq(4000, TRUE);  // a cut filter follows downward only through the glide
  std::vector<int> sent;
  for (const ModelRootFrame& f : world.DrainToIdle()) {
    ASSERT_TRUE(f.IsItem(OUT, 2, ITEM_CROSSOVER)) << f.Describe();
    sent.push_back(ReadU16(&f.payload[4]));
  }
  EXPECT_EQ(sent, (std::vector<int>{10000, 5000, 4000, 4000}));
}

// ---- The "Custom" name rule -------------------------------------------------

TEST_F(SyncPass, FirstSentEditOfALoadedPresetRenamesItCustom) {
  // A loaded preset 3 named Rock whose image is still clean.
  world.SetImageName("Rock");
  g_SysData[SYS_CUR_PRESET] = 3;
  g_strPresetName = "Rock";
  g_bPresetDirty = 0;

  // This first sent edit dirties the image and starts the rename.
  out(0).SetDelay(4);
  EXPECT_TRUE(world.Next().IsItem(OUT, 0, ITEM_BASIC));
  out(0).SetDelay(6);  // waits behind the name write

  // The name frame carries 16 bytes: Custom padded with zeros; the image name changes while the
  // last preset name keeps Rock for the view.
  ModelRootFrame name = world.Next();
  ASSERT_TRUE(name.IsSystemWrite(SYS_SUB_PRESET_NAME)) << name.Describe();
  ASSERT_EQ(name.payload.size(), 16u);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(name.payload.data()), 6), "Custom");
  for (int i = 6; i < 16; ++i) EXPECT_EQ(name.payload[i], 0) << i;
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), "Custom");
  EXPECT_EQ(data().GetLastPresetName(), "Rock");
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 1u);
  EXPECT_FALSE(world.View().Messages().back().sent);

  // The view has not answered yet: the notice and the name write repeat.
  EXPECT_TRUE(world.Next().IsSystemWrite(SYS_SUB_PRESET_NAME));
  // Each pass before the answer repeats the write and posts another notice, and the preset number
  // stays 3.
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 2u);
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 3);

  // The view's answer: the working preset number goes to 0.
  g_bNameChanged = 1;
  // Handling the answer sets the working preset number to 0 and clears g_bNameChanged in the same
  // pass.
  EXPECT_TRUE(world.Next().IsSystemWrite(SYS_SUB_PRESET_NAME));
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 0);
  EXPECT_EQ(g_bNameChanged, 0);

  // The program's own name record becomes "Custom" too, once.
  EXPECT_TRUE(world.Next().IsSystemWrite(SYS_SUB_PRESET_NAME));
  EXPECT_EQ(g_strPresetName, "Custom");
  // The third notice is the last: the final two calls send the waiting delay and then idle with
  // the count unchanged.
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 3u);

  EXPECT_TRUE(world.Next().IsItem(OUT, 0, ITEM_BASIC));
  EXPECT_TRUE(world.Next().IsIdlePoll());
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 3u);
}

// A clean image keeps the rule quiet even with a preset number and a non-Custom name.
TEST_F(SyncPass, NameRuleIsQuietWhenTheImageIsNotDirty) {
  world.SetImageName("Rock");
  g_SysData[SYS_CUR_PRESET] = 3;
  EXPECT_TRUE(world.Next().IsIdlePoll());
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), "Rock");
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 0u);
}

// The rename goes out and the image name changes even with no view to post the notice to.
TEST_F(SyncPass, NameRuleWithoutAViewStillRenames) {
  g_pMainView.Set(nullptr);
  world.SetImageName("Jazz");
  g_bPresetDirty = 1;
  EXPECT_TRUE(world.Next().IsSystemWrite(SYS_SUB_PRESET_NAME));
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), "Custom");
}

// ---- Connect and close --------------------------------------------------------

TEST(SyncPassLink, AfterAConnectOnlyIdlePollsUntilTheCurrentPresetIsLoaded) {
  ModelRootWorld world;
  world.LoadCurrentAndGoOnline();
  CKTV_Data& data = world.Data();
  {
    CCriticalSectionGuard lock(g_csSendQueue);
    // ResetChangeStamps(0) marks the current preset not loaded; until it is loaded again stamped
    // edits, the master flag and a dirty image all wait behind idle polls.
    data.ResetChangeStamps(0);  // connect
  }
  EXPECT_FALSE(data.IsCurrentLoaded());
  // The version was accepted: edits are stamped while the read runs.
  g_bOnlineEdit = 1;
  data.GetOutData(0)->SetDelay(8);
  data.GetOutData(3)->GetEQBand(2)->SetGainCode(300);
  g_bMasterPending = 1;
  g_bPresetDirty = 1;
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(world.Next().IsIdlePoll()) << i;
  EXPECT_EQ(g_bMasterPending, 1);
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 0u);

  // A file load is not the device's data.
  data.LoadImage(&g_CurPreset, CKTV_Data::PRESET_NONE);
  EXPECT_TRUE(world.Next().IsIdlePoll());

  world.LoadCurrentAndGoOnline(0);
  EXPECT_TRUE(data.IsCurrentLoaded());
  // Once loaded the waiting master write goes out ahead of the stamped output items.
  EXPECT_TRUE(world.Next().IsSystemWrite(SYS_SUB_BLOCK_B));
}

// The reset clears item and band stamps, snaps a gliding band's device frequency to its target,
// and zeroes the mode, name, dirty and master flags, so after the reload nothing is sent and the
// name stays Rock.
TEST(SyncPassLink, ConnectClearsEveryStampGlidesAndFlags) {
  ModelRootWorld world;
  world.SetImageName("Rock");
  world.LoadCurrentAndGoOnline();
  CKTV_Data& data = world.Data();
  CFilter* band = data.GetOutData(2)->GetEQBand(6);
  band->SetFreq(10000, TRUE);
  EXPECT_EQ(world.Next().BandFreq(), 2000);  // gliding, still stamped
  CFilter* hp = data.GetMusicData(1)->GetEQBand(0);
  hp->SetFreq(40, TRUE);
  data.GetOutData(5)->SetName("Sub");
  data.GetOutData(5)->SetCompRatio(2);
  data.GetMusicData(4)->SetNoiseGate(3);
  data.GetEffectData()->SetBalance(7);
  g_bModePending = 1;
  g_bNameChanged = 1;
  ASSERT_EQ(g_bPresetDirty, 1);

  {
    CCriticalSectionGuard lock(g_csSendQueue);
    data.ResetChangeStamps(0);
  }
  EXPECT_EQ(band->GetStamp(), 0);
  EXPECT_EQ(band->GetDevFreq(), band->GetFreq());
  EXPECT_EQ(hp->GetStamp(), 0);
  EXPECT_EQ(data.GetOutData(5)->GetNameStamp(), 0);
  EXPECT_EQ(data.GetOutData(5)->GetCompStamp(), 0);
  EXPECT_EQ(data.GetMusicData(4)->GetNoiseGateStamp(), 0);
  EXPECT_EQ(data.GetEffectData()->GetGroupAStamp(), 0);
  EXPECT_EQ(g_bModePending, 0);
  EXPECT_EQ(g_bNameChanged, 0);
  EXPECT_EQ(g_bPresetDirty, 0);
  EXPECT_EQ(g_bMasterPending, 0);

  // Once the device has been read again nothing stale follows, and the
  // device's preset name is not touched.
  world.LoadCurrentAndGoOnline(2);
  EXPECT_TRUE(world.DrainToIdle().empty());
  EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), "Rock");
  EXPECT_EQ(world.View().Count(WM_PRESET_CUSTOM), 0u);
}

TEST(SyncPassLink, ResetWithMasterPendingSendsBlockFiveFirstOnceLoaded) {
  ModelRootWorld world;
  world.LoadCurrentAndGoOnline();
  world.Data().GetOutData(0)->SetDelay(3);
  // With argument 1 the reset sets g_bMasterPending instead of clearing it, while the delay stamp
  // is still dropped: after loading, only the master level goes out, at the start of the payload.
  world.Data().ResetChangeStamps(1);
  EXPECT_EQ(g_bMasterPending, 1);
  EXPECT_TRUE(world.Next().IsIdlePoll());
  world.LoadCurrentAndGoOnline();
  ModelRootFrame f = world.Next();
  EXPECT_TRUE(f.IsSystemWrite(SYS_SUB_BLOCK_B)) << f.Describe();
  EXPECT_EQ(ReadU16(f.payload.data()), GetMasterLevel());
  EXPECT_TRUE(world.Next().IsIdlePoll());
}

// Closing the gate holds a stamped edit back without losing it; reopening sends it on the next
// call.
TEST(SyncPassLink, AViewThatQueuesAPresetReadCanCloseTheGate) {
  ModelRootWorld world;
  world.LoadCurrentAndGoOnline();
  world.Data().SetCurrentLoaded(FALSE);
  world.Data().GetOutData(1)->SetDelay(3);
  EXPECT_TRUE(world.Next().IsIdlePoll());
  world.Data().SetCurrentLoaded(TRUE);
  EXPECT_TRUE(world.Next().IsItem(OUT, 1, ITEM_BASIC));
}

// With g_bOnlineEdit at 0, delay, glide and music gain edits give no frames.
TEST(SyncPassLink, OfflineEditsAreNeverSent) {
  ModelRootWorld world;
  world.LoadCurrentAndGoOnline();
  g_bOnlineEdit = 0;
  world.Data().GetOutData(1)->SetDelay(3);
  world.Data().GetOutData(1)->GetEQBand(9)->SetFreq(9000, TRUE);
  world.Data().GetMusicData(2)->SetGain(100);
  EXPECT_TRUE(world.DrainToIdle().empty());
}

}  // namespace

}  // namespace KTV_SUITE_ID
