// What the firmware-update dialog does, driven without its window against
// simulated devices (in-process HID backend, TCP on 127.0.0.1): the choice
// of interface, the file checked before the working link closes, the
// reconnect poll with its quiet and reporting tries, and quitting.
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "link/UpgradeFlow.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "support/ConnectRig.h"
#include "support/LinkFirmwareFixtures.h"
#include "support/LinkViewTestAccess.h"
#include "support/ConnectDevicesRig.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

// Tests compare these texts as whole strings, so any change of wording or punctuation in the flow
// has to be made here too. kFailedBang differs from kFailed only by its trailing "!", and which of
// the two a view shows depends on the path the failure took.
const char* const kDone = "Update successfully";
const char* const kFailed = "The firmware update failed";
const char* const kFailedBang = "The firmware update failed!";
// The values a message box returns for Yes and No. A test sets boxAnswer to one of them to steer
// the quit question.
constexpr int kYes = 6;
constexpr int kNo = 7;

// The dialog's controls, recorded; the popup and the boxes answer as set.
class CTestFlow : public CUpgradeFlow {
public:
  // The update's pass from the view's own door, as the view's menu gets it.
  explicit CTestFlow(CLinkView& view) : CUpgradeFlow(view.Gate().PassDoor(UserSend::FirmwareUpdate), view) {}

  // Read back by the flow through GetFileText as the chosen firmware path. Tests swap it between
  // calls to offer a malformed or missing file.
  std::string file;
  // Returned by TrackDeviceMenu as the chosen command id. 0 leaves the popup without a choice, and
  // the {1, true, 0} case shows that no update then starts.
  UINT menuAnswer = 0;
  // Returned from every ShowFlowMessage call, whatever the box asks.
  int boxAnswer = 1;
  // One entry per popup shown, holding its items in order, so a test can check both that a popup
  // appeared and what it offered.
  std::vector<std::vector<LinkMenuItem>> menus;
  std::vector<int> progressResets;
  std::vector<std::string> statuses;
  // Each box with its text, type and display code, so tests can check the code as well as the
  // wording.
  std::vector<HeadlessMsgBox> boxes;

protected:
  std::string GetFileText() const override { return file; }
  UINT TrackDeviceMenu(const std::vector<LinkMenuItem>& items) override {
    menus.push_back(items);
    return menuAnswer;
  }
  void ResetProgress(int upper) override { progressResets.push_back(upper); }
  void ShowStatus(const std::string& text) override { statuses.push_back(text); }
  int ShowFlowMessage(const std::string& text, UINT type, int displayCode) override {
    boxes.push_back({text, type, displayCode});
    return boxAnswer;
  }
};

// Every try of the reconnect thread, with its quiet flag; `beforeTry`
// runs first (on the reconnect thread) and may bring a device back.
class CCountingConnector {
public:
  // The hook is copied in; an empty one makes each try go straight to the view.
  CCountingConnector(CLinkView& view, std::function<void(int)> beforeTry) : m_view(view), m_before(beforeTry) {}
  // Runs on the reconnect thread, once per try. The quiet flag is recorded under the lock and the
  // try's 1-based number is taken from the count. The hook then runs outside the lock, so plugging
  // a device never happens while the mutex is held. Last comes the real try, through the view with
  // a fresh pass from its door. On the seventh call, for example, number is 7, and the hook can
  // bring the device back before this same try connects.
  BOOL operator()(BOOL quiet) {
    int number = 0;
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_quiet.push_back(quiet);
      number = static_cast<int>(m_quiet.size());
    }
    if (m_before) m_before(number);
    return m_view.ConnectForUpdate(m_view.Gate().PassDoor(UserSend::FirmwareUpdate), quiet);
  }
  // Returns a copy taken under the lock, because the reconnect thread may still be appending while
  // the test reads.
  std::vector<BOOL> Quiet() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_quiet;
  }

private:
  CLinkView& m_view;
  std::function<void(int)> m_before;
  // mutable so that the const Quiet can lock it.
  mutable std::mutex m_mutex;
  std::vector<BOOL> m_quiet;
};

class UpdateFlowTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Shrunk timings keep every wait short. A 10 ms tick makes the 20 quiet tries of the poll
    // finish well inside PumpUntil's default 15 s.
    GetLinkTimings() = ShrunkLinkTimings();
    GetLinkTimings().updateReconnectTickMs = 10;
    goodFile = dir.File("good.bin");
    ASSERT_TRUE(WriteFirmwareFile(goodFile, McuOnlyFirmwareFile(mcu)));
  }
  // The flow is built on the rig's view, so it is destroyed first. The globals the tests or the
  // flow set are then cleared so the next test starts from their defaults.
  void TearDown() override {
    flow.reset();
    rig.reset();
    g_pCurHexUpTip = nullptr;
    g_bChinese = 0;
    g_strUpdateFile.clear();
  }

  // A rig with `devices` USB devices that restart quickly after step '6'.
  void MakeRig(int devices, bool reachable) {
    rig = std::make_unique<CConnectDevicesRig>(devices);
    // The network device is sped up too, because a case may update over the network instead.
    for (auto& device : rig->devices) QuickRestart(*device);
    QuickRestart(rig->net.Device());
    rig->SetReachable(reachable);
    flow = std::make_unique<CTestFlow>(*rig->view);
    flow->file = goodFile;
    // The results target receives the flow's WM_UPDATE_RESULT; PumpUntil pumps it and its callback
    // hands the message back to OnUpdateResult on this thread.
    flow->Begin(UnownedTarget(results));
    g_pCurHexUpTip = &tip;  // the dialog's status line: the dialog is open
  }
  static void QuickRestart(CDevsimDevice& device) {
    // A 20 ms detach and a 100 ms reattach let the restart that follows step '6' finish long
    // before any pump timeout.
    DevsimOptions options = device.Options();
    options.detachDelayMs = 20;
    options.reattachDelayMs = 100;
    device.SetOptions(options);
  }
  // Runs the view's notices and the dialog's results until `done`.
  bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 15000) {
    // Each round of the view's pump also pumps results, so update results reach the flow before
    // done is checked.
    return rig->view->PumpUntil(
        [&] {
          results.Pump();
          return done();
        },
        timeoutMs);
  }
  bool ViewSaid(const std::string& text) const {
    for (const std::string& said : rig->view->MsgTexts())
      if (said == text) return true;
    return false;
  }
  // Pumps until the update under way has ended, one way or the other.
  bool RunToEnd() {
    // Both must hold: the updating flag cleared and no I/O thread left. Checks that follow a true
    // result then see the link fully wound down.
    return PumpUntil([&] { return g_bUpdating.load() == 0 && !rig->view->HasIoThread(); });
  }
  // Rebuilds the file's bytes from what the device stored: its header, then its data cut to
  // mcu.size() - 4. The result is compared with mcu, so a match also needs a 4-byte header.
  // Completed must be exactly 1, or the device is not counted as updated.
  bool DeviceHasTheImage(const CDevsimDevice& device) const {
    const CDevsimFirmware firmware = device.Firmware();
    if (firmware.Completed() != 1) return false;
    std::vector<BYTE> image = firmware.McuHeader();
    std::vector<BYTE> data = firmware.McuData();
    data.resize(mcu.size() - 4);
    image.insert(image.end(), data.begin(), data.end());
    return image == mcu;
  }

  // Declared first, so it is constructed before and destroyed after every other member.
  CConnectGlobalsScope scope;
  CPlatformTempDir dir;
  // Built once per test; both the file on disk and DeviceHasTheImage compare against it.
  const FirmwareBytes mcu = FirmwareImage(100, 7);
  std::string goodFile;
  std::unique_ptr<CConnectDevicesRig> rig;
  CRecordingStatusText tip;
  // Forwards only WM_UPDATE_RESULT, and only while a flow exists: tests and TearDown reset the
  // flow while messages may still be waiting.
  CPumpedTarget results{[this](UINT msg, WPARAM, LPARAM lParam) {
    if (msg == WM_UPDATE_RESULT && flow) flow->OnUpdateResult(lParam);
  }};
  std::unique_ptr<CTestFlow> flow;
};

// ---- Choosing the interface -----------------------------------------------------

constexpr int kNet = -1;      // the update went over the network
// Set as updated when no device and no network may have received anything.
constexpr int kNowhere = -2;  // no update started

struct ChoiceCase {
  int devices;
  bool reachable;
  UINT answer;  // the popup's answer
  std::vector<LinkMenuItem> menu;
  const char* message;  // the dialog's own box, if any
  // An index into rig->devices, or one of the two markers above.
  int updated;          // the device index that got the image, kNet or kNowhere
};

