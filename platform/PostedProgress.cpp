/*
 * Stores the bar's numbers atomically, then posts each change to the window handle through
 * Announce, so any thread may move the bar and the window repaints from its own message queue.
 */
#include "PostedProgress.h"

#include <algorithm>

void CPostedProgress::SetRange(int lower, int upper) {
  m_lower.store(lower);
  m_upper.store(upper);
  m_pos.store(lower);
  Announce(PBM_SETRANGE, static_cast<WPARAM>(lower), static_cast<LPARAM>(upper));
}

BOOL CPostedProgress::SetPos(int pos) {
  pos = std::min(pos, m_upper.load());
  m_pos.store(pos);
  return Announce(PBM_SETPOS, static_cast<WPARAM>(pos), 0);
}

int CPostedProgress::SetStep(int step) {
  const int old = m_step.exchange(step);
  Announce(PBM_SETSTEP, static_cast<WPARAM>(step), 0);
  return old;
}

int CPostedProgress::StepIt() {
  int old = m_pos.load();
  int next = 0;
  do {
    // compare_exchange_weak reloads old when another thread moved the position first, so the step
    // always lands on the latest value; for example position 95, step 10 and upper 100 gives 100.
    next = std::min(old + m_step.load(), m_upper.load());
  } while (!m_pos.compare_exchange_weak(old, next));
  Announce(PBM_STEPIT, 0, 0);
  return old;
}

BOOL CPostedProgress::Announce(UINT msg, WPARAM wParam, LPARAM lParam) const {
  return PostMessage(m_window.get(), msg, wParam, lParam);
}
