// The step frames of a firmware update, generated one batch at a time
// whenever the send queue runs empty, so a whole image is never queued at
// once (at most three step records wait). Order on the wire: the preamble;
// for a DSP image apply '6', request info ':', the ';' data blocks (u32
// offset + 44 bytes) and the end '9' when no MCU image follows; for an MCU
// image apply '6' (only without a DSP image), start '7' (the 4 header bytes),
// the '8' data blocks (48 bytes, the last one 0xFF-filled) and the end '9'
// with the checksum.
//
// Loaded on the UI thread before the I/O thread starts; afterwards only the
// I/O thread calls NextFrames, so no lock is needed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"

#include "link/FirmwareFile.h"
#include "protocol/SendData.h"

// Step characters (byte 8 of a step frame).
constexpr int HEXApply = '6';
constexpr int HEXStart = '7';
constexpr int HEXData = '8';
constexpr int HEXEnd = '9';
constexpr int IAP_DSP_REQUEST_INFO = ':';
constexpr int IAP_DSP_DATA = ';';
constexpr int IAP_DSP_END_INF = '<';  // sent by the device only
constexpr int HEX_PREAMBLE = 0xFF;

// Path of the firmware file, its folder, and the update dialog's bar range.
extern std::string g_strUpdateFile;
extern std::string g_strUpdateFolder;
extern int g_nUpdateSteps;
// The loaded file holds a DSP image.
extern int g_bHasDspImage;

class CFirmwareUpdate {
public:
  static constexpr int DSP_BLOCK = 44;
  static constexpr int MCU_BLOCK = 48;
  static constexpr int SHORT_PAYLOAD = 16;  // apply and request info
  static constexpr int BLOCK_PAYLOAD = 48;  // data blocks and the preamble

  // DSP states: 0 start, 1 data blocks, 2 end pending, 3 DSP done and MCU follows, 4 finished.
  // MCU states: 0 start, 1 start step, 2 data blocks, 3 end pending, 4 finished.
  enum { DSP_START = 0, DSP_DATA = 1, DSP_END = 2, DSP_MCU_FOLLOWS = 3, DSP_FINISHED = 4 };
  enum { MCU_APPLY = 0, MCU_START = 1, MCU_DATA = 2, MCU_END = 3, MCU_FINISHED = 4 };

  // Starting over after a reconnect: once an update, so no step is written
  // more than twice (a second reconnect ends the update).
  static constexpr int MAX_STARTS_OVER = 1;

  // Takes the file's images and starts over with the preamble pending.
  void Start(const CFirmwareFile& file);
  // The sequence again from its preamble, with the same images (the device
  // at the other end of a new connection may hold none of the steps sent).
  // False, and nothing changed, once it has started over MAX_STARTS_OVER times.
  bool StartOver();
  int StartsOver() const { return m_nStartsOver; }
  // Forgets the images and every step state.
  void Clear();

  // Appends the next batch to `out`; returns how many records it added
  // (0 once everything is generated).
  int NextFrames(std::vector<std::unique_ptr<CSendData>>& out);
  void QueuePreamble(std::vector<std::unique_ptr<CSendData>>& out);
  void QueueDspStep(std::vector<std::unique_ptr<CSendData>>& out);
  void QueueMcuStep(std::vector<std::unique_ptr<CSendData>>& out);

  // A step frame: command A1, address 1, preset 0, type 9, byte 8 the step.
  static std::unique_ptr<CSendData> BuildStepFrame(int step, const BYTE* payload, int length);

  bool IsPreamblePending() const { return m_bPreamblePending; }
  int DspStep() const { return m_nDspStep; }
  int McuStep() const { return m_nMcuStep; }
  std::uint32_t DspOffset() const { return m_nDspOffset; }
  std::size_t DspBytesLeft() const { return m_dsp.size() - m_nDspPos; }
  std::size_t McuBytesLeft() const { return m_mcu.size() - m_nMcuPos; }
  BYTE McuChecksum() const { return m_byMcuChecksum; }
  // The byte the end step carries (the file's checksum unless changed).
  void SetMcuChecksum(BYTE checksum) { m_byMcuChecksum = checksum; }
  bool HasDspImage() const { return m_bHasDsp; }

private:
  void Add(std::vector<std::unique_ptr<CSendData>>& out, int step, const BYTE* payload, int length);
  // Every position and state back to the first step, the preamble pending.
  void Rewind();

  std::vector<BYTE> m_dsp;
  std::size_t m_nDspPos = 0;  // bytes taken from the front so far
  std::vector<BYTE> m_mcu;
  std::size_t m_nMcuPos = 0;
  BYTE m_byMcuChecksum = CFirmwareFile::CHECKSUM_SEED;
  bool m_bHasDsp = false;
  bool m_bPreamblePending = false;
  int m_nDspStep = DSP_START;
  int m_nMcuStep = MCU_APPLY;
  std::uint32_t m_nDspOffset = 0;
  int m_nNextPos = 1;  // progress position of the next step record
  int m_nStartsOver = 0;
};
