// A transfer with the device cut short by the link: the device pulled, the
// device falling silent, the network connection closed, early, at a middle
// record and at the last record of each kind of transfer (a stored preset
// loaded, a preset file and an all-presets file loaded, a preset stored, the
// stored presets read for a file, an input sent whole, two inputs sent one
// behind the other). The program says once, after the link's own failure
// message and in its language, that the transfers did not finish and what
// the device now holds, "may" for what the record on the wire carried, in a
// box that no key or click meant for the failure box dismisses; the device
// keeps the master switch as the cut left it, and nothing more reaches it by
// itself: not when the device is back, not after its data are read again.
#include "DeviceDialogRig.h"

#include "shell/MessageBoxDialogPresenter.h"
#include "shell/MessageBoxRules.h"

#include "controls/Show_Link.h"
#include "link/ConnectGlobals.h"
#include "protocol/SystemLayout.h"
#include "protocol/WireFrame.h"
#include "support/PlatformTempDir.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kLoaded = 3;  // the stored preset loaded
constexpr int kStored = 2;  // the stored preset saved as
const char* const kStoredNames[STORED_PRESET_COUNT] = {"Rock", "Pop", "Stage", "Jazz", "Lounge", "Club"};

enum class Cut {
  Pulled,  // the USB device is pulled at the record
  Silent,  // the device answers that record no more
  Closed,  // the device closes the TCP connection at every try of it
};

enum class Kind { StoredLoad, FileLoad, AllFileLoad, Store, AllRead, InputSent, TwoInputsSent };

struct CutCase {
  const char* name;
  Kind kind;
  Cut cut;
  DevsimMatch at;  // the record the link is cut at
  int first;       // ... the first-th such record
  int chinese;
  std::string notice;
  bool masterOnAfter;  // the device's master switch after the cut
};

DevsimMatch BlockWrite(int type, int channel, int preset) { return {kDevsimWrite, type, channel, -1, preset}; }
DevsimMatch NameWrite(int preset) { return {kDevsimWrite, kDevsimTypeSystem, SYS_SUB_PRESET_NAME, -1, preset}; }
DevsimMatch MasterWrite() { return DevsimMatch::SystemWrite(SYS_SUB_BLOCK_B); }

const std::string kOff = " The device's output is switched off.";
const std::string kSwitchOn =
    " The program switches nothing back on by itself: switch the output on with the master switch of the output "
    "page once the device holds what you want.";
const std::string kFileAgain =
    " Once the device is connected again, the program shows what it holds: load the file again then.";
const std::string kLoadShows = " The program shows what it showed before.";
const std::string kLoadStarted = "Loading stored preset 3 did not finish." + kOff;
const std::string kFilePart = "The preset file was not loaded to the device whole." + kOff +
                              " Its channels are partly the file's, partly what it held." + kFileAgain + kSwitchOn;
const std::string kFilePartCn =
    "预置文件未能完整载入设备。设备的输出已关闭。其通道数据部分为文件的，部分为原来的。设备重新连接后，软件将显示设备中"
    "的"
    "数据：届时请重新载入该文件。软件不会自动重新打开：待设备中的数据正确后，请在输出页面用总开关打开输出。";
const std::string kAllFile = "The all-presets file was not loaded to the device whole." + kOff;
const std::string kStore = "Saving stored preset 2 on the device did not finish. ";
const std::string kStoreAgain = " Once the device is connected again, save the preset again.";
const std::string kRead =
    "Reading the device's stored presets for the file did not finish: no file was written. The device is as it "
    "was. Once the device is connected again, save the presets to a file again.";

