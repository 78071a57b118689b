// The firmware-update dialog as the user drives it: real clicks and keys,
// the file chosen through the file-dialog presenter, the dialog run through
// the modal presenter, end to end against the device simulator over the
// in-process HID backend and TCP on 127.0.0.1. The program's link side is
// the headless view; its notices are pumped with the window events.
#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QMenu>

#include "controls/ControlServices.h"
#include "controls/DropListBox.h"
#include "controls/GradientProgressCtrl.h"
#include "link/ConnectGlobals.h"
#include "link/FirmwareFile.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/KnownFolders.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/Network.h"
#include "platform/qt/FileDialogPresenter.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "protocol/WireFrame.h"
#include "shell/LinkDialogLook.h"
#include "shell/QRB517View.h"
#include "shell/UpgradeDlg.h"
#include "support/ConnectDevicesRig.h"
#include "support/ConnectRig.h"
#include "support/LinkFirmwareFixtures.h"
#include "support/ModelShellRecorder.h"
#include "support/PlatformChildProcess.h"
#include "support/PlatformTempDir.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

namespace KTV_SUITE_ID {

namespace {

constexpr int kHang = 120000;  // one generous bound for anything that could hang
const char* const kDone = "Update successfully";
const char* const kFailed = "The firmware update failed";
const char* const kFailedBang = "The firmware update failed!";
constexpr int kYes = 6;

// The headless view with what the window program gives it: the file dialog
// through the presenter, and the status texts on the open dialog's line.
class CWindowedLinkView : public CHeadlessLinkView {
protected:
  std::optional<std::string> ChoosePresetFile(const PresetFileDialogRequest& request) override {
    CHeadlessLinkView::ChoosePresetFile(request);  // recorded
    return GetFileDialogPresenter().Choose(CQRB517View::FileDialogRequestOf(request, nullptr));
  }
  void SetUpdateStatusText(const std::string& text) override {
    CHeadlessLinkView::SetUpdateStatusText(text);
    CLinkView::SetUpdateStatusText(text);
  }
};

// Everything the dialog needs, with the simulator: its own HID backend with
// `devices` USB devices and its TCP server.
class UpdateDialogTest : public QtFixture {
protected:
  void SetUp() override {
    InstallControlServices();
    // The device answers every step; a case that makes it fall silent
    // shortens the bound it waits out.
    GetLinkTimings() = PatientLinkTimings();
    GetLinkTimings().updateReconnectTickMs = 10;
    GetLinkTimings().probeAfterUpdateMs = 50;
    settings = std::make_unique<CPlatformScopedEnv>("KTV_SETTINGS_FILE", dir.File("settings.ini").c_str());
  }
  void TearDown() override {
    view.reset();
    rig.reset();
    g_bChinese = 0;
    g_strUpdateFile.clear();
  }

  void MakeRig(int devices) {
    rig = std::make_unique<CConnectDevicesRig>(devices);
    rig->view.reset();  // the windowed view below replaces the rig's
    for (auto& device : rig->devices) QuickRestart(*device, true);
    view = std::make_unique<CWindowedLinkView>();
    view->SetModelRoot(&rig->doc.GetKTVData());
    view->RegisterHidNotification();
  }
  static void QuickRestart(CDevsimDevice& device, bool rebootAfterEnd) {
    DevsimOptions options = device.Options();
    options.detachDelayMs = 20;
    options.reattachDelayMs = 100;
    options.rebootAfterEnd = rebootAfterEnd;
    device.SetOptions(options);
  }
  void SetNetwork(bool reachable) {
    view->NetSocket().SetPingCommand({reachable ? "/bin/true" : "/bin/false"});
    view->NetSocket().m_bReachable = reachable ? 1 : 0;
  }
  // The network device goes off the PC's subnet (its Wi-Fi restarting) and back.
  void UseAdapters(std::shared_ptr<std::atomic<bool>> onSubnet) {
    view->NetSocket().SetAdapterSource([onSubnet] {
      std::vector<NetAdapter> adapters;
      if (!onSubnet->load()) return adapters;
      NetAdapter loopback;
      loopback.name = "lo";
      loopback.address = "127.0.0.1";
      loopback.mask = "255.0.0.0";
      adapters.push_back(loopback);
      return adapters;
    });
  }
  // Window events and the view's notices, until `done`.
  bool Pump(const std::function<bool()>& done, int boundMs = kHang) {
    return PumpUntil(
        [&] {
          view->Pump();
          return done();
        },
        boundMs);
  }
  bool ViewSaid(const std::string& text) const {
    for (const std::string& said : view->MsgTexts())
      if (said == text) return true;
    return false;
  }
  bool UpdateEnded() { return g_bUpdating.load() == 0 && !view->HasIoThread(); }
  std::string WriteFile(const FirmwareBytes& bytes, const std::string& name = "firmware.bin") {
    const std::string path = dir.File(name);
    EXPECT_TRUE(WriteFirmwareFile(path, bytes));
    return path;
  }
  static void Click(CWindow& control) { SendClick(&control, QPoint(control.width() / 2, control.height() / 2)); }
  // Runs the dialog as the system menu does; `steps` drive it once it is
  // shown and active (through the modal presenter).
  int RunDialog(const std::function<void(CUpgradeDlg&)>& steps) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& dlg = dynamic_cast<CUpgradeDlg&>(dialog);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
    });
    const int result = RunFirmwareUpdateDialog(view->PassDoor(UserSend::FirmwareUpdate), *view, nullptr);
    dialogsRun = modal.dialogsRun;
    return result;
  }
  // The program connected and its device read (once more than `loads`).
  bool ReadAgain(int loads) {
    return Pump([&] { return view->IsConnected() != 0 && view->CurrentLoads() > loads; });
  }

  CPlatformTempDir dir;
  CConnectGlobalsScope scope;
  std::unique_ptr<CPlatformScopedEnv> settings;
  CModelShellRecorder boxes;
  std::unique_ptr<CConnectDevicesRig> rig;
  std::unique_ptr<CWindowedLinkView> view;
  std::vector<int> dialogsRun;
};

