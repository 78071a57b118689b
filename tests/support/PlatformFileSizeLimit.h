// A file-size limit for this process while the object lives: no file may
// grow past `bytes` (a write past it fails with "File too large", EFBIG,
// though the disk has room, and the signal the system sends for it is
// ignored).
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
