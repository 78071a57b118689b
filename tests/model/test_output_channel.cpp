// Output channels: defaults, setters and their stamps, link-group
// propagation, speaker-role crossovers, the 296-byte record, item frames
// and the parameter-table texts.
#include <cstring>
#include <thread>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "protocol/SendData.h"
#include "model/Filter.h"
#include "model/Units.h"
#include "support/ChannelsFixtures.h"
#include "support/ModelCommaLocale.h"
#include "support/ModelShellRecorder.h"

namespace KTV_SUITE_ID {

namespace {

// A null result becomes an empty vector, and the frame is cut to GetLength so only the sent bytes
// are compared.
std::vector<BYTE> FrameOf(const std::unique_ptr<CSendData>& sd) {
  if (!sd) return {};
  const auto& f = sd->GetFrame();
  return std::vector<BYTE>(f.begin(), f.begin() + sd->GetLength());
}

// Takes plain ints, so byte literals above 0x7F need no casts inside brace lists.
std::vector<BYTE> Hex(std::initializer_list<int> bytes) {
  std::vector<BYTE> v;
  for (int b : bytes) v.push_back(static_cast<BYTE>(b));
  return v;
}

// Copies a slice of output out's record in the global preset image.
std::vector<BYTE> RecordBytes(int out, int from, int count) {
  const BYTE* r = g_CurPreset.abyOut[out];
  return std::vector<BYTE>(r + from, r + from + count);
}

class OutputChannelTest : public ::testing::Test {
protected:
  // The output set is built after the globals are reset, so it starts from the clean preset.
  // TearDown destroys it before resetting again.
  void SetUp() override {
    ChannelsResetGlobals();
    outs = std::make_unique<ChannelsOutputSet>();
  }
  void TearDown() override {
    outs.reset();
    ChannelsResetGlobals();
  }
  std::unique_ptr<ChannelsOutputSet> outs;
};

// ---- Defaults and item frames ------------------------------------------------

TEST_F(OutputChannelTest, DefaultItemFramesAreByteExact) {
  // Each frame starts 6B 6B 6B EE and ends AA. Byte 7 is 4 for outputs, byte 9 is the item (31
  // basic, 32 crossover, 34 compressor, 35 limiter), and the 8 bytes from 14 are the item's record
  // bytes.
  CKTV_OutData& o = (*outs)[0];
  EXPECT_EQ(FrameOf(o.PackBasic(TRUE)), Hex({0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x1F, 0x00, 0x00,
                                             0x08, 0x00, 0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x00, 0x06, 0xEE, 0xAA}));
  EXPECT_EQ(FrameOf(o.PackCrossover(TRUE)),
            Hex({0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x20, 0x00, 0x00,
                 0x08, 0x00, 0x14, 0x00, 0x00, 0x01, 0x20, 0x4E, 0x00, 0x01, 0xF6, 0xAA}));
  EXPECT_EQ(FrameOf(o.PackCompressor(TRUE)),
            Hex({0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x22, 0x00, 0x00,
                 0x08, 0x00, 0x2C, 0x01, 0x38, 0x00, 0x64, 0x00, 0x01, 0x00, 0xFE, 0xAA}));
  EXPECT_EQ(FrameOf(o.PackLimiter(TRUE)),
            Hex({0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x00, 0x23, 0x00, 0x00,
                 0x08, 0x00, 0xA4, 0x01, 0x38, 0x00, 0x64, 0x00, 0x00, 0x00, 0x76, 0xAA}));
}

TEST_F(OutputChannelTest, PackersWithoutFrameFlagOnlyWriteTheImage) {
  // Output 3's defaults come from its role 18, which byte 255 of the basic item holds.
  CKTV_OutData& o = (*outs)[3];
  EXPECT_EQ(o.PackBasic(FALSE), nullptr);
  EXPECT_EQ(o.PackCrossover(FALSE), nullptr);
  EXPECT_EQ(o.PackCompressor(FALSE), nullptr);
  EXPECT_EQ(o.PackLimiter(FALSE), nullptr);
  // Role 18 (rear right full range): 20 Hz / 20000 Hz, Linkwitz-Riley, 12 dB/Oct.
  EXPECT_EQ(RecordBytes(3, 248, 8), Hex({0x01, 0x00, 0x58, 0x02, 0x00, 0x00, 0x00, 18}));
  // The crossover defaults are 20 and 20000 Hz, each with type 0 and slope 1.
  EXPECT_EQ(RecordBytes(3, 256, 8), Hex({0x14, 0x00, 0x00, 0x01, 0x20, 0x4E, 0x00, 0x01}));
  EXPECT_EQ(RecordBytes(3, 272, 8), Hex({0x2C, 0x01, 0x38, 0x00, 0x64, 0x00, 0x01, 0x00}));
  // The limiter item writes only six bytes, so 286 and 287 keep what they held, as the
  // reserved-bytes test checks.
  EXPECT_EQ(RecordBytes(3, 280, 6), Hex({0xA4, 0x01, 0x38, 0x00, 0x64, 0x00}));
}

TEST_F(OutputChannelTest, LinkedOutputBandFrameCarriesLinkFlagExceptBasicAndName) {
  // Outputs 2 and 4 become one group. Byte 10 of a frame is then 1 for the band and crossover
  // items and 0 for the others.
  outs->Link({2, 4});
  CKTV_OutData& o = (*outs)[2];
  // SendBand packs band 5 into the record at bytes 40..47 and also returns its frame.
  EXPECT_EQ(FrameOf(o.SendBand(5, 5)), Hex({0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x02, 0x05, 0x01, 0x00,
                                            0x08, 0x00, 0xE8, 0x03, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00, 0x68, 0xAA}));
  EXPECT_EQ(RecordBytes(2, 40, 8), Hex({0xE8, 0x03, 0x58, 0x02, 0x73, 0x00, 0x00, 0x00}));

  struct Case {
    const char* what;
    std::unique_ptr<CSendData> frame;
    int item;
    int link;
  };
  Case cases[] = {{"basic", o.PackBasic(TRUE), 31, 0},
                  {"crossover", o.PackCrossover(TRUE), 32, 1},
                  {"compressor", o.PackCompressor(TRUE), 34, 0},
                  {"limiter", o.PackLimiter(TRUE), 35, 0},
                  {"name", o.SendName(), 36, 0}};
  for (const Case& c : cases) {
    auto f = FrameOf(c.frame);
    ASSERT_EQ(f.size(), 24u) << c.what;
    EXPECT_EQ(f[8], 2) << c.what;
    EXPECT_EQ(f[9], c.item) << c.what;
    EXPECT_EQ(f[10], c.link) << c.what;
    // Payload is the record item as the image holds it.
    EXPECT_EQ(std::vector<BYTE>(f.begin() + 14, f.begin() + 22), RecordBytes(2, c.item * 8, 8)) << c.what;
  }
}

TEST_F(OutputChannelTest, NameFrameOfLastOutputFillsTheLastImageBytes) {
  // Output 7 is the last record, so its name field ends the image. The flat offset 4384 is where
  // abyOut[7] + 288 lands.
  CKTV_OutData& o = (*outs)[7];
  ASSERT_TRUE(o.SetName("FL"));
  EXPECT_EQ(FrameOf(o.SendName()), Hex({0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x04, 0x07, 0x24, 0x00, 0x00,
                                        0x08, 0x00, 0x46, 0x4C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x85, 0xAA}));
  EXPECT_EQ(g_CurPreset.Bytes()[4384], 'F');
  EXPECT_EQ(g_CurPreset.Bytes()[4385], 'L');
}

TEST_F(OutputChannelTest, SendWholeChannelPacksAndWritesTheBlock) {
  // SendWholeChannel packs the whole record before framing it, so the new gain is in both the
  // image and the frame.
  CKTV_OutData& o = (*outs)[1];
  o.SetGain(550);
  auto f = FrameOf(o.SendWholeChannel(0));
  // 312 bytes: the same 14-byte head, the full 296-byte record, and two trailing bytes.
  ASSERT_EQ(f.size(), 312u);
  EXPECT_EQ(f[7], 4);
  EXPECT_EQ(f[8], 1);
  EXPECT_EQ(std::vector<BYTE>(f.begin() + 14, f.begin() + 14 + 296), RecordBytes(1, 0, 296));
  EXPECT_EQ(ReadU16(&g_CurPreset.abyOut[1][250]), 550);
}

// ---- Setters, stamps and link groups -------------------------------------------

TEST_F(OutputChannelTest, GainCodeZeroIsGainOffAndPacksZero) {
  // Code 0 is a gain-off state of its own. It packs as 0 and reads -60.0dB, while code 1 reads
  // -59.9dB.
  CKTV_OutData& o = (*outs)[0];
  o.SetGain(0);
  EXPECT_TRUE(o.IsGainOff());
  EXPECT_EQ(o.GetGain(), 0);
  o.PackBasic(FALSE);
  EXPECT_EQ(ReadU16(&g_CurPreset.abyOut[0][250]), 0);
  o.SetGain(1);
  EXPECT_FALSE(o.IsGainOff());
  EXPECT_EQ(o.GetGain(), 1);
}

// Each case pairs one setter with the stamp getter of the item that setter belongs to.
struct StampCase {
  const char* what;
  void (*edit)(CKTV_OutData&);
  int (CKTV_OutData::*stamp)() const;
};

const StampCase kStampCases[] = {
    {"gain", [](CKTV_OutData& o) { o.SetGain(100); }, &CKTV_OutData::GetBasicStamp},
    {"delay", [](CKTV_OutData& o) { o.SetDelay(12); }, &CKTV_OutData::GetBasicStamp},
    {"on", [](CKTV_OutData& o) { o.SetOn(0); }, &CKTV_OutData::GetBasicStamp},
    {"phase", [](CKTV_OutData& o) { o.SetPhase(1); }, &CKTV_OutData::GetBasicStamp},
    {"eq mode", [](CKTV_OutData& o) { o.SetEQMode(1); }, &CKTV_OutData::GetBasicStamp},
    {"name", [](CKTV_OutData& o) { o.SetName("Sub"); }, &CKTV_OutData::GetNameStamp},
    {"comp threshold", [](CKTV_OutData& o) { o.SetCompThreshold(250); }, &CKTV_OutData::GetCompStamp},
    {"comp attack", [](CKTV_OutData& o) { o.SetCompAttack(10); }, &CKTV_OutData::GetCompStamp},
    {"comp release", [](CKTV_OutData& o) { o.SetCompRelease(10); }, &CKTV_OutData::GetCompStamp},
    {"comp ratio", [](CKTV_OutData& o) { o.SetCompRatio(30); }, &CKTV_OutData::GetCompStamp},
    {"lim threshold", [](CKTV_OutData& o) { o.SetLimThreshold(100); }, &CKTV_OutData::GetLimiterStamp},
    {"lim attack", [](CKTV_OutData& o) { o.SetLimAttack(3); }, &CKTV_OutData::GetLimiterStamp},
    {"lim release", [](CKTV_OutData& o) { o.SetLimRelease(7); }, &CKTV_OutData::GetLimiterStamp},
    {"source L", [](CKTV_OutData& o) { o.SetSourceLOff(1); }, &CKTV_OutData::GetSourceStamp},
};

TEST_F(OutputChannelTest, EverySetterStampsItsItemOnlyWhileOnline) {
  for (const StampCase& c : kStampCases) {
    // A fresh set for each case and each pass keeps one case's stamps out of the next.
    ChannelsResetGlobals();
    ChannelsOutputSet offline;
    c.edit(offline[0]);
    EXPECT_EQ((offline[0].*c.stamp)(), 0) << c.what << " offline";
  }
  for (const StampCase& c : kStampCases) {
    ChannelsResetGlobals();
    ChannelsOutputSet online;
    g_bOnlineEdit = 1;
    c.edit(online[0]);
    EXPECT_EQ((online[0].*c.stamp)(), 1) << c.what << " online";
  }
}

TEST_F(OutputChannelTest, UnchangedThresholdsAndLimiterValuesStampNothing) {
  CKTV_OutData& o = (*outs)[0];
  g_bOnlineEdit = 1;
  // Setting these four values to what they already hold stamps nothing, because they stamp only on
  // a change.
  o.SetCompThreshold(o.GetCompThreshold());
  o.SetLimThreshold(o.GetLimThreshold());
  o.SetLimAttack(o.GetLimAttack());
  o.SetLimRelease(o.GetLimRelease());
  EXPECT_EQ(o.GetCompStamp(), 0);
  EXPECT_EQ(o.GetLimiterStamp(), 0);
  // The other compressor values stamp even when unchanged.
  o.SetCompAttack(o.GetCompAttack());
  EXPECT_EQ(o.GetCompStamp(), 1);
}

// edit changes output 3; reached tells whether a given output now holds the new value; stamp is
// the getter for the item that must be stamped.
struct LinkCase {
  const char* what;
  void (*edit)(CKTV_OutData&);
  bool (*reached)(const CKTV_OutData&);
  int (CKTV_OutData::*stamp)() const;
};

const LinkCase kLinkCases[] = {
    {"gain", [](CKTV_OutData& o) { o.SetGain(550); }, [](const CKTV_OutData& o) { return o.GetGain() == 550; },
     &CKTV_OutData::GetBasicStamp},
    {"gain off", [](CKTV_OutData& o) { o.SetGain(0); }, [](const CKTV_OutData& o) { return o.IsGainOff() == TRUE; },
     &CKTV_OutData::GetBasicStamp},
    {"eq mode", [](CKTV_OutData& o) { o.SetEQMode(1); },
     [](const CKTV_OutData& o) {
       // GetEQBand is not const, hence the cast. When EQ mode 1 reaches an output, it must also
       // lock that output's bands.
       return o.GetEQMode() == 1 && const_cast<CKTV_OutData&>(o).GetEQBand(30)->IsFreqLocked();
     },
     &CKTV_OutData::GetBasicStamp},
    {"lim threshold", [](CKTV_OutData& o) { o.SetLimThreshold(200); },
     [](const CKTV_OutData& o) { return o.GetLimThreshold() == 200; }, &CKTV_OutData::GetLimiterStamp},
    {"lim attack", [](CKTV_OutData& o) { o.SetLimAttack(9); },
     [](const CKTV_OutData& o) { return o.GetLimAttack() == 9; }, &CKTV_OutData::GetLimiterStamp},
    {"lim release", [](CKTV_OutData& o) { o.SetLimRelease(300); },
     [](const CKTV_OutData& o) { return o.GetLimRelease() == 300; }, &CKTV_OutData::GetLimiterStamp},
    {"comp threshold", [](CKTV_OutData& o) { o.SetCompThreshold(111); },
     [](const CKTV_OutData& o) { return o.GetCompThreshold() == 111; }, &CKTV_OutData::GetCompStamp},
    {"comp attack", [](CKTV_OutData& o) { o.SetCompAttack(12); },
     [](const CKTV_OutData& o) { return o.GetCompAttack() == 12; }, &CKTV_OutData::GetCompStamp},
    {"comp release", [](CKTV_OutData& o) { o.SetCompRelease(13); },
     [](const CKTV_OutData& o) { return o.GetCompRelease() == 13; }, &CKTV_OutData::GetCompStamp},
    {"comp ratio", [](CKTV_OutData& o) { o.SetCompRatio(91); },
     [](const CKTV_OutData& o) { return o.GetCompRatio() == 91; }, &CKTV_OutData::GetCompStamp},
};

TEST_F(OutputChannelTest, LinkedEditReachesEveryOutputOfTheGroupAndStampsEach) {
  for (const LinkCase& c : kLinkCases) {
    ChannelsResetGlobals();
    ChannelsOutputSet set;
    // Outputs 1, 3 and 6 form one group, so an edit of 3 must land, stamped, on 1 and 6 as well,
    // and on none of the others.
    set.Link({1, 3, 6});
    g_bOnlineEdit = 1;
    c.edit(set[3]);
    for (int j : {1, 3, 6}) {
      EXPECT_TRUE(c.reached(set[j])) << c.what << " output " << j;
      EXPECT_EQ((set[j].*c.stamp)(), 1) << c.what << " output " << j;
    }
    for (int j : {0, 2, 4, 5, 7}) {
      EXPECT_FALSE(c.reached(set[j])) << c.what << " unlinked output " << j;
      EXPECT_EQ((set[j].*c.stamp)(), 0) << c.what << " unlinked output " << j;
    }
  }
}

TEST_F(OutputChannelTest, CompressorEditLeavesLinkedLimiterStampsAlone) {
  // A linked compressor edit stamps only the compressor item on the other output.
  outs->Link({0, 1});
  g_bOnlineEdit = 1;
  (*outs)[0].SetCompThreshold(250);
  EXPECT_EQ((*outs)[1].GetCompStamp(), 1);
  EXPECT_EQ((*outs)[1].GetLimiterStamp(), 0);
  EXPECT_EQ((*outs)[1].GetBasicStamp(), 0);
}

TEST_F(OutputChannelTest, DelayOnAndPhaseStayWithTheirOutput) {
  outs->Link({0, 1});
  CKTV_OutData& a = (*outs)[0];
  CKTV_OutData& b = (*outs)[1];
  g_bOnlineEdit = 1;
  // Delay and on/off belong to each output alone, and changing them leaves the linked output
  // unstamped.
  a.SetDelay(100);
  a.SetOn(0);
  EXPECT_EQ(b.GetDelay(), 0);
  EXPECT_EQ(b.GetOn(), 1);
  EXPECT_EQ(b.GetBasicStamp(), 0);
  // The phase is not copied, but the gain and EQ mode are sent again.
  b.SetGain(420);
  b.SetBasicStamp(0);
  a.SetPhase(1);
  EXPECT_EQ(b.GetPhase(), 0);
  EXPECT_EQ(b.GetGain(), a.GetGain());
  EXPECT_EQ(b.GetBasicStamp(), 1);
}

TEST_F(OutputChannelTest, LinkedBasicStampTakesTheOnlineFlag) {
  // Offline, propagation copies the value and writes the linked stamp as 0, even over a stamp
  // already set to 1.
  outs->Link({0, 1});
  g_bOnlineEdit = 0;
  (*outs)[1].SetBasicStamp(1);
  (*outs)[0].SetGain(300);
  EXPECT_EQ((*outs)[1].GetGain(), 300);
  EXPECT_EQ((*outs)[1].GetBasicStamp(), 0);
}

// ---- Speaker roles -------------------------------------------------------------

struct RoleCase {
  // hp and lp are the role's default cut frequencies, cutType applies to both filters, and
  // cutRange is the high-pass cut range.
  int role;
  int hp, lp, cutType, cutRange;
};

// cutType 0 is Linkwitz-Riley and 1 is Bessel, as SampleOutRecord's crossover comments show. Among
// these roles, only 7 and 19 have cut range 11.
const RoleCase kRoleCases[] = {
    {22, 20, 150, 0, 12}, {7, 2200, 20000, 1, 11}, {2, 600, 1500, 1, 12}, {4, 600, 20000, 1, 12},
    {5, 20, 1600, 1, 12}, {3, 20, 500, 1, 12},     {0, 20, 20000, 0, 12}, {19, 2200, 20000, 1, 11},
    {24, 20, 150, 0, 12}, {21, 20, 20000, 0, 12},
};

TEST_F(OutputChannelTest, SpeakerTypeGivesTheRolesDefaultCrossoverStamped) {
  for (const RoleCase& c : kRoleCases) {
    ChannelsResetGlobals();
    ChannelsOutputSet set;
    CKTV_OutData& o = set[7];
    g_bOnlineEdit = 1;
    // Choosing a role gives both filters the role's defaults at slope 1 (12 dB/Oct) and stamps
    // both filters.
    o.SetSpeakerType(c.role);
    EXPECT_EQ(o.GetSpeakerType(), c.role);
    CFilter* hp = o.GetHighPass();
    CFilter* lp = o.GetLowPass();
    EXPECT_EQ(hp->GetFreq(), c.hp) << "role " << c.role;
    EXPECT_EQ(lp->GetFreq(), c.lp) << "role " << c.role;
    EXPECT_EQ(hp->GetCutType(), c.cutType) << "role " << c.role;
    EXPECT_EQ(lp->GetCutType(), c.cutType) << "role " << c.role;
    EXPECT_EQ(hp->GetSlope(), 1) << "role " << c.role;
    EXPECT_EQ(lp->GetSlope(), 1) << "role " << c.role;
    EXPECT_EQ(hp->GetCutRange(), c.cutRange) << "role " << c.role;
    EXPECT_NE(hp->GetStamp(), 0) << "role " << c.role;
    EXPECT_NE(lp->GetStamp(), 0) << "role " << c.role;
  }
}

TEST_F(OutputChannelTest, RoleAboveTheTableChangesNothing) {
  CKTV_OutData& o = (*outs)[0];
  // Output 0 starts with role 6.
  const CrossoverRecord before = o.GetCrossover();
  // Roles 25 and up, like 200, lie outside the role table and are ignored: neither the role nor
  // the crossover changes.
  o.SetSpeakerType(25);
  o.SetSpeakerType(200);
  EXPECT_EQ(o.GetSpeakerType(), 6);
  EXPECT_EQ(o.GetCrossover(), before);
}

TEST_F(OutputChannelTest, SpeakerTypeFromDeviceOnlySetsTheCutRange) {
  CKTV_OutData& o = (*outs)[0];
  const CrossoverRecord before = o.GetCrossover();
  // Role 13 gives cut range 11 and role 14 gives 12, while the crossover stays as it was.
  o.SetSpeakerTypeKeepCrossover(13);
  EXPECT_EQ(o.GetSpeakerType(), 13);
  EXPECT_EQ(o.GetHighPass()->GetCutRange(), 11);
  EXPECT_EQ(o.GetCrossover(), before);
  o.SetSpeakerTypeKeepCrossover(14);
  EXPECT_EQ(o.GetHighPass()->GetCutRange(), 12);
}

TEST_F(OutputChannelTest, SpeakerTypeWithCrossoverAppliesTheRecordStamped) {
  CKTV_OutData& o = (*outs)[0];
  // For role 9, which is not a tweeter, the record is applied exactly as given.
  g_bOnlineEdit = 0;
  CrossoverRecord x;
  x.wHighFreq = 80;
  x.byHighType = 2;
  x.byHighSlope = 3;
  x.wLowFreq = 5000;
  x.byLowType = 1;
  x.byLowSlope = 7;
  o.SetSpeakerTypeCrossover(9, x);
  EXPECT_EQ(o.GetSpeakerType(), 9);
  EXPECT_EQ(o.GetCrossover(), x);
}

// A crossover given with a role (a map file's) obeys the role's rules as a
// role chosen by hand does: a tweeter's high-pass is raised to 1000 Hz (an
// off one to 12 dB/Oct) and limited to the tweeter's range; the model holds
// the raised one, so the page shows and the device gets it. Every other
// role takes the record as it is.
TEST_F(OutputChannelTest, SpeakerTypeWithCrossoverKeepsATweeterAtItsFloor) {
  // given is the crossover passed in, and tweeter is what a tweeter role must end up with. A 500
  // Hz low-pass under the 1000 Hz floor is opened to 20000 Hz, and a high-pass with slope 8 (off)
  // gets slope 1.
  struct Case {
    const char* what;
    CrossoverRecord given;
    CrossoverRecord tweeter;
  } cases[] = {
      {"200 Hz", {200, 2, 3, 20000, 1, 7}, {1000, 2, 3, 20000, 1, 7}},
      {"200 Hz under a 500 Hz low-pass", {200, 0, 2, 500, 0, 2}, {1000, 0, 2, 20000, 0, 2}},
      {"200 Hz, the high-pass off", {200, 1, 8, 5000, 1, 1}, {1000, 1, 1, 5000, 1, 1}},
      {"at the floor", {1000, 1, 2, 8000, 1, 2}, {1000, 1, 2, 8000, 1, 2}},
      {"above it", {3000, 0, 4, 16000, 2, 3}, {3000, 0, 4, 16000, 2, 3}},
  };
  // The tweeters: FL, FR, RL, RR and C.
  const struct {
    // The tweeter roles here are 1, 7, 13, 16 and 19. The other roles take the record as it is.
    int role;
    bool tweeter;
  } roles[] = {{1, true},  {7, true},  {13, true}, {16, true},  {19, true}, {0, false},
               {2, false}, {3, false}, {9, false}, {10, false}, {22, false}};
  g_bOnlineEdit = 0;
  for (const auto& [role, tweeter] : roles) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", role " + std::to_string(role));
      ChannelsResetGlobals();
      ChannelsOutputSet set;
      CKTV_OutData& o = set[2];
      // The role it had before decides nothing: the cut range is the new role's.
      o.SetSpeakerType(tweeter ? 3 : 7);
      o.SetSpeakerTypeCrossover(role, c.given);
      const CrossoverRecord expected = tweeter ? c.tweeter : c.given;
      EXPECT_EQ(o.GetSpeakerType(), role);
      EXPECT_EQ(o.GetCrossover(), expected);
      // The displayed crossover must equal the model's, so the page and the model cannot disagree.
      EXPECT_EQ(o.GetDisplayedCrossover(), expected);
      EXPECT_EQ(o.GetHighPass()->GetCutRange(), tweeter ? 11 : 12);
    }
  }
}

