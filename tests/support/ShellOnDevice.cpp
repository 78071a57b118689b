// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "support/ShellOnDevice.h"

#include "link/DeviceAddress.h"
#include "link/LinkError.h"
#include "model/ShellGlobals.h"
#include "shell/DisplayDlg.h"
#include "shell/PageRegistry.h"
#include "shell/QRB517View.h"
#include "support/LinkDeviceAgreement.h"
#include "support/QtInputExtras.h"

// Exactly one transport is turned on, chosen by OverTcp.
DevsimHarnessOptions ShellOnDevice::HarnessOptions() const {
  DevsimHarnessOptions options;
  options.tcp = OverTcp();
  options.hid = !OverTcp();
  return options;
}

// The order matters. Pages are registered before the program is built, and the device is prepared
// before the program starts, so the start-up read meets that state. Timings, the address and any
// unplugging also come before Start, because Start already connects.
void ShellOnDevice::SetUp() {
  UsePages();
  const DevsimHarnessOptions options = HarnessOptions();
  sim = std::make_unique<CDevsimHarness>(options);
  sim->Device().ModifyState([this](CDevsimState& s) { PrepareDevice(s); });
  rig = std::make_unique<CShellTestRig>();
  GetLinkTimings() = Timings();
  // Over the network the program finds the device where --demo points it.
  if (options.tcp) SetDeviceAddress(CDevsimHarness::Host(), sim->Port());
  // With the device pulled before the start, the program starts offline and SetUp does not wait.
  if (!DeviceThereAtStart()) sim->UnplugHid();
  ASSERT_TRUE(rig->Start());
  if (DeviceThereAtStart()) {
    // A failed assertion here ends SetUp, and the test body does not run.
    ASSERT_TRUE(WaitOnline());
  }
}

void ShellOnDevice::TearDown() {
  // The program goes first while the simulator it talks to still exists. The page factories are
  // then reset, so the next suite builds placeholders again.
  rig.reset();
  sim.reset();
  for (int page = 0; page < PAGE_COUNT; ++page) SetPageFactory(page, nullptr);
}

// Online means all of these at once: online editing set, no transfer busy, the transfer dialog
// hidden, and both the view and its top window enabled.
bool ShellOnDevice::Online() {
  return g_bOnlineEdit.load() != 0 && !g_bBusy.load() && View().GetDisplayDlg()->isHidden() && View().isEnabled() &&
         View().window()->isEnabled();
}

testing::AssertionResult ShellOnDevice::WaitOnline() {
  bool linked = false;
  bool lost = false;
  // The first time the view is connected, `linked` is set. Losing the connection after that ends
  // the wait early, since the program will not come online.
  const bool online = PumpUntil([&] {
    if (View().IsConnected()) linked = true;
    lost = linked && !View().IsConnected();  // linked once, then gone: it will not come online
    return lost || Online();
  });
  // A wait ended by the loss also returns true, so `lost` is checked on its own.
  if (online && !lost) return testing::AssertionSuccess();
  if (lost) return testing::AssertionFailure() << "the program went offline before it was online: " << LinkLostReason();
  return testing::AssertionFailure() << "the program is not online within the wait's bound ("
                                     << (View().IsConnected() ? "linked" : "never linked") << ")";
}

testing::AssertionResult ShellOnDevice::WaitUntilQuiet() {
  // Only requests that arrive after this count are looked at, so idle polls from before the wait
  // do not count.
  const size_t from = sim->Requests().size();
  bool linked = true;
  const bool quiet = PumpUntil([&] {
    linked = View().IsConnected() != 0;
    if (!linked) return true;  // no idle poll will come
    const auto frames = sim->Requests();
    int polls = 0;
    for (size_t i = from; i < frames.size(); ++i) polls += DevsimMatch::IdlePoll().Matches(frames[i]) ? 1 : 0;
    // The wait ends at the second idle poll after `from`. For example, with 40 requests at the
    // start, it needs two idle polls among requests 40 onwards.
    return polls >= 2;
  });
  if (quiet && linked) return testing::AssertionSuccess();
  const auto frames = sim->Requests();
  testing::AssertionResult failure = testing::AssertionFailure();
  if (linked) {
    failure << "no two idle polls within the wait's bound";
  } else {
    failure << "the program went offline before it was quiet: " << LinkLostReason();
  }
  // For example, 40 requests at the start and 46 now reads "6 requests since the wait began".
  failure << "; " << frames.size() - from << " requests since the wait began";
  if (!frames.empty()) failure << ", the last: " << DevsimDescribe(frames.back());
  return failure;
}

