#include "PlatformFileSizeLimit.h"

CPlatformFileSizeLimit::CPlatformFileSizeLimit(rlim_t bytes) {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGXFSZ, &ignore, &m_oldAction);
  ::getrlimit(RLIMIT_FSIZE, &m_old);
  rlimit limit = m_old;
  limit.rlim_cur = bytes;
  ::setrlimit(RLIMIT_FSIZE, &limit);
}

CPlatformFileSizeLimit::~CPlatformFileSizeLimit() {
  ::setrlimit(RLIMIT_FSIZE, &m_old);
  ::sigaction(SIGXFSZ, &m_oldAction, nullptr);
}
