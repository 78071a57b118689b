// Which input sources may be chosen for the current music channel and
// input mode.
#pragma once

#include "platform/WinTypes.h"

constexpr int INPUT_SOURCE_COUNT = 7;  // sources 0-5, 6 = none
constexpr int INPUT_SOURCE_NONE = 6;
constexpr int INPUT_MODE_COUNT = 3;

class CInputSourceTable {
public:
  CInputSourceTable() { Init(); }

  void Init();
  BOOL SelectChannel(int channel, int mode);
  void CopyRowMode0(int channel);
  void CopyRowMode1(int channel);
  void CopyRowMode2(int channel);

  // The current input, mode and mixer-source byte as the device or a file
  // gives them (255: none): the availability follows the input, so the
  // input is never offered as its own source. A source the input cannot
  // take stands as none. Returns the source byte that now stands, for the
  // caller's system bytes; nothing is sent for it.
  BYTE TakeSelection(int channel, int mode, int sourceByte);

  int GetCurrentSource() const { return m_nCurSource; }
  void SetCurrentSource(int source);  // out of range gives none
  BOOL IsAvailable(int source) const;
  const int* Availability() const { return m_anAvail; }

  static int RowCount(int mode);  // 6, 5 or 4; 0 for an unknown mode

private:
  void CopyRow(const int (*table)[INPUT_SOURCE_COUNT], int rows, int channel);

  int m_nCurSource = INPUT_SOURCE_NONE;
  int m_anAvail[INPUT_SOURCE_COUNT] = {};
};

extern CInputSourceTable g_InputSourceTable;
