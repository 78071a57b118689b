// The connection commands: the connect button's choices, the menu and
// network connects, the link-state notices and the close routines, against
// simulated devices over the in-process HID backend and TCP on 127.0.0.1.
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "platform/InProcessHidBackend.h"
#include "platform/Messages.h"
#include "platform/RecordingTarget.h"
#include "support/ConnectRig.h"
#include "support/ConnectDevicesRig.h"
#include "tools/devsim/DevsimHidDevice.h"

namespace KTV_SUITE_ID {

namespace {

// Each test gets its own CConnectGlobalsScope member, created before and destroyed after the test
// body.
class ConnectTest : public ::testing::Test {
protected:
  CConnectGlobalsScope scope;
};

using ButtonRig = CConnectDevicesRig;

// One connect-button situation: how many free devices the rig has, whether the network answers,
// and the popup items, link mode and message box text expected afterwards.
struct ButtonCase {
  int devices;
  bool reachable;
  std::vector<LinkMenuItem> menu;  // empty: no popup
  int mode;                        // link mode afterwards
  const char* message;             // nullptr: none
};

TEST_F(ConnectTest, ConnectButtonChoosesByFreeDevicesAndReachability) {
  // Traced: no device and no network shows the failure text with code 2000; one source alone
  // connects straight to it; one device plus network, or two devices, offers a popup and leaves
  // the mode none; the network item is listed after the devices.
  const ButtonCase cases[] = {
      {0, false, {}, LINK_MODE_NONE, "No connection can be opened"},
      {0, true, {}, LINK_MODE_NET, nullptr},
      {1, false, {}, LINK_MODE_USB, nullptr},
      {1, true, {{732, "USB"}, {733, "WIFI"}}, LINK_MODE_NONE, nullptr},
      {2, false, {{6600, "USB1"}, {6601, "USB2"}}, LINK_MODE_NONE, nullptr},
      {2, true, {{6600, "USB1"}, {6601, "USB2"}, {733, "127.0.0.1"}}, LINK_MODE_NONE, nullptr},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.devices) + (c.reachable ? " devices, reachable" : " devices, unreachable"));
    // A fresh rig per case, so devices, popups and message boxes from one case never reach the
    // next.
    ButtonRig rig(c.devices);
    rig.SetReachable(c.reachable);
    rig.view->OnLinkMessage(WM_COMMAND, ID_CONNECT_BUTTON, 0);
    const auto menus = rig.view->Menus();
    if (c.menu.empty()) {
      EXPECT_TRUE(menus.empty());
    } else {
      ASSERT_EQ(1u, menus.size());
      EXPECT_EQ(c.menu, menus[0]);
    }
    EXPECT_EQ(c.mode, g_nLinkMode);
    const auto texts = rig.view->MsgTexts();
    if (c.message) {
      ASSERT_EQ(1u, texts.size());
      EXPECT_EQ(c.message, texts[0]);
      EXPECT_EQ(2000, rig.view->MsgBoxes()[0].code);
    } else {
      EXPECT_TRUE(texts.empty());
    }
    // When a link was opened, the case also waits for its start-up read to finish.
    if (c.mode != LINK_MODE_NONE) {
      EXPECT_TRUE(rig.WaitLoaded());
    }
    // g_nLinkMode is a global, so it is put back to none before the next case builds its rig.
    g_nLinkMode = LINK_MODE_NONE;
  }
}

TEST_F(ConnectTest, PopupChoicesOpenTheChosenLink) {
  {
    ButtonRig rig(2);
    rig.SetReachable(false);
    // The popup's answer is preset: 6601, the second USB item, so the link must open paths[1] and
    // never write to device 0.
    rig.view->menuChoice = 6601;
    rig.view->OnConnect();
    EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
    EXPECT_EQ(rig.paths[1], rig.view->GetUsbPath());
    ASSERT_TRUE(rig.WaitLoaded());
    EXPECT_EQ(0u, rig.devices[0]->Recorder().Frames().size()) << "the other device was never written to";
  }
  // Reset between the two blocks so the network choice starts from no mode.
  g_nLinkMode = LINK_MODE_NONE;
  {
    ButtonRig rig(1);
    rig.SetReachable(true);
    // With one device and the network reachable, choosing the network item must connect over TCP
    // and leave the USB device untouched.
    rig.view->menuChoice = ID_MENU_NETWORK;
    rig.view->OnConnect();
    EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
    ASSERT_TRUE(rig.WaitLoaded());
    EXPECT_EQ(0u, rig.devices[0]->Recorder().Frames().size());
  }
}

