// The connection dialog as the user drives it: radio clicks, typed address
// and port, the Link button, run through the modal presenter; the choice is
// carried out against the device simulator over the in-process HID backend
// and TCP on 127.0.0.1. A malformed address or port keeps the dialog open
// with its reason, and nothing is pinged or connected.
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QDir>
#include <QLineEdit>

#include "controls/ControlServices.h"
#include "controls/DropListBox.h"
#include "link/ConnectGlobals.h"
#include "link/DeviceAddress.h"
#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/ConnectDlg.h"
#include "shell/LinkDialogLook.h"
#include "support/ConnectDevicesRig.h"
#include "support/ConnectRig.h"
#include "support/QtAnsweringPresenters.h"
#include "support/QtInputExtras.h"
#include "support/QtTestApp.h"

namespace KTV_SUITE_ID {

namespace {

class ConnectDialogTest : public QtFixture {
protected:
  void SetUp() override { InstallControlServices(); }
  void TearDown() override {
    rig.reset();
    g_bChinese = 0;
  }
  void MakeRig(int devices) {
    rig = std::make_unique<CConnectDevicesRig>(devices);
    rig->view->NetSocket().SetPingCommand({"/bin/true"});
  }
  bool WaitLoaded() {
    return PumpUntil([&] {
      rig->view->Pump();
      return rig->view->CurrentLoads() > 0;
    });
  }
  static void Click(CWindow& control) { SendClick(&control, QPoint(control.width() / 2, control.height() / 2)); }
  // Runs the dialog through the modal presenter; `steps` drive it once it is
  // shown and active. With `connect` the choice is carried out as the
  // program does (RunConnectDialog); without, the dialog runs alone and no
  // link is touched. The result: RunConnectDialog's, or whether Link ended it.
  BOOL RunDialog(const std::function<void(CConnectDlg&)>& steps, bool connect = true) {
    CAnsweringModalPresenter modal([&](CDialogWindow& dialog) {
      auto& dlg = dynamic_cast<CConnectDlg&>(dialog);
      ASSERT_TRUE(ShowActive(&dlg));
      steps(dlg);
    });
    if (connect) return RunConnectDialog(*rig->view, nullptr);
    CConnectDlg dialog;
    return dialog.DoModal() == IDOK ? TRUE : FALSE;
  }

  CConnectGlobalsScope scope;
  std::unique_ptr<CConnectDevicesRig> rig;
};

struct ModeCase {
  int mode;
  BOOL usb, wifi, com;
  bool listEnabled;
  bool addressEnabled;
};

// The radios show the link mode the dialog opens with; the port list is
// enabled for COM only (with no mode it keeps the template's state), the
// address fields for the network only.
TEST_F(ConnectDialogTest, OpensShowingTheCurrentMode) {
  const ModeCase cases[] = {
      {LINK_MODE_NONE, FALSE, FALSE, FALSE, true, true},
      {LINK_MODE_USB, TRUE, FALSE, FALSE, false, false},
      {LINK_MODE_NET, FALSE, TRUE, FALSE, false, true},
      {LINK_MODE_COM, FALSE, FALSE, TRUE, true, false},
  };
  MakeRig(0);
  for (const ModeCase& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode));
    g_nLinkMode = c.mode;
    const BOOL linked = RunDialog([&](CConnectDlg& dlg) {
      EXPECT_EQ(c.usb, dlg.UsbRadio().GetCheck());
      EXPECT_EQ(c.wifi, dlg.WifiRadio().GetCheck());
      EXPECT_EQ(c.com, dlg.ComRadio().GetCheck());
      EXPECT_EQ(c.listEnabled, dlg.ComList().isEnabled());
      EXPECT_EQ(c.addressEnabled, dlg.AddressEdit().isEnabled());
      EXPECT_EQ(c.addressEnabled, dlg.PortEdit().isEnabled());
      EXPECT_EQ("127.0.0.1", dlg.AddressEdit().GetWindowText());
      EXPECT_EQ(std::to_string(rig->net.Port()), dlg.PortEdit().GetWindowText());
      EXPECT_EQ(c.mode, dlg.GetChosenMode());
      EXPECT_EQ(QSize(360, 232), dlg.size()) << "the template's size";
      EXPECT_EQ("Link", dlg.windowTitle().toStdString());
      dlg.EndDialog(IDCANCEL);
    });
    EXPECT_FALSE(linked) << "Cancel connects nothing";
    EXPECT_EQ(c.mode, g_nLinkMode) << "and changes nothing";
  }
  g_nLinkMode = LINK_MODE_NONE;
}

