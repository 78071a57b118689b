// The whole-channel edits without a window, over loopback TCP against the
// device simulator: each edit changes the model and queues exactly its
// frames, in order, to the working preset, a burst framed by master off and
// master on; without a link the model still changes and nothing is queued.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ChannelEdits.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

// Brief treats any frame with at least this many data bytes as a block and adds its preset; both
// block lengths the cases expect (288 and 296) reach it, while an 8-byte crossover or system frame
// does not.
constexpr size_t kBlockLength = 288;

// "A1 9/5 n8": command, type/sub-type or channel, data length; a block adds
// the preset it is written to ("A1 4/2 n296 p0").
std::string Brief(const DevsimFrame& f) {
  char text[48];
  // A frame with command 0xA1, type 9, sub-type 5 and 8 data bytes formats as "A1 9/5 n8"; the
  // 48-byte buffer leaves room for any int type and sub-type.
  std::snprintf(text, sizeof text, "%02X %d/%d n%zu", f.Command(), f.Type(), f.Sub(), f.DataLength());
  std::string brief = text;
  // A 296-byte output block written to preset 0 gives "A1 4/2 n296 p0"; an 8-byte frame stays "A1
  // 4/2 n8".
  if (f.DataLength() >= kBlockLength) brief += " p" + std::to_string(f.Preset());
  return brief;
}

// Builds the brief of a system frame; Sys(5, 8) gives "A1 9/5 n8", the master frame that opens and
// closes every expected burst.
std::string Sys(int sub, int length) { return "A1 9/" + std::to_string(sub) + " n" + std::to_string(length); }
// Type 4 blocks are expected with 296 data bytes and every other type with 288, always to preset
// 0; Block(3, 1) gives "A1 3/1 n288 p0".
std::string Block(int type, int channel) {
  return "A1 " + std::to_string(type) + "/" + std::to_string(channel) + " n" + (type == 4 ? "296" : "288") + " p0";
}
// A crossover frame shares type 4 with the output blocks but carries only 8 data bytes, so Brief
// gives it no preset.
std::string Crossover(int channel) { return "A1 4/" + std::to_string(channel) + " n8"; }
const std::string kMaster = Sys(5, 8);

// One edit to run on the shared connection: an optional global set-up (nullptr skips it), the edit
// itself, and the briefs it must queue, in order.
struct EditCase {
  const char* name;
  std::function<void()> setUp;
  std::function<void(CChannelEdits&)> run;
  std::vector<std::string> frames;
};

class ChannelEditsOnDevice : public ::testing::Test {
protected:
  // Points KTV_SETTINGS_FILE at a file in the test's temporary folder before any connect, so
  // settings the code reads or writes land there.
  void SetUp() override {
    settingsEnv = std::make_unique<CPlatformScopedEnv>("KTV_SETTINGS_FILE", dir.File("settings.ini").c_str());
  }

  // Connected over loopback TCP, the start-up read done and the link quiet.
  void Connect() {
    // The model root is set before connecting so the start-up read fills this rig's document; the
    // waits that follow leave no start-up or busy traffic to be counted as an edit's frames.
    rig = std::make_unique<CConnectRig>();
    rig->view->SetModelRoot(&rig->doc.GetKTVData());
    ASSERT_TRUE(rig->Connect(ConnectTransport::Net));
    ASSERT_TRUE(rig->WaitLoaded());
    ASSERT_TRUE(rig->view->PumpUntil([] { return g_bBusy == 0; }));
    ASSERT_TRUE(rig->WaitQuiet());
    // Built only once the link is quiet; it holds the rig's view, which is why it is declared last
    // and so destroyed before the rig.
    edits = std::make_unique<CChannelEdits>(*rig->view);
  }

