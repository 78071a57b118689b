// The view's services to the pages, end to end: each puts exactly its frames
// in the queue, in order, and they reach the simulator; nothing is queued
// while no device is connected, though the model still changes.
#include "link/LinkView.h"
#include "protocol/WireFrame.h"
#include "model/DataDefine.h"
#include "platform/CriticalSection.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "support/LinkViewTestAccess.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"
#include "support/ShellOnDevice.h"
#include "support/ShellTestRig.h"

#include <cstdio>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

// "A1 9/5 n8": command, type/sub-type or channel, item for item writes, data length.
std::string Brief(const DevsimFrame& f) {
  char text[48];
  // Item writes are the 8-byte frames of types 1 to 4, and only these print Flag as "iN". A
  // crossover write therefore reads "A1 4/2 i32 n8", while an 8-byte system write of type 9 reads
  // "A1 9/5 n8".
  const bool item = f.DataLength() == 8 && f.Type() >= 1 && f.Type() <= 4;
  if (item) {
    std::snprintf(text, sizeof text, "%02X %d/%d i%d n%zu", f.Command(), f.Type(), f.Sub(), f.Flag(), f.DataLength());
  } else {
    std::snprintf(text, sizeof text, "%02X %d/%d n%zu", f.Command(), f.Type(), f.Sub(), f.DataLength());
  }
  return text;
}

// Builds the expected text for a type-9 system frame, for example Sys(2, 8) gives "A1 9/2 n8".
std::string Sys(int sub, int length) { return "A1 9/" + std::to_string(sub) + " n" + std::to_string(length); }
std::string Block(int type, int channel) {
  // Type 4 blocks carry 296 data bytes and the others 288, so Block(4, 2) is "A1 4/2 n296" and
  // Block(3, 1) is "A1 3/1 n288".
  return "A1 " + std::to_string(type) + "/" + std::to_string(channel) + " n" + (type == 4 ? "296" : "288");
}
std::string Crossover(int channel) { return "A1 4/" + std::to_string(channel) + " i32 n8"; }
const std::string kMaster = Sys(5, 8);

// Idle polls arrive at times the test does not control, so counts and indices are taken over this
// filtered list so that only service frames remain.
std::vector<DevsimFrame> NonPolls(const CDevsimHarness& sim) {
  std::vector<DevsimFrame> frames;
  for (const DevsimFrame& f : sim.Requests()) {
    if (!DevsimMatch::IdlePoll().Matches(f)) frames.push_back(f);
  }
  return frames;
}

// setUp may be null. frames is the exact ordered list of brief strings the service must add.
struct ServiceCase {
  const char* name;
  std::function<void()> setUp;
  std::function<void(CQRB517View&)> run;
  std::vector<std::string> frames;
};

using ViewServices = ShellOnDevice;

}  // namespace

