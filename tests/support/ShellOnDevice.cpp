// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "support/ShellOnDevice.h"

#include "link/DeviceAddress.h"
#include "model/ShellGlobals.h"
#include "shell/DisplayDlg.h"
#include "shell/PageRegistry.h"
#include "shell/QRB517View.h"
#include "support/QtInputExtras.h"

DevsimHarnessOptions ShellOnDevice::HarnessOptions() const {
  DevsimHarnessOptions options;
  options.tcp = OverTcp();
  options.hid = !OverTcp();
  return options;
}

void ShellOnDevice::SetUp() {
  UsePages();
  const DevsimHarnessOptions options = HarnessOptions();
  sim = std::make_unique<CDevsimHarness>(options);
  sim->Device().ModifyState([this](CDevsimState& s) { PrepareDevice(s); });
  rig = std::make_unique<CShellTestRig>();
  // Over the network the program finds the device where --demo points it.
  if (options.tcp) SetDeviceAddress(CDevsimHarness::Host(), sim->Port());
  ASSERT_TRUE(rig->Start());
  ASSERT_TRUE(PumpUntil([this] { return Online(); }));
}

void ShellOnDevice::TearDown() {
  rig.reset();
  sim.reset();
  for (int page = 0; page < PAGE_COUNT; ++page) SetPageFactory(page, nullptr);
}

bool ShellOnDevice::Online() {
  return g_bOnlineEdit.load() != 0 && !g_bBusy.load() && View().GetDisplayDlg()->isHidden() && View().isEnabled() &&
         View().window()->isEnabled();
}

bool ShellOnDevice::WaitUntilQuiet() {
  const size_t from = sim->Requests().size();
  return PumpUntil([&] {
    const auto frames = sim->Requests();
    int polls = 0;
    for (size_t i = from; i < frames.size(); ++i) polls += DevsimMatch::IdlePoll().Matches(frames[i]) ? 1 : 0;
    return polls >= 2;
  });
}

CWindow* ShellOnDevice::ShowHostedPage(int page) {
  View().ShowPage(page, TRUE);
  CWindow* window = View().GetPage(page);
  EXPECT_TRUE(ShowActive(View().window()));
  PumpEvents();
  return window;
}

std::vector<DevsimFrame> ShellOnDevice::RequestsSince(std::size_t from) const {
  const auto frames = sim->Requests();
  std::vector<DevsimFrame> out;
  for (size_t i = from; i < frames.size(); ++i) {
    if (!DevsimMatch::IdlePoll().Matches(frames[i])) out.push_back(frames[i]);
  }
  return out;
}

#endif