TEST_F(ConnectTest, ClaimedDevicesAreNotOffered) {
  ButtonRig rig(2);
  // A second claims object over the same folder stands for another running copy holding device 0.
  CUsbClaims otherCopy(rig.view->GetUsbClaims().Folder());
  ASSERT_TRUE(otherCopy.Claim(rig.paths[0]));
  rig.SetReachable(false);
  // Only paths[1] is left unclaimed, so the device menu global lists just that path.
  rig.view->OnConnect();  // one free device, no network: straight to it
  EXPECT_TRUE(rig.view->Menus().empty());
  EXPECT_EQ(rig.paths[1], rig.view->GetUsbPath());
  EXPECT_EQ((std::vector<std::string>{rig.paths[1]}), g_astrDeviceMenu);
}

TEST_F(ConnectTest, FirstDisplayConnectsThePluggedDeviceAndFollowsArrivals) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  rig.sim.PlugHid();
  rig.view->InitLinkAtFirstDisplay();
  // The first display registers the view's command object in the global pointer, cleared again at
  // the end because the rig and its view are destroyed after the test.
  EXPECT_EQ(&rig.view->Command(), g_pKTVCommand);
  // The connect runs only when the posted notice is handled, so right after the call nothing is
  // connected yet.
  EXPECT_EQ(0, rig.view->IsConnected()) << "the connect waits for the posted notice";
  ASSERT_TRUE(rig.WaitLoaded());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  // Unplugged and back: the arrival connects again.
  rig.sim.UnplugHid();
  ASSERT_TRUE(rig.WaitClosed());
  rig.sim.PlugHid();
  // CurrentLoads reaching 2 shows the re-plug led to a second full start-up read.
  ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.view->CurrentLoads() == 2; }));
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  g_pKTVCommand = nullptr;
}

// A quick unplug and re-plug while the UI thread is busy: the old link's
// thread reports its dead device, but the view handles the removal and the
// arrival first and opens the new link. The old notice, handled last, must
// leave the new link open and working.
TEST_F(ConnectTest, QuickReplugKeepsTheNewLinkWhenTheOldLinksNoticeComesLate) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  rig.view->RegisterHidNotification();
  rig.sim.PlugHid();
  ASSERT_TRUE(rig.WaitLoaded());
  // The busy UI thread: the old I/O thread's notices wait while the plug
  // notices are handled.
  CRecordingTarget late;
  // Link notices go to a recording target while unplugging, so the old link's WM_LINK_LOST is held
  // back as if the UI thread were busy.
  rig.view->SetLinkNotifyTarget(UnownedTarget(late));
  rig.sim.UnplugHid();
  ASSERT_TRUE(late.WaitFor(WM_LINK_LOST, 1, std::chrono::seconds(20)));
  // Notices go back to the view's queue before the re-plug, so the new link's messages are handled
  // normally.
  rig.view->SetLinkNotifyTarget(UnownedTarget(rig.view->Queue()));
  ASSERT_TRUE(rig.WaitClosed());
  rig.sim.PlugHid();
  ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.view->CurrentLoads() == 2; }, 20000));
  // Message box and idle poll counts before the held notice is replayed, to show afterwards that
  // it added no box and polling went on.
  const size_t boxes = rig.view->MsgBoxes().size();
  const size_t polls = rig.sim.Requests(DevsimMatch::IdlePoll()).size();

  // The held notices are replayed now, after the new link is already online.
  for (const auto& notice : late.MessagesOf(WM_LINK_LOST)) {
    PostMessage(&rig.view->Queue(), WM_LINK_LOST, notice.wParam, notice.lParam);
  }
  rig.view->Pump();
  EXPECT_EQ(1, rig.view->IsConnected());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  EXPECT_EQ(boxes, rig.view->MsgBoxes().size()) << "no failure is shown for the old link";
  // Three more idle polls than before show the new link is still exchanging.
  EXPECT_TRUE(rig.sim.WaitForRequest(DevsimMatch::IdlePoll(), polls + 3, 20000)) << "the new link goes on polling";
  // The new link's own loss still closes it.
  rig.sim.UnplugHid();
  ASSERT_TRUE(rig.WaitClosed(20000));
}

