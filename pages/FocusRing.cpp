/*
 * Walks an ordered list of field ids forwards or backwards, skipping those the caller's predicate
 * says are hidden.
 */
#include "pages/FocusRing.h"

#include <algorithm>
#include <stdexcept>

CFocusRing::CFocusRing(std::vector<int> ids) : m_ids(std::move(ids)) {
  // Next and Previous end on front(), so an empty list is refused here.
  if (m_ids.empty()) throw std::invalid_argument("CFocusRing: a ring needs at least one field");
}

int CFocusRing::PositionOf(int id) const {
  const auto it = std::find(m_ids.begin(), m_ids.end(), id);
  // An unknown id counts as position 0, so Next then searches from the second entry.
  return it == m_ids.end() ? 0 : static_cast<int>(it - m_ids.begin());
}

bool CFocusRing::Contains(int id) const { return std::find(m_ids.begin(), m_ids.end(), id) != m_ids.end(); }

int CFocusRing::Next(int id, const IsShown& shown) const {
  const int count = static_cast<int>(m_ids.size());
  for (int p = PositionOf(id) + 1; p < count; ++p) {
    if (shown(m_ids[p])) return m_ids[p];
  }
  return m_ids.front();
}

int CFocusRing::Previous(int id, const IsShown& shown) const {
  const int position = PositionOf(id);
  const int start = position == 0 ? static_cast<int>(m_ids.size()) - 1 : position - 1;
  for (int p = start; p >= 0; --p) {
    if (shown(m_ids[p])) return m_ids[p];
  }
  return m_ids.front();
}
