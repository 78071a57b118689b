#include "MessageBoxQueue.h"

#include "MessageBoxRule.h"

#include <utility>

CMessageBoxQueue& CMessageBoxQueue::Instance() {
  static CMessageBoxQueue queue;
  return queue;
}

// Every way of ending the box (each button, Escape, its close box, its
// timer) gives the same answer.
bool CMessageBoxQueue::IsNotice(UINT type) {
  const MessageBoxRule& rule = MessageBoxRuleOf(type);
  for (const MessageBoxButton& button : rule.buttons) {
    if (button.answer != rule.closeAnswer) return false;
  }
  return true;
}

int CMessageBoxQueue::Show(MessageBoxRequest request, const OwnerSource& owner) {
  if (m_open > 0 && IsNotice(request.type)) {
    const int answer = MessageBoxRuleOf(request.type).closeAnswer;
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
