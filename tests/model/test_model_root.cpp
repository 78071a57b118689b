// The model root: its channel lists, image load and pack, link table,
// curve rectangles and crossovers for the output map; the document.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "model/Filter.h"
#include "model/FixedText.h"
#include "model/KTV_Data.h"
#include "model/QRB517Doc.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "support/ChannelsFixtures.h"
#include "support/ModelRootFrames.h"

namespace KTV_SUITE_ID {

namespace {

// Each test gets a fresh ModelRootWorld, and the model root comes from its Data().
class ModelRoot : public ::testing::Test {
protected:
  CKTV_Data& data() { return world.Data(); }
  ModelRootWorld world;
};

// ---- Construction -------------------------------------------------------------

struct OutBuild {
  // Expected name, frame colour and speaker role of one output.
  const char* name;
  COLORREF color;
  int role;
};

// The last two outputs are built with empty names and role 0, and their curve colours come from
// g_clrOut. Every output has 31 bands and a high-pass cut range of 12. Indexes 8 and -1 give null.
TEST_F(ModelRoot, OutputsAreBuiltWithNameColourRoleAndIndex) {
  const OutBuild want[OUT_CHANNEL_COUNT] = {{"FL", RGB(255, 0, 0), 6},        {"FR", RGB(0, 192, 0), 12},
                                            {"SL", RGB(128, 128, 192), 15},   {"SR", RGB(255, 64, 255), 18},
                                            {"Center", RGB(0, 192, 192), 22}, {"ULF", RGB(192, 168, 0), 23},
                                            {"", RGB(125, 128, 0), 0},        {"", RGB(0, 0, 255), 0}};
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    SCOPED_TRACE(i);
    CKTV_OutData* out = data().GetOutData(i);
    ASSERT_NE(out, nullptr);
    EXPECT_EQ(out->GetName(), want[i].name);
    EXPECT_EQ(out->GetColor(), want[i].color);
    EXPECT_EQ(out->GetCurveColor(), g_clrOut[i]);
    EXPECT_EQ(out->GetSpeakerType(), want[i].role);
    EXPECT_EQ(out->GetChannelIndex(), i);
    EXPECT_EQ(out->GetEQ().GetBandCount(), 31);
    // The role's cut range replaces the one given at build (11, 10, 9, ...).
    EXPECT_EQ(out->GetHighPass()->GetCutRange(), 12);
    // A freshly built output carries no change stamps.
    EXPECT_EQ(out->GetBasicStamp() | out->GetNameStamp() | out->GetCompStamp() | out->GetLimiterStamp(), 0);
  }
  EXPECT_EQ(data().GetOutData(8), nullptr);
  EXPECT_EQ(data().GetOutData(-1), nullptr);
}

// No fixture is used here, so the role byte for output 0 can be set to 7 before the constructor
// reads it. That role gives cut range 11 and a high-pass frequency of at least 1000 Hz.
TEST(ModelRootBuild, OutputsTakeTheirRolesCrossoverFromTheRoleBytes) {
  // A tweeter role on output 1 before the model is built.
  ModelRootResetGlobals();
  SpkRoleSetOutput(0, 7);
  CKTV_Data root;
  EXPECT_EQ(root.GetOutData(0)->GetSpeakerType(), 7);
  EXPECT_EQ(root.GetOutData(0)->GetHighPass()->GetCutRange(), 11);
  EXPECT_GE(root.GetOutData(0)->GetHighPass()->GetFreq(), 1000);
}

// Only music channel 0 starts at gain 450; the other five start at 600. Each low-pass starts at
// 20000.
TEST_F(ModelRoot, MusicChannelsAreBuiltWithNameColourAndIndex) {
  const COLORREF colors[MUSIC_CHANNEL_COUNT] = {RGB(0, 255, 255), RGB(223, 18, 123),  RGB(2, 123, 192),
                                                RGB(255, 255, 0), RGB(255, 102, 102), RGB(153, 0, 153)};
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) {
    SCOPED_TRACE(i);
    CMusic_InData* music = data().GetMusicData(i);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(music->GetName(), "Music " + std::to_string(i + 1));
    EXPECT_EQ(music->GetColor(), colors[i]);
    EXPECT_EQ(music->GetCurveColor(), g_clrMusic[i]);
    EXPECT_EQ(music->GetChannelIndex(), i);
    EXPECT_EQ(music->GetBandCount(), 31);
    EXPECT_EQ(music->GetLowPass()->GetFreq(), 20000);
    EXPECT_EQ(music->GetGain(), i == 0 ? 450 : 600);
    EXPECT_EQ(music->GetBasicStamp(), 0);
  }
  EXPECT_EQ(data().GetMusicData(6), nullptr);
}

