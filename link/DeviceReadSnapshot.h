// What the program held before a read of the device's data began: taken as
// the read starts and given back whole when the link closes before the
// read is in, so the program holds either what it held or all the device
// sent, never a mix of the two that a file could keep (the working name
// and the roles of the device over the program's own channel records), nor
// an input selection the pages never showed.
#pragma once

#include <array>

#include "model/DataDefine.h"
#include "model/InputSourceTable.h"
#include "protocol/PresetImage.h"

class CDeviceReadSnapshot {
public:
  // Both under g_csSendQueue, where the link's thread stores what replies carry.
  void Take();
  void Restore() const;

private:
  PresetImage m_current{};
  std::array<PresetImage, STORED_PRESET_COUNT> m_stored{};
  std::array<BYTE, SYS_DATA_SIZE> m_sys{};
  std::array<BYTE, MODE_DATA_SIZE> m_mode{};
  int m_nCurInCh = 0;
  int m_nInMode = 0;
  int m_bMapLock = 0;
  // The mixer source and what the current input may take: the device's
  // status changes them while the read runs.
  CInputSourceTable m_sourceTable;
};
