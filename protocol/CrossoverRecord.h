// The 8-byte cut-filter item: item 32 of music and output records, item 10
// of the microphone record, the effect's crossover item, g_OutXover entries.
#pragma once

#include "platform/WinTypes.h"

struct CrossoverRecord {
  WORD wHighFreq = 0;    // high-pass device frequency, Hz
  BYTE byHighType = 0;   // 0 Linkwitz-Riley, 1 Bessel, 2 Butterworth
  BYTE byHighSlope = 0;  // 1-7 = 12..48 dB/Oct, 8 = off
  WORD wLowFreq = 0;     // low-pass device frequency, Hz
  BYTE byLowType = 0;
  BYTE byLowSlope = 0;

  static CrossoverRecord FromBytes(const BYTE* p);
  void ToBytes(BYTE* p) const;
  bool operator==(const CrossoverRecord&) const = default;
};

constexpr int CUT_SLOPE_OFF = 8;
constexpr int CUT_SLOPE_12DB = 1;
