// What the user does while the program reads a device that has just come
// back (plugged in again, the program connecting by itself) changes nothing
// the read is about to replace: the preset manager and the advanced
// settings, open across the connect, act on the device only once its data
// are in, and a question or file dialog answered meanwhile is refused. After
// the read the program and the device hold the same values, names included.
#include "DeviceDialogRig.h"

#include "model/KTV_Data.h"
#include "model/SystemBytes.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/MenuBuilder.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/SaveDlg.h"
#include "support/PlatformTempDir.h"
#include "support/PresetFileFixtures.h"

#include <gmock/gmock.h>

#include <cstring>
#include <random>

namespace KTV_SUITE_ID {

namespace {

const char* const kStoredNames[STORED_PRESET_COUNT] = {"Rock", "Pop", "Stage", "Jazz", "Lounge", "Club"};
// Time B (system byte 10) the device starts with, and the one another
// program gives it while it is away: the program still holds the first.
constexpr int kTimeBByte = 10;
constexpr BYTE kTimeBBefore = 50;
constexpr BYTE kTimeBMeanwhile = 63;
// How long the device holds back the first name of the read: everything
// the read asks after it waits behind it.
constexpr int kHeldMs = 1000;

}  // namespace

class StartupReadActions : public DeviceDialogTest {
protected:
  void PrepareDevice(CDevsimState& state) override {
    NameStoredPresets(state, kStoredNames);
    state.sys[kTimeBByte] = kTimeBBefore;
  }
  void SetUp() override {
    DeviceDialogTest::SetUp();
    g_bChinese = 0;
    rig->presenter.Clear();
  }

  // The device is pulled and plugged in again, another program having
  // changed its Time B meanwhile; the program connects by itself and
  // starts the read, whose first name the device answers late, so that
  // what the test does next happens while the read is under way.
  void StartTheReadHeldBack() {
    ASSERT_TRUE(Unplug());
    sim->Device().ModifyState([](CDevsimState& s) { s.sys[kTimeBByte] = kTimeBMeanwhile; });
    DevsimFaultRule hold;
    hold.match = DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME);
    hold.fault = DevsimFault::Delay;
    hold.delayMs = kHeldMs;
    sim->Device().AddFault(hold);
    const size_t asked = NameReads();
    sim->PlugHid();
    ASSERT_TRUE(PumpUntil([&] { return NameReads() > asked; })) << "the program did not read the device again";
    readStarted = true;
  }
  size_t NameReads() const { return sim->Requests(DevsimMatch::SystemRead(SYS_SUB_PRESET_NAME)).size(); }

  // The read is in and everything sent since has reached the device.
  void WaitForTheReadAndQuiet() {
    ASSERT_TRUE(readStarted) << "the action ran without the read under way";
    ASSERT_TRUE(WaitOnline());
    ASSERT_TRUE(WaitUntilQuiet());
  }

