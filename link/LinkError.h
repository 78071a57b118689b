// Why the link to the device failed, as the transports see it, so the view
// can say which: the status text and the lost-link notice name the reason
// instead of a bare failure.
#pragma once

#include <string>

#include "platform/TcpClient.h"
#include "platform/WinTypes.h"

enum class LinkError {
  None,
  NotOpen,         // no device handle, socket or port to use
  Timeout,         // the device did not answer in time
  ConnectRefused,  // the device's port refused the connection
  ConnectTimeout,  // the connection got no answer in time
  Unreachable,     // no route to the device, or its address is not allowed
  ResetByPeer,     // the device reset or closed the connection
  DeviceGone,      // the USB device was removed
  InUse,           // another copy of the program has claimed the device
  Refused,         // the device refused the request (a firmware step)
  Cancelled,       // the link is being closed
  Failed,          // any other failure of the system
};

// The reason in the language of the texts (Chinese when `chinese`).
std::string LinkErrorText(LinkError error, BOOL chinese);
// The short English name the trace uses.
const char* LinkErrorName(LinkError error);

// What a TCP client failure means for the link.
LinkError LinkErrorOfTcp(TcpError error);
