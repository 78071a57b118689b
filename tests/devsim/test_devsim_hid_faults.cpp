// Every reply fault of the simulator as a host sees it through the virtual
// HID device: what arrives in the 65-byte input reports, and when.
#include "support/DevsimClient.h"
#include "support/DevsimHarness.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

namespace KTV_SUITE_ID {

namespace {

// Drives each reply fault of the simulator's device through a host that writes HID frames and
// reads 65-byte input reports. Host bundles a harness with one open device handle: Open must come
// before Send or any read, and its read helpers either wait a fixed time or wait until a given
// number of reports arrive. The table test sets one fault rule on the version read per case,
// checks the reports with that case's own function, and then checks that a second version read
// comes back normal. The remaining tests cover a lost first attempt, coalescing, delays, a device
// that needs firmware, odd version strings and a bad end-step checksum.
const char* kVersionReply = "6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA";
const char* kConnectReply = "6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA";
// This differs from a normal 16-byte reply only in its fifth byte.
const char* kVersionResend = "6B 6B 6B EE 52 01 00 09 04 00 00 00 00 00 5E AA";
constexpr std::size_t kPayload = kHidReportSize - 1;
constexpr int kQuietMs = 250;   // long enough for any reply the device would send at once
constexpr int kHangMs = 30000;  // one generous bound for a reply that must come

using Reports = std::vector<std::vector<BYTE>>;
using Clock = std::chrono::steady_clock;

std::vector<BYTE> VersionRead() { return DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubVersion); }
std::vector<BYTE> ConnectTest() { return DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubConnectTest); }
std::vector<BYTE> Step(BYTE step, std::vector<BYTE> data) {
  return DevsimRequest(kDevsimWrite, kDevsimTypeSystem, step, 0, 0, std::move(data));
}

// The first `count` reply bytes of a report, after checking that the rest of
// it is zero padding and its report id is 0.
std::vector<BYTE> Lead(const std::vector<BYTE>& report, std::size_t count) {
  EXPECT_EQ(report.size(), static_cast<std::size_t>(kHidReportSize));
  EXPECT_EQ(report.at(0), 0) << "report id";
  // Padding starts right after the lead, at index 1 + count, and runs to the end of the report.
  for (std::size_t i = 1 + count; i < report.size(); ++i) EXPECT_EQ(report[i], 0) << "padding byte " << i;
  return std::vector<BYTE>(report.begin() + 1, report.begin() + 1 + static_cast<std::ptrdiff_t>(count));
}

std::string LeadHex(const std::vector<BYTE>& report, std::size_t count) { return DevsimHex(Lead(report, count)); }

struct Host {
  CDevsimHarness sim;
  std::unique_ptr<CHidDevice> device;

  explicit Host(const DevsimHarnessOptions& options = {}) : sim(options) {}
  // Plugs the device and opens it; every later Send and read goes through this handle.
  void Open() {
    device = sim.HidBackend().Open(sim.PlugHid());
    ASSERT_TRUE(device);
  }
  void Send(const std::vector<BYTE>& frame) { ASSERT_TRUE(DevsimHidWriteFrame(*device, frame)); }
  Reports ReadFor(int ms) { return DevsimHidReadReports(*device, ms); }
  // Returns as soon as `count` reports came.
  Reports ReadCount(std::size_t count, int ms = kHangMs) { return DevsimHidReadReports(*device, ms, count); }
  // The `count` reports a request must bring, however late they come, and
  // whatever else follows at once (so a test sees one report too many).
  Reports ReadExpected(std::size_t count) {
    // If fewer reports came within kHangMs, they are returned at once, without the quiet wait.
    Reports reports = ReadCount(count);
    if (reports.size() < count) return reports;
    // Then kQuietMs more catches any report that follows at once, so a fault that sends one report
    // too many shows up in the count.
    for (auto& more : ReadFor(kQuietMs)) reports.push_back(std::move(more));
    return reports;
  }
};

// One row of the table: the fault to set, how many reports ReadExpected waits for, and the check
// run on what came.
struct ReportFaultCase {
  DevsimFault fault;
  std::size_t reports;  // how many the request brings
  std::function<void(const Reports&)> check;
};

