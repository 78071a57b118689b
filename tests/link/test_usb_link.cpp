// USB discovery, claims and the USB link: the identity filter, flock claims
// shared by several running copies (one copy per process, and two views in
// one process), arrival and removal of devices, and the USB close.
#include <atomic>
#include <algorithm>
#include <csignal>
#include <fstream>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkView.h"
#include "link/UsbClaims.h"
#include "link/UsbIdentity.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/InProcessHidBackend.h"
#include "support/ConnectRig.h"
#include "support/PlatformTempDir.h"
#include "tools/devsim/DevsimHidDevice.h"

namespace KTV_SUITE_ID {

namespace {

// Fills only the identity fields and the path. The path defaults to empty, for the checks that
// never open a device.
HidDeviceInfo Identity(std::uint16_t vendor, std::uint16_t product, std::uint16_t version, std::string path = {}) {
  HidDeviceInfo info;
  info.vendorId = vendor;
  info.productId = product;
  info.version = version;
  info.path = std::move(path);
  return info;
}

// A HID device that never answers and counts what it is sent.
class CSilentDevice : public CVirtualHidDevice {
public:
  explicit CSilentDevice(HidDeviceInfo identity) : m_identity(std::move(identity)) {}
  HidDeviceInfo Identity() const override { return m_identity; }
  void Attach(CVirtualHidPort*) override {}
  void Detach() override {}
  void OnOutputReport(const std::uint8_t*) override { ++reports; }
  std::atomic<int> reports{0};

private:
  HidDeviceInfo m_identity;
};

// ---- Identity -------------------------------------------------------------------

TEST(UsbIdentityTest, AllThreeFieldsMustMatch) {
  struct Case {
    HidDeviceInfo info;
    bool ours;
  };
  // Only 0483:5750 with version 0200 is accepted. Every other case changes exactly one field,
  // except the last, where all are zero.
  const Case cases[] = {
      {Identity(0x0483, 0x5750, 0x0200), true},  {Identity(0x0483, 0x5750, 0x0201), false},
      {Identity(0x0483, 0x5751, 0x0200), false}, {Identity(0x0484, 0x5750, 0x0200), false},
      {Identity(0x0483, 0x5750, 0x0000), false}, {Identity(0, 0, 0), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.ours, IsKtvHidDevice(c.info))
        << std::hex << c.info.vendorId << ":" << c.info.productId << ":" << c.info.version;
  }
}

TEST(UsbIdentityTest, EnumerationKeepsOnlyMatchingDevicesInOrder) {
  CInProcessHidBackend backend;
  // Plugged in this order: a, a foreign mouse, a newer version, then b. Enumeration keeps a and b
  // in that order and drops the two others.
  const std::string a = backend.Plug(std::make_shared<CSilentDevice>(Identity(0x0483, 0x5750, 0x0200, "hid-a")));
  backend.Plug(std::make_shared<CSilentDevice>(Identity(0x046D, 0xC52B, 0x1200, "hid-mouse")));
  backend.Plug(std::make_shared<CSilentDevice>(Identity(0x0483, 0x5750, 0x0201, "hid-newer")));
  const std::string b = backend.Plug(std::make_shared<CSilentDevice>(Identity(0x0483, 0x5750, 0x0200, "hid-b")));
  EXPECT_EQ((std::vector<std::string>{a, b}), EnumKtvHidPaths(backend));
  EXPECT_TRUE(IsKtvHidPath(backend, a));
  EXPECT_FALSE(IsKtvHidPath(backend, "hid-mouse"));
  // A path the backend never had, and an empty one, are both rejected.
  EXPECT_FALSE(IsKtvHidPath(backend, "hid-gone"));
  EXPECT_FALSE(IsKtvHidPath(backend, ""));
}

// ---- Claims in one process --------------------------------------------------------

TEST(UsbClaimsTest, AClaimedPathIsNotFreeForAnotherCopy) {
  CPlatformTempDir dir;
  // Two claim sets on the same folder behave like two running copies.
  CUsbClaims first(dir.Path());
  CUsbClaims second(dir.Path());
  const std::vector<std::string> paths = {"/dev/hidraw1", "/dev/hidraw2"};
  ASSERT_EQ(paths[0], first.FirstFree(paths));
  ASSERT_TRUE(first.Claim(paths[0]));
  // A claim made here blocks this copy too, not just the other.
  EXPECT_FALSE(first.IsFree(paths[0])) << "a path claimed here is not free either";
  EXPECT_FALSE(second.IsFree(paths[0]));
  EXPECT_FALSE(second.Claim(paths[0]));
  EXPECT_EQ(paths[1], second.FirstFree(paths));
  ASSERT_TRUE(second.Claim(paths[1]));
  // With both paths taken, FirstFree gives an empty string.
  EXPECT_EQ("", first.FirstFree(paths));
  // A release by the first copy frees the path for the second.
  first.Release(paths[0]);
  EXPECT_TRUE(second.IsFree(paths[0]));
  EXPECT_TRUE(second.Claim(paths[0]));
  EXPECT_EQ(2u, second.ClaimedHere().size());
  // Reset drops every claim the second copy holds, and the first then sees both paths free.
  second.Reset();
  EXPECT_TRUE(first.IsFree(paths[0]));
  EXPECT_TRUE(first.IsFree(paths[1]));
}

TEST(UsbClaimsTest, LockFilesStayInsideTheFolderAndNeverCollide) {
  CPlatformTempDir dir;
  CUsbClaims claims(dir.Path());
  // Paths chosen to push the mapping from path to lock file. "/dev/hidraw1" and "_dev_hidraw1"
  // differ only in their separators, "../../etc/passwd" points outside the folder, and the two
  // 300-character names differ only in their last character. Every file must sit directly in the
  // folder, have a name under 100 characters, and differ from all the others.
  const std::vector<std::string> paths = {"/dev/hidraw1", "_dev_hidraw1", "../../etc/passwd", std::string(300, 'x'),
                                          std::string(300, 'x') + "y"};
  std::vector<std::string> files;
  for (const std::string& path : paths) {
    const std::filesystem::path file = claims.LockFileOf(path);
    EXPECT_EQ(std::filesystem::path(dir.Path()), file.parent_path()) << path;
    EXPECT_LT(file.filename().string().size(), 100u);
    files.push_back(file.string());
    ASSERT_TRUE(claims.Claim(path)) << path;
  }
  // After sorting, unique returns end only if no two names are equal.
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files.end(), std::unique(files.begin(), files.end()));
}

TEST(UsbClaimsTest, AnUnusableFolderRecordsNothingAndEveryPathIsFree) {
  CPlatformTempDir dir;
  // A plain file stands where the claims folder's parent should be, so the folder cannot be made.
  const std::string plainFile = dir.Path() + "/not-a-folder";
  { std::ofstream(plainFile) << "x"; }
  CUsbClaims first(plainFile + "/claims");
  CUsbClaims second(plainFile + "/claims");
  // Open fails, yet both copies claim the same path: without a folder no claim is recorded and
  // every path reads as free.
  EXPECT_FALSE(first.Open());
  EXPECT_TRUE(first.Claim("/dev/hidraw0"));
  EXPECT_TRUE(second.IsFree("/dev/hidraw0"));
  EXPECT_TRUE(second.Claim("/dev/hidraw0"));
}

// ---- Claims across processes ------------------------------------------------------

// Another running copy: claims the first free path, reports it, and waits
// to be killed.
pid_t StartClaimingCopy(const std::string& folder, const std::vector<std::string>& paths, std::string& claimed) {
  int pipeFds[2];
  // The child reports its claim through this pipe. If pipe fails, -1 is returned without forking.
  if (pipe(pipeFds) != 0) return -1;
  const pid_t pid = fork();
  // The child claims the first free path, or writes "-" if none is free or the claim fails. It
  // ends the report with a newline and then pauses forever, which keeps the process, and with it
  // its claim, alive until it is killed.
  if (pid == 0) {
    close(pipeFds[0]);
    CUsbClaims claims(folder);
    std::string path = claims.FirstFree(paths);
    if (path.empty() || !claims.Claim(path)) path = "-";
    path += "\n";
    if (write(pipeFds[1], path.data(), path.size()) < 0) _exit(2);
    for (;;) pause();
  }
  // The parent reads one byte at a time until a newline, end of file or 255 bytes, and keeps the
  // text without the newline.
  close(pipeFds[1]);
  char buffer[256] = {};
  size_t got = 0;
  while (got < sizeof buffer - 1) {
    const ssize_t n = read(pipeFds[0], buffer + got, 1);
    if (n <= 0 || buffer[got] == '\n') break;
    got += static_cast<size_t>(n);
  }
  close(pipeFds[0]);
  claimed.assign(buffer, got);
  // A failed fork returns -1 here too, which the tests' ASSERT_GT catches.
  return pid;
}

void KillCopy(pid_t pid) {
  // SIGKILL lets no cleanup run in the child, like a crash. waitpid then reaps it, so the process
  // is gone before the test goes on.
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
}

TEST(UsbClaimsTest, TwoProcessesClaimTwoDevicesAndAKilledOnesClaimIsFreeAgain) {
  CPlatformTempDir dir;
  const std::vector<std::string> paths = {"/dev/hidraw3", "/dev/hidraw4"};
  std::string childPath;
  const pid_t child = StartClaimingCopy(dir.Path(), paths, childPath);
  ASSERT_GT(child, 0);
  EXPECT_EQ(paths[0], childPath);

  CUsbClaims mine(dir.Path());
  EXPECT_FALSE(mine.IsFree(paths[0]));
  // The child's claim holds while the child lives.
  EXPECT_FALSE(mine.Claim(paths[0])) << "the other process holds it";
  const std::string myPath = mine.FirstFree(paths);
  EXPECT_EQ(paths[1], myPath);
  ASSERT_TRUE(mine.Claim(myPath));

  // A third copy finds nothing free.
  std::string thirdPath;
  const pid_t third = StartClaimingCopy(dir.Path(), paths, thirdPath);
  ASSERT_GT(third, 0);
  // The third copy finds both paths taken and reports "-".
  EXPECT_EQ("-", thirdPath);
  KillCopy(third);

  // No release ran, yet the path is free again once the process has gone.
  KillCopy(child);  // a crash: no release ever ran
  EXPECT_TRUE(mine.IsFree(paths[0]));
  EXPECT_TRUE(mine.Claim(paths[0]));
}

// ---- The view's USB side ----------------------------------------------------------

class UsbLinkTest : public ::testing::Test {
protected:
  CConnectGlobalsScope scope;
};

// Two simulated devices in one backend that the process uses.
class TwoDevices {
public:
  // The process-wide HID backend is swapped for this in-process one, and the destructor puts the
  // previous one back. The devices are members declared before the wrappers, so they are built
  // first. A is plugged before B, so A is the first free device.
  TwoDevices()
      : hidA(std::make_shared<CDevsimHidDevice>(deviceA, "sim-a")),
        hidB(std::make_shared<CDevsimHidDevice>(deviceB, "sim-b")) {
    previous = &GetHidBackend();
    SetHidBackend(&backend);
    pathA = hidA->PlugInto(backend);
    pathB = hidB->PlugInto(backend);
  }
  ~TwoDevices() {
    // The simulated devices are shut down before the previous backend is put back.
    hidA->Shutdown();
    hidB->Shutdown();
    SetHidBackend(previous);
  }
  CDevsimDevice deviceA, deviceB;
  CInProcessHidBackend backend;
  std::shared_ptr<CDevsimHidDevice> hidA, hidB;
  CHidBackend* previous = nullptr;
  std::string pathA, pathB;
};

TEST_F(UsbLinkTest, SecondCopyOpensTheDeviceTheFirstHasNotClaimed) {
  CPlatformTempDir dir;
  TwoDevices devices;
  CHeadlessLinkView first(dir.Path());
  CHeadlessLinkView second(dir.Path());
  // Three views on one claims folder act as three copies in one process. The first gets A, the
  // first free device.
  ASSERT_TRUE(first.ConnectUsb());
  EXPECT_EQ(devices.pathA, first.GetUsbPath());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  ASSERT_TRUE(second.ConnectUsb());
  EXPECT_EQ(devices.pathB, second.GetUsbPath());
  CHeadlessLinkView third(dir.Path());
  // With A and B both claimed, the third view fails and remembers no path.
  EXPECT_FALSE(third.ConnectUsb());
  EXPECT_EQ("", third.GetUsbPath());
  // The first closes: its device is free for the third.
  first.CloseUsb();
  EXPECT_TRUE(first.GetUsbClaims().ClaimedHere().empty());
  ASSERT_TRUE(third.ConnectUsb());
  EXPECT_EQ(devices.pathA, third.GetUsbPath());
  second.CloseUsb();
  third.CloseUsb();
}

TEST_F(UsbLinkTest, ConnectPrefersTheRememberedPathAndFallsBackWhenItIsTaken) {
  CPlatformTempDir dir;
  TwoDevices devices;
  CHeadlessLinkView view(dir.Path());
  // The remembered path is tried first, and B is still free.
  view.SetUsbPath(devices.pathB);
  ASSERT_TRUE(view.ConnectUsb());
  EXPECT_EQ(devices.pathB, view.GetUsbPath()) << "the remembered device, still free, is chosen";
  view.CloseUsb();

  CUsbClaims other(dir.Path());
  // Another copy holds B, so the view falls back to A even though B is remembered.
  ASSERT_TRUE(other.Claim(devices.pathB));
  view.SetUsbPath(devices.pathB);
  ASSERT_TRUE(view.ConnectUsb());
  EXPECT_EQ(devices.pathA, view.GetUsbPath());
  view.CloseUsb();

  // A remembered path that now names nothing: the first free device.
  other.Release(devices.pathB);
  // A remembered path that names no device leads to the first free device.
  view.SetUsbPath("sim-gone");
  ASSERT_TRUE(view.ConnectUsb());
  EXPECT_EQ(devices.pathA, view.GetUsbPath());
  view.CloseUsb();

  ASSERT_TRUE(other.Claim(devices.pathA));
  ASSERT_TRUE(other.Claim(devices.pathB));
  // The mode is cleared first, so the check below shows that a failed connect leaves it untouched.
  g_nLinkMode = LINK_MODE_NONE;
  EXPECT_FALSE(view.ConnectUsb());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode) << "the mode is set only on success";
  EXPECT_EQ("", view.GetUsbPath());
}

