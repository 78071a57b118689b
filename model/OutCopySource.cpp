/*
 * Marks one of eight outputs as the copy source; a new source unmarks the old one, and a negative
 * one clears every mark.
 */
#include "model/OutCopySource.h"

COutCopySource g_OutCopySource;

void COutCopySource::Reset() {
  m_nSource = -1;
  for (int& mark : m_anMarked) mark = 0;
}

void COutCopySource::SetSource(int output) {
  if (output < 0) {
    Reset();
    return;
  }
  if (output >= 8) return;
  if (m_nSource >= 0) m_anMarked[m_nSource] = 0;
  m_anMarked[output] = 1;
  m_nSource = output;
}