// Runs each service on the live connection and checks that the frames it adds, after idle polls
// are dropped, match its list in order, then that the simulator saw no protocol violations.
TEST_F(ViewServices, EachServiceQueuesExactlyItsFramesAndTheyReachTheDevice) {
  // Strings come from Sys, Block and Crossover, so for example kMaster is "A1 9/5 n8" and
  // Crossover(2) is "A1 4/2 i32 n8". Every case whose list starts with kMaster also ends with it.
  const std::vector<ServiceCase> cases = {
      {"input item", nullptr, [](CQRB517View& v) { v.SendSystemItem(SYS_SUB_BLOCK_A, 0); }, {Sys(2, 8)}},
      {"mode table", nullptr, [](CQRB517View& v) { v.SendSystemItem(SYS_SUB_MODE_TABLE, 0); }, {Sys(64, 66)}},
      {"preset name",
       nullptr,
       [](CQRB517View& v) { CLinkViewTestAccess::SendPresetName(v, 3); },
       {Sys(0, 16), Sys(52, 1), Sys(0, 16)}},
      {"one output's routing",
       nullptr,
       [](CQRB517View& v) { v.SendOutputRouting(v.PassDoor(UserSend::OutputRouting), 2, FALSE); },
       {kMaster, Sys(6, 8), Crossover(2), kMaster}},
      {"every output's routing",
       nullptr,
       [](CQRB517View& v) { v.SendOutputRouting(v.PassDoor(UserSend::OutputRouting), 0, TRUE); },
       {kMaster, Sys(6, 8), Crossover(0), Crossover(1), Crossover(2), Crossover(3), Crossover(4), Crossover(5),
        Crossover(6), Crossover(7), kMaster}},
      {"group EQ reset: the current output first, then the group in output order",
       [] {
         // Outputs 0, 2 and 5 share group 0 and the current output is 2, so the blocks expected
         // are 2 first, then 0 and 5 in index order.
         const int groups[8] = {0, 1, 0, 3, 4, 0, 6, 7};
         std::copy(groups, groups + 8, g_nOutLinkGroup);
         g_nCurOutCh = 2;
       },
       [](CQRB517View& v) { v.ResetOutputEQ(v.PassDoor(UserSend::ChannelReset)); },
       {kMaster, Block(4, 2), Block(4, 0), Block(4, 5), kMaster}},
      {"music EQ reset",
       nullptr,
       [](CQRB517View& v) { v.ResetMusicEQ(v.PassDoor(UserSend::ChannelReset), 1); },
       {kMaster, Block(3, 1), kMaster}},
      {"paste",
       nullptr,
       [](CQRB517View& v) { v.PasteOutputChannel(v.PassDoor(UserSend::Paste), 0, 1); },
       {kMaster, Block(4, 1), kMaster}},
      {"L/R link",
       [] {
         // Only pairs {0,1} and {2,3} are marked used. With output 3 current, the expected blocks
         // are 1 and 3, the second member of each used pair, and ApplyLinkLR must return 1.
         g_SpkLRPairs[0] = {0, 1, 1};
         g_SpkLRPairs[1] = {2, 3, 1};
         g_SpkLRPairs[2] = {4, 5, 0};
         g_SpkLRPairs[3] = {6, 7, 0};
         g_nCurOutCh = 3;
       },
       [](CQRB517View& v) { EXPECT_EQ(1, v.ApplyLinkLR(v.PassDoor(UserSend::LinkCopy), 0)); },
       {kMaster, Block(4, 1), Block(4, 3), kMaster}},
  };
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts online and quiet, so frames left from the previous case cannot fall inside
    // this case's window.
    ASSERT_TRUE(PumpUntil([this] { return Online(); }));
    ASSERT_TRUE(WaitUntilQuiet());
    if (c.setUp) c.setUp();
    // The baseline index: only frames after it are attributed to this case.
    const size_t before = NonPolls(*sim).size();
    c.run(View());
    // On timeout the message reports how many of the expected frames did arrive.
    ASSERT_TRUE(PumpUntil([&] { return NonPolls(*sim).size() >= before + c.frames.size(); }))
        << NonPolls(*sim).size() - before << " of " << c.frames.size() << " frames arrived";
    const std::vector<DevsimFrame> frames = NonPolls(*sim);
    std::vector<std::string> got;
    // Only the first frames.size() new frames are compared, so frames arriving later are ignored.
    for (size_t i = before; i < before + c.frames.size(); ++i) got.push_back(Brief(frames[i]));
    EXPECT_EQ(c.frames, got);
    // Master framing: off, then the byte restored.
    if (c.frames.front() == kMaster) {
      EXPECT_EQ(0, frames[before].DataBytes()[6]) << "master off";
      EXPECT_EQ(g_SysData[SYS_MASTER_ON], frames[before + c.frames.size() - 1].DataBytes()[6]) << "master restored";
      EXPECT_EQ(1, g_SysData[SYS_MASTER_ON]);
    }
  }
  // Violations gather over all cases and are checked once at the end.
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// A stored preset loaded last leaves its number as the current preset's; an
// edit of whole channels (EQ resets, paste, L/R link) still goes to the
// working preset the device plays, and the stored preset keeps what was saved.
class ViewServicesAfterStoredPresetLoad : public ShellOnDevice {
protected:
  static constexpr int kLoadedPreset = 3;
  // Seeds the simulated device with preset 3 as current before the shell connects.
  void PrepareDevice(CDevsimState& state) override { state.sys[SYS_CUR_PRESET] = kLoadedPreset; }
};

