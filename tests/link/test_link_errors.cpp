// Why a link failed reaches the view: every lost link and failed connect
// keeps its typed reason (no reply, reset by the device, the device removed,
// refused, unreachable, in use) and shows it after the usual message, which
// stays as it was.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "link/LinkError.h"
#include "link/LinkGlobals.h"
#include "link/UsbClaims.h"
#include "platform/Network.h"
#include "support/ConnectRig.h"

namespace KTV_SUITE_ID {

namespace {

// An adapter on another network than the device's 127.0.0.1.
std::vector<NetAdapter> ElsewhereOnly() {
  // The name is only a label: the address and mask are what put this one adapter on another subnet
  // than the loopback device, so the socket's subnet check finds no match.
  NetAdapter adapter;
  adapter.name = "wlan0";
  adapter.address = "192.0.2.7";
  adapter.mask = "255.255.255.0";
  return {adapter};
}

class LinkErrorTest : public ::testing::Test {
protected:
  CConnectGlobalsScope scope;
};

// One lost-link scenario: the transport to connect over, the fault the simulator applies to idle
// polls, whether the adapters are swapped first, and the reason the view must end with.
struct LostCase {
  const char* what;
  ConnectTransport transport;
  DevsimFault fault;
  bool offSubnet;  // the PC left the device's network meanwhile: no reconnect
  LinkError expected;
};

// Both the reset and the orderly close of a TCP link must end as ResetByPeer, and a silent device
// gives Timeout whether or not the PC is still on its subnet.
const LostCase kLostCases[] = {
    {"USB device silent", ConnectTransport::Usb, DevsimFault::NoReply, false, LinkError::Timeout},
    {"USB device unplugged", ConnectTransport::Usb, DevsimFault::Unplug, false, LinkError::DeviceGone},
    {"TCP device silent, third attempt", ConnectTransport::Net, DevsimFault::NoReply, false, LinkError::Timeout},
    {"TCP device silent off its subnet", ConnectTransport::Net, DevsimFault::NoReply, true, LinkError::Timeout},
    {"TCP connection reset", ConnectTransport::Net, DevsimFault::DropRst, true, LinkError::ResetByPeer},
    {"TCP connection closed", ConnectTransport::Net, DevsimFault::DropFin, true, LinkError::ResetByPeer},
};

TEST_F(LinkErrorTest, LostLinkKeepsAndShowsItsReason) {
  // Each case builds its own rig, so the lost link and the shown reasons of one case never reach
  // the next.
  for (const LostCase& c : kLostCases) {
    SCOPED_TRACE(c.what);
    CConnectRig rig;
    ASSERT_TRUE(rig.Connect(c.transport));
    ASSERT_TRUE(rig.WaitLoaded());
    EXPECT_EQ(rig.view->GetLinkError(), LinkError::None) << "an open link has no failure";
    if (c.offSubnet) {
      rig.view->NetSocket().SetAdapterSource(ElsewhereOnly);
    }
    DevsimFaultRule rule;
    // The fault matches the idle poll, so it strikes only once loading is done and the link has
    // gone quiet.
    rule.match = DevsimMatch::IdlePoll();
    rule.fault = c.fault;
    rule.times = 0;
    rig.sim.Device().AddFault(rule);
    ASSERT_TRUE(rig.WaitClosed(15000));
    // The reason is read only after the closed link's pending work is drained.
    rig.DrainClosed();
    EXPECT_EQ(rig.view->GetLinkError(), c.expected) << LinkErrorName(rig.view->GetLinkError());
    const std::vector<LinkError> shown = rig.view->LinkErrorsShown();
    ASSERT_FALSE(shown.empty());
    // Only the last shown reason is checked, so earlier entries may hold other reasons.
    EXPECT_EQ(shown.back(), c.expected);
    ASSERT_FALSE(rig.view->MsgTexts().empty());
    // The typed reason is shown in addition: the first message text stays the plain failure text.
    EXPECT_EQ(rig.view->MsgTexts()[0], "Connection failure!") << "the message itself is unchanged";
  }
}

TEST_F(LinkErrorTest, FailedConnectsSayWhy) {
  {
    SCOPED_TRACE("nothing listens at the device's port");
    CConnectRig rig;
    // Port 1 on loopback has no listener here. The ping is forced to pass and the probe is marked
    // reachable, so the attempt fails only at the TCP connect and gives ConnectRefused.
    SetDeviceAddress("127.0.0.1", 1);
    rig.view->NetSocket().SetPingCommand({"/bin/true"});
    rig.view->NetSocket().m_bReachable = 1;
    EXPECT_FALSE(rig.view->ConnectNet());
    EXPECT_EQ(rig.view->LinkErrorsShown(), std::vector<LinkError>{LinkError::ConnectRefused});
    EXPECT_EQ(rig.view->MsgTexts(), std::vector<std::string>{"Connection failure!"});
  }
  {
    SCOPED_TRACE("no adapter on the device's subnet");
    CConnectRig rig;
    // With only the off-subnet adapter, the connect fails as Unreachable, and that is the only
    // reason shown.
    rig.view->NetSocket().SetAdapterSource(ElsewhereOnly);
    EXPECT_FALSE(rig.view->ConnectNet());
    EXPECT_EQ(rig.view->LinkErrorsShown(), std::vector<LinkError>{LinkError::Unreachable});
  }
  {
    SCOPED_TRACE("no USB device plugged");
    CConnectRig rig;
    // The backend is installed but nothing is plugged in, so the USB menu command finds no device
    // to open.
    rig.sim.InstallHidBackend();
    rig.view->OnLinkCommand(ID_MENU_USB);
    EXPECT_EQ(rig.view->LinkErrorsShown(), std::vector<LinkError>{LinkError::NotOpen});
  }
  {
    SCOPED_TRACE("the only device is claimed by another copy");
    CConnectRig rig;
    rig.sim.InstallHidBackend();
    const std::string path = rig.sim.PlugHid();
    // A second claims object on the same folder stands for another running copy that holds the
    // path first.
    CUsbClaims other(rig.view->GetUsbClaims().Folder());
    ASSERT_TRUE(other.Claim(path));
    EXPECT_FALSE(rig.view->ConnectUsbPath(path));
    EXPECT_EQ(rig.view->GetLinkError(), LinkError::InUse);
    rig.view->OnLinkCommand(ID_MENU_USB);
    EXPECT_EQ(rig.view->LinkErrorsShown(), std::vector<LinkError>{LinkError::InUse});
    // The refused claim leaves no link mode behind.
    EXPECT_EQ(g_nLinkMode, LINK_MODE_NONE);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