TEST_F(ConnectTest, FirstDisplayWithoutADeviceStaysDisconnectedQuietly) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  rig.view->InitLinkAtFirstDisplay();
  // The first connect was posted, so one pump handles it; with no device it stays silent, with no
  // box and no link-state change.
  rig.view->Pump();  // the first connect, posted
  EXPECT_EQ(0, rig.view->IsConnected());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_TRUE(rig.view->MsgBoxes().empty());
  EXPECT_TRUE(rig.view->LinkStates().empty());
  g_pKTVCommand = nullptr;
}

TEST_F(ConnectTest, ButtonWhileConnectedDisconnectsWhateverTheTransport) {
  for (ConnectTransport transport : {ConnectTransport::Usb, ConnectTransport::Net}) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig;
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    // Busy is raised first so the disconnect can be seen to clear it along with the online-edit
    // and open flags.
    g_bBusy = 1;
    rig.view->OnLinkMessage(WM_COMMAND, ID_CONNECT_BUTTON, 0);
    ASSERT_TRUE(rig.WaitClosed());
    EXPECT_EQ(0, rig.view->IsConnected());
    EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
    EXPECT_EQ(0, g_bBusy);
    EXPECT_EQ(0, g_bOnlineEdit);
    EXPECT_EQ(0, g_bNetOpen);
    EXPECT_EQ(0, g_bUsbOpen);
    EXPECT_FALSE(rig.view->NetSocket().IsConnected());
    EXPECT_TRUE(rig.view->GetUsbClaims().ClaimedHere().empty());
    // Link states record the open (TRUE) then the close (FALSE); a second entry would show a
    // double close.
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), rig.view->LinkStates());
    EXPECT_TRUE(rig.view->Menus().empty());
    EXPECT_TRUE(rig.view->MsgBoxes().empty());
  }
}

// The button stops the exchanges at once; the link closes when the
// device's pause is over, and the window thread does not wait for it; a
// second press while the disconnect is under way does nothing. On the wire: the last exchange, the pause, the close.
TEST_F(ConnectTest, TheDisconnectsPauseNeverHoldsTheWindowThread) {
  for (ConnectTransport transport : {ConnectTransport::Usb, ConnectTransport::Net}) {
    SCOPED_TRACE(ConnectTransportName(transport));
    // A 200 ms pause, so timing can tell whether the window thread waited for it.
    GetLinkTimings().connectButtonPauseMs = 200;
    CConnectRig rig;
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    // The press returns at once: not connected and the I/O thread gone, yet only the open is
    // recorded, the mode still set and the close pending.
    rig.view->OnConnect();
    const auto pressed = DevsimClock::now();
    EXPECT_EQ(0, rig.view->IsConnected());
    EXPECT_FALSE(rig.view->IsIoThreadAlive()) << "the exchanges stop at once";
    // Request count at the press; it must stay the same through the pause.
    const size_t frames = rig.sim.Requests().size();
    EXPECT_EQ((std::vector<BOOL>{TRUE}), rig.view->LinkStates()) << "closed on the window thread before it went on";
    EXPECT_NE(LINK_MODE_NONE, g_nLinkMode);
    EXPECT_TRUE(rig.view->IsClosePending());
    // A second press while the close is pending must show no popup and no box.
    rig.view->OnConnect();
    EXPECT_TRUE(rig.view->Menus().empty());
    EXPECT_TRUE(rig.view->MsgBoxes().empty());
    ASSERT_TRUE(rig.WaitClosed());
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), rig.view->LinkStates());
    EXPECT_EQ(frames, rig.sim.Requests().size()) << "nothing went out after the press";
    // The close came no earlier than the pause after the press.
    EXPECT_GE(DevsimClock::now() - pressed, std::chrono::milliseconds(200)) << "the device had its pause";
    if (transport == ConnectTransport::Net) {
      // Over TCP the simulator sees the peer close; its time, from the recorder's event list, must
      // also lie at least 200 ms after the press.
      ASSERT_TRUE(rig.sim.Recorder().WaitForEvent(DevsimEventKind::TcpClosedByPeer, 1, 30000));
      const auto events = rig.sim.Recorder().Events();
      const auto closed = std::find_if(events.begin(), events.end(),
                                       [](const DevsimEvent& e) { return e.kind == DevsimEventKind::TcpClosedByPeer; });
      EXPECT_GE(closed->time - pressed, std::chrono::milliseconds(200)) << "the connection closed after the pause";
    } else {
      // Over USB the device claim is gone once the close is done.
      EXPECT_TRUE(rig.view->GetUsbClaims().ClaimedHere().empty());
    }
  }
}

