// The output map of the running program against the simulator: reset
// (Emptied, Default, Cancel) through its question, save and load of .qjac
// files through the file dialogs, the map lock and its questions, the L/R
// link in both directions and its end when the map unlocks; and every
// malformed map file refused with nothing changed and nothing sent.
#include "OutputOnDevice.h"

#include "model/OutCopySource.h"
#include "model/PresetFileFormat.h"
#include "pages/All_Link_Dlg.h"
#include "protocol/CrossoverRecord.h"
#include "shell/ReMap_Dlg.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"

#include <cstring>
#include <fstream>
#include <functional>
#include <map>

namespace KTV_SUITE_ID {

namespace {

namespace ids = OutputDlgIds;

using namespace outputkit;

std::vector<BYTE> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<BYTE>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

void WriteFile(const std::string& path, const std::vector<BYTE>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Front-left tweeter and woofer on outputs 1 and 2, their front-right
// mirrors on 3 and 4: two left/right pairs.
class OutputMapEndToEnd : public OutputOnDevice {
protected:
  void PrepareDevice(CDevsimState& s) override {
    const int roles[OUT_CHANNEL_COUNT] = {1, 3, 7, 9, 0, 0, 0, 0};
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) s.sys[SYS_OUT_ROLES + o] = static_cast<BYTE>(roles[o]);
  }
  void Press(int id) { Click(pagekit::Control<CBitButton>(*page, id)); }
  // The whole map as the view sends it: the master off, the roles, each
  // output's crossover, the master on.
  static std::vector<std::string> WholeMap() {
    std::vector<std::string> frames{"A1 9/5", "A1 9/6"};
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) frames.push_back("A1 4/" + std::to_string(o) + " i32");
    frames.push_back("A1 9/5");
    return frames;
  }
  // The reset question answered by a click on one of its buttons.
  std::function<void(CDialogWindow&)> ResetAnswer(int button) {
    return [button](CDialogWindow& d) {
      auto* q = dynamic_cast<CReMap_Dlg*>(&d);
      ASSERT_NE(q, nullptr);
      CBitButton& b = button == IDOK ? q->EmptyButton() : button == IDCANCEL ? q->CancelButton() : q->DefaultButton();
      Click(b);
    };
  }
  // Every output's crossover the device holds equals the model's.
  void ExpectDeviceCrossovers() {
    const CDevsimState s = sim->Device().State();
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
      std::vector<BYTE> model(ITEM_SIZE);
      Out(o).GetDisplayedCrossover().ToBytes(model.data());
      const BYTE* at = s.current.data() + OutItemOffset(o, ITEM_CROSSOVER);
      EXPECT_EQ(std::vector<BYTE>(at, at + ITEM_SIZE), model) << "output " << o + 1;
    }
  }

  CPlatformTempDir folder;
};

struct MapCase {
  const char* name;
  std::function<void()> act;
  std::vector<int> roles;
  std::vector<std::string> frames;
  int locked;
};

