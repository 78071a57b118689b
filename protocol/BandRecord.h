// The 8-byte EQ band item.
#pragma once

#include "platform/WinTypes.h"

struct BandRecord {
  WORD wFreq = 1000;    // device frequency, Hz
  WORD wGain = 600;     // gain code + 400; 600 = 0 dB (flat or bypassed)
  WORD wBandwidth = 0;  // octaves = code * 0.01 + 0.05
  BYTE bySlope = 0;
  BYTE byType = 0;

  static BandRecord FromBytes(const BYTE* p);
  void ToBytes(BYTE* p) const;
  bool operator==(const BandRecord&) const = default;
};
constexpr int BAND_GAIN_RECORD_OFFSET = 400;