// The program's exit does not wait for a disconnect's pause: the link closes then.
TEST_F(ConnectTest, TheExitClosesALinkWhoseDisconnectIsUnderWay) {
  // A 60 s pause keeps the disconnect pending, so ShutdownLink must close it rather than wait.
  GetLinkTimings().connectButtonPauseMs = 60000;
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
  ASSERT_TRUE(rig.WaitLoaded());
  const std::string path = rig.view->GetUsbPath();
  rig.view->OnConnect();
  // After the press the claim is still held; ShutdownLink must release it and record the close.
  EXPECT_TRUE(rig.view->GetUsbClaims().IsClaimedHere(path));
  rig.view->ShutdownLink();
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_FALSE(rig.view->GetUsbClaims().IsClaimedHere(path));
  EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), rig.view->LinkStates());
}

TEST_F(ConnectTest, NetworkFoundWhileUsbIsOpenDoesNothing) {
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
  ASSERT_TRUE(rig.WaitLoaded());
  // /bin/true as the ping command and the reachable flag forced on make the network look reachable
  // without a real probe.
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  rig.view->NetSocket().m_bReachable = 1;
  const size_t before = rig.sim.Recorder().Frames().size();
  // A network-found notice while USB is open must leave USB in place, open no socket, post no
  // WM_STOP_PING, and every recorded frame must have gone over HID.
  PostMessage(&rig.view->Queue(), WM_NET_FOUND);
  rig.view->Pump();
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  EXPECT_FALSE(rig.view->NetSocket().IsConnected());
  EXPECT_EQ(0u, rig.view->Queue().CountOf(WM_STOP_PING));
  for (const auto& record : rig.sim.Recorder().Frames()) EXPECT_EQ(DevsimTransport::Hid, record.transport);
  EXPECT_GE(rig.sim.Recorder().Frames().size(), before);
}

TEST_F(ConnectTest, FailedUsbMenuConnectLeavesTheModeFreeForTheNetwork) {
  CConnectRig rig;  // no USB device plugged
  rig.sim.InstallHidBackend();
  // With no device plugged, the USB menu command fails with the failure text, code 2000, and the
  // mode back at none.
  rig.view->OnLinkCommand(ID_MENU_USB);
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  ASSERT_EQ((std::vector<std::string>{"Connection failure!"}), rig.view->MsgTexts());
  EXPECT_EQ(2000, rig.view->MsgBoxes()[0].code);
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  rig.view->NetSocket().m_bReachable = 1;
  // Because the failed USB attempt freed the mode, the network notice connects over TCP and
  // exactly one WM_STOP_PING is posted.
  PostMessage(&rig.view->Queue(), WM_NET_FOUND);
  ASSERT_TRUE(rig.WaitLoaded());
  EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
  EXPECT_EQ(1u, rig.view->Queue().CountOf(WM_STOP_PING)) << "the probe stops once the network is connected";
}