  // What the edit sent, after `before` requests (idle polls left out); the
  // sync pass may follow it with the working preset's name.
  std::vector<std::string> SentAfter(size_t before, size_t count) {
    // Waits for at least `count` new non-poll requests, then for quiet so anything still in flight
    // is recorded; only the first `count` after `before` are kept, so a trailing name write is
    // ignored, and too few frames give a shorter vector that fails the comparison.
    EXPECT_TRUE(rig->view->PumpUntil([&] { return rig->RequestsWithoutPolls().size() >= before + count; }));
    EXPECT_TRUE(rig->WaitQuiet());
    const std::vector<DevsimFrame> frames = rig->RequestsWithoutPolls();
    std::vector<std::string> sent;
    for (size_t i = before; i < std::min(frames.size(), before + count); ++i) sent.push_back(Brief(frames[i]));
    return sent;
  }

  // Members are destroyed in reverse order: the edits before the rig whose view they use, the rig
  // before the settings variable and the folder it points into.
  CConnectGlobalsScope scope;
  CPlatformTempDir dir;
  std::unique_ptr<CPlatformScopedEnv> settingsEnv;
  std::unique_ptr<CConnectRig> rig;
  std::unique_ptr<CChannelEdits> edits;
};

}  // namespace

// All cases run in turn on one connection, so globals a case sets (current output, groups, L/R
// pairs) stay in force for the cases after it.
TEST_F(ChannelEditsOnDevice, EachEditQueuesExactlyItsFramesToTheWorkingPreset) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  const std::vector<EditCase> cases = {
      {"one output's routing",
       nullptr,
       [this](CChannelEdits& e) { e.SendOutputRouting(rig->view->PassDoor(UserSend::OutputRouting), 2, FALSE); },
       {kMaster, Sys(6, 8), Crossover(2), kMaster}},
      {"every output's routing",
       nullptr,
       [this](CChannelEdits& e) { e.SendOutputRouting(rig->view->PassDoor(UserSend::OutputRouting), 0, TRUE); },
       {kMaster, Sys(6, 8), Crossover(0), Crossover(1), Crossover(2), Crossover(3), Crossover(4), Crossover(5),
        Crossover(6), Crossover(7), kMaster}},
      {"group EQ reset: the current output first, then the group in output order",
       [] {
         // Outputs 0, 2 and 5 share group 0; with output 2 current the reset is expected to write
         // block 2 first, then 0 and 5 in output order, skipping 2.
         const int groups[8] = {0, 1, 0, 3, 4, 0, 6, 7};
         std::copy(groups, groups + 8, g_nOutLinkGroup);
         g_nCurOutCh = 2;
       },
       [this](CChannelEdits& e) { e.ResetOutputGroupEQ(rig->view->PassDoor(UserSend::ChannelReset)); },
       {kMaster, Block(4, 2), Block(4, 0), Block(4, 5), kMaster}},
      {"music EQ reset",
       nullptr,
       [this](CChannelEdits& e) { EXPECT_TRUE(e.ResetMusicEQ(rig->view->PassDoor(UserSend::ChannelReset), 1)); },
       {kMaster, Block(3, 1), kMaster}},
      {"paste",
       nullptr,
       [this](CChannelEdits& e) { e.PasteOutputChannel(rig->view->PassDoor(UserSend::Paste), 0, 1); },
       {kMaster, Block(4, 1), kMaster}},
      {"L/R link, the current output a target",
       [] {
         // The first two pairs carry 1 in their last field and the other two 0; with output 3
         // current, applying from index 0 is expected to return 1 and write blocks 1 and 3.
         g_SpkLRPairs[0] = {0, 1, 1};
         g_SpkLRPairs[1] = {2, 3, 1};
         g_SpkLRPairs[2] = {4, 5, 0};
         g_SpkLRPairs[3] = {6, 7, 0};
         g_nCurOutCh = 3;
       },
       [this](CChannelEdits& e) { EXPECT_EQ(1, e.ApplyLinkLR(rig->view->PassDoor(UserSend::LinkCopy), 0)); },
       {kMaster, Block(4, 1), Block(4, 3), kMaster}},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.setUp) c.setUp();
    // The count is taken per case, so each case's frames are read from where the previous case
    // left off.
    const size_t before = rig->RequestsWithoutPolls().size();
    c.run(*edits);
    EXPECT_EQ(c.frames, SentAfter(before, c.frames.size()));
  }
  // Checked after the loop, so it sees the groups as every earlier case left them.
  EXPECT_EQ(2, g_nOutLinkGroup[3]) << "the L/R target follows its source's group";
  // The simulator's protocol checks are read once, over every case's traffic together.
  EXPECT_TRUE(rig->sim.Violations().empty()) << rig->sim.DescribeViolations();
}

