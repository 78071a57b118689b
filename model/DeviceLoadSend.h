// The device's side of a preset file's load. The view gives one when its
// link lets the load through (none when it refuses: the user was told why),
// and the load keeps it until it sends what it loaded, so what goes to the
// device is what the link allowed when the file was taken.
#pragma once

class IDeviceLoadSend {
public:
  virtual ~IDeviceLoadSend() = default;
  // Under g_csSendQueue, once the file is in the program: the transfer of
  // what was loaded (nothing without a device).
  virtual void SendLoaded() = 0;
};