// A popup or a pick acted on once a link is up (a device plugged in
// connected by itself while the popup was open) leaves that link as it
// is: the same mode, path and claim, still online, and an edit made then
// reaches the device.
TEST_F(ConnectTest, AConnectAskedWhileALinkIsUpLeavesThatLinkAsItIs) {
  // Each entry is a way to ask for a connect while a USB link to device 0 is already online.
  struct Entry {
    const char* name;
    std::function<void(ButtonRig&)> ask;
  };
  const Entry entries[] = {
      {"the popup's USB item", [](ButtonRig& rig) { rig.view->OnLinkCommand(ID_MENU_USB); }},
      {"the popup's network item", [](ButtonRig& rig) { rig.view->OnLinkCommand(ID_MENU_NETWORK); }},
      {"a device picked",
       [](ButtonRig& rig) {
         g_astrDeviceMenu = rig.paths;
         // Index 1 in the device menu names paths[1], the device that is not linked.
         rig.view->OnLinkCommand(ID_DEVICE_PICK_FIRST + 1);
       }},
      {"the device picked that is linked",
       [](ButtonRig& rig) {
         g_astrDeviceMenu = rig.paths;
         // Index 0 names paths[0], the device that is already linked.
         rig.view->OnLinkCommand(ID_DEVICE_PICK_FIRST);
       }},
      {"a device's arrival",
       [](ButtonRig& rig) {
         // An arrival for the last enumerated device.
         HidDeviceInfo info = rig.backend.Enumerate().back();
         rig.view->OnDeviceChange(HidEvent::Arrival, info);
       }},
  };
  // Index 10 of the system bytes; the value sent is raised for each entry (41, 42, ...), so every
  // entry's edit is a change the device can be seen to take.
  constexpr int kTimeB = 10;
  BYTE timeB = 40;
  for (const Entry& entry : entries) {
    SCOPED_TRACE(entry.name);
    ButtonRig rig(2);
    rig.SetReachable(true);
    ASSERT_TRUE(rig.view->ConnectUsbPath(rig.paths[0]));
    ASSERT_TRUE(rig.WaitLoaded());
    const std::vector<std::string> claimed = rig.view->GetUsbClaims().ClaimedHere();
    entry.ask(rig);
    EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
    EXPECT_EQ(rig.paths[0], rig.view->GetUsbPath());
    EXPECT_EQ(claimed, rig.view->GetUsbClaims().ClaimedHere());
    EXPECT_EQ(LinkPhase::Online, rig.view->Session().Phase());
    EXPECT_TRUE(rig.view->MsgTexts().empty());
    EXPECT_FALSE(rig.view->NetSocket().IsConnected()) << "no second link opened beside it";
    SetSysByte(kTimeB, ++timeB);
    rig.view->SendSystemItem(SYS_SUB_BLOCK_B, 0);
    // Device 0's stored system byte must reach the new value, proving the existing link still
    // carries edits.
    EXPECT_TRUE(rig.view->PumpUntil([&] { return rig.devices[0]->State().sys[kTimeB] == timeB; }))
        << "an edit made then reaches the device";
    EXPECT_TRUE(rig.devices[1]->Recorder().Frames().empty()) << "the other device was never written to";
    // The link and the device menu global are cleared before the next entry's rig.
    rig.view->CloseUsb();
    g_astrDeviceMenu.clear();
  }
}

// The disconnect closes what is open even when the link mode says none
// (a mode gone wrong must not leave the device open and claimed).
TEST_F(ConnectTest, TheDisconnectClosesWhateverIsOpenWhateverTheModeSays) {
  ButtonRig rig(1);
  rig.SetReachable(false);
  ASSERT_TRUE(rig.view->ConnectUsbPath(rig.paths[0]));
  ASSERT_TRUE(rig.WaitLoaded());
  // The mode is forced to none while the USB link is open, so the button must close based on what
  // is open, not on the mode.
  g_nLinkMode = LINK_MODE_NONE;
  rig.view->OnLinkMessage(WM_COMMAND, ID_CONNECT_BUTTON, 0);
  // Pumping until no close is pending lets the disconnect's pause run out before the checks.
  ASSERT_TRUE(rig.view->PumpUntil([&] { return !rig.view->IsClosePending(); }));
  EXPECT_EQ(0, rig.view->IsConnected());
  EXPECT_EQ(nullptr, rig.view->GetUsbDevice());
  EXPECT_TRUE(rig.view->GetUsbClaims().ClaimedHere().empty());
  EXPECT_EQ(LinkPhase::Closed, rig.view->Session().Phase());
  // The device is free again: the next connect opens it.
  rig.view->OnConnect();
  EXPECT_TRUE(rig.WaitLoaded());
  EXPECT_TRUE(rig.view->MsgTexts().empty());
}

