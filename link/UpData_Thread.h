// The firmware-update dialog's reconnect thread. When the update connection
// does not open at once, the dialog starts this thread's timer: every tick
// (500 ms) it tries the connection again on this thread, quietly for the
// first 20 ticks and reporting its failure on the 21st, and posts
// WM_UPDATE_RESULT (wParam 0, lParam the connect result) to its owner when a
// try succeeds or the last one has been made.
//
// The thread times itself, so no map from timer ids to threads is needed;
// StopTimer may be called from any thread and waits for a try in progress,
// so after it returns no try runs and nothing more is posted.
#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "platform/MessageTarget.h"
#include "platform/TargetSlot.h"
#include "platform/WorkerThread.h"

class CUpData_Thread : public CWorkerThread {
public:
  // One connect attempt (the view's ConnectForUpdate); nonzero on success.
  using Connector = std::function<BOOL(BOOL quiet)>;

  CUpData_Thread() { SetName("ktv-fw-update"); }
  ~CUpData_Thread() override;

  // Who hears the results: a handle, so a result posted after the owner
  // has gone reaches nothing.
  void SetOwner(TargetHandle owner) { m_owner.Set(std::move(owner)); }
  // Set before the first StartTimer.
  void SetConnector(Connector connector) { m_connector = std::move(connector); }

  // Starts ticking every `ms` with the tick count at 0 (a running timer is
  // replaced); returns the timer id. The number of quiet attempts is taken
  // from the link timings now.
  UINT StartTimer(UINT ms);
  // Stops the ticks; from another thread it waits until an attempt in
  // progress has ended.
  void StopTimer();

  BOOL IsTimerRunning() const { return m_bTimerRunning.load(); }
  int GetTickCount() const { return m_nTicks.load(); }
  // The result of the last attempt (0 before any).
  BOOL GetLastResult() const { return m_nResult.load(); }

protected:
  void OnThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // One tick of timer `id`; ticks of a stopped or replaced timer are ignored.
  void OnTimer(UINT id);

private:
  bool BeginTick(UINT id, int& tick, int& quietAttempts);
  void EndTick();
  void Report(BOOL result);

  CTargetSlot m_owner;
  Connector m_connector;
  std::mutex m_mutex;  // orders ticks against StartTimer and StopTimer
  std::condition_variable m_tickEnded;
  bool m_bInTick = false;
  UINT m_nTimerId = 0;
  std::atomic<int> m_bTimerRunning{0};
  std::atomic<int> m_nTicks{0};
  std::atomic<BOOL> m_nResult{0};
  int m_nQuietAttempts = 20;
};
