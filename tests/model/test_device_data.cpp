// Start values of the device data, the image layout and the tweeter fix.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

#include "model/DataDefine.h"
#include "model/PresetFileCommands.h"
#include "model/ShellGlobals.h"
#include "platform/RecordingTarget.h"

namespace KTV_SUITE_ID {

namespace {

// One 8-byte band item laid out as in the image; every music and output band item, and the packed
// default BandRecord, must equal it.
const std::array<BYTE, 8> kDefaultBand = {0xE8, 0x03, 0x58, 0x02, 0x00, 0x00, 0x00, 0x00};

// Copies exactly 8 bytes, so p must point at a whole item.
std::array<BYTE, 8> ItemBytes(const BYTE* p) {
  std::array<BYTE, 8> a{};
  std::memcpy(a.data(), p, 8);
  return a;
}

// Program-load state: every block zero, selections scribbled on, so the
// defaults routine has to set each value itself.
void DirtyEverything() {
  g_CurPreset.Clear();
  for (auto& p : g_Presets) p.Clear();
  // The 0x5A fill and the nonzero selections below make any value the defaults routine forgets
  // show up as a mismatch instead of passing by chance.
  std::memset(g_SysData, 0x5A, sizeof g_SysData);
  std::memset(g_ModeData, 0x5A, sizeof g_ModeData);
  for (int& v : g_anDeviceStatus) v = 7;
  g_nCurPage = 3;
  g_nCurOutCh = 5;
  g_nCurInCh = 4;
  g_nInMode = 2;
  g_bLinkLR = 1;
  g_bMapLock = 0;
  for (auto& pair : g_SpkLRPairs) pair.used = 1;
  g_InputSourceTable.SetCurrentSource(3);
  g_OutCopySource.SetSource(2);
}

// SetUp dirties first and then runs InitDeviceData, in that order, so the checks see only what the
// defaults routine wrote.
class DeviceDataTest : public ::testing::Test {
protected:
  void SetUp() override {
    DirtyEverything();
    InitDeviceData();
  }
};

// Items are reached through g_CurPreset.Item here, independently of the hand-built image in the
// next test.
TEST_F(DeviceDataTest, EveryMusicAndOutputBandItemIsTheDefaultBand) {
  for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch)
    for (int k = 0; k < EQ_BAND_COUNT; ++k)
      EXPECT_EQ(ItemBytes(g_CurPreset.Item(RECORD_TYPE_MUSIC, ch, k)), kDefaultBand) << "music " << ch << " band " << k;
  for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch)
    for (int k = 0; k < EQ_BAND_COUNT; ++k)
      EXPECT_EQ(ItemBytes(g_CurPreset.Item(RECORD_TYPE_OUTPUT, ch, k)), kDefaultBand)
          << "output " << ch << " band " << k;
}

TEST_F(DeviceDataTest, WholeCurrentImageMatchesTheDefaults) {
  // Built independently: bands of every record, music byte 250, nothing else.
  std::vector<BYTE> expected(PRESET_IMAGE_SIZE, 0);
  // recordOffset is a record's byte offset in the image, and band k fills the 8 bytes at
  // recordOffset + 8 * k.
  auto putBands = [&](int recordOffset, int count) {
    for (int k = 0; k < count; ++k) std::memcpy(&expected[recordOffset + 8 * k], kDefaultBand.data(), 8);
  };
  // The effect record at 32 gets 8 band items and the mic record at 184 gets 9.
  putBands(32, 8);
  putBands(184, 9);
  // Six music records of 288 bytes start at 296; each has 31 default bands and a 1 at its byte
  // 250, which for channel 2 is 296 + 576 + 250 = 1122.
  for (int ch = 0; ch < 6; ++ch) {
    putBands(296 + 288 * ch, 31);
    expected[296 + 288 * ch + 250] = 1;
  }
  // Eight output records of 296 bytes follow the music records at 296 + 6 * 288 = 2024.
  for (int ch = 0; ch < 8; ++ch) putBands(2024 + 296 * ch, 31);

  std::vector<BYTE> actual(g_CurPreset.Bytes(), g_CurPreset.Bytes() + PRESET_IMAGE_SIZE);
  // ASSERT stops at the first differing byte and names it, instead of printing one failure per
  // byte.
  for (int i = 0; i < PRESET_IMAGE_SIZE; ++i) ASSERT_EQ(actual[i], expected[i]) << "image byte " << i;
}

