// A recursive lock, as the send-queue lock and the model lock need: the same
// thread may take it again (a handler that queues while it holds it). It
// knows which thread holds it, so code that must never run under it (a box
// shown, a wait) can say so and fail loudly.
#pragma once

#include <atomic>
#include <mutex>
#include <thread>

class CCriticalSection {
public:
  void Lock() {
    m_mutex.lock();
    Enter();
  }
  void Unlock() {
    Leave();
    m_mutex.unlock();
  }
  bool TryLock() {
    if (!m_mutex.try_lock()) return false;
    Enter();
    return true;
  }
  // The calling thread holds the lock (at any depth).
  bool IsHeldByThisThread() const { return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id(); }

  // std lockable names, so std::scoped_lock can take several in one order.
  void lock() { Lock(); }
  void unlock() { Unlock(); }
  bool try_lock() { return TryLock(); }

private:
  // Only the holder writes these, so the depth needs no atomic; the owner is
  // read by other threads, which only ever compare it with their own id.
  void Enter() {
    if (m_depth++ == 0) m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  }
  void Leave() {
    if (--m_depth == 0) m_owner.store(std::thread::id(), std::memory_order_relaxed);
  }

  std::recursive_mutex m_mutex;
  std::atomic<std::thread::id> m_owner{};
  int m_depth = 0;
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
