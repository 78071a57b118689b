// A recursive lock, as the send-queue lock and the model lock need: the same
// thread may take it again (a handler that queues while it holds it).
#pragma once

#include <mutex>

class CCriticalSection {
public:
  void Lock() { m_mutex.lock(); }
  void Unlock() { m_mutex.unlock(); }
  bool TryLock() { return m_mutex.try_lock(); }

  // std lockable names, so std::scoped_lock can take several in one order.
  void lock() { Lock(); }
  void unlock() { Unlock(); }
  bool try_lock() { return TryLock(); }

private:
  std::recursive_mutex m_mutex;
};

// Holds a CCriticalSection for the life of a scope.
class CCriticalSectionGuard {
public:
  explicit CCriticalSectionGuard(CCriticalSection& cs) : m_cs(cs) { m_cs.Lock(); }
  ~CCriticalSectionGuard() { m_cs.Unlock(); }
  CCriticalSectionGuard(const CCriticalSectionGuard&) = delete;
  CCriticalSectionGuard& operator=(const CCriticalSectionGuard&) = delete;

private:
  CCriticalSection& m_cs;
};
