/*
 * Orders message boxes. m_open counts the boxes on screen plus the live CHold guards. While m_open
 * is above zero, a notice (a type whose every ending gives the same answer) is queued and its
 * answer is returned at once. Any other box shows immediately, even over an open one. Queued
 * notices show one at a time once the count falls back to zero.
 */
#include "shell/MessageBoxQueue.h"

#include "shell/MessageBoxRules.h"

#include <utility>

CMessageBoxQueue& CMessageBoxQueue::Instance() {
  static CMessageBoxQueue queue;
  return queue;
}

bool CMessageBoxQueue::IsNotice(UINT type) {
  const int answer = CMessageBoxRules::AnswerOf(type, MessageBoxAction::First);
  return answer == CMessageBoxRules::AnswerOf(type, MessageBoxAction::Second) &&
         answer == CMessageBoxRules::AnswerOf(type, MessageBoxAction::Timeout);
}

int CMessageBoxQueue::Show(MessageBoxRequest request, const OwnerSource& owner) {
  // Only notices can be deferred, because every other box's caller needs the real answer before it
  // goes on.
  if (m_open > 0 && IsNotice(request.type)) {
    const int answer = CMessageBoxRules::AnswerOf(request.type, MessageBoxAction::First);
    m_waiting.push_back({std::move(request), owner});
    return answer;
  }
  const int answer = Present(std::move(request), owner);
  ShowWaiting();
  return answer;
}

int CMessageBoxQueue::Present(MessageBoxRequest request, const OwnerSource& owner) {
  if (owner) request.owner = owner();
  ++m_open;
  const int answer = GetMessageBoxPresenter().Show(request);
  --m_open;
  return answer;
}

// In the order raised; a notice raised while one of them shows waits behind them.
void CMessageBoxQueue::ShowWaiting() {
  while (m_open == 0 && !m_waiting.empty()) {
    WaitingBox next = std::move(m_waiting.front());
    m_waiting.pop_front();
    Present(std::move(next.request), next.owner);
  }
}

CMessageBoxQueue::CHold::CHold(CMessageBoxQueue& queue) : m_queue(queue) { ++m_queue.m_open; }

CMessageBoxQueue::CHold::~CHold() {
  --m_queue.m_open;
  m_queue.ShowWaiting();
}
