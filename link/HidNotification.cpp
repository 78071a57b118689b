// The HID backend's arrival and removal notices, kept for the window thread.
#include "link/HidNotification.h"

// Unregister runs first, so the earlier inbox is closed before the new listener exists. The lambda
// holds its own shared pointer to the inbox, so a call from the backend never touches m_mutex or
// this object.
void CHidNotification::Register(CHidBackend& backend, TargetHandle target, UINT msg) {
  Unregister();
  auto inbox = std::make_shared<Inbox>();
  inbox->target = std::move(target);
  inbox->msg = msg;
  const int id = backend.AddListener([inbox](HidEvent event, const HidDeviceInfo& info) {
    std::lock_guard<std::mutex> lock(inbox->mutex);
    // Once Unregister has closed the inbox, a late call queues nothing and posts nothing.
    if (!inbox->open) return;
    inbox->notices.emplace_back(event, info);
    PostMessage(inbox->target, inbox->msg, 0, 0);
  });
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pBackend = &backend;
  m_nId = id;
  m_inbox = std::move(inbox);
}

void CHidNotification::Unregister() {
  CHidBackend* backend = nullptr;
  int id = -1;
  std::shared_ptr<Inbox> inbox;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    backend = m_pBackend;
    id = m_nId;
    inbox = std::move(m_inbox);
    m_pBackend = nullptr;
    m_nId = -1;
  }
  // The inbox is closed outside m_mutex, under its own mutex only.
  if (inbox) {
    // A listener call already under way finds the inbox closed.
    std::lock_guard<std::mutex> lock(inbox->mutex);
    inbox->open = false;
    inbox->notices.clear();
  }
  if (backend) backend->RemoveListener(id);
}

bool CHidNotification::IsRegistered() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pBackend != nullptr;
}

std::vector<CHidNotification::Notice> CHidNotification::TakeNotices() {
  std::shared_ptr<Inbox> inbox;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copied pointer keeps the inbox alive while draining, even if Unregister runs meanwhile.
    inbox = m_inbox;
  }
  std::vector<Notice> notices;
  if (!inbox) return notices;
  std::lock_guard<std::mutex> lock(inbox->mutex);
  notices.assign(inbox->notices.begin(), inbox->notices.end());
  inbox->notices.clear();
  return notices;
}
