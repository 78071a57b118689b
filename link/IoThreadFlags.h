// Link flags that the I/O thread, the serial worker and the firmware update
// read on their own threads, so they are atomics.
#pragma once

#include <atomic>

// A firmware update runs: the I/O thread serves the firmware-step event and
// the serial worker waits longer for replies.
extern std::atomic<int> g_bUpdating;