TEST_F(OutputMapEndToEnd, ResetSaveAndLoadSendTheWholeMapAndLeaveItUnlocked) {
  const std::string path = folder.Path() + "/map.qjac";
  const std::vector<int> defaults{6, 12, 15, 18, 22, 23, 0, 0};
  const std::vector<int> empty(OUT_CHANNEL_COUNT, 0);
  const auto reset = [this](int button) {
    return [this, button] {
      CAnsweringModalPresenter dialogs(ResetAnswer(button));
      Press(ids::IDC_MAP_RESET);
      ASSERT_EQ(dialogs.dialogsRun, std::vector<int>{IDD_REMAP});
    };
  };
  const auto lock = [this] {
    rig->presenter.Answer(IDYES);
    Press(ids::IDC_MAP_LOCK);
  };
  const auto save = [this, path] {
    CAnsweringFilePresenter files({path});
    Press(ids::IDC_MAP_SAVE);
  };
  const auto load = [this, path] {
    CAnsweringFilePresenter files({path});
    Press(ids::IDC_MAP_LOAD);
  };
  const auto roleOfOutput1 = [this](int role) {
    return [this, role] {
      CAnsweringMenuPresenter menus(SPK_ROLE_MENU_BASE + role);
      Click(page->Strip(0).RoleButton());
    };
  };
  const MapCase cases[] = {
      {"reset, Cancel", reset(IDCANCEL), {1, 3, 7, 9, 0, 0, 0, 0}, {}, 0},
      {"reset, Emptied", reset(IDOK), empty, WholeMap(), 0},
      {"lock refused without a role", lock, empty, {}, 0},
      {"reset, Default", reset(IDC_REMAP_DEFAULT), defaults, WholeMap(), 0},
      {"lock", lock, defaults, {}, 1},
      {"unlock", lock, defaults, {}, 0},
      {"lock again", lock, defaults, {}, 1},
      {"reset, Emptied, on a locked map", reset(IDOK), empty, WholeMap(), 0},
      {"reset, Default", reset(IDC_REMAP_DEFAULT), defaults, WholeMap(), 0},
      {"save", save, defaults, {}, 0},
      {"output 1 without a role",
       roleOfOutput1(0),
       {0, 12, 15, 18, 22, 23, 0, 0},
       {"A1 9/5", "A1 9/6", "A1 4/0 i32", "A1 9/5"},
       0},
      {"lock", lock, {0, 12, 15, 18, 22, 23, 0, 0}, {}, 1},
      {"load, on a locked map", load, defaults, WholeMap(), 0},
  };
  for (const MapCase& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(WaitUntilQuiet());
    rig->presenter.Clear();
    const size_t mark = sim->Requests().size();
    c.act();
    ASSERT_TRUE(PumpUntil([&] { return ModelRoles() == c.roles; }));
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(Transfers(mark), c.frames);
    EXPECT_EQ(DeviceRoles(), c.roles);
    EXPECT_EQ(g_bMapLock, c.locked);
    EXPECT_EQ(pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK).GetCheck(), c.locked ? TRUE : FALSE);
    for (int o = 0; o < COutputDlg::SHOWN_STRIPS; ++o) {
      EXPECT_EQ(page->Strip(o).RoleButton().GetWindowText(), COutRoute_Dlg::RoleName(c.roles[o])) << o;
    }
    // What a device read showed of a tweeter's crossover goes out only with the whole map.
    if (!c.frames.empty()) ExpectDeviceCrossovers();
  }
  // The refusal named the empty map; the saved file holds the default roles.
  const std::vector<BYTE> file = ReadFile(path);
  ASSERT_EQ(file.size(), OUTPUT_MAP_FILE_SIZE);
  EXPECT_EQ(std::vector<int>(file.begin() + 10, file.begin() + 18), defaults);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

TEST_F(OutputMapEndToEnd, TheLockAsksItsQuestionsAndRefusesAnEmptyMap) {
  // Locked: every strip's role button is closed.
  rig->presenter.Answer(IDYES);
  Press(ids::IDC_MAP_LOCK);
  EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Whether locking output map?"});
  ASSERT_EQ(g_bMapLock, 1);
  EXPECT_FALSE(page->Strip(0).RoleButton().isEnabled());
  // Unlock answered No: still locked.
  rig->presenter.Clear();
  rig->presenter.Answer(IDNO);
  Press(ids::IDC_MAP_LOCK);
  EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Whether unlocked output map?"});
  EXPECT_EQ(g_bMapLock, 1);
  EXPECT_TRUE(pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK).GetCheck());
  rig->presenter.Answer(IDYES);
  Press(ids::IDC_MAP_LOCK);
  ASSERT_EQ(g_bMapLock, 0);
  // No role anywhere: locking is refused.
  for (int o = 0; o < 4; ++o) {
    CAnsweringMenuPresenter menus(SPK_ROLE_MENU_BASE);
    Click(page->Strip(o).RoleButton());
  }
  ASSERT_TRUE(PumpUntil([&] { return !SpkRoleAnyAssigned(); }));
  rig->presenter.Clear();
  Press(ids::IDC_MAP_LOCK);
  EXPECT_EQ(rig->presenter.Texts(),
            std::vector<std::string>{"All output map is empty, the output map could not be locked."});
  EXPECT_EQ(g_bMapLock, 0);
  EXPECT_FALSE(pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK).GetCheck());
}

