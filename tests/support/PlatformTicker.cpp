/*
 * A worker thread's timer callback raises a mutex-guarded tick count and wakes every waiter.
 * WaitMore takes its target from the count at the moment of the call, so only ticks after it
 * count.
 */
#include "support/PlatformTicker.h"

#include "platform/Messages.h"

#include <chrono>

namespace {

constexpr UINT kTimerId = 1;
constexpr auto kHangBound = std::chrono::seconds(30);

}  // namespace

CPlatformTicker::CPlatformTicker(int periodMs)
    : m_thread([this](UINT msg, WPARAM, LPARAM) {
        if (msg != WM_TIMER) return;
        {
          std::lock_guard<std::mutex> lock(m_mutex);
          ++m_ticks;
        }
        m_ticked.notify_all();
      }) {
  m_thread.Start();
  // A period of zero or less becomes 1 ms.
  m_thread.SetThreadTimer(kTimerId, static_cast<UINT>(periodMs > 0 ? periodMs : 1));
}

CPlatformTicker::~CPlatformTicker() {
  m_thread.KillThreadTimer(kTimerId);
  m_thread.Stop();
}

int CPlatformTicker::Ticks() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ticks;
}

bool CPlatformTicker::WaitMore(int count) {
  std::unique_lock<std::mutex> lock(m_mutex);
  const int target = m_ticks + count;
  return m_ticked.wait_for(lock, kHangBound, [&] { return m_ticks >= target; });
}
