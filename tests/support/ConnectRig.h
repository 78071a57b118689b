// A device simulator, the document with its model root and a headless view,
// wired together for the connection and start-up suites. The simulator is
// built first and goes last, so the view's HID registration ends before the
// simulator's backend does. Every address is 127.0.0.1.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "link/ProgressState.h"
#include "model/QRB517Doc.h"
#include "support/DevsimHarness.h"
#include "support/HeadlessLinkView.h"
#include "support/LinkGlobalsScope.h"

// Device globals, link flags and timings at test values; restores on destruction.
class CConnectGlobalsScope {
public:
  CConnectGlobalsScope();

private:
  LinkGlobalsScope m_globals;
};

enum class ConnectTransport { Usb, Net };
const char* ConnectTransportName(ConnectTransport transport);
// The name of a suite's case run over each transport.
std::string ConnectTransportTestName(const ::testing::TestParamInfo<ConnectTransport>& info);

class CConnectRig {
public:
  explicit CConnectRig(const DevsimHarnessOptions& options = {});
  ~CConnectRig();

  // Connects the way the program does: the first connect at start-up over
  // USB, the network connect over TCP. True when the link came up.
  bool Connect(ConnectTransport transport);
  // Pumps until the current preset is in the model (the bound only catches a hang).
  bool WaitLoaded(int timeoutMs = 30000);
  // Pumps until the link is closed again.
  bool WaitClosed(int timeoutMs = 30000);
  // Pumps until the link has nothing left to send: two idle polls asked for
  // after now, the second only after the first came back, so whatever was
  // queued or stamped before now has gone out ahead of them.
  bool WaitQuiet();
  // After a close: the I/O thread has ended, so what it posted is all in the
  // view's queue; this runs it. Nothing more can come from the link.
  void DrainClosed();
  // The requests the simulator received, idle polls left out.
  std::vector<DevsimFrame> RequestsWithoutPolls() const;

  CDevsimHarness sim;
  CQRB517Doc doc;
  CProgressState progress;
  std::unique_ptr<CHeadlessLinkView> view;
};

// "A2 9/CC p0 f00" style description of a request's header.
std::string ConnectDescribe(const DevsimFrame& frame);
