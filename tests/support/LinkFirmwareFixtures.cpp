/*
 * Builds firmware images and files for the update suites and writes them to disk. The file
 * builders put each image behind its four-letter mark, the DSP file placing an MCU part at
 * CFirmwareFile's fixed offsets and zero-filling the gap. CRecordingStatusText keeps every status
 * line under a mutex, so a test can read them while another thread writes.
 */
#include "support/LinkFirmwareFixtures.h"

#include <algorithm>
#include <fstream>

#include "link/FirmwareFile.h"
#include "support/ConnectRig.h"

namespace {
// Byte i with seed s is (151i + 3(i/128) + s) mod 256: with s = 5, byte 0 is 5, byte 1 is 156 and
// byte 128 is 136.
BYTE Pattern(size_t i, unsigned seed) { return static_cast<BYTE>((i * 151u + (i >> 7) * 3u + seed) & 0xFF); }
}  // namespace

FirmwareBytes FirmwareImage(size_t size, unsigned seed) {
  FirmwareBytes image(size);
  for (size_t i = 0; i < size; ++i) image[i] = Pattern(i, seed);
  return image;
}

FirmwareBytes McuOnlyFirmwareFile(const FirmwareBytes& mcu) {
  FirmwareBytes file(4 + mcu.size());
  const BYTE mark[4] = {'W', 'M', 'C', 'U'};
  std::copy(mark, mark + 4, file.begin());
  std::copy(mcu.begin(), mcu.end(), file.begin() + 4);
  return file;
}

FirmwareBytes DspFirmwareFile(const FirmwareBytes& dsp, const FirmwareBytes& mcu) {
  // An empty MCU image leaves the file at MCU_MARK_OFFSET bytes: the DSP mark and image, then
  // zeros up to that offset.
  const size_t mcuPart = mcu.empty() ? 0 : 4 + mcu.size();
  FirmwareBytes file(CFirmwareFile::MCU_MARK_OFFSET + mcuPart, 0);
  const BYTE dspMark[4] = {'W', 'D', 'S', 'P'};
  const BYTE mcuMark[4] = {'W', 'M', 'C', 'U'};
  std::copy(dspMark, dspMark + 4, file.begin());
  std::copy(dsp.begin(), dsp.end(), file.begin() + 4);
  if (!mcu.empty()) {
    std::copy(mcuMark, mcuMark + 4, file.begin() + CFirmwareFile::MCU_MARK_OFFSET);
    std::copy(mcu.begin(), mcu.end(), file.begin() + CFirmwareFile::MCU_IMAGE_OFFSET);
  }
  return file;
}

bool WriteFirmwareFile(const std::string& path, const FirmwareBytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

void CRecordingStatusText::SetText(const std::string& utf8) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_texts.push_back(utf8);
}

std::vector<std::string> CRecordingStatusText::Texts() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_texts;
}
