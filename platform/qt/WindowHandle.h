// A handle through which other threads post to a window without holding a
// pointer to it: once the window is gone, posts are dropped and return FALSE.
#pragma once

#include "platform/MessageTarget.h"

#include <memory>
#include <mutex>

class CWindow;

class CWindowHandle : public CMessageTarget {
public:
  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Only from the window's own thread; 0 when the window is gone.
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool IsAlive() const;

private:
  friend class CWindow;
  explicit CWindowHandle(CWindow* window) : m_window(window) {}
  void Detach();

  mutable std::mutex m_mutex;
  CWindow* m_window;
};