// The L/R link: the chosen side's outputs are copied onto their mirrors
// (each sent whole, the master held off), the mirrors join their sources'
// link groups, the map locks; unlocking the map unlinks every output.
TEST_F(OutputMapEndToEnd, TheLrLinkCopiesEachPairOneWayAndUnlockingTheMapUnlinks) {
  struct Direction {
    int radio;
    int source[2];
    int target[2];
  } directions[] = {{0, {0, 1}, {2, 3}}, {1, {2, 3}, {0, 1}}};
  for (const Direction& d : directions) {
    SCOPED_TRACE(d.radio);
    Out(d.source[0]).GetEQBand(4)->SetGainCode(170 + d.radio);
    Out(d.source[1]).SetLimThreshold(static_cast<short>(100 + d.radio));
    ASSERT_TRUE(WaitUntilQuiet());
    const size_t mark = sim->Requests().size();
    CAnsweringModalPresenter dialogs([&](CDialogWindow& w) {
      auto* q = dynamic_cast<CAll_Link_Dlg*>(&w);
      ASSERT_NE(q, nullptr);
      Click(d.radio ? q->SecondRadio() : q->FirstRadio());
      Click(q->OkButton());
    });
    Press(ids::IDC_LINK_LR);
    ASSERT_EQ(dialogs.dialogsRun, std::vector<int>{IDD_ALL_LINK});
    EXPECT_EQ(g_bLinkLR, 1);
    EXPECT_TRUE(pagekit::Control<CBitButton>(*page, ids::IDC_LINK_LR).GetCheck());
    EXPECT_EQ(g_bMapLock, 1);
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(g_nOutLinkGroup[d.target[i]], d.source[i]);
    }
    EXPECT_EQ(Out(d.target[0]).GetEQBand(4)->GetGainCode(), 170 + d.radio);
    ASSERT_TRUE(WaitUntilQuiet());
    const std::vector<std::string> whole{
        "A1 9/5", "A1 4/" + std::to_string(std::min(d.target[0], d.target[1])) + " n296",
        "A1 4/" + std::to_string(std::max(d.target[0], d.target[1])) + " n296", "A1 9/5"};
    EXPECT_EQ(Transfers(mark), whole);
    // The current output's linked strips are highlighted with it.
    const bool currentLinked = IsOutputLinked(g_nCurOutCh) != FALSE;
    EXPECT_EQ(pagekit::Control<CBitButton>(*page, ids::IDC_LINK_MARK).isVisibleTo(page), currentLinked);
    // Unlocking the map unlinks every output.
    rig->presenter.Answer(IDYES);
    Press(ids::IDC_MAP_LOCK);
    ASSERT_EQ(g_bMapLock, 0);
    EXPECT_EQ(g_bLinkLR, 0);
    EXPECT_FALSE(pagekit::Control<CBitButton>(*page, ids::IDC_LINK_LR).GetCheck());
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) EXPECT_FALSE(IsOutputLinked(o)) << o;
    EXPECT_FALSE(pagekit::Control<CBitButton>(*page, ids::IDC_LINK_MARK).isVisibleTo(page));
  }
  // Without a left/right pair there is nothing to link.
  for (int o : {2, 3}) {
    CAnsweringMenuPresenter menus(SPK_ROLE_MENU_BASE);
    Click(page->Strip(o).RoleButton());
  }
  ASSERT_TRUE(PumpUntil([] { return SpkRoleOf(3) == 0; }));
  rig->presenter.Clear();
  CAnsweringModalPresenter dialogs;
  Press(ids::IDC_LINK_LR);
  EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"No link L&R output !"});
  EXPECT_TRUE(dialogs.dialogsRun.empty());
  EXPECT_EQ(g_bLinkLR, 0);
}

