/*
 * Defines the flag, starting at 0, which means not yet read whole.
 */
#include "model/ModeTableRead.h"

std::atomic<int> g_bWholeModeTableRead{0};
