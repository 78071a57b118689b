// The simulator as a virtual HID device in the in-process backend: 65-byte
// reports both ways, long frames over several reports, faults, unplug, and
// the restart after the firmware apply step.
#include "support/DevsimClient.h"
#include "support/DevsimHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>

namespace KTV_SUITE_ID {

namespace {

// Exercises the simulator's virtual HID device through the harness's in-process backend. Requests
// go out with DevsimHidWriteFrame, and replies come back as 65-byte input reports: byte 0 is the
// report id, followed by 64 bytes of frame data and zero padding. Faults set on the device change
// those reports. The apply step makes the device detach and reattach, which a backend listener
// sees as removal and arrival events. The last two tests check that the harness installs its
// backend behind GetHidBackend and restores the previous one when it is destroyed.
const char* kVersionReply = "6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA";

std::vector<BYTE> VersionRead() { return DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion); }

// Collects the backend's listener events with each device path. The mutex lets callbacks add
// entries while the test thread reads, and Get hands back a copy.
struct HidEvents {
  std::mutex mutex;
  std::vector<std::pair<HidEvent, std::string>> seen;
  void Add(HidEvent event, const HidDeviceInfo& info) {
    std::lock_guard lock(mutex);
    seen.emplace_back(event, info.path);
  }
  std::vector<std::pair<HidEvent, std::string>> Get() {
    std::lock_guard lock(mutex);
    return seen;
  }
};

TEST(DevsimHid, ShowsTheDeviceIdentity) {
  CDevsimHarness sim;
  const std::string path = sim.PlugHid();
  const auto devices = sim.HidBackend().Enumerate();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].path, path);
  EXPECT_EQ(devices[0].vendorId, 0x0483);
  EXPECT_EQ(devices[0].productId, 0x5750);
  EXPECT_EQ(devices[0].version, 0x0200);
}

TEST(DevsimHid, AnswersInOneZeroPaddedReport) {
  CDevsimHarness sim;
  auto device = sim.HidBackend().Open(sim.PlugHid());
  ASSERT_TRUE(device);
  ASSERT_TRUE(DevsimHidWriteFrame(*device, VersionRead()));
  const auto reports = DevsimHidReadReports(*device, 300);
  ASSERT_EQ(reports.size(), 1u);
  // The expected report is 65 zero bytes with the 27-byte reply copied in from index 1, so bytes
  // 28 to 64 are padding.
  std::vector<BYTE> expected(65, 0);
  const auto reply = DevsimParseHex(kVersionReply);
  std::copy(reply.begin(), reply.end(), expected.begin() + 1);
  EXPECT_EQ(reports[0], expected);
  EXPECT_EQ(sim.Recorder().Frames().at(0).transport, DevsimTransport::Hid);
}

