// A write past the process's file-size limit (ulimit -f) would end the
// program by the system's SIGXFSZ, with nothing said and a half-written
// temporary file left. Ignored, the write fails with "File too large"
// (EFBIG) as a full disk fails it, and every save reports it as a failed
// save and keeps running.
#pragma once

// Ignores SIGXFSZ for the whole process (and the programs it starts); the
// program calls it first in main, before any thread. False when the system
// refused.
bool IgnoreFileSizeLimitSignal();
