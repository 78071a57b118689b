// The system bytes, the mode table's and the device's version as the
// windows read and write them. The I/O thread stores what the device sends
// and the sync pass packs what goes out under g_csSendQueue, so a window
// reads and changes them under it too; DataDefine.h's named views (master
// level, master switch, input flag, roles) go through here.
//
// Threads: each function takes g_csSendQueue for the one access. The I/O
// thread holds it only for short steps, never through a write or the wait
// for a reply, so a window's read or change never waits on the device.
#pragma once

#include "platform/WinTypes.h"

#include <string>

// g_SysData byte `index` := `value` under g_csSendQueue; nothing for an index outside it.
void SetSysByte(int index, BYTE value);
// g_SysData byte `index`, read under g_csSendQueue; 0 for an index outside it.
BYTE GetSysByte(int index);
// The same for g_ModeData.
void SetModeByte(int index, BYTE value);
BYTE GetModeByte(int index);
// The device's version as its last version reply gave it (every byte of
// g_DevVersion), and its blanking to spaces.
std::string DeviceVersionText();
void BlankDeviceVersion();