class CutTransfer : public DeviceDialogTest, public testing::WithParamInterface<CutCase> {
protected:
  bool OverTcp() const override { return GetParam().cut == Cut::Closed; }
  // A device fallen silent is given up on, as the program gives up.
  LinkTimings Timings() const override {
    return GetParam().cut == Cut::Silent ? ShrunkLinkTimings() : PatientLinkTimings();
  }
  void PrepareDevice(CDevsimState& state) override {
    state.SeedNonDefault(41);
    NameStoredPresets(state, kStoredNames);
    state.sys[SYS_MASTER_ON] = 1;
  }
  void TearDown() override {
    if (rig) rig->presenter.whileOpen = nullptr;
    SetMessageBoxPresenter(nullptr);
    DeviceDialogTest::TearDown();
  }

  // The transfer of the case's kind, from the files it needs.
  void StartTheTransfer(Kind kind) {
    switch (kind) {
      case Kind::StoredLoad: View().Transfers().LoadMachinePreset(kLoaded); break;
      case Kind::FileLoad: ASSERT_TRUE(View().LoadPresetFileFrom(presetFile, "Cut")); break;
      case Kind::AllFileLoad: ASSERT_TRUE(View().LoadAllPresetsFileFrom(allFile)); break;
      case Kind::Store: ASSERT_TRUE(View().Transfers().StoreMachinePreset(kStored, "Saved")); break;
      case Kind::AllRead: ASSERT_TRUE(View().Transfers().ReadAllPresetsToFile()); break;
      case Kind::InputSent: View().Transfers().SendMusicChannel(View().PassDoor(UserSend::ChannelBlock), 2); break;
      case Kind::TwoInputsSent:
        View().Transfers().SendMusicChannel(View().PassDoor(UserSend::ChannelBlock), 2);
        View().Transfers().SendMusicChannel(View().PassDoor(UserSend::ChannelBlock), 3);
        break;
    }
  }
  void CutAt(const CutCase& c) {
    DevsimFaultRule rule;
    rule.match = c.at;
    rule.first = c.first;
    rule.times = c.cut == Cut::Pulled ? 1 : 0;  // every try of it
    rule.fault = c.cut == Cut::Pulled   ? DevsimFault::Unplug
                 : c.cut == Cut::Silent ? DevsimFault::NoReply
                                        : DevsimFault::DropFin;
    sim->Device().AddFault(rule);
  }
  // The device back, as a person brings it: plugged in again (the program
  // connects by itself), or CONNECT clicked.
  void Reconnect(Cut cut) {
    sim->Device().ClearFaults();
    if (cut == Cut::Pulled) {
      sim->PlugHid();
      return;
    }
    if (View().IsConnected()) return;  // the network probe found it first
    View().Exchange().NetSocket().m_bReachable = cut == Cut::Closed ? 1 : 0;
    View().OnConnect();
  }
  BYTE DeviceMaster() const { return sim->Device().State().sys[SYS_MASTER_ON]; }

  CPlatformTempDir folder;
  std::string presetFile = folder.File("cut.qjas");
  std::string allFile = folder.File("cut.qjaa");
  std::string readFile = folder.File("read.qjaa");
};

