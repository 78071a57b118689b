/*
 * Holds an ordered list of field keys and finds the next or previous key a predicate says is
 * shown, either circling the whole ring or stopping at its ends. Run and Join build key lists, and
 * the constructor refuses an empty one, so front() always exists. RoundFrom returns 0 when the key
 * is unknown or nothing is shown.
 */
#include "platform/qt/FocusRing.h"

#include <algorithm>
#include <stdexcept>

CFocusRing::CFocusRing(std::vector<int> keys, Wrap wrap) : m_keys(std::move(keys)), m_wrap(wrap) {
  if (m_keys.empty()) throw std::invalid_argument("CFocusRing: a ring needs at least one field");
}

std::vector<int> CFocusRing::Run(int first, int count) {
  std::vector<int> keys;
  for (int i = 0; i < count; ++i) keys.push_back(first + i);
  return keys;
}

std::vector<int> CFocusRing::Join(std::vector<int> keys, const std::vector<int>& more) {
  keys.insert(keys.end(), more.begin(), more.end());
  return keys;
}

int CFocusRing::PositionOf(int key) const {
  const auto it = std::find(m_keys.begin(), m_keys.end(), key);
  // An unknown key counts as the first position, so Next then searches from the second key.
  return it == m_keys.end() ? 0 : static_cast<int>(it - m_keys.begin());
}

bool CFocusRing::Contains(int key) const { return std::find(m_keys.begin(), m_keys.end(), key) != m_keys.end(); }

int CFocusRing::RoundFrom(int key, bool forward, const IsShown& shown) const {
  if (!Contains(key)) return 0;
  const int count = static_cast<int>(m_keys.size());
  const int position = PositionOf(key);
  for (int step = 1; step <= count; ++step) {
    // Going backward adds count - step to stay non-negative: position 0, count 3, step 1 gives 2.
    const int p = (position + (forward ? step : count - step)) % count;
    if (shown(m_keys[static_cast<size_t>(p)])) return m_keys[static_cast<size_t>(p)];
  }
  return 0;
}

int CFocusRing::Next(int key, const IsShown& shown) const {
  if (m_wrap == Wrap::ToNextShown) return RoundFrom(key, true, shown);
  const int count = static_cast<int>(m_keys.size());
  for (int p = PositionOf(key) + 1; p < count; ++p) {
    if (shown(m_keys[static_cast<size_t>(p)])) return m_keys[static_cast<size_t>(p)];
  }
  // With nothing shown after the key, the front comes back even when it is not shown.
  return m_keys.front();
}

int CFocusRing::Previous(int key, const IsShown& shown) const {
  if (m_wrap == Wrap::ToNextShown) return RoundFrom(key, false, shown);
  const int position = PositionOf(key);
  // From the front, the search starts at the last key.
  const int start = position == 0 ? static_cast<int>(m_keys.size()) - 1 : position - 1;
  for (int p = start; p >= 0; --p) {
    if (shown(m_keys[static_cast<size_t>(p)])) return m_keys[static_cast<size_t>(p)];
  }
  return m_keys.front();
}
