/*
 * Keeps one process-wide list of named locks behind its own mutex; Add appends to it and
 * HeldByThisThread returns the name of the first listed lock the caller holds.
 */
#include "platform/NoPersonWaitLocks.h"

#include <mutex>
#include <vector>

namespace {

struct ListedLock {
  const CCriticalSection* lock;
  const char* name;
};

std::mutex& ListGuard() {
  static std::mutex guard;
  return guard;
}

std::vector<ListedLock>& Listed() {
  static std::vector<ListedLock> locks;
  return locks;
}

}  // namespace

// Duplicates are kept, and only the lock's address is stored, so the lock must outlive every later
// query.
void CNoPersonWaitLocks::Add(const CCriticalSection& lock, const char* name) {
  const std::lock_guard<std::mutex> guard(ListGuard());
  Listed().push_back({&lock, name});
}

const char* CNoPersonWaitLocks::HeldByThisThread() {
  const std::lock_guard<std::mutex> guard(ListGuard());
  for (const ListedLock& listed : Listed()) {
    if (listed.lock->IsHeldByThisThread()) return listed.name;
  }
  return nullptr;
}
