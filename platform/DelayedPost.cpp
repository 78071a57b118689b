/*
 * Runs each pause on its own thread and waits on the cancel event instead of sleeping, so Cancel
 * can end the wait early.
 */
#include "DelayedPost.h"

#include <utility>

#include "ThreadName.h"

CDelayedPost::~CDelayedPost() { Cancel(); }

void CDelayedPost::Start(TargetHandle target, int delayMs, UINT msg, WPARAM wParam, LPARAM lParam) {
  Cancel();
  // The cancel event is manual-reset and stays set after Cancel, so it must be cleared before the
  // new wait.
  m_cancel.Reset();
  m_thread = std::thread([this, target = std::move(target), delayMs, msg, wParam, lParam] {
    NameThisThread("ktv-post-later");
    // A wait that ends with the event set means the pause was cancelled, and nothing is posted.
    if (m_cancel.Wait(static_cast<DWORD>(delayMs > 0 ? delayMs : 0))) return;
    PostMessage(target, msg, wParam, lParam);
  });
}

void CDelayedPost::Cancel() {
  m_cancel.Set();
  // Joining before returning keeps the thread from using this object after the destructor has run.
  if (m_thread.joinable()) m_thread.join();
}