TEST_F(OutputChannelTest, ChannelIndexPicksTheSourceSide) {
  // Outputs 0 and 4 take the left source, 1 and 5 the right, and 6 and 7 neither side.
  struct {
    int index;
    BOOL leftOff, rightOff;
  } cases[] = {{0, FALSE, TRUE}, {1, TRUE, FALSE}, {4, FALSE, TRUE},
               {5, TRUE, FALSE}, {6, TRUE, TRUE},  {7, TRUE, TRUE}};
  for (const auto& c : cases) {
    EXPECT_EQ((*outs)[c.index].IsSourceLOff(), c.leftOff) << c.index;
    EXPECT_EQ((*outs)[c.index].IsSourceROff(), c.rightOff) << c.index;
  }
  EXPECT_EQ((*outs)[0].GetSourceLText(), "1%");
  EXPECT_EQ((*outs)[0].GetSourceRText(), "0%");
}

// ---- EQ-wide operations -----------------------------------------------------

TEST_F(OutputChannelTest, BypassAllCoversTheFirstTenBandsAndRestores) {
  CKTV_OutData& o = (*outs)[0];
  // Bands 10..30 are set too, so the checks show that bypass-all acts on bands 0..9 only.
  for (int b = 0; b < 31; ++b) o.GetEQBand(b)->SetGainCode(230);
  EXPECT_FALSE(o.UpdateAllBypass());
  o.SetAllBypass(1);
  // With bands 0..9 off, UpdateAllBypass is true even though bands 10..30 stay at 230, because it
  // looks only at the first ten bands.
  EXPECT_TRUE(o.UpdateAllBypass());
  EXPECT_TRUE(o.GetEQBand(9)->IsOff());
  EXPECT_FALSE(o.GetEQBand(10)->IsOff());
  o.SetAllBypass(0);
  EXPECT_FALSE(o.UpdateAllBypass());
  // Bypass keeps the gain codes, so restoring brings back 230.
  EXPECT_EQ(o.GetEQBand(0)->GetGainCode(), 230);
}

