/*
 * Tests the in-process HID backend, where devices plugged into it are listed with their identity,
 * opened by path, and carry reports both ways through the port each device gets on attach.
 * CEchoDevice answers each written report by pushing back a changed copy, so a Read after a Write
 * sees that answer. The tests check echoing, timeouts, unplug and Close failing handles, listener
 * events, path assignment, a device unplugging itself inside its own callback, and replacing the
 * global backend.
 */
#include "platform/InProcessHidBackend.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace KTV_SUITE_ID {

namespace {
using Report = std::array<std::uint8_t, kHidReportSize>;

// Byte 0 is report id zero and each later byte i holds seed + i, wrapping modulo 256; for example,
// seed 0xF0 gives byte 16 = 0x00.
Report MakeReport(std::uint8_t seed) {
  Report r{};
  r[0] = 0;  // report id
  for (int i = 1; i < kHidReportSize; ++i) r[i] = static_cast<std::uint8_t>(seed + i);
  return r;
}

// A device that answers every output report with the same bytes plus one,
// and can be told to unplug itself while answering.
class CEchoDevice : public CVirtualHidDevice {
public:
  explicit CEchoDevice(HidDeviceInfo identity) : m_identity(std::move(identity)) {}
  HidDeviceInfo Identity() const override { return m_identity; }
  // The counts let tests check that plugging attached exactly once and that a refused plug
  // detached as often as it attached.
  void Attach(CVirtualHidPort* port) override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = port;
    ++attached;
  }
  void Detach() override {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_port = nullptr;
    ++detached;
  }
  // The copy and onReport run before m_mutex is taken, so a hook that unplugs the device, and so
  // may call Detach, does not lock this non-recursive mutex twice.
  void OnOutputReport(const std::uint8_t* report) override {
    Report got;
    std::copy(report, report + kHidReportSize, got.begin());
    if (onReport) onReport();
    std::lock_guard<std::mutex> lock(m_mutex);
    written.push_back(got);
    // After detach the report is still recorded in written, but no answer is pushed because there
    // is no port.
    if (!m_port) return;
    Report answer = got;
    // Every byte after the report id goes up by one; with seed 0x7F, byte 1 is 0x80 and comes back
    // as 0x81.
    for (int i = 1; i < kHidReportSize; ++i) answer[i] = static_cast<std::uint8_t>(answer[i] + 1);
    m_port->PushInputReport(answer.data());
  }
  std::vector<Report> written;
  // Optional hook run on each output report before any answer; one test uses it to unplug the
  // device from inside the call.
  std::function<void()> onReport;
  std::atomic<int> attached{0}, detached{0};

private:
  HidDeviceInfo m_identity;
  std::mutex m_mutex;
  CVirtualHidPort* m_port = nullptr;
};

HidDeviceInfo DeviceIdentity() {
  HidDeviceInfo info;
  info.vendorId = 0x0483;
  info.productId = 0x5750;
  info.version = 0x0200;
  return info;
}

struct Heard {
  HidEvent event;
  HidDeviceInfo info;
};
}  // namespace

// The entry must carry the device's identity plus the exact path Plug returned.
TEST(HidInProcess, ListsThePluggedDeviceWithItsIdentity) {
  CInProcessHidBackend backend;
  EXPECT_TRUE(backend.Enumerate().empty());
  auto device = std::make_shared<CEchoDevice>(DeviceIdentity());
  std::string path = backend.Plug(device);
  ASSERT_FALSE(path.empty());
  auto list = backend.Enumerate();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].vendorId, 0x0483);
  EXPECT_EQ(list[0].productId, 0x5750);
  EXPECT_EQ(list[0].version, 0x0200);
  EXPECT_EQ(list[0].path, path);
  EXPECT_EQ(device->attached.load(), 1);
}

TEST(HidInProcess, CarriesFullReportsBothWays) {
  CInProcessHidBackend backend;
  auto device = std::make_shared<CEchoDevice>(DeviceIdentity());
  auto handle = backend.Open(backend.Plug(device));
  ASSERT_TRUE(handle);
  // These seeds make bytes cross 0x80 and make answers wrap from 0xFF to 0x00, so both high values
  // and wrap-around must survive the trip.
  for (std::uint8_t seed : {0, 0x7F, 0xF0}) {
    Report out = MakeReport(seed);
    ASSERT_TRUE(handle->Write(out.data()));
    Report in{};
    ASSERT_EQ(handle->Read(in.data(), 1000), HidReadResult::Ok);
    EXPECT_EQ(in[0], 0);
    for (int i = 1; i < kHidReportSize; ++i) ASSERT_EQ(in[i], static_cast<std::uint8_t>(out[i] + 1)) << i;
  }
  ASSERT_EQ(device->written.size(), 3u);
  EXPECT_EQ(device->written[2], MakeReport(0xF0));  // all 65 bytes reach the device
}

TEST(HidInProcess, ReadTimesOutWhenNothingComes) {
  CInProcessHidBackend backend;
  auto handle = backend.Open(backend.Plug(std::make_shared<CEchoDevice>(DeviceIdentity())));
  Report in{};
  auto start = std::chrono::steady_clock::now();
  // The 55 ms lower bound leaves 5 ms of slack below the 60 ms timeout.
  EXPECT_EQ(handle->Read(in.data(), 60), HidReadResult::Timeout);
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(55));
}

