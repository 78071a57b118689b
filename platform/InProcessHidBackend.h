// A HID backend that lives inside the process: virtual devices (the
// simulator) are plugged in and out, and the host side reads and writes
// their 65-byte reports as it would a real device's.
#pragma once

#include "HidBackend.h"
#include "VirtualHidDevice.h"

#include <map>
#include <memory>
#include <mutex>

class CInProcessHidBackend : public CHidBackend {
public:
  CInProcessHidBackend();
  ~CInProcessHidBackend() override;

  // Plugs a device in and announces its arrival; returns its path.
  std::string Plug(std::shared_ptr<CVirtualHidDevice> device);
  // Unplugs it: opened handles fail from then on, and its removal is announced.
  void Unplug(const std::string& path);

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<CHidDevice> Open(const std::string& path) override;
  int AddListener(HidEventListener listener) override;
  void RemoveListener(int id) override;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