// ---- A whole update ------------------------------------------------------------------

enum class Via { Usb, Net };

class WholeUpdateTest : public UpdateDialogTest, public ::testing::WithParamInterface<Via> {};

// DSP and MCU images through the dialog: Browse, Update, the bar to its end,
// the device's images equal to the file's, the program reconnected and read
// again while the dialog is still open, then Quit.
TEST_P(WholeUpdateTest, DspAndMcuUpdateThroughTheDialog) {
  const bool usb = GetParam() == Via::Usb;
  MakeRig(usb ? 1 : 0);
  auto onSubnet = std::make_shared<std::atomic<bool>>(true);
  UseAdapters(onSubnet);
  SetNetwork(!usb);
  if (usb) {
    ASSERT_TRUE(view->ConnectUsbPath(rig->paths[0]));
  } else {
    view->OnNetworkConnect();
  }
  ASSERT_TRUE(Pump([&] { return view->CurrentLoads() == 1; })) << "the program starts connected";
  const FirmwareBytes dsp = FirmwareImage(CFirmwareFile::DSP_IMAGE_SIZE, 21);
  const FirmwareBytes mcu = FirmwareImage(1500, 22);
  const std::string path = WriteFile(DspFirmwareFile(dsp, mcu));
  CDevsimDevice& device = usb ? *rig->devices[0] : rig->net.Device();
  CAnsweringFilePresenter files({path});

  const int result = RunDialog([&](CUpgradeDlg& dlg) {
    Click(dlg.BrowseButton());
    ASSERT_EQ(1u, files.requests.size());
    EXPECT_TRUE(files.requests[0].open);
    EXPECT_EQ("bin", files.requests[0].defaultExt);
    EXPECT_EQ(path, dlg.FileEdit().GetWindowText());

    Click(dlg.UpdateButton());
    EXPECT_EQ(1, g_bUpdating.load()) << "one device and no network, or the network alone: no menu";
    EXPECT_EQ(1, view->IsConnected()) << "the update link is open";
    ASSERT_TRUE(Pump([&] { return ViewSaid(kDone) || ViewSaid(kFailed); })) << rig->net.DescribeViolations();
    EXPECT_TRUE(ViewSaid(kDone));
    ASSERT_TRUE(Pump([&] { return dlg.StatusLine().GetWindowText() == kDone; }));
    EXPECT_EQ(dlg.ProgressBar().GetUpper(), dlg.ProgressBar().GetPos());
    // 0..N+6, N = (L - 5 - 0x3FFFF) / 48 + 5957 for a file of L bytes with both images.
    EXPECT_EQ((1500 + 4) / 48 + 5957 + 6, dlg.ProgressBar().GetUpper());
    EXPECT_EQ("100 %", dlg.ProgressBar().PercentText());

    const CDevsimFirmware firmware = device.Firmware();
    EXPECT_EQ(dsp, firmware.DspImage());
    std::vector<BYTE> image = firmware.McuHeader();
    std::vector<BYTE> data = firmware.McuData();
    data.resize(mcu.size() - 4);
    image.insert(image.end(), data.begin(), data.end());
    EXPECT_EQ(mcu, image);
    EXPECT_EQ(CFirmwareFile::ComputeChecksum(mcu), firmware.ReceivedChecksum());

    if (!usb) {
      // The device's Wi-Fi restarts: the PC leaves its network and joins again.
      onSubnet->store(false);
      ASSERT_TRUE(Pump([&] { return view->NetSocket().m_bReachable.load() == 0; }));
      onSubnet->store(true);
    }
    ASSERT_TRUE(ReadAgain(1)) << "the restarted device is connected and read again";
    Click(dlg.QuitButton());
  });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_EQ((std::vector<int>{IDD_UPGRADE}), dialogsRun);
  EXPECT_TRUE(boxes.Boxes().empty()) << "no question: the update had ended";
  EXPECT_EQ(nullptr, g_pCurHexUpTip.load());
  EXPECT_EQ(nullptr, g_pUpdateProgress.load());
  EXPECT_EQ(usb ? LINK_MODE_USB : LINK_MODE_NET, g_nLinkMode);
  EXPECT_EQ(path, g_strUpdateFile);
}