TEST_F(ViewServicesAfterStoredPresetLoad, WholeChannelEditsReachTheWorkingPresetNotTheStoredOne) {
  const std::vector<ServiceCase> cases = {
      {"group EQ reset",
       [] { g_nCurOutCh = 2; },
       [](CQRB517View& v) { v.ResetOutputEQ(v.PassDoor(UserSend::ChannelReset)); },
       {Block(4, 2)}},
      {"music EQ reset",
       nullptr,
       [](CQRB517View& v) { v.ResetMusicEQ(v.PassDoor(UserSend::ChannelReset), 1); },
       {Block(3, 1)}},
      {"paste",
       nullptr,
       [](CQRB517View& v) { v.PasteOutputChannel(v.PassDoor(UserSend::Paste), 0, 4); },
       {Block(4, 4)}},
      {"L/R link",
       [] {
         g_SpkLRPairs[0] = {0, 1, 1};
         // Only pair {0,1} stays used, so linking from output 1 is expected to send just block 0.
         for (int pair = 1; pair < 4; ++pair) g_SpkLRPairs[pair].used = 0;
       },
       [](CQRB517View& v) { v.ApplyLinkLR(v.PassDoor(UserSend::LinkCopy), 1); },
       {Block(4, 0)}},
  };
  for (const ServiceCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    {
      // As a load of the stored preset leaves it (a sync pass since may have made it the working one).
      CCriticalSectionGuard guard(g_csSendQueue);
      // Written under the send-queue lock, the same lock the queue holds, so the write does not
      // race with a sync pass.
      g_SysData[SYS_CUR_PRESET] = kLoadedPreset;
    }
    // Snapshot of stored slot 2, which holds preset 3, taken before the edit so it can be compared
    // afterwards.
    const auto stored = sim->Device().State().stored[kLoadedPreset - 1];
    if (c.setUp) c.setUp();
    // Keeps only frames of 288 or more data bytes, the whole-channel blocks, so the master and
    // system frames around them are left out.
    const auto blocks = [this] {
      std::vector<DevsimFrame> found;
      for (const DevsimFrame& f : NonPolls(*sim))
        if (f.DataLength() >= 288) found.push_back(f);
      return found;
    };
    const size_t before = blocks().size();
    c.run(View());
    ASSERT_TRUE(PumpUntil([&] { return blocks().size() >= before + c.frames.size(); }));
    ASSERT_TRUE(WaitUntilQuiet());
    const DevsimFrame block = blocks()[before];
    EXPECT_EQ(c.frames.front(), Brief(block));
    // Preset 0 addresses the working preset, not the stored slot.
    EXPECT_EQ(0, block.Preset()) << "the block goes to the working preset";
    const CDevsimState device = sim->Device().State();
    // The device's working record for this type and channel must equal the bytes that were sent.
    EXPECT_EQ(block.DataBytes(), device.Record(0, block.Type(), block.Sub())) << "the device plays the edit";
    EXPECT_TRUE(stored == device.stored[kLoadedPreset - 1]) << "the stored preset keeps what was saved";
  }
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(ViewServices, MasterFramesAreByteExact) {
  // Fixes every system byte the master frame carries, so the frame below is fully determined.
  g_SysData[SYS_MASTER_LEVEL] = 0x3C;
  g_SysData[SYS_MASTER_LEVEL + 1] = 0;
  for (int i = 10; i < 16; ++i) g_SysData[i] = 0;
  g_SysData[SYS_MASTER_ON] = 1;
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t before = NonPolls(*sim).size();
  View().ResetMusicEQ(View().PassDoor(UserSend::ChannelReset), 0);
  // Three frames are expected: master off, the music block, and master on.
  ASSERT_TRUE(PumpUntil([&] { return NonPolls(*sim).size() >= before + 3; }));
  const auto frames = NonPolls(*sim);
  const std::vector<BYTE> off = {0x6B, 0x6B, 0x6B, 0xEE, 0xA1, 0x01, 0x00, 0x09, 0x05, 0x00, 0x00, 0x00,
                                 0x08, 0x00, 0x3C, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x98, 0xAA};
  // The restoring frame is the off frame with only bytes 20 and 22 changed.
  std::vector<BYTE> on = off;
  on[20] = 0x01;
  on[22] = 0x99;
  EXPECT_EQ(off, frames[before].bytes);
  EXPECT_EQ(on, frames[before + 2].bytes);
}

TEST_F(ViewServices, ThePasteGivesATweeterItsSafeCrossover) {
  CKTV_Data* model = View().GetKTVData();
  CKTV_OutData* source = model->GetOutData(0);
  // The source channel gets high 20, slope off and low 500, so a changed value is visible after
  // the paste.
  CrossoverRecord xover = source->GetCrossover();
  xover.wHighFreq = 20;
  xover.byHighSlope = CUT_SLOPE_OFF;
  xover.wLowFreq = 500;
  source->LoadCrossover(xover);
  const struct {
    int role;
    WORD high;
    BYTE slope;
    WORD low;
  } cases[] = {{1, 1000, CUT_SLOPE_12DB, 20000}, {3, 20, CUT_SLOPE_OFF, 500}, {19, 1000, CUT_SLOPE_12DB, 20000}};
  for (const auto& c : cases) {
    // Output 1's role is reset before each paste, so every case pastes from output 0 onto a
    // freshly assigned role.
    SpkRoleSetOutput(1, c.role);
    View().PasteOutputChannel(View().PassDoor(UserSend::Paste), 0, 1);
    const CrossoverRecord got = model->GetOutData(1)->GetCrossover();
    EXPECT_EQ(c.high, got.wHighFreq) << c.role;
    EXPECT_EQ(c.slope, got.byHighSlope) << c.role;
    EXPECT_EQ(c.low, got.wLowFreq) << c.role;
  }
}

TEST_F(ViewServices, TheFactoryResetRunsUnderItsDialogAndReportsOverUsb) {
  rig->presenter.Clear();
  View().SendSystemItem(SYS_SUB_WIFI_RESET, 0);
  // Busy is set and the dialog shown right away, before any frame reaches the device.
  EXPECT_EQ(1, g_bBusy.load());
  CDisplayDlg* dialog = View().GetDisplayDlg();
  EXPECT_TRUE(dialog->IsFactoryReset());
  EXPECT_FALSE(dialog->isHidden());
  // Allows up to 30 s for the reset write, then up to 60 s for the result message.
  ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::SystemWrite(SYS_SUB_WIFI_RESET), 1, 30000));
  ASSERT_TRUE(PumpUntil([&] { return !rig->presenter.Seen().empty(); }, 60000));
  EXPECT_EQ("Load WIFI factory default success", rig->presenter.Seen()[0].text);
  // The success message closes itself after 2000 ms, and busy is cleared once it is shown.
  EXPECT_EQ(2000, rig->presenter.Seen()[0].autoCloseMs);
  EXPECT_EQ(0, g_bBusy.load());
}

