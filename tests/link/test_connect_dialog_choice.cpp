// The connection dialog's choices without the window: the network address
// and port checked before anything is pinged, and each choice carried out
// against simulated devices (in-process HID backend, TCP on 127.0.0.1, a
// pseudo-terminal for the serial port).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/DeviceAddress.h"
#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "support/ConnectDevicesRig.h"
#include "support/ConnectRig.h"
#include "support/LinkPtyPair.h"

namespace KTV_SUITE_ID {

namespace {

// One row of the text check: the IP and port exactly as typed, and the one error
// CheckDeviceAddress must report for them.
struct AddressCase {
  const char* ip;
  const char* port;
  DeviceAddressError error;
};

// Only the text is checked here: nothing is pinged or connected.
TEST(ConnectDialogAddress, OnlyADottedAddressAndAPortFrom1To65535Pass) {
  const AddressCase cases[] = {
      {"127.0.0.1", "8899", DeviceAddressError::None},
      {" 192.0.2.10\t", " 80 ", DeviceAddressError::None},
      {"0.0.0.0", "1", DeviceAddressError::Address},
      {"255.255.255.255", "65535", DeviceAddressError::None},
      {"", "8899", DeviceAddressError::Address},
      {"1.2.3", "8899", DeviceAddressError::Address},
      {"1.2.3.4.5", "8899", DeviceAddressError::Address},
      {"256.1.1.1", "8899", DeviceAddressError::Address},
      {"01.2.3.4", "8899", DeviceAddressError::Address},
      {"1..2.3", "8899", DeviceAddressError::Address},
      {"-1.2.3.4", "8899", DeviceAddressError::Address},
      {"1.2.3.4:80", "8899", DeviceAddressError::Address},
      {"localhost", "8899", DeviceAddressError::Address},
      {"1.2.3.4; ping", "8899", DeviceAddressError::Address},
      {"１.２.３.４", "8899", DeviceAddressError::Address},
      {"a.b.c.d", "", DeviceAddressError::Address},
      {"127.0.0.1", "", DeviceAddressError::Port},
      {"127.0.0.1", "0", DeviceAddressError::Port},
      {"127.0.0.1", "65536", DeviceAddressError::Port},
      {"127.0.0.1", "123456", DeviceAddressError::Port},
      {"127.0.0.1", "+80", DeviceAddressError::Port},
      {"127.0.0.1", "-1", DeviceAddressError::Port},
      {"127.0.0.1", "0x50", DeviceAddressError::Port},
      {"127.0.0.1", "80 80", DeviceAddressError::Port},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE(std::string("'") + c.ip + "' port '" + c.port + "'");
    const DeviceAddressCheck check = CheckDeviceAddress(c.ip, c.port);
    EXPECT_EQ(c.error, check.error);
    // An error and an address never come together: None must carry the parsed address, and every
    // other error must leave it empty.
    EXPECT_EQ(c.error == DeviceAddressError::None, check.address.has_value());
  }
  // The loop only looks at has_value, so the trimmed row is checked again here: the stored IP has
  // lost its space and tab, and " 80 " has become 80.
  const DeviceAddressCheck trimmed = CheckDeviceAddress(" 192.0.2.10\t", " 80 ");
  EXPECT_EQ((DeviceAddress{"192.0.2.10", 80}), trimmed.address);
}

// Each text is told apart by words it must hold: "address" plus the device's default IP, or
// "65535". The true flag must give a different text from the false one for each error, and None
// gives an empty string.
TEST(ConnectDialogAddress, EachErrorHasItsOwnTextInBothLanguages) {
  const std::string address = DeviceAddressErrorText(DeviceAddressError::Address, false);
  const std::string port = DeviceAddressErrorText(DeviceAddressError::Port, false);
  EXPECT_NE(std::string::npos, address.find("address"));
  EXPECT_NE(std::string::npos, address.find(DEFAULT_DEVICE_IP)) << "the example is the device's own address";
  EXPECT_NE(std::string::npos, port.find("65535"));
  EXPECT_NE(std::string(DeviceAddressErrorText(DeviceAddressError::Address, true)), address);
  EXPECT_NE(std::string(DeviceAddressErrorText(DeviceAddressError::Port, true)), port);
  EXPECT_EQ("", DeviceAddressErrorText(DeviceAddressError::None, false));
}

// Every choice test starts and ends with the connect globals in a known state, because
// g_nLinkMode, the device address and g_strComPort are globals these tests both read and set.
class ConnectChoiceTest : public ::testing::Test {
protected:
  CConnectGlobalsScope scope;
};

// The stored address points at port 1, where nothing listens, so the connect can only succeed
// through the port in the choice, and GetDevicePort afterwards shows that port was stored.
// /bin/true as the ping command lets the reachability ping succeed without a network, and
// GetPingRuns shows the ping still ran.
TEST_F(ConnectChoiceTest, NetworkChoiceConnectsToTheAddressGiven) {
  CConnectDevicesRig rig(0);
  SetDeviceAddress("127.0.0.1", 1);  // the old address: nothing there
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  LinkChoice choice{LINK_MODE_NET, {"127.0.0.1", rig.net.Port()}, ""};
  ASSERT_TRUE(rig.view->ConnectChosenLink(choice));
  EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
  EXPECT_EQ(rig.net.Port(), GetDevicePort());
  EXPECT_GE(rig.view->NetSocket().GetPingRuns(), 1);
  ASSERT_TRUE(rig.WaitLoaded());
  EXPECT_TRUE(rig.view->MsgTexts().empty());
}

TEST_F(ConnectChoiceTest, MalformedAddressIsNeitherPingedNorConnected) {
  CConnectDevicesRig rig(1);
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  const DeviceAddress before{GetDeviceIP(), GetDevicePort()};
  // Each of these fails the text check: three octets, port 0, a port above 65535 and an empty IP.
  const DeviceAddress bad[] = {{"1.2.3", 8899}, {"127.0.0.1", 0}, {"127.0.0.1", 70000}, {"", 8899}};
  for (const DeviceAddress& address : bad) {
    SCOPED_TRACE(address.ip + ":" + std::to_string(address.port));
    EXPECT_FALSE(rig.view->ConnectChosenLink({LINK_MODE_NET, address, ""}));
    EXPECT_EQ(0, rig.view->NetSocket().GetPingRuns());
    EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
    EXPECT_EQ(0, rig.view->IsConnected());
    EXPECT_EQ(before, (DeviceAddress{GetDeviceIP(), GetDevicePort()})) << "the address in use stays";
  }
  // After all four refusals, the network simulation has had no request and the one USB device no
  // frame.
  EXPECT_TRUE(rig.net.Requests().empty());
  EXPECT_TRUE(rig.devices[0]->Recorder().Frames().empty());
}

TEST_F(ConnectChoiceTest, FailedChoicesSayWhyAndLeaveNoMode) {
  CConnectDevicesRig rig(0);
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  // Nothing listens on port 1; no USB device; no such terminal.
  const LinkChoice choices[] = {
      {LINK_MODE_NET, {"127.0.0.1", 1}, ""},
      {LINK_MODE_USB, {}, ""},
      {LINK_MODE_COM, {}, "/dev/ktv-no-such-tty"},
  };
  for (const LinkChoice& choice : choices) {
    SCOPED_TRACE("mode " + std::to_string(choice.mode));
    // Records are cleared for each choice, so each failed TCP connect, USB open or serial open
    // must add exactly one "Connection failure!" of its own.
    rig.view->ClearRecords();
    EXPECT_FALSE(rig.view->ConnectChosenLink(choice));
    EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
    EXPECT_EQ((std::vector<std::string>{"Connection failure!"}), rig.view->MsgTexts());
  }
}

// One view takes three choices in turn, and each choice closes the link before it. The USB claim
// is gone once the network connects, and the socket is closed once the serial port opens.
// CurrentLoads reaching 2 shows the device was read again over the network.
TEST_F(ConnectChoiceTest, AChoiceReplacesTheWorkingLink) {
  CConnectDevicesRig rig(1);
  ASSERT_TRUE(rig.view->ConnectChosenLink({LINK_MODE_USB, {}, ""}));
  ASSERT_TRUE(rig.WaitLoaded());
  EXPECT_TRUE(rig.view->GetUsbClaims().IsClaimedHere(rig.paths[0]));

  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  ASSERT_TRUE(rig.view->ConnectChosenLink({LINK_MODE_NET, {"127.0.0.1", rig.net.Port()}, ""}));
  EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
  EXPECT_TRUE(rig.view->GetUsbClaims().ClaimedHere().empty()) << "the USB link was closed first";
  ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.view->CurrentLoads() == 2; }));

  // The pseudo-terminal's slave path is given as the serial port, and g_strComPort must end up
  // holding it.
  CLinkPtyPair pty;
  ASSERT_FALSE(pty.slavePath.empty());
  ASSERT_TRUE(rig.view->ConnectChosenLink({LINK_MODE_COM, {}, pty.slavePath}));
  EXPECT_EQ(LINK_MODE_COM, g_nLinkMode);
  EXPECT_EQ(pty.slavePath, g_strComPort);
  EXPECT_FALSE(rig.view->NetSocket().IsConnected());
  EXPECT_TRUE(rig.view->SerialPort().IsOpen());
  rig.view->CloseCurrentLink();
  EXPECT_FALSE(rig.view->SerialPort().IsOpen());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
}

// A mode left set without a link (as an ended update could leave it) does
// not keep the network from connecting.
TEST_F(ConnectChoiceTest, StaleModeWithoutALinkDoesNotBlockTheChoice) {
  CConnectDevicesRig rig(0);
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  // The mode is set directly on the global with no link open, so only the mode says USB.
  g_nLinkMode = LINK_MODE_USB;
  ASSERT_TRUE(rig.view->ConnectChosenLink({LINK_MODE_NET, {"127.0.0.1", rig.net.Port()}, ""}));
  EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
  ASSERT_TRUE(rig.WaitLoaded());
}

}  // namespace

}  // namespace KTV_SUITE_ID
