// Firmware updates end to end against the device simulator: over the
// in-process HID backend (with the device's restart after step '6') and over
// TCP on 127.0.0.1, with shrunk step budgets.
#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/FirmwareFile.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "link/ProgressState.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/SettingsStore.h"
#include "protocol/WireFrame.h"
#include "support/DevsimHarness.h"
#include "support/LinkFirmwareFixtures.h"
#include "support/LinkGlobalsScope.h"
#include "support/HeadlessLinkView.h"
#include "support/LinkTestUtil.h"
#include "support/PlatformTempDir.h"

namespace KTV_SUITE_ID {

namespace {

using Bytes = FirmwareBytes;

const char* const kDone = "Update successfully";
const char* const kFailed = "The firmware update failed";
const char* const kFileError = "Update file error!";

Bytes McuImage(size_t size, unsigned seed) { return FirmwareImage(size, seed); }
Bytes McuOnlyFile(const Bytes& mcu) { return McuOnlyFirmwareFile(mcu); }
Bytes DspFile(const Bytes& dsp, const Bytes& mcu) { return DspFirmwareFile(dsp, mcu); }

enum class Transport { Usb, Net };

class FirmwareUpdateTest : public ::testing::TestWithParam<Transport> {
protected:
  void SetUp() override {
    GetLinkTimings() = ShrunkLinkTimings();
    DevsimHarnessOptions options;
    options.hid = true;
    sim = std::make_unique<CDevsimHarness>(options);
    DevsimOptions device = sim->Device().Options();
    device.detachDelayMs = 20;
    device.reattachDelayMs = 100;
    sim->Device().SetOptions(device);
    SetDeviceAddress("127.0.0.1", sim->Port());
    view = std::make_unique<CHeadlessLinkView>();
    view->NetSocket().SetPingCommand({"/bin/true"});
    view->NetSocket().SetNotifyTarget(UnownedTarget(view->Queue()));
    view->RegisterHidNotification();
    g_pUpdateProgress = &bar;
    g_pCurHexUpTip = &tip;
  }
  void TearDown() override {
    view->StopIoThread(TRUE);
    view.reset();
    sim.reset();
  }

  bool Load(const Bytes& bytes) {
    const std::string path = dir.File("firmware.bin");
    WriteFirmwareFile(path, bytes);
    g_strUpdateFile = path;
    if (!view->LoadUpdateFile(0)) return false;
    bar.SetRange(0, g_nUpdateSteps);
    bar.SetPos(0);
    return true;
  }
  bool Open(Transport transport) {
    if (transport == Transport::Usb) return view->OpenUsbForUpdate(sim->HidPath()) != FALSE;
    view->NetSocket().m_bReachable = 1;
    return view->OpenNetForUpdate() != FALSE;
  }
  bool Contains(const std::string& text) const {
    for (const std::string& t : view->MsgTexts())
      if (t == text) return true;
    return false;
  }
  // Pumps until the update ended one way or the other.
  bool RunToEnd(int timeoutMs = 60000) {
    return view->PumpUntil([&] { return Contains(kDone) || Contains(kFailed); }, timeoutMs);
  }
  // The MCU data the device assembled, without the last block's fill.
  Bytes DeviceMcu(size_t dataSize) {
    Bytes data = sim->Device().Firmware().McuData();
    if (data.size() >= dataSize) data.resize(dataSize);
    Bytes image = sim->Device().Firmware().McuHeader();
    image.insert(image.end(), data.begin(), data.end());
    return image;
  }