INSTANTIATE_TEST_SUITE_P(Transports, WholeUpdateTest, ::testing::Values(Via::Usb, Via::Net),
                         [](const auto& info) { return info.param == Via::Usb ? "Usb" : "Net"; });

// ---- Updates that end badly -------------------------------------------------------

enum class Ending { ChecksumRefused, SilentEndStep };

struct FaultCase {
  Via via;
  Ending ending;
};

class FailedUpdateTest : public UpdateDialogTest, public ::testing::WithParamInterface<FaultCase> {};

// The device refuses the end step (its checksum does not match) or says
// nothing to it: the update fails with its text, never "Update successfully",
// and the program connects and reads again as before.
TEST_P(FailedUpdateTest, EndsWithItsTextAndTheProgramStaysUsable) {
  const bool usb = GetParam().via == Via::Usb;
  MakeRig(usb ? 1 : 0);
  SetNetwork(!usb);
  CDevsimDevice& device = usb ? *rig->devices[0] : rig->net.Device();
  QuickRestart(device, false);
  const bool silent = GetParam().ending == Ending::SilentEndStep;
  device.AddFault({DevsimMatch::Step('9'), silent ? DevsimFault::NoReply : DevsimFault::Resend, 1, 0});
  if (silent) GetLinkTimings().stepBudget9UsbMs = ShrunkLinkTimings().stepBudget9UsbMs;
  const std::string path = WriteFile(McuOnlyFirmwareFile(FirmwareImage(600, 5)));
  CAnsweringFilePresenter files({path});

  RunDialog([&](CUpgradeDlg& dlg) {
    Click(dlg.BrowseButton());
    Click(dlg.UpdateButton());
    ASSERT_EQ(1, g_bUpdating.load());
    ASSERT_TRUE(Pump([&] { return UpdateEnded(); }));
    ASSERT_TRUE(Pump([&] { return dlg.StatusLine().GetWindowText() == kFailed; }));
    Click(dlg.QuitButton());
  });
  EXPECT_TRUE(dialogsRun.size() == 1);
  EXPECT_TRUE(ViewSaid(kFailed));
  EXPECT_FALSE(ViewSaid(kDone));
  EXPECT_EQ(0, g_bUpdateDone.load());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_TRUE(boxes.Boxes().empty()) << "quitting after the end asks nothing";
  EXPECT_EQ(1, device.Firmware().StepCount('9'));

  view->OnLinkCommand(ID_CONNECT_BUTTON);
  EXPECT_TRUE(ReadAgain(0)) << "the program connects and reads the device again";
}

INSTANTIATE_TEST_SUITE_P(Endings, FailedUpdateTest,
                         ::testing::Values(FaultCase{Via::Usb, Ending::ChecksumRefused},
                                           FaultCase{Via::Usb, Ending::SilentEndStep},
                                           FaultCase{Via::Net, Ending::ChecksumRefused},
                                           FaultCase{Via::Net, Ending::SilentEndStep}),
                         [](const auto& info) {
                           return std::string(info.param.via == Via::Usb ? "Usb" : "Net") +
                                  (info.param.ending == Ending::ChecksumRefused ? "ChecksumRefused" : "SilentEndStep");
                         });

class AbortedUpdateTest : public UpdateDialogTest, public ::testing::WithParamInterface<Via> {};

// Quit in the middle of the DSP image: the question, Yes, the failure box,
// the dialog closed; the link is closed and the program connects again.
TEST_P(AbortedUpdateTest, QuitAsksThenAbortsAndTheProgramStaysUsable) {
  const bool usb = GetParam() == Via::Usb;
  MakeRig(usb ? 1 : 0);
  SetNetwork(!usb);
  GetLinkTimings().stepBudgetEndUsbMs = GetLinkTimings().stepBudgetEndNetMs = kHang;
  CDevsimDevice& device = usb ? *rig->devices[0] : rig->net.Device();
  QuickRestart(device, false);
  // The device keeps the program waiting on block 300, so the quit comes mid-update.
  device.AddFault({DevsimMatch::Step(';'), DevsimFault::NoReply, 300, 1});
  const std::string path = WriteFile(DspFirmwareFile(FirmwareImage(CFirmwareFile::DSP_IMAGE_SIZE, 3), {}));
  CAnsweringFilePresenter files({path});
  boxes.SetAnswer(kYes);

  const int result = RunDialog([&](CUpgradeDlg& dlg) {
    Click(dlg.BrowseButton());
    Click(dlg.UpdateButton());
    ASSERT_TRUE(Pump([&] { return device.Firmware().StepCount(';') >= 300; }));
    EXPECT_GT(dlg.ProgressBar().GetPos(), 0);
    Click(dlg.QuitButton());
    EXPECT_TRUE(dlg.IsEnded());
  });
  EXPECT_EQ(IDCANCEL, result);
  const std::vector<RecordedMessageBox> asked = boxes.Boxes();
  ASSERT_EQ(1u, asked.size());
  EXPECT_EQ("Update is not completed, will be forced to exit the damaged equipment, whether to exit?", asked[0].text);
  EXPECT_EQ(-5, asked[0].displayCode);
  EXPECT_EQ((std::vector<std::string>{kFailedBang}), view->MsgTexts());
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_EQ(0, g_bUpdateCancel.load());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_FALSE(view->HasIoThread());
  EXPECT_LT(device.Firmware().StepCount(';'), 5000);

  view->OnLinkCommand(ID_CONNECT_BUTTON);
  EXPECT_TRUE(ReadAgain(0)) << "the program connects and reads the device again";
}

