// The HID backend for real devices, on hidapi (hidraw). Arrivals and
// removals are found by re-enumerating on a background thread, which runs
// only while at least one listener is registered.
#pragma once

#include "HidBackend.h"

#include <memory>

class CHidapiBackend : public CHidBackend {
public:
  explicit CHidapiBackend(int pollIntervalMs = 500);
  ~CHidapiBackend() override;

  std::vector<HidDeviceInfo> Enumerate() override;
  std::unique_ptr<CHidDevice> Open(const std::string& path) override;
  int AddListener(HidEventListener listener) override;
  void RemoveListener(int id) override;

  // Ends the background polling for good and waits for it. A class that
  // overrides Enumerate calls it in its destructor.
  void StopPolling();
  // True while the polling thread is in its loop (it leaves it once no one
  // listens; after that it enumerates nothing more).
  bool IsPolling() const;

private:
  struct Impl;
  std::unique_ptr<Impl> m_impl;
};