TEST_F(UpdateFlowTest, UpdateChoosesTheInterfaceByDevicesAndReachability) {
  const ChoiceCase cases[] = {
      {0, false, 0, {}, "No connection can be opened", kNowhere},
      {0, true, 0, {}, nullptr, kNet},
      {1, false, 0, {}, nullptr, 0},
      {1, true, 0, {{732, "USB"}, {733, "127.0.0.1"}}, nullptr, kNowhere},
      {1, true, 733, {{732, "USB"}, {733, "127.0.0.1"}}, nullptr, kNet},
      {1, true, 732, {{732, "USB"}, {733, "127.0.0.1"}}, nullptr, 0},
      {2, false, 6601, {{6600, "USB1"}, {6601, "USB2"}}, nullptr, 1},
      {2, true, 733, {{6600, "USB1"}, {6601, "USB2"}, {733, "127.0.0.1"}}, nullptr, kNet},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(std::to_string(c.devices) + (c.reachable ? " devices, reachable" : " devices, unreachable") +
                 ", answer " + std::to_string(c.answer));
    // Every case gets a fresh rig and flow, and both are reset at the end of the loop body, so no
    // device or global carries over.
    MakeRig(c.devices, c.reachable);
    flow->menuAnswer = c.answer;
    flow->OnUpdate();
    if (c.menu.empty()) {
      EXPECT_TRUE(flow->menus.empty());
    } else {
      ASSERT_EQ(1u, flow->menus.size());
      EXPECT_EQ(c.menu, flow->menus[0]);
    }
    if (c.message) {
      ASSERT_EQ(1u, flow->boxes.size());
      EXPECT_EQ(c.message, flow->boxes[0].text);
      EXPECT_EQ(2000, flow->boxes[0].code);
    } else {
      EXPECT_TRUE(flow->boxes.empty());
    }
    if (c.updated == kNowhere) {
      EXPECT_EQ(0, g_bUpdating.load());
      EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
      EXPECT_TRUE(flow->progressResets.empty());
    } else {
      // Every started update resets the bar once, to 8.
      EXPECT_EQ((std::vector<int>{8}), flow->progressResets) << "the bar runs over the file's steps";
      ASSERT_TRUE(RunToEnd());
      EXPECT_TRUE(ViewSaid(kDone));
      const CDevsimDevice& target = c.updated == kNet ? rig->net.Device() : *rig->devices[c.updated];
      EXPECT_TRUE(DeviceHasTheImage(target));
      // No device but the chosen one may have received step '6', and the network device is checked
      // the same way when USB was chosen.
      for (size_t i = 0; i < rig->devices.size(); ++i) {
        if (static_cast<int>(i) != c.updated) {
          EXPECT_EQ(0, rig->devices[i]->Firmware().StepCount('6'));
        }
      }
      if (c.updated != kNet) {
        EXPECT_EQ(0, rig->net.Device().Firmware().StepCount('6'));
      }
    }
    flow.reset();
    rig.reset();
  }
}

// A file that cannot be updated from is refused while the working link is
// still open: the program stays connected and keeps polling.
TEST_F(UpdateFlowTest, RefusedFileLeavesTheWorkingLinkOpen) {
  // A working USB link is set up first, so the refusal can be seen to leave it alone.
  MakeRig(1, false);
  ASSERT_TRUE(rig->view->ConnectUsbPath(rig->paths[0]));
  ASSERT_TRUE(rig->WaitLoaded());
  const std::string bad = dir.File("bad.bin");
  // These bytes do not form a valid firmware file. The second path is never created. Both must
  // give the same error text.
  ASSERT_TRUE(WriteFirmwareFile(bad, {'A', 'B', 'C', 'D', 1, 2, 3}));
  for (const std::string& path : {bad, dir.File("missing.bin")}) {
    flow->file = path;
    flow->OnUpdate();
  }
  // Compares the view's whole list, so the two errors must be the only texts shown.
  EXPECT_EQ((std::vector<std::string>{"Update file error!", "Update file error!"}), rig->view->MsgTexts());
  EXPECT_TRUE(flow->menus.empty());
  EXPECT_EQ(1, rig->view->IsConnected());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  // The device keeps recording frames. At least three more while pumping shows that the program is
  // still connected and polling.
  const size_t polls = rig->devices[0]->Recorder().Frames().size();
  EXPECT_TRUE(rig->view->PumpUntil([&] { return rig->devices[0]->Recorder().Frames().size() >= polls + 3; }));
  EXPECT_EQ(0, rig->devices[0]->Firmware().StepCount('6'));
}

