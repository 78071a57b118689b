// Writes of the system bytes from the windows. The I/O thread stores the
// device's system blocks and the sync pass packs them under g_csSendQueue,
// so a window changes them under it too; DataDefine.h's named setters
// (master level, master switch, input flag, roles) go through here.
#pragma once

#include "platform/WinTypes.h"

// g_SysData byte `index` := `value` under g_csSendQueue; nothing for an index outside it.
void SetSysByte(int index, BYTE value);