TEST_F(ConnectTest, FailedNetworkConnectShowsTheWifiTextAndKeepsNoSocket) {
  for (int chinese : {0, 1}) {
    // g_bChinese picks the failure text; both languages are run and the global reset to 0 at the
    // end.
    g_bChinese = chinese;
    CConnectRig rig;
    // Port 1 on the loopback address has no listener, so the TCP connect fails while the ping
    // still reports reachable.
    SetDeviceAddress("127.0.0.1", 1);  // nothing listens
    rig.view->NetSocket().SetPingCommand({"/bin/true"});
    rig.view->NetSocket().m_bReachable = 1;
    EXPECT_FALSE(rig.view->ConnectNet());
    EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
    EXPECT_FALSE(rig.view->NetSocket().IsConnected());
    EXPECT_EQ(0, rig.view->IsConnected());
    ASSERT_EQ(1u, rig.view->MsgTexts().size());
    EXPECT_EQ(chinese ? "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!" : "Connection failure!",
              rig.view->MsgTexts()[0]);
  }
  g_bChinese = 0;
}

TEST_F(ConnectTest, NetworkConnectRefusedWhileAnotherModeIsSet) {
  CConnectRig rig;
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  rig.view->NetSocket().m_bReachable = 1;
  // USB mode is set with no USB link, so the network connect is refused before anything goes out:
  // no box, no request.
  g_nLinkMode = LINK_MODE_USB;
  EXPECT_FALSE(rig.view->ConnectNet());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  EXPECT_TRUE(rig.view->MsgBoxes().empty());
  EXPECT_TRUE(rig.sim.Requests().empty());
  g_nLinkMode = LINK_MODE_NONE;
}

TEST_F(ConnectTest, LostLinkClosesWithTheFailureTextOnce) {
  for (ConnectTransport transport : {ConnectTransport::Usb, ConnectTransport::Net}) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig;
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    // Idle polls get no reply under this rule (times 0), so the link's loss is detected from the
    // silence.
    DevsimFaultRule silent;
    silent.match = DevsimMatch::IdlePoll();
    silent.fault = DevsimFault::NoReply;
    silent.times = 0;
    rig.sim.Device().AddFault(silent);
    ASSERT_TRUE(rig.WaitClosed());
    rig.DrainClosed();
    // The loss gives exactly one failure text and leaves nothing counted as sent.
    EXPECT_EQ((std::vector<std::string>{"Connection failure!"}), rig.view->MsgTexts());
    EXPECT_EQ(0, rig.view->Command().GetSendCount());
    // A late notice about the closed link changes nothing.
    PostMessage(&rig.view->Queue(), WM_LINK_LOST);
    rig.view->Pump();
    EXPECT_EQ(1u, rig.view->MsgTexts().size());
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), rig.view->LinkStates());
  }
}

TEST_F(ConnectTest, LinkLostDuringAnUpdateReportsTheFailedUpdateFirst) {
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Net));
  ASSERT_TRUE(rig.WaitLoaded());
  // With an update under way, a lost link reports the failed update (code 2001, also in the status
  // line) before the connection failure (2000) and clears the updating flag.
  g_bUpdating = 1;
  PostMessage(&rig.view->Queue(), WM_LINK_LOST);
  rig.view->Pump();
  const auto boxes = rig.view->MsgBoxes();
  ASSERT_EQ(2u, boxes.size());
  EXPECT_EQ("The firmware update failed", boxes[0].text);
  EXPECT_EQ(2001, boxes[0].code);
  EXPECT_EQ("Connection failure!", boxes[1].text);
  EXPECT_EQ(2000, boxes[1].code);
  EXPECT_EQ((std::vector<std::string>{"The firmware update failed"}), rig.view->StatusTexts());
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
}