// There is one microphone with 9 bands, so index 1 gives null.
TEST_F(ModelRoot, MicrophoneAndEffectAreBuilt) {
  CMIC_InData* mic = data().GetMicData(0);
  ASSERT_NE(mic, nullptr);
  EXPECT_EQ(mic->GetName(), "Mic 1");
  EXPECT_EQ(mic->GetColor(), RGB(255, 128, 51));
  EXPECT_EQ(mic->GetCurveColor(), g_clrMic1);
  EXPECT_EQ(mic->GetEQ().GetBandCount(), 9);
  EXPECT_EQ(mic->GetLowPass()->GetFreq(), 20000);
  EXPECT_EQ(data().GetMicData(1), nullptr);
  EXPECT_EQ(data().GetEffectData()->GetName(), "Effect");
}

// ---- Link table ---------------------------------------------------------------

TEST_F(ModelRoot, LinkTableRegistersEveryOutputAloneAndForgetsThemWhenDestroyed) {
  // Building the model places each output in g_pOutChannel, in a link group of its own.
  // InitLinkTable puts group 3 back to 3 from 1 and clears g_bLinkLR. A second model takes over
  // the table, and destroying it leaves every entry null even though the fixture's model is still
  // alive.
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    EXPECT_EQ(g_pOutChannel[i], data().GetOutData(i));
    EXPECT_EQ(g_nOutLinkGroup[i], i);
  }
  g_nOutLinkGroup[3] = 1;
  g_bLinkLR = 1;
  data().InitLinkTable();
  EXPECT_EQ(g_nOutLinkGroup[3], 3);
  EXPECT_EQ(g_bLinkLR, 0);

  {
    CKTV_Data second;
    EXPECT_EQ(g_pOutChannel[0], second.GetOutData(0));
  }
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) EXPECT_EQ(g_pOutChannel[i], nullptr) << i;
}

// ---- Image ---------------------------------------------------------------------

PresetImage GenerateValidImage(unsigned seed) {
  // The whole image is filled with random bytes, and then each effect, microphone, music and
  // output record is replaced by a valid one. The bytes between records stay random, and the round
  // trip must keep them too.
  ChannelsRecordGen gen(seed);
  PresetImage img{};
  gen.RandomBytes(img.Bytes(), PRESET_IMAGE_SIZE);
  std::vector<BYTE> r = gen.ValidEffectRecord();
  std::memcpy(img.abyEffect, r.data(), EFFECT_RECORD_SIZE);
  r = gen.ValidMicRecord();
  std::memcpy(img.abyMic, r.data(), MIC_RECORD_SIZE);
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) {
    r = gen.ValidMusicRecord();
    std::memcpy(img.abyMusic[i], r.data(), MUSIC_RECORD_SIZE);
  }
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
    r = gen.ValidOutRecord();
    std::memcpy(img.abyOut[j], r.data(), OUT_RECORD_SIZE);
  }
  return img;
}

// Returns the first offset where a and b differ, or -1 if all n bytes match, so a failure reports
// the byte at fault.
int FirstDifference(const BYTE* a, const BYTE* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return i;
  }
  return -1;
}

// Each of 25 images is loaded as preset 0 and packed. Every byte, including the random ones
// between records, must come back unchanged.
TEST_F(ModelRoot, LoadThenPackGivesBackTheSameImage) {
  for (unsigned seed = 1; seed <= 25; ++seed) {
    const PresetImage img = GenerateValidImage(seed);
    g_CurPreset = img;
    data().LoadImage(&g_CurPreset, 0);
    data().PackImage();
    ASSERT_EQ(FirstDifference(g_CurPreset.Bytes(), img.Bytes(), PRESET_IMAGE_SIZE), -1) << "seed " << seed;
    data().PackImage(TRUE);  // a save: no glide pending, so the same bytes
    ASSERT_EQ(FirstDifference(g_CurPreset.Bytes(), img.Bytes(), PRESET_IMAGE_SIZE), -1) << "seed " << seed;
  }
}