INSTANTIATE_TEST_SUITE_P(Transports, AbortedUpdateTest, ::testing::Values(Via::Usb, Via::Net),
                         [](const auto& info) { return info.param == Via::Usb ? "Usb" : "Net"; });

// ---- The window -----------------------------------------------------------------------

struct LanguageCase {
  int chinese;
  const char* caption;
  const char* browse;
  const char* update;
  const char* quit;
  const char* group;
};

// Both languages' texts, the size that cuts off the interface group, the
// red status line and the bar's percentage.
TEST_F(UpdateDialogTest, ShowsItsTextsInBothLanguagesAtItsSize) {
  const LanguageCase cases[] = {
      {0, "Device Firmware Update", "Browse file", "Update", "Quit", "Update File"},
      {1, "设备固件更新", "浏览文件", "更新", "退出", "Hex文件"},
  };
  MakeRig(0);
  g_strUpdateFile = "/data/firmware/dsp.bin";
  for (const LanguageCase& c : cases) {
    SCOPED_TRACE(c.caption);
    g_bChinese = c.chinese;
    RunDialog([&](CUpgradeDlg& dlg) {
      EXPECT_EQ(c.caption, dlg.GetWindowText());
      EXPECT_EQ(c.browse, dlg.BrowseButton().GetWindowText());
      EXPECT_EQ(c.update, dlg.UpdateButton().GetWindowText());
      EXPECT_EQ(c.quit, dlg.QuitButton().GetWindowText());
      EXPECT_EQ(c.group, dynamic_cast<CWindow*>(dlg.GetDlgItem(IDC_UPDATE_FILE_GROUP))->GetWindowText());
      EXPECT_EQ(QSize(UPGRADE_DIALOG_WIDTH, UPGRADE_DIALOG_HEIGHT), dlg.size());
      EXPECT_EQ("/data/firmware/dsp.bin", dlg.FileEdit().GetWindowText());
      EXPECT_EQ("", dlg.StatusLine().GetWindowText());
      EXPECT_EQ(LINK_DLG_STATUS_RED, dlg.StatusLine().GetTextColor());
      EXPECT_FALSE(dlg.GetDlgItem(IDC_UPDATE_PORT_GROUP)->isVisibleTo(&dlg));
      EXPECT_FALSE(dlg.ComList().isVisibleTo(&dlg));
      EXPECT_GE(dlg.ComList().GetCurSel(), 0) << "the hidden port list is filled";
      EXPECT_NE(nullptr, g_pCurHexUpTip.load()) << "the link writes to the open dialog";
      EXPECT_NE(nullptr, g_pUpdateProgress.load());
      dlg.ProgressBar().SetRange(0, 8);
      dlg.ProgressBar().SetPos(2);
      EXPECT_FALSE(dlg.ProgressBar().PercentText().empty()) << "the bar shows its percentage";
      dlg.EndDialog(IDCANCEL);
    });
  }
}

// Enter and Escape close nothing and press nothing; the close box is Quit.
TEST_F(UpdateDialogTest, EnterAndEscapeDoNothingAndTheCloseBoxQuits) {
  MakeRig(1);
  g_strUpdateFile = WriteFile({'b', 'a', 'd'});
  const int result = RunDialog([&](CUpgradeDlg& dlg) {
    ASSERT_TRUE(GiveFocus(&dlg.UpdateButton()));
    SendKeyStroke(&dlg.UpdateButton(), Qt::Key_Return);
    SendKeyStroke(&dlg.UpdateButton(), Qt::Key_Escape);
    ASSERT_TRUE(GiveFocus(dlg.FileEdit().LineEdit()));
    SendKeyStroke(dlg.FileEdit().LineEdit(), Qt::Key_Return);
    SendKeyStroke(dlg.FileEdit().LineEdit(), Qt::Key_Escape);
    PumpEvents(0);
    EXPECT_FALSE(dlg.IsEnded());
    EXPECT_TRUE(view->MsgTexts().empty()) << "Update was not pressed";
    EXPECT_EQ(0, rig->devices[0]->Recorder().Frames().size());
    dlg.close();
    ASSERT_TRUE(Pump([&] { return dlg.IsEnded(); }));
  });
  EXPECT_EQ(IDCANCEL, result);
  EXPECT_TRUE(boxes.Boxes().empty());
}