TEST_F(DeviceDataTest, StoredPresetNamesAreFifteenSpacesAndNothingElseIsSet) {
  std::vector<BYTE> expected(PRESET_IMAGE_SIZE, 0);
  // Only the first 15 bytes are spaces; every other byte of each stored preset must be zero.
  std::memset(expected.data(), ' ', 15);
  for (int p = 0; p < STORED_PRESET_COUNT; ++p) {
    std::vector<BYTE> actual(g_Presets[p].Bytes(), g_Presets[p].Bytes() + PRESET_IMAGE_SIZE);
    EXPECT_EQ(actual, expected) << "stored preset " << p + 1;
  }
}

TEST_F(DeviceDataTest, SystemBytesReadTheDefaults) {
  // The getters below read these same bytes: bytes 8 and 9 give master level 60 low byte first,
  // byte 14 gives master on and byte 12 the input flag.
  const std::vector<BYTE> expected = {1, 0, 3, 0, 255, 0,  0,  2,  60, 0, 0, 0, 0,
                                      0, 1, 0, 6, 12,  15, 18, 22, 23, 0, 0, 0};
  EXPECT_EQ(std::vector<BYTE>(g_SysData, g_SysData + SYS_DATA_SIZE), expected);
  EXPECT_EQ(GetMasterLevel(), 60);
  EXPECT_TRUE(GetMasterOn());
  EXPECT_FALSE(GetSysInputFlag());
}

TEST_F(DeviceDataTest, OtherBlocksAndSelectionsTakeTheirStartValues) {
  // Mode data and device status are all zero, replacing the 0x5A and 7 fills.
  EXPECT_EQ(std::vector<BYTE>(g_ModeData, g_ModeData + MODE_DATA_SIZE), std::vector<BYTE>(MODE_DATA_SIZE, 0));
  for (int v : g_anDeviceStatus) EXPECT_EQ(v, 0);
  EXPECT_EQ(std::vector<int>(g_nSysItemCodes, g_nSysItemCodes + SYS_ITEM_CODE_COUNT),
            (std::vector<int>{0, 52, 2, 5, 6, 4}));
  EXPECT_EQ(g_nCurPage, 0) << "the input page shows first";
  EXPECT_EQ(g_nCurOutCh, 0);
  EXPECT_EQ(g_nCurInCh, 0);
  EXPECT_EQ(g_nInMode, 0);
  EXPECT_EQ(g_bLinkLR, 0);
  EXPECT_EQ(g_bMapLock, 1);
  for (const auto& pair : g_SpkLRPairs) EXPECT_EQ(pair.used, 0);
  EXPECT_EQ(g_InputSourceTable.GetCurrentSource(), INPUT_SOURCE_NONE);
  // Availability has 0 for its first entry and 1 for the other six.
  EXPECT_EQ(std::vector<int>(g_InputSourceTable.Availability(), g_InputSourceTable.Availability() + 7),
            (std::vector<int>{0, 1, 1, 1, 1, 1, 1}));
  // -1 means no copy source, and none of the 8 outputs is marked.
  EXPECT_EQ(g_OutCopySource.GetSource(), -1);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(g_OutCopySource.IsMarked(i), 0);
}

TEST_F(DeviceDataTest, SpeakerRolesStartFromTheDefaultLayout) {
  // The first 25 role-state bytes; byte 25 is not checked, and bytes 26 to 33 hold the same values
  // as system bytes 16 to 23.
  const std::vector<BYTE> states = {2, 1, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1, 2, 1, 1, 2, 1, 1, 2, 3, 3, 3, 2, 2, 1};
  EXPECT_EQ(std::vector<BYTE>(g_SpkRoleState, g_SpkRoleState + 25), states);
  EXPECT_EQ(std::vector<BYTE>(g_SpkRoleState + 26, g_SpkRoleState + 34),
            (std::vector<BYTE>{6, 12, 15, 18, 22, 23, 0, 0}));
  // The working role state must equal its default copy byte for byte.
  EXPECT_EQ(0, std::memcmp(g_SpkRoleStateDefault, g_SpkRoleState, SPK_ROLE_STATE_SIZE));
  // Only the two subwoofers (outputs 5 and 6) form a group.
  EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::SUB_STATE], 0);
  // Indexes 4 and 5 are zero-based, matching outputs 5 and 6 of the comment.
  EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::SUB_MEMBERS + 4], 4);
  EXPECT_EQ(g_SpkGroupTable[CSpeakerGroupTable::SUB_MEMBERS + 5], 5);
  for (int state :
       {CSpeakerGroupTable::CENTER_STATE, CSpeakerGroupTable::FRONT_LEFT_STATE, CSpeakerGroupTable::FRONT_RIGHT_STATE,
        CSpeakerGroupTable::REAR_LEFT_STATE, CSpeakerGroupTable::REAR_RIGHT_STATE})
    EXPECT_EQ(g_SpkGroupTable[state], -1) << "group state at " << state;
}

