/*
 * Plugs `count` simulated USB devices into an in-process HID backend that replaces the process's
 * own, beside a TCP simulator. Teardown runs in reverse order: the view goes first, then each HID
 * device shuts down, and finally the previous backend comes back.
 */
#include "support/ConnectDevicesRig.h"

#include "link/Net_Socket.h"

CConnectDevicesRig::CConnectDevicesRig(int count) {
  previous = &GetHidBackend();
  SetHidBackend(&backend);
  for (int i = 0; i < count; ++i) {
    devices.push_back(std::make_unique<CDevsimDevice>());
    hids.push_back(std::make_shared<CDevsimHidDevice>(*devices.back(), "usb-" + std::to_string(i)));
    paths.push_back(hids.back()->PlugInto(backend));
  }
  SetDeviceAddress("127.0.0.1", net.Port());
  view = std::make_unique<CHeadlessLinkView>();
  view->SetModelRoot(&doc.GetKTVData());
}

CConnectDevicesRig::~CConnectDevicesRig() {
  view.reset();
  for (auto& hid : hids) hid->Shutdown();
  SetHidBackend(previous);
}

void CConnectDevicesRig::SetReachable(bool reachable) {
  view->NetSocket().SetPingCommand({reachable ? "/bin/true" : "/bin/false"});
  view->NetSocket().m_bReachable = reachable ? 1 : 0;
}

bool CConnectDevicesRig::WaitLoaded() {
  return view->PumpUntil([this] { return view->CurrentLoads() > 0; });
}
