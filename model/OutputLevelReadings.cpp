/*
 * Copies each output's reading, the low byte of its status int, and packs the eight into one
 * WPARAM, with output i in byte i.
 */
#include "model/OutputLevelReadings.h"

COutputLevelReadings COutputLevelReadings::FromStatus(const int* status) {
  COutputLevelReadings readings;
  for (int i = 0; i < OUTPUT_COUNT; ++i) readings.m_levels[i] = static_cast<BYTE>(status[FIRST_STATUS_BYTE + i] & 0xFF);
  return readings;
}

WPARAM COutputLevelReadings::Pack() const {
  WPARAM packed = 0;
  // A reading of 0x40 for output 2 lands in bits 16-23 as 0x40 << 16; Unpack shifts it back.
  for (int i = 0; i < OUTPUT_COUNT; ++i) packed |= static_cast<WPARAM>(m_levels[i]) << (8 * i);
  return packed;
}

COutputLevelReadings COutputLevelReadings::Unpack(WPARAM packed) {
  COutputLevelReadings readings;
  for (int i = 0; i < OUTPUT_COUNT; ++i) readings.m_levels[i] = static_cast<BYTE>((packed >> (8 * i)) & 0xFF);
  return readings;
}

int COutputLevelReadings::Reading(int output) const {
  return output >= 0 && output < OUTPUT_COUNT ? m_levels[output] : 0;
}
