// The view's second socket, never connected, whose reads would go to the reply parser.
#include "link/ClientSocket.h"

#include <chrono>
#include <thread>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "platform/Clock.h"

namespace {
// Expiry is strictly after this many milliseconds: stamped at 5000, the time-out is still live at
// 6000 and has expired at 6001.
constexpr std::int64_t kBlockingTimeOutMs = 1000;
constexpr int kSettleMs = 10;
}  // namespace

// Reads nothing and returns 0, so OnReceive never reaches the command object and never sleeps.
int CClientSocket::Receive(BYTE*, int) { return 0; }

void CClientSocket::OnReceive(int /*errorCode*/) {
  // Any arrival ends the pending time-out, before the read and even when no command object is set.
  m_bTimeOutActive = FALSE;
  const int count = Receive(g_abyNetIn, NET_IN_SIZE);
  if (!m_pCommand) return;
  if (count > 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(kSettleMs));
    m_pCommand->OnNetData(count);
  }
}

void CClientSocket::SetTimeOut() {
  m_nTimeOutStart = GetClock().NowMs();
  m_bTimeOutActive = TRUE;
}

void CClientSocket::KillTimeOut() { m_bTimeOutActive = FALSE; }

BOOL CClientSocket::IsTimeOutExpired() const {
  return m_bTimeOutActive && GetClock().NowMs() - m_nTimeOutStart > kBlockingTimeOutMs;
}