TEST_F(UsbLinkTest, ForeignDevicesAreNeitherOpenedNorClaimed) {
  CInProcessHidBackend backend;
  CHidBackend* previous = &GetHidBackend();
  SetHidBackend(&backend);
  // Vendor and product match, but the version does not, so the device is foreign.
  auto foreign = std::make_shared<CSilentDevice>(Identity(0x0483, 0x5750, 0x0201, "foreign"));
  {
    CHeadlessLinkView view;
    // Registered before the plug, so the arrival is announced to this view.
    view.RegisterHidNotification();
    backend.Plug(foreign);
    view.Pump();  // the arrival was announced as the device came
    EXPECT_EQ(0, view.IsConnected());
    EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
    view.SetUsbPath("foreign");
    // Each way of opening the device is refused, and enumeration finds no device of ours.
    EXPECT_FALSE(view.OpenUsb()) << "the identity is checked at every open";
    EXPECT_FALSE(view.ConnectUsbPath("foreign"));
    EXPECT_TRUE(view.GetUsbClaims().ClaimedHere().empty());
    EXPECT_FALSE(view.EnumUsbDevices());
    EXPECT_TRUE(g_astrUsbPaths.empty());
  }
  // Checked after the view is gone, so its teardown is covered too.
  EXPECT_EQ(0, foreign->reports.load()) << "nothing was ever written to it";
  SetHidBackend(previous);
}

