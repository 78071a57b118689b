/*
 * Range tests, counting and intersection over the four inclusive bounds.
 */
#include "CellRange.h"

#include <algorithm>

void CCellRange::Set(int minRow, int minCol, int maxRow, int maxCol) {
  *this = CCellRange(minRow, minCol, maxRow, maxCol);
}

bool CCellRange::IsValid() const {
  return m_nMinRow >= 0 && m_nMinCol >= 0 && m_nMaxRow >= 0 && m_nMaxCol >= 0 && m_nMinRow <= m_nMaxRow &&
         m_nMinCol <= m_nMaxCol;
}

bool CCellRange::InRange(int row, int col) const {
  return row >= m_nMinRow && row <= m_nMaxRow && col >= m_nMinCol && col <= m_nMaxCol;
}

long long CCellRange::Count() const {
  if (!IsValid()) return 0;
  // The first factor is widened, so the product is computed in long long.
  return static_cast<long long>(m_nMaxRow - m_nMinRow + 1) * (m_nMaxCol - m_nMinCol + 1);
}

CCellRange CCellRange::Intersect(const CCellRange& other) const {
  // Disjoint ranges come out inverted, e.g. rows 0..2 and 5..6 give 5..2, which Count reports as
  // 0.
  return CCellRange(std::max(m_nMinRow, other.m_nMinRow), std::max(m_nMinCol, other.m_nMinCol),
                    std::min(m_nMaxRow, other.m_nMaxRow), std::min(m_nMaxCol, other.m_nMaxCol));
}
