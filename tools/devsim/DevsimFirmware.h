// The device's side of a firmware update: takes the step frames in order,
// reassembles the DSP image (u32 offset + 44 bytes a block) and the MCU
// image (4 header bytes, then 48-byte blocks whose last one is padded with
// 0xFF), and verifies the end step's checksum (0x12 XOR every MCU byte after
// the header; 0x12 when no MCU image came).
#pragma once

#include "DevsimFrame.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr std::size_t kDevsimDspImageSize = 0x3FFFF;
constexpr std::size_t kDevsimDspBlock = 44;
constexpr std::size_t kDevsimMcuBlock = 48;
constexpr BYTE kDevsimChecksumSeed = 0x12;

class CDevsimFirmware {
public:
  enum class Verdict { Accepted, Rejected };
  struct StepResult {
    bool ok = true;         // the step is acknowledged
    std::string violation;  // set when the host broke the step order or a length
  };

  // One step frame (type 9, byte 8 = step character).
  StepResult Step(const DevsimFrame& frame);
  static bool IsStep(BYTE sub);
  // Forgets the last MCU data block: its acknowledgement never reached the
  // host, which will send the same block again.
  void UndoLastMcuBlock();

  bool Applied() const { return m_applied; }
  int Completed() const { return m_completed; }  // end steps with a good checksum
  int Failed() const { return m_failed; }        // end steps with a bad checksum
  bool HasDspImage() const { return m_dspBlocks > 0; }
  const std::vector<BYTE>& DspImage() const { return m_dsp; }  // 0x3FFFF bytes once a block came
  std::size_t DspBlocks() const { return m_dspBlocks; }
  const std::vector<BYTE>& McuHeader() const { return m_mcuHeader; }
  // Data after the header as received, including the 0xFF fill of the last block.
  const std::vector<BYTE>& McuData() const { return m_mcuData; }
  std::size_t McuBlocks() const { return m_mcuBlocks; }
  int ReceivedChecksum() const { return m_checksum; }  // -1 before the end step
  // True when `checksum` is 0x12 XOR the MCU data with some count of its
  // trailing 0xFF bytes (at most one block's fill) taken as padding.
  bool ChecksumMatches(BYTE checksum) const;
  int StepCount(char step) const;

private:
  void StartUpdate();

  bool m_applied = false;
  bool m_erased = false;
  int m_completed = 0;
  int m_failed = 0;
  std::vector<BYTE> m_dsp;
  std::size_t m_dspBlocks = 0;
  std::uint32_t m_nextDspOffset = 0;
  std::vector<BYTE> m_mcuHeader;
  std::vector<BYTE> m_mcuData;
  std::size_t m_mcuBlocks = 0;
  int m_checksum = -1;
  int m_stepCounts[6] = {};
};
