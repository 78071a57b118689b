// The link's time-outs and pauses shrunk for tests, one set for every suite
// that runs the link against the simulator: waits short enough that a run
// takes milliseconds, long enough that a busy machine never meets them while
// the simulator answers. A case that needs one value otherwise sets it after.
#pragma once

#include "platform/LinkTimings.h"

LinkTimings ShrunkLinkTimings();