// The notification alone connects and reads the device; no connect call is made.
TEST_F(UsbLinkTest, ArrivalOfOurDeviceConnectsAndReadsIt) {
  CConnectRig rig;
  rig.sim.InstallHidBackend();
  rig.view->RegisterHidNotification();
  rig.sim.PlugHid();
  ASSERT_TRUE(rig.WaitLoaded());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  EXPECT_EQ(rig.sim.HidPath(), rig.view->GetUsbPath());
  EXPECT_TRUE(rig.view->GetUsbClaims().IsClaimedHere(rig.sim.HidPath()));
  EXPECT_EQ((std::vector<BOOL>{TRUE}), rig.view->LinkStates());
}

TEST_F(UsbLinkTest, ArrivalIsIgnoredWhileAnotherLinkIsUpOrTheUpdateWaits) {
  // Round 0 has a network link up. Round 1 sets the poll flag by hand, standing for an update
  // dialog that is waiting.
  for (int updatePolling : {0, 1}) {
    SCOPED_TRACE(updatePolling ? "update dialog polling" : "network link up");
    CConnectRig rig;
    rig.sim.InstallHidBackend();
    rig.view->RegisterHidNotification();
    if (updatePolling) {
      g_bUpdatePolling = 1;
    } else {
      ASSERT_TRUE(rig.Connect(ConnectTransport::Net));
      ASSERT_TRUE(rig.WaitLoaded());
    }
    rig.sim.PlugHid();
    rig.view->Pump();  // the arrival was announced as the device came
    EXPECT_EQ("", rig.view->GetUsbPath());
    EXPECT_TRUE(rig.view->GetUsbClaims().ClaimedHere().empty());
    // The mode stays as it was: NONE while polling, NET with the network link.
    EXPECT_EQ(updatePolling ? LINK_MODE_NONE : LINK_MODE_NET, g_nLinkMode);
    // Cleared by hand, because it was set by hand.
    g_bUpdatePolling = 0;
  }
}