TEST_F(OutputChannelTest, CopyLinkedSettingsCopiesWithoutStamping) {
  CKTV_OutData& a = (*outs)[0];
  CKTV_OutData& b = (*outs)[5];
  a.SetGain(480);
  a.SetEQMode(1);
  a.SetCompRatio(50);
  a.SetLimRelease(900);
  a.GetEQBand(3)->SetGainCode(260);
  // The flag goes online only after the edits on a. That leaves CopyLinkedSettings as the only
  // call that could stamp b, and it must not.
  g_bOnlineEdit = 1;
  b.CopyLinkedSettings(a);
  EXPECT_EQ(b.GetGain(), 480);
  EXPECT_EQ(b.GetEQMode(), 1);
  EXPECT_TRUE(b.GetEQBand(0)->IsFreqLocked());
  EXPECT_EQ(b.GetCompRatio(), 50);
  EXPECT_EQ(b.GetLimRelease(), 900);
  EXPECT_EQ(b.GetEQBand(3)->GetGainCode(), 260);
  EXPECT_EQ(b.GetBasicStamp(), 0);
  EXPECT_EQ(b.GetCompStamp(), 0);
  EXPECT_EQ(b.GetLimiterStamp(), 0);
}

TEST_F(OutputChannelTest, CrossoverPackSendsTheGlideStepAndRoutingSendsTheDisplayedFrequency) {
  CKTV_OutData& o = (*outs)[0];
  CrossoverRecord x = o.GetCrossover();
  x.wHighFreq = 40;
  // LoadCrossover sets the high-pass to 40 Hz, with the device frequency equal to it.
  o.LoadCrossover(x);
  g_bOnlineEdit = 1;
  // SetFreq with TRUE sets the target to 160 Hz, while the device frequency stays at 40 and moves
  // toward the target by glide steps.
  o.GetHighPass()->SetFreq(160, TRUE);
  // PackCrossover writes the device frequency, not the target, so the image still reads 40.
  o.PackCrossover(FALSE);
  EXPECT_EQ(ReadU16(&g_CurPreset.abyOut[0][256]), 40);
  EXPECT_TRUE(o.GlideCrossover());  // one glide step, still short of 160
  // That step moved the device frequency from 40 to 80 Hz.
  EXPECT_EQ(o.GetHighPass()->GetDevFreq(), 80);
  // SendCrossover sends the displayed 160 Hz (0xA0 0x00) and writes it to the image. The glide
  // then has nothing left to do and both filter stamps are cleared.
  auto f = FrameOf(o.SendCrossover());
  ASSERT_EQ(f.size(), 24u);
  EXPECT_EQ(f[14], 0xA0);
  EXPECT_EQ(f[15], 0x00);
  EXPECT_EQ(ReadU16(&g_CurPreset.abyOut[0][256]), 160);
  EXPECT_EQ(o.GetHighPass()->GetDevFreq(), 160);
  EXPECT_EQ(o.GetHighPass()->GetStamp(), 0);
  EXPECT_EQ(o.GetLowPass()->GetStamp(), 0);
  EXPECT_FALSE(o.GlideCrossover());
}

