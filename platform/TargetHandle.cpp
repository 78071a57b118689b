/*
 * Forwards posts and sends to a raw target pointer, guarded by a mutex, until Detach clears it.
 */
#include "TargetHandle.h"

BOOL CTargetHandle::Post(UINT msg, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The lock is held across the forwarded call, so once Detach returns no Post reaches the old
  // target; a null target gives FALSE.
  return m_target ? m_target->Post(msg, wParam, lParam) : FALSE;
}

LRESULT CTargetHandle::Send(UINT msg, WPARAM wParam, LPARAM lParam) {
  CMessageTarget* target = nullptr;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    target = m_target;
  }
  // Not under the lock: the handler may close the target, which detaches.
  return target ? target->Send(msg, wParam, lParam) : 0;
}

bool CTargetHandle::IsAlive() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_target != nullptr;
}

void CTargetHandle::Detach() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_target = nullptr;
}

TargetHandle UnownedTarget(CMessageTarget& target) {
  // The deleter does nothing, so the shared_ptr never destroys the target.
  return TargetHandle(&target, [](CMessageTarget*) {});
}
