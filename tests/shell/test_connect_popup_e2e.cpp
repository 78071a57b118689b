// The connect button's popup, open while a device comes back by itself: the
// choice made in it is acted on against the link as it is when it is made.
// The USB device is pulled and plugged in again while the popup offering
// USB and the network is open (another program changed the device
// meanwhile); the arrival connects and reads by itself. Choosing either
// item afterwards leaves that link as it is: still online, the program and
// the device agreeing byte for byte, and an edit made then lands.
#include "support/ShellOnDevice.h"

#include "controls/XPButton.h"
#include "link/ConnectGlobals.h"
#include "link/DeviceAddress.h"
#include "link/LinkView.h"
#include "link/Net_Socket.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517View.h"
#include "support/QtAnsweringPresenters.h"

#include <QMenu>

#include <string>
#include <vector>

namespace KTV_SUITE_ID {

namespace {

constexpr int kTimeB = 10;  // system block B

class ConnectPopupE2E : public ShellOnDevice {
protected:
  // The device on USB and on the network at once: the popup offers both.
  DevsimHarnessOptions HarnessOptions() const override {
    DevsimHarnessOptions options;
    options.hid = true;
    options.tcp = true;
    return options;
  }
  void SetUp() override {
    ShellOnDevice::SetUp();
    if (HasFatalFailure()) return;
    SetDeviceAddress(CDevsimHarness::Host(), sim->Port());
    View().Exchange().NetSocket().SetPingCommand({"/bin/true"});
    View().Exchange().NetSocket().m_bReachable = 1;
  }

  void ClickConnect() {
    CXPButton* button = View().GetConnectButton();
    SendClick(button, QPoint(button->width() / 2, button->height() / 2));
  }
  testing::AssertionResult Disconnect() {
    ClickConnect();
    if (PumpUntil([this] { return !View().IsConnected() && !View().IsClosePending(); }))
      return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the disconnect never ended";
  }
};

TEST_F(ConnectPopupE2E, AChoiceMadeAfterTheDeviceConnectedByItselfLeavesThatLinkAsItIs) {
  BYTE meanwhile = 60;
  for (UINT item : {ID_MENU_USB, ID_MENU_NETWORK}) {
    SCOPED_TRACE(item == ID_MENU_USB ? "USB chosen" : "the network chosen");
    ASSERT_TRUE(Disconnect());
    ++meanwhile;
    CAnsweringMenuPresenter menus(static_cast<int>(item));
    bool cameBack = false;
    menus.onShow = [&](QMenu&) {
      sim->UnplugHid();
      sim->Device().ModifyState([&](CDevsimState& s) { s.sys[kTimeB] = meanwhile; });
      sim->PlugHid();
      cameBack = static_cast<bool>(WaitOnline());
    };
    ClickConnect();
    ASSERT_EQ(menus.shown.size(), 1u) << "the popup offered USB and the network";
    ASSERT_TRUE(cameBack) << "the arrival connected and read while the popup was open";
    PumpEvents();
    EXPECT_TRUE(Online()) << LinkLostReason();
    EXPECT_EQ(g_nLinkMode, LINK_MODE_USB);
    EXPECT_FALSE(View().Exchange().NetSocket().IsConnected()) << "no second link beside the first";
    EXPECT_TRUE(rig->presenter.Texts().empty()) << "no failure said";
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
    EXPECT_EQ(GetSysByte(kTimeB), meanwhile) << "the program shows what the device holds";
    // An edit made now reaches the device.
    SetSysByte(kTimeB, static_cast<BYTE>(meanwhile + 100));
    View().SendSystemItem(SYS_SUB_BLOCK_B, 0);
    ASSERT_TRUE(WaitUntilQuiet());
    EXPECT_EQ(sim->Device().State().sys[kTimeB], meanwhile + 100);
    EXPECT_EQ(Disagreements(), std::vector<std::string>{});
  }
  // The link the popup left alone closes and opens as any other.
  ASSERT_TRUE(Disconnect());
  EXPECT_TRUE(rig->presenter.Texts().empty());
}

}  // namespace

}  // namespace KTV_SUITE_ID
