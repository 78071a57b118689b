// Builders of the request frames. Each returns a new send record owning its
// finished frame (every other field at its default), or null when the
// arguments name nothing the device has. Payloads are copied out of the
// global images and system bytes (model/DataDefine.h), so callers hold
// g_csSendQueue while they build; the builders take no lock themselves.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

#include "link/SendData.h"
#include "link/WireFrame.h"

// Device address written into byte 5 of every request (default 1).
extern int g_nDeviceAddr;

// The header fields of one frame, for builders of frames of their own
// (the firmware-update steps).
struct FrameHeader {
  BYTE command = CMD_WRITE;
  BYTE address = 1;
  BYTE preset = 0;
  BYTE type = 0;
  BYTE channel = 0;  // channel, system sub-type or step character
  BYTE item = 0;     // item index or flag
  BYTE linkFlag = 0;
};

// Writes the sync bytes, the XOR of bytes 4 to length-3 at length-2 and the
// trailer AA at length-1 of a frame whose header and payload are in place.
// Returns the check byte. `frame` must hold `length` >= 16 bytes.
BYTE FinishFrame(BYTE* frame, int length);

// A finished frame of any kind: header, payload, check byte and trailer.
std::vector<BYTE> MakeFrame(const FrameHeader& header, const BYTE* payload, int payloadLength);
std::unique_ptr<CSendData> MakeSendData(const FrameHeader& header, const BYTE* payload, int payloadLength);

// 24-byte write of item `item` of a channel record of the current image;
// types 1 microphone, 2 effect, 3 music input, 4 output (with the link flag).
// Type 7 builds the idle poll (status read) instead.
std::unique_ptr<CSendData> BuildItemWriteFrame(int type, int channel, int item);

// Write of a whole channel record. From the current image (sets
// g_bPresetDirty for music inputs and outputs) or from stored preset `preset`.
std::unique_ptr<CSendData> BuildBlockWriteFrame(int preset, int type, int channel, BOOL fromCurrent, BOOL fromStored);

// 24-byte read request of a channel record. Byte 9 is 0 (load stored preset
// into the current image) when `intoCurrent` is set and preset is 1-6,
// otherwise 0x77.
std::unique_ptr<CSendData> BuildBlockReadFrame(int preset, int type, int channel, BOOL intoCurrent, BOOL stored);

// 24-byte read request of a system sub-type.
std::unique_ptr<CSendData> BuildSystemReadFrame(int subType, int preset);

// Write of a system sub-type (0 name, 2, 5, 6, 52, 64, 65). The preset chooses
// the name source for sub-type 0; the others take 0. Sub-type 65 comes back
// with the long-wait flag set.
std::unique_ptr<CSendData> BuildSystemWriteFrame(int subType, int preset);

// Output link flag of an output item write (byte 10).
BYTE OutputItemLinkFlag(int channel, int item);
