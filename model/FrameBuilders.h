// Builders of the write frames, whose payloads are copied out of the global
// images and system bytes (model/DataDefine.h), so callers hold g_csSendQueue
// while they build; the builders take no lock themselves. Each returns a new
// send record owning its finished frame (every other field at its default),
// or null when the arguments name nothing the device has. The read requests
// come with them (protocol/ReadRequestFrames.h).
#pragma once

#include <memory>

#include "platform/WinTypes.h"

#include "protocol/FrameHeader.h"
#include "protocol/ReadRequestFrames.h"
#include "protocol/SendData.h"
#include "protocol/WireFrame.h"

// 24-byte write of item `item` of a channel record of the current image;
// types 1 microphone, 2 effect, 3 music input, 4 output (with the link flag).
// Type 7 builds the idle poll (status read) instead.
std::unique_ptr<CSendData> BuildItemWriteFrame(int type, int channel, int item);

// Write of a whole channel record. From the current image (sets
// g_bPresetDirty for music inputs and outputs) or from stored preset `preset`.
std::unique_ptr<CSendData> BuildBlockWriteFrame(int preset, int type, int channel, BOOL fromCurrent, BOOL fromStored);

// Write of a system sub-type (0 name, 2, 5, 6, 52, 64, 65). The preset chooses
// the name source for sub-type 0; the others take 0. Sub-type 65 comes back
// with the long-wait flag set.
std::unique_ptr<CSendData> BuildSystemWriteFrame(int subType, int preset);

// Output link flag of an output item write (byte 10).
BYTE OutputItemLinkFlag(int channel, int item);
