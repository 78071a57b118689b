// Builders of the read requests: 24-byte frames with an 8-byte zero
// payload. Each returns a new send record owning its frame, or null when the
// arguments name nothing the device has. The writes, which copy their
// payloads out of the model's images, are in model/FrameBuilders.h.
#pragma once

#include <memory>

#include "platform/WinTypes.h"

#include "protocol/SendData.h"

// The idle poll: a read of the status block (system sub-type 3).
std::unique_ptr<CSendData> BuildIdlePollFrame();

// Read request of a channel record. Byte 9 is 0 (load stored preset into the
// current image) when `intoCurrent` is set and preset is 1-6, otherwise 0x77.
std::unique_ptr<CSendData> BuildBlockReadFrame(int preset, int type, int channel, BOOL intoCurrent, BOOL stored);

// Read request of a system sub-type.
std::unique_ptr<CSendData> BuildSystemReadFrame(int subType, int preset);
