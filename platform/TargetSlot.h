// A handle that one thread may replace while others read it (a link's
// notify target, the main view's handle): readers take a copy, so the target
// stays reachable for the post they make even if it is replaced meanwhile.
#pragma once

#include "TargetHandle.h"

#include <mutex>

class CTargetSlot {
public:
  CTargetSlot() = default;
  CTargetSlot(const CTargetSlot&) = delete;
  CTargetSlot& operator=(const CTargetSlot&) = delete;

  void Set(TargetHandle target) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_target = std::move(target);
  }
  TargetHandle Get() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_target;
  }
  explicit operator bool() const { return Get() != nullptr; }

private:
  mutable std::mutex m_mutex;
  TargetHandle m_target;
};

inline BOOL PostMessage(const CTargetSlot& slot, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return PostMessage(slot.Get(), msg, wParam, lParam);
}