TEST(DevsimHidFaults, EachReplyFaultIsVisibleInTheReports) {
  const ReportFaultCase cases[] = {
      {DevsimFault::NoReply, 0, [](const Reports& r) { EXPECT_TRUE(r.empty()); }},
      {DevsimFault::Resend, 1,
       [](const Reports& r) {
         ASSERT_EQ(r.size(), 1u);
         EXPECT_EQ(LeadHex(r[0], 16), kVersionResend);
       }},
      {DevsimFault::ResendThenAck, 2,
       [](const Reports& r) {
         ASSERT_EQ(r.size(), 2u) << "the resend request and the reply travel in reports of their own";
         EXPECT_EQ(LeadHex(r[0], 16), kVersionResend);
         EXPECT_EQ(LeadHex(r[1], 27), kVersionReply);
       }},
      {DevsimFault::BadCheckByte, 1,
       [](const Reports& r) {
         ASSERT_EQ(r.size(), 1u);
         const auto frame = Lead(r[0], 27);
         EXPECT_FALSE(DevsimIsWellFormed(frame));
         // The check byte, at index 25 just before the trailer, is the normal 0x70 with every bit
         // flipped, and the trailer is untouched.
         EXPECT_EQ(frame[25], 0x70 ^ 0xFF);
         EXPECT_EQ(frame[26], kDevsimTrailer);
       }},
      {DevsimFault::BadTrailer, 1,
       [](const Reports& r) {
         ASSERT_EQ(r.size(), 1u);
         const auto frame = Lead(r[0], 27);
         EXPECT_FALSE(DevsimIsWellFormed(frame));
         EXPECT_EQ(frame[25], 0x70) << "only the trailer is wrong";
         EXPECT_EQ(frame[26], 0x55);
       }},
      {DevsimFault::FourByteSync, 1,
       [](const Reports& r) {
         ASSERT_EQ(r.size(), 1u);
         // One extra sync byte in front makes 28 bytes.
         EXPECT_EQ(LeadHex(r[0], 28), std::string("6B ") + kVersionReply);
       }},
      {DevsimFault::ZeroLengthData, 1,
       [](const Reports& r) {
         ASSERT_EQ(r.size(), 1u);
         // With no data the frame is 16 bytes: the version reply's 27 less its 11 data bytes.
         EXPECT_EQ(LeadHex(r[0], 16), "6B 6B 6B EE 53 01 00 09 04 00 00 00 00 00 5F AA");
       }},
      {DevsimFault::Split, 2,
       [](const Reports& r) {
         ASSERT_EQ(r.size(), 2u);
         const auto reply = DevsimParseHex(kVersionReply);
         // The first report ends with the frame's first five bytes, the next one starts with the rest.
         EXPECT_EQ(std::vector<BYTE>(r[0].begin() + 1, r[0].end() - 5), std::vector<BYTE>(kPayload - 5, 0));
         EXPECT_EQ(std::vector<BYTE>(r[0].end() - 5, r[0].end()), std::vector<BYTE>(reply.begin(), reply.begin() + 5));
         // The second report starts with the remaining 22 bytes (27 - 5).
         EXPECT_EQ(Lead(r[1], 22), std::vector<BYTE>(reply.begin() + 5, reply.end()));
       }},
      {DevsimFault::DropFin, 0,
       [](const Reports& r) { EXPECT_TRUE(r.empty()) << "a TCP close means silence over USB"; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(DevsimFaultName(c.fault));
    Host host;
    DevsimFaultRule rule;
    rule.match = DevsimMatch::Version();
    rule.fault = c.fault;
    // splitBytes is set for every case; the Split check expects the first part to be 5 bytes.
    rule.splitBytes = 5;
    host.sim.Device().AddFault(rule);
    host.Open();
    host.Send(VersionRead());
    // ReadExpected waits for the case's report count and then a quiet spell, so one report too
    // many fails the size check.
    c.check(host.ReadExpected(c.reports));
    // The fault hit one request only: the next version read is answered as usual.
    host.Send(VersionRead());
    const Reports next = host.ReadCount(1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(LeadHex(next[0], 27), kVersionReply);
    EXPECT_TRUE(host.sim.Violations().empty()) << host.sim.DescribeViolations();
  }
}

TEST(DevsimHidFaults, PatchedReplyKeepsAGoodCheckByte) {
  Host host;
  DevsimFaultRule rule;
  rule.match = DevsimMatch::SystemRead(kDevsimSubRoles);
  rule.fault = DevsimFault::Patch;
  rule.patch = {{14, 6}, {15, 6}};  // two outputs claim the same role
  host.sim.Device().AddFault(rule);
  host.Open();
  host.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubRoles));
  const Reports r = host.ReadExpected(1);
  ASSERT_EQ(r.size(), 1u);
  // Eight data bytes make a 24-byte frame. Offsets 14 and 15 are its first two data bytes, which
  // is why the data starts 6, 6.
  const auto frame = Lead(r[0], 24);
  // The patch still leaves a well-formed frame, so the check byte was computed over the patched
  // bytes.
  EXPECT_TRUE(DevsimIsWellFormed(frame)) << DevsimHex(frame);
  EXPECT_EQ(DevsimMakeFrame(frame).DataBytes(), (std::vector<BYTE>{6, 6, 15, 18, 22, 23, 0, 0}));
}

TEST(DevsimHidFaults, FirstAttemptLostThenAnswered) {
  Host host;
  // As the test shows, this rule drops only the first version read.
  host.sim.Device().AddFault({DevsimMatch::Version(), DevsimFault::NoReply, 1, 1});
  host.Open();
  host.Send(VersionRead());
  EXPECT_TRUE(host.ReadFor(kQuietMs).empty());
  host.Send(VersionRead());
  const Reports r = host.ReadExpected(1);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(LeadHex(r[0], 27), kVersionReply);
  const auto frames = host.sim.Recorder().Frames();
  ASSERT_EQ(frames.size(), 2u) << "both attempts are recorded";
  for (const auto& f : frames) EXPECT_EQ(f.transport, DevsimTransport::Hid);
}

TEST(DevsimHidFaults, CoalescedRepliesShareOneReport) {
  Host host;
  host.sim.Device().AddFault({DevsimMatch::ConnectTest(), DevsimFault::Coalesce});
  host.Open();
  host.Send(ConnectTest());
  EXPECT_TRUE(host.ReadFor(kQuietMs).empty()) << "the held reply waits for the next one";
  host.Send(VersionRead());
  const Reports r = host.ReadExpected(1);
  ASSERT_EQ(r.size(), 1u);
  // The two replies take 17 + 27 = 44 bytes, which fits in one report's 64-byte payload.
  EXPECT_EQ(LeadHex(r[0], 17 + 27), std::string(kConnectReply) + " " + kVersionReply);
}

TEST(DevsimHidFaults, SlowReplyComesAfterItsDelay) {
  Host host;
  // The last field, 400, is the delay that the test measures in milliseconds.
  host.sim.Device().AddFault({DevsimMatch::Version(), DevsimFault::Delay, 1, 1, 400});
  host.Open();
  const auto start = Clock::now();
  host.Send(VersionRead());
  const Reports r = host.ReadCount(1);
  ASSERT_EQ(r.size(), 1u);
  // Time is measured from before the send, so a reply that came before the delay fails this check.
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(400)) << "nothing before the delay";
  EXPECT_EQ(LeadHex(r[0], 27), kVersionReply);
}

