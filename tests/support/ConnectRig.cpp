/*
 * Sets the connection suites' globals to test values and wires up a CConnectRig. The simulator
 * comes up first and the device address points at its port. The view then gets the document's
 * model root, and the progress state is published through g_pProgressCtrl. The destructor undoes
 * this in reverse order: it clears the progress pointer before the view goes, then zeroes the link
 * mode and the open flags.
 */
#include "support/ConnectRig.h"

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "support/LinkShrunkTimings.h"
#include "support/LinkTestUtil.h"

CConnectGlobalsScope::CConnectGlobalsScope() {
  GetLinkTimings() = ShrunkLinkTimings();
  SetDeviceAddress("127.0.0.1", 1);  // nothing listens there until a rig says so
  g_bMapLock = 0;                    // the rigs start with the output map unlocked
}

const char* ConnectTransportName(ConnectTransport transport) {
  return transport == ConnectTransport::Usb ? "USB" : "TCP";
}

std::string ConnectTransportTestName(const ::testing::TestParamInfo<ConnectTransport>& info) {
  return ConnectTransportName(info.param);
}

CConnectRig::CConnectRig(const DevsimHarnessOptions& options) : sim(options) {
  SetDeviceAddress("127.0.0.1", sim.Port());
  view = std::make_unique<CHeadlessLinkView>();
  view->SetModelRoot(&doc.GetKTVData());
  g_pProgressCtrl = &progress;
}

CConnectRig::~CConnectRig() {
  g_pProgressCtrl = nullptr;
  view.reset();
  g_nLinkMode = 0;
  g_bUsbOpen = 0;
  g_bNetOpen = 0;
}

// Over USB, the simulator's HID backend is installed and the device plugged in before the first
// connect, so the view can find it. Over TCP, the device is first marked reachable and the ping
// made to succeed. The result is read as soon as the connect call returns.
bool CConnectRig::Connect(ConnectTransport transport) {
  if (transport == ConnectTransport::Usb) {
    sim.InstallHidBackend();
    sim.PlugHid();
    view->OnFirstConnect();
  } else {
    view->NetSocket().SetPingCommand({"/bin/true"});
    view->NetSocket().m_bReachable = 1;
    view->OnNetworkConnect();
  }
  return view->IsConnected() != 0;
}

bool CConnectRig::WaitLoaded(int timeoutMs) {
  return view->PumpUntil([this] { return view->CurrentLoads() > 0; }, timeoutMs);
}

bool CConnectRig::WaitClosed(int timeoutMs) {
  return view->PumpUntil([this] { return view->IsConnected() == 0 && g_nLinkMode == 0; }, timeoutMs);
}

bool CConnectRig::WaitQuiet() {
  // The baseline is taken before any pumping, so polls that were already recorded do not count
  // toward the two.
  const size_t polls = sim.Requests(DevsimMatch::IdlePoll()).size();
  return view->PumpUntil([&] { return sim.Requests(DevsimMatch::IdlePoll()).size() >= polls + 2; });
}

void CConnectRig::DrainClosed() {
  // An I/O thread still alive could post after the pump, so the queue would not be complete.
  ASSERT_FALSE(view->IsIoThreadAlive());
  view->Pump();
}

std::vector<DevsimFrame> CConnectRig::RequestsWithoutPolls() const {
  std::vector<DevsimFrame> frames;
  for (const DevsimFrame& frame : sim.Requests()) {
    if (!DevsimMatch::IdlePoll().Matches(frame)) frames.push_back(frame);
  }
  return frames;
}

std::string ConnectDescribe(const DevsimFrame& frame) {
  char text[48];
  std::snprintf(text, sizeof text, "%02X %X/%02X p%d f%02X", frame.Command(), frame.Type(), frame.Sub(), frame.Preset(),
                frame.Flag());
  return text;
}
