// One message posted to a target after a pause, from a thread of its own,
// so the thread that asked for it goes on at once (the window thread never
// sleeps for a device's pause). Cancel, a new Start or the destructor ends
// the wait at once; the message is then not posted, unless its pause was
// over already (the receiver checks that it still wants it).
#pragma once

#include "Event.h"
#include "TargetHandle.h"

#include <thread>

class CDelayedPost {
public:
  CDelayedPost() = default;
  ~CDelayedPost();
  CDelayedPost(const CDelayedPost&) = delete;
  CDelayedPost& operator=(const CDelayedPost&) = delete;

  // Posts `msg` to `target` once `delayMs` have passed (a pause already
  // waiting is cancelled first).
  void Start(TargetHandle target, int delayMs, UINT msg, WPARAM wParam = 0, LPARAM lParam = 0);
  void Cancel();

private:
  CEvent m_cancel{true};
  std::thread m_thread;
};
