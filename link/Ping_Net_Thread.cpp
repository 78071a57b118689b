// The network probe's thread.
#include "link/Ping_Net_Thread.h"

#include <chrono>
#include <thread>

#include "link/Net_Socket.h"
#include "platform/Clock.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"

namespace {
constexpr UINT kProbeTimerId = 1;
}  // namespace

CPing_Net_Thread::~CPing_Net_Thread() {
  StopTimer();
  Stop();
}

// One timer id for the life of the thread: a stopped timer keeps ticking
// unheard instead of being killed, since removing a timer while the thread
// waits for it is not safe in the worker thread.
void CPing_Net_Thread::StartTimer(UINT ms) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nTimerId = kProbeTimerId;
    m_nIntervalMs = ms;
    m_bRunning = 1;
  }
  SetThreadTimer(kProbeTimerId, ms);
}

void CPing_Net_Thread::StopTimer() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_bRunning) return;
    m_bRunning = 0;
    m_nTimerId = 0;
  }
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
  m_pOwner.load()->ProbeLink(&m_bRunning);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_nLastProbeEnd = GetClock().NowMs();
  }
  m_bBusy = 0;
}
