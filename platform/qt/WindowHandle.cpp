/*
 * Lets other threads reach a window that may be destroyed: a mutex guards the pointer, which the
 * window's destructor clears through Detach.
 */
#include "WindowHandle.h"

#include "Window.h"

BOOL CWindowHandle::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_window ? m_window->Post(msg, wParam, lParam) : FALSE;
}

LRESULT CWindowHandle::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  CWindow* window = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only the pointer is copied under the lock; the handler runs unlocked, so it may use this
    // handle again without deadlocking.
    window = m_window;
  }
  return window ? window->Send(msg, wParam, lParam) : 0;
}

bool CWindowHandle::IsAlive() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_window != nullptr;
}

void CWindowHandle::Detach() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_window = nullptr;
}
