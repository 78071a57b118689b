/*
 * Names the calling thread and reads its name back through pthreads.
 */
#include "ThreadName.h"

#include <pthread.h>

namespace {
// The system's limit, without the terminating zero.
constexpr std::size_t kMaxNameChars = 15;
}  // namespace

void NameThisThread(const std::string& name) {
  // Cutting the name to the limit keeps pthread_setname_np from rejecting a longer name with
  // ERANGE.
  pthread_setname_np(pthread_self(), name.substr(0, kMaxNameChars).c_str());
}

std::string ThisThreadName() {
  char name[kMaxNameChars + 1] = {};
  if (pthread_getname_np(pthread_self(), name, sizeof name) != 0) return {};
  return name;
}