TEST_F(UsbLinkTest, RemovalOfAnotherDeviceLeavesTheLinkWorking) {
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
  rig.view->RegisterHidNotification();
  ASSERT_TRUE(rig.WaitLoaded());
  // A second matching device is plugged and then unplugged while the link to the simulated device
  // runs.
  const std::string other =
      rig.sim.HidBackend().Plug(std::make_shared<CSilentDevice>(Identity(0x0483, 0x5750, 0x0200, "other")));
  rig.view->Pump();
  rig.sim.HidBackend().Unplug(other);
  rig.view->Pump();
  ASSERT_TRUE(rig.WaitQuiet());
  EXPECT_EQ(1, rig.view->IsConnected());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  // After the removal, the USB list holds only the device still present.
  EXPECT_EQ((std::vector<std::string>{rig.sim.HidPath()}), g_astrUsbPaths) << "the list was refreshed";
  EXPECT_TRUE(rig.view->MsgBoxes().empty());
}

TEST_F(UsbLinkTest, RemovalOfTheOpenDeviceClosesTheLinkWithTheUsbMessage) {
  for (int chinese : {0, 1}) {
    g_bChinese = chinese;
    CConnectRig rig;
    ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
    rig.view->RegisterHidNotification();
    ASSERT_TRUE(rig.WaitLoaded());
    const std::string path = rig.sim.HidPath();
    rig.sim.UnplugHid();
    // The close is waited for and drained before the boxes are read, so the list is complete.
    ASSERT_TRUE(rig.WaitClosed());
    rig.DrainClosed();
    const auto boxes = rig.view->MsgBoxes();
    ASSERT_EQ(1u, boxes.size());
    // The text follows the language, and the code stays 2000 in both.
    EXPECT_EQ(chinese ? "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!" : "Connection failure!",
              boxes[0].text);
    EXPECT_EQ(2000, boxes[0].code);
    EXPECT_FALSE(rig.view->GetUsbClaims().IsClaimedHere(path));
    EXPECT_EQ(0, g_bUsbOpen);
    // One state change for the connect, then one for the close.
    EXPECT_EQ((std::vector<BOOL>{TRUE, FALSE}), rig.view->LinkStates());
  }
  g_bChinese = 0;
}

