// The eight output level readings of one device status block (bytes 6-13,
// one per output), as a value that travels inside the status notice: the
// window thread shows the readings of the block that raised the notice and
// never reads the status area the I/O thread keeps writing.
#pragma once

#include "platform/WinTypes.h"

#include <array>

class COutputLevelReadings {
public:
  static constexpr int OUTPUT_COUNT = 8;
  // Where output 1's reading lies in the status block.
  static constexpr int FIRST_STATUS_BYTE = 6;

  COutputLevelReadings() = default;
  // From the status area as the link stored it (one received byte per int;
  // `status` holds at least FIRST_STATUS_BYTE + OUTPUT_COUNT ints).
  static COutputLevelReadings FromStatus(const int* status);
  // The readings as a notice's wParam, one byte each, and back.
  WPARAM Pack() const;
  static COutputLevelReadings Unpack(WPARAM packed);

  // The reading of output 0-7 as the device sent it (0 for another output).
  int Reading(int output) const;

  bool operator==(const COutputLevelReadings&) const = default;

private:
  std::array<BYTE, OUTPUT_COUNT> m_levels{};
};

static_assert(sizeof(WPARAM) * 8 >= COutputLevelReadings::OUTPUT_COUNT * 8, "a notice carries every reading");