  // The name entry gets `name` typed and OK clicked.
  void AnswerEntryWith(const std::string& name) {
    answers.On<CSaveDlg>([name](CSaveDlg& entry) {
      ASSERT_TRUE(ShowActive(&entry));
      RetypeText(entry.NameEdit(), name);
      Click(entry.OkButton());
    });
  }
  bool readStarted = false;

public:
  // The manager open across the connect: its own controls.
  static void DeleteByItsButton(StartupReadActions& t) {
    t.RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) {
      t.StartTheReadHeldBack();
      t.rig->presenter.Answer(IDYES);
      ClickRow(dlg, 4);
      Click(dlg.ActionButton());
      t.WaitForTheReadAndQuiet();
    });
  }

  static void LoadByDoubleClick(StartupReadActions& t) {
    t.RunManager(PRESET_MODE_LOAD, [&](CProgramDlg& dlg) {
      t.StartTheReadHeldBack();
      DoubleClickRow(dlg, 2);
      t.WaitForTheReadAndQuiet();
    });
  }

  static void SaveAsIntoASlot(StartupReadActions& t, int slot, const std::string& name) {
    t.AnswerEntryWith(name);
    t.RunManager(PRESET_MODE_SAVE, [&](CProgramDlg& dlg) {
      t.StartTheReadHeldBack();
      DoubleClickRow(dlg, slot);
      t.WaitForTheReadAndQuiet();
    });
  }

  // The question asked before the device came back, answered Yes during the read.
  static void DeleteAnsweredDuringTheRead(StartupReadActions& t) {
    t.rig->presenter.Answer(IDYES);
    t.rig->presenter.whileOpen = [&](const MessageBoxRequest& box) {
      if (box.text.rfind("Are you delete", 0) == 0 && !t.readStarted) t.StartTheReadHeldBack();
    };
    t.RunManager(PRESET_MODE_DELETE, [&](CProgramDlg& dlg) {
      ClickRow(dlg, 4);
      Click(dlg.ActionButton());
      t.WaitForTheReadAndQuiet();
    });
    t.rig->presenter.whileOpen = nullptr;
  }

  static void InputSourceChosenInTheAdvancedSettings(StartupReadActions& t) {
    t.RunAdvanced([&](CAdv_Seting& dlg) {
      int other = -1;
      for (int s = 0; s < 6; ++s) {
        if (s != g_InputSourceTable.GetCurrentSource() && g_InputSourceTable.IsAvailable(s)) other = s;
      }
      ASSERT_GE(other, 0);
      t.StartTheReadHeldBack();
      CAnsweringMenuPresenter menu(static_cast<int>(ID_SOURCE_FIRST) + other);
      Click(*dlg.SourceCombo().ComboBox());
      t.WaitForTheReadAndQuiet();
    });
  }

  // A preset file chosen in a dialog opened before the device came back.
  static void PresetFileChosenDuringTheRead(StartupReadActions& t) {
    CPlatformTempDir dir;
    std::mt19937 rng(11);
    const std::string path = dir.File("Bar.qjas");
    PresetFileWriteAll(path, EncodePresetFile(PresetFileRandomImage(rng)));
    CCallbackFilePresenter dialog([&] {
      t.StartTheReadHeldBack();
      return path;
    });
    t.View().OnLoadPcPreset();
    EXPECT_THAT(t.rig->presenter.Texts(),
                testing::Contains("The device's data are being read: try again when the data transmission has ended."));
  }
  static void SaveAs(StartupReadActions& t) { SaveAsIntoASlot(t, 3, "Bar3"); }
  static void RenameByASaveOverItsName(StartupReadActions& t) { SaveAsIntoASlot(t, 6, "Club2"); }
};

struct ActionCase {
  const char* name;
  std::function<void(StartupReadActions&)> run;
};

// Each action, made while the read is under way, the way a user makes it.
class EachAction : public StartupReadActions, public testing::WithParamInterface<ActionCase> {};

TEST_P(EachAction, LeavesTheProgramAndTheDeviceAgreeingOnceTheReadIsIn) {
  GetParam().run(*this);
  WaitForTheReadAndQuiet();
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_EQ(GetSysByte(kTimeBByte), kTimeBMeanwhile) << "the program shows the device's Time B";
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(
    DuringTheStartupRead, EachAction,
    testing::Values(ActionCase{"DeleteByItsButton", StartupReadActions::DeleteByItsButton},
                    ActionCase{"LoadByDoubleClick", StartupReadActions::LoadByDoubleClick},
                    ActionCase{"SaveAs", StartupReadActions::SaveAs},
                    ActionCase{"RenameByASaveOverItsName", StartupReadActions::RenameByASaveOverItsName},
                    ActionCase{"DeleteAnsweredDuringTheRead", StartupReadActions::DeleteAnsweredDuringTheRead},
                    ActionCase{"InputSourceChosenInTheAdvancedSettings",
                               StartupReadActions::InputSourceChosenInTheAdvancedSettings},
                    ActionCase{"PresetFileChosenDuringTheRead", StartupReadActions::PresetFileChosenDuringTheRead}),
    [](const testing::TestParamInfo<ActionCase>& info) { return std::string(info.param.name); });

}  // namespace KTV_SUITE_ID
