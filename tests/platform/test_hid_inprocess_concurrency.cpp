/*
 * Stress tests the in-process backend across threads: unplugging a device while two handles write
 * and read on it, and adding and removing listeners while devices are plugged, opened and
 * unplugged. CStrictDevice echoes every report through an atomically held port and counts reports
 * that come while it has no port, so a nonzero lateReports shows delivery to a detached device.
 */
#include "platform/InProcessHidBackend.h"
#include "support/PlatformCount.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <thread>
#include <vector>

namespace KTV_SUITE_ID {

namespace {
// Answers every report, and notes a report that arrives after it was detached.
class CStrictDevice : public CVirtualHidDevice {
public:
  HidDeviceInfo Identity() const override {
    HidDeviceInfo info;
    info.vendorId = 0x0483;
    info.productId = 0x5750;
    info.version = 0x0200;
    return info;
  }
  // The port is atomic because OnOutputReport loads it on the writer's thread while Attach and
  // Detach store it on whichever thread plugs or unplugs.
  void Attach(CVirtualHidPort* port) override { m_port.store(port); }
  void Detach() override { m_port.store(nullptr); }
  void OnOutputReport(const std::uint8_t* report) override {
    CVirtualHidPort* port = m_port.load();
    if (!port) {
      ++lateReports;
      return;
    }
    // Counts echoed reports so the test can see traffic flowing before it unplugs.
    reports.Add();
    port->PushInputReport(report);
  }
  CPlatformCount reports;
  std::atomic<int> lateReports{0};

private:
  std::atomic<CVirtualHidPort*> m_port{nullptr};
};
}  // namespace

TEST(HidInProcessConcurrency, UnplugDuringTrafficStopsEveryHandleCleanly) {
  for (int round = 0; round < 20; ++round) {
    CInProcessHidBackend backend;
    auto device = std::make_shared<CStrictDevice>();
    std::atomic<int> heard{0};
    backend.AddListener([&](HidEvent, const HidDeviceInfo&) { ++heard; });
    std::string path = backend.Plug(device);
    auto writerHandle = backend.Open(path);
    auto readerHandle = backend.Open(path);
    ASSERT_TRUE(writerHandle && readerHandle);

    std::atomic<bool> writerFailed{false}, readerFailed{false};
    // Writes until the unplug stops it, however late the unplug comes.
    std::thread writer([&] {
      std::array<std::uint8_t, kHidReportSize> report{};
      for (int i = 0;; ++i) {
        report[1] = static_cast<std::uint8_t>(i);
        if (!writerHandle->Write(report.data())) {
          writerFailed = true;
          return;
        }
      }
    });
    std::thread reader([&] {
      std::array<std::uint8_t, kHidReportSize> report{};
      for (;;) {
        // Only Error ends the loop; Ok and Timeout just read again, so the reader keeps going
        // until the unplug.
        HidReadResult r = readerHandle->Read(report.data(), 2000);
        if (r == HidReadResult::Error) {
          readerFailed = true;
          return;
        }
      }
    });
    // The count passed grows with the round, from 10 in round 0 to 200 in round 19, so the unplug
    // lands at different points in the traffic.
    EXPECT_TRUE(device->reports.WaitFor(10 * (round + 1))) << "round " << round;
    backend.Unplug(path);
    writer.join();
    reader.join();
    EXPECT_TRUE(writerFailed.load());
    EXPECT_TRUE(readerFailed.load());
    // After the unplug no report may reach the device without a port, and the listener hears
    // exactly one arrival and one removal.
    EXPECT_EQ(device->lateReports.load(), 0);
    EXPECT_EQ(heard.load(), 2);
  }
}

TEST(HidInProcessConcurrency, ListenersAddedAndRemovedWhileDevicesComeAndGo) {
  CInProcessHidBackend backend;
  std::atomic<bool> stop{false};
  // Adds and removes listeners nonstop, so the listener list changes while Plug and Unplug send
  // their notifications.
  std::thread churn([&] {
    while (!stop) {
      int id = backend.AddListener([](HidEvent, const HidDeviceInfo&) {});
      backend.RemoveListener(id);
    }
  });
  for (int i = 0; i < 200; ++i) {
    std::string path = backend.Plug(std::make_shared<CStrictDevice>());
    auto handle = backend.Open(path);
    backend.Unplug(path);
    // A handle opened before the Unplug must refuse writes afterwards.
    if (handle) {
      std::array<std::uint8_t, kHidReportSize> report{};
      EXPECT_FALSE(handle->Write(report.data()));
    }
  }
  stop = true;
  churn.join();
  EXPECT_TRUE(backend.Enumerate().empty());
}

}  // namespace KTV_SUITE_ID