// Over USB a late reply stays in the input queue: a host that gave up and
// asked again sees the newer answer first and the stale one after it.
TEST(DevsimHidFaults, LateReplyArrivesAfterTheNextRequestsAnswer) {
  Host host;
  // Long enough that the second request is answered first however slowly
  // this thread runs.
  host.sim.Device().AddFault({DevsimMatch::Version(), DevsimFault::Delay, 1, 1, 1500});
  host.Open();
  host.Send(VersionRead());
  EXPECT_TRUE(host.ReadFor(100).empty());
  host.Send(ConnectTest());
  // The connect reply comes first, and the stale version reply follows in a report of its own,
  // both within kHangMs.
  const Reports r = host.ReadCount(2);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(LeadHex(r[0], 17), kConnectReply);
  EXPECT_EQ(LeadHex(r[1], 27), kVersionReply);
}

TEST(DevsimHidFaults, NeedsFirmwareAnswersTheVersionReadWithNoData) {
  DevsimHarnessOptions options;
  options.needsFirmware = true;
  Host host(options);
  host.Open();
  host.Send(ConnectTest());
  Reports r = host.ReadExpected(1);
  ASSERT_EQ(r.size(), 1u);
  // The connect test is answered as usual; only the version read loses its data, giving the
  // 16-byte frame below.
  EXPECT_EQ(LeadHex(r[0], 17), kConnectReply);
  host.Send(VersionRead());
  r = host.ReadExpected(1);
  ASSERT_EQ(r.size(), 1u);
  EXPECT_EQ(LeadHex(r[0], 16), "6B 6B 6B EE 53 01 00 09 04 00 00 00 00 00 5F AA");
}

