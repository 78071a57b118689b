/*
 * Runs posted tasks on one worker thread, ordered by due time and then by post order through the
 * (due, sequence) map key.
 */
#include "DevsimResponder.h"

// m_thread is the last member, so the mutex, map and flags exist before Run starts.
CDevsimResponder::CDevsimResponder() : m_thread([this] { Run(); }) {}

CDevsimResponder::~CDevsimResponder() { Stop(); }

void CDevsimResponder::PostAt(Clock::time_point due, std::function<void()> task) {
  {
    std::lock_guard lock(m_mutex);
    if (m_stopping) return;
    m_tasks.emplace(std::make_pair(due, m_sequence++), std::move(task));
  }
  m_wake.notify_all();
}

void CDevsimResponder::Stop() {
  {
    std::lock_guard lock(m_mutex);
    m_stopping = true;
    m_tasks.clear();
  }
  m_wake.notify_all();
  // A Stop called from inside a task skips the join, which would never return on its own thread.
  if (m_thread.joinable() && !OnResponderThread()) m_thread.join();
}

void CDevsimResponder::Run() {
  std::unique_lock lock(m_mutex);
  while (!m_stopping) {
    if (m_tasks.empty()) {
      m_wake.wait(lock);
      continue;
    }
    auto first = m_tasks.begin();
    const Clock::time_point due = first->first.first;  // a copy: the map may change while we wait
    if (Clock::now() < due) {
      m_wake.wait_until(lock, due);
      continue;
    }
    std::function<void()> task = std::move(first->second);
    m_tasks.erase(first);
    // The lock is dropped while the task runs, so a task can post further tasks.
    lock.unlock();
    task();
    lock.lock();
  }
}
