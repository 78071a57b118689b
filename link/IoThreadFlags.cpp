// The link flags the I/O thread, the serial worker and the update read on their own threads.
#include "link/IoThreadFlags.h"

std::atomic<int> g_bUpdating{0};