// The close box while an update runs asks first; No keeps the dialog and the update.
TEST_F(UpdateDialogTest, CloseBoxDuringAnUpdateAsksAndNoGoesOn) {
  MakeRig(1);
  QuickRestart(*rig->devices[0], false);
  const FirmwareBytes mcu = FirmwareImage(2000, 9);
  g_strUpdateFile = WriteFile(McuOnlyFirmwareFile(mcu));
  boxes.SetAnswer(7);  // No
  RunDialog([&](CUpgradeDlg& dlg) {
    Click(dlg.UpdateButton());
    ASSERT_EQ(1, g_bUpdating.load());
    dlg.close();
    ASSERT_TRUE(Pump([&] { return !boxes.Boxes().empty(); }));
    EXPECT_FALSE(dlg.IsEnded());
    ASSERT_TRUE(Pump([&] { return ViewSaid(kDone); })) << "the update went on";
    Click(dlg.QuitButton());
    EXPECT_TRUE(dlg.IsEnded());
  });
  ASSERT_EQ(1u, boxes.Boxes().size());
  EXPECT_EQ(4u, boxes.Boxes()[0].type);
  EXPECT_EQ(1, rig->devices[0]->Firmware().Completed());
}

// A file typed in that holds no firmware is refused before the working link
// closes: the program stays connected.
TEST_F(UpdateDialogTest, TypedBadFileIsRefusedAndTheLinkStays) {
  MakeRig(1);
  ASSERT_TRUE(view->ConnectUsbPath(rig->paths[0]));
  ASSERT_TRUE(Pump([&] { return view->CurrentLoads() == 1; }));
  const std::string bad = WriteFile({'W', 'M', 'C', 'U', 1}, "x.bin");
  RunDialog([&](CUpgradeDlg& dlg) {
    ASSERT_TRUE(GiveFocus(dlg.FileEdit().LineEdit()));
    TypeText(dlg.FileEdit().LineEdit(), QString::fromStdString(bad));
    EXPECT_EQ(bad, dlg.FileEdit().GetWindowText());
    Click(dlg.UpdateButton());
    EXPECT_EQ((std::vector<std::string>{"Update file error!"}), view->MsgTexts());
    EXPECT_EQ(1, view->IsConnected());
    EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
    Click(dlg.QuitButton());
  });
  EXPECT_EQ(1, view->IsConnected());
  EXPECT_EQ(0, rig->devices[0]->Firmware().StepCount('6'));
}

// Two devices and the network: the popup under the Update button offers
// both devices and the address; the address starts a network update.
TEST_F(UpdateDialogTest, PopupOffersTheDevicesAndTheAddress) {
  MakeRig(2);
  SetNetwork(true);
  QuickRestart(rig->net.Device(), false);
  g_strUpdateFile = WriteFile(McuOnlyFirmwareFile(FirmwareImage(300, 4)));
  CAnsweringMenuPresenter menus(ID_MENU_NETWORK);
  RunDialog([&](CUpgradeDlg& dlg) {
    Click(dlg.UpdateButton());
    ASSERT_EQ(1u, menus.shown.size());
    EXPECT_EQ((std::vector<std::string>{"USB1", "USB2", "127.0.0.1"}), menus.shown[0].texts);
    EXPECT_EQ(dlg.UpdateButton().mapToGlobal(QPoint(0, dlg.UpdateButton().height() + 2)), menus.shown[0].screenPos);
    EXPECT_TRUE(menus.shown[0].flags & TPM_RIGHTBUTTON);
    ASSERT_TRUE(Pump([&] { return UpdateEnded(); }));
    EXPECT_TRUE(ViewSaid(kDone));
    Click(dlg.QuitButton());
  });
  EXPECT_EQ(1, rig->net.Device().Firmware().Completed());
  for (auto& device : rig->devices) EXPECT_EQ(0, device->Firmware().StepCount('6'));
}

