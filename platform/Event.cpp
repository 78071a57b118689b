/*
 * Events stay set until Reset (manual-reset) or are consumed by the wait that takes them
 * (auto-reset), and they can be waited on one at a time or several at once. Every state change and
 * test happens under one shared mutex. A waiter registers its condition variable with each event
 * it waits on, and Set wakes every waiter registered.
 */
#include "Event.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {
// One lock for every event's state: a wait on several events must test and
// consume them as one step, and events are few and rarely contended.
std::mutex& EventLock() {
  static std::mutex lock;
  return lock;
}

using SteadyClock = std::chrono::steady_clock;
}  // namespace

struct CEvent::Waiter {
  std::condition_variable wake;
};

CEvent::CEvent(bool manualReset, bool initiallySet) : m_manualReset(manualReset), m_set(initiallySet) {}

CEvent::~CEvent() = default;

void CEvent::Set() {
  std::lock_guard<std::mutex> lock(EventLock());
  m_set = true;
  // Each registered waiter is woken; with an auto-reset event only the first waiter to retake the
  // lock consumes it, and the rest go back to waiting.
  for (Waiter* waiter : m_waiters) waiter->wake.notify_one();
}

void CEvent::Reset() {
  std::lock_guard<std::mutex> lock(EventLock());
  m_set = false;
}

bool CEvent::IsSet() const {
  std::lock_guard<std::mutex> lock(EventLock());
  return m_set;
}

bool CEvent::Wait(DWORD timeoutMs) { return WaitForMultipleEvents({this}, timeoutMs) == WAIT_OBJECT_0; }

namespace {
// Index of the lowest set event, consuming it when auto-reset; -1 when none.
int TakeLowestSet(const std::vector<CEvent*>& events, bool (*isSet)(CEvent*), void (*consume)(CEvent*)) {
  for (size_t i = 0; i < events.size(); ++i) {
    if (isSet(events[i])) {
      consume(events[i]);
      return static_cast<int>(i);
    }
  }
  return -1;
}
}  // namespace

DWORD WaitForMultipleEvents(const std::vector<CEvent*>& events, DWORD timeoutMs) {
  // An empty list or a null entry is refused before anything is locked.
  if (events.empty() || std::find(events.begin(), events.end(), nullptr) != events.end()) return WAIT_FAILED;

  auto isSet = [](CEvent* e) { return e->m_set; };
  auto consume = [](CEvent* e) {
    if (!e->m_manualReset) e->m_set = false;
  };

  std::unique_lock<std::mutex> lock(EventLock());
  int index = TakeLowestSet(events, isSet, consume);
  // The result is WAIT_OBJECT_0 plus the index of the lowest set event, so when events 0 and 2 are
  // both set, 0 is returned and 2 stays set.
  if (index >= 0) return WAIT_OBJECT_0 + static_cast<DWORD>(index);
  // A zero timeout only polls.
  if (timeoutMs == 0) return WAIT_TIMEOUT;

  CEvent::Waiter waiter;
  for (CEvent* e : events) e->m_waiters.push_back(&waiter);
  const bool forever = timeoutMs == INFINITE;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs);
  // A wake with no set event, whether spurious or taken by another waiter, loops back to wait
  // again.
  while (index < 0) {
    if (forever) {
      waiter.wake.wait(lock);
    } else if (waiter.wake.wait_until(lock, deadline) == std::cv_status::timeout) {
      // On timeout the events are tested once more, since one may have been set just as the
      // deadline passed.
      index = TakeLowestSet(events, isSet, consume);
      break;
    }
    index = TakeLowestSet(events, isSet, consume);
  }
  // The waiter lives on this stack, so it must leave every event's list before returning.
  for (CEvent* e : events) {
    auto& list = e->m_waiters;
    list.erase(std::find(list.begin(), list.end(), &waiter));
  }
  return index >= 0 ? WAIT_OBJECT_0 + static_cast<DWORD>(index) : WAIT_TIMEOUT;
}
