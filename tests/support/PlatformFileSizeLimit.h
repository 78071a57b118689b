// A file-size limit for this process while the object lives: no file may
// grow past `bytes` (a write past it fails with "File too large", EFBIG,
// though the disk has room). The system's signal for such a write is left
// to the program's own start-up step (IgnoreFileSizeLimitSignal), so a
// suite under the limit lives or dies as the program would.
#pragma once

#include <csignal>
#include <sys/resource.h>

class CPlatformFileSizeLimit {
public:
  explicit CPlatformFileSizeLimit(rlim_t bytes);
  ~CPlatformFileSizeLimit();
  CPlatformFileSizeLimit(const CPlatformFileSizeLimit&) = delete;
  CPlatformFileSizeLimit& operator=(const CPlatformFileSizeLimit&) = delete;

private:
  rlimit m_old{};
  struct sigaction m_oldAction {};
};
