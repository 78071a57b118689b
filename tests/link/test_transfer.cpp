// Whole-preset transfers end to end against the device simulator: preset
// file loads sent to the device, the all-presets download and read, machine
// presets loaded, stored and deleted, and whole-channel sends.
#include <chrono>
#include <cstring>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "protocol/WireFrame.h"
#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/PresetFileFormat.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "model/SystemBytes.h"
#include "platform/Messages.h"
#include "platform/TargetHandle.h"
#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"
#include "support/PresetFileFixtures.h"

namespace KTV_SUITE_ID {

namespace {

class TransferView : public CHeadlessLinkView {
public:
  std::optional<std::string> chosenPath;
  std::vector<std::string> names;
  int transferDialogs = 0;
  int fileWrites = 0;
  // A loaded window thread: each name takes this long to show.
  int nameDelayMs = 0;
  // Whether another thread could take the send-queue lock while each name
  // showed (only asked for when no I/O thread runs, which takes it too).
  bool checkNameLock = false;
  std::vector<bool> nameLockFree;

protected:
  std::optional<std::string> ChoosePresetFile(const PresetFileDialogRequest&) override { return chosenPath; }
  void ShowPresetNameText(const std::string& display) override {
    if (nameDelayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(nameDelayMs));
    if (checkNameLock) nameLockFree.push_back(PresetFileSendQueueFree());
    names.push_back(display);
  }
  void ShowTransferProgress(BOOL) override { ++transferDialogs; }
  // Counts, then lets the view's own hook write the file.
  void WriteAllPresetsFile() override {
    CHeadlessLinkView::WriteAllPresetsFile();
    CLinkView::WriteAllPresetsFile();
    ++fileWrites;
  }
};

DevsimHarnessOptions Seeded(std::uint32_t seed) {
  DevsimHarnessOptions options;
  options.seed = seed;
  return options;
}

// "A1 9/05 p0" for a request.
std::string Describe(const DevsimFrame& f) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X %X/%02X p%d", f.Command(), f.Type(), f.Sub(), f.Preset());
  return text;
}

std::string Block(int command, int type, int channel, int preset) {
  char text[32];
  std::snprintf(text, sizeof text, "%02X %X/%02X p%d", command, type, channel, preset);
  return text;
}

bool SameRecords(const BYTE* a, const BYTE* b) {
  return std::memcmp(a + MusicItemOffset(0, 0), b + MusicItemOffset(0, 0), MUSIC_RECORD_SIZE * MUSIC_CHANNEL_COUNT) ==
             0 &&
         std::memcmp(a + OutItemOffset(0, 0), b + OutItemOffset(0, 0), OUT_RECORD_SIZE * OUT_CHANNEL_COUNT) == 0;
}

class TransferTest : public ::testing::Test {
protected:
  void SetUp() override {
    settingsEnv = std::make_unique<CPlatformScopedEnv>("KTV_SETTINGS_FILE", dir.File("settings.ini").c_str());
  }
  void Start(std::uint32_t seed, ConnectTransport transport = ConnectTransport::Net) {
    rig = std::make_unique<CConnectRig>(Seeded(seed));
    rig->view = std::make_unique<TransferView>();
    rig->view->SetModelRoot(&rig->doc.GetKTVData());
    view = static_cast<TransferView*>(rig->view.get());
    ASSERT_TRUE(rig->Connect(transport));
    ASSERT_TRUE(rig->WaitLoaded());
    // The start-up read has ended when the idle polls come again.
    const size_t polls = rig->sim.Requests(DevsimMatch::IdlePoll()).size();
    ASSERT_TRUE(rig->sim.WaitForRequest(DevsimMatch::IdlePoll(), polls + 1));
    view->PumpUntil([] { return g_bBusy == 0; });
    ASSERT_TRUE(rig->WaitQuiet());
    mark = rig->RequestsWithoutPolls().size();
    dialogsAtMark = view->transferDialogs;
  }
  // A view on `offline`'s model that only queues (no thread takes the
  // frames or the lock), as if linked over TCP.
  static TransferView* QueuedOnlyView(CConnectRig& offline) {
    offline.view = std::make_unique<TransferView>();
    auto* v = static_cast<TransferView*>(offline.view.get());
    v->SetModelRoot(&offline.doc.GetKTVData());
    v->SetConnected(1);
    g_nLinkMode = LINK_MODE_NET;
    return v;
  }
  // The paths that name the working preset: save as into slot 3 and the
  // file commands, on files written with random contents from `seed`.
  struct PresetPath {
    const char* path;
    bool sends;  // goes to the device
    std::function<BOOL()> action;
  };
  std::vector<PresetPath> PresetPaths(TransferView& v, std::uint32_t seed) const {
    std::mt19937 rng(seed);
    const std::string single = dir.File("Bar3.qjas");
    const std::string all = dir.File("all.qjaa");
    PresetFileWriteAll(single, EncodePresetFile(PresetFileRandomImage(rng)));
    PresetFileWriteAll(all, EncodeAllPresetsFile(PresetFileRandomAll(rng)));
    return {
        {"save as", true, [&v] { return v.StoreMachinePreset(3, "Bar3"); }},
        {"preset file load", true, [&v, single] { return v.LoadPresetFileFrom(single, "Bar3"); }},
        {"preset file save", false, [&v, single] { return v.SavePresetFileTo(single, "Bar3"); }},
        {"all-presets file load", true, [&v, all] { return v.LoadAllPresetsFileFrom(all); }},
    };
  }
  // Requests after the mark, idle polls left out.
  std::vector<std::string> NewRequests() const {
    std::vector<std::string> out;
    const auto frames = rig->RequestsWithoutPolls();
    for (size_t i = mark; i < frames.size(); ++i) out.push_back(Describe(frames[i]));
    return out;
  }
  bool WaitRequests(size_t count, int ms = 30000) {
    return view->PumpUntil([&] { return NewRequests().size() >= count; }, ms);
  }
  bool WaitIdle(int ms = 30000) {
    return view->PumpUntil([] { return g_bBusy == 0; }, ms);
  }
  // The channel's switch on, its stamp cleared in the same hold of the
  // model's lock: the sync pass would otherwise send the switch on its own
  // before the burst under test.
  template <typename Channel>
  static void SetSwitchUnseenBySyncPass(Channel& channel) {
    CCriticalSectionGuard guard(g_csModel);
    channel.SetOn(1);
    channel.SetBasicStamp(0);
  }
  // Quiet with nothing left to follow: a round of two polls with nothing
  // else sent and, once what was posted has run, no name marked to go. A
  // notice of the "Custom" rule comes with a name write, so its round is
  // never a quiet one: the rule has run its course. False on a hang or a
  // rule that never settles.
  bool Settle() {
    for (int round = 0; round < 20; ++round) {
      const size_t sent = rig->RequestsWithoutPolls().size();
      if (!rig->WaitQuiet()) return false;
      view->Pump();
      if (g_bNameChanged == 0 && rig->RequestsWithoutPolls().size() == sent) return true;
    }
    return false;
  }