// The chosen device is kept by another copy of the program: the dialog
// polls quietly, and when the device is free the update starts and the bar
// is reset; a device that never comes free ends the poll with its text.
TEST_F(UpdateDialogTest, PollingStartsTheUpdateWhenTheDeviceIsFree) {
  MakeRig(1);
  QuickRestart(*rig->devices[0], false);
  g_strUpdateFile = WriteFile(McuOnlyFirmwareFile(FirmwareImage(300, 6)));
  CUsbClaims otherCopy(view->GetUsbClaims().Folder());
  ASSERT_TRUE(otherCopy.Claim(rig->paths[0]));
  // The poll outlasts any pause of this thread before it frees the device.
  GetLinkTimings().updateQuietAttempts = kHang / GetLinkTimings().updateReconnectTickMs;
  RunDialog([&](CUpgradeDlg& dlg) {
    Click(dlg.UpdateButton());
    EXPECT_EQ(1, g_bUpdatePolling.load());
    ASSERT_TRUE(Pump([&] { return dlg.StatusLine().GetWindowText() == "Connected Usb"; }));
    otherCopy.Release(rig->paths[0]);
    ASSERT_TRUE(Pump([&] { return g_bUpdatePolling.load() == 0; }));
    EXPECT_EQ(g_nUpdateSteps, dlg.ProgressBar().GetUpper());
    ASSERT_TRUE(Pump([&] { return UpdateEnded(); }));
    EXPECT_TRUE(ViewSaid(kDone));
    Click(dlg.QuitButton());
  });
  EXPECT_EQ(1, rig->devices[0]->Firmware().Completed());
}

TEST_F(UpdateDialogTest, PollingThatNeverConnectsSaysSoAndLeavesNoMode) {
  MakeRig(1);
  g_strUpdateFile = WriteFile(McuOnlyFirmwareFile(FirmwareImage(300, 6)));
  CUsbClaims otherCopy(view->GetUsbClaims().Folder());
  ASSERT_TRUE(otherCopy.Claim(rig->paths[0]));
  RunDialog([&](CUpgradeDlg& dlg) {
    Click(dlg.UpdateButton());
    ASSERT_TRUE(Pump([&] { return g_bUpdatePolling.load() == 0; }));
    ASSERT_TRUE(Pump([&] { return dlg.StatusLine().GetWindowText() == kFailed; }));
    EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
    Click(dlg.QuitButton());
  });
  EXPECT_TRUE(ViewSaid(kFailedBang));
  EXPECT_EQ(0, rig->devices[0]->Recorder().Frames().size());
}

// ---- Screenshots ---------------------------------------------------------------------

// Saves the dialog idle, mid-update and after a failure, in both languages,
// when KTV_SAVE_DIALOG_PNG names a folder.
TEST_F(UpdateDialogTest, ScreenshotsWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  MakeRig(0);
  g_strUpdateFile = "/home/user/Documents/firmware/DAZU-ZE2.10.bin";
  for (int language : {0, 1}) {
    g_bChinese = language;
    RunDialog([&](CUpgradeDlg& dlg) {
      const std::string suffix = language ? "_zh.png" : "_en.png";
      RenderWidget(&dlg).save(QDir(folder).filePath(QString::fromStdString("update_idle" + suffix)));
      dlg.ProgressBar().SetRange(0, 5994);
      dlg.ProgressBar().SetPos(2410);
      g_pCurHexUpTip.load()->SetText(language ? "数据传输中 请勿中断" : "Programming Do not interrupt");
      PumpEvents(0);
      RenderWidget(&dlg).save(QDir(folder).filePath(QString::fromStdString("update_running" + suffix)));
      g_pCurHexUpTip.load()->SetText(language ? "固件更新失败" : kFailed);
      PumpEvents(0);
      RenderWidget(&dlg).save(QDir(folder).filePath(QString::fromStdString("update_failed" + suffix)));
      dlg.EndDialog(IDCANCEL);
    });
  }
}

// ---- From the program's system menu ----------------------------------------------------

// The running program: the system menu's firmware item opens the dialog over
// the main view, an update runs through it (the file through the program's
// own file dialog), the program shows the end and, once the device has
// restarted, is connected and online again.
TEST_F(QtFixture, SystemMenuUpdatesTheConnectedDevice) {
  DevsimHarnessOptions options;
  options.tcp = false;
  options.hid = true;
  CDevsimHarness sim(options);
  DevsimOptions device = sim.Device().Options();
  device.detachDelayMs = 20;
  device.reattachDelayMs = 100;
  device.rebootAfterEnd = true;
  sim.Device().SetOptions(device);
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  ASSERT_TRUE(PumpUntil([&] { return g_bOnlineEdit.load() != 0 && !g_bBusy.load() && view.isEnabled(); }));

  CPlatformTempDir dir;
  const FirmwareBytes mcu = FirmwareImage(700, 31);
  const std::string path = dir.File("fw.bin");
  ASSERT_TRUE(WriteFirmwareFile(path, McuOnlyFirmwareFile(mcu)));
  CAnsweringFilePresenter files({path});
  // The system popup's firmware update; the program's probe finds 127.0.0.1
  // too, so the device popup offers USB and the address.
  CAnsweringMenuPresenter menus(ID_MENU_USB);
  menus.first = {static_cast<int>(ID_MENU_FIRMWARE)};
  CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
    auto& dlg = dynamic_cast<CUpgradeDlg&>(dialog);
    EXPECT_EQ(view.window(), dlg.parentWidget());
    ASSERT_TRUE(ShowActive(&dlg));
    SendClick(&dlg.BrowseButton(), QPoint(5, 5));
    ASSERT_EQ(1u, files.requests.size());
    EXPECT_EQ(&view, files.requests[0].owner);
    SendClick(&dlg.UpdateButton(), QPoint(5, 5));
    EXPECT_EQ(704 / 48, view.GetTransferBar()->GetUpper()) << "the main view's bar takes the file's range";
    // The status line turns as the last answer arrives; the view's box
    // follows once its notice is handled. The user quits after the box.
    ASSERT_TRUE(PumpUntil(
        [&] {
          const std::vector<std::string> shown = rig.presenter.Texts();
          return dlg.StatusLine().GetWindowText() == kDone &&
                 std::find(shown.begin(), shown.end(), kDone) != shown.end();
        },
        kHang));
    SendClick(&dlg.QuitButton(), QPoint(5, 5));
  });
  view.Send(WM_COMMAND, IDC_SYSTEM_MENU, 0);
  EXPECT_EQ((std::vector<int>{IDD_UPGRADE}), modal.dialogsRun);
  EXPECT_EQ(1, sim.Device().Firmware().Completed());
  const std::vector<std::string> texts = rig.presenter.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), kDone), texts.end());
  ASSERT_TRUE(PumpUntil([&] { return view.IsConnected() != 0 && g_bOnlineEdit.load() != 0; }, kHang))
      << "the restarted device is read again";
  EXPECT_EQ(nullptr, g_pCurHexUpTip.load());
}

