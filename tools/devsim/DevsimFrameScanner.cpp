/*
 * Runs a state machine one byte at a time. Outside a frame, Skip counts sync bytes and opens a
 * frame on 0xEE after exactly three of them. Inside a frame, Collect reads the length once the 14
 * header bytes are in, and Finish checks the trailer and the check byte when the expected size is
 * reached. Reset returns to the outside state but keeps the skipped and preamble counters.
 */
#include "DevsimFrameScanner.h"

void CDevsimFrameScanner::Reset() {
  m_inFrame = false;
  m_syncCount = 0;
  m_frame.clear();
  m_expected = 0;
  m_lastSkipped = 0xFF;
}

void CDevsimFrameScanner::Feed(const BYTE* bytes, std::size_t count, std::vector<DevsimScanned>& out) {
  for (std::size_t i = 0; i < count; ++i) {
    if (m_inFrame)
      Collect(bytes[i], out);
    else
      Skip(bytes[i]);
  }
}

void CDevsimFrameScanner::Skip(BYTE byte) {
  if (byte == kDevsimSync) {
    ++m_syncCount;
    m_lastSkipped = byte;
    return;
  }
  // A fourth 0x6B leaves the count at 4, so the 0xEE that follows does not open a frame, and all
  // five bytes are counted as skipped.
  if (byte == kDevsimSyncEnd && m_syncCount == 3) {
    m_inFrame = true;
    m_syncCount = 0;
    m_frame.assign({kDevsimSync, kDevsimSync, kDevsimSync, kDevsimSyncEnd});
    m_expected = 0;
    return;
  }
  // Sync bytes that did not start a frame count as skipped too.
  m_skipped += static_cast<std::size_t>(m_syncCount) + 1;
  m_syncCount = 0;
  // A 00 directly followed by 43 counts as one preamble chunk.
  if (m_lastSkipped == 0x00 && byte == 0x43) ++m_preambleChunks;
  m_lastSkipped = byte;
}

void CDevsimFrameScanner::Collect(BYTE byte, std::vector<DevsimScanned>& out) {
  m_frame.push_back(byte);
  if (m_frame.size() == kDevsimHeaderSize) {
    const std::size_t dataLength = static_cast<std::size_t>(m_frame[12]) | (static_cast<std::size_t>(m_frame[13]) << 8);
    if (dataLength > kMaxDataLength) {
      DevsimScanned bad;
      bad.kind = DevsimViolationKind::BadLength;
      bad.detail = "data length " + std::to_string(dataLength) + " beyond " + std::to_string(kMaxDataLength);
      bad.bytes = m_frame;
      out.push_back(std::move(bad));
      // After a bad length, the rest of that frame's bytes are handled outside a frame and
      // skipped.
      Reset();
      return;
    }
    m_expected = dataLength + kDevsimFrameOverhead;
  }
  if (m_expected != 0 && m_frame.size() == m_expected) Finish(out);
}

void CDevsimFrameScanner::Finish(std::vector<DevsimScanned>& out) {
  DevsimScanned result;
  const std::size_t length = m_frame.size();
  if (m_frame[length - 1] != kDevsimTrailer) {
    result.kind = DevsimViolationKind::BadTrailer;
    result.detail = "trailer byte is not AA";
    result.bytes = m_frame;
  } else if (m_frame[length - 2] != DevsimCheckByte(m_frame.data(), length)) {
    result.kind = DevsimViolationKind::BadCheckByte;
    result.detail = "check byte does not match";
    result.bytes = m_frame;
  } else {
    result.ok = true;
    result.frame.bytes = m_frame;
  }
  out.push_back(std::move(result));
  Reset();
}
