// The colours a coloured list keeps for its cells: an ordered list of
// {row, column, colour} entries, one per column (row -1) or per cell. A
// setter replaces the entry of the same column or cell, so a second colour
// for it takes effect; lookups take the matching entry.
#pragma once

#include "platform/WinTypes.h"

#include <optional>
#include <vector>

class CCellColourList {
public:
  struct Entry {
    int row = -1;
    int column = 0;
    COLORREF colour = 0;
    bool operator==(const Entry&) const = default;
  };

  void SetColumn(int column, COLORREF colour) { Set(-1, column, colour); }
  void SetCell(int row, int column, COLORREF colour) { Set(row, column, colour); }
  std::optional<COLORREF> FindColumn(int column) const { return Find(-1, column); }
  std::optional<COLORREF> FindCell(int row, int column) const { return Find(row, column); }
  const std::vector<Entry>& Entries() const { return m_entries; }
  void Clear() { m_entries.clear(); }

private:
  void Set(int row, int column, COLORREF colour);
  std::optional<COLORREF> Find(int row, int column) const;

  std::vector<Entry> m_entries;
};
