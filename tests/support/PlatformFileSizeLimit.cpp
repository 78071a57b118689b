/*
 * Lowers this process's soft file-size limit for the object's lifetime, after setting SIGXFSZ the
 * way the program's start-up does. The destructor restores both the old limit and the signal's
 * earlier action.
 */
#include "PlatformFileSizeLimit.h"

#include "platform/FileSizeLimitSignal.h"

CPlatformFileSizeLimit::CPlatformFileSizeLimit(rlim_t bytes) {
  ::sigaction(SIGXFSZ, nullptr, &m_oldAction);
  IgnoreFileSizeLimitSignal();
  ::getrlimit(RLIMIT_FSIZE, &m_old);
  // Only the soft limit changes; the hard limit is copied from the old value, so the restore can
  // raise the soft limit back.
  rlimit limit = m_old;
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

CPlatformFileSizeLimit::~CPlatformFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &m_old);
  ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}