  LinkGlobalsScope globals;
  CPlatformTempDir dir;
  std::unique_ptr<CDevsimHarness> sim;
  std::unique_ptr<CHeadlessLinkView> view;
  CProgressState bar;
  CRecordingStatusText tip;
};

TEST_P(FirmwareUpdateTest, DspAndMcuImagesArriveWhole) {
  const Bytes dsp = McuImage(CFirmwareFile::DSP_IMAGE_SIZE, 11);
  const Bytes mcu = McuImage(1000, 5);
  ASSERT_TRUE(Load(DspFile(dsp, mcu)));
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd(60000)) << sim->DescribeViolations();
  EXPECT_TRUE(Contains(kDone));
  EXPECT_FALSE(Contains(kFailed));
  const CDevsimFirmware fw = sim->Device().Firmware();
  EXPECT_EQ(fw.DspImage(), dsp);
  EXPECT_EQ(DeviceMcu(mcu.size() - 4), mcu);
  EXPECT_EQ(fw.ReceivedChecksum(), CFirmwareFile::ComputeChecksum(mcu));
  EXPECT_EQ(fw.Completed(), 1);
  EXPECT_EQ(fw.StepCount('6'), 1);
  EXPECT_EQ(fw.StepCount('9'), 1);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
  EXPECT_EQ(bar.GetPos(), bar.GetUpper());
  EXPECT_EQ(g_bUpdating.load(), 0);
  EXPECT_EQ(g_nLinkMode, 0);
}

// A long MCU-only file is sent whole, and its checksum covers what is sent.
TEST_P(FirmwareUpdateTest, McuOnlyFileArrivesWhole) {
  const Bytes mcu = McuImage(4 + 48 * 20 + 17, 7);
  ASSERT_TRUE(Load(McuOnlyFile(mcu)));
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd()) << sim->DescribeViolations();
  EXPECT_TRUE(Contains(kDone));
  const CDevsimFirmware fw = sim->Device().Firmware();
  EXPECT_FALSE(fw.HasDspImage());
  EXPECT_EQ(DeviceMcu(mcu.size() - 4), mcu);
  EXPECT_EQ(fw.McuData().size(), 21u * 48u);
  EXPECT_EQ(fw.ReceivedChecksum(), CFirmwareFile::ComputeChecksum(mcu));
  EXPECT_EQ(fw.Completed(), 1);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The device refuses the end step (checksum mismatch): a failure, never success.
TEST_P(FirmwareUpdateTest, RefusedEndStepIsAFailure) {
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(300, 3))));
  view->GetFirmwareUpdate().SetMcuChecksum(static_cast<BYTE>(CFirmwareFile::ComputeChecksum(McuImage(300, 3)) ^ 0x5A));
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_FALSE(Contains(kDone));
  EXPECT_EQ(sim->Device().Firmware().Failed(), 1);
  EXPECT_EQ(g_bUpdateDone.load(), 0);
  EXPECT_EQ(g_bUpdating.load(), 0);
}

// Silence after the end step is a failure too.
TEST_P(FirmwareUpdateTest, SilentEndStepIsAFailure) {
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(200, 4))));
  sim->Device().AddFault({DevsimMatch::Step('9'), DevsimFault::NoReply, 1, 0});
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_FALSE(Contains(kDone));
}

// The erase step may be asked for again up to three times; the update goes on.
TEST_P(FirmwareUpdateTest, EraseStepIsWrittenAgainOnResend) {
  const Bytes dsp = McuImage(CFirmwareFile::DSP_IMAGE_SIZE, 2);
  ASSERT_TRUE(Load(DspFile(dsp, {})));
  sim->Device().AddFault({DevsimMatch::Step(':'), DevsimFault::Resend, 1, 3});
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd(60000));
  EXPECT_TRUE(Contains(kDone));
  EXPECT_EQ(sim->Requests(DevsimMatch::Step(':')).size(), 4u);
  EXPECT_EQ(sim->Device().Firmware().DspImage(), dsp);
  const std::vector<std::string> texts = tip.Texts();
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Erasing......"), texts.end());
  EXPECT_NE(std::find(texts.begin(), texts.end(), "Programming Do not interrupt"), texts.end());
  EXPECT_EQ(sim->Device().Firmware().ReceivedChecksum(), 0x12);
}

