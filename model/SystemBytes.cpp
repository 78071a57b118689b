/*
 * Lock-guarded access to the shared system, mode and device-version byte arrays. Each public
 * function wraps one read or write of a global array in g_csSendQueue through two template
 * helpers. The helpers take the array's size from its type, so a write with an index outside the
 * array is dropped and such a read gives 0.
 */
#include "model/SystemBytes.h"

#include "model/DataDefine.h"

#include <cstddef>
#include <cstring>

namespace {

template <std::size_t N>
void SetLocked(BYTE (&bytes)[N], int index, BYTE value) {
  // The bounds check comes before the guard, so a bad index returns without taking the lock.
  if (index < 0 || static_cast<std::size_t>(index) >= N) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  bytes[index] = value;
}

template <std::size_t N>
BYTE GetLocked(const BYTE (&bytes)[N], int index) {
  if (index < 0 || static_cast<std::size_t>(index) >= N) return 0;
  CCriticalSectionGuard guard(g_csSendQueue);
  return bytes[index];
}

}  // namespace

void SetSysByte(int index, BYTE value) { SetLocked(g_SysData, index, value); }
BYTE GetSysByte(int index) { return GetLocked(g_SysData, index); }
void SetModeByte(int index, BYTE value) { SetLocked(g_ModeData, index, value); }
BYTE GetModeByte(int index) { return GetLocked(g_ModeData, index); }

std::string DeviceVersionText() {
  CCriticalSectionGuard guard(g_csSendQueue);
  // The length constructor copies all DEV_VERSION_SIZE bytes, embedded NULs and padding spaces
  // included, instead of stopping at the first NUL.
  return std::string(reinterpret_cast<const char*>(g_DevVersion), DEV_VERSION_SIZE);
}

void BlankDeviceVersion() {
  CCriticalSectionGuard guard(g_csSendQueue);
  std::memset(g_DevVersion, ' ', DEV_VERSION_SIZE);
}