TEST(DevsimHid, LongFramesTravelOverSeveralReportsBothWays) {
  DevsimHarnessOptions options;
  options.seed = 3;
  CDevsimHarness sim(options);
  auto device = sim.HidBackend().Open(sim.PlugHid());
  ASSERT_TRUE(device);
  // 312-byte block write in five reports: answered once, after the last one.
  std::vector<BYTE> record(296);
  // The 296 data bytes plus 16 bytes of frame make the 312-byte request. At 64 payload bytes per
  // report that is four full reports and a fifth holding 56.
  for (std::size_t i = 0; i < record.size(); ++i) record[i] = static_cast<BYTE>(i);
  ASSERT_TRUE(DevsimHidWriteFrame(*device, DevsimRequest(kDevsimWrite, kDevsimTypeOutput, 6, 0, 4, record, 1)));
  auto reports = DevsimHidReadReports(*device, 300);
  ASSERT_EQ(reports.size(), 1u);
  EXPECT_EQ(DevsimHex({reports[0].begin() + 1, reports[0].begin() + 17}),
            "6B 6B 6B EE 51 01 04 04 06 00 00 00 00 00 56 AA");
  // The block lands in the device state under the same 4 and 6 that the request carried.
  EXPECT_EQ(sim.Device().State().Record(4, kDevsimTypeOutput, 6), record);

  // The 312-byte reply comes back in five reports, the last one zero-padded.
  ASSERT_TRUE(DevsimHidWriteFrame(*device, DevsimRequest(kDevsimRead, kDevsimTypeOutput, 6, kDevsimStoredFlag, 4)));
  reports = DevsimHidReadReports(*device, 300);
  // Five reports give 320 payload bytes: 312 of frame and 8 of padding at the end of the fifth.
  ASSERT_EQ(reports.size(), 5u);
  std::vector<BYTE> joined;
  for (const auto& report : reports) {
    EXPECT_EQ(report[0], 0);
    joined.insert(joined.end(), report.begin() + 1, report.end());
  }
  ASSERT_EQ(joined.size(), 320u);
  EXPECT_EQ(std::vector<BYTE>(joined.begin() + 312, joined.end()), std::vector<BYTE>(8, 0));
  joined.resize(312);
  ASSERT_TRUE(DevsimIsWellFormed(joined));
  EXPECT_EQ(DevsimMakeFrame(joined).DataBytes(), record);
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

TEST(DevsimHid, SplitReplyStraddlesTwoReports) {
  CDevsimHarness sim;
  DevsimFaultRule rule;
  rule.match = DevsimMatch::Version();
  rule.fault = DevsimFault::Split;
  rule.splitBytes = 10;
  sim.Device().AddFault(rule);
  auto device = sim.HidBackend().Open(sim.PlugHid());
  ASSERT_TRUE(DevsimHidWriteFrame(*device, VersionRead()));
  const auto reports = DevsimHidReadReports(*device, 300);
  // With splitBytes 10, the first report holds 54 zero bytes and then the first 10 reply bytes at
  // its end (54 + 10 = 64). The second report starts with the remaining 17.
  ASSERT_EQ(reports.size(), 2u);
  const auto reply = DevsimParseHex(kVersionReply);
  EXPECT_EQ(std::vector<BYTE>(reports[0].begin() + 1, reports[0].begin() + 55), std::vector<BYTE>(54, 0));
  EXPECT_EQ(std::vector<BYTE>(reports[0].begin() + 55, reports[0].end()),
            std::vector<BYTE>(reply.begin(), reply.begin() + 10));
  EXPECT_EQ(std::vector<BYTE>(reports[1].begin() + 1, reports[1].begin() + 18),
            std::vector<BYTE>(reply.begin() + 10, reply.end()));
}

TEST(DevsimHid, GarbageFaultPadsWithNonZeroBytes) {
  CDevsimHarness sim;
  sim.Device().AddFault({DevsimMatch::Version(), DevsimFault::GarbageBeforeSync});
  auto device = sim.HidBackend().Open(sim.PlugHid());
  ASSERT_TRUE(DevsimHidWriteFrame(*device, VersionRead()));
  const auto reports = DevsimHidReadReports(*device, 300);
  ASSERT_EQ(reports.size(), 1u);
  // Garbage in front of the frame means the first payload byte is not the 0x6B that starts a
  // normal reply. The report's last byte is 0x5A instead of zero padding.
  EXPECT_NE(reports[0][1], 0x6B);
  EXPECT_EQ(reports[0].back(), 0x5A);
}

TEST(DevsimHid, UnplugFaultRemovesTheDeviceMidExchange) {
  HidEvents events;  // outlives the harness, whose shutdown announces a last removal
  CDevsimHarness sim;
  sim.HidBackend().AddListener([&](HidEvent event, const HidDeviceInfo& info) { events.Add(event, info); });
  // As the expectations below show, the first status read is answered and the second one, matching
  // the same rule, unplugs the device.
  sim.Device().AddFault({DevsimMatch::IdlePoll(), DevsimFault::Unplug, 2});
  const std::string path = sim.PlugHid();
  auto device = sim.HidBackend().Open(path);
  ASSERT_TRUE(DevsimHidWriteFrame(*device, DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubStatus)));
  EXPECT_EQ(DevsimHidReadReports(*device, 300).size(), 1u);
  ASSERT_TRUE(DevsimHidWriteFrame(*device, DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubStatus)));
  std::uint8_t report[kHidReportSize];
  EXPECT_EQ(device->Read(report, 1000), HidReadResult::Error);
  EXPECT_FALSE(device->Write(report));
  EXPECT_TRUE(sim.HidBackend().Enumerate().empty());
  EXPECT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::HidUnplugged, 1, 30000));
  const auto seen = events.Get();
  // The two events are the arrival from PlugHid and then the removal of that same path.
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[1], std::make_pair(HidEvent::Removal, path));
  // Plugged back by hand, it answers again.
  auto again = sim.HidBackend().Open(sim.PlugHid());
  ASSERT_TRUE(again);
  ASSERT_TRUE(DevsimHidWriteFrame(*again, VersionRead()));
  EXPECT_EQ(DevsimHex(DevsimHidRead(*again, 27)), kVersionReply);
}

