// HID arrival and removal notices for a window: the backend's listener runs
// on whatever thread the backend announces on, so it only queues the notice
// and posts a message; the window's handler takes the queued notices on its
// own thread. The registration ends with the object, and no notice is posted
// after Unregister has returned.
#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/HidBackend.h"
#include "platform/TargetHandle.h"

class CHidNotification {
public:
  using Notice = std::pair<HidEvent, HidDeviceInfo>;

  CHidNotification() = default;
  ~CHidNotification() { Unregister(); }
  CHidNotification(const CHidNotification&) = delete;
  CHidNotification& operator=(const CHidNotification&) = delete;

  // Replaces an earlier registration. Each notice posts `msg` to `target`.
  void Register(CHidBackend& backend, TargetHandle target, UINT msg);
  void Unregister();
  bool IsRegistered() const;
  // The notices queued so far, oldest first.
  std::vector<Notice> TakeNotices();

private:
  struct Inbox {
    std::mutex mutex;
    std::deque<Notice> notices;
    TargetHandle target;
    UINT msg = 0;
    bool open = true;
  };

  mutable std::mutex m_mutex;
  CHidBackend* m_pBackend = nullptr;
  int m_nId = -1;
  std::shared_ptr<Inbox> m_inbox;
};