// A damaged or crafted map file is refused whole with the read error: the
// roles, the crossovers and the device stay as they were.
TEST_F(OutputMapEndToEnd, EveryMalformedMapFileIsRefusedWithNothingChangedAndNothingSent) {
  const std::string good = folder.Path() + "/good.qjac";
  {
    CAnsweringFilePresenter files({good});
    Press(ids::IDC_MAP_SAVE);
  }
  const std::vector<BYTE> valid = ReadFile(good);
  ASSERT_EQ(valid.size(), OUTPUT_MAP_FILE_SIZE);
  // Offsets: length byte and "MQ-T3_Map" (10 bytes), 8 roles, 8 entries of
  // high-pass frequency, slope, type, low-pass frequency, slope, type.
  struct Damage {
    const char* name;
    std::function<void(std::vector<BYTE>&)> change;
  } damages[] = {
      {"wrong magic", [](std::vector<BYTE>& f) { f[3] = 'x'; }},
      {"cut short", [](std::vector<BYTE>& f) { f.pop_back(); }},
      {"too long", [](std::vector<BYTE>& f) { f.push_back(0); }},
      {"empty", [](std::vector<BYTE>& f) { f.clear(); }},
      {"role 25", [](std::vector<BYTE>& f) { f[10 + 2] = 25; }},
      {"role 255", [](std::vector<BYTE>& f) { f[10 + 5] = 255; }},
      {"high-pass slope 9", [](std::vector<BYTE>& f) { f[18 + 8 * 1 + 2] = 9; }},
      {"low-pass cut type 3", [](std::vector<BYTE>& f) { f[18 + 8 * 3 + 7] = 3; }},
      {"high-pass at 0 Hz",
       [](std::vector<BYTE>& f) {
         f[18 + 8 * 4] = 0;
         f[18 + 8 * 4 + 1] = 0;
       }},
      {"low-pass at 65535 Hz",
       [](std::vector<BYTE>& f) {
         f[18 + 8 * 5 + 4] = 0xFF;
         f[18 + 8 * 5 + 5] = 0xFF;
       }},
  };
  const std::vector<int> roles = ModelRoles();
  CrossoverRecord xovers[OUT_CHANNEL_COUNT];
  std::copy(std::begin(g_OutXover), std::end(g_OutXover), xovers);
  std::vector<std::vector<BYTE>> crossovers;
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
    std::vector<BYTE> bytes(ITEM_SIZE);
    Out(o).GetDisplayedCrossover().ToBytes(bytes.data());
    crossovers.push_back(bytes);
  }
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  for (const Damage& d : damages) {
    SCOPED_TRACE(d.name);
    std::vector<BYTE> bytes = valid;
    d.change(bytes);
    const std::string path = folder.Path() + "/bad.qjac";
    WriteFile(path, bytes);
    rig->presenter.Clear();
    CAnsweringFilePresenter files({path});
    Press(ids::IDC_MAP_LOAD);
    EXPECT_EQ(rig->presenter.Texts(), std::vector<std::string>{"Read output map error!"});
    EXPECT_EQ(ModelRoles(), roles);
    for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) {
      EXPECT_EQ(g_SysData[SYS_OUT_ROLES + o], roles[o]) << o;
      EXPECT_EQ(std::memcmp(&g_OutXover[o], &xovers[o], sizeof xovers[o]), 0) << o;
      std::vector<BYTE> now(ITEM_SIZE);
      Out(o).GetDisplayedCrossover().ToBytes(now.data());
      EXPECT_EQ(now, crossovers[o]) << o;
    }
  }
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(Transfers(mark).empty());
}

// A role the file gives twice stays with the first output that has it.
TEST_F(OutputMapEndToEnd, ARoleTheFileRepeatsStaysWithTheFirstOutput) {
  OutputMapContent content;
  const BYTE roles[OUT_CHANNEL_COUNT] = {2, 8, 2, 22, 8, 0, 0, 0};
  std::copy(std::begin(roles), std::end(roles), content.roles.begin());
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) content.xover[o] = Out(o).GetCrossover();
  const std::string path = folder.Path() + "/twice.qjac";
  WriteFile(path, EncodeOutputMapFile(content));
  CAnsweringFilePresenter files({path});
  Press(ids::IDC_MAP_LOAD);
  const std::vector<int> expected{2, 8, 0, 22, 0, 0, 0, 0};
  ASSERT_EQ(ModelRoles(), expected);
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(DeviceRoles(), expected);
}