  CConnectGlobalsScope scope;
  CPlatformTempDir dir;
  std::unique_ptr<CPlatformScopedEnv> settingsEnv;
  std::unique_ptr<CConnectRig> rig;
  TransferView* view = nullptr;
  size_t mark = 0;
  int dialogsAtMark = 0;
};

// ---- Preset files sent to the device -------------------------------------------------

TEST_F(TransferTest, SinglePresetFileLoadSendsItsSeventeenFramesInOrder) {
  for (ConnectTransport transport : {ConnectTransport::Net, ConnectTransport::Usb}) {
    SCOPED_TRACE(ConnectTransportName(transport));
    Start(41, transport);
    std::mt19937 rng(7);
    const PresetImage file = PresetFileRandomImage(rng);
    const std::string path = dir.File("one.qjas");
    PresetFileWriteAll(path, EncodePresetFile(file));
    ASSERT_TRUE(view->LoadPresetFileFrom(path, "Stage"));
    EXPECT_EQ(rig->progress.GetUpper(), 14);
    ASSERT_TRUE(WaitRequests(17));
    ASSERT_TRUE(WaitIdle());

    std::vector<std::string> expected = {Block(0xA1, 9, SYS_SUB_BLOCK_B, 0), Block(0xA1, 9, SYS_SUB_PRESET_NAME, 0)};
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) expected.push_back(Block(0xA1, 3, ch, 0));
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) expected.push_back(Block(0xA1, 4, ch, 0));
    expected.push_back(Block(0xA1, 9, SYS_SUB_BLOCK_B, 0));
    const std::vector<std::string> sent = NewRequests();
    ASSERT_GE(sent.size(), 17u);
    EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 17), expected);

    // Master off in the first block write, restored in the last.
    const auto blocks = rig->sim.Requests(DevsimMatch::SystemWrite(SYS_SUB_BLOCK_B));
    ASSERT_GE(blocks.size(), 2u);
    EXPECT_EQ(blocks[blocks.size() - 2].Data()[SYS_MASTER_ON - SYS_BLOCK5_OFFSET], 0);
    EXPECT_EQ(blocks.back().Data()[SYS_MASTER_ON - SYS_BLOCK5_OFFSET], g_SysData[SYS_MASTER_ON]);

    const DevsimImage device = rig->sim.Device().State().current;
    EXPECT_TRUE(SameRecords(device.data(), reinterpret_cast<const BYTE*>(&file)));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(device.data())), "Stage");
    EXPECT_EQ(rig->progress.GetPos(), 14);
    EXPECT_EQ(g_bPresetDirty, 0);
    EXPECT_EQ(view->transferDialogs, dialogsAtMark + 1);
    EXPECT_TRUE(rig->sim.Violations().empty()) << rig->sim.DescribeViolations();
    rig.reset();
  }
}

TEST_F(TransferTest, AllPresetsFileLoadDownloadsEverything) {
  Start(43);
  std::mt19937 rng(11);
  const AllPresetsContent file = PresetFileRandomAll(rng);
  const std::string path = dir.File("all.qjaa");
  PresetFileWriteAll(path, EncodeAllPresetsFile(file));
  ASSERT_TRUE(view->LoadAllPresetsFileFrom(path));
  EXPECT_EQ(rig->progress.GetUpper(), 104);
  ASSERT_TRUE(WaitRequests(108));
  ASSERT_TRUE(WaitIdle());

  std::vector<std::string> expected = {Block(0xA1, 9, SYS_SUB_BLOCK_B, 0), Block(0xA1, 9, SYS_SUB_ROLES, 0)};
  for (int preset = 0; preset <= STORED_PRESET_COUNT; ++preset) {
    if (preset > 0) expected.push_back(Block(0xA1, 9, SYS_SUB_PRESET_NAME, preset));
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) expected.push_back(Block(0xA1, 3, ch, preset));
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) expected.push_back(Block(0xA1, 4, ch, preset));
  }
  expected.push_back(Block(0xA1, 9, SYS_SUB_BLOCK_A, 0));
  expected.push_back(Block(0xA1, 9, SYS_SUB_BLOCK_B, 0));
  ASSERT_EQ(expected.size(), 108u);
  const std::vector<std::string> sent = NewRequests();
  ASSERT_GE(sent.size(), 108u);
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 108), expected);
  // The last counted record is number 103 of 104.
  EXPECT_EQ(rig->progress.GetPos(), 103);

  const CDevsimState state = rig->sim.Device().State();
  for (int p = 1; p <= STORED_PRESET_COUNT; ++p) {
    EXPECT_TRUE(SameRecords(state.stored[p - 1].data(), reinterpret_cast<const BYTE*>(&file.presets[p - 1]))) << p;
    EXPECT_EQ(0, std::memcmp(state.stored[p - 1].data(), file.presets[p - 1].abyName, PRESET_NAME_CHARS)) << p;
  }
  EXPECT_TRUE(SameRecords(state.current.data(), g_CurPreset.Bytes()));
  EXPECT_TRUE(rig->sim.Violations().empty()) << rig->sim.DescribeViolations();
}

