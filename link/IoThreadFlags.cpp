#include "link/IoThreadFlags.h"

std::atomic<int> g_bUpdating{0};
