#include "model/SystemBytes.h"

#include "model/DataDefine.h"

#include <cstring>

void SetSysByte(int index, BYTE value) {
  if (index < 0 || index >= SYS_DATA_SIZE) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  g_SysData[index] = value;
}

BYTE GetSysByte(int index) {
  if (index < 0 || index >= SYS_DATA_SIZE) return 0;
  CCriticalSectionGuard guard(g_csSendQueue);
  return g_SysData[index];
}

void SetModeByte(int index, BYTE value) {
  if (index < 0 || index >= MODE_DATA_SIZE) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  g_ModeData[index] = value;
}

BYTE GetModeByte(int index) {
  if (index < 0 || index >= MODE_DATA_SIZE) return 0;
  CCriticalSectionGuard guard(g_csSendQueue);
  return g_ModeData[index];
}

std::string DeviceVersionText() {
  CCriticalSectionGuard guard(g_csSendQueue);
  return std::string(reinterpret_cast<const char*>(g_DevVersion), DEV_VERSION_SIZE);
}

void BlankDeviceVersion() {
  CCriticalSectionGuard guard(g_csSendQueue);
  std::memset(g_DevVersion, ' ', DEV_VERSION_SIZE);
}
