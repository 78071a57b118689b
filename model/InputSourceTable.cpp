/*
 * Keeps a row of 0/1 flags saying which of the seven source slots may be chosen, plus the current
 * source. SelectChannel and TakeSelection copy one row of the mode's table into m_anAvail. They
 * then drop the current source to none if the new row does not offer it. A channel outside the
 * mode's rows, or an unknown mode, copies nothing, so the row copied before stays in force.
 */
#include "model/InputSourceTable.h"

#include "protocol/SystemLayout.h"

#include <algorithm>

CInputSourceTable g_InputSourceTable;

namespace {

// Rows: music channel; columns: source 0-6; 1 = the source may be chosen.
const int kMode0[6][INPUT_SOURCE_COUNT] = {{0, 1, 1, 1, 1, 1, 1}, {1, 0, 1, 1, 0, 0, 1}, {1, 1, 0, 0, 1, 1, 1},
                                           {1, 1, 0, 0, 1, 1, 1}, {1, 0, 1, 1, 0, 1, 1}, {1, 0, 1, 1, 1, 0, 1}};
const int kMode1[5][INPUT_SOURCE_COUNT] = {
    {0, 1, 1, 1, 1, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 1, 0, 1}, {1, 0, 0, 0, 1, 0, 1}, {1, 0, 1, 1, 0, 0, 1}};
const int kMode2[4][INPUT_SOURCE_COUNT] = {
    {0, 1, 1, 1, 0, 0, 1}, {1, 0, 1, 0, 0, 0, 1}, {1, 1, 0, 0, 0, 0, 1}, {1, 0, 0, 0, 0, 0, 1}};

}  // namespace

int CInputSourceTable::RowCount(int mode) {
  switch (mode) {
    case 0: return 6;
    case 1: return 5;
    case 2: return 4;
    default: return 0;
  }
}

void CInputSourceTable::Init() {
  m_nCurSource = INPUT_SOURCE_NONE;
  CopyRowMode0(0);
}

void CInputSourceTable::CopyRow(const int (*table)[INPUT_SOURCE_COUNT], int rows, int channel) {
  if (channel < 0 || channel >= rows) return;
  std::copy(table[channel], table[channel] + INPUT_SOURCE_COUNT, m_anAvail);
}

void CInputSourceTable::CopyRowMode0(int channel) { CopyRow(kMode0, 6, channel); }
void CInputSourceTable::CopyRowMode1(int channel) { CopyRow(kMode1, 5, channel); }
void CInputSourceTable::CopyRowMode2(int channel) { CopyRow(kMode2, 4, channel); }

BOOL CInputSourceTable::SelectChannel(int channel, int mode) {
  switch (mode) {
    case 0: CopyRowMode0(channel); break;
    case 1: CopyRowMode1(channel); break;
    case 2: CopyRowMode2(channel); break;
    default: break;
  }
  // Slot 6 (none) is 1 in every row of all three tables, so a current source of none always passes
  // and only a real source 0-5 can be dropped here.
  if (!IsAvailable(m_nCurSource)) {
    m_nCurSource = INPUT_SOURCE_NONE;
    return FALSE;
  }
  return TRUE;
}

BYTE CInputSourceTable::TakeSelection(int channel, int mode, int sourceByte) {
  SelectChannel(channel, mode);
  // The byte SYS_SOURCE_NONE maps to slot 6; any other byte outside 0-6 also ends as none through
  // SetCurrentSource's range check.
  SetCurrentSource(sourceByte == SYS_SOURCE_NONE ? INPUT_SOURCE_NONE : sourceByte);
  // The button never shows a source the menu does not offer.
  if (!IsAvailable(m_nCurSource)) m_nCurSource = INPUT_SOURCE_NONE;
  // Slot 6 goes back out as SYS_SOURCE_NONE, while a kept source 0-5 goes out as that same byte,
  // so the caller's system byte and this table agree.
  return m_nCurSource == INPUT_SOURCE_NONE ? SYS_SOURCE_NONE : static_cast<BYTE>(m_nCurSource);
}

void CInputSourceTable::SetCurrentSource(int source) {
  m_nCurSource = (source >= 0 && source < INPUT_SOURCE_COUNT) ? source : INPUT_SOURCE_NONE;
}

BOOL CInputSourceTable::IsAvailable(int source) const {
  if (source < 0 || source >= INPUT_SOURCE_COUNT) return FALSE;
  return m_anAvail[source] != 0;
}