// The dialog was opened on a working link; then the device's data began to
// be read again (the dialog stays open across it). Update, or a choice of
// its popup, asked during the read is refused with the reason and leaves
// the read alone; asked once the data are in, it updates.
TEST_F(UpdateFlowTest, AnUpdateAskedDuringAReadInADialogOpenedBeforeItIsRefused) {
  // Compared in full with the text the view shows on a refusal.
  const char* const reason = "The device's data are being read: try again when the data transmission has ended.";
  // The same refusal is checked through both ways of asking: the Update button and the popup's USB
  // command.
  for (bool byPopup : {false, true}) {
    SCOPED_TRACE(byPopup ? "the popup's USB item" : "the Update button");
    MakeRig(1, false);
    ASSERT_TRUE(rig->view->ConnectUsbPath(rig->paths[0]));
    ASSERT_TRUE(rig->WaitLoaded());
    // A new flow begun after the link is up stands for a dialog opened on a working link,
    // replacing the one MakeRig began earlier.
    flow = std::make_unique<CTestFlow>(*rig->view);
    flow->file = goodFile;
    flow->Begin(UnownedTarget(results));
    g_astrDeviceMenu = {rig->paths[0]};
    // The phase is forced through test access rather than by starting a real read, so the read
    // never ends by itself during the check.
    CLinkViewTestAccess::EnterPhase(*rig->view, LinkPhase::ReadingDevice);
    // Counting first means only the text added by the refused request is checked.
    const size_t said = rig->view->MsgTexts().size();
    if (byPopup) {
      flow->OnFlowCommand(ID_MENU_USB);
    } else {
      flow->OnUpdate();
    }
    const std::vector<std::string> texts = rig->view->MsgTexts();
    ASSERT_EQ(texts.size(), said + 1);
    EXPECT_EQ(texts.back(), reason);
    EXPECT_EQ(rig->view->Session().Phase(), LinkPhase::ReadingDevice) << "the read goes on";
    EXPECT_EQ(0, g_bUpdating.load());
    EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
    EXPECT_TRUE(flow->progressResets.empty());
    EXPECT_EQ(0, rig->devices[0]->Firmware().StepCount('6'));

    // Back Online with the same flow and link: the update that was refused now goes through.
    CLinkViewTestAccess::EnterPhase(*rig->view, LinkPhase::Online);
    flow->OnUpdate();
    ASSERT_TRUE(RunToEnd());
    EXPECT_TRUE(ViewSaid(kDone));
    EXPECT_TRUE(DeviceHasTheImage(*rig->devices[0]));
    flow.reset();
    rig.reset();
  }
}

// ---- The reconnect poll ----------------------------------------------------------

enum class Via { Usb, Net };

// Each poll test runs once per transport, named Usb and Net by the instantiation below.
class UpdatePollTest : public UpdateFlowTest, public ::testing::WithParamInterface<Via> {
protected:
  // Starts an update whose connection does not open at once; `beforeTry`
  // runs before each try of the poll.
  void StartUnreachable(std::function<void(int)> beforeTry) {
    // With no devices and no reachable network, the first connect fails and the reconnect poll
    // takes over.
    MakeRig(0, false);
    connector = std::make_shared<CCountingConnector>(*rig->view, std::move(beforeTry));
    // The lambda holds a copy of the shared pointer, so the connector lives as long as the
    // thread's copy of the lambda, even past the fixture's own pointer.
    flow->GetThread().SetConnector([c = connector](BOOL quiet) { return (*c)(quiet); });
    if (GetParam() == Via::Usb) {
      // The start reports failure because nothing answers. Yet polling is on and the link mode
      // already names the transport while the poll waits.
      EXPECT_FALSE(flow->StartUsbUpdate("usb-gone"));
    } else {
      EXPECT_FALSE(flow->StartWifiUpdate());
    }
    EXPECT_EQ(1, g_bUpdatePolling.load());
    EXPECT_EQ(GetParam() == Via::Usb ? LINK_MODE_USB : LINK_MODE_NET, g_nLinkMode);
  }
  // The device comes within reach (called on the reconnect thread).
  void BringBack() {
    // For USB, a new device is plugged under a path other than "usb-gone". For the network, the
    // ping command becomes /bin/true and the reachable flag is set, so the next try finds it.
    if (GetParam() == Via::Usb) {
      rig->devices.push_back(std::make_unique<CDevsimDevice>());
      QuickRestart(*rig->devices.back());
      rig->hids.push_back(std::make_shared<CDevsimHidDevice>(*rig->devices.back(), "usb-back"));
      rig->hids.back()->PlugInto(rig->backend);
    } else {
      rig->view->NetSocket().SetPingCommand({"/bin/true"});
      rig->view->NetSocket().m_bReachable = 1;
    }
  }
  // The device BringBack added last, or the network device.
  const CDevsimDevice& Target() { return GetParam() == Via::Usb ? *rig->devices.back() : rig->net.Device(); }