TEST_P(CutTransfer, IsSaidOnceAndNothingMoreReachesTheDevice) {
  const CutCase& c = GetParam();
  ASSERT_TRUE(View().SavePresetFileTo(presetFile, "Cut"));
  ASSERT_TRUE(View().WriteAllPresetsFileTo(allFile));
  CAnsweringFilePresenter files({readFile});
  if (c.chinese) View().SetLanguage(TRUE);
  SetMessageBoxPresenter(&rig->presenter);
  rig->presenter.Clear();
  // Each box runs what was posted while it is open, as a box's own wait
  // does, and the status the main window shows then is kept.
  std::vector<std::string> statusShown;
  rig->presenter.whileOpen = [&](const MessageBoxRequest&) {
    PumpEvents();
    statusShown.push_back(View().GetLinkText()->GetWindowText());
  };
  // What the start-up read leaves the sync pass to send (the working name)
  // goes out first: the cut is the transfer's own record.
  ASSERT_TRUE(WaitUntilQuiet());
  CutAt(c);
  StartTheTransfer(c.kind);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(PumpUntil([this] { return !View().IsConnected() && rig->presenter.Texts().size() >= 2; }))
      << "no cut: " << testing::PrintToString(rig->presenter.Texts());
  const size_t cutAt = Mark();
  const std::string failure = c.chinese ? (c.cut == Cut::Closed ? g_strWifiFailCN : g_strUsbFailCN) : g_strUsbFailEN;
  EXPECT_EQ(rig->presenter.Texts(), (std::vector<std::string>{failure, c.notice}));
  ASSERT_EQ(rig->presenter.Seen().size(), 2u);
  EXPECT_FALSE(rig->presenter.Seen()[0].type & MB_READ_FIRST) << "the failure box";
  EXPECT_TRUE(rig->presenter.Seen()[1].type & MB_READ_FIRST)
      << "the notice takes input meant for the failure box before it";
  EXPECT_EQ(rig->presenter.DeepestNesting(), 1) << "the notice opened inside the failure's box";
  ASSERT_EQ(statusShown.size(), 2u);
  EXPECT_EQ(statusShown[1], c.chinese ? g_strNotConnectedCN : g_strNotConnectedEN)
      << "the notice shows while the window still says the device is connected";
  EXPECT_EQ(DeviceMaster(), c.masterOnAfter ? 1 : 0);
  EXPECT_FALSE(std::filesystem::exists(readFile)) << "a file of a read cut short";

  Reconnect(c.cut);
  ASSERT_TRUE(WaitOnline());
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_EQ(WriteFramesSince(cutAt), std::vector<std::string>{}) << "sent by itself after the cut";
  EXPECT_EQ(DeviceMaster(), c.masterOnAfter ? 1 : 0);
  EXPECT_EQ(g_SysData[SYS_MASTER_ON], DeviceMaster()) << "the program shows the device's switch";
  EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  EXPECT_EQ(rig->presenter.Texts().size(), 2u) << "said more than once";
}

// The link's failure box closes itself after a moment and the notice opens
// right behind it, the same size and in the same place: a Return and a
// click on its button that arrive just after it opens, meant for the
// failure box, leave it open and unread; once it has been up a moment, a
// click answers it.
class CutNoticeInput : public DeviceDialogTest {
protected:
  LinkTimings Timings() const override { return ShrunkLinkTimings(); }
  void TearDown() override {
    SetMessageBoxPresenter(nullptr);
    DeviceDialogTest::TearDown();
  }
};