// The device plays what the reset left: the block it received is the model's.
TEST_F(ChannelEditsOnDevice, AResetReachesTheDeviceAsTheModelHoldsIt) {
  ASSERT_NO_FATAL_FAILURE(Connect());
  CMusic_InData* music = rig->doc.GetKTVData().GetMusicData(1);
  // A band value the reset must replace, so the check below shows the reset really changed the
  // model.
  music->GetEQBand(3)->SetFreq(5000, FALSE);
  const size_t before = rig->RequestsWithoutPolls().size();
  ASSERT_TRUE(edits->ResetMusicEQ(rig->view->PassDoor(UserSend::ChannelReset), 1));
  EXPECT_EQ(music, edits->LastResetMusic());
  EXPECT_NE(5000, music->GetEQBand(3)->GetFreq());
  // Waits for the master, block, master burst of the reset before reading what the device stored.
  SentAfter(before, 3);
  const auto blocks = rig->sim.Requests(DevsimMatch::ItemWrite(FRAME_TYPE_MUSIC, 1));
  ASSERT_FALSE(blocks.empty());
  // The data bytes of the last music write to input 1 must equal the device's own record for
  // preset 0, music, channel 1.
  EXPECT_EQ(blocks.back().DataBytes(), rig->sim.Device().State().Record(0, FRAME_TYPE_MUSIC, 1));
}

TEST_F(ChannelEditsOnDevice, WithoutALinkTheModelChangesAndNothingIsQueued) {
  // A rig that is never connected, so every edit below runs without a link.
  CConnectRig offline;
  offline.view->SetModelRoot(&offline.doc.GetKTVData());
  CChannelEdits offlineEdits(*offline.view);
  CKTV_Data& model = offline.doc.GetKTVData();
  model.GetMusicData(0)->GetEQBand(3)->SetFreq(5000, FALSE);
  const std::function<void()> editsToRun[] = {
      [&] { offlineEdits.SendOutputRouting(offline.view->PassDoor(UserSend::OutputRouting), 1, FALSE); },
      [&] { offlineEdits.SendOutputRouting(offline.view->PassDoor(UserSend::OutputRouting), 0, TRUE); },
      [&] { offlineEdits.ResetOutputGroupEQ(offline.view->PassDoor(UserSend::ChannelReset)); },
      [&] { EXPECT_TRUE(offlineEdits.ResetMusicEQ(offline.view->PassDoor(UserSend::ChannelReset), 0)); },
      [&] { offlineEdits.PasteOutputChannel(offline.view->PassDoor(UserSend::Paste), 0, 2); },
      [&] { offlineEdits.ApplyLinkLR(offline.view->PassDoor(UserSend::LinkCopy), 1); },
      [&] { offline.view->SetMasterPending(TRUE); },
      [&] { offline.view->SetModePending(TRUE); },
  };
  // After each edit, and after raising the master and mode pending flags, the command's send count
  // must still be zero.
  for (const auto& edit : editsToRun) {
    edit();
    EXPECT_EQ(0, offline.view->Command().GetSendCount());
  }
  // Raising the pending flags without a link leaves both global flags at zero.
  EXPECT_EQ(0, g_bMasterPending.load());
  EXPECT_EQ(0, g_bModePending.load());
  // The fourth edit reset input 0, so the 5000 set above must have been replaced by 87 even though
  // nothing was sent.
  EXPECT_EQ(87, model.GetMusicData(0)->GetEQBand(3)->GetFreq()) << "the reset still reaches the model";
  // MUSIC_CHANNEL_COUNT is one past the last input index, so the reset refuses it and returns
  // false.
  EXPECT_FALSE(offlineEdits.ResetMusicEQ(offline.view->PassDoor(UserSend::ChannelReset), MUSIC_CHANNEL_COUNT))
      << "no such input";
}

}  // namespace KTV_SUITE_ID
