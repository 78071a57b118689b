// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "support/QtRecordingMessageBoxes.h"

#include <algorithm>

// The lock is released before whileOpen runs, so a box that whileOpen itself shows can enter Show
// again on this thread without locking the held mutex twice.
int CRecordingMessageBoxPresenter::Show(const MessageBoxRequest& request) {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_seen.push_back(request);
    // A box shown from inside another's whileOpen finds m_open at 2, which DeepestNesting then
    // reports.
    m_deepest = std::max(m_deepest, ++m_open);
  }
  if (whileOpen) whileOpen(request);
  std::lock_guard<std::mutex> lock(m_mutex);
  --m_open;
  if (m_answers.empty()) return TimedOutAnswer(request.type);
  // Queued answers are used first in, first out.
  const int answer = m_answers.front();
  m_answers.pop_front();
  return answer;
}

std::vector<MessageBoxRequest> CRecordingMessageBoxPresenter::Seen() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_seen;
}

std::vector<std::string> CRecordingMessageBoxPresenter::Texts() const {
  std::vector<std::string> texts;
  for (const MessageBoxRequest& request : Seen()) texts.push_back(request.text);
  return texts;
}

void CRecordingMessageBoxPresenter::Answer(int answer) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_answers.push_back(answer);
}

void CRecordingMessageBoxPresenter::Clear() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_seen.clear();
  m_answers.clear();
  // Boxes still open at a Clear keep their depth as the new baseline.
  m_deepest = m_open;
}

int CRecordingMessageBoxPresenter::DeepestNesting() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_deepest;
}
#endif
