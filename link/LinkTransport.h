// One kind of link to the device (USB HID, TCP or the serial port) as the
// exchange's I/O pass, firmware steps and reconnects use it: open and close,
// write a frame, read with a time-out, and the typed reason when something
// failed. The exchange picks the transport of the link mode in one place
// (CLinkExchange::ActiveRoute) instead of asking for the mode in every step.
#pragma once

#include "platform/WinTypes.h"

#include "link/LinkError.h"

class CSendData;

class ILinkTransport {
public:
  virtual ~ILinkTransport() = default;

  // LINK_MODE_USB, LINK_MODE_NET or LINK_MODE_COM, and a name for the trace.
  virtual int Mode() const = 0;
  virtual const char* Name() const = 0;

  // The link may exchange now (g_bUsbOpen, g_bNetOpen, the port open).
  virtual BOOL IsOpen() const = 0;
  // Opens the device the link is set to (USB path, device address, COM
  // port); closes it again. The view's connect and close routines add the
  // claims, flags and displays around these.
  virtual LinkError OpenLink() = 0;
  virtual void CloseLink() = 0;

  // Puts the record's frame on the wire: USB as 65-byte reports from the
  // record's cursor on, TCP whole in one send, serial through the port's
  // worker.
  virtual LinkError WriteFrame(CSendData& record) = 0;
  // Waits at most `timeoutMs` for input and reads what came into `buffer`
  // (USB: one whole report). A transport whose own worker feeds the reply
  // parser (serial) returns None with `count` 0 once the reply is in.
  virtual LinkError ReadInput(BYTE* buffer, int capacity, int timeoutMs, int& count) = 0;
  // Throws away input that has come and not been read, without waiting: a
  // request about to be written must not take an earlier reply for its own.
  virtual void DiscardInput() = 0;
  // Ends a wait in progress on another thread at once.
  virtual void Abort() = 0;

  // The reason of the last failed call (None after a success).
  virtual LinkError LastError() const = 0;
};