TEST(DevsimHid, DetachesAndReattachesAfterTheApplyStep) {
  HidEvents events;
  CDevsimHarness sim;
  DevsimOptions options = sim.Device().Options();
  // Long enough for the acknowledgement to be read before the device goes,
  // however busy the machine.
  options.detachDelayMs = 1000;
  options.reattachDelayMs = 100;
  sim.Device().SetOptions(options);
  sim.HidBackend().AddListener([&](HidEvent event, const HidDeviceInfo& info) { events.Add(event, info); });
  const std::string first = sim.PlugHid();
  auto device = sim.HidBackend().Open(first);
  ASSERT_TRUE(DevsimHidWriteFrame(
      *device, DevsimRequest(kDevsimWrite, kDevsimTypeSystem, kDevsimStepApply, 0, 0, std::vector<BYTE>(16, 0))));
  EXPECT_EQ(DevsimHex(DevsimHidRead(*device, 16)), "6B 6B 6B EE 51 01 00 09 36 00 00 00 00 00 6F AA");
  // The second HidPlugged event in the recorder marks the reattach; until then the device is gone
  // or on its way back.
  ASSERT_TRUE(sim.Recorder().WaitForEvent(DevsimEventKind::HidPlugged, 2, 30000));
  std::uint8_t report[kHidReportSize];
  EXPECT_EQ(device->Read(report, 10), HidReadResult::Error);  // the old handle is dead
  const auto seen = events.Get();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[1].first, HidEvent::Removal);
  EXPECT_EQ(seen[2].first, HidEvent::Arrival);
  // The path is read again after the restart instead of reusing first, so the test does not rely
  // on the path staying the same.
  const std::string second = sim.HidPath();
  auto reopened = sim.HidBackend().Open(second);
  ASSERT_TRUE(reopened);
  ASSERT_TRUE(DevsimHidWriteFrame(
      *reopened, DevsimRequest(kDevsimWrite, kDevsimTypeSystem, kDevsimStepMcuStart, 0, 0, {9, 8, 7, 6})));
  // The new handle works: the MCU start step is acknowledged, and its four data bytes become the
  // stored MCU header.
  EXPECT_EQ(DevsimMakeFrame(DevsimHidRead(*reopened, 16)).Command(), kDevsimAck);
  EXPECT_EQ(sim.Device().Firmware().McuHeader(), (std::vector<BYTE>{9, 8, 7, 6}));
}

TEST(DevsimHid, UnplugBeforeTheApplyAcknowledgement) {
  CDevsimHarness sim;
  // The unplug rule fires on the apply request, so the read fails instead of bringing the
  // acknowledgement, yet the device state counts the apply as done.
  sim.Device().AddFault({DevsimMatch::Step('6'), DevsimFault::Unplug});
  auto device = sim.HidBackend().Open(sim.PlugHid());
  ASSERT_TRUE(DevsimHidWriteFrame(
      *device, DevsimRequest(kDevsimWrite, kDevsimTypeSystem, kDevsimStepApply, 0, 0, std::vector<BYTE>(16, 0))));
  std::uint8_t report[kHidReportSize];
  EXPECT_EQ(device->Read(report, 1000), HidReadResult::Error);
  EXPECT_TRUE(sim.Device().Firmware().Applied());
}

TEST(DevsimHid, CountsPreambleReportsAndNeverAnswersThem) {
  CDevsimHarness sim;
  auto device = sim.HidBackend().Open(sim.PlugHid());
  std::uint8_t preamble[kHidReportSize] = {};
  // Fills bytes 1 to 64 with 0x43 0x11 pairs; the last pass, i = 63, writes index 64, the report's
  // final byte.
  for (int i = 1; i < kHidReportSize; i += 2) {
    preamble[i] = 0x43;
    preamble[i + 1] = 0x11;
  }
  for (int i = 0; i < 150; ++i) ASSERT_TRUE(device->Write(preamble));
  EXPECT_TRUE(DevsimHidReadReports(*device, 100).empty());
  // All 150 are counted as preamble, none is recorded as a frame, and none is reported as a
  // violation.
  EXPECT_EQ(sim.Hid()->PreambleReports(), 150u);
  EXPECT_EQ(sim.Recorder().FrameCount(), 0u);
  EXPECT_TRUE(sim.Violations().empty());
}

TEST(DevsimHid, HarnessOptionPlugsTheDeviceIntoTheProcessBackend) {
  CHidBackend* before = &GetHidBackend();
  {
    DevsimHarnessOptions options;
    options.tcp = false;
    options.hid = true;
    CDevsimHarness sim(options);
    // With the hid option the harness plugs its device at construction and installs its backend
    // for the process, so GetHidBackend finds the device without a call to PlugHid.
    const auto devices = GetHidBackend().Enumerate();
    ASSERT_EQ(devices.size(), 1u);
    auto device = GetHidBackend().Open(devices[0].path);
    ASSERT_TRUE(device);
    ASSERT_TRUE(DevsimHidWriteFrame(*device, VersionRead()));
    EXPECT_EQ(DevsimHex(DevsimHidRead(*device, 27)), kVersionReply);
  }
  EXPECT_EQ(&GetHidBackend(), before);
}

TEST(DevsimHid, HarnessInstallsItsBackendForTheProcessAndRestoresTheOld) {
  CHidBackend* before = &GetHidBackend();
  {
    CDevsimHarness sim;
    // InstallHidBackend puts this harness's backend behind GetHidBackend until the harness is
    // destroyed.
    sim.InstallHidBackend();
    EXPECT_EQ(&GetHidBackend(), &sim.HidBackend());
    const std::string path = sim.PlugHid();
    const auto devices = GetHidBackend().Enumerate();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices[0].path, path);
  }
  EXPECT_EQ(&GetHidBackend(), before);
}

}  // namespace

}  // namespace KTV_SUITE_ID