  std::shared_ptr<CCountingConnector> connector;
};

TEST_P(UpdatePollTest, DeviceBackOnTheSeventhTryStartsTheUpdate) {
  std::atomic<bool> back{false};
  // The hook runs before every try, so on try 7 the device is back before that same try connects.
  StartUnreachable([&](int number) {
    if (number == 7) {
      BringBack();
      back = true;
    }
  });
  ASSERT_TRUE(PumpUntil([&] { return !flow->progressResets.empty(); }));
  // Seven tries, all quiet: the seventh comes well before the reporting try that follows the 20
  // quiet ones.
  EXPECT_EQ(std::vector<BOOL>(7, TRUE), connector->Quiet());
  EXPECT_EQ((std::vector<int>{8}), flow->progressResets);
  EXPECT_EQ(0, g_bUpdatePolling.load());
  EXPECT_FALSE(flow->GetThread().IsTimerRunning());
  const std::string waiting = GetParam() == Via::Usb ? "Connected Usb" : "Connected NetWork";
  // One waiting status for each of tries 1 to 6, the failures; the seventh succeeded and added
  // none.
  EXPECT_EQ(std::vector<std::string>(6, waiting), rig->view->StatusTexts()) << "six quiet failures";
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(ViewSaid(kDone));
  EXPECT_TRUE(flow->statuses.empty()) << "no failure text";
  EXPECT_TRUE(DeviceHasTheImage(Target()));
}

TEST_P(UpdatePollTest, TwentyQuietTriesThenOneThatReports) {
  // An empty hook: nothing ever comes back, so the poll runs until it gives up.
  StartUnreachable({});
  ASSERT_TRUE(PumpUntil([&] { return g_bUpdatePolling.load() == 0; }));
  // Twenty quiet tries, then a 21st with quiet FALSE, after which polling ends.
  std::vector<BOOL> expected(20, TRUE);
  expected.push_back(FALSE);
  EXPECT_EQ(expected, connector->Quiet());
  EXPECT_FALSE(flow->GetThread().IsTimerRunning());
  EXPECT_EQ((std::vector<std::string>{kFailed}), flow->statuses);
  EXPECT_TRUE(flow->progressResets.empty());
  EXPECT_EQ(0, g_bUpdating.load());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode) << "no link: the program may connect by itself again";
  // The failure's boxes are posted to the view and appear only after this pump.
  rig->view->Pump();  // the failure's notices, posted as it ended
  const std::vector<std::string> boxes = rig->view->MsgTexts();
  // The transports end differently: USB shows kFailedBang, while the network shows kFailed and
  // leaves exactly one WM_UPDATE_FAILED in the view's queue.
  if (GetParam() == Via::Usb) {
    EXPECT_EQ((std::vector<std::string>{"Connection failure!", kFailedBang}), boxes);
  } else {
    EXPECT_EQ((std::vector<std::string>{"Connection failure!", kFailed}), boxes);
    EXPECT_EQ(1u, rig->view->Queue().CountOf(WM_UPDATE_FAILED));
  }
}

INSTANTIATE_TEST_SUITE_P(Transports, UpdatePollTest, ::testing::Values(Via::Usb, Via::Net),
                         [](const auto& info) { return info.param == Via::Usb ? "Usb" : "Net"; });

// ---- Quit --------------------------------------------------------------------------

TEST_F(UpdateFlowTest, QuitWhileIdleClosesWithoutAQuestion) {
  // With no update and no poll running, quitting asks nothing.
  MakeRig(0, false);
  EXPECT_TRUE(flow->OnQuit());
  EXPECT_TRUE(flow->boxes.empty());
}

TEST_F(UpdateFlowTest, QuitWhilePollingStopsThePollAndForgetsTheMode) {
  MakeRig(0, false);
  flow->StartUsbUpdate("usb-gone");
  // Two statuses mean at least two quiet tries have failed, so the poll is really running when
  // quit is pressed.
  ASSERT_TRUE(PumpUntil([&] { return rig->view->StatusTexts().size() >= 2; })) << "the poll runs";
  EXPECT_TRUE(flow->OnQuit());
  EXPECT_FALSE(flow->GetThread().IsTimerRunning());
  EXPECT_EQ(0, g_bUpdatePolling.load());
  EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
  EXPECT_TRUE(flow->boxes.empty());
}