TEST_F(OutputChannelTest, ResetStampsClearsEveryStamp) {
  CKTV_OutData& o = (*outs)[0];
  g_bOnlineEdit = 1;
  o.SetName("X");
  o.SetGain(3);
  o.SetCompRatio(2);
  o.SetLimAttack(2);
  o.GetEQBand(4)->SetGainCode(210);
  // ResetStamps(0) also clears the stamps of all 33 EQ band slots, not only the item stamps.
  o.ResetStamps(0);
  EXPECT_EQ(o.GetNameStamp() | o.GetBasicStamp() | o.GetCompStamp() | o.GetLimiterStamp(), 0);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(o.GetEQBand(i)->GetStamp(), 0) << i;
}

TEST_F(OutputChannelTest, CurveFollowsTheGraphRectangleAndTheBands) {
  CKTV_OutData& o = (*outs)[6];  // role 0: full range, cut filters at the band ends
  const CRect plot(0, 0, 600, 240);
  o.SetCurveRect(plot);
  EXPECT_EQ(o.GetBaseline(), DbToY(0.0, 240) + 10);
  const auto& pts = o.GetCurvePoints();
  const auto& ptsF = o.GetCurvePointsF();
  const int at1k = FreqToIndex(1000);
  for (int i : {0, 100, at1k, 240}) {
    // The integer X comes from FreqToX and the float X from FreqToXExact, both shifted 40 pixels
    // right.
    EXPECT_EQ(pts[i].x, FreqToX(g_adFreqTable[i], 600) + 40) << i;
    EXPECT_DOUBLE_EQ(ptsF[i].X, FreqToXExact(g_adFreqTable[i], 600) + 40) << i;
  }
  EXPECT_NEAR(ptsF[at1k].Y, DbToYExact(0.0, 240) + 10, 0.5);
  o.GetEQBand(5)->SetGainCode(320);  // +12 dB at 1000 Hz
  o.RecalcCurve();
  // A smaller Y is higher on the graph, so +12 dB must plot above the +10 dB line.
  EXPECT_LT(o.GetCurvePointsF()[at1k].Y, DbToYExact(10.0, 240) + 10);
}