// Loading with online edit on marks the current preset loaded but queues no frame, because
// DrainToIdle yields nothing.
TEST_F(ModelRoot, LoadImageStampsNothing) {
  g_bOnlineEdit = 1;
  const PresetImage img = GenerateValidImage(5);
  data().LoadImage(&img, 0);
  EXPECT_TRUE(data().IsCurrentLoaded());
  EXPECT_TRUE(world.DrainToIdle().empty());
}

// A null image leaves the model unloaded and its default names in place.
TEST_F(ModelRoot, LoadImageWithNoImageChangesNothing) {
  data().LoadImage(nullptr, 0);
  EXPECT_FALSE(data().IsCurrentLoaded());
  EXPECT_EQ(data().GetOutData(0)->GetName(), "FL");
}

// The preset given to LoadImage, whether the effect record is taken, and whether IsCurrentLoaded
// turns true.
struct EffectLoadCase {
  int preset;
  bool loadsEffect;
  bool opensSyncPass;
};

class ModelRootEffectLoad : public ModelRoot, public ::testing::WithParamInterface<EffectLoadCase> {};

// Effect band 0 is set to 3210, a frequency the model does not start with. This lets the test tell
// whether the effect record was taken. Output 7 band 0 shows that other channels load either way.
TEST_P(ModelRootEffectLoad, EffectBlockLoadsOnlyWithTheWorkingOrSixthPreset) {
  const EffectLoadCase& c = GetParam();
  PresetImage img = GenerateValidImage(11);
  BandRecord band = BandRecord::FromBytes(img.abyEffect);
  band.wFreq = 3210;
  band.ToBytes(img.abyEffect);
  const int before = data().GetEffectData()->GetFilter(0)->GetFreq();
  ASSERT_NE(before, 3210);
  data().LoadImage(&img, c.preset);
  EXPECT_EQ(data().GetEffectData()->GetFilter(0)->GetFreq(), c.loadsEffect ? 3210 : before);
  EXPECT_EQ(data().IsCurrentLoaded(), c.opensSyncPass ? TRUE : FALSE);
  // Every other channel loads whatever the preset.
  EXPECT_EQ(data().GetOutData(7)->GetEQBand(0)->GetFreq(), BandRecord::FromBytes(img.abyOut[7]).wFreq);
}

// The effect loads for presets 0 and 6 only. Presets 0, 3 and 6 mark the current preset loaded,
// while PRESET_NONE and 7 mark nothing.
INSTANTIATE_TEST_SUITE_P(Presets, ModelRootEffectLoad,
                         ::testing::Values(EffectLoadCase{CKTV_Data::PRESET_NONE, false, false},
                                           EffectLoadCase{0, true, true}, EffectLoadCase{3, false, true},
                                           EffectLoadCase{6, true, true}, EffectLoadCase{7, false, false}));

// The band is addressed through Item with output 3 and item 4. A save packs the 8000 Hz the user
// set, while a device pack writes the 1000 Hz the device still has.
TEST_F(ModelRoot, SavesPackTheDisplayedFrequencyTheDeviceGetsTheGlideStep) {
  world.LoadCurrentAndGoOnline();
  CFilter* band = data().GetOutData(3)->GetEQBand(4);
  band->SetFreq(8000, TRUE);  // device stays at 1000 until the glide runs
  data().PackImage(TRUE);
  EXPECT_EQ(BandRecord::FromBytes(g_CurPreset.Item(RECORD_TYPE_OUTPUT, 3, 4)).wFreq, 8000);
  data().PackImage(FALSE);
  EXPECT_EQ(BandRecord::FromBytes(g_CurPreset.Item(RECORD_TYPE_OUTPUT, 3, 4)).wFreq, 1000);
}

// ---- Output map and curves -------------------------------------------------------