// A fourth refusal of the erase step ends the update.
TEST_P(FirmwareUpdateTest, EraseStepRefusedFourTimesFails) {
  ASSERT_TRUE(Load(DspFile(McuImage(CFirmwareFile::DSP_IMAGE_SIZE, 2), {})));
  sim->Device().AddFault({DevsimMatch::Step(':'), DevsimFault::Resend, 1, 0});
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_EQ(sim->Requests(DevsimMatch::Step(':')).size(), 4u);
  EXPECT_EQ(sim->Requests(DevsimMatch::Step(';')).size(), 0u);
}

// Any other step refused by the device ends the update at once.
TEST_P(FirmwareUpdateTest, RefusedStartStepFails) {
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(200, 8))));
  sim->Device().AddFault({DevsimMatch::Step('7'), DevsimFault::Resend, 1, 0});
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_EQ(sim->Requests(DevsimMatch::Step('7')).size(), 1u);
  EXPECT_EQ(sim->Requests(DevsimMatch::Step('8')).size(), 0u);
}

// No answer to the apply step at all (no restart either): a failure.
TEST_P(FirmwareUpdateTest, SilentApplyStepFails) {
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(200, 12))));
  sim->Device().AddFault({DevsimMatch::Step('6'), DevsimFault::NoReply, 1, 0});
  ASSERT_TRUE(Open(GetParam()));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_LE(sim->Requests(DevsimMatch::Step('6')).size(), 2u);
  EXPECT_EQ(sim->Requests(DevsimMatch::Step('7')).size(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Transports, FirmwareUpdateTest, ::testing::Values(Transport::Usb, Transport::Net),
                         [](const auto& info) { return info.param == Transport::Usb ? "Usb" : "Net"; });

using FirmwareUsbTest = FirmwareUpdateTest;

// The device goes away after step '6' before its acknowledgement: the removal
// stands for it, the program reconnects when the device is back and goes on.
TEST_F(FirmwareUsbTest, RemovalBeforeApplyAcknowledgementDoesNotHang) {
  // The device is back well inside the program's restart wait, however late
  // this thread gets to plug it in.
  GetLinkTimings().updateRestartMs = 2000;
  const Bytes mcu = McuImage(400, 6);
  ASSERT_TRUE(Load(McuOnlyFile(mcu)));
  sim->Device().AddFault({DevsimMatch::Step('6'), DevsimFault::Unplug, 1, 1});
  ASSERT_TRUE(Open(Transport::Usb));
  ASSERT_TRUE(view->PumpUntil([&] { return !sim->Hid() || !sim->Hid()->Plugged(); }));
  sim->PlugHid();
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kDone));
  EXPECT_EQ(DeviceMcu(mcu.size() - 4), mcu);
  EXPECT_EQ(sim->Requests(DevsimMatch::Step('6')).size(), 1u);
}

// A simulated device whose removal after the apply step is handled by the
// view before the write of that step has returned (the UI thread was quick).
class QuickRemovalHidDevice : public CDevsimHidDevice {
public:
  using CDevsimHidDevice::CDevsimHidDevice;
  void OnOutputReport(const std::uint8_t* report) override {
    CDevsimHidDevice::OnOutputReport(report);
    if (report[1 + FRAME_POS_COMMAND] == CMD_WRITE && report[1 + FRAME_POS_CHANNEL] == HEXApply) g_bUsbOpen = 0;
  }
};

TEST_F(FirmwareUsbTest, RemovalHandledWhileTheApplyStepIsWrittenStillReconnects) {
  GetLinkTimings().updateRestartMs = 2000;
  sim->UnplugHid();
  auto hid = std::make_shared<QuickRemovalHidDevice>(sim->Device());
  const std::string path = hid->PlugInto(sim->HidBackend());
  const Bytes mcu = McuImage(300, 9);
  ASSERT_TRUE(Load(McuOnlyFile(mcu)));
  sim->Device().AddFault({DevsimMatch::Step('6'), DevsimFault::Unplug, 1, 1});
  ASSERT_TRUE(view->OpenUsbForUpdate(path));
  ASSERT_TRUE(view->PumpUntil([&] { return !hid->Plugged(); }));
  hid->PlugInto(sim->HidBackend());
  const bool ended = RunToEnd();
  view->StopIoThread(TRUE);
  hid->Shutdown();
  ASSERT_TRUE(ended) << "the update hung";
  EXPECT_TRUE(Contains(kDone));
  EXPECT_EQ(DeviceMcu(mcu.size() - 4), mcu);
}

