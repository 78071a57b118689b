// The twelve segments of a level lamp without a window: segments 0-8 are a
// level bar, 9-11 three separate indicators. Knows which segments a level
// byte lights, whether that changes what was last drawn, and where each
// segment lies in the lamp.
#pragma once

#include <QRect>

#include <array>

class CLampSegments {
public:
  static constexpr int kCount = 12;
  static constexpr int kBarCount = 9;

  // The device's level byte: the low four bits n = 0-9 light bar segments
  // 0 .. n-1 and darken the rest (10-15 leave the bar as it is); bit 0x40
  // lights segment 9, 0x20 segment 10, 0x10 segment 11. True when the lamp
  // must be drawn again (a segment differs from the last drawing, or the
  // lamp was cleared); the new states then count as drawn.
  bool SetLevel(int flags);
  // All segments off; the next level is drawn whatever it is.
  void Clear();
  bool IsLit(int segment) const { return m_lit[segment]; }
  bool IsDirty() const { return m_dirty; }

  // Segment size from the client size: width / 13 by the full height.
  void Layout(const QRect& client);
  // Segment i starts at left + i * (width + 1); its left column stays
  // unpainted, so the painted part is one pixel narrower.
  QRect PaintedRect(int segment) const;

private:
  std::array<bool, kCount> m_lit{};
  std::array<bool, kCount> m_drawn{};
  bool m_dirty = true;
  QRect m_client;
  int m_segmentWidth = 0;
};