TEST_F(CutNoticeInput, AKeyAndAClickJustAfterTheNoticeOpensLeaveItOpen) {
  CMessageBoxDialogPresenter boxes;
  SetMessageBoxPresenter(&boxes);
  std::vector<std::string> told;
  bool openAfterEarlyInput = false;
  bool tookInput = false;
  bool answered = false;
  answers.On<CMessageBox>([&](CMessageBox& box) {
    ShowModalWindow(box);
    told.push_back(box.GetText());
    if (!box.IsTakingNoInput()) {
      box.Send(WM_TIMER, CMessageBoxRules::TIMER_AUTO_CLOSE, 0);  // the failure box, closing itself
      return;
    }
    SendKeyStrokeToWindow(&box, Qt::Key_Return);
    Click(*box.FirstButton());
    openAfterEarlyInput = !box.IsEnded();
    tookInput = PumpUntil([&box] { return !box.IsTakingNoInput(); });
    Click(*box.FirstButton());
    answered = box.IsEnded();
  });
  DevsimFaultRule silentBlock;
  silentBlock.match = BlockWrite(kDevsimTypeMusic, 2, 0);
  silentBlock.first = 2;
  silentBlock.fault = DevsimFault::NoReply;
  sim->Device().AddFault(silentBlock);
  View().Transfers().SendMusicChannel(View().PassDoor(UserSend::ChannelBlock), 2);
  ASSERT_TRUE(PumpUntil([&] { return !View().IsConnected() && told.size() >= 2 && answered; }))
      << testing::PrintToString(told);
  EXPECT_EQ(told.front(), g_strUsbFailEN);
  EXPECT_EQ(told.back().rfind("Sending input 3 to the device did not finish.", 0), 0u) << told.back();
  EXPECT_TRUE(openAfterEarlyInput) << "a key or click meant for the failure box dismissed the notice unread";
  EXPECT_TRUE(tookInput);
  EXPECT_EQ(told.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    EachTransferAtEachPoint, CutTransfer,
    testing::Values(
        // The stored preset's read: its first channel, its last, and the
        // master switch going back on (the device may have taken it).
        CutCase{"StoredLoadPulledAtItsFirstChannel", Kind::StoredLoad, Cut::Pulled,
                DevsimMatch::BlockRead(kDevsimTypeMusic, 0, kLoaded), 1, 0,
                kLoadStarted + " Its channels may be partly stored preset 3's, under its old name." + kLoadShows +
                    kSwitchOn,
                false},
        CutCase{"StoredLoadSilentAtOutput8", Kind::StoredLoad, Cut::Silent,
                DevsimMatch::BlockRead(kDevsimTypeOutput, 7, kLoaded), 1, 0,
                kLoadStarted + " Its channels are partly or wholly stored preset 3's, under its old name." +
                    kLoadShows + kSwitchOn,
                false},
        CutCase{"StoredLoadPulledAtTheWorkingName", Kind::StoredLoad, Cut::Pulled, NameWrite(0), 1, 0,
                kLoadStarted +
                    " Its channels are stored preset 3's, maybe still under its old name. The program shows stored "
                    "preset 3." +
                    kSwitchOn,
                false},
        CutCase{"StoredLoadPulledAtTheMasterSwitchBack", Kind::StoredLoad, Cut::Pulled, MasterWrite(), 2, 0,
                "Loading stored preset 3 did not finish. The device's output may still be switched off. Its "
                "channels are stored preset 3's. The program shows stored preset 3." +
                    kSwitchOn,
                true},
        // A preset file: the master switch going off, outputs 4 and 8.
        CutCase{"FileLoadPulledAtTheMasterSwitchOff", Kind::FileLoad, Cut::Pulled, MasterWrite(), 1, 0,
                "The preset file was not loaded to the device whole. The device's output may have been switched "
                "off. Its channels are as they were." +
                    kFileAgain + kSwitchOn,
                false},
        CutCase{"FileLoadPulledAtOutput4", Kind::FileLoad, Cut::Pulled, BlockWrite(kDevsimTypeOutput, 3, 0), 1, 0,
                kFilePart, false},
        CutCase{"FileLoadSilentAtOutput4InChinese", Kind::FileLoad, Cut::Silent, BlockWrite(kDevsimTypeOutput, 3, 0), 1,
                1, kFilePartCn, false},
        CutCase{"FileLoadClosedAtOutput8", Kind::FileLoad, Cut::Closed, BlockWrite(kDevsimTypeOutput, 7, 0), 1, 0,
                "The preset file was not loaded to the device whole." + kOff +
                    " Its channels are partly or wholly the file's." + kFileAgain + kSwitchOn,
                false},
        // An all-presets file: the working preset's first channel, a middle
        // stored preset, the last stored preset's last channel.
        CutCase{"AllFileLoadClosedAtTheWorkingPresetsFirstChannel", Kind::AllFileLoad, Cut::Closed,
                BlockWrite(kDevsimTypeMusic, 0, 0), 1, 0,
                kAllFile +
                    " Its working preset may be partly the file's. Its stored presets: 1, 2, 3, 4, 5, 6 as they "
                    "were." +
                    kFileAgain + kSwitchOn,
                false},
        CutCase{"AllFileLoadPulledAtStoredPreset3Output2", Kind::AllFileLoad, Cut::Pulled,
                BlockWrite(kDevsimTypeOutput, 1, 3), 1, 0,
                kAllFile +
                    " Its working preset is the file's. Its stored presets: 1, 2 the file's; 3 partly the file's; "
                    "4, 5, 6 as they were." +
                    kFileAgain + kSwitchOn,
                false},
        CutCase{"AllFileLoadSilentAtStoredPreset6Output8", Kind::AllFileLoad, Cut::Silent,
                BlockWrite(kDevsimTypeOutput, 7, 6), 1, 0,
                kAllFile +
                    " Its working preset is the file's. Its stored presets: 1, 2, 3, 4, 5 the file's; 6 partly or "
                    "wholly the file's." +
                    kFileAgain + kSwitchOn,
                false},
        // A store: its name, a middle channel, its last; the master switch stays.
        CutCase{"StorePulledAtItsName", Kind::Store, Cut::Pulled, NameWrite(kStored), 1, 0,
                kStore + "Stored preset 2 may have its new name. Its channels are as they were." + kStoreAgain, true},
        CutCase{"StoreSilentAtOutput3", Kind::Store, Cut::Silent, BlockWrite(kDevsimTypeOutput, 2, kStored), 1, 0,
                kStore +
                    "Stored preset 2 has its new name. Its channels are partly the working preset's, partly what it "
                    "held." +
                    kStoreAgain,
                true},
        CutCase{"StoreClosedAtOutput8", Kind::Store, Cut::Closed, BlockWrite(kDevsimTypeOutput, 7, kStored), 1, 0,
                kStore + "Stored preset 2 has its new name. Its channels are partly or wholly the working preset's." +
                    kStoreAgain,
                true},
        // The stored presets read for a file: the device changes nothing.
        CutCase{"AllReadPulledAtStoredPreset1", Kind::AllRead, Cut::Pulled,
                DevsimMatch::BlockRead(kDevsimTypeMusic, 0, 1), 1, 0, kRead, true},
        CutCase{"AllReadClosedAtTheLastRead", Kind::AllRead, Cut::Closed,
                DevsimMatch::BlockRead(kDevsimTypeOutput, 7, 6), 1, 0, kRead, true},
        // An input sent whole: switched off, its block (the second write
        // to the input), on again.
        CutCase{"InputSentSilentAtItsBlock", Kind::InputSent, Cut::Silent, BlockWrite(kDevsimTypeMusic, 2, 0), 2, 0,
                "Sending input 3 to the device did not finish." + kOff +
                    " On the device, input 3 is switched off. Input 3 may not hold its new settings. Once the "
                    "device is connected again, the program shows what it holds." +
                    kSwitchOn,
                false},
        // Two inputs sent whole, the second queued behind the first, which
        // is cut at its block: both are told, the first with the master
        // switch it left off.
        CutCase{"TwoInputsSentSilentAtTheFirstsBlock", Kind::TwoInputsSent, Cut::Silent,
                BlockWrite(kDevsimTypeMusic, 2, 0), 2, 0,
                "Sending input 3 to the device did not finish." + kOff +
                    " On the device, input 3 is switched off. Input 3 may not hold its new settings.\n\nSending "
                    "input 4 to the device did not finish. Nothing of it reached the device.\n\nOnce the device is "
                    "connected again, the program shows what it holds." +
                    kSwitchOn,
                false},
        CutCase{
            "TwoInputsSentPulledAtTheFirstsSwitchBackInChinese", Kind::TwoInputsSent, Cut::Pulled,
            BlockWrite(kDevsimTypeMusic, 2, 0), 3, 1,
            "输入3未能完整发送到设备。设备的输出已关闭。设备上的输入3可能已关闭。\n\n输入4未能完整发送到设备。设备未收"
            "到任何数据。\n\n设备重新连接后，软件将显示设备中的数据。软件不会自动重新打开：待设备中的数据正确后，请在输"
            "出页面用总开关打开输出。",
            false}),
    [](const testing::TestParamInfo<CutCase>& info) { return std::string(info.param.name); });

}  // namespace

}  // namespace KTV_SUITE_ID