// The preamble is a paced pattern of reports, never answered, then removed.
TEST_F(FirmwareUsbTest, PreambleIsPacedAndEndsOnItsOwn) {
  GetLinkTimings().updatePreambleUsbMs = 200;
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(100, 2))));
  ASSERT_TRUE(Open(Transport::Usb));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kDone));
  // About one report every 5 ms for 200 ms: neither a single one nor a flood.
  const size_t reports = sim->Hid()->PreambleReports();
  EXPECT_GE(reports, 10u);
  EXPECT_LE(reports, 60u);
  const std::vector<std::string> texts = tip.Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "Connected Usb");
  EXPECT_EQ(texts.back(), "Update successfully");
}

// A reply whose byte 8 names another step is not taken as the answer.
TEST_F(FirmwareUsbTest, ReplyForAnotherStepIsIgnored) {
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(200, 9))));
  sim->Device().AddFault({DevsimMatch::Step('7'), DevsimFault::WrongStepEcho, 1, 0});
  ASSERT_TRUE(Open(Transport::Usb));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_EQ(sim->Requests(DevsimMatch::Step('8')).size(), 0u);
}

// The device never comes back after its restart: a failure, not a hang.
TEST_F(FirmwareUsbTest, DeviceThatDoesNotReturnFails) {
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(200, 10))));
  DevsimOptions options = sim->Device().Options();
  options.reattachDelayMs = 60000;
  sim->Device().SetOptions(options);
  ASSERT_TRUE(Open(Transport::Usb));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_EQ(sim->Requests(DevsimMatch::Step('7')).size(), 0u);
}

using FirmwareNetTest = FirmwareUpdateTest;

// The steps a device received, in order ("6", "7", "8", ...).
std::string StepsOf(const std::vector<DevsimFrame>& frames) {
  std::string steps;
  for (const DevsimFrame& frame : frames) {
    if (CDevsimFirmware::IsStep(frame.Sub()) && frame.Type() == kDevsimTypeSystem)
      steps += static_cast<char>(frame.Sub());
  }
  return steps;
}

// The connection drops instead of answering a data block: whatever answers
// the new connection may have lost every step, so the update starts over
// from its preamble, and the device gets the whole image again.
TEST_F(FirmwareNetTest, ADroppedConnectionStartsTheUpdateOver) {
  const Bytes mcu = McuImage(4 + 48 * 6, 13);
  ASSERT_TRUE(Load(McuOnlyFile(mcu)));
  sim->Device().AddFault({DevsimMatch::Step('8'), DevsimFault::DropRst, 3, 1});
  ASSERT_TRUE(Open(Transport::Net));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kDone));
  EXPECT_EQ(DeviceMcu(mcu.size() - 4), mcu);
  EXPECT_EQ("67888678888889", StepsOf(sim->Requests()));
  EXPECT_EQ(sim->Device().Firmware().Completed(), 1);
  EXPECT_TRUE(sim->Violations().empty()) << sim->DescribeViolations();
}

