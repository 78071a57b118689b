// USB HID access as the link needs it: list devices with their identity, open
// one by path, exchange 65-byte reports (report id in byte 0), and hear of
// arrivals and removals. Real devices go through hidapi; tests and the
// simulator use the in-process backend (CInProcessHidBackend).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

constexpr int kHidReportSize = 65;

struct HidDeviceInfo {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t version = 0;  // release number (bcdDevice)
};

enum class HidReadResult { Ok, Timeout, Error };

// One opened device. Write and Read may be called from the I/O thread while
// another thread calls Close; a closed or removed device fails every call.
class CHidDevice {
public:
  virtual ~CHidDevice() = default;
  // Writes one output report of kHidReportSize bytes; false when the device is gone.
  virtual bool Write(const std::uint8_t* report) = 0;
  // Reads one input report of kHidReportSize bytes into `report`, waiting at most timeoutMs.
  virtual HidReadResult Read(std::uint8_t* report, int timeoutMs) = 0;
  virtual void Close() = 0;
  virtual const std::string& Path() const = 0;
};

enum class HidEvent { Arrival, Removal };
using HidEventListener = std::function<void(HidEvent, const HidDeviceInfo&)>;

class CHidBackend {
public:
  virtual ~CHidBackend() = default;
  virtual std::vector<HidDeviceInfo> Enumerate() = 0;
  // Opens the device at `path`; null when it cannot be opened.
  virtual std::unique_ptr<CHidDevice> Open(const std::string& path) = 0;
  // Listener for arrivals and removals; returns an id for RemoveListener.
  virtual int AddListener(HidEventListener listener) = 0;
  virtual void RemoveListener(int id) = 0;
};

// The process-wide backend. Starts as the hidapi backend (in loopback-only
// test runs, an empty in-process one, so no test reaches real hardware);
// tests install their own. The caller keeps ownership of what it installs.
CHidBackend& GetHidBackend();
void SetHidBackend(CHidBackend* backend);