// Each offset is record start + 8 * item, with output records at 2024 + 296 * channel, music at
// 296 + 288 * channel, mic at 184 and effect at 32; output 2 item 35 gives 2024 + 592 + 280 =
// 2896, mic item 13 gives 184 + 104 = 288.
TEST(PresetImageLayout, ItemOffsetsFollowTheItemRule) {
  struct Case {
    int type, channel, item, offset;
  } cases[] = {
      {RECORD_TYPE_OUTPUT, 2, 35, 2896},
      {RECORD_TYPE_OUTPUT, 7, 36, 4384},
      {RECORD_TYPE_OUTPUT, 0, 0, 2024},
      {RECORD_TYPE_MUSIC, 0, 0, 296},
      {RECORD_TYPE_MUSIC, 5, 35, 296 + 5 * 288 + 280},
      {RECORD_TYPE_MIC, 0, 10, 264},
      {RECORD_TYPE_MIC, 0, 13, 288},
      {RECORD_TYPE_EFFECT, 0, 18, 176},
      {RECORD_TYPE_EFFECT, 3, 0, 32},  // one effect block whatever the channel
  };
  for (const auto& c : cases) {
    const BYTE* item = g_CurPreset.Item(c.type, c.channel, c.item);
    ASSERT_NE(item, nullptr) << c.type << "/" << c.channel << "/" << c.item;
    EXPECT_EQ(item - g_CurPreset.Bytes(), c.offset) << c.type << "/" << c.channel << "/" << c.item;
  }
  // The standalone offset helpers agree: music channel 1 item 32 is 296 + 288 + 256 = 840.
  EXPECT_EQ(OutItemOffset(2, 35), 2896);
  EXPECT_EQ(MusicItemOffset(1, 32), 296 + 288 + 256);
}

