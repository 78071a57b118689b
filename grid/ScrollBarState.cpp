/*
 * Keeps a scroll bar's numbers consistent: SetRange, SetPage and SetPos each clamp the position
 * and the drag position back into [min, MaxPos()].
 */
#include "ScrollBarState.h"

#include <algorithm>

void CScrollBarState::SetRange(int min, int max) {
  m_min = min;
  m_max = std::max(min, max);
  Clamp();
}

void CScrollBarState::SetPage(int page) {
  m_page = std::max(0, page);
  Clamp();
}

void CScrollBarState::SetPos(int pos) {
  m_pos = pos;
  Clamp();
}

int CScrollBarState::Page() const { return std::min(m_page, m_max - m_min + 1); }

// Range 0..99 with page 10 gives 99 - 9 = 90.
int CScrollBarState::MaxPos() const { return std::max(m_min, m_max - std::max(Page() - 1, 0)); }

void CScrollBarState::Clamp() {
  m_pos = std::clamp(m_pos, m_min, MaxPos());
  m_trackPos = std::clamp(m_trackPos, m_min, MaxPos());
}