TEST_F(ModelRoot, OutputCrossoversForTheMapAreTheUsersFrequencies) {
  // g_OutXover takes the user's values, not the device's glide steps: 3000 Hz for the low-pass and
  // slope 4 for the high-pass. Each output's high frequency must match its high-pass.
  world.LoadCurrentAndGoOnline();
  CKTV_OutData* out = data().GetOutData(2);
  out->GetLowPass()->SetFreq(20000, FALSE);
  out->GetLowPass()->SetFreq(3000, TRUE);  // gliding down on the device side
  out->GetHighPass()->SetSlope(4, TRUE);
  data().GetOutCrossovers();
  EXPECT_EQ(g_OutXover[2].wLowFreq, 3000);
  EXPECT_EQ(g_OutXover[2].byHighSlope, 4);
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
    EXPECT_EQ(g_OutXover[j].wHighFreq, data().GetOutData(j)->GetHighPass()->GetFreq()) << j;
  }
}

// Output and music curve rectangles are separate: setting the output rectangle leaves music width
// 0, and setting the music rectangle keeps the outputs at 600.
TEST_F(ModelRoot, CurveRectanglesReachOnlyTheirList) {
  data().SetOutCurveRect(CRect(0, 0, 600, 300));
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
    EXPECT_EQ(data().GetOutData(j)->GetEQ().GetGraphWidth(), 600) << j;
    EXPECT_EQ(data().GetOutData(j)->GetEQ().GetGraphHeight(), 300) << j;
  }
  EXPECT_EQ(data().GetMusicData(0)->GetEQ().GetGraphWidth(), 0);
  data().SetMusicCurveRect(CRect(0, 0, 500, 200));
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) EXPECT_EQ(data().GetMusicData(i)->GetEQ().GetGraphWidth(), 500) << i;
  EXPECT_EQ(data().GetOutData(0)->GetEQ().GetGraphWidth(), 600);
}

// ---- Lists ------------------------------------------------------------------------

TEST_F(ModelRoot, ListsIgnoreIndexesAndRecordsThatNameNothing) {
  // Index 8, index -1, a null record and microphone index 1 are each ignored. The name and the
  // list sizes of 8, 6 and 1 stay as they were.
  const std::string before = data().GetOutData(0)->GetName();
  data().GetOutRoute().LoadChannel(8, g_CurPreset.abyOut[0]);
  data().GetOutRoute().LoadChannel(0, nullptr);
  data().GetMusicRoute().LoadChannel(-1, g_CurPreset.abyMusic[0]);
  data().GetMicRoute().LoadChannel(1, g_CurPreset.abyMic);
  EXPECT_EQ(data().GetOutData(0)->GetName(), before);
  EXPECT_EQ(data().GetOutRoute().GetSize(), 8);
  EXPECT_EQ(data().GetMusicRoute().GetSize(), 6);
  EXPECT_EQ(data().GetMicRoute().GetSize(), 1);
}

// With online edit on, the setters leave stamps, and ResetStamps(0) on each list clears them on
// every channel.
TEST_F(ModelRoot, ListResetStampsReachesEveryChannel) {
  g_bOnlineEdit = 1;
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) data().GetOutData(j)->SetDelay(static_cast<short>(j + 1));
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) data().GetMusicData(i)->SetNoiseGate(i + 1);
  data().GetOutRoute().ResetStamps(0);
  data().GetMusicRoute().ResetStamps(0);
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) EXPECT_EQ(data().GetOutData(j)->GetBasicStamp(), 0) << j;
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) EXPECT_EQ(data().GetMusicData(i)->GetNoiseGateStamp(), 0) << i;
}

// ---- Document ---------------------------------------------------------------------

TEST(ModelRootDocument, OwnsTheModelRootAndStartsUntitled) {
  // The document owns a model root that registers itself in g_pOutChannel. OnNewDocument clears
  // the old title, and destroying the document empties the entry.
  ModelRootResetGlobals();
  {
    CQRB517Doc doc;
    doc.SetTitle("old");
    EXPECT_TRUE(doc.OnNewDocument());
    EXPECT_EQ(doc.GetTitle(), "");
    EXPECT_EQ(g_pOutChannel[5], doc.GetKTVData().GetOutData(5));
    EXPECT_EQ(doc.GetKTVData().GetOutData(5)->GetName(), "ULF");
  }
  EXPECT_EQ(g_pOutChannel[5], nullptr);
}

}  // namespace

}  // namespace KTV_SUITE_ID