// ---- Record ------------------------------------------------------------------

std::vector<BYTE> SampleOutRecord() {
  // Each band gets its own frequency, gain and bandwidth, so a field packed into the wrong band or
  // slot shows up. Type 0 bands always get slope 0.
  std::vector<BYTE> r(OUT_RECORD_SIZE, 0);
  for (int b = 0; b < 31; ++b) {
    BandRecord band;
    band.wFreq = static_cast<WORD>(100 + 37 * b);
    band.wGain = static_cast<WORD>(450 + 10 * b);
    band.wBandwidth = static_cast<WORD>(5 * b);
    band.byType = static_cast<BYTE>(b % 3);
    band.bySlope = static_cast<BYTE>(b % 3 == 0 ? 0 : b % 2);
    band.ToBytes(&r[b * 8]);
  }
  const BYTE basic[8] = {0x00, 0x01, 0x26, 0x02, 0x03, 0x01, 0x01, 0x07};  // off, inverted, 550, 259, GEQ, role 7
  std::memcpy(&r[248], basic, 8);
  const BYTE xover[8] = {0x98, 0x08, 0x01, 0x02, 0x20, 0x4E, 0x02, 0x08};  // 2200 Bessel 18 / 20000 Butterworth off
  std::memcpy(&r[256], xover, 8);
  // Bytes 264..271 are reserved and PackRecord never writes them, so this pattern survives only
  // through the image.
  const BYTE reserved[8] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  std::memcpy(&r[264], reserved, 8);
  const BYTE comp[8] = {0x2C, 0x01, 0x0A, 0x00, 0xE8, 0x03, 0x15, 0x5A};  // spare byte 0x5A carried
  std::memcpy(&r[272], comp, 8);
  // The last two limiter bytes, 0xAB 0xCD, sit at 286..287, which PackRecord never writes.
  const BYTE lim[8] = {0x90, 0x01, 0x07, 0x00, 0xC8, 0x00, 0xAB, 0xCD};
  std::memcpy(&r[280], lim, 8);
  // The name "Tweet" is NUL-padded to 8 bytes.
  std::memcpy(&r[288], "Tweet\0\0\0", 8);
  return r;
}