std::string ShellOnDevice::LinkLostReason() {
  // The empty string means the program is still linked.
  if (View().IsConnected()) return "";
  std::string reason = std::string("link lost (") + LinkErrorName(View().Exchange().GetLinkError()) + ")";
  // Every box the presenter showed is added, since a box often says why the link went.
  for (const std::string& text : rig->presenter.Texts()) reason += ", box \"" + text + "\"";
  return reason;
}

CWindow* ShellOnDevice::ShowHostedPage(int page) {
  View().ShowPage(page, TRUE);
  CWindow* window = View().GetPage(page);
  EXPECT_TRUE(ShowActive(View().window()));
  // Events are pumped once, so what the show and the activation posted has run before the page is
  // used.
  PumpEvents();
  return window;
}

void ShellOnDevice::HoldNextReply(const DevsimMatch& match) {
  DevsimFaultRule hold;
  hold.match = match;
  hold.fault = DevsimFault::Hold;
  // Earlier fault rules are dropped, so only this hold is in force.
  sim->Device().ClearFaults();
  sim->Device().AddFault(hold);
}

testing::AssertionResult ShellOnDevice::WaitForTheHeldReply() {
  // The counter never resets during a test. The second hold in a test waits for the simulator's
  // second held reply, not its first.
  const std::size_t held = ++m_heldReplies;
  if (PumpUntil([this, held] { return sim->WaitForHeldReply(held, 0); })) {
    // The phase of the read changed before its request went out: what the
    // windows make of it, posted to the window thread then, is done now.
    PumpEvents();
    return testing::AssertionSuccess();
  }
  return testing::AssertionFailure() << "the device was never asked for the reply to hold; " << LinkLostReason();
}

testing::AssertionResult ShellOnDevice::RereadHeldAt(const DevsimMatch& match,
                                                     const std::function<void(CDevsimState&)>& meanwhile,
                                                     const std::function<void()>& whileAway) {
  sim->UnplugHid();
  // The device is changed and the hold is set only after the program has seen the loss, so the
  // reconnect's read is the one that meets both.
  if (!PumpUntil([this] { return !View().IsConnected(); })) return testing::AssertionFailure() << "still linked";
  sim->Device().ModifyState(meanwhile);
  HoldNextReply(match);
  if (whileAway) whileAway();
  // Plugging the device back in lets the program reconnect by itself; its read then stops at the
  // held reply.
  sim->PlugHid();
  return WaitForTheHeldReply();
}

testing::AssertionResult ShellOnDevice::LetTheHeldReadEnd() {
  sim->ReleaseHeldReplies();
  // Once the held reply is released, the read finishes. Then the program must come online and what
  // it queued must go out.
  testing::AssertionResult online = WaitOnline();
  if (!online) return online;
  return WaitUntilQuiet();
}

std::vector<std::string> ShellOnDevice::Disagreements() {
  return ProgramDeviceDifferences(*View().GetKTVData(), sim->Device().State());
}

std::vector<DevsimFrame> ShellOnDevice::RequestsSince(std::size_t from) const {
  const auto frames = sim->Requests();
  std::vector<DevsimFrame> out;
  // If `from` is past the end, nothing is returned.
  for (size_t i = from; i < frames.size(); ++i) {
    if (!DevsimMatch::IdlePoll().Matches(frames[i])) out.push_back(frames[i]);
  }
  return out;
}

// This is the opposite state to the one Online looks for: the view disabled with the transfer
// dialog showing.
bool ShellOnDevice::Covered() { return !View().isEnabled() && View().GetDisplayDlg()->isVisible(); }

std::vector<std::string> ShellOnDevice::WriteFramesSince(std::size_t from) const {
  std::vector<std::string> writes;
  for (const DevsimFrame& f : RequestsSince(from)) {
    if (f.Command() == kDevsimWrite) writes.push_back(DevsimDescribe(f));
  }
  return writes;
}

#endif
