// What a worker thread holds to reach a window or another thread: a shared
// handle, never a raw pointer. A handle made for an object forwards to it
// until the object detaches it (its destructor does), then drops every post
// and answers every send with 0, so a notice that comes late can never reach
// an object that is gone.
#pragma once

#include "MessageTarget.h"

#include <memory>
#include <mutex>

class CTargetHandle : public CMessageTarget {
public:
  explicit CTargetHandle(CMessageTarget* target) : m_target(target) {}

  BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override;
  // Sends run on the target's own thread only (the target checks).
  LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool IsAlive() const;
  // From here on nothing reaches the target; waits for a post in progress.
  void Detach();

private:
  mutable std::mutex m_mutex;
  CMessageTarget* m_target;
};

// Shared ownership of a target, as the link and the model keep it.
using TargetHandle = std::shared_ptr<CMessageTarget>;

// A handle for a target that outlives every thread posting to it (a test's
// recorder, a queue owned by the object that owns the threads).
TargetHandle UnownedTarget(CMessageTarget& target);

inline BOOL PostMessage(const TargetHandle& target, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0) {
  return PostMessage(target.get(), msg, wParam, lParam);
}