TEST_F(OutputChannelTest, LoadThenPackReproducesTheRecord) {
  const auto rec = SampleOutRecord();
  std::memcpy(g_CurPreset.abyOut[4], rec.data(), OUT_RECORD_SIZE);
  CKTV_OutData& o = (*outs)[4];
  g_bOnlineEdit = 1;
  o.LoadRecord(rec.data());
  EXPECT_EQ(o.GetName(), "Tweet");
  EXPECT_EQ(o.GetGain(), 550);
  EXPECT_EQ(o.GetDelay(), 259);
  EXPECT_EQ(o.GetSpeakerType(), 7);
  EXPECT_EQ(o.GetCompressorBlock().byReserved, 0x5A);
  // The release is held as its code, 200 (0xC8 0x00), not in milliseconds.
  EXPECT_EQ(o.GetLimRelease(), 200);
  // Loading stamps nothing.
  EXPECT_EQ(o.GetNameStamp() | o.GetBasicStamp() | o.GetCompStamp() | o.GetLimiterStamp(), 0);
  for (int i = 0; i < 33; ++i) EXPECT_EQ(o.GetEQBand(i)->GetStamp(), 0) << i;

  // The record is filled with 0xEE, then the bytes PackRecord never writes (264..271 and 286..287)
  // are restored, so all 296 bytes can be compared.
  std::memset(g_CurPreset.abyOut[4], 0xEE, OUT_RECORD_SIZE);
  std::memcpy(g_CurPreset.abyOut[4] + 264, rec.data() + 264, 8);
  std::memcpy(g_CurPreset.abyOut[4] + 286, rec.data() + 286, 2);
  o.PackRecord();
  EXPECT_EQ(RecordBytes(4, 0, OUT_RECORD_SIZE), rec);
}