// During the firmware restart the device goes away on purpose.
TEST_F(UsbLinkTest, RemovalAfterTheApplyStepOrDuringThePreambleKeepsTheLink) {
  struct Case {
    int lastStep;
    int usbOpenAfter;
  };
  // After the apply step, the removal closes the USB handle (g_bUsbOpen becomes 0); during the
  // preamble the handle stays open. Both keep the connection, the mode and the claim, and show no
  // box.
  for (const Case& c : {Case{STEP_CMD_APPLY, 0}, Case{STEP_CMD_PREAMBLE, 1}}) {
    SCOPED_TRACE(c.lastStep);
    CConnectRig rig;
    ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
    ASSERT_TRUE(rig.WaitLoaded());
    g_nLastStepCmd = c.lastStep;
    // The removal is built by hand for the open path and delivered straight to OnDeviceChange; the
    // simulated device itself stays plugged.
    HidDeviceInfo removed = Identity(0x0483, 0x5750, 0x0200, rig.sim.HidPath());
    rig.view->OnDeviceChange(HidEvent::Removal, removed);
    EXPECT_EQ(c.usbOpenAfter, g_bUsbOpen);
    EXPECT_EQ(1, rig.view->IsConnected());
    EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
    EXPECT_TRUE(rig.view->GetUsbClaims().IsClaimedHere(rig.sim.HidPath()));
    EXPECT_TRUE(rig.view->MsgBoxes().empty());
    // Cleared so the next case, and later tests, start from step 0.
    g_nLastStepCmd = 0;
  }
}

