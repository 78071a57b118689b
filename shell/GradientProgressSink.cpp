/*
 * Each call copies the bound state under the mutex and then acts on that copy unlocked; with no
 * state bound, the setters do nothing and the getters return 0.
 */
#include "shell/GradientProgressSink.h"

#include <algorithm>

void CGradientProgressSink::Bind(std::shared_ptr<CPostedProgress> state) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_state = std::move(state);
}

// The returned copy keeps the state alive for the caller even if Bind replaces or clears it
// meanwhile.
std::shared_ptr<CPostedProgress> CGradientProgressSink::State() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_state;
}

void CGradientProgressSink::SetRange(int lower, int upper) {
  if (auto state = State()) state->SetRange(lower, upper);
}

void CGradientProgressSink::SetPos(int pos) {
  auto state = State();
  if (!state) return;
  // The bar clamps to its upper bound; compare what it would store.
  if (std::min(pos, state->GetUpper()) == state->GetPos()) return;
  // With upper 100 and 100 stored, a pos of 150 gives min 100, so nothing is set or posted.
  state->SetPos(pos);
}

int CGradientProgressSink::GetPos() const {
  auto state = State();
  return state ? state->GetPos() : 0;
}

int CGradientProgressSink::GetUpper() const {
  auto state = State();
  return state ? state->GetUpper() : 0;
}