TEST_F(OutputChannelTest, PackLeavesReservedBytesAndOtherRecordsUntouched) {
  // Output 7 is the last record, so checking every byte before it shows that packing stays inside
  // its own record.
  std::memset(g_CurPreset.Bytes(), 0x5C, PRESET_IMAGE_SIZE);
  (*outs)[7].PackRecord();
  for (int i = 0; i < OUT_RECORD_OFFSET + 7 * OUT_RECORD_SIZE; ++i) ASSERT_EQ(g_CurPreset.Bytes()[i], 0x5C) << i;
  for (int i = 264; i < 272; ++i) EXPECT_EQ(g_CurPreset.abyOut[7][i], 0x5C) << i;
  EXPECT_EQ(g_CurPreset.abyOut[7][286], 0x5C);
  EXPECT_EQ(g_CurPreset.abyOut[7][287], 0x5C);
}

TEST_F(OutputChannelTest, BesselCutWithSlopeZeroComesBackAsButterworth) {
  auto rec = SampleOutRecord();
  rec[256 + 2] = 1;  // high-pass Bessel
  rec[256 + 3] = 0;  // slope 0
  CKTV_OutData& o = (*outs)[0];
  o.LoadRecord(rec.data());
  o.PackCrossover(FALSE);
  // A Bessel high-pass with slope 0 is packed as type 2, Butterworth, with its slope kept at 0.
  EXPECT_EQ(g_CurPreset.abyOut[0][258], 2);
  EXPECT_EQ(g_CurPreset.abyOut[0][259], 0);
}

// ---- Names ---------------------------------------------------------------------

TEST_F(OutputChannelTest, OverlongNameIsRefusedBeforeAnythingChanges) {
  CKTV_OutData& o = (*outs)[0];
  g_bOnlineEdit = 1;
  // Names are measured in bytes of the device encoding, with seven the most. Eight ASCII bytes are
  // refused, and the name and stamp stay unchanged.
  EXPECT_FALSE(o.SetName("ABCDEFGH"));
  EXPECT_EQ(o.GetName(), "FL");
  EXPECT_EQ(o.GetNameStamp(), 0);
  // Four Chinese characters are refused just as eight ASCII letters are, because the limit counts
  // encoded bytes.
  EXPECT_FALSE(o.SetName("前左声道"));  // 8 GBK bytes
  EXPECT_TRUE(o.SetName("ABCDEFG"));
  EXPECT_EQ(o.GetNameStamp(), 1);
  o.SendName();
  EXPECT_EQ(RecordBytes(0, 288, 8), Hex({'A', 'B', 'C', 'D', 'E', 'F', 'G', 0}));
  // Two characters take 4 GBK bytes and fit, so the field holds those bytes NUL-padded.
  EXPECT_TRUE(o.SetName("前左"));
  o.SendName();
  EXPECT_EQ(RecordBytes(0, 288, 8), Hex({0xC7, 0xB0, 0xD7, 0xF3, 0, 0, 0, 0}));
}

TEST_F(OutputChannelTest, NameWithACharacterTheDeviceCannotStoreIsRefusedBeforeAnythingChanges) {
  CKTV_OutData& o = (*outs)[0];
  g_bOnlineEdit = 1;
  // Each name holds a character outside the device encoding, so the whole name is refused even
  // when its other characters would fit.
  for (const char* name : {"Sub\xf3\xa0\x80\xa0", "\xf3\xa0\x80\xa0", "Sub\xf0\x9f\x94\x8a"}) {
    EXPECT_FALSE(o.SetName(name)) << name;
    EXPECT_EQ(o.GetName(), "FL");
    EXPECT_EQ(o.GetNameStamp(), 0);
  }
}

TEST_F(OutputChannelTest, DeviceNameFillingAllEightBytesGoesBackUnchanged) {
  auto rec = SampleOutRecord();
  // A name from the device may fill all 8 bytes with no NUL. It loads whole and packs back
  // unchanged, although SetName would refuse it.
  std::memcpy(&rec[288], "ABCDEFGH", 8);
  CKTV_OutData& o = (*outs)[2];
  o.LoadRecord(rec.data());
  EXPECT_EQ(o.GetName(), "ABCDEFGH");
  std::memset(g_CurPreset.abyOut[2] + 288, 0, 8);
  o.PackRecord();
  EXPECT_EQ(RecordBytes(2, 288, 8), Hex({'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H'}));
}

TEST_F(OutputChannelTest, NameBytesThatAreNotTextSurviveARoundTrip) {
  auto rec = SampleOutRecord();
  // Bytes that are not valid text, with a NUL in the middle, come back exactly: the name bytes go
  // out as they were loaded, not re-encoded.
  const BYTE odd[8] = {0xFF, 0x81, 0x20, 'x', 0xA1, 0, 0x33, 0x44};
  std::memcpy(&rec[288], odd, 8);
  CKTV_OutData& o = (*outs)[2];
  o.LoadRecord(rec.data());
  std::memset(g_CurPreset.abyOut[2] + 288, 0, 8);
  o.SendName();
  EXPECT_EQ(RecordBytes(2, 288, 8), std::vector<BYTE>(odd, odd + 8));
}

// Packing never raises the length notice: it may run on the I/O thread. The
// refusal is the setter's, and its UI-thread caller shows the notice.
TEST_F(OutputChannelTest, PackingAnUnwritableNameShowsNoMessageOnAnyThread) {
  // Records any message box the model asks the shell to show, so the test can assert that none
  // appeared.
  CModelShellRecorder shell;
  auto rec = SampleOutRecord();
  std::memcpy(&rec[288], "ABCDEFGH", 8);
  CKTV_OutData& o = (*outs)[1];
  o.LoadRecord(rec.data());
  std::thread io([&o] {
    // Holds the send-queue lock while packing, as the I/O thread would.
    CCriticalSectionGuard lock(g_csSendQueue);
    o.SendName();
    o.PackRecord();
  });
  io.join();
  o.PackRecord();
  EXPECT_TRUE(shell.Boxes().empty());
  // The 8-byte name from the record is packed back as it was, not cut to fit.
  EXPECT_EQ(RecordBytes(1, 288, 8), std::vector<BYTE>(rec.begin() + 288, rec.end()));
  EXPECT_FALSE(o.SetName("ABCDEFGHI"));
  EXPECT_TRUE(shell.Boxes().empty());
}

