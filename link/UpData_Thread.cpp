// The update dialog's reconnect thread.
#include "link/UpData_Thread.h"

#include "platform/LinkTimings.h"
#include "platform/Messages.h"

namespace {
// Timer ids are unique in the process, so a tick of an old timer never
// passes for one of the new.
std::atomic<UINT> s_nNextTimerId{1};
}  // namespace

CUpData_Thread::~CUpData_Thread() {
  StopTimer();
  Stop();
}

UINT CUpData_Thread::StartTimer(UINT ms) {
  UINT previous = 0;
  UINT id = 0;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    previous = m_nTimerId;
    id = s_nNextTimerId++;
    m_nTimerId = id;
    m_nTicks = 0;
    m_nQuietAttempts = GetLinkTimings().updateQuietAttempts;
    m_bTimerRunning = 1;
  }
  if (previous != 0) KillThreadTimer(previous);
  SetThreadTimer(id, ms);
  return id;
}

void CUpData_Thread::StopTimer() {
  UINT stopped = 0;
  {
    std::unique_lock<std::mutex> lock(m_mutex);
    stopped = m_nTimerId;
    m_nTimerId = 0;
    m_bTimerRunning = 0;
    // An attempt in progress finishes (and reports) before the stop returns;
    // the thread itself never waits for its own tick.
    if (!IsCurrentThread()) m_tickEnded.wait(lock, [this] { return !m_bInTick; });
  }
  if (stopped != 0) KillThreadTimer(stopped);
}

void CUpData_Thread::OnThreadMessage(UINT msg, WPARAM wParam, LPARAM) {
  if (msg == WM_TIMER) OnTimer(static_cast<UINT>(wParam));
}

bool CUpData_Thread::BeginTick(UINT id, int& tick, int& quietAttempts) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (!m_bTimerRunning.load() || id != m_nTimerId) return false;
  m_bInTick = true;
  tick = m_nTicks.load();
  quietAttempts = m_nQuietAttempts;
  return true;
}

void CUpData_Thread::EndTick() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_bInTick = false;
  }
  m_tickEnded.notify_all();
}

void CUpData_Thread::Report(BOOL result) { PostMessage(m_owner, WM_UPDATE_RESULT, 0, result); }

// Quiet attempts until one succeeds; the last attempt reports its own
// failure (message box or status text) and its result either way.
void CUpData_Thread::OnTimer(UINT id) {
  int tick = 0;
  int quietAttempts = 0;
  if (!BeginTick(id, tick, quietAttempts)) return;
  const bool last = tick >= quietAttempts;
  if (last) StopTimer();
  const BOOL result = m_connector ? m_connector(last ? FALSE : TRUE) : FALSE;
  m_nResult = result;
  m_nTicks = tick + 1;
  if (!last && result) StopTimer();
  if (last || result) Report(result);
  EndTick();
}