// The running program's own bar (beside the link text) takes the range 0..N
// of the update file it loads, N counting the file's 48-byte blocks (the
// DSP image's 5957 full ones when it has one), at position 0; a file it
// refuses leaves the bar as it was.
TEST_F(QtFixture, LoadingAnUpdateFileGivesTheMainViewsBarItsRange) {
  struct Case {
    const char* name;
    FirmwareBytes file;
    int upper;  // -1: refused
  };
  const FirmwareBytes dsp = FirmwareImage(CFirmwareFile::DSP_IMAGE_SIZE, 5);
  const std::vector<Case> cases = {
      {"MCU only, 704 bytes", McuOnlyFirmwareFile(FirmwareImage(700, 3)), 704 / 48},
      {"MCU only, under one block", McuOnlyFirmwareFile(FirmwareImage(40, 3)), 0},
      {"DSP only", DspFirmwareFile(dsp, {}), 5957},
      {"DSP and a 148-byte MCU image", DspFirmwareFile(dsp, FirmwareImage(148, 4)), 5957 + 152 / 48},
      {"no mark", {'A', 'B', 'C', 'D', 1, 2, 3}, -1},
  };
  CShellTestRig rig;
  ASSERT_TRUE(rig.Start());
  CGradientProgressCtrl& bar = *rig.View().GetTransferBar();
  CPlatformTempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bar.SetRange(0, 77);
    bar.SetPos(40);
    g_strUpdateFile = dir.File("fw.bin");
    ASSERT_TRUE(WriteFirmwareFile(g_strUpdateFile, c.file));
    EXPECT_EQ(c.upper >= 0 ? 1 : 0, rig.View().LoadUpdateFile(0));
    EXPECT_EQ(0, bar.GetLower());
    EXPECT_EQ(c.upper >= 0 ? c.upper : 77, bar.GetUpper());
    EXPECT_EQ(c.upper >= 0 ? 0 : 40, bar.GetPos());
  }
  g_strUpdateFile.clear();
}

// ---- A device killed and restarted during an update ------------------------------------