// The roles of an all-presets file become the role states before they go to
// the device, and a role that two outputs hold in the file goes out once.
TEST_F(TransferTest, AllPresetsFileLoadRestoresTheRolesWithoutDuplicates) {
  Start(89);
  std::mt19937 rng(13);
  AllPresetsContent file = PresetFileRandomAll(rng);
  const BYTE fileRoles[OUT_CHANNEL_COUNT] = {1, 7, 1, 13, 0, 2, 0, 0};
  const BYTE expectedRoles[OUT_CHANNEL_COUNT] = {1, 7, 0, 13, 0, 2, 0, 0};
  std::memcpy(file.tail.data() + 15, fileRoles, OUT_CHANNEL_COUNT);
  const std::string path = dir.File("roles.qjaa");
  PresetFileWriteAll(path, EncodeAllPresetsFile(file));
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) SpkRoleSetOutput(output, SPK_ROLE_NONE);
    SpkRoleSetOutput(4, 3);
  }
  ASSERT_TRUE(view->LoadAllPresetsFileFrom(path));
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) {
    EXPECT_EQ(SpkRoleOf(output), expectedRoles[output]) << "role state of output " << output;
    EXPECT_EQ(g_SysData[SYS_OUT_ROLES + output], expectedRoles[output]) << "role byte of output " << output;
  }
  EXPECT_EQ(g_SpkRoleState[1], SPK_TAKEN);
  EXPECT_EQ(g_SpkRoleState[3], SPK_FREE) << "the role the outputs held before the load is free again";
  ASSERT_TRUE(WaitRequests(108));
  ASSERT_TRUE(WaitIdle());
  const auto roleWrites = rig->sim.Requests(DevsimMatch::SystemWrite(SYS_SUB_ROLES));
  ASSERT_FALSE(roleWrites.empty());
  EXPECT_EQ(std::vector<BYTE>(roleWrites.back().Data(), roleWrites.back().Data() + OUT_CHANNEL_COUNT),
            std::vector<BYTE>(std::begin(expectedRoles), std::end(expectedRoles)));
  const CDevsimState state = rig->sim.Device().State();
  EXPECT_EQ(std::vector<BYTE>(state.sys.begin() + 16, state.sys.begin() + 24),
            std::vector<BYTE>(std::begin(expectedRoles), std::end(expectedRoles)));
}

// The threshold (system byte 11) of an all-presets file reaches the device
// even from a device whose own threshold was 0: the device takes byte 11
// only while its copy (byte 15) is set, which the file's threshold sets as
// an edit of it does.
TEST_F(TransferTest, AllPresetsFileLoadSendsTheFilesThreshold) {
  constexpr int kThreshold = 11;
  constexpr int kTailThreshold = 5;  // where the file keeps byte 11
  Start(97);
  std::mt19937 rng(17);
  AllPresetsContent file = PresetFileRandomAll(rng);
  file.tail[kTailThreshold] = 64;
  const std::string path = dir.File("threshold.qjaa");
  PresetFileWriteAll(path, EncodeAllPresetsFile(file));
  {
    // As after reading a device whose threshold is 0.
    CCriticalSectionGuard guard(g_csSendQueue);
    g_SysData[kThreshold] = 0;
    g_SysData[SYS_BYTE11_COPY] = 0;
  }
  ASSERT_TRUE(view->LoadAllPresetsFileFrom(path));
  ASSERT_TRUE(WaitRequests(108));
  ASSERT_TRUE(WaitIdle());
  ASSERT_TRUE(rig->WaitQuiet());
  EXPECT_EQ(GetSysByte(kThreshold), 64);
  EXPECT_EQ(rig->sim.Device().State().sys[kThreshold], 64) << "the device holds the threshold the program shows";
}

// ---- Machine presets ------------------------------------------------------------------

TEST_F(TransferTest, MachinePresetLoadLeavesTheModelEqualToTheStoredPreset) {
  Start(47);
  const CDevsimState before = rig->sim.Device().State();
  BYTE storedName[PRESET_NAME_SIZE];
  std::memcpy(storedName, g_Presets[2].abyName, PRESET_NAME_SIZE);
  const int loadsBefore = view->CurrentLoads();
  view->LoadMachinePreset(3);
  ASSERT_TRUE(view->PumpUntil([&] { return view->CurrentLoads() > loadsBefore; }));
  ASSERT_TRUE(WaitIdle());
  EXPECT_EQ(0, std::memcmp(g_CurPreset.abyName, storedName, PRESET_NAME_SIZE));
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    g_CurPreset.Clear();
    rig->doc.GetKTVData().PackImage();
    const BYTE* packed = g_CurPreset.Bytes();
    const BYTE* stored = before.stored[2].data();
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) {
      EXPECT_EQ(0, std::memcmp(packed + MusicItemOffset(ch, 0), stored + MusicItemOffset(ch, 0), MUSIC_RECORD_SIZE))
          << "music " << ch;
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
      for (int item = 0; item < OUT_ITEM_COUNT; ++item) {
        if (item == ITEM_CROSSOVER) continue;  // a tweeter's crossover may have been raised
        EXPECT_EQ(0, std::memcmp(packed + OutItemOffset(ch, item), stored + OutItemOffset(ch, item), ITEM_SIZE))
            << "output " << ch << " item " << item;
      }
    }
  }
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 3);
  EXPECT_EQ(rig->sim.Requests(DevsimMatch::BlockRead(4, 7, 3)).size(), 1u);
}

