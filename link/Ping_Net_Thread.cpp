#include "link/Ping_Net_Thread.h"

#include <chrono>
#include <thread>

#include "link/Net_Socket.h"
#include "platform/Clock.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"

CPing_Net_Thread::~CPing_Net_Thread() {
  StopTimer();
  Stop();
}

void CPing_Net_Thread::StartTimer(UINT ms) {
  UINT oldId = 0;
  UINT newId = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    oldId = m_nTimerId;
    newId = m_nNextTimerId++;
    m_nTimerId = newId;
    m_nIntervalMs = ms;
    m_bRunning = 1;
  }
  if (oldId) KillThreadTimer(oldId);
  SetThreadTimer(newId, ms);
}

void CPing_Net_Thread::StopTimer() {
  UINT stoppedId = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning) return;
    m_bRunning = 0;
    stoppedId = m_nTimerId;
    m_nTimerId = 0;
  }
  if (stoppedId) KillThreadTimer(stoppedId);
  // The probe's pauses watch the running flag, so this wait is short.
  while (m_bBusy.load()) std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

bool CPing_Net_Thread::BeginProbe(UINT timerId) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_bRunning || timerId != m_nTimerId || !m_pOwner) return false;
  // A tick that waited in the queue while the last probe ran is dropped.
  const std::int64_t now = GetClock().NowMs();
  if (m_nLastProbeEnd && now - m_nLastProbeEnd < static_cast<std::int64_t>(m_nIntervalMs) / 2) return false;
  m_bBusy = 1;
  return true;
}

void CPing_Net_Thread::OnThreadMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg != WM_TIMER || !BeginProbe(static_cast<UINT>(wParam))) return;
  m_pOwner->ProbeLink(&m_bRunning);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nLastProbeEnd = GetClock().NowMs();
  }
  m_bBusy = 0;
}
