// The simulator under concurrent use: several TCP clients in turn while
// tests change faults and read the recorder, and a HID device written from
// several threads while it restarts.
#include "support/DevsimClient.h"
#include "support/DevsimHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

TEST(DevsimConcurrency, ClientsFaultsAndRecorderFromManyThreads) {
  CDevsimHarness sim;
  std::atomic<bool> done{false};
  std::thread observer([&] {
    while (!done) {
      (void)sim.Recorder().Frames();
      (void)sim.Violations();
      (void)sim.Device().State();
      sim.Device().SetStatusByte(14, 2);
    }
  });
  std::thread faults([&] {
    for (int i = 0; i < 50 && !done; ++i) {
      sim.Device().AddFault({DevsimMatch::IdlePoll(), DevsimFault::Delay, 1, 1, 1});
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  std::atomic<int> answered{0};
  std::vector<std::thread> clients;
  for (int c = 0; c < 4; ++c) {
    clients.emplace_back([&] {
      for (int round = 0; round < 10; ++round) {
        CDevsimTcpClient client;
        if (!client.Connect(sim.Port())) continue;
        if (!client.Send(DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubStatus))) continue;
        if (client.Read(32, 500).size() == 32) ++answered;
      }
    });
  }
  for (auto& t : clients) t.join();
  done = true;
  faults.join();
  observer.join();
  // Newer connections replace older ones, so not every client gets its answer; most do.
  EXPECT_GT(answered.load(), 0);
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

TEST(DevsimConcurrency, HidWritersWhileTheDeviceRestarts) {
  DevsimHarnessOptions noTcp;
  noTcp.tcp = false;
  CDevsimHarness sim(noTcp);
  DevsimOptions options = sim.Device().Options();
  options.detachDelayMs = 1;
  options.reattachDelayMs = 5;
  sim.Device().SetOptions(options);
  sim.PlugHid();
  std::atomic<bool> done{false};
  std::vector<std::thread> writers;
  for (int w = 0; w < 3; ++w) {
    writers.emplace_back([&, w] {
      while (!done) {
        auto device = sim.HidBackend().Open(sim.HidPath());
        if (!device) continue;
        const auto frame =
            w == 0 ? DevsimRequest(kDevsimWrite, kDevsimTypeSystem, kDevsimStepApply, 0, 0, std::vector<BYTE>(16, 0))
                   : DevsimRequest(kDevsimRead, kDevsimTypeSystem, kDevsimSubStatus);
        DevsimHidWriteFrame(*device, frame);
        std::uint8_t report[kHidReportSize];
        device->Read(report, 5);
      }
    });
  }
  // Until the device has restarted a few times under them, however slowly a
  // busy machine runs them (the bound only for a hang).
  constexpr int kRestarts = 3;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (sim.Hid()->PlugCount() <= kRestarts && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  done = true;
  for (auto& t : writers) t.join();
  EXPECT_GT(sim.Hid()->PlugCount(), kRestarts);
}

}  // namespace

}  // namespace KTV_SUITE_ID
