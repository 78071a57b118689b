#include "model/SystemBytes.h"

#include "model/DataDefine.h"

void SetSysByte(int index, BYTE value) {
  if (index < 0 || index >= SYS_DATA_SIZE) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  g_SysData[index] = value;
}