TEST_F(TransferTest, SaveAsStoresTheNameAndTheWorkingPreset) {
  Start(53);
  g_bChinese = 0;
  ASSERT_TRUE(view->StoreMachinePreset(2, "Concert"));
  ASSERT_TRUE(WaitRequests(17));
  ASSERT_TRUE(WaitIdle());
  std::vector<std::string> expected = {Block(0xA1, 9, SYS_SUB_PRESET_NAME, 2), Block(0xA1, 9, SYS_SUB_PRESET_NAME, 0),
                                       Block(0xA1, 9, SYS_SUB_CUR_PRESET, 0)};
  for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) expected.push_back(Block(0xA1, 3, ch, 2));
  for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) expected.push_back(Block(0xA1, 4, ch, 2));
  const std::vector<std::string> sent = NewRequests();
  ASSERT_GE(sent.size(), 17u);
  EXPECT_EQ(std::vector<std::string>(sent.begin(), sent.begin() + 17), expected);
  EXPECT_EQ(rig->progress.GetUpper(), 16);
  EXPECT_EQ(rig->progress.GetPos(), 16);

  const CDevsimState state = rig->sim.Device().State();
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.stored[1].data())), "Concert");
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(state.current.data())), "Concert");
  EXPECT_TRUE(SameRecords(state.stored[1].data(), g_CurPreset.Bytes()));
  EXPECT_EQ(state.sys[SYS_CUR_PRESET], 2);  // the number the store gave the working preset
  EXPECT_EQ(BytesToString(g_Presets[1].abyName, PRESET_NAME_SIZE), "Concert");
  ASSERT_FALSE(view->names.empty());
  EXPECT_EQ(view->names.back(), "Concert");
  // The batch sent the working preset's name: once it is out, the sync pass
  // sends the name no more and the stored preset stays the current one.
  const size_t polls = rig->sim.Requests(DevsimMatch::IdlePoll()).size();
  ASSERT_TRUE(rig->sim.WaitForRequest(DevsimMatch::IdlePoll(), polls + 2));
  EXPECT_EQ(NewRequests().size(), 17u);
  EXPECT_EQ(g_bNameChanged, 0);
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 2);
  EXPECT_TRUE(rig->sim.Violations().empty()) << rig->sim.DescribeViolations();
}

TEST_F(TransferTest, SaveAsRefusesBadNamesWithoutTouchingTheDevice) {
  Start(59);
  g_bChinese = 0;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    WriteTextField(g_Presets[4].abyName, PRESET_NAME_SIZE, "Taken");
  }
  struct Case {
    std::string name;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"", "The machine preset name can not be empty!"},
      {"   ", "The machine preset name can not be all spaces!"},
      {"Taken", "Have been the same machine preset name!"},
  };
  for (const Case& c : cases) {
    view->ClearRecords();
    EXPECT_FALSE(view->StoreMachinePreset(1, c.name)) << c.name;
    ASSERT_EQ(view->MsgTexts().size(), 1u) << c.name;
    EXPECT_EQ(view->MsgTexts()[0], c.message);
  }
  ASSERT_TRUE(rig->WaitQuiet());
  EXPECT_TRUE(NewRequests().empty());
  // A slot may keep its own name.
  view->ClearRecords();
  EXPECT_TRUE(view->StoreMachinePreset(5, "Taken"));
  EXPECT_TRUE(view->MsgTexts().empty());
  ASSERT_TRUE(WaitRequests(17));
}

TEST_F(TransferTest, DeleteClearsTheStoredName) {
  Start(61);
  g_SysData[SYS_CUR_PRESET] = 1;
  ASSERT_TRUE(view->DeleteMachinePreset(4, FALSE));
  ASSERT_TRUE(WaitRequests(1));
  ASSERT_TRUE(rig->WaitQuiet());
  EXPECT_EQ(NewRequests(), std::vector<std::string>{Block(0xA1, 9, SYS_SUB_PRESET_NAME, 4)});
  EXPECT_EQ(rig->sim.Device().State().stored[3][0], 0);

  // Deleting the current preset also makes the working preset current.
  mark = rig->RequestsWithoutPolls().size();
  g_SysData[SYS_CUR_PRESET] = 5;
  ASSERT_TRUE(view->DeleteMachinePreset(5, FALSE));
  ASSERT_TRUE(WaitRequests(3));
  ASSERT_TRUE(rig->WaitQuiet());
  EXPECT_EQ(NewRequests(),
            (std::vector<std::string>{Block(0xA1, 9, SYS_SUB_PRESET_NAME, 5), Block(0xA1, 9, SYS_SUB_CUR_PRESET, 0),
                                      Block(0xA1, 9, SYS_SUB_PRESET_NAME, 0)}));
  EXPECT_EQ(rig->sim.Device().State().stored[4][0], 0);
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 0);
  const auto current = rig->sim.Requests(DevsimMatch::SystemWrite(SYS_SUB_CUR_PRESET));
  ASSERT_FALSE(current.empty());
  EXPECT_EQ(current.back().Data()[0], 0);
}

// A device that reports stored preset 2 as its current one shows 2's stored
// name as the working name, whatever its own working name is. Deleting 2
// then makes the working preset current on both sides: the device's working
// name must be the one the program shows, never a name it had before.
TEST(TransferNames, DeletingTheCurrentPresetLeavesTheDeviceTheWorkingNameShown) {
  struct Case {
    const char* storedName;   // preset 2's, on the device
    const char* workingName;  // the device's own
  };
  const Case cases[] = {{"", "Hall-B"}, {"Stage", "Custom"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("stored \"") + c.storedName + "\", working \"" + c.workingName + "\"");
    CConnectGlobalsScope scope;
    CConnectRig rig(Seeded(71));
    rig.sim.Device().ModifyState([&](CDevsimState& s) {
      s.SetName(2, c.storedName);
      s.SetName(0, c.workingName);
      s.sys[SYS_CUR_PRESET] = 2;
    });
    ASSERT_TRUE(rig.Connect(ConnectTransport::Net));
    ASSERT_TRUE(rig.WaitLoaded());
    ASSERT_TRUE(rig.WaitQuiet());
    const std::string shown = BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
    ASSERT_EQ(c.storedName, shown) << "the read takes the current stored preset's name";
    ASSERT_TRUE(rig.view->DeleteMachinePreset(2, FALSE));
    ASSERT_TRUE(rig.WaitQuiet());
    const CDevsimState device = rig.sim.Device().State();
    EXPECT_EQ(0, device.sys[SYS_CUR_PRESET]);
    EXPECT_EQ(shown, BytesToString(device.current.data(), PRESET_NAME_SIZE)) << "the device's working name";
    EXPECT_EQ(shown, BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE)) << "the program's working name";
    EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
  }
}

