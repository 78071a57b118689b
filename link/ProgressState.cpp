// A progress bar's range and position, stepped from any thread.
#include "link/ProgressState.h"

#include <algorithm>

void CProgressState::SetRange(int lower, int upper) {
  if (upper < lower) std::swap(lower, upper);
  m_nLower = lower;
  m_nUpper = upper;
  SetPos(m_nPos.load());
}

void CProgressState::SetPos(int pos) { m_nPos = std::clamp(pos, m_nLower.load(), m_nUpper.load()); }
