// The device side of a virtual HID device in the in-process backend. The
// simulator implements it; the backend calls OnOutputReport for every report
// the host writes, and the device answers through the CVirtualHidPort it was
// given when plugged in.
#pragma once

#include "HidBackend.h"

class CVirtualHidPort {
public:
  virtual ~CVirtualHidPort() = default;
  // Queues one input report (kHidReportSize bytes) for the host to read.
  virtual void PushInputReport(const std::uint8_t* report) = 0;
};

class CVirtualHidDevice {
public:
  virtual ~CVirtualHidDevice() = default;
  virtual HidDeviceInfo Identity() const = 0;  // path is assigned by the backend when empty
  // Called when plugged in, with the port to answer through (valid until unplugged).
  virtual void Attach(CVirtualHidPort* port) = 0;
  virtual void Detach() = 0;
  // One report written by the host (called on the host's writing thread).
  virtual void OnOutputReport(const std::uint8_t* report) = 0;
};
