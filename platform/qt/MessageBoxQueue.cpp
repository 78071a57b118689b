#include "MessageBoxQueue.h"

#include "MessageBoxRule.h"
#include "PersonWaitCheck.h"

#include "platform/NoPersonWaitLocks.h"

#include <QCoreApplication>
#include <QTimer>

#include <utility>

namespace {
// How often a notice asked under a lock looks again whether it is released
// (the window thread let it go as soon as its own step ended).
constexpr int kUnlockedAgainMs = 50;
}  // namespace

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
  if (!CPersonWaitCheck::MayWait("message box \"" + request.text + "\"")) {
    return AnswerUnderLock(std::move(request), owner);
  }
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

// Under the lock the box would stop the link until it is answered: a
// notice shows later, posted, once the lock has been let go; a question
// cannot wait, and nobody agreed to anything.
int CMessageBoxQueue::AnswerUnderLock(MessageBoxRequest request, const OwnerSource& owner) {
  const int answer = MessageBoxRuleOf(request.type).closeAnswer;
  if (IsNotice(request.type)) ShowOnceUnlocked({std::move(request), owner});
  return answer;
}

void CMessageBoxQueue::ShowOnceUnlocked(const WaitingBox& box) {
  QCoreApplication* application = QCoreApplication::instance();
  if (!application) return;
  QTimer::singleShot(kUnlockedAgainMs, application, [this, box] {
    if (CNoPersonWaitLocks::HeldByThisThread()) return ShowOnceUnlocked(box);
    Show(box.request, box.owner);
  });
}

CMessageBoxQueue::CHold::CHold(CMessageBoxQueue& queue) : m_queue(queue) { ++m_queue.m_open; }

CMessageBoxQueue::CHold::~CHold() {
  --m_queue.m_open;
  m_queue.ShowWaiting();
}
