// What the program held before a read of the device's data began.
#include "link/DeviceReadSnapshot.h"

#include <algorithm>

#include "model/ShellGlobals.h"

// Copies each piece of held state into the snapshot; Restore writes the same pieces back, so a
// piece added here must also be added there.
void CDeviceReadSnapshot::Take() {
  m_current = g_CurPreset;
  std::copy(std::begin(g_Presets), std::end(g_Presets), m_stored.begin());
  std::copy(std::begin(g_SysData), std::end(g_SysData), m_sys.begin());
  std::copy(std::begin(g_ModeData), std::end(g_ModeData), m_mode.begin());
  m_nCurInCh = g_nCurInCh;
  m_nInMode = g_nInMode;
  m_bMapLock = g_bMapLock;
  m_sourceTable = g_InputSourceTable;
}

// Writes back every piece Take copied, including the stored presets and the system and mode blocks
// whole, so nothing the interrupted read stored survives.
void CDeviceReadSnapshot::Restore() const {
  g_CurPreset = m_current;
  std::copy(m_stored.begin(), m_stored.end(), std::begin(g_Presets));
  std::copy(m_sys.begin(), m_sys.end(), std::begin(g_SysData));
  std::copy(m_mode.begin(), m_mode.end(), std::begin(g_ModeData));
  g_nCurInCh = m_nCurInCh;
  g_nInMode = m_nInMode;
  g_bMapLock = m_bMapLock;
  g_InputSourceTable = m_sourceTable;
}
