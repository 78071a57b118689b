/*
 * Stores every posted or sent message under one mutex and wakes waiters on a condition variable
 * after each one, so a test thread can block in WaitFor until a worker's messages show up. The
 * query methods return copies taken under the lock.
 */
#include "RecordingTarget.h"

#include <algorithm>

BOOL CRecordingTarget::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  Record({msg, wParam, lParam, false});
  return TRUE;
}

LRESULT CRecordingTarget::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  Record({msg, wParam, lParam, true});
  return sendResult;
}

void CRecordingTarget::Record(const RecordedMessage& m) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_messages.push_back(m);
  }
  // Notifies after the lock is released, so a woken waiter can take the lock at once; the waiter's
  // predicate recounts, so a spurious wake does no harm.
  m_arrived.notify_all();
}

std::vector<RecordedMessage> CRecordingTarget::Messages() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_messages;
}

std::vector<RecordedMessage> CRecordingTarget::MessagesOf(UINT msg) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<RecordedMessage> out;
  std::copy_if(m_messages.begin(), m_messages.end(), std::back_inserter(out),
               [msg](const RecordedMessage& m) { return m.msg == msg; });
  return out;
}

size_t CRecordingTarget::Count(UINT msg) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return static_cast<size_t>(
      std::count_if(m_messages.begin(), m_messages.end(), [msg](const RecordedMessage& m) { return m.msg == msg; }));
}

void CRecordingTarget::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_messages.clear();
}

bool CRecordingTarget::WaitFor(UINT msg, size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate is checked before any waiting, so messages that arrived earlier count, and a
  // count of 0 returns true at once.
  return m_arrived.wait_for(lock, timeout, [&] {
    return static_cast<size_t>(std::count_if(m_messages.begin(), m_messages.end(),
                                             [msg](const RecordedMessage& m) { return m.msg == msg; })) >= count;
  });
}