TEST_F(UsbLinkTest, CloseUsbReturnsEveryFlagToDisconnected) {
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
  ASSERT_TRUE(rig.WaitLoaded());
  // Read before the close, which must reset the stamps exactly once.
  const int resetsBefore = rig.view->StampResets();
  // These flags are set before disconnecting to show that the close clears them.
  g_bBusy = 1;
  g_bMasterPending = 1;
  g_bModePending = 1;
  const std::string path = rig.view->GetUsbPath();
  rig.view->OnConnect();  // connected: the button disconnects
  ASSERT_TRUE(rig.WaitClosed());
  EXPECT_EQ(0, rig.view->IsConnected());
  EXPECT_FALSE(rig.view->IsIoThreadAlive());
  EXPECT_EQ(0, g_bBusy);
  EXPECT_EQ(0, g_bOnlineEdit);
  EXPECT_EQ(0, g_bMasterPending);
  EXPECT_EQ(0, g_bModePending);
  EXPECT_EQ(0, g_bUsbOpen);
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_EQ(nullptr, rig.view->GetUsbDevice());
  EXPECT_FALSE(rig.view->GetUsbClaims().IsClaimedHere(path));
  EXPECT_EQ(resetsBefore + 1, rig.view->StampResets());
  EXPECT_FALSE(rig.doc.GetKTVData().IsCurrentLoaded()) << "nothing is sent after a reconnect until it is read";
  EXPECT_EQ(FALSE, rig.view->LinkStates().back());
  // Nothing reaches the device after the close.
  const size_t frames = rig.sim.Requests().size();
  rig.DrainClosed();
  EXPECT_EQ(frames, rig.sim.Requests().size());
}

TEST_F(UsbLinkTest, EnumerationWithoutDevicesReleasesThisCopysClaims) {
  // An empty backend, with a claim and the open flag left over as if from an earlier link.
  CPlatformTempDir dir;
  CInProcessHidBackend backend;
  CHidBackend* previous = &GetHidBackend();
  SetHidBackend(&backend);
  {
    CHeadlessLinkView view(dir.Path());
    ASSERT_TRUE(view.GetUsbClaims().Claim("left-over"));
    g_bUsbOpen = 1;
    // Finding no device, enumeration returns false and drops both this copy's claims and the open
    // flag.
    EXPECT_FALSE(view.EnumUsbDevices());
    EXPECT_TRUE(view.GetUsbClaims().ClaimedHere().empty());
    EXPECT_EQ(0, g_bUsbOpen);
  }
  SetHidBackend(previous);
}

}  // namespace

// A reply cut off by a lost handle must not prefix the first reply read
// through the new one.
TEST_F(UsbLinkTest, ReopeningTheDeviceDropsAPartialReply) {
  CPlatformTempDir dir;
  TwoDevices devices;
  CHeadlessLinkView view(dir.Path());
  ASSERT_TRUE(view.ConnectUsb());
  // Fed to the parser so that it is synchronised and partway through a reply when the device is
  // reopened.
  const BYTE partial[] = {0x6B, 0x6B, 0x6B, 0xEE, 0x51, 0x01};
  view.Command().ParseBytes(partial, static_cast<int>(sizeof partial));
  ASSERT_TRUE(view.Command().IsSynchronised());
  // Reopening resets the parser: it is no longer synchronised and has collected nothing.
  ASSERT_TRUE(view.ReconnectUsb());
  EXPECT_FALSE(view.Command().IsSynchronised());
  EXPECT_EQ(0, view.Command().GetCollected());
  view.CloseUsb();
}

}  // namespace KTV_SUITE_ID
