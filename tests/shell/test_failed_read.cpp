// A read of the device's data that fails partway: the device pulled, the
// device falling silent, the network connection closed, at several points
// of the start-up read and of a stored preset's read. The program then
// holds what it held before the read, whole: a preset file, the exit's
// save and an output map saved after the failure are the very files saved
// before the read, never the device's name and roles over the program's
// own channel records.
#include "DeviceDialogRig.h"

#include "model/PresetFileCommands.h"
#include "protocol/PresetImage.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "shell/MainFrame.h"
#include "shell/SaveData_Dlg.h"
#include "support/PlatformTempDir.h"
#include "support/PresetFileFixtures.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kStoredPresetRead = 3;
// The notice of the cut stored preset's read starts so (how much of the
// preset reached the device depends on where it was cut).
const std::string kStoredReadCut = "Loading stored preset 3 did not finish.";

enum class Failure {
  Pulled,  // the USB device is pulled
  Silent,  // the device stops answering
  Closed,  // the device closes the TCP connection at every try
  // The user clicks DISCONNECT: the link closes once the device's pause is
  // over, and what the program holds meanwhile is what it held before.
  Disconnected,
};

enum class ReadOf { TheDevice, AStoredPreset };

struct FailedReadCase {
  const char* name;
  Failure failure;
  ReadOf read;
  DevsimMatch at;  // the request the read fails at
  bool overTcp;
};

// Another program gives the device other channel values, another working
// name and two outputs' roles swapped.
void AnotherProgramsChanges(CDevsimState& s) {
  s.SeedNonDefault(37);
  const char name[] = "Elsewhere";
  std::fill(s.current.begin(), s.current.begin() + PRESET_NAME_SIZE, 0);
  std::copy(name, name + sizeof name - 1, s.current.begin());
  std::swap(s.sys[SYS_OUT_ROLES], s.sys[SYS_OUT_ROLES + 1]);
}

class FailedRead : public DeviceDialogTest, public testing::WithParamInterface<FailedReadCase> {
protected:
  bool OverTcp() const override { return GetParam().overTcp; }
  // A device fallen silent is given up on, as the program gives up.
  LinkTimings Timings() const override {
    if (GetParam().failure == Failure::Silent) return ShrunkLinkTimings();
    LinkTimings timings = PatientLinkTimings();
    // The pause outlasts the test: everything after the click happens in it.
    if (GetParam().failure == Failure::Disconnected) timings.connectButtonPauseMs = 600000;
    return timings;
  }
  void PrepareDevice(CDevsimState& state) override { state.SeedNonDefault(31); }
  void TearDown() override {
    SetMessageBoxPresenter(nullptr);
    DeviceDialogTest::TearDown();
  }

  // What the program holds, as its files keep it: a preset file and an
  // output map, both through the commands the menu runs.
  struct Saved {
    std::vector<BYTE> preset;
    std::vector<BYTE> map;
    std::string name;
  };
  Saved SaveWhatTheProgramHolds(const std::string& tag) {
    const std::string preset = folder.File(tag + ".qjas");
    const std::string map = folder.File(tag + ".qjac");
    CAnsweringFilePresenter files({preset, map});
    Saved saved;
    saved.name = View().CurrentPresetNameShown();
    EXPECT_TRUE(View().SavePresetFile()) << tag;
    EXPECT_TRUE(View().SaveOutputMapFile()) << tag;
    saved.preset = PresetFileReadAll(preset);
    saved.map = PresetFileReadAll(map);
    // A save names the working preset after its file: the name it had.
    View().SetPresetName(saved.name);
    return saved;
  }