// Uses a rig with no device attached, so the view is never connected.
TEST(ViewServicesOffline, NothingIsQueuedWhileDisconnectedButTheModelChanges) {
  EnsureQApplication();
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  ASSERT_EQ(0, view.IsConnected());
  CKTV_Data* model = view.GetKTVData();
  // Moves band 3 away from its reset value, so the music EQ reset can be seen in the model.
  model->GetMusicData(0)->GetEQBand(3)->SetFreq(5000, FALSE);
  const std::function<void()> services[] = {
      [&] { view.SendSystemItem(SYS_SUB_BLOCK_A, 0); },
      [&] { view.SendSystemItem(SYS_SUB_WIFI_RESET, 0); },
      [&] { CLinkViewTestAccess::SendPresetName(view, 2); },
      [&] { view.SendOutputRouting(view.PassDoor(UserSend::OutputRouting), 1, FALSE); },
      [&] { view.SendOutputRouting(view.PassDoor(UserSend::OutputRouting), 0, TRUE); },
      [&] { view.ResetOutputEQ(view.PassDoor(UserSend::ChannelReset)); },
      [&] { view.ResetMusicEQ(view.PassDoor(UserSend::ChannelReset), 0); },
      [&] { view.PasteOutputChannel(view.PassDoor(UserSend::Paste), 0, 2); },
      [&] { view.ApplyLinkLR(view.PassDoor(UserSend::LinkCopy), 1); },
      [&] { view.SetMasterPending(TRUE); },
      [&] { view.SetModePending(TRUE); },
  };
  for (const auto& service : services) {
    service();
    // The count is checked after each service, so a failure points to the service that queued
    // something.
    EXPECT_EQ(0, view.Command().GetSendCount());
  }
  // Even after SetMasterPending and SetModePending were called with TRUE, neither flag stays set,
  // and busy stays clear.
  EXPECT_EQ(0, g_bMasterPending.load());
  EXPECT_EQ(0, g_bModePending.load());
  EXPECT_EQ(0, g_bBusy.load());
  // The 5000 set above must have been replaced by the reset.
  EXPECT_EQ(87, model->GetMusicData(0)->GetEQBand(3)->GetFreq()) << "the reset still reaches the model";
  // Master-on stays 1, since no master-off framing ran.
  EXPECT_EQ(1, g_SysData[SYS_MASTER_ON]);
}

}  // namespace KTV_SUITE_ID