TEST_F(TransferTest, DeleteAsksFirstAndANoKeepsTheName) {
  Start(67);
  g_bChinese = 0;
  const std::string before = BytesToString(g_Presets[2].abyName, PRESET_NAME_SIZE);
  EXPECT_FALSE(view->DeleteMachinePreset(3, TRUE));  // the headless box answers OK, not Yes
  ASSERT_EQ(view->MsgTexts().size(), 1u);
  EXPECT_EQ(view->MsgTexts()[0], "Are you delete No.3 preset?");
  EXPECT_EQ(BytesToString(g_Presets[2].abyName, PRESET_NAME_SIZE), before);
  ASSERT_TRUE(rig->WaitQuiet());
  EXPECT_TRUE(NewRequests().empty());
}

// ---- The working preset's name against a slow window ------------------------------------

// The device's name field as a string.
std::string NameIn(const BYTE* field) { return BytesToString(field, PRESET_NAME_SIZE); }

// Every working-preset name write among the requests from `first` on.
std::vector<std::string> WorkingNameWrites(const std::vector<DevsimFrame>& frames, size_t first) {
  std::vector<std::string> out;
  for (size_t i = first; i < frames.size(); ++i) {
    const DevsimFrame& f = frames[i];
    const bool nameWrite = f.Command() == 0xA1 && f.Type() == 9 && f.Sub() == SYS_SUB_PRESET_NAME && f.Preset() == 0;
    if (nameWrite) out.push_back(NameIn(f.Data()));
  }
  return out;
}

// The sync pass's "Custom" notices reach the view, as in the program.
class MainViewScope {
public:
  explicit MainViewScope(CMessageTarget& view) { g_pMainView.Set(UnownedTarget(view)); }
  ~MainViewScope() { g_pMainView.Set(nullptr); }
  MainViewScope(const MainViewScope&) = delete;
  MainViewScope& operator=(const MainViewScope&) = delete;
};

