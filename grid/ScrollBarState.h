// One scroll bar as the grid keeps it: a range, a page and a position that
// never passes max - (page - 1), plus the thumb position while it is
// dragged. A bar shows only while the page does not cover the range.
#pragma once

class CScrollBarState {
public:
  void SetRange(int min, int max);
  void SetPage(int page);
  // Clamped into [min, MaxPos()].
  void SetPos(int pos);
  void SetTrackPos(int pos) { m_trackPos = pos; }

  int Min() const { return m_min; }
  int Max() const { return m_max; }
  // The page as the bar uses it: at most the whole range.
  int Page() const;
  int Pos() const { return m_pos; }
  int TrackPos() const { return m_trackPos; }
  // The highest position the bar accepts.
  int MaxPos() const;
  bool IsShown() const { return m_max > m_min && Page() <= m_max - m_min; }

private:
  void Clamp();

  int m_min = 0;
  int m_max = 0;
  int m_page = 0;
  int m_pos = 0;
  int m_trackPos = 0;
};
