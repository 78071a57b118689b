// A worker thread that runs tasks at given times, in time order (ties in the
// order they were posted). Transports hand it each received request and the
// reply actions, so a delayed reply never holds up reading.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

class CDevsimResponder {
public:
  using Clock = std::chrono::steady_clock;

  CDevsimResponder();
  ~CDevsimResponder();
  CDevsimResponder(const CDevsimResponder&) = delete;
  CDevsimResponder& operator=(const CDevsimResponder&) = delete;

  void PostAt(Clock::time_point due, std::function<void()> task);
  void Post(std::function<void()> task) { PostAt(Clock::now(), std::move(task)); }
  // Drops every task not yet run and ends the thread; waits for a running task.
  void Stop();
  // True when this is the responder's own thread (a task may not Stop it).
  bool OnResponderThread() const { return std::this_thread::get_id() == m_thread.get_id(); }

private:
  void Run();

  std::mutex m_mutex;
  std::condition_variable m_wake;
  std::map<std::pair<Clock::time_point, std::uint64_t>, std::function<void()>> m_tasks;
  std::uint64_t m_sequence = 0;
  bool m_stopping = false;
  std::thread m_thread;
};
