// The connects the firmware-update dialog asks for: opening a chosen device
// or the network for the update, the reconnect attempts (quiet and final),
// the abort, and the reopen notice.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "platform/Messages.h"
#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

// The text is thrown away: the final USB attempt only needs some sink set in g_pCurHexUpTip.
class RecordingStatus : public IStatusTextSink {
public:
  void SetText(const std::string&) override {}
};

class ConnectUpdateTest : public ::testing::Test {
protected:
  CConnectGlobalsScope scope;  // every layer's globals reset before and after
};

// TRUE asks for a quiet attempt. With nothing plugged, it fails having set only the status line,
// with no message box and no I/O thread started.
TEST_F(ConnectUpdateTest, QuietUsbAttemptWithoutDeviceOnlyUpdatesTheStatus) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();  // nothing plugged
  g_nLinkMode = LINK_MODE_USB;
  g_bUpdating = 1;
  EXPECT_FALSE(rig.view->ConnectForUpdate(TRUE));
  EXPECT_EQ((std::vector<std::string>{"Connected Usb"}), rig.view->StatusTexts());
  EXPECT_TRUE(rig.view->MsgBoxes().empty());
  EXPECT_EQ(1, g_bUpdating.load()) << "quiet attempts keep the update waiting";
  EXPECT_FALSE(rig.view->IsIoThreadAlive());
}

// FALSE is the final attempt. The same missing device now ends the update: g_bUpdating is cleared,
// the connection failure and then the update failure are shown (box code 2001), and no command is
// sent.
TEST_F(ConnectUpdateTest, FinalUsbAttemptWithoutDeviceEndsTheUpdate) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  RecordingStatus dialogOpen;
  g_pCurHexUpTip = &dialogOpen;
  g_nLinkMode = LINK_MODE_USB;
  g_bUpdating = 1;
  EXPECT_FALSE(rig.view->ConnectForUpdate(FALSE));
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_EQ((std::vector<std::string>{"Connection failure!", "The firmware update failed!"}), rig.view->MsgTexts());
  EXPECT_EQ(2001, rig.view->MsgBoxes().back().code);
  EXPECT_EQ(0, rig.view->Command().GetSendCount());
}

// Port 1 has no listener and m_bReachable is forced to 1, so both attempts get past the
// reachability step and fail at the connect. The final attempt ends the update on the status line
// and posts WM_UPDATE_FAILED, which Pump handles exactly once. Its failure text has no '!', unlike
// the USB path's.
TEST_F(ConnectUpdateTest, FinalNetworkAttemptPostsTheFailedUpdate) {
  CConnectRig rig;
  SetDeviceAddress("127.0.0.1", 1);  // nothing listens
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  rig.view->NetSocket().m_bReachable = 1;
  g_nLinkMode = LINK_MODE_NET;
  g_bUpdating = 1;
  EXPECT_FALSE(rig.view->ConnectForUpdate(TRUE));
  EXPECT_EQ((std::vector<std::string>{"Connected NetWork"}), rig.view->StatusTexts());
  EXPECT_EQ(1, g_bUpdating.load());
  EXPECT_FALSE(rig.view->ConnectForUpdate(FALSE));
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_EQ("The firmware update failed", rig.view->StatusTexts().back());
  EXPECT_FALSE(rig.view->NetSocket().IsConnected());
  rig.view->Pump();
  EXPECT_EQ(1u, rig.view->Queue().CountOf(WM_UPDATE_FAILED));
  EXPECT_EQ((std::vector<std::string>{"Connection failure!", "The firmware update failed"}), rig.view->MsgTexts());
}

// With the device plugged, the quiet attempt succeeds: the update thread runs and the HID path is
// claimed for this view. CloseCurrentLink then undoes the thread, the mode and the claim.
TEST_F(ConnectUpdateTest, UsbAttemptWithTheDeviceStartsTheUpdateThread) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  rig.sim.PlugHid();
  g_nLinkMode = LINK_MODE_USB;
  ASSERT_TRUE(rig.view->ConnectForUpdate(TRUE));
  EXPECT_EQ(1, g_bUpdating.load());
  EXPECT_TRUE(rig.view->HasIoThread());
  EXPECT_EQ(1, rig.view->IsConnected());
  EXPECT_TRUE(rig.view->GetUsbClaims().IsClaimedHere(rig.sim.HidPath()));
  rig.view->CloseCurrentLink();
  EXPECT_FALSE(rig.view->HasIoThread());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_TRUE(rig.view->GetUsbClaims().ClaimedHere().empty());
}