// After an edit has gone out (the image is dirty and its name "Custom"),
// each path that names the working preset does so whole: the sync pass's
// "Custom" rule never finds the new name with the image still dirty, even
// while the window thread takes its time to show the name.
TEST_F(TransferTest, APathThatNamesTheWorkingPresetAfterAnEditKeepsTheName) {
  g_bChinese = 0;
  const std::string path = dir.File("Bar3.qjas");
  struct Case {
    const char* path;
    std::function<void()> before;  // after the edit, before the mark
    std::function<bool()> action;
    int current;                       // the program's current preset after
    std::optional<int> deviceCurrent;  // the device's
    std::optional<std::string> slot3;  // the device's stored preset 3 name
    std::vector<std::string> shown;    // names the path showed
  };
  const auto nothing = [] {};
  const auto storeBar3 = [&] {
    ASSERT_TRUE(view->StoreMachinePreset(3, "Bar3"));
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(Settle());
  };
  const auto nameSlot3 = [&] {
    rig->sim.Device().ModifyState([](CDevsimState& s) { s.SetName(3, "Bar3"); });
    CCriticalSectionGuard guard(g_csSendQueue);
    WriteTextField(g_Presets[2].abyName, PRESET_NAME_SIZE, "Bar3");
  };
  const auto writeFile = [&] {
    CCriticalSectionGuard guard(g_csSendQueue);
    PresetFileWriteAll(path, EncodePresetFile(g_CurPreset));
  };
  const auto saveAs = [&] { return view->StoreMachinePreset(3, "Bar3") != FALSE; };
  const auto loadSlot3 = [&] {
    view->LoadMachinePreset(3);
    return true;
  };
  const auto loadFile = [&] { return view->LoadPresetFileFrom(path, "Bar3") != FALSE; };
  const auto saveFile = [&] { return view->SavePresetFileTo(path, "Bar3") != FALSE; };
  const auto deleteSlot3 = [&] { return view->DeleteMachinePreset(3, FALSE) != FALSE; };
  const std::vector<Case> cases = {
      {"save as", nothing, saveAs, 3, 3, "Bar3", {"Bar3"}},
      {"machine preset load", nameSlot3, loadSlot3, 3, std::nullopt, "Bar3", {}},
      {"preset file load", writeFile, loadFile, 0, 0, std::nullopt, {"Bar3"}},
      {"preset file save", nothing, saveFile, 0, 0, std::nullopt, {"Bar3"}},
      {"delete of the current preset", storeBar3, deleteSlot3, 0, 0, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    Start(97);
    std::optional<MainViewScope> notices(std::in_place, view->Queue());
    rig->doc.GetKTVData().GetOutData(2)->SetDelay(99);
    ASSERT_TRUE(Settle());
    ASSERT_EQ(g_bPresetDirty, 1) << "the edit went out";
    ASSERT_EQ(NameIn(g_CurPreset.abyName), "Custom");
    c.before();
    if (HasFatalFailure()) return;
    mark = rig->RequestsWithoutPolls().size();
    const size_t customNotices = view->Queue().CountOf(WM_PRESET_CUSTOM);
    view->names.clear();
    view->nameDelayMs = 80;
    ASSERT_TRUE(c.action());
    ASSERT_TRUE(WaitIdle());
    ASSERT_TRUE(Settle());
    view->nameDelayMs = 0;

    const CDevsimState device = rig->sim.Device().State();
    EXPECT_EQ(NameIn(device.current.data()), "Bar3") << "the device's working name";
    EXPECT_EQ(NameIn(g_CurPreset.abyName), "Bar3") << "the program's working name";
    EXPECT_EQ(view->names, c.shown);
    EXPECT_EQ(g_SysData[SYS_CUR_PRESET], c.current);
    if (c.deviceCurrent) {
      EXPECT_EQ(device.sys[SYS_CUR_PRESET], *c.deviceCurrent);
    }
    if (c.slot3) {
      EXPECT_EQ(NameIn(device.stored[2].data()), *c.slot3);
    }
    for (const std::string& name : WorkingNameWrites(rig->RequestsWithoutPolls(), mark)) EXPECT_EQ(name, "Bar3");
    EXPECT_EQ(view->Queue().CountOf(WM_PRESET_CUSTOM), customNotices) << "no \"Custom\" notice";
    EXPECT_TRUE(rig->sim.Violations().empty()) << rig->sim.DescribeViolations();
    notices.reset();
    rig.reset();
  }
}

// ---- All presets read for a file -------------------------------------------------------

TEST_F(TransferTest, AllPresetsReadWritesTheDevicesPresetsToTheFile) {
  Start(71);
  const std::string path = dir.File("read.qjaa");
  view->chosenPath = path;
  ASSERT_TRUE(view->ReadAllPresetsToFile());
  EXPECT_EQ(rig->progress.GetUpper(), 84);
  ASSERT_TRUE(view->PumpUntil([&] { return view->fileWrites > 0; }));
  ASSERT_TRUE(WaitIdle());
  const std::vector<std::string> sent = NewRequests();
  ASSERT_EQ(sent.size(), 84u);
  EXPECT_EQ(sent.front(), Block(0xA2, 3, 0, 1));
  EXPECT_EQ(sent.back(), Block(0xA2, 4, 7, 6));
  const auto frames = rig->RequestsWithoutPolls();
  for (size_t i = mark; i < frames.size(); ++i) EXPECT_EQ(frames[i].Flag(), FRAME_FLAG_STORED) << i;
  AllPresetsContent content;
  ASSERT_TRUE(DecodeAllPresetsFile(PresetFileReadAll(path), content));
  const CDevsimState state = rig->sim.Device().State();
  for (int p = 1; p <= STORED_PRESET_COUNT; ++p) {
    EXPECT_TRUE(SameRecords(reinterpret_cast<const BYTE*>(&content.presets[p - 1]), state.stored[p - 1].data())) << p;
  }
}

TEST_F(TransferTest, CancelledOrDisconnectedReadQueuesNothing) {
  Start(73);
  view->chosenPath.reset();
  EXPECT_FALSE(view->ReadAllPresetsToFile());
  EXPECT_EQ(g_bBusy, 0);
  ASSERT_TRUE(rig->WaitQuiet());
  EXPECT_TRUE(NewRequests().empty());
  EXPECT_EQ(view->transferDialogs, dialogsAtMark);
}

// ---- Whole-channel sends ------------------------------------------------------------------

TEST_F(TransferTest, MusicChannelGoesOutOffThenWholeThenRestored) {
  Start(79);
  CMusic_InData* music = rig->doc.GetKTVData().GetMusicData(2);
  SetSwitchUnseenBySyncPass(*music);
  view->SendMusicChannel(2);
  ASSERT_TRUE(WaitRequests(5));
  ASSERT_TRUE(rig->WaitQuiet());
  std::vector<std::string> sent = NewRequests();
  sent.resize(5);  // the sync pass may follow with the "Custom" name
  EXPECT_EQ(sent,
            (std::vector<std::string>{Block(0xA1, 9, SYS_SUB_BLOCK_B, 0), Block(0xA1, 3, 2, 0), Block(0xA1, 3, 2, 0),
                                      Block(0xA1, 3, 2, 0), Block(0xA1, 9, SYS_SUB_BLOCK_B, 0)}));
  const auto writes = rig->sim.Requests(DevsimMatch::ItemWrite(3, 2));
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[0].Flag(), 31);
  EXPECT_EQ(writes[0].DataLength(), static_cast<size_t>(ITEM_SIZE));
  EXPECT_EQ(writes[0].Data()[3], 0);  // switched off
  EXPECT_EQ(writes[1].DataLength(), static_cast<size_t>(MUSIC_RECORD_SIZE));
  EXPECT_EQ(writes[2].Flag(), 31);
  EXPECT_EQ(writes[2].Data()[3], 1);  // as it was
  EXPECT_EQ(music->GetOn(), 1);
  EXPECT_EQ(music->GetBasicStamp(), 0);
}

TEST_F(TransferTest, OutputChannelGoesOutWithoutMasterFraming) {
  Start(83);
  CKTV_OutData* output = rig->doc.GetKTVData().GetOutData(5);
  SetSwitchUnseenBySyncPass(*output);
  view->SendOutputChannels({5});
  ASSERT_TRUE(WaitRequests(3));
  ASSERT_TRUE(rig->WaitQuiet());
  std::vector<std::string> sent = NewRequests();
  sent.resize(3);
  EXPECT_EQ(sent, (std::vector<std::string>{Block(0xA1, 4, 5, 0), Block(0xA1, 4, 5, 0), Block(0xA1, 4, 5, 0)}));
  const auto writes = rig->sim.Requests(DevsimMatch::ItemWrite(4, 5));
  ASSERT_EQ(writes.size(), 3u);
  EXPECT_EQ(writes[1].DataLength(), static_cast<size_t>(OUT_RECORD_SIZE));
  EXPECT_EQ(output->GetOn(), 1);
  EXPECT_EQ(output->GetBasicStamp(), 0);
}