// ---- Texts ---------------------------------------------------------------------

struct TextCase {
  // Each case edits a fresh output 0 and reads one text getter through a member pointer.
  const char* what;
  void (*set)(CKTV_OutData&);
  std::string (CKTV_OutData::*text)() const;
  const char* expected;
};

const TextCase kTextCases[] = {
    {"gain off", [](CKTV_OutData& o) { o.SetGain(0); }, &CKTV_OutData::GetGainText, "-60.0dB"},
    {"gain 550", [](CKTV_OutData& o) { o.SetGain(550); }, &CKTV_OutData::GetGainText, "-5.0dB"},
    {"gain 600", [](CKTV_OutData& o) { o.SetGain(600); }, &CKTV_OutData::GetGainText, "0.0dB"},
    {"gain 1", [](CKTV_OutData& o) { o.SetGain(1); }, &CKTV_OutData::GetGainText, "-59.9dB"},
    {"phase +", [](CKTV_OutData& o) { o.SetPhase(0); }, &CKTV_OutData::GetPhaseText, "Pol+"},
    {"phase -", [](CKTV_OutData& o) { o.SetPhase(1); }, &CKTV_OutData::GetPhaseText, "Pol-"},
    {"on", [](CKTV_OutData& o) { o.SetOn(1); }, &CKTV_OutData::GetOnText, "On"},
    {"off", [](CKTV_OutData& o) { o.SetOn(0); }, &CKTV_OutData::GetOnText, "OFF"},
    {"delay 0", [](CKTV_OutData& o) { o.SetDelay(0); }, &CKTV_OutData::GetDelayText, "0.000ms"},
    {"delay 48", [](CKTV_OutData& o) { o.SetDelay(48); }, &CKTV_OutData::GetDelayText, "1.000ms"},
    {"delay 259", [](CKTV_OutData& o) { o.SetDelay(259); }, &CKTV_OutData::GetDelayText, "5.396ms"},
    {"threshold 420", [](CKTV_OutData& o) { o.SetLimThreshold(420); }, &CKTV_OutData::GetLimThresholdText, "12.0dBu"},
    {"threshold 0", [](CKTV_OutData& o) { o.SetLimThreshold(0); }, &CKTV_OutData::GetLimThresholdText, "-30.0dBu"},
    {"attack 0", [](CKTV_OutData& o) { o.SetLimAttack(0); }, &CKTV_OutData::GetLimAttackText, "0.3ms"},
    {"attack 6", [](CKTV_OutData& o) { o.SetLimAttack(6); }, &CKTV_OutData::GetLimAttackText, "0.9ms"},
    {"attack 7", [](CKTV_OutData& o) { o.SetLimAttack(7); }, &CKTV_OutData::GetLimAttackText, "1ms"},
    {"attack 56", [](CKTV_OutData& o) { o.SetLimAttack(56); }, &CKTV_OutData::GetLimAttackText, "50ms"},
    {"release 100", [](CKTV_OutData& o) { o.SetLimRelease(100); }, &CKTV_OutData::GetLimReleaseText, "150ms"},
    {"release 0", [](CKTV_OutData& o) { o.SetLimRelease(0); }, &CKTV_OutData::GetLimReleaseText, "50ms"},
    {"release 4950", [](CKTV_OutData& o) { o.SetLimRelease(4950); }, &CKTV_OutData::GetLimReleaseText, "5000ms"},
    {"empty 1", [](CKTV_OutData&) {}, &CKTV_OutData::GetEmptyText1, ""},
    {"empty 2", [](CKTV_OutData&) {}, &CKTV_OutData::GetEmptyText2, ""},
};

void CheckTexts() {
  for (const TextCase& c : kTextCases) {
    // A fresh output set for each case, so one case's edit cannot affect the next.
    ChannelsResetGlobals();
    ChannelsOutputSet set;
    c.set(set[0]);
    EXPECT_EQ((set[0].*c.text)(), c.expected) << c.what;
  }
}

TEST_F(OutputChannelTest, TextsReadAsThePagesShowTheValues) { CheckTexts(); }

TEST_F(OutputChannelTest, TextsKeepTheDecimalPointUnderACommaLocale) {
  // Switches the process to a locale whose decimal separator is a comma, and the texts must still
  // use a point. The test is skipped where such a locale cannot be set.
  CCommaLocaleScope comma;
  if (!comma.Active()) GTEST_SKIP() << comma.Why();
  CheckTexts();
}

TEST_F(OutputChannelTest, ChinesePhaseTexts) {
  CKTV_OutData& o = (*outs)[0];
  // g_bChinese selects the Chinese phase texts. It is set back at the end so later code sees
  // English.
  g_bChinese = 1;
  EXPECT_EQ(o.GetPhaseText(), "正相");
  o.SetPhase(1);
  EXPECT_EQ(o.GetPhaseText(), "反相");
  g_bChinese = 0;
}

TEST(OutputChannelRelease, PageEncodingIsCodePlusFifty) {
  // Release codes are milliseconds minus 50, so code 100 is 150 ms.
  EXPECT_EQ(CKTV_OutData::ReleaseCodeToMs(100), 150);
  EXPECT_EQ(CKTV_OutData::ReleaseMsToCode(150), 100);
  // Every value in steps of 137 ms from 50 to 5000 must survive ms to code and back unchanged.
  for (int ms = 50; ms <= 5000; ms += 137)
    EXPECT_EQ(CKTV_OutData::ReleaseCodeToMs(CKTV_OutData::ReleaseMsToCode(ms)), ms);
}

}  // namespace

}  // namespace KTV_SUITE_ID