// Limits follow the record sizes: 37 items per output record (296 / 8), 36 per music record (288 /
// 8), 14 in the mic record (112 / 8) and 19 in the effect record (152 / 8); there are 8 outputs, 6
// music channels and one mic, and type codes 0, 5 and 255 name no record.
TEST(PresetImageLayout, OutOfRangeRecordsAndItemsGiveNothing) {
  struct Case {
    int type, channel, item;
  } cases[] = {
      {RECORD_TYPE_OUTPUT, 8, 0},
      {RECORD_TYPE_OUTPUT, -1, 0},
      {RECORD_TYPE_OUTPUT, 0, 37},
      {RECORD_TYPE_OUTPUT, 0, -1},
      {RECORD_TYPE_MUSIC, 6, 0},
      {RECORD_TYPE_MUSIC, 0, 36},
      {RECORD_TYPE_MIC, 1, 0},
      {RECORD_TYPE_MIC, 0, 14},
      {RECORD_TYPE_EFFECT, 0, 19},
      {0, 0, 0},
      {5, 0, 0},
      {255, 0, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(g_CurPreset.Item(c.type, c.channel, c.item), nullptr) << c.type << "/" << c.channel << "/" << c.item;
  // An unknown record type gives offset -1 and size 0 instead of a position.
  EXPECT_EQ(RecordOffset(9, 0), -1);
  EXPECT_EQ(RecordSize(9), 0);
}

TEST(ItemRecords, CrossoverAndBandRecordsAreLittleEndianByteExact) {
  // Fields in order are high-pass word, type, slope, then low-pass word, type, slope; 0x20,0x03
  // reads low byte first as 0x0320 = 800, and 0x20,0x4E as 20000.
  const BYTE bytes[8] = {0x20, 0x03, 0x01, 0x08, 0x20, 0x4E, 0x02, 0x03};
  CrossoverRecord xo = CrossoverRecord::FromBytes(bytes);
  EXPECT_EQ(xo.wHighFreq, 800);
  EXPECT_EQ(xo.byHighType, 1);
  EXPECT_EQ(xo.byHighSlope, 8);
  EXPECT_EQ(xo.wLowFreq, 20000);
  EXPECT_EQ(xo.byLowType, 2);
  EXPECT_EQ(xo.byLowSlope, 3);
  BYTE back[8] = {};
  xo.ToBytes(back);
  EXPECT_EQ(0, std::memcmp(back, bytes, 8));

  BandRecord band;
  BYTE out[8];
  band.ToBytes(out);
  EXPECT_EQ(ItemBytes(out), kDefaultBand);
  // Frequency, gain and bandwidth words are low byte first, so 0x88,0x13 gives 0x1388 = 5000.
  const BYTE custom[8] = {0x88, 0x13, 0x2C, 0x01, 0x27, 0x01, 0x05, 0x02};
  BandRecord read = BandRecord::FromBytes(custom);
  EXPECT_EQ(read.wFreq, 5000);
  EXPECT_EQ(read.wGain, 300);
  EXPECT_EQ(read.wBandwidth, 295);
  EXPECT_EQ(read.bySlope, 5);
  EXPECT_EQ(read.byType, 2);
}

// This test has no fixture, so the defaults are applied here before the writes.
TEST(SystemByteViews, NamedValuesLiveInTheSystemBytes) {
  InitDeviceData();
  // 300 is 0x012C, stored as 0x2C at byte 8 and 0x01 at byte 9.
  SetMasterLevel(300);
  EXPECT_EQ(g_SysData[8], 0x2C);
  EXPECT_EQ(g_SysData[9], 0x01);
  EXPECT_EQ(GetMasterLevel(), 300);
  SetMasterOn(FALSE);
  EXPECT_EQ(g_SysData[14], 0);
  // Any nonzero value at byte 12 reads as true.
  g_SysData[12] = 9;
  EXPECT_TRUE(GetSysInputFlag());
  // Output 3's role sits at byte 19, so roles take one byte each from byte 16 for outputs 0 to 7.
  SetOutputRole(3, 7);
  EXPECT_EQ(g_SysData[19], 7);
  // Both rejected writes leave byte 19 at 7 and byte 24, just past output 7's role, at 0; reads
  // outside 0 to 7 give 0.
  SetOutputRole(3, 25);  // not a role
  SetOutputRole(8, 1);   // not an output
  EXPECT_EQ(g_SysData[19], 7);
  EXPECT_EQ(g_SysData[24], 0);
  EXPECT_EQ(GetOutputRole(8), 0);
  EXPECT_EQ(GetOutputRole(-1), 0);
}

// ---- Resets of the model and the shell's globals -----------------------------------

// What the defaults routine leaves alone, and the program starts with, comes
// back too: no test sees another's names, link groups, channels or flags.
TEST(ModelGlobals, ResetReturnsWhatTheDefaultsLeaveAloneToItsStartValue) {
  DirtyEverything();
  // Reserved bytes, a stored preset's music record, the version string and the crossover table are
  // dirtied because InitDeviceData does not touch them, so only ResetModelGlobals can bring them
  // back.
  std::memset(g_CurPreset.abyReserved, 0x77, PRESET_RESERVED_SIZE);
  std::memset(g_Presets[2].abyMusic[1], 0x66, MUSIC_RECORD_SIZE);
  std::memset(g_DevVersion, 'Z', sizeof g_DevVersion);
  g_OutXover[3] = CrossoverRecord{500, 1, 2, 800, 1, 2};
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    g_nOutLinkGroup[i] = 0;
    // The pointers are aimed at non-null values only so that the reset's return to nullptr is
    // visible; nothing goes through them.
    g_pOutChannel[i] = reinterpret_cast<CKTV_OutData*>(&g_nOutLinkGroup[i]);
    g_strChName[i] = "X";
  }
  g_strDeviceName = "other";
  g_strComPort = "/dev/ttyS9";
  g_strPresetName = "Mine";
  g_strDefaultPresetName = "Kept";
  g_strAllPresetsPath = "/somewhere.qjaa";
  for (auto* flag : {&g_bOnlineEdit, &g_bMasterPending, &g_bModePending, &g_bNameChanged, &g_bPresetDirty}) *flag = 1;

  ResetModelGlobals();

  // The image is copied right after the reset and compared after a second InitDeviceData; equality
  // shows the reset already applied the defaults.
  PresetImage defaults = g_CurPreset;
  InitDeviceData();  // a second run of the defaults changes nothing more
  EXPECT_EQ(std::memcmp(defaults.Bytes(), g_CurPreset.Bytes(), PRESET_IMAGE_SIZE), 0);
  EXPECT_EQ(std::vector<BYTE>(g_CurPreset.abyReserved, g_CurPreset.abyReserved + PRESET_RESERVED_SIZE),
            std::vector<BYTE>(PRESET_RESERVED_SIZE, 0));
  EXPECT_EQ(std::vector<BYTE>(g_Presets[2].abyMusic[1], g_Presets[2].abyMusic[1] + MUSIC_RECORD_SIZE),
            std::vector<BYTE>(MUSIC_RECORD_SIZE, 0));
  EXPECT_EQ(std::vector<BYTE>(g_DevVersion, g_DevVersion + DEV_VERSION_SIZE), std::vector<BYTE>(DEV_VERSION_SIZE, 0));
  EXPECT_EQ(g_OutXover[3], CrossoverRecord());
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    EXPECT_EQ(g_nOutLinkGroup[i], i);
    EXPECT_EQ(g_pOutChannel[i], nullptr);
    // Zero-based i gives the names CH1 to CH8.
    EXPECT_EQ(g_strChName[i], "CH" + std::to_string(i + 1));
  }
  EXPECT_EQ(g_strDeviceName, "MQ-T3");
  EXPECT_EQ(g_strComPort, "NULL");
  EXPECT_EQ(g_strPresetName, "");
  EXPECT_EQ(g_strDefaultPresetName, "Custom");
  EXPECT_EQ(g_strAllPresetsPath, "");
  for (auto* flag : {&g_bOnlineEdit, &g_bMasterPending, &g_bModePending, &g_bNameChanged, &g_bPresetDirty})
    EXPECT_EQ(flag->load(), 0);
  EXPECT_EQ(g_nCurPage, 0);
  EXPECT_EQ(g_bMapLock, 1);
}