TEST(HidInProcess, UnplugFailsAnOpenHandleAndWakesAWaitingRead) {
  CInProcessHidBackend backend;
  auto device = std::make_shared<CEchoDevice>(DeviceIdentity());
  std::string path = backend.Plug(device);
  auto handle = backend.Open(path);
  ASSERT_TRUE(handle);
  HidReadResult result = HidReadResult::Ok;
  auto start = std::chrono::steady_clock::now();
  // The read waits up to two minutes; the 30 ms sleep lets it block first, and the 60 s check
  // shows Unplug woke it rather than its timeout.
  std::thread reader([&] {
    Report in{};
    result = handle->Read(in.data(), 120000);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  backend.Unplug(path);
  reader.join();
  EXPECT_EQ(result, HidReadResult::Error);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(60)) << "the read waited its time out";
  Report out = MakeReport(1);
  EXPECT_FALSE(handle->Write(out.data()));
  // Nothing was written before the unplug, so the refused Write must not have reached the device
  // either.
  EXPECT_EQ(device->written.size(), 0u);
  EXPECT_EQ(device->detached.load(), 1);
  EXPECT_TRUE(backend.Enumerate().empty());
  EXPECT_EQ(backend.Open(path), nullptr);
}

TEST(HidInProcess, ClosedHandleFailsAndOthersGoOn) {
  CInProcessHidBackend backend;
  std::string path = backend.Plug(std::make_shared<CEchoDevice>(DeviceIdentity()));
  auto first = backend.Open(path);
  auto second = backend.Open(path);
  // Close fails only this handle; the second handle on the same path still writes and gets its
  // echo.
  first->Close();
  Report out = MakeReport(3), in{};
  EXPECT_FALSE(first->Write(out.data()));
  EXPECT_EQ(first->Read(in.data(), 10), HidReadResult::Error);
  ASSERT_TRUE(second->Write(out.data()));
  EXPECT_EQ(second->Read(in.data(), 1000), HidReadResult::Ok);
}

TEST(HidInProcess, ListenersHearArrivalAndRemoval) {
  CInProcessHidBackend backend;
  std::vector<Heard> heard;
  std::mutex mutex;
  int id = backend.AddListener([&](HidEvent event, const HidDeviceInfo& info) {
    std::lock_guard<std::mutex> lock(mutex);
    heard.push_back({event, info});
  });
  std::string path = backend.Plug(std::make_shared<CEchoDevice>(DeviceIdentity()));
  backend.Unplug(path);
  backend.Unplug(path);  // a second unplug says nothing
  backend.RemoveListener(id);
  backend.Plug(std::make_shared<CEchoDevice>(DeviceIdentity()));
  // Only the arrival and the first removal are heard; the repeated unplug and the plug after
  // RemoveListener add nothing.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0].event, HidEvent::Arrival);
  EXPECT_EQ(heard[0].info.path, path);
  EXPECT_EQ(heard[0].info.productId, 0x5750);
  EXPECT_EQ(heard[1].event, HidEvent::Removal);
  EXPECT_EQ(heard[1].info.path, path);
}

TEST(HidInProcess, PathsAreUniqueAndAGivenPathIsKept) {
  CInProcessHidBackend backend;
  std::string a = backend.Plug(std::make_shared<CEchoDevice>(DeviceIdentity()));
  std::string b = backend.Plug(std::make_shared<CEchoDevice>(DeviceIdentity()));
  EXPECT_NE(a, b);
  HidDeviceInfo named = DeviceIdentity();
  named.path = "/dev/hidraw7";
  // A path given in the identity is kept as is; the next Plug with the same path gets an empty
  // string and leaves that device detached.
  EXPECT_EQ(backend.Plug(std::make_shared<CEchoDevice>(named)), "/dev/hidraw7");
  auto refused = std::make_shared<CEchoDevice>(named);
  EXPECT_EQ(backend.Plug(refused), "");                           // already taken
  EXPECT_EQ(refused->attached.load(), refused->detached.load());  // left with no port
  // Two generated paths plus the named one; the refused device is not listed.
  EXPECT_EQ(backend.Enumerate().size(), 3u);
}

TEST(HidInProcess, DeviceMayUnplugItselfWhileAnswering) {
  CInProcessHidBackend backend;
  HidDeviceInfo id = DeviceIdentity();
  id.path = "self";
  auto dropping = std::make_shared<CEchoDevice>(id);
  backend.Plug(dropping);
  auto handle = backend.Open("self");
  // Unplug runs inside OnOutputReport, while the backend is delivering the Write; Write must
  // return, and the handle then fails reads.
  dropping->onReport = [&] { backend.Unplug("self"); };
  Report out = MakeReport(9), in{};
  handle->Write(out.data());  // must not deadlock
  EXPECT_EQ(handle->Read(in.data(), 10), HidReadResult::Error);
  EXPECT_EQ(dropping->detached.load(), 1);
  EXPECT_TRUE(backend.Enumerate().empty());
}

TEST(HidInProcess, GlobalBackendCanBeReplaced) {
  CInProcessHidBackend backend;
  SetHidBackend(&backend);
  EXPECT_EQ(&GetHidBackend(), &backend);
  // Passing nullptr makes GetHidBackend return some other backend rather than the one set here.
  SetHidBackend(nullptr);
  EXPECT_NE(&GetHidBackend(), &backend);
}

TEST(HidInProcess, LoopbackOnlyRunsNeverDefaultToRealHardware) {
  // With KTV_LOOPBACK_ONLY set to 1 through the guard, resetting the backend must give an
  // in-process backend with no devices.
  CPlatformScopedEnv guard("KTV_LOOPBACK_ONLY", "1");
  SetHidBackend(nullptr);
  EXPECT_NE(dynamic_cast<CInProcessHidBackend*>(&GetHidBackend()), nullptr);
  EXPECT_TRUE(GetHidBackend().Enumerate().empty());
}

}  // namespace KTV_SUITE_ID
