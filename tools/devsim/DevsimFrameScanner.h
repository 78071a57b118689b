// Finds frames in a byte stream from the host: exactly three 0x6B then 0xEE
// start a frame; every other byte outside a frame (report ids, zero padding,
// the firmware preamble pattern) is skipped. A complete frame with a wrong
// check byte or trailer, or a length field beyond anything the device takes,
// comes out as a violation instead of a frame.
#pragma once

#include "DevsimFrame.h"
#include "DevsimRecorder.h"

#include <cstddef>
#include <string>
#include <vector>

struct DevsimScanned {
  bool ok = false;
  DevsimFrame frame;                                          // when ok
  DevsimViolationKind kind = DevsimViolationKind::BadLength;  // when not ok
  std::string detail;
  std::vector<BYTE> bytes;  // the offending bytes
};

class CDevsimFrameScanner {
public:
  // The largest data length accepted (the longest request carries 296).
  static constexpr std::size_t kMaxDataLength = 1024;

  // Scans `count` bytes and appends every complete frame or violation to `out`.
  void Feed(const BYTE* bytes, std::size_t count, std::vector<DevsimScanned>& out);
  void Reset();

  std::size_t SkippedBytes() const { return m_skipped; }
  // 65-byte preamble chunks (00 43 11 43 11 ...) seen between frames.
  std::size_t PreambleChunks() const { return m_preambleChunks; }
  bool InFrame() const { return m_inFrame; }

private:
  void Skip(BYTE byte);
  void Collect(BYTE byte, std::vector<DevsimScanned>& out);
  void Finish(std::vector<DevsimScanned>& out);

  bool m_inFrame = false;
  int m_syncCount = 0;
  std::vector<BYTE> m_frame;
  std::size_t m_expected = 0;
  std::size_t m_skipped = 0;
  std::size_t m_preambleChunks = 0;
  BYTE m_lastSkipped = 0xFF;
};