TEST_F(TransferTest, NothingIsQueuedWithoutALink) {
  CConnectRig offline;
  offline.view->SetModelRoot(&offline.doc.GetKTVData());
  offline.view->WritePresetToDevice(0, FALSE);
  offline.view->WritePresetToDevice(3, TRUE);
  offline.view->DownloadAllPresets();
  offline.view->SendMusicChannel(0);
  offline.view->SendOutputChannels({0});
  EXPECT_FALSE(offline.view->ReadAllPresetsToFile());
  EXPECT_EQ(offline.view->Command().GetSendCount(), 0);
  EXPECT_EQ(g_bBusy, 0);
}

// ---- Batches as queued ------------------------------------------------------------------

struct QueuedRecord {
  std::string frame;  // "A1 3/02 p0"
  int pos;
  bool stepNotify;
  bool lastInBatch;
};

// Empties the view's queue, head first.
std::vector<QueuedRecord> TakeQueue(CBareLinkView& view) {
  std::vector<QueuedRecord> out;
  CCriticalSectionGuard guard(g_csSendQueue);
  while (CSendData* head = view.Command().GetHeadSendData()) {
    const std::vector<BYTE>& f = head->GetFrame();
    char text[32];
    std::snprintf(text, sizeof text, "%02X %X/%02X p%d", f[FRAME_POS_COMMAND], f[FRAME_POS_TYPE], f[FRAME_POS_CHANNEL],
                  f[FRAME_POS_PRESET]);
    out.push_back({text, head->GetProgressPos(), head->IsStepNotify(g_nLinkMode) != FALSE,
                   head->IsLastInBatch(g_nLinkMode) != FALSE});
    view.Command().RemoveHead();
  }
  return out;
}

TEST_F(TransferTest, BatchesCarryTheirPositionsAndFlags) {
  CConnectRig offline;
  TransferView* v = QueuedOnlyView(offline);

  // Single-preset file load: master off, name 0, music 1-6, outputs 7-14, master on.
  v->WritePresetToDevice(0, FALSE);
  std::vector<QueuedRecord> q = TakeQueue(*v);
  ASSERT_EQ(q.size(), 17u);
  EXPECT_EQ(q.front().frame, "A1 9/05 p0");
  EXPECT_EQ(q.back().frame, "A1 9/05 p0");
  for (int i = 1; i <= 15; ++i) EXPECT_EQ(q[i].pos, i - 1) << i;
  EXPECT_EQ(q[15].frame, "A1 4/07 p0");
  EXPECT_TRUE(q[15].stepNotify);
  for (size_t i = 0; i < q.size(); ++i) {
    if (i != 15) {
      EXPECT_FALSE(q[i].stepNotify || q[i].lastInBatch) << i;
    }
  }
  EXPECT_EQ(offline.progress.GetUpper(), 14);
  EXPECT_EQ(g_bBusy, 1);

  // Machine store: name p, name 0, current preset, music, outputs; no master framing.
  v->OnQueueIdle();
  v->WritePresetToDevice(3, TRUE);
  q = TakeQueue(*v);
  ASSERT_EQ(q.size(), 17u);
  EXPECT_EQ(q[0].frame, "A1 9/00 p3");
  EXPECT_EQ(q[1].frame, "A1 9/00 p0");
  EXPECT_EQ(q[2].frame, "A1 9/34 p0");
  for (int i = 0; i < 17; ++i) EXPECT_EQ(q[i].pos, i) << i;
  EXPECT_EQ(q[16].frame, "A1 4/07 p3");
  EXPECT_TRUE(q[16].stepNotify);
  EXPECT_EQ(offline.progress.GetUpper(), 16);
  EXPECT_EQ(g_SysData[SYS_CUR_PRESET], 3);

  // Everything: 108 frames, 104 counted, the last counted one step-notify.
  v->DownloadAllPresets();
  q = TakeQueue(*v);
  ASSERT_EQ(q.size(), 108u);
  for (int i = 2; i < 106; ++i) EXPECT_EQ(q[i].pos, i - 2) << i;
  EXPECT_TRUE(q[105].stepNotify);
  EXPECT_EQ(q[105].frame, "A1 4/07 p6");
  EXPECT_EQ(offline.progress.GetUpper(), 104);
  int notifies = 0;
  for (const QueuedRecord& r : q) notifies += r.stepNotify ? 1 : 0;
  EXPECT_EQ(notifies, 1);

  // The read for a file: 84 requests, positions 0-83, the last one ends the batch.
  v->chosenPath = dir.File("x.qjaa");
  ASSERT_TRUE(v->ReadAllPresetsToFile());
  q = TakeQueue(*v);
  ASSERT_EQ(q.size(), 84u);
  for (int i = 0; i < 84; ++i) {
    EXPECT_EQ(q[i].pos, i);
    EXPECT_EQ(q[i].lastInBatch, i == 83) << i;
    EXPECT_FALSE(q[i].stepNotify);
  }
  EXPECT_EQ(q.front().frame, "A2 3/00 p1");
  EXPECT_EQ(offline.progress.GetUpper(), 84);
  g_nLinkMode = 0;
}

// The window shows a new name only once the send queue is free again, so a
// slow window never holds up the link.
TEST_F(TransferTest, ANewNameIsShownWithTheSendQueueFree) {
  CConnectRig offline;
  TransferView* v = QueuedOnlyView(offline);
  v->checkNameLock = true;
  for (const PresetPath& c : PresetPaths(*v, 5)) {
    SCOPED_TRACE(c.path);
    v->nameLockFree.clear();
    ASSERT_TRUE(c.action());
    ASSERT_FALSE(v->nameLockFree.empty()) << "a name was shown";
    for (bool free : v->nameLockFree) EXPECT_TRUE(free);
    TakeQueue(*v);
  }
  g_nLinkMode = 0;
}

