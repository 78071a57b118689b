/*
 * Moves a crossover record to and from its 8 bytes: the u16 high frequency, then the high type and
 * slope, then the u16 low frequency, then the low type and slope.
 */
#include "protocol/CrossoverRecord.h"

#include "protocol/ByteOrder.h"

CrossoverRecord CrossoverRecord::FromBytes(const BYTE* p) {
  CrossoverRecord r;
  r.wHighFreq = ReadU16(p);
  r.byHighType = p[2];
  r.byHighSlope = p[3];
  r.wLowFreq = ReadU16(p + 4);
  r.byLowType = p[6];
  r.byLowSlope = p[7];
  return r;
}

void CrossoverRecord::ToBytes(BYTE* p) const {
  WriteU16(p, wHighFreq);
  p[2] = byHighType;
  p[3] = byHighSlope;
  WriteU16(p + 4, wLowFreq);
  p[6] = byLowType;
  p[7] = byLowSlope;
}
