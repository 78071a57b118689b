// A device simulator for tests: the device state and recorder, a TCP server
// on 127.0.0.1 with an ephemeral port, and (on request) a virtual HID device
// in an in-process HID backend that the harness owns.
//
//   CDevsimHarness sim;                       // TCP on 127.0.0.1:sim.Port()
//   sim.Device().AddFault({DevsimMatch::IdlePoll(), DevsimFault::NoReply, 3});
//   ... program connects to 127.0.0.1:sim.Port() ...
//   sim.WaitForRequest(DevsimMatch::Version());
//   EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
//
//   sim.InstallHidBackend();                  // program's GetHidBackend() is now the harness's
//   std::string path = sim.PlugHid();         // vendor 0483, product 5750, release 0200
//   (or DevsimHarnessOptions::hid = true does both at construction)
//
// Faults: sim.Device().AddFault({match, fault, first, times, delayMs}) — see DevsimFaultPlan.h.
// A reply kept by DevsimFault::Hold: sim.WaitForHeldReply(), then sim.ReleaseHeldReplies().
// Timings of the device side (restart after '6', factory reset): sim.Device().SetOptions().
// Firmware results: sim.Device().Firmware().DspImage() / McuHeader() / McuData() / ReceivedChecksum().
#pragma once

#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimHidDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

struct DevsimHarnessOptions {
  bool tcp = true;             // start the TCP server
  std::uint32_t seed = 0;      // 0: default state; else a non-default seeded state
  std::string version;         // empty: "DAZU-ZE2.00"
  bool needsFirmware = false;  // answer the version read with no data
  bool hid = false;            // install the harness's HID backend for the process and plug the device

  // The device on the in-process USB backend alone (no TCP server).
  static DevsimHarnessOptions UsbOnly() {
    DevsimHarnessOptions options;
    options.tcp = false;
    options.hid = true;
    return options;
  }
};

class CDevsimHarness {
public:
  explicit CDevsimHarness(const DevsimHarnessOptions& options = {});
  ~CDevsimHarness();
  CDevsimHarness(const CDevsimHarness&) = delete;
  CDevsimHarness& operator=(const CDevsimHarness&) = delete;

  CDevsimDevice& Device() { return m_device; }
  CDevsimRecorder& Recorder() { return m_device.Recorder(); }
  CDevsimTcpServer& Tcp() { return *m_tcp; }
  static const char* Host() { return "127.0.0.1"; }
  int Port() const;

  // The harness's own in-process backend (created on first use). Listeners
  // added to it must outlive the harness: its shutdown announces a removal.
  CInProcessHidBackend& HidBackend();
  // Makes the harness's backend the process-wide one until destruction.
  void InstallHidBackend();
  // Plugs the virtual device (creating it on first use); returns its path.
  std::string PlugHid();
  void UnplugHid();
  std::shared_ptr<CDevsimHidDevice> Hid() { return m_hid; }
  std::string HidPath() const;

  // Requests received, in order (optionally only those matching).
  std::vector<DevsimFrame> Requests() const;
  std::vector<DevsimFrame> Requests(const DevsimMatch& match) const;
  // The default bound only catches a hang: on a busy machine a start-up read
  // can take seconds.
  bool WaitForRequests(std::size_t count, int timeoutMs = 30000) const;
  bool WaitForRequest(const DevsimMatch& match, std::size_t count = 1, int timeoutMs = 30000) const;
  // A Hold fault has kept `count` replies so far (the bound only catches a hang).
  bool WaitForHeldReply(std::size_t count = 1, int timeoutMs = 30000) const;
  // Every reply a Hold fault keeps goes out now, each on the transport that asked.
  void ReleaseHeldReplies();
  std::vector<DevsimViolation> Violations() const { return m_device.Recorder().Violations(); }
  // One line per violation, for failure messages.
  std::string DescribeViolations() const;

private:
  CDevsimDevice m_device;
  std::unique_ptr<CDevsimTcpServer> m_tcp;
  std::shared_ptr<CInProcessHidBackend> m_backend;
  std::shared_ptr<CDevsimHidDevice> m_hid;
  CHidBackend* m_previousBackend = nullptr;
  bool m_installed = false;
  // Set by the HID half (its own source file), so TCP-only tests link without the HID backend.
  std::function<void()> m_hidCleanup;
  std::function<void()> m_hidRelease;
};
