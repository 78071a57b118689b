/*
 * Sets and finds colours by a linear scan of the entries, matching row and column exactly.
 */
#include "CellColourList.h"

void CCellColourList::Set(int row, int column, COLORREF colour) {
  for (Entry& entry : m_entries) {
    if (entry.row == row && entry.column == column) {
      entry.colour = colour;
      return;
    }
  }
  // Reached only when no entry matches, so each pair keeps one entry.
  m_entries.push_back({row, column, colour});
}

std::optional<COLORREF> CCellColourList::Find(int row, int column) const {
  for (const Entry& entry : m_entries) {
    if (entry.row == row && entry.column == column) return entry.colour;
  }
  return std::nullopt;
}