// Clicking a radio switches the lists: COM enables the port list, USB and
// WIFI disable it; WIFI enables the address and port.
TEST_F(ConnectDialogTest, RadiosSwitchTheLists) {
  MakeRig(0);
  const BOOL linked = RunDialog([&](CConnectDlg& dlg) {
    Click(dlg.ComRadio());
    EXPECT_EQ(LINK_MODE_COM, dlg.GetChosenMode());
    EXPECT_TRUE(dlg.ComList().isEnabled());
    EXPECT_FALSE(dlg.AddressEdit().isEnabled());
    Click(dlg.WifiRadio());
    EXPECT_EQ(LINK_MODE_NET, dlg.GetChosenMode());
    EXPECT_FALSE(dlg.ComList().isEnabled());
    EXPECT_TRUE(dlg.AddressEdit().isEnabled());
    EXPECT_FALSE(dlg.ComRadio().GetCheck()) << "one radio of the group at a time";
    Click(dlg.UsbRadio());
    EXPECT_EQ(LINK_MODE_USB, dlg.GetChosenMode());
    EXPECT_FALSE(dlg.ComList().isEnabled());
    EXPECT_FALSE(dlg.PortEdit().isEnabled());
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(linked);
}

struct BadAddressCase {
  const char* address;
  const char* port;
  std::string reason;
  bool addressInError;
};

// A malformed address or port: Link keeps the dialog open with the reason,
// the field in error takes the focus, nothing is pinged or connected; a
// good address then connects and the device is read.
TEST_F(ConnectDialogTest, MalformedAddressOrPortIsRefusedBeforeAnythingIsPinged) {
  const std::string badAddress = DeviceAddressErrorText(DeviceAddressError::Address, false);
  const std::string badPort = DeviceAddressErrorText(DeviceAddressError::Port, false);
  const BadAddressCase cases[] = {
      {"127.0.0", "", badAddress, true},  {"127.0.0.256", "", badAddress, true},  {"localhost", "", badAddress, true},
      {"127.0.0.1", "0", badPort, false}, {"127.0.0.1", "65536", badPort, false}, {"127.0.0.1", "88a9", badPort, false},
  };
  MakeRig(1);
  SetDeviceAddress("192.0.2.9", 8899);  // what the program used so far; never contacted here
  const BOOL linked = RunDialog([&](CConnectDlg& dlg) {
    Click(dlg.WifiRadio());
    for (const BadAddressCase& c : cases) {
      SCOPED_TRACE(std::string(c.address) + " port " + c.port);
      RetypeText(dlg.AddressEdit(), c.address);
      RetypeText(dlg.PortEdit(), *c.port ? c.port : "8899");
      Click(dlg.LinkButton());
      EXPECT_FALSE(dlg.IsEnded());
      EXPECT_EQ(c.reason, dlg.ErrorLine().GetWindowText());
      CEdit& wrong = c.addressInError ? dlg.AddressEdit() : dlg.PortEdit();
      EXPECT_TRUE(PumpUntil([&] { return wrong.LineEdit()->hasFocus(); }));
      EXPECT_EQ(0, rig->view->NetSocket().GetPingRuns());
      EXPECT_TRUE(rig->net.Requests().empty());
    }
    RetypeText(dlg.AddressEdit(), "127.0.0.1");
    RetypeText(dlg.PortEdit(), std::to_string(rig->net.Port()));
    Click(dlg.LinkButton());
    EXPECT_TRUE(dlg.IsEnded());
  });
  EXPECT_TRUE(linked);
  EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
  EXPECT_EQ(rig->net.Port(), GetDevicePort());
  ASSERT_TRUE(WaitLoaded());
  EXPECT_TRUE(rig->devices[0]->Recorder().Frames().empty()) << "the USB device was left alone";
}

TEST_F(ConnectDialogTest, ChineseReasonForAChineseUser) {
  MakeRig(0);
  g_bChinese = 1;
  const BOOL linked = RunDialog([&](CConnectDlg& dlg) {
    EXPECT_EQ("联机", dlg.windowTitle().toStdString());
    EXPECT_EQ("使用WIFI无线连接到设备", dlg.WifiRadio().GetWindowText());
    EXPECT_EQ("联机", dlg.LinkButton().GetWindowText());
    Click(dlg.WifiRadio());
    RetypeText(dlg.PortEdit(), "70000");
    Click(dlg.LinkButton());
    EXPECT_EQ("端口无效：请输入 1 到 65535 之间的数字", dlg.ErrorLine().GetWindowText());
    dlg.EndDialog(IDCANCEL);
  });
  EXPECT_FALSE(linked);
  EXPECT_EQ(0, rig->view->NetSocket().GetPingRuns());
}

// USB: Link opens a free device and the device is read.
TEST_F(ConnectDialogTest, UsbChoiceConnectsTheDevice) {
  MakeRig(1);
  const BOOL linked = RunDialog([&](CConnectDlg& dlg) {
    Click(dlg.UsbRadio());
    Click(dlg.LinkButton());
  });
  EXPECT_TRUE(linked);
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  ASSERT_TRUE(WaitLoaded());
  EXPECT_TRUE(rig->net.Requests().empty());
}

// COM: the port chosen in the list is the one the choice names. (The
// dialog runs alone: no port of this machine is opened.)
TEST_F(ConnectDialogTest, ComChoiceNamesThePortChosenInTheList) {
  MakeRig(0);
  const BOOL linked = RunDialog(
      [&](CConnectDlg& dlg) {
        Click(dlg.ComRadio());
        const CDropListBox* list = dlg.ComList().GetListBox();
        ASSERT_NE(nullptr, list);
        ASSERT_GT(list->GetCount(), 0) << "at least the NULL entry";
        const int last = list->GetCount() - 1;
        dlg.Post(WM_DROPLIST_SELECT, IDC_CONNECT_COM_LIST, last);
        PumpEvents(0);
        Click(dlg.LinkButton());
        ASSERT_TRUE(dlg.IsEnded());
        EXPECT_EQ(LINK_MODE_COM, dlg.GetChoice().mode);
        EXPECT_EQ(list->GetText(last), dlg.GetChoice().comPort);
      },
      false);
  EXPECT_TRUE(linked) << "Link ended the dialog";
}

// ---- Screenshots ---------------------------------------------------------------------

// Saves the dialog in both languages, plain and with a refused port, when
// KTV_SAVE_DIALOG_PNG names a folder.
TEST_F(ConnectDialogTest, ScreenshotsWhenAsked) {
  const char* folder = std::getenv("KTV_SAVE_DIALOG_PNG");
  if (!folder) GTEST_SKIP() << "set KTV_SAVE_DIALOG_PNG to a folder to save the screenshots";
  MakeRig(0);
  for (int language : {0, 1}) {
    g_bChinese = language;
    g_nLinkMode = LINK_MODE_NET;
    RunDialog([&](CConnectDlg& dlg) {
      const std::string suffix = language ? "_zh.png" : "_en.png";
      RenderWidget(&dlg).save(QDir(folder).filePath(QString::fromStdString("connect" + suffix)));
      RetypeText(dlg.PortEdit(), "99999");
      Click(dlg.LinkButton());
      RenderWidget(&dlg).save(QDir(folder).filePath(QString::fromStdString("connect_refused" + suffix)));
      dlg.EndDialog(IDCANCEL);
    });
  }
  g_nLinkMode = LINK_MODE_NONE;
}

}  // namespace

}  // namespace KTV_SUITE_ID
