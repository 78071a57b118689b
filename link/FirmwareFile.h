// A firmware file (.bin) read whole and checked before any link is touched.
//
// Layout (L = file length):
//   0        "WDSP", then a DSP image of 0x3FFFF bytes from offset 4
//   0x40004  "WMCU", then the MCU image from 0x40008 to the end of the file
// A file shorter than 0x40004 bytes is "WMCU" followed by the MCU image. A
// long file that does not begin with "WDSP" but has "WMCU" at offset 4 holds
// an MCU image from offset 8 to the end (all of it is sent).
//
// The MCU image starts with 4 header bytes; its checksum is 0x12 XOR every
// byte after them (0x12 when there is no MCU image).
//
// The device's MCU (an STM32) holds at most 2 MiB of program, so no valid file
// is longer than the DSP part and a 2 MiB MCU image; a longer file is refused
// before it is read.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

enum class FirmwareFileError {
  None,
  Unreadable,   // cannot be opened or read
  Empty,        // no bytes at all
  TooShort,     // "WDSP" but shorter than the DSP image it announces
  NoMark,       // neither "WDSP" nor "WMCU" where they belong
  McuTooShort,  // an MCU image without at least one byte after its header
  TooLarge,     // longer than any firmware the device can hold
};

class CFirmwareFile {
public:
  static constexpr std::size_t DSP_MARK_OFFSET = 0;
  static constexpr std::size_t DSP_IMAGE_OFFSET = 4;
  static constexpr std::size_t DSP_IMAGE_SIZE = 0x3FFFF;
  static constexpr std::size_t MCU_MARK_OFFSET = 0x40004;
  static constexpr std::size_t MCU_IMAGE_OFFSET = 0x40008;
  static constexpr std::size_t MCU_HEADER_SIZE = 4;
  static constexpr std::size_t MCU_IMAGE_MAX_SIZE = 0x200000;
  static constexpr std::size_t MAX_FILE_SIZE = MCU_IMAGE_OFFSET + MCU_IMAGE_MAX_SIZE;
  static constexpr int DSP_FULL_BLOCKS = 5957;  // 0x3FFFF / 44
  static constexpr int PROGRESS_BLOCK = 48;
  static constexpr BYTE CHECKSUM_SEED = 0x12;

  // Parses `bytes`; false (and Error() set) when the file is refused.
  bool Parse(const std::vector<BYTE>& bytes);
  // Reads the file at `path` and parses it; a file longer than MAX_FILE_SIZE
  // is refused after reading at most one byte more than that.
  bool Read(const std::string& path);

  bool IsValid() const { return m_error == FirmwareFileError::None && (HasDsp() || HasMcu()); }
  FirmwareFileError Error() const { return m_error; }
  bool HasDsp() const { return !m_dsp.empty(); }
  bool HasMcu() const { return !m_mcu.empty(); }
  const std::vector<BYTE>& DspImage() const { return m_dsp; }
  // Header first, then the program data.
  const std::vector<BYTE>& McuImage() const { return m_mcu; }
  BYTE McuChecksum() const { return m_byChecksum; }
  // Upper bound of the view's progress bar (N); the update dialog's is N + 6.
  int ProgressRange() const { return m_nProgress; }
  int UpdateSteps() const { return m_nProgress + 6; }

  static BYTE ComputeChecksum(const std::vector<BYTE>& mcuImage);

private:
  bool Refuse(FirmwareFileError error);

  std::vector<BYTE> m_dsp;
  std::vector<BYTE> m_mcu;
  BYTE m_byChecksum = CHECKSUM_SEED;
  int m_nProgress = 0;
  FirmwareFileError m_error = FirmwareFileError::Unreadable;
};
