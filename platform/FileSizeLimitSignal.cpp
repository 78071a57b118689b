/*
 * Sets SIGXFSZ to be ignored; true when sigaction accepted it.
 */
#include "FileSizeLimitSignal.h"

#include <csignal>

bool IgnoreFileSizeLimitSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  return ::sigaction(SIGXFSZ, &ignore, nullptr) == 0;
}