// A second CUsbClaims on the same folder claims the path first, so OpenUsbForUpdate is refused
// without starting anything. Once that claim is released, the open succeeds. AbortUpdate then
// clears g_bUpdating, the mode and the thread, and reports the failed update with code 2001.
TEST_F(ConnectUpdateTest, UpdateOpensOnlyAFreeDevice) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  const std::string path = rig.sim.PlugHid();
  CUsbClaims otherCopy(rig.view->GetUsbClaims().Folder());
  ASSERT_TRUE(otherCopy.Claim(path));
  EXPECT_FALSE(rig.view->OpenUsbForUpdate(path));
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_FALSE(rig.view->HasIoThread());
  otherCopy.Release(path);
  ASSERT_TRUE(rig.view->OpenUsbForUpdate(path));
  EXPECT_EQ(1, g_bUpdating.load());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  rig.view->AbortUpdate();
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_FALSE(rig.view->HasIoThread());
  EXPECT_EQ((std::vector<std::string>{"The firmware update failed!"}), rig.view->MsgTexts());
  EXPECT_EQ(2001, rig.view->MsgBoxes()[0].code);
}

// m_bReachable decides the open. At 0 the open is refused and g_bNetOpen stays 0. At 1 the open
// sets g_bNetOpen, g_bUpdating and the mode, and closing the link clears g_bNetOpen again.
TEST_F(ConnectUpdateTest, NetworkUpdateConnectNeedsTheDeviceInReach) {
  CConnectRig rig;
  rig.view->NetSocket().SetPingCommand({"/bin/true"});
  rig.view->NetSocket().m_bReachable = 0;
  EXPECT_FALSE(rig.view->OpenNetForUpdate());
  EXPECT_EQ(0, g_bNetOpen);
  rig.view->NetSocket().m_bReachable = 1;
  ASSERT_TRUE(rig.view->OpenNetForUpdate());
  EXPECT_EQ(1, g_bNetOpen);
  EXPECT_EQ(1, g_bUpdating.load());
  EXPECT_EQ(LINK_MODE_NET, g_nLinkMode);
  rig.view->CloseCurrentLink();
  EXPECT_EQ(0, g_bNetOpen);
  EXPECT_FALSE(rig.view->NetSocket().IsConnected());
}

TEST_F(ConnectUpdateTest, ReopenNoticeClosesAndConnectsAgain) {
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
  ASSERT_TRUE(rig.WaitLoaded());
  // The idle-poll count is taken before the reopen, so the wait below needs three polls beyond it,
  // which can only come from the reopened link.
  const size_t polls = rig.sim.Requests(DevsimMatch::IdlePoll()).size();
  PostMessage(&rig.view->Queue(), WM_USB_REOPEN);
  rig.view->Pump();
  EXPECT_EQ(1, rig.view->IsConnected());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  EXPECT_TRUE(rig.view->GetUsbClaims().IsClaimedHere(rig.sim.HidPath()));
  EXPECT_TRUE(rig.sim.WaitForRequest(DevsimMatch::IdlePoll(), polls + 3)) << "the reopened link runs";
  ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.view->CurrentLoads() == 2; })) << "and is read again";
  // Two connect tests, one for each open, show that the reopen really closed the link and
  // connected again.
  EXPECT_EQ(2u, rig.sim.Requests(DevsimMatch::ConnectTest()).size());
  EXPECT_TRUE(rig.doc.GetKTVData().IsCurrentLoaded());
}

}  // namespace

namespace {

// A cancel (an empty fileChoice) returns false and keeps g_strUpdateFile. Any chosen file is
// stored. Only a name ending in lower-case ".bin" returns true and makes its folder the next
// starting folder; ".BIN" is stored without moving g_strUpdateFolder.
TEST_F(ConnectUpdateTest, BrowsingTakesAnyFileButRemembersOnlyABinFile) {
  CPlatformTempDir dir;
  const std::string settingsFile = dir.Path() + "/settings.ini";
  // KTV_SETTINGS_FILE points at a file in the temporary folder for as long as settings lives.
  CPlatformScopedEnv settings("KTV_SETTINGS_FILE", settingsFile.c_str());
  CHeadlessLinkView view;
  g_strUpdateFolder = "/srv/firmware";
  g_strUpdateFile.clear();
  view.fileChoice.reset();
  EXPECT_FALSE(view.BrowseUpdateFile());
  ASSERT_EQ(1u, view.FileRequests().size());
  EXPECT_EQ(".bin|*.bin||", view.FileRequests()[0].filter);
  EXPECT_EQ("bin", view.FileRequests()[0].extension);
  EXPECT_FALSE(view.FileRequests()[0].save);
  EXPECT_EQ("/srv/firmware", view.FileRequests()[0].folder);
  EXPECT_EQ("", g_strUpdateFile) << "a cancel changes nothing";

  view.fileChoice = std::string("/data/new/image.BIN");
  EXPECT_FALSE(view.BrowseUpdateFile());
  EXPECT_EQ("/data/new/image.BIN", g_strUpdateFile);
  EXPECT_EQ("/srv/firmware", g_strUpdateFolder) << "only an exact .bin moves the folder";

  view.fileChoice = std::string("/data/new/image.bin");
  EXPECT_TRUE(view.BrowseUpdateFile());
  EXPECT_EQ("/data/new/image.bin", g_strUpdateFile);
  EXPECT_EQ("/data/new", g_strUpdateFolder);
  g_strUpdateFile.clear();
  g_strUpdateFolder.clear();
}

}  // namespace

}  // namespace KTV_SUITE_ID
