/*
 * Holds one owned frame with a send length and a cursor. SetBuffer resets both, and NextUsbChunk
 * walks the cursor through the first GetLength bytes in 64-byte HID reports. IsFullyCut turns true
 * once the cursor reaches the length, and while linkMode is 0 it gates the batch and step flags.
 */
#include "protocol/SendData.h"

#include "protocol/WireFrame.h"

#include <algorithm>
#include <cstring>

void CSendData::SetBuffer(std::vector<BYTE> frame) {
  m_frame = std::move(frame);
  m_nLength = static_cast<int>(m_frame.size());
  m_nCursor = 0;
}

// Clamped to 0..buffer size so NextUsbChunk never copies past the frame. A shorter length leaves
// the tail unsent.
void CSendData::SetLength(int length) { m_nLength = std::clamp(length, 0, static_cast<int>(m_frame.size())); }

// Without a link the flags only count once the frame has been cut whole.
BOOL CSendData::IsLastInBatch(int linkMode) const {
  if (linkMode == 0) return m_bLastInBatch && IsFullyCut();
  return m_bLastInBatch;
}

BOOL CSendData::IsStepNotify(int linkMode) const {
  if (linkMode == 0) return m_bStepNotify && IsFullyCut();
  return m_bStepNotify;
}

BOOL CSendData::NextUsbChunk(BYTE* report) {
  if (!report || m_nCursor >= m_nLength) return FALSE;
  std::memset(report, 0, HID_REPORT_SIZE);
  // Example: a 24-byte frame gives one report with bytes 1-24 filled and the rest zero. A 100-byte
  // frame gives 64 bytes, then 36.
  int count = std::min(HID_REPORT_DATA, m_nLength - m_nCursor);
  std::memcpy(report + 1, m_frame.data() + m_nCursor, static_cast<size_t>(count));
  m_nCursor += count;
  return TRUE;
}

std::unique_ptr<CSendData> MakeSendData(const FrameHeader& header, const BYTE* payload, int payloadLength) {
  std::vector<BYTE> frame = MakeFrame(header, payload, payloadLength);
  if (frame.empty()) return nullptr;
  auto record = std::make_unique<CSendData>();
  record->SetBuffer(std::move(frame));
  return record;
}

bool CSendData::IsSystemFrame(BYTE command, BYTE subType) const {
  // The size check makes sure bytes 4, 7 and 8 exist before they are read.
  return static_cast<int>(m_frame.size()) >= FRAME_POS_PAYLOAD && m_frame[FRAME_POS_COMMAND] == command &&
         m_frame[FRAME_POS_TYPE] == FRAME_TYPE_SYSTEM && m_frame[FRAME_POS_CHANNEL] == subType;
}