  // The read under way fails at the request GetParam().at names.
  void StartTheReadThatFails() {
    const FailedReadCase& c = GetParam();
    SetMessageBoxPresenter(&rig->presenter);  // the link's failure is only recorded
    const DevsimFault fault = c.failure == Failure::Closed ? DevsimFault::DropFin : DevsimFault::NoReply;
    if (c.read == ReadOf::TheDevice) {
      // The device comes back changed by another program; its reply at
      // `at` is held: pulled then, or never given (silent).
      ASSERT_TRUE(RereadHeldAt(c.at, AnotherProgramsChanges));
      if (c.failure == Failure::Pulled) sim->UnplugHid();
      if (c.failure == Failure::Disconnected) View().OnConnect();
      return;
    }
    sim->Device().ModifyState(AnotherProgramsChanges);
    sim->Device().AddFault({c.at, c.failure == Failure::Pulled ? DevsimFault::Unplug : fault, 1, 0});
    View().Transfers().LoadMachinePreset(kStoredPresetRead);
  }
  // The link has closed and what the program says of it is said: a stored
  // preset's read is a transfer with the device, whose cut is told once
  // the close is done.
  bool LinkGone() {
    if (!PumpUntil([this] { return !View().IsConnected() && !g_bBusy.load(); })) return false;
    if (GetParam().read != ReadOf::AStoredPreset) return true;
    return PumpUntil([this] {
      const std::vector<std::string> said = rig->presenter.Texts();
      return std::any_of(said.begin(), said.end(),
                         [](const std::string& text) { return text.rfind(kStoredReadCut, 0) == 0; });
    });
  }

  CPlatformTempDir folder;
};

TEST_P(FailedRead, LeavesWhatTheProgramHeldBeforeItWholeInEveryFile) {
  const Saved before = SaveWhatTheProgramHolds("before");
  StartTheReadThatFails();
  if (HasFatalFailure()) return;
  ASSERT_TRUE(LinkGone()) << "the read did not fail";
  SetMessageBoxPresenter(nullptr);
  const Saved after = SaveWhatTheProgramHolds("after");
  EXPECT_EQ(after.name, before.name) << "the name shown";
  EXPECT_TRUE(after.preset == before.preset) << "the preset file mixes the device's data with the program's";
  EXPECT_TRUE(after.map == before.map) << "the output map mixes the device's roles with the program's crossovers";

  // The exit's save writes the same file.
  const std::string exitFile = folder.File("exit.qjas");
  CAnsweringFilePresenter files({exitFile});
  answers.On<CSaveData_Dlg>([](CSaveData_Dlg& question) {
    ShowModalWindow(question);
    QWidget& yes = question.YesButton();
    SendClick(&yes, QPoint(yes.width() / 2, yes.height() / 2));
    PumpEvents();
  });
  CMainFrame& frame = *rig->App().GetMainFrame();
  frame.close();
  PumpEvents();
  EXPECT_FALSE(frame.isVisible());
  EXPECT_TRUE(PresetFileReadAll(exitFile) == before.preset)
      << "the exit's file mixes the device's data with the program's";
}

INSTANTIATE_TEST_SUITE_P(
    AtEachPoint, FailedRead,
    testing::Values(FailedReadCase{"PulledAtMusicInput3", Failure::Pulled, ReadOf::TheDevice,
                                   DevsimMatch::BlockRead(kDevsimTypeMusic, 2), false},
                    FailedReadCase{"PulledAtTheRoles", Failure::Pulled, ReadOf::TheDevice,
                                   DevsimMatch::SystemRead(SYS_SUB_ROLES), false},
                    FailedReadCase{"DisconnectedAtOutput8", Failure::Disconnected, ReadOf::TheDevice,
                                   DevsimMatch::BlockRead(kDevsimTypeOutput, 7), false},
                    FailedReadCase{"SilentAtOutput8", Failure::Silent, ReadOf::TheDevice,
                                   DevsimMatch::BlockRead(kDevsimTypeOutput, 7), false},
                    FailedReadCase{"SilentAtTheRoles", Failure::Silent, ReadOf::TheDevice,
                                   DevsimMatch::SystemRead(SYS_SUB_ROLES), false},
                    FailedReadCase{"PulledInAStoredPresetAtOutput8", Failure::Pulled, ReadOf::AStoredPreset,
                                   DevsimMatch::BlockRead(kDevsimTypeOutput, 7, kStoredPresetRead), false},
                    FailedReadCase{"ClosedInAStoredPresetAtMusicInput3", Failure::Closed, ReadOf::AStoredPreset,
                                   DevsimMatch::BlockRead(kDevsimTypeMusic, 2, kStoredPresetRead), true},
                    FailedReadCase{"ClosedInAStoredPresetAtOutput8", Failure::Closed, ReadOf::AStoredPreset,
                                   DevsimMatch::BlockRead(kDevsimTypeOutput, 7, kStoredPresetRead), true}),
    [](const testing::TestParamInfo<FailedReadCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace KTV_SUITE_ID
