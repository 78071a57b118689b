// The running program connected to the simulator, for every suite that
// drives the main view and its pages against a device: the simulator
// (the in-process USB device, or TCP on the loopback address as --demo
// uses), the program started as main() starts it, connected, its start-up
// read done and its window given back.
//
//   class MyPageSuite : public ShellOnDevice {
//     void PrepareDevice(CDevsimState& s) override { ... }   // the device before the read
//   };
//   TEST_F(MyPageSuite, ...) { View().ShowPage(PAGE_OUTPUT, TRUE); ... ASSERT_TRUE(WaitUntilQuiet()); }
#pragma once

#include "support/DevsimHarness.h"
#include "support/LinkShrunkTimings.h"
#include "support/QtTestApp.h"
#include "support/ShellTestRig.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class CQRB517View;
class CWindow;

class ShellOnDevice : public QtFixture {
protected:
  void SetUp() override;
  void TearDown() override;

  // The device the program meets at start (the state before any read).
  virtual void PrepareDevice(CDevsimState& /*state*/) {}
  // False: the in-process USB device; true: TCP on the loopback address.
  virtual bool OverTcp() const { return false; }
  // False: the USB device is pulled before the program starts, so it starts
  // offline and SetUp waits for nothing (the device is plugged in later).
  virtual bool DeviceThereAtStart() const { return true; }
  // The simulator's transports (the default follows OverTcp); with TCP the
  // program finds the device at the simulator's loopback port.
  virtual DevsimHarnessOptions HarnessOptions() const;
  // The link's timings while the program runs (the default never gives up on
  // a simulator starved of the CPU; a suite that makes the device fall silent
  // wants ShrunkLinkTimings).
  virtual LinkTimings Timings() const { return PatientLinkTimings(); }
  // Pages to build in place of the placeholders (pages/Pages.h registers
  // the program's; the default builds none, so a shell suite needs no page).
  virtual void UsePages() {}

  // Online, no transfer running, the transfer dialog gone and the window
  // enabled again.
  bool Online();
  // A transfer covers the windows: the view disabled under the transfer dialog.
  bool Covered();
  // Waits until Online(); a failure says whether the link was lost and why.
  testing::AssertionResult WaitOnline();
  // The sync pass has nothing left to send: two idle polls asked for after
  // now, the second only after the first came back, so every stamp made
  // before now has gone out ahead of them. A link lost on the way ends the
  // wait at once, and the failure names the reason and the last request.
  testing::AssertionResult WaitUntilQuiet();
  // Why the program is no longer on the device ("" while it is linked).
  std::string LinkLostReason();
  // Requests the simulator received after the first `from`, idle polls left out.
  std::vector<DevsimFrame> RequestsSince(std::size_t from) const;
  // The writes among them, each as DevsimDescribe gives it.
  std::vector<std::string> WriteFramesSince(std::size_t from) const;

  // ---- A read of the device held at a moment of the test's choosing.
  // The device keeps back its reply to the next request `match` names
  // (the faults given before are dropped) until LetTheHeldReadEnd.
  void HoldNextReply(const DevsimMatch& match);
  // The reply HoldNextReply asked for is held (events pumped meanwhile).
  testing::AssertionResult WaitForTheHeldReply();
  // The device is pulled, `meanwhile` changes it as another program would,
  // `whileAway` runs in the program, offline, and the device comes back: the
  // program connects by itself and reads it, the reply to the first request
  // `match` names held back.
  testing::AssertionResult RereadHeldAt(const DevsimMatch& match, const std::function<void(CDevsimState&)>& meanwhile,
                                        const std::function<void()>& whileAway = {});
  // The held reply goes, the program is online and what it sent since has landed.
  testing::AssertionResult LetTheHeldReadEnd();
  // Where the program and the device hold different values, stored names included.
  std::vector<std::string> Disagreements();

  CQRB517View& View() { return rig->View(); }
  // Shows hosted page `page` (PAGE_*) as its page button does, with the main
  // window the active one; the page's window (null when none was built).
  CWindow* ShowHostedPage(int page);

  std::unique_ptr<CDevsimHarness> sim;
  std::unique_ptr<CShellTestRig> rig;

private:
  std::size_t m_heldReplies = 0;
};
