// Little-endian 16-bit fields, as every record and frame of the device
// stores them.
#pragma once

#include "platform/WinTypes.h"

inline WORD ReadU16(const BYTE* p) { return static_cast<WORD>(p[0] | (p[1] << 8)); }
inline short ReadS16(const BYTE* p) { return static_cast<short>(ReadU16(p)); }
inline void WriteU16(BYTE* p, unsigned v) {
  p[0] = static_cast<BYTE>(v & 0xFF);
  p[1] = static_cast<BYTE>((v >> 8) & 0xFF);
}