TEST_F(ConnectTest, UpdateDoneClosesOnlyForTheEndStep) {
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
  ASSERT_TRUE(rig.WaitLoaded());
  g_bUpdating = 1;
  // An update-done notice with '8' leaves the link and the update running; only '9' closes, clears
  // updating and shows the success box.
  rig.view->OnLinkMessage(WM_UPDATE_DONE, 0, '8');
  EXPECT_EQ(1, rig.view->IsConnected());
  EXPECT_EQ(1, g_bUpdating.load());
  rig.view->OnLinkMessage(WM_UPDATE_DONE, 0, '9');
  EXPECT_EQ(0, rig.view->IsConnected());
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  ASSERT_EQ(1u, rig.view->MsgBoxes().size());
  EXPECT_EQ("Update successfully", rig.view->MsgBoxes()[0].text);
  EXPECT_EQ(2000, rig.view->MsgBoxes()[0].code);
}

TEST_F(ConnectTest, SourceButtonsWriteTheSystemBlocks) {
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Net));
  ASSERT_TRUE(rig.WaitLoaded());
  // Count of system block 2 writes before the buttons, so exactly one new one must follow.
  const size_t blockA = rig.sim.Requests(DevsimMatch::SystemWrite(2)).size();
  // The value already set: nothing is sent.
  g_SysData[SYS_CUR_INPUT] = 2;
  rig.view->OnLinkCommand(2827);
  g_SysData[SYS_INPUT_FLAG] = 1;
  rig.view->OnLinkCommand(2818);
  EXPECT_EQ(3, g_SysData[SYS_CUR_INPUT]);
  EXPECT_EQ(0, g_SysData[SYS_INPUT_FLAG]);
  ASSERT_TRUE(rig.sim.WaitForRequest(DevsimMatch::SystemWrite(2), blockA + 1));
  std::vector<std::string> writes;
  bool started = false;
  // Frames are kept from the first A1 frame with sub-type 5 onward, so only the buttons' writes
  // are compared: the master frame, then system block 2.
  for (const DevsimFrame& frame : rig.RequestsWithoutPolls()) {
    if (frame.Command() != 0xA1) continue;
    if (frame.Sub() == 5) started = true;
    if (started) writes.push_back(ConnectDescribe(frame));
  }
  EXPECT_EQ((std::vector<std::string>{"A1 9/05 p0 f00", "A1 9/02 p0 f00"}), writes);
  EXPECT_EQ(blockA + 1, rig.sim.Requests(DevsimMatch::SystemWrite(2)).size());
  // The first data byte of the last block 2 write carries the new current input, 3.
  EXPECT_EQ(3, rig.sim.Requests(DevsimMatch::SystemWrite(2)).back().Data()[0]) << "the new source mode went out";
}

}  // namespace

namespace {

// Closing USB or network directly must have stopped the I/O thread by the time the call returns.
TEST_F(ConnectTest, ClosingDirectlyStopsTheThreadFirst) {
  for (ConnectTransport transport : {ConnectTransport::Usb, ConnectTransport::Net}) {
    SCOPED_TRACE(ConnectTransportName(transport));
    CConnectRig rig;
    ASSERT_TRUE(rig.Connect(transport));
    ASSERT_TRUE(rig.WaitLoaded());
    if (transport == ConnectTransport::Usb) {
      rig.view->CloseUsb();
    } else {
      rig.view->CloseNet();
    }
    EXPECT_FALSE(rig.view->HasIoThread());
    EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
    const size_t frames = rig.sim.Requests().size();
    // The request count taken right after the close must not grow while the close is drained, and
    // no box is shown.
    rig.DrainClosed();
    EXPECT_EQ(frames, rig.sim.Requests().size()) << "nothing is sent after the close";
    EXPECT_TRUE(rig.view->MsgBoxes().empty());
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