struct QuitCase {
  bool chinese;
  int answer;
  const char* question;
  int code;
};

TEST_F(UpdateFlowTest, QuitDuringAnUpdateAsksFirst) {
  // The Chinese case only checks No, the answer that lets the update run on, where the localised
  // done text is expected.
  const QuitCase cases[] = {
      {false, kNo, "Update is not completed, will be forced to exit the damaged equipment, whether to exit?", -5},
      {false, kYes, "Update is not completed, will be forced to exit the damaged equipment, whether to exit?", -5},
      {true, kNo, "更新未完成，强行退出会损坏设备，是否退出?", -4},
  };
  for (const QuitCase& c : cases) {
    SCOPED_TRACE(std::string(c.chinese ? "Chinese, " : "English, ") + (c.answer == kYes ? "Yes" : "No"));
    MakeRig(1, false);
    g_bChinese = c.chinese ? 1 : 0;
    // One device with an unreachable network: Update starts the USB update directly, with no
    // popup.
    flow->OnUpdate();
    ASSERT_EQ(1, g_bUpdating.load());
    flow->boxAnswer = c.answer;
    const BOOL closes = flow->OnQuit();
    ASSERT_EQ(1u, flow->boxes.size());
    EXPECT_EQ(c.question, flow->boxes[0].text);
    // Type 4 is the Yes/No box, as the message says.
    EXPECT_EQ(4u, flow->boxes[0].type) << "Yes/No";
    EXPECT_EQ(c.code, flow->boxes[0].code);
    // The cancel flag stays 0 whatever the answer.
    EXPECT_EQ(0, g_bUpdateCancel.load());
    // On Yes the update is torn down at once, with no pumping: no update, no link mode, no I/O
    // thread, and a single failure box with code 2001.
    if (c.answer == kYes) {
      EXPECT_TRUE(closes);
      EXPECT_EQ(0, g_bUpdating.load());
      EXPECT_EQ(LINK_MODE_NONE, g_nLinkMode);
      EXPECT_FALSE(rig->view->HasIoThread());
      EXPECT_EQ((std::vector<std::string>{kFailedBang}), rig->view->MsgTexts());
      EXPECT_EQ(2001, rig->view->MsgBoxes()[0].code);
    } else {
      EXPECT_FALSE(closes);
      // On No the update runs on to the end and the device gets the whole image.
      ASSERT_TRUE(RunToEnd()) << "the update goes on";
      EXPECT_TRUE(ViewSaid(c.chinese ? "更新完成" : kDone));
      EXPECT_TRUE(DeviceHasTheImage(*rig->devices[0]));
    }
    // Restored before the next case, because the rig and flow are rebuilt under the global
    // language.
    g_bChinese = 0;
    flow.reset();
    rig.reset();
  }
}

// Update pressed again while the poll runs or an update is under way does nothing.
TEST_F(UpdateFlowTest, UpdateWhilePollingOrUpdatingDoesNothing) {
  // First half: Update pressed while the poll runs.
  MakeRig(0, false);
  flow->StartUsbUpdate("usb-gone");
  ASSERT_EQ(1, g_bUpdatePolling.load());
  // A missing file, so any look at it would show an error text.
  flow->file = dir.File("missing.bin");
  flow->OnUpdate();
  EXPECT_TRUE(rig->view->MsgTexts().empty()) << "the file was not even looked at";
  EXPECT_TRUE(flow->boxes.empty());
  EXPECT_EQ(LINK_MODE_USB, g_nLinkMode);
  // OnQuit stops the poll before the flow and the rig are destroyed.
  flow->OnQuit();
  flow.reset();
  rig.reset();

  // Second half: Update pressed during a running update.
  MakeRig(1, false);
  flow->OnUpdate();
  ASSERT_EQ(1, g_bUpdating.load());
  flow->file = dir.File("missing.bin");
  // The missing file must be neither opened nor offered; the running update still ends with the
  // done text.
  flow->OnUpdate();
  EXPECT_TRUE(flow->menus.empty());
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(ViewSaid(kDone));
  EXPECT_FALSE(ViewSaid("Update file error!"));
}

}  // namespace

}  // namespace KTV_SUITE_ID