// The device is killed in the middle of the MCU image and a new one starts
// on the same address: the first step the new device receives is the apply
// step, never a data block it has no start for, and the update completes on it.
TEST_F(FirmwareNetTest, ADeviceRestartedMidUpdateGetsTheUpdateFromItsFirstStep) {
  GetLinkTimings().stepBudget8NetMs = 30000;  // the old device holds its reply until it is killed
  const Bytes mcu = McuImage(4 + 48 * 5 + 7, 17);
  ASSERT_TRUE(Load(McuOnlyFile(mcu)));
  sim->Device().AddFault({DevsimMatch::Step('8'), DevsimFault::NoReply, 3, 1});
  ASSERT_TRUE(Open(Transport::Net));
  ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::Step('8'), 3, 60000));
  const int port = sim->Port();
  sim->Tcp().Stop();
  CDevsimDevice restarted;
  CDevsimTcpServer server(restarted);
  std::string error;
  ASSERT_TRUE(server.Start("127.0.0.1", port, false, error)) << error;
  ASSERT_TRUE(RunToEnd());
  server.Stop();
  EXPECT_TRUE(Contains(kDone));
  EXPECT_EQ("67888", StepsOf(sim->Requests())) << "the old device was killed at its third MCU block";
  std::vector<DevsimFrame> received;
  for (const DevsimRecord& record : restarted.Recorder().Frames()) received.push_back(record.frame);
  EXPECT_EQ("678888889", StepsOf(received)) << "the new device's steps, from the apply step on";
  EXPECT_TRUE(restarted.Recorder().Violations().empty()) << "e.g. MCU data before the MCU start step";
  EXPECT_EQ(1, restarted.Firmware().Completed());
  Bytes image = restarted.Firmware().McuHeader();
  const Bytes data = restarted.Firmware().McuData();
  image.insert(image.end(), data.begin(), data.begin() + static_cast<long>(mcu.size() - 4));
  EXPECT_EQ(image, mcu);
}

// A device that drops every connection at the same step: the update starts
// over once, the new connection beginning with the apply step, then ends
// with its failure text instead of going round for ever.
TEST_F(FirmwareNetTest, AnUpdateStartsOverOnceThenFails) {
  const Bytes mcu = McuImage(4 + 48 * 4, 23);
  ASSERT_TRUE(Load(McuOnlyFile(mcu)));
  sim->Device().AddFault({DevsimMatch::Step('8'), DevsimFault::DropRst, 2, 0});
  ASSERT_TRUE(Open(Transport::Net));
  ASSERT_TRUE(RunToEnd());
  EXPECT_TRUE(Contains(kFailed));
  EXPECT_FALSE(Contains(kDone));
  EXPECT_EQ("6788678", StepsOf(sim->Requests()));
  EXPECT_EQ(0, sim->Device().Firmware().Completed());
}

// ---- Files refused before the link is touched --------------------------------------

class FirmwareFileRefusalTest : public FirmwareUpdateTest {};

TEST_F(FirmwareFileRefusalTest, BadFilesAreRefusedAndTheWorkingLinkStays) {
  view->NetSocket().m_bReachable = 1;
  ASSERT_TRUE(view->NetSocket().Connect());
  g_bNetOpen = 1;
  g_nLinkMode = LINK_MODE_NET;
  view->StartIoThread();
  ASSERT_TRUE(sim->WaitForRequest(DevsimMatch::IdlePoll(), 2));

  Bytes truncated = DspFile(McuImage(CFirmwareFile::DSP_IMAGE_SIZE, 1), {});
  truncated.resize(5000);
  const std::vector<Bytes> bad = {{}, {'A', 'B', 'C', 'D', 1, 2, 3}, truncated, McuOnlyFile({1, 2, 3})};
  for (const Bytes& bytes : bad) {
    EXPECT_FALSE(Load(bytes));
    EXPECT_TRUE(g_strUpdateFile.empty());
  }
  g_strUpdateFile = dir.File("missing.bin");
  EXPECT_EQ(view->LoadUpdateFile(0), 0);
  view->Pump();
  EXPECT_EQ(view->MsgTexts(), std::vector<std::string>(5, kFileError));
  EXPECT_EQ(g_nUpdateSteps, 0);

  // The parameter link still runs.
  const size_t polls = sim->Requests(DevsimMatch::IdlePoll()).size();
  EXPECT_TRUE(sim->WaitForRequest(DevsimMatch::IdlePoll(), polls + 3));
  EXPECT_TRUE(view->IsConnected());
  EXPECT_EQ(sim->Requests(DevsimMatch::Step('6')).size(), 0u);
}