TEST(ShellGlobals, ResetReturnsLanguageFlagsSelectionsAndTheViewToTheirStartValues) {
  // A registered local view makes the reset's return of g_pMainView to nullptr visible.
  CRecordingTarget view;
  g_bChinese = 1;
  g_bBusy = 1;
  g_nAppMode = 3;
  g_bShowOtherCurves = 0;
  for (BOOL& show : g_abShowOutCurve) show = 1;
  g_pMainView.Set(UnownedTarget(view));
  g_nCurPage = 1;
  g_nCurInCh = 5;
  g_nInMode = 2;
  g_nCurOutCh = 7;

  ResetShellGlobals();

  EXPECT_EQ(g_bChinese, 0);
  EXPECT_EQ(g_bBusy, 0);
  EXPECT_EQ(g_nAppMode, 1);
  EXPECT_EQ(g_bShowOtherCurves, 1);
  for (BOOL show : g_abShowOutCurve) EXPECT_EQ(show, 0);
  EXPECT_EQ(g_pMainView.Get(), nullptr);
  EXPECT_EQ(g_nCurPage, 0);
  EXPECT_EQ(g_nCurInCh, 0);
  EXPECT_EQ(g_nInMode, 0);
  EXPECT_EQ(g_nCurOutCh, 0);
}

// ---- Tweeter crossover -------------------------------------------------------

struct XoverCase {
  const char* what;
  CrossoverRecord before;
  CrossoverRecord after;
};

// ResetModelGlobals before each test keeps role bytes and crossover items of one test out of the
// next.
class TweeterFixTest : public ::testing::Test {
protected:
  void SetUp() override { ResetModelGlobals(); }
  // Points at the crossover item inside the output record of the given zero-based output.
  BYTE* Xover(int out) { return g_CurPreset.Item(RECORD_TYPE_OUTPUT, out, ITEM_CROSSOVER); }
};

