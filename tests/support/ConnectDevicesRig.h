// A simulator on TCP (127.0.0.1) plus `count` simulated USB devices in an
// in-process HID backend the process uses, each device with its own state,
// and a headless view with the document's model root.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "model/QRB517Doc.h"
#include "platform/InProcessHidBackend.h"
#include "support/DevsimHarness.h"
#include "support/HeadlessLinkView.h"
#include "tools/devsim/DevsimHidDevice.h"

class CConnectDevicesRig {
public:
  explicit CConnectDevicesRig(int count);
  ~CConnectDevicesRig();
  CConnectDevicesRig(const CConnectDevicesRig&) = delete;
  CConnectDevicesRig& operator=(const CConnectDevicesRig&) = delete;

  // The probe's verdict on the network device (and the ping that agrees).
  void SetReachable(bool reachable);
  // Pumps until the current preset is in the model.
  bool WaitLoaded();

  CDevsimHarness net;
  CInProcessHidBackend backend;
  CHidBackend* previous = nullptr;
  std::vector<std::unique_ptr<CDevsimDevice>> devices;
  std::vector<std::shared_ptr<CDevsimHidDevice>> hids;
  std::vector<std::string> paths;
  CQRB517Doc doc;
  std::unique_ptr<CHeadlessLinkView> view;
};
