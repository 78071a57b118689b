/*
 * Keeps lit and last-drawn states of the twelve lamp segments and the layout that places each
 * segment.
 */
#include "LampSegments.h"

namespace {
constexpr int kSegmentsAcross = 13;
constexpr int kLevelMask = 0x0F;
constexpr int kBarKeepsFrom = 10;
}  // namespace

bool CLampSegments::SetLevel(int flags) {
  m_lit[11] = (flags & 0x10) != 0;
  m_lit[10] = (flags & 0x20) != 0;
  m_lit[9] = (flags & 0x40) != 0;
  const int level = flags & kLevelMask;
  // Levels 10-15 leave the bar segments untouched, while the three indicator bits still apply.
  if (level < kBarKeepsFrom) {
    for (int i = 0; i < kBarCount; ++i) m_lit[i] = i < level;
  }
  if (m_lit == m_drawn && !m_dirty) return false;
  m_drawn = m_lit;
  m_dirty = false;
  return true;
}

void CLampSegments::Clear() {
  m_lit.fill(false);
  m_drawn.fill(false);
  m_dirty = true;
}

void CLampSegments::Layout(const QRect& client) {
  m_client = client;
  m_segmentWidth = client.width() / kSegmentsAcross;
}

QRect CLampSegments::PaintedRect(int segment) const {
  // Traced with client width 130, so the segment width is 10: segment 2 starts at left + 22 and is
  // painted from left + 23, 9 wide.
  const int left = m_client.left() + segment * (m_segmentWidth + 1);
  return QRect(left + 1, m_client.top(), m_segmentWidth - 1, m_client.height());
}