TEST_F(FirmwareFileRefusalTest, LoadSetsTheProgressRanges) {
  ASSERT_TRUE(Load(McuOnlyFile(McuImage(96, 1))));
  EXPECT_EQ(g_nUpdateSteps, 8);
  EXPECT_EQ(g_bHasDspImage, 0);
  EXPECT_EQ(g_bUpdateDone.load(), 0);
  ASSERT_TRUE(Load(DspFile(McuImage(CFirmwareFile::DSP_IMAGE_SIZE, 1), {})));
  EXPECT_EQ(g_nUpdateSteps, 5963);
  EXPECT_EQ(g_bHasDspImage, 1);
}

// ---- Settings ------------------------------------------------------------------------

// Starting over gives the same frames from the preamble on; a third start
// over is refused and changes nothing.
TEST(FirmwareSequence, StartingOverRepeatsTheSequenceFromThePreamble) {
  CPlatformTempDir dir;
  const std::string path = dir.File("firmware.bin");
  WriteFirmwareFile(path, DspFile(McuImage(CFirmwareFile::DSP_IMAGE_SIZE, 3), McuImage(4 + 48 * 3, 4)));
  CFirmwareFile file;
  ASSERT_TRUE(file.Read(path));
  CFirmwareUpdate update;
  update.Start(file);
  auto everyFrame = [&update] {
    std::vector<std::vector<BYTE>> frames;
    std::vector<std::unique_ptr<CSendData>> batch;
    while (update.NextFrames(batch) > 0) {
      for (const auto& record : batch)
        frames.emplace_back(record->GetBuffer(), record->GetBuffer() + record->GetLength());
      batch.clear();
    }
    return frames;
  };
  const auto first = everyFrame();
  ASSERT_GT(first.size(), 5960u);
  for (int again = 1; again <= CFirmwareUpdate::MAX_STARTS_OVER; ++again) {
    ASSERT_TRUE(update.StartOver());
    EXPECT_TRUE(update.IsPreamblePending());
    EXPECT_EQ(first, everyFrame()) << "start over " << again;
  }
  EXPECT_FALSE(update.StartOver());
  EXPECT_FALSE(update.IsPreamblePending()) << "a refused start over changes nothing";
  update.Start(file);
  EXPECT_TRUE(update.StartOver()) << "a new update may start over again";
}

TEST(FirmwareSettings, NameAndFolderAreRemembered) {
  CPlatformTempDir dir;
  CPlatformScopedEnv env("KTV_SETTINGS_FILE", dir.File("settings.ini").c_str());
  CHeadlessLinkView view;
  g_strUpdateFile = "/nowhere/fw.bin";
  g_strUpdateFolder.clear();
  // A missing key is not created by a save ...
  view.SaveUpdateFileSettings();
  CSettingsStore store;
  EXPECT_TRUE(store.ValueNames("Software\\MQ-T3_1.exe\\DspMcu").empty());
  // ... but by the first load, with the current values.
  view.LoadUpdateFileSettings();
  EXPECT_EQ(store.GetString("Software\\MQ-T3_1.exe\\DspMcu", "Name", "?"), "/nowhere/fw.bin");
  EXPECT_FALSE(g_strUpdateFolder.empty());

  g_strUpdateFile = dir.File("new.bin");
  g_strUpdateFolder = dir.Path();
  view.SaveUpdateFileSettings();
  g_strUpdateFile.clear();
  g_strUpdateFolder.clear();
  view.LoadUpdateFileSettings();
  EXPECT_EQ(g_strUpdateFile, dir.File("new.bin"));
  EXPECT_EQ(g_strUpdateFolder, dir.Path());

  // A folder that no longer exists gives way to My Documents.
  store.SetString("Software\\MQ-T3_1.exe\\DspMcu", "Path", dir.File("gone"));
  view.LoadUpdateFileSettings();
  EXPECT_NE(g_strUpdateFolder, dir.File("gone"));
  EXPECT_FALSE(g_strUpdateFolder.empty());
  g_strUpdateFile.clear();
}

}  // namespace

}  // namespace KTV_SUITE_ID