// On a tweeter output a high-pass below 1000, including 0xFFF0 read as signed -16, rises to 1000;
// in these cases a low-pass at 500 or 900 then goes to 20000 while one at 5000 stays. A high-pass
// slope of 8 becomes 1 and the low-pass slope is kept; a high-pass at 1000 or above leaves even a
// 500 low-pass alone.
const XoverCase kTweeterCases[] = {
    {"low high-pass and low-pass", {800, 0, 2, 500, 0, 2}, {1000, 0, 2, 20000, 0, 2}},
    {"low high-pass only", {800, 1, 3, 5000, 2, 4}, {1000, 1, 3, 5000, 2, 4}},
    {"slope off only", {2000, 2, 8, 20000, 0, 8}, {2000, 2, 1, 20000, 0, 8}},
    {"both at once", {20, 0, 8, 500, 0, 1}, {1000, 0, 1, 20000, 0, 1}},
    {"negative as signed", {0xFFF0, 0, 2, 900, 0, 2}, {1000, 0, 2, 20000, 0, 2}},
    {"at 1000 stays", {1000, 0, 2, 500, 0, 2}, {1000, 0, 2, 500, 0, 2}},
    {"low-pass alone is not touched", {1500, 0, 2, 500, 0, 2}, {1500, 0, 2, 500, 0, 2}},
};

TEST_F(TweeterFixTest, EveryTweeterRoleGetsTheCorrection) {
  // Each role and case starts over from the defaults, and only output 3 gets the role.
  for (int role : {1, 7, 13, 16, 19}) {
    for (const auto& c : kTweeterCases) {
      InitDeviceData();
      g_SysData[SYS_OUT_ROLES + 3] = static_cast<BYTE>(role);
      c.before.ToBytes(Xover(3));
      // The mask sets bit n for each output n whose crossover changed, here 1 << 3 = 8, and is 0
      // when the case needs no change.
      unsigned mask = FixTweeterCrossover();
      EXPECT_EQ(CrossoverRecord::FromBytes(Xover(3)), c.after) << "role " << role << ": " << c.what;
      EXPECT_EQ(mask, c.before == c.after ? 0u : 1u << 3) << "role " << role << ": " << c.what;
    }
  }
}

TEST_F(TweeterFixTest, OtherRolesAreNeverChanged) {
  // Includes 200, far past any role the code sets.
  for (int role : {0, 2, 3, 4, 5, 6, 8, 9, 12, 14, 15, 17, 20, 21, 22, 23, 24, 200}) {
    g_SysData[SYS_OUT_ROLES + 0] = static_cast<BYTE>(role);
    // This crossover would change under a tweeter role in both high-pass frequency and slope, so a
    // wrong match would show.
    const CrossoverRecord before{20, 0, 8, 500, 0, 8};
    before.ToBytes(Xover(0));
    EXPECT_EQ(FixTweeterCrossover(), 0u) << "role " << role;
    EXPECT_EQ(CrossoverRecord::FromBytes(Xover(0)), before) << "role " << role;
  }
}

// Output 6 is a tweeter while output 7 holds the same crossover with no role; only the 8 bytes of
// output 6's crossover may change, and the mask is 1 << 6.
TEST_F(TweeterFixTest, OnlyTheCrossoverItemOfTheTweeterOutputChanges) {
  g_SysData[SYS_OUT_ROLES + 6] = 1;
  CrossoverRecord{800, 0, 8, 500, 0, 8}.ToBytes(Xover(6));
  CrossoverRecord{800, 0, 8, 500, 0, 8}.ToBytes(Xover(7));  // output 8 has no role
  std::vector<BYTE> before(g_CurPreset.Bytes(), g_CurPreset.Bytes() + PRESET_IMAGE_SIZE);
  EXPECT_EQ(FixTweeterCrossover(), 1u << 6);
  std::vector<BYTE> after(g_CurPreset.Bytes(), g_CurPreset.Bytes() + PRESET_IMAGE_SIZE);
  const int first = OutItemOffset(6, ITEM_CROSSOVER);
  for (int i = 0; i < PRESET_IMAGE_SIZE; ++i) {
    if (i < first || i >= first + 8) {
      ASSERT_EQ(before[i], after[i]) << "byte " << i;
    }
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
