// Firmware files and timings for the update suites: images of a known
// pattern, files with a DSP image, an MCU image or both, link timings shrunk
// for firmware steps, and a status line that records what it was told.
#pragma once

#include <mutex>
#include <string>
#include <vector>

#include "link/StatusTextSink.h"
#include "support/LinkShrunkTimings.h"
#include "platform/WinTypes.h"

using FirmwareBytes = std::vector<BYTE>;

// `size` bytes of a pattern that differs by seed and never repeats early.
FirmwareBytes FirmwareImage(size_t size, unsigned seed);
// "WMCU" then the MCU image.
FirmwareBytes McuOnlyFirmwareFile(const FirmwareBytes& mcu);
// "WDSP", the DSP image, and "WMCU" with the MCU image when there is one.
FirmwareBytes DspFirmwareFile(const FirmwareBytes& dsp, const FirmwareBytes& mcu);
// Writes `bytes` to `path` (replacing it); false on failure.
bool WriteFirmwareFile(const std::string& path, const FirmwareBytes& bytes);

class CRecordingStatusText : public IStatusTextSink {
public:
  void SetText(const std::string& utf8) override;
  std::vector<std::string> Texts() const;

private:
  mutable std::mutex m_mutex;
  std::vector<std::string> m_texts;
};
