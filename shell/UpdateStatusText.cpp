/*
 * Keeps one process-wide queue of status texts for the bound dialog; TakeText hands them back one
 * per posted message, oldest first.
 */
#include "shell/UpdateStatusText.h"

CUpdateStatusText& CUpdateStatusText::Instance() {
  static CUpdateStatusText instance;
  return instance;
}

void CUpdateStatusText::Bind(std::shared_ptr<CMessageTarget> dialog) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_dialog = std::move(dialog);
  m_texts.clear();
}

void CUpdateStatusText::SetText(const std::string& utf8) {
  std::shared_ptr<CMessageTarget> dialog;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_dialog) return;
    m_texts.push_back(utf8);
    dialog = m_dialog;
  }
  // The pointer copied under the lock keeps the target alive for this post even if Bind replaces
  // it meanwhile.
  dialog->Post(WM_UPDATE_TIP, 0, 0);
}

bool CUpdateStatusText::TakeText(std::string& text) {
  std::lock_guard<std::mutex> lock(m_mutex);
  if (m_texts.empty()) return false;
  text = std::move(m_texts.front());
  m_texts.pop_front();
  return true;
}
