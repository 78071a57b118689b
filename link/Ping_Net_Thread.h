// The network probe's thread: a thread timer (500 ms) runs one probe tick of
// its CNet_Socket per WM_TIMER while the timer runs. Ticks that queued up
// behind a slow probe are dropped.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "platform/WorkerThread.h"

class CNet_Socket;

class CPing_Net_Thread : public CWorkerThread {
public:
  CPing_Net_Thread() { SetName("ktv-ping"); }
  ~CPing_Net_Thread() override;

  void SetOwner(CNet_Socket* owner) { m_pOwner = owner; }
  // Starts probing every `ms`; a running timer is replaced.
  void StartTimer(UINT ms);
  // Stops the timer and waits until a probe in progress has ended.
  void StopTimer();

  BOOL IsTimerRunning() const { return m_bRunning.load(); }
  BOOL IsProbing() const { return m_bBusy.load(); }

protected:
  void OnThreadMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
  bool BeginProbe(UINT timerId);

  std::atomic<CNet_Socket*> m_pOwner{nullptr};  // set by the UI thread, read by ticks
  std::mutex m_mutex;                           // orders a tick's start against StopTimer
  std::atomic<int> m_bRunning{0};
  std::atomic<int> m_bBusy{0};
  UINT m_nTimerId = 0;
  UINT m_nIntervalMs = 0;
  std::int64_t m_nLastProbeEnd = 0;
};
