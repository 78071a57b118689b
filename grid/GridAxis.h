// One axis of the grid's layout (the rows or the columns): the sizes in
// pixels, how many of them are fixed, the scroll position (a pixel offset
// into the non-fixed part) and the client extent. Fixed cells never
// scroll; the non-fixed ones start at the first one the scroll position
// has not passed. A plain value over the grid's size array, so the layout
// rules are tested without a window.
#pragma once

#include <span>

class CGridAxis {
public:
  CGridAxis(std::span<const int> sizes, int fixedCount, int scrollPos, int clientExtent);

  int Count() const { return static_cast<int>(m_sizes.size()); }
  int FixedCount() const { return m_fixed; }
  int Size(int index) const { return m_sizes[static_cast<size_t>(index)]; }
  int ScrollPos() const { return m_scrollPos; }
  int ClientExtent() const { return m_client; }
  // Sum over the fixed cells, and over all cells.
  int FixedExtent() const;
  int VirtualExtent() const;

  // The first non-fixed index shown: indexes are passed while their running
  // sum stays below the scroll position and the index is not the last one,
  // so a position inside a cell shows the next one at the edge. Equals the
  // count when there are no non-fixed cells.
  int FirstScrolled() const;

  // The last index shown from FirstScrolled on, adding sizes from the fixed
  // extent until the client edge is reached (at most the last index), and
  // where its far edge lies (not clipped to the client).
  struct Span {
    int last;
    int end;
  };
  Span Visible() const;
  // As Visible, leaving out a last cell that runs past the client edge
  // (while the last index is above 0).
  int LastFullyVisible() const;

  // The index whose span holds `coord` (a span holds it while it is below
  // the running far edge); -1 for a negative coordinate, for one past the
  // last cell, and for one in the fixed band when fixed cells are not
  // allowed.
  int IndexAt(int coord, bool allowFixed) const;

  // Pixel origin of a cell: fixed cells from 0, non-fixed ones after the
  // fixed band from FirstScrolled on. False for an index out of range or a
  // non-fixed one scrolled out before FirstScrolled. A cell scrolled past
  // the far edge still gets its origin (beyond the client).
  bool Origin(int index, int* origin) const;

  // True when, summing sizes up to and including the index (fixed ones,
  // then from FirstScrolled), the running near edge stays below the client
  // edge at every step: a partly shown cell is visible.
  bool IsVisible(int index) const;

private:
  std::span<const int> m_sizes;
  int m_fixed;
  int m_scrollPos;
  int m_client;
};