// A map file that gives its tweeters a 200 Hz high-pass: the tweeters take
// the 1000 Hz floor a role chosen by hand keeps, the woofers the file's
// 200 Hz. Every crossover the device receives is the raised one, and the
// page, the model and the device agree byte for byte.
TEST_F(OutputMapEndToEnd, AMapFilesTweeterBelowTheFloorReachesTheDeviceAtTheFloor) {
  OutputMapContent content;
  const BYTE roles[OUT_CHANNEL_COUNT] = {1, 3, 7, 9, 0, 0, 0, 0};
  std::copy(std::begin(roles), std::end(roles), content.roles.begin());
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) content.xover[o] = CrossoverRecord{200, 1, 1, 20000, 1, 1};
  const std::string path = folder.Path() + "/low_tweeters.qjac";
  WriteFile(path, EncodeOutputMapFile(content));
  ASSERT_EQ(g_nCurOutCh, 0) << "the page shows the first tweeter";
  ASSERT_TRUE(WaitUntilQuiet());
  const size_t mark = sim->Requests().size();
  {
    CAnsweringFilePresenter files({path});
    Press(ids::IDC_MAP_LOAD);
  }
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(Transfers(mark), WholeMap());
  const std::map<int, int> highPass{{0, 1000}, {1, 200}, {2, 1000}, {3, 200}};
  for (const DevsimFrame& f : OutputWrites(mark, ITEM_CROSSOVER)) {
    if (highPass.count(f.Sub())) {
      EXPECT_EQ(U16(f.DataBytes(), 0), highPass.at(f.Sub())) << "output " << f.Sub() + 1;
    }
  }
  const CDevsimState s = sim->Device().State();
  for (const auto& [output, hz] : highPass) {
    EXPECT_EQ(Out(output).GetDisplayedCrossover().wHighFreq, hz) << "output " << output + 1;
    const BYTE* held = s.current.data() + OutItemOffset(output, ITEM_CROSSOVER);
    EXPECT_EQ(held[0] | (held[1] << 8), hz) << "output " << output + 1;
  }
  ExpectDeviceCrossovers();
  EXPECT_EQ(pagekit::Control<CNumSpin>(*page, ids::IDC_HP_SPIN).GetPos(), 1000);
  EXPECT_EQ(pagekit::Control<CNumEdit>(*page, ids::IDC_HP_FREQ).GetWindowText(), "1000Hz");
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// After a file load the lock is checked: a locked map with no role left
// unlocks; a locked page showing an output without a role shows the first
// output that has one.
TEST_F(OutputMapEndToEnd, AFileLoadChecksTheLock) {
  const std::string path = folder.Path() + "/preset.qjas";
  ASSERT_TRUE(View().SavePresetFileTo(path, "preset"));
  rig->presenter.Answer(IDYES);
  Press(ids::IDC_MAP_LOCK);
  ASSERT_EQ(g_bMapLock, 1);
  // Output 1 has lost its role meanwhile; output 2 keeps the front-left woofer.
  SpkRoleSetOutput(0, SPK_ROLE_NONE);
  ASSERT_TRUE(View().LoadPresetFileFrom(path, "preset"));
  EXPECT_EQ(g_bMapLock, 1);
  EXPECT_EQ(g_nCurOutCh, 1);
  EXPECT_EQ(page->CurrentOutput(), &Out(1));
  // No role anywhere: the lock ends.
  for (int o = 0; o < OUT_CHANNEL_COUNT; ++o) SpkRoleSetOutput(o, SPK_ROLE_NONE);
  ASSERT_TRUE(View().LoadPresetFileFrom(path, "preset"));
  EXPECT_EQ(g_bMapLock, 0);
  EXPECT_FALSE(pagekit::Control<CBitButton>(*page, ids::IDC_MAP_LOCK).GetCheck());
  ASSERT_TRUE(WaitOnline()) << "the load's transfer covers the page until it ends";
  for (int o = 0; o < COutputDlg::SHOWN_STRIPS; ++o) EXPECT_TRUE(page->Strip(o).RoleButton().isEnabled()) << o;
}

}  // namespace

}  // namespace KTV_SUITE_ID