TEST(DevsimHidFaults, OddVersionsGoOutAsGiven) {
  for (const std::string version : {"DAZU-ZE1.00", "DAZU-ZE3.00", "QAZU-ZE2.00", "DAZU-"}) {
    SCOPED_TRACE(version);
    DevsimHarnessOptions options;
    options.version = version;
    Host host(options);
    host.Open();
    host.Send(VersionRead());
    const Reports r = host.ReadExpected(1);
    ASSERT_EQ(r.size(), 1u);
    // The frame is 16 bytes plus the version string: 27 for the 11-character names and 21 for
    // "DAZU-".
    const auto frame = Lead(r[0], 16 + version.size());
    ASSERT_TRUE(DevsimIsWellFormed(frame)) << DevsimHex(frame);
    const auto data = DevsimMakeFrame(frame).DataBytes();
    EXPECT_EQ(std::string(data.begin(), data.end()), version);
  }
}

TEST(DevsimHidFaults, EndStepWithAWrongChecksumIsRefused) {
  for (bool silent : {false, true}) {
    SCOPED_TRACE(silent ? "silent" : "resend");
    Host host;
    DevsimOptions options = host.sim.Device().Options();
    options.restartAfterApply = false;  // keep the handle over the apply step
    options.silentOnBadChecksum = silent;
    host.sim.Device().SetOptions(options);
    host.Open();
    host.Send(Step(kDevsimStepApply, std::vector<BYTE>(16, 0)));
    // Apply, MCU start and one data block each bring one report before the end step.
    ASSERT_EQ(host.ReadExpected(1).size(), 1u);
    host.Send(Step(kDevsimStepMcuStart, {1, 2, 3, 4}));
    ASSERT_EQ(host.ReadExpected(1).size(), 1u);
    const std::vector<BYTE> block(kDevsimMcuBlock, 0x21);
    host.Send(Step(kDevsimStepMcuData, block));
    ASSERT_EQ(host.ReadExpected(1).size(), 1u);
    BYTE checksum = kDevsimChecksumSeed;
    // The right checksum is kDevsimChecksumSeed XORed with every block byte. Sending one more than
    // that makes it wrong, even when the sum wraps from 0xFF to 0x00.
    for (BYTE b : block) checksum ^= b;
    host.Send(Step(kDevsimStepEnd, {static_cast<BYTE>(checksum + 1)}));
    // Silent mode sends nothing, so only a quiet wait is spent; otherwise exactly one report must
    // come.
    const Reports r = silent ? host.ReadFor(kQuietMs) : host.ReadExpected(1);
    if (silent) {
      EXPECT_TRUE(r.empty());
    } else {
      ASSERT_EQ(r.size(), 1u);
      // The refusal has the same fifth byte, 52, as kVersionResend.
      EXPECT_EQ(LeadHex(r[0], 16), "6B 6B 6B EE 52 01 00 09 39 00 00 00 00 00 63 AA");
    }
    // Either way the device counts one failed update and none completed.
    EXPECT_EQ(host.sim.Device().Firmware().Failed(), 1);
    EXPECT_EQ(host.sim.Device().Firmware().Completed(), 0);
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
