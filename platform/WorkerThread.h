// A thread with its own message queue, as the ping and reconnect threads use:
// PostThreadMessage queues a message for it, OnThreadMessage handles each on
// the thread, WM_QUIT ends it, and thread timers deliver WM_TIMER (wParam =
// timer id) again and again until killed.
#pragma once

#include "MessageTarget.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

class CWorkerThread : public CMessageTarget {
public:
  using Handler = std::function<void(UINT msg, WPARAM wParam, LPARAM lParam)>;

  CWorkerThread() = default;
  // A thread whose messages go to `handler` instead of an override.
  explicit CWorkerThread(Handler handler);
  // Stops and joins. A derived class that overrides OnThreadMessage must call
  // Stop() in its own destructor, before its members go away.
  ~CWorkerThread() override;
  CWorkerThread(const CWorkerThread&) = delete;
  CWorkerThread& operator=(const CWorkerThread&) = delete;

  // The name the thread takes when it starts (see ThreadName.h); set it
  // before Start.
  void SetName(std::string name) { m_name = std::move(name); }

  // Starts the thread; false when it is already running.
  bool Start();
  // Posts WM_QUIT and joins (messages queued before it are handled first).
  // Safe to call more than once, and from the thread itself (then it only
  // asks it to end; the join happens in a later Stop or the destructor).
  void Stop();
  bool IsRunning() const;
  bool IsCurrentThread() const;

  // Queues a message; false when the thread is not running.
  BOOL PostThreadMessage(UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  // Starts (or restarts) timer `id`: WM_TIMER with wParam = id every
  // intervalMs until KillThreadTimer. Any thread may call these.
  void SetThreadTimer(UINT id, UINT intervalMs);
  void KillThreadTimer(UINT id);

  // CMessageTarget: Post queues; Send runs the handler at once on the
  // thread's own thread, and from another thread queues and waits for it.
  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;

protected:
  // Runs on the thread for every message but WM_QUIT, timers included.
  virtual void OnThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam);
  // Runs on the thread before the first message and after the last one.
  virtual void OnThreadStart() {}
  virtual void OnThreadEnd() {}

private:
  struct SendSlot;
  struct QueuedMessage {
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
    std::shared_ptr<SendSlot> reply;  // set for a cross-thread Send
  };
  struct Timer {
    std::chrono::steady_clock::time_point due;
    std::chrono::milliseconds interval;
  };
  static void FinishSend(SendSlot& slot);
  void Run();
  void Dispatch(UINT msg, WPARAM wParam, LPARAM lParam);

  Handler m_handler;
  std::string m_name;
  mutable std::mutex m_mutex;
  std::condition_variable m_wake;
  std::deque<QueuedMessage> m_queue;
  std::map<UINT, Timer> m_timers;
  std::thread m_thread;
  std::thread::id m_threadId;
  bool m_running = false;
};
