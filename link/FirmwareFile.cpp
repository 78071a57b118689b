// A firmware file read whole and checked before any link is touched.
#include "link/FirmwareFile.h"

#include <cstring>
#include <filesystem>

#include "model/PresetFileFormat.h"

namespace {

bool HasMark(const std::vector<BYTE>& bytes, std::size_t offset, const char* mark) {
  // The length test comes before memcmp, so a mark near or past the end reads nothing and simply
  // does not match.
  return bytes.size() >= offset + 4 && std::memcmp(bytes.data() + offset, mark, 4) == 0;
}

}  // namespace

BYTE CFirmwareFile::ComputeChecksum(const std::vector<BYTE>& mcuImage) {
  BYTE sum = CHECKSUM_SEED;
  // Seeded with CHECKSUM_SEED and skipping the 4 header bytes: a header followed by 0x01 and 0x02
  // gives 0x12 ^ 0x01 ^ 0x02 = 0x11, and a header-only or empty image gives 0x12.
  for (std::size_t i = MCU_HEADER_SIZE; i < mcuImage.size(); ++i) sum ^= mcuImage[i];
  return sum;
}

// Drops any image taken from the refused file and returns false, so a check can end with return
// Refuse(...).
bool CFirmwareFile::Refuse(FirmwareFileError error) {
  m_dsp.clear();
  m_mcu.clear();
  m_byChecksum = CHECKSUM_SEED;
  m_nProgress = 0;
  m_error = error;
  return false;
}

bool CFirmwareFile::Parse(const std::vector<BYTE>& bytes) {
  // Images from any earlier file are dropped before this one is examined.
  m_dsp.clear();
  m_mcu.clear();
  const std::size_t length = bytes.size();
  if (length == 0) return Refuse(FirmwareFileError::Empty);
  if (length > MAX_FILE_SIZE) return Refuse(FirmwareFileError::TooLarge);

  // Length the progress formula counts from (the file less its marks).
  std::size_t counted = length;
  bool mcuMarked = false;
  if (length >= MCU_MARK_OFFSET) {
    // Without "WDSP", the "WMCU" mark is sought at offset 4 instead of 0x40004.
    std::size_t mcuMark = DSP_IMAGE_OFFSET;
    if (HasMark(bytes, DSP_MARK_OFFSET, "WDSP")) {
      m_dsp.assign(bytes.begin() + DSP_IMAGE_OFFSET, bytes.begin() + DSP_IMAGE_OFFSET + DSP_IMAGE_SIZE);
      mcuMark = MCU_MARK_OFFSET;
    }
    if (HasMark(bytes, mcuMark, "WMCU")) {
      mcuMarked = true;
      m_mcu.assign(bytes.begin() + static_cast<std::ptrdiff_t>(mcuMark + 4), bytes.end());
    }
    if (m_dsp.empty() && !mcuMarked) return Refuse(FirmwareFileError::NoMark);
    // In both long-file cases the counted length is the file length less five.
    counted = length - 5;
  } else if (HasMark(bytes, 0, "WMCU")) {
    mcuMarked = true;
    m_mcu.assign(bytes.begin() + 4, bytes.end());
  } else if (HasMark(bytes, 0, "WDSP")) {
    return Refuse(FirmwareFileError::TooShort);
  } else {
    return Refuse(FirmwareFileError::NoMark);
  }

  // An MCU image needs its header and at least one byte of program data.
  if (mcuMarked && m_mcu.size() <= MCU_HEADER_SIZE) return Refuse(FirmwareFileError::McuTooShort);

  m_byChecksum = ComputeChecksum(m_mcu);
  if (!m_dsp.empty()) {
    // Worked: a DSP image plus a 100-byte MCU image makes a 262252-byte file; counted is 262247,
    // less 262143 gives 104, / 48 gives 2, plus 5957 gives 5959. An MCU-only 100-byte file gives
    // 100 / 48 = 2.
    m_nProgress = static_cast<int>((counted - DSP_IMAGE_SIZE) / PROGRESS_BLOCK) + DSP_FULL_BLOCKS;
  } else {
    m_nProgress = static_cast<int>(counted / PROGRESS_BLOCK);
  }
  m_error = FirmwareFileError::None;
  return true;
}

bool CFirmwareFile::Read(const std::string& path) {
  std::error_code error;
  // A missing path or a directory is refused as Unreadable.
  if (!std::filesystem::is_regular_file(path, error)) return Refuse(FirmwareFileError::Unreadable);
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  // When the size cannot be read, the check is left to the bounded read and to Parse's own size
  // test.
  if (!error && size > MAX_FILE_SIZE) return Refuse(FirmwareFileError::TooLarge);
  std::vector<BYTE> bytes;
  std::string readError;
  if (!ReadPresetFileBytes(path, MAX_FILE_SIZE, bytes, readError)) return Refuse(FirmwareFileError::Unreadable);
  return Parse(bytes);
}
