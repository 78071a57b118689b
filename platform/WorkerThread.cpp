/*
 * Runs one thread with a message queue and repeating timers. A single mutex guards the queue, the
 * timers, the thread handle, its id and the running flag, and m_wake wakes Run whenever a message
 * or timer is added. Run handles queued messages before any timer and releases the lock around
 * every dispatch, so a handler may post, set timers or Send to its own thread. A Send from another
 * thread queues a shared SendSlot and blocks until Run dispatches that message or quits. Messages
 * are accepted only between Start and the thread's WM_QUIT.
 */
#include "WorkerThread.h"

#include "ThreadName.h"

#include "Messages.h"

// Held by shared_ptr, so it lives until both the sender and Run are done with it.
struct CWorkerThread::SendSlot {
  std::mutex mutex;
  std::condition_variable done;
  bool finished = false;
  LRESULT result = 0;
};

// finished is set under the slot's mutex, so a waiter checking its predicate cannot miss the
// notification.
void CWorkerThread::FinishSend(SendSlot& slot) {
  std::lock_guard<std::mutex> lock(slot.mutex);
  slot.finished = true;
  slot.done.notify_all();
}

CWorkerThread::CWorkerThread(Handler handler) : m_handler(std::move(handler)) {}

CWorkerThread::~CWorkerThread() {
  Stop();
  // Destroyed by its own handler: nothing can join it, so let it finish alone.
  if (m_thread.joinable()) m_thread.detach();
}

bool CWorkerThread::Start() {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (m_running) return false;
  if (m_thread.joinable()) {
    // It ended on a WM_QUIT of its own; collect it before starting again.
    std::thread ended = std::move(m_thread);
    lock.unlock();
    if (ended.get_id() == std::this_thread::get_id()) return false;
    ended.join();
    lock.lock();
    m_threadId = std::thread::id();
    // This is checked again after relocking, because another thread may have started the worker
    // while the lock was released.
    if (m_running || m_thread.joinable()) return false;
  }
  m_queue.clear();
  m_timers.clear();
  // m_running is set before the thread exists, so posts made right after Start are queued rather
  // than refused.
  m_running = true;
  m_thread = std::thread([this] { Run(); });
  // The id is set while the lock is still held, so the new thread's first IsCurrentThread waits
  // until the id is there.
  m_threadId = m_thread.get_id();
  return true;
}

void CWorkerThread::Stop() {
  // WM_QUIT goes to the back of the queue, so messages queued earlier are handled first. If the
  // thread is not running, the post fails and nothing happens.
  PostThreadMessage(WM_QUIT);
  if (IsCurrentThread()) return;
  std::thread finished;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    finished = std::move(m_thread);
  }
  if (finished.joinable()) {
    finished.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    // The id is cleared only if no new thread was started while joining.
    if (!m_thread.joinable()) m_threadId = std::thread::id();
  }
}

bool CWorkerThread::IsRunning() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_running;
}

bool CWorkerThread::IsCurrentThread() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_threadId == std::this_thread::get_id();
}

BOOL CWorkerThread::PostThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_running) return FALSE;
    m_queue.push_back({msg, wParam, lParam, nullptr});
  }
  m_wake.notify_one();
  return TRUE;
}

void CWorkerThread::SetThreadTimer(UINT id, UINT intervalMs) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // An interval of 0 becomes 1 ms.
    const auto interval = std::chrono::milliseconds(intervalMs == 0 ? 1 : intervalMs);
    // Setting an id that already exists replaces it and restarts its schedule.
    m_timers[id] = Timer{std::chrono::steady_clock::now() + interval, interval};
  }
  m_wake.notify_one();
}

void CWorkerThread::KillThreadTimer(UINT id) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_timers.erase(id);
}

BOOL CWorkerThread::Post(UINT msg, WPARAM wParam, LPARAM lParam) { return PostThreadMessage(msg, wParam, lParam); }

LRESULT CWorkerThread::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  // On the worker's own thread, queueing and waiting would deadlock, so the message is handled
  // directly and 0 is returned.
  if (IsCurrentThread()) {
    Dispatch(msg, wParam, lParam);
    return 0;
  }
  auto slot = std::make_shared<SendSlot>();
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // When the thread is not running, Send returns 0 without waiting.
    if (!m_running) return 0;
    m_queue.push_back({msg, wParam, lParam, slot});
  }
  m_wake.notify_one();
  std::unique_lock<std::mutex> lock(slot->mutex);
  slot->done.wait(lock, [&] { return slot->finished; });
  return slot->result;
}

void CWorkerThread::OnThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_handler) m_handler(msg, wParam, lParam);
}

void CWorkerThread::Dispatch(UINT msg, WPARAM wParam, LPARAM lParam) { OnThreadMessage(msg, wParam, lParam); }

void CWorkerThread::Run() {
  if (!m_name.empty()) NameThisThread(m_name);
  OnThreadStart();
  std::unique_lock<std::mutex> lock(m_mutex);
  for (;;) {
    if (!m_queue.empty()) {
      QueuedMessage message = std::move(m_queue.front());
      m_queue.pop_front();
      // Messages behind WM_QUIT are not dispatched; their senders are released below.
      if (message.msg == WM_QUIT) break;
      lock.unlock();
      Dispatch(message.msg, message.wParam, message.lParam);
      if (message.reply) FinishSend(*message.reply);
      lock.lock();
      continue;
    }
    // Fire the earliest due timer, else sleep until it is due or a message comes.
    auto now = std::chrono::steady_clock::now();
    auto earliest = m_timers.end();
    for (auto it = m_timers.begin(); it != m_timers.end(); ++it)
      if (earliest == m_timers.end() || it->second.due < earliest->second.due) earliest = it;
    // A timer fires only when the queue is empty.
    if (earliest != m_timers.end() && earliest->second.due <= now) {
      const UINT id = earliest->first;
      // Next tick counts from now, so a slow handler never causes a burst.
      earliest->second.due = now + earliest->second.interval;
      lock.unlock();
      Dispatch(WM_TIMER, id, 0);
      lock.lock();
      continue;
    }
    if (earliest != m_timers.end()) {
      // A copy: the timer may be killed while we wait without the lock.
      const auto due = earliest->second.due;
      m_wake.wait_until(lock, due);
    } else
      m_wake.wait(lock);
  }
  // m_running is cleared while the lock is still held, so any later post or Send is refused.
  m_running = false;
  // Anyone still waiting on a Send gets an answer instead of hanging.
  for (auto& message : m_queue)
    if (message.reply) FinishSend(*message.reply);
  m_queue.clear();
  m_timers.clear();
  lock.unlock();
  OnThreadEnd();
}
