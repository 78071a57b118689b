// Whether the mode table in g_ModeData is the linked device's own, read
// whole: set when the device's whole table arrives, cleared when a link
// opens or closes. Until it is set the program never writes its table to
// the device and the mode-preset buttons stay disabled; a device that does
// not answer the read leaves it clear until the next connect asks again.
#pragma once

#include <atomic>

extern std::atomic<int> g_bWholeModeTableRead;