// While the device's data are being read (the start-up read, a machine
// preset's read) a save as, and a file load that would go to the device,
// are refused with the reason: each would be packed from values the queued
// replies are about to replace.
TEST_F(TransferTest, WhileTheDevicesDataAreReadASaveAsOrAFileLoadIsRefusedAndSaysWhy) {
  CConnectRig offline;
  TransferView* v = QueuedOnlyView(offline);
  g_bChinese = 0;
  std::memcpy(g_DevVersion, SUPPORTED_DEVICE_VERSION, 8);
  const struct {
    const char* read;
    std::function<void()> start;
  } reads[] = {
      {"a machine preset's read",
       [&] {
         v->EnterPhaseForTests(LinkPhase::Online);
         v->LoadMachinePreset(2);
       }},
      {"the start-up read",
       [&] {
         v->EnterPhaseForTests(LinkPhase::Connecting);
         v->OnLinkMessage(WM_VERSION_CHECK, 0, 0);
       }},
  };
  for (const auto& r : reads) {
    SCOPED_TRACE(r.read);
    r.start();
    const int queued = v->Command().GetSendCount();
    ASSERT_GT(queued, 0) << "the read is queued";
    const PresetImage working = g_CurPreset;
    const std::string slot3 = BytesToString(g_Presets[2].abyName, PRESET_NAME_SIZE);
    for (const PresetPath& c : PresetPaths(*v, 7)) {
      if (!c.sends) continue;
      SCOPED_TRACE(c.path);
      v->ClearRecords();
      EXPECT_FALSE(c.action());
      EXPECT_EQ(v->MsgTexts(),
                std::vector<std::string>{
                    "The device's data are being read: try again when the data transmission has ended."});
      EXPECT_EQ(v->Command().GetSendCount(), queued) << "something was queued behind the read";
      EXPECT_EQ(BytesToString(g_Presets[2].abyName, PRESET_NAME_SIZE), slot3);
      EXPECT_EQ(std::memcmp(g_CurPreset.Bytes(), working.Bytes(), PRESET_IMAGE_SIZE), 0)
          << "the working preset changed";
    }
    TakeQueue(*v);
  }
  g_nLinkMode = 0;
}

// ---- Preset names --------------------------------------------------------------------------

TEST_F(TransferTest, NameDisplayRules) {
  CConnectRig offline;
  offline.view = std::make_unique<TransferView>();
  auto* v = static_cast<TransferView*>(offline.view.get());
  struct Case {
    const char* image;
    int chinese;
    int preset;
    std::string refresh;  // RefreshPresetName
    std::string current;  // ShowCurrentPresetName
  };
  const std::vector<Case> cases = {
      {"Custom", 0, 0, "Custom", "Custom"},
      {"Custom", 1, 0, "自定义", "自定义"},
      {"Custom", 1, 2, "Custom", "自定义"},
      {"Live", 1, 0, "Live", "Live"},
      {"", 0, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.image) + " cn=" + std::to_string(c.chinese));
    WriteTextField(g_CurPreset.abyName, PRESET_NAME_SIZE, c.image);
    g_bChinese = c.chinese;
    g_SysData[SYS_CUR_PRESET] = static_cast<BYTE>(c.preset);
    g_bNameChanged = 0;
    v->names.clear();
    v->RefreshPresetName();
    EXPECT_EQ(g_bNameChanged, 0);
    v->ShowCurrentPresetName();
    EXPECT_EQ(g_bNameChanged, 1);
    v->ShowPresetName(FALSE);
    EXPECT_EQ(g_bNameChanged, 0);
    ASSERT_EQ(v->names.size(), 3u);
    EXPECT_EQ(v->names[0], c.refresh);
    EXPECT_EQ(v->names[1], c.current);
    EXPECT_EQ(v->names[2], c.image);
  }
  g_bChinese = 1;
  v->names.clear();
  EXPECT_EQ(v->OnPresetCustom(0, 0), 0);
  EXPECT_EQ(v->names, std::vector<std::string>{"自定义"});
  g_bChinese = 0;
  v->OnPresetCustom(0, 0);
  EXPECT_EQ(v->names.back(), "Custom");
  EXPECT_EQ(g_bNameChanged, 1);
  // The sync pass posts the notice; the view's message routing handles it.
  g_bNameChanged = 0;
  v->names.clear();
  EXPECT_TRUE(v->OnLinkMessage(WM_PRESET_CUSTOM, 0, 0));
  EXPECT_EQ(v->names, std::vector<std::string>{"Custom"});
  EXPECT_EQ(g_bNameChanged, 1);
}

// The working preset's name from a file title: the form shows what the
// image holds and the device is sent, the default name in the program's
// language when the title leaves the device nothing it can hold.
TEST_F(TransferTest, PresetNameFromATitle) {
  CConnectRig offline;
  offline.view = std::make_unique<TransferView>();
  auto* v = static_cast<TransferView*>(offline.view.get());
  struct Case {
    std::string title;
    bool chinese;
    std::string shown;
    std::string image;
  };
  const std::string party = "Party\xf0\x9f\x8e\x89\xf0\x9f\x87\xa8\xf0\x9f\x87\xb3x";
  const std::vector<Case> cases = {
      {"ABCDEFGHIJKLMNOP", false, "ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},
      {"Rock", true, "Rock", "Rock"},
      {"中文名字", false, "中文名字", "中文名字"},
      {"摇滚派对现场版本", true, "摇滚派对现场", "摇滚派对现场"},  // six whole characters: 12 of 13 bytes
      {party, false, "Partyx", "Partyx"},
      {"", false, "Custom", "Custom"},
      {"\xf0\x9f\x8e\x89", true, "自定义", "Custom"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    g_bChinese = c.chinese;
    v->names.clear();
    g_bNameChanged = 0;
    v->SetPresetName(c.title);
    ASSERT_EQ(v->names.size(), 1u);
    EXPECT_EQ(v->names[0], c.shown);
    EXPECT_EQ(BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE), c.image);
    EXPECT_EQ(g_strPresetName, c.image);
    EXPECT_EQ(g_bNameChanged, 1);
  }
  g_bChinese = 0;
}

}  // namespace

}  // namespace KTV_SUITE_ID