// The simulator program (the build's devsim) as a child process on the
// loopback address, printing every frame it receives into its log.
class CDevsimProgram {
public:
  CDevsimProgram(const std::string& log, int port, const std::vector<std::string>& faults = {})
      : m_log(log), m_process(Argv(port, faults), {"KTV_LOOPBACK_ONLY=1"}, log) {}
  static std::string Path() { return ProgramFolder() + "/devsim"; }
  bool Started() const { return m_process.Started(); }
  void Kill() {
    m_process.Signal(SIGKILL);
    m_process.WaitExit(kHang);
  }
  // The port it listens on, once it said so (0 until then).
  int Port() const {
    const std::string said = "devsim listening on 127.0.0.1:";
    for (const std::string& line : Lines()) {
      if (line.rfind(said, 0) == 0) return std::atoi(line.c_str() + said.size());
    }
    return 0;
  }
  // The firmware steps received, in order ("6", "7", "8", ...).
  std::string Steps() const {
    std::string steps;
    for (const std::string& line : Lines()) {
      const std::size_t at = line.find("tcp <- ");
      if (at == std::string::npos) continue;
      std::istringstream cells(line.substr(at + 7));
      std::vector<int> bytes;
      for (std::string cell; bytes.size() < 9 && cells >> cell;) bytes.push_back(std::stoi(cell, nullptr, 16));
      if (bytes.size() == 9 && bytes[4] == CMD_WRITE && bytes[7] == FRAME_TYPE_SYSTEM && bytes[8] >= HEXApply &&
          bytes[8] <= IAP_DSP_DATA)
        steps += static_cast<char>(bytes[8]);
    }
    return steps;
  }
  std::vector<std::string> Violations() const {
    std::vector<std::string> found;
    for (const std::string& line : Lines())
      if (line.find("violation") != std::string::npos) found.push_back(line);
    return found;
  }
  std::vector<std::string> Lines() const {
    std::ifstream in(m_log);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

private:
  static std::vector<std::string> Argv(int port, const std::vector<std::string>& faults) {
    std::vector<std::string> argv = {Path(), "--listen", "127.0.0.1:" + std::to_string(port), "--log"};
    for (const std::string& fault : faults) {
      argv.push_back("--fault");
      argv.push_back(fault);
    }
    return argv;
  }
  std::string m_log;
  CPlatformChildProcess m_process;
};

// The running program updates a device over the network; the device is
// killed while it holds its answer to the third MCU data block, and a new
// one starts on the same address. The program connects again and starts the
// update over: the new device's first step is the apply step, never a data
// block it has no start for, and the update ends well on it.
// KTV_SAVE_DEVSIM_LOG names a folder to keep both devices' frame logs in.
TEST_F(QtFixture, TheProgramStartsTheUpdateOverOnADeviceRestartedMidUpdate) {
  if (!std::filesystem::exists(CDevsimProgram::Path())) GTEST_SKIP() << "no simulator program in this build";
  CPlatformTempDir dir;
  const char* keep = std::getenv("KTV_SAVE_DEVSIM_LOG");
  const std::string logs = keep ? keep : dir.Path();
  std::filesystem::create_directories(logs);
  auto killed =
      std::make_unique<CDevsimProgram>(logs + "/devsim_killed.log", 0, std::vector<std::string>{"no-reply:step=8@3+1"});
  ASSERT_TRUE(killed->Started());
  ASSERT_TRUE(PumpUntil([&] { return killed->Port() != 0; }, kHang));
  const int port = killed->Port();
  CShellTestRig rig;
  SetDeviceAddress("127.0.0.1", port);
  GetLinkTimings().netReconnectPauseMs = 500;
  GetLinkTimings().updatePreambleNetMs = 1000;
  GetLinkTimings().stepBudget8NetMs = kHang;  // the killed device holds its answer until it dies
  ASSERT_TRUE(rig.Start());
  CQRB517View& view = rig.View();
  ASSERT_TRUE(PumpUntil([&] { return g_bOnlineEdit.load() != 0 && !g_bBusy.load() && view.isEnabled(); }, kHang));

  const FirmwareBytes mcu = FirmwareImage(4 + 48 * 6 + 20, 41);
  const std::string path = dir.File("fw.bin");
  ASSERT_TRUE(WriteFirmwareFile(path, McuOnlyFirmwareFile(mcu)));
  CAnsweringFilePresenter files({path});
  CAnsweringMenuPresenter menus(0);
  menus.first = {static_cast<int>(ID_MENU_FIRMWARE)};  // the system popup's firmware update
  std::unique_ptr<CDevsimProgram> restarted;
  CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
    auto& dlg = dynamic_cast<CUpgradeDlg&>(dialog);
    ASSERT_TRUE(ShowActive(&dlg));
    SendClick(&dlg.BrowseButton(), QPoint(5, 5));
    SendClick(&dlg.UpdateButton(), QPoint(5, 5));
    ASSERT_TRUE(PumpUntil([&] { return killed->Steps() == "67888"; }, kHang)) << killed->Steps();
    killed->Kill();
    restarted = std::make_unique<CDevsimProgram>(logs + "/devsim_restarted.log", port);
    ASSERT_TRUE(PumpUntil(
        [&] {
          const std::vector<std::string> shown = rig.presenter.Texts();
          return std::find(shown.begin(), shown.end(), kDone) != shown.end() ||
                 std::find(shown.begin(), shown.end(), kFailed) != shown.end();
        },
        kHang));
    SendClick(&dlg.QuitButton(), QPoint(5, 5));
  });
  view.Send(WM_COMMAND, IDC_SYSTEM_MENU, 0);
  ASSERT_EQ((std::vector<int>{IDD_UPGRADE}), modal.dialogsRun);
  ASSERT_TRUE(restarted);
  const std::vector<std::string> shown = rig.presenter.Texts();
  EXPECT_NE(std::find(shown.begin(), shown.end(), kDone), shown.end());
  EXPECT_EQ(std::find(shown.begin(), shown.end(), kFailed), shown.end());
  EXPECT_EQ("67" + std::string(7, '8') + "9", restarted->Steps()) << "the new device's steps, in order";
  EXPECT_TRUE(restarted->Violations().empty()) << restarted->Violations().front();
}

}  // namespace

}  // namespace KTV_SUITE_ID
