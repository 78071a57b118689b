/*
 * Rebuilds firmware images from update step frames: Step checks each frame's data length against
 * its step, then updates the DSP image, the MCU header and data, or the end checksum. Order is
 * kept through m_applied (set by the apply step), m_erased (set by the request-info step) and a
 * non-empty MCU header, and a broken order is returned as a violation string with no state
 * changed.
 */
#include "DevsimFirmware.h"

#include <algorithm>

namespace {

// Every step has one fixed data length, and an unknown step gives 0. DSP data is the 4-byte offset
// plus a 44-byte block, 48 bytes in all.
std::size_t ExpectedLength(BYTE step) {
  switch (step) {
    case kDevsimStepApply: return 16;
    case kDevsimStepDspInfo: return 16;
    case kDevsimStepDspData: return 4 + kDevsimDspBlock;
    case kDevsimStepMcuStart: return 4;
    case kDevsimStepMcuData: return kDevsimMcuBlock;
    case kDevsimStepEnd: return 1;
    default: return 0;
  }
}

}  // namespace

void CDevsimFirmware::UndoLastMcuBlock() {
  // With no blocks it does nothing, so it never cuts into data that is not there.
  if (m_mcuBlocks == 0) return;
  m_mcuData.resize(m_mcuData.size() - kDevsimMcuBlock);
  --m_mcuBlocks;
}

bool CDevsimFirmware::IsStep(BYTE sub) { return sub >= kDevsimStepApply && sub <= kDevsimStepDspData; }

int CDevsimFirmware::StepCount(char step) const {
  // The six step characters '6' to ';' are consecutive, so '6' maps to slot 0 and ';' to slot 5,
  // and any other character reads as 0.
  const int index = step - static_cast<char>(kDevsimStepApply);
  return index >= 0 && index < 6 ? m_stepCounts[index] : 0;
}

void CDevsimFirmware::StartUpdate() {
  m_applied = true;
  m_erased = false;
  m_dsp.clear();
  m_dspBlocks = 0;
  m_nextDspOffset = 0;
  m_mcuHeader.clear();
  m_mcuData.clear();
  m_mcuBlocks = 0;
  m_checksum = -1;
}

CDevsimFirmware::StepResult CDevsimFirmware::Step(const DevsimFrame& frame) {
  StepResult result;
  const BYTE step = frame.Sub();
  ++m_stepCounts[step - kDevsimStepApply];
  // A frame with the wrong length is counted but changes no update state.
  if (frame.DataLength() != ExpectedLength(step)) {
    result.violation = "step '" + std::string(1, static_cast<char>(step)) + "' carries " +
                       std::to_string(frame.DataLength()) + " bytes, expected " + std::to_string(ExpectedLength(step));
    return result;
  }
  const BYTE* data = frame.Data();
  switch (step) {
    case kDevsimStepApply: StartUpdate(); break;
    case kDevsimStepDspInfo:
      // A repeated request (after a resend) erases again.
      if (!m_applied) StartUpdate();
      m_erased = true;
      m_dsp.assign(kDevsimDspImageSize, 0xFF);
      m_dspBlocks = 0;
      m_nextDspOffset = 0;
      break;
    case kDevsimStepDspData: {
      const std::uint32_t offset = static_cast<std::uint32_t>(data[0]) | (static_cast<std::uint32_t>(data[1]) << 8) |
                                   (static_cast<std::uint32_t>(data[2]) << 16) |
                                   (static_cast<std::uint32_t>(data[3]) << 24);
      if (!m_erased) {
        result.violation = "DSP data before the request-info step";
        return result;
      }
      // After a block at offset 0 the next offset is 44, so a second frame for offset 0 is
      // acknowledged without copying or counting it.
      if (offset == m_nextDspOffset - kDevsimDspBlock && m_dspBlocks > 0)
        break;  // the same block again after a lost reply
      if (offset != m_nextDspOffset || offset >= kDevsimDspImageSize) {
        result.violation =
            "DSP block at offset " + std::to_string(offset) + ", expected " + std::to_string(m_nextDspOffset);
        return result;
      }
      // The image is 0x3FFFF bytes, which is not a multiple of 44: the block at offset 262108
      // copies only its first 35 bytes.
      const std::size_t count = std::min<std::size_t>(kDevsimDspBlock, kDevsimDspImageSize - offset);
      std::copy(data + 4, data + 4 + count, m_dsp.begin() + offset);
      m_nextDspOffset += kDevsimDspBlock;
      ++m_dspBlocks;
      break;
    }
    case kDevsimStepMcuStart:
      if (!m_applied) {
        result.violation = "MCU start before the apply step";
        return result;
      }
      m_mcuHeader.assign(data, data + 4);
      m_mcuData.clear();
      m_mcuBlocks = 0;
      break;
    case kDevsimStepMcuData:
      // StartUpdate clears the header, so after a new apply step the MCU start step must come
      // again before any data.
      if (m_mcuHeader.empty()) {
        result.violation = "MCU data before the MCU start step";
        return result;
      }
      m_mcuData.insert(m_mcuData.end(), data, data + kDevsimMcuBlock);
      ++m_mcuBlocks;
      break;
    case kDevsimStepEnd:
      if (!m_applied) {
        result.violation = "end step before the apply step";
        return result;
      }
      m_checksum = data[0];
      result.ok = ChecksumMatches(data[0]);
      if (result.ok)
        ++m_completed;
      else
        ++m_failed;
      break;
    default: break;
  }
  return result;
}

bool CDevsimFirmware::ChecksumMatches(BYTE checksum) const {
  BYTE sum = kDevsimChecksumSeed;
  for (BYTE byte : m_mcuData) sum ^= byte;
  if (sum == checksum) return true;
  // Peel trailing 0xFF bytes off as fill, up to one block's worth.
  std::size_t peeled = 0;
  // The loop stops at the first byte that is not 0xFF or after 47 peeled bytes, and it tries each
  // shorter sum in turn.
  for (auto it = m_mcuData.rbegin(); it != m_mcuData.rend() && *it == 0xFF && peeled + 1 < kDevsimMcuBlock; ++it) {
    sum ^= 0xFF;
    ++peeled;
    if (sum == checksum) return true;
  }
  return false;
}
