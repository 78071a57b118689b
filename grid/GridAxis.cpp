/*
 * Every query walks the size array again: fixed cells are summed from 0, non-fixed ones from
 * FirstScrolled after the fixed band. The axis holds a span, so the size array must outlive it.
 */
#include "GridAxis.h"

#include <algorithm>

// Clamping keeps the fixed loops inside the array: a fixed count of 5 on 3 sizes becomes 3, and a
// negative one becomes 0.
CGridAxis::CGridAxis(std::span<const int> sizes, int fixedCount, int scrollPos, int clientExtent)
    : m_sizes(sizes),
      m_fixed(std::clamp(fixedCount, 0, static_cast<int>(sizes.size()))),
      m_scrollPos(scrollPos),
      m_client(clientExtent) {}

int CGridAxis::FixedExtent() const {
  int sum = 0;
  for (int i = 0; i < m_fixed; ++i) sum += Size(i);
  return sum;
}

int CGridAxis::VirtualExtent() const {
  int sum = 0;
  for (int size : m_sizes) sum += size;
  return sum;
}

int CGridAxis::FirstScrolled() const {
  int index = m_fixed;
  int sum = 0;
  // Take sizes {10, 20, 30}, one fixed, scroll 25: index 1 is passed (sum 20), then the loop stops
  // at 2 because it is the last index.
  while (sum < m_scrollPos && index < Count() - 1) {
    sum += Size(index);
    ++index;
  }
  return index;
}

CGridAxis::Span CGridAxis::Visible() const {
  int end = FixedExtent();
  int index = FirstScrolled();
  for (; end < m_client && index < Count(); ++index) end += Size(index);
  // The loop leaves index one past the last cell added, hence index - 1; when the fixed band
  // already fills the client, last is FirstScrolled - 1.
  return Span{std::min(index - 1, Count() - 1), end};
}

int CGridAxis::LastFullyVisible() const {
  const Span span = Visible();
  if (span.end > m_client && span.last > 0) return span.last - 1;
  return span.last;
}

int CGridAxis::IndexAt(int coord, bool allowFixed) const {
  if (coord < 0) return -1;
  const int fixedExtent = FixedExtent();
  if (coord < fixedExtent) {
    if (!allowFixed) return -1;
    int edge = 0;
    for (int i = 0; i < m_fixed; ++i) {
      edge += Size(i);
      if (coord < edge) return i;
    }
    return -1;
  }
  int edge = fixedExtent;
  // Non-fixed coordinates are matched from FirstScrolled on, so cells scrolled off the near edge
  // are never returned.
  for (int i = FirstScrolled(); i < Count(); ++i) {
    edge += Size(i);
    if (coord < edge) return i;
  }
  return -1;
}

bool CGridAxis::Origin(int index, int* origin) const {
  if (index < 0 || index >= Count()) return false;
  int pos = 0;
  if (index < m_fixed) {
    for (int i = 0; i < index; ++i) pos += Size(i);
  } else {
    const int first = FirstScrolled();
    if (index < first) return false;
    pos = FixedExtent();
    for (int i = first; i < index; ++i) pos += Size(i);
  }
  if (origin) *origin = pos;
  return true;
}

bool CGridAxis::IsVisible(int index) const {
  if (index < 0 || index >= Count()) return false;
  int edge = 0;
  const int fixedEnd = std::min(index + 1, m_fixed);
  for (int i = 0; i < fixedEnd; ++i) {
    if (edge >= m_client) return false;
    edge += Size(i);
  }
  if (index < m_fixed) return true;
  const int first = FirstScrolled();
  if (index < first) return false;
  for (int i = first; i <= index; ++i) {
    if (edge >= m_client) return false;
    edge += Size(i);
  }
  return true;
}
