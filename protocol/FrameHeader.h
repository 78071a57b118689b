// The header fields of a request frame, and the routines that put a frame
// together: header, payload, XOR check byte and trailer.
#pragma once

#include <vector>

#include "platform/WinTypes.h"

#include "protocol/WireFrame.h"

// Device address written into byte 5 of every request (default 1).
extern int g_nDeviceAddr;

// The protocol's globals at their start values.
void ResetProtocolGlobals();

struct FrameHeader {
  BYTE command = CMD_WRITE;
  BYTE address = 1;
  BYTE preset = 0;
  BYTE type = 0;
  BYTE channel = 0;  // channel, system sub-type or step character
  BYTE item = 0;     // item index or flag
  BYTE linkFlag = 0;
};

// A request to the device at g_nDeviceAddr; item and link flag 0.
FrameHeader RequestHeader(BYTE command, int preset, int type, int channel);

// Writes the sync bytes, the XOR of bytes 4 to length-3 at length-2 and the
// trailer AA at length-1 of a frame whose header and payload are in place.
// Returns the check byte. `frame` must hold `length` >= 16 bytes.
BYTE FinishFrame(BYTE* frame, int length);

// True when `frame` is whole: sync and start bytes, a length field that
// matches its size, the XOR check byte and the trailer.
bool FrameWellFormed(const std::vector<BYTE>& frame);

// A finished frame of any kind: header, payload, check byte and trailer.
// Empty when the payload length does not fit the length field.
std::vector<BYTE> MakeFrame(const FrameHeader& header, const BYTE* payload, int payloadLength);
