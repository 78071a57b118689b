/*
 * Converts a band to and from its 8 device bytes: three little-endian words (frequency, gain,
 * bandwidth), then slope and type.
 */
#include "protocol/BandRecord.h"

#include "protocol/ByteOrder.h"

BandRecord BandRecord::FromBytes(const BYTE* p) {
  BandRecord r;
  r.wFreq = ReadU16(p);
  r.wGain = ReadU16(p + 2);
  r.wBandwidth = ReadU16(p + 4);
  r.bySlope = p[6];
  r.byType = p[7];
  return r;
}

void BandRecord::ToBytes(BYTE* p) const {
  WriteU16(p, wFreq);
  WriteU16(p + 2, wGain);
  WriteU16(p + 4, wBandwidth);
  p[6] = bySlope;
  p[7] = byType;
}
