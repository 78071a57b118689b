// One frame waiting in the send queue, with the per-frame state that tells
// the I/O thread how to write and wait for it and tells the reply parser what
// to report when its answer arrives.
#pragma once

#include <memory>
#include <vector>

#include "platform/WinTypes.h"

#include "protocol/FrameHeader.h"

// Who let a frame into the send queue: a user's action through the send
// gate with its pass, or the link itself (its reads, polls, corrections and
// update steps). The link's queue takes no frame that nobody let in.
enum class SendAdmission : BYTE { None, User, Link };

class CSendData {
public:
  CSendData() = default;
  virtual ~CSendData() = default;
  CSendData(const CSendData&) = delete;
  CSendData& operator=(const CSendData&) = delete;

  // The complete wire frame; the record owns it. The length follows the buffer.
  void SetBuffer(std::vector<BYTE> frame);
  const BYTE* GetBuffer() const { return m_frame.empty() ? nullptr : m_frame.data(); }
  BYTE* GetBuffer() { return m_frame.empty() ? nullptr : m_frame.data(); }
  const std::vector<BYTE>& GetFrame() const { return m_frame; }
  // Shortens the frame that goes on the wire (never beyond the buffer).
  void SetLength(int length);
  int GetLength() const { return m_nLength; }

  // Times the frame was put on the wire (TCP, firmware steps, serial).
  void SetRetry(int count) { m_nRetry = count; }
  int GetRetry() const { return m_nRetry; }

  // Position given to the transfer or update progress bar when the reply arrives.
  void SetProgressPos(int pos) { m_nProgressPos = pos; }
  int GetProgressPos() const { return m_nProgressPos; }

  // Its reply ends a transfer (WM_QUEUE_PROGRESS lParam 0). While no link
  // is open (`linkMode` 0) the flag shows only once the whole frame has been cut.
  void SetLastInBatch(BOOL last) { m_bLastInBatch = last; }
  BOOL IsLastInBatch(int linkMode) const;
  // Its reply is one step of a transfer (WM_QUEUE_PROGRESS lParam 1); same rule.
  void SetStepNotify(BOOL notify) { m_bStepNotify = notify; }
  BOOL IsStepNotify(int linkMode) const;

  // The device answers late (Wi-Fi factory reset).
  void SetLongWait(BOOL longWait) { m_bLongWait = longWait; }
  BOOL IsLongWait() const { return m_bLongWait; }

  // Firmware-update step character; 0 for parameter frames.
  void SetStepCmd(int step) { m_nStepCmd = step; }
  int GetStepCmd() const { return m_nStepCmd; }

  // The device asked for this frame again (0x52).
  void SetResendRequested(BOOL requested) { m_bResendRequested = requested; }
  BOOL IsResendRequested() const { return m_bResendRequested; }

  // HID output: cuts the next report from the frame. Fills all 65 bytes of
  // `report` (report id 0, up to 64 frame bytes, zero padded) and returns TRUE;
  // returns FALSE and leaves the report alone once the whole frame is cut.
  BOOL NextUsbChunk(BYTE* report);
  void ResetCursor() { m_nCursor = 0; }
  int GetCursor() const { return m_nCursor; }
  BOOL IsFullyCut() const { return m_nCursor >= m_nLength; }

  // A system frame of `command` (read or write) on system item `subType`.
  bool IsSystemFrame(BYTE command, BYTE subType) const;

  void Admit(SendAdmission by) { m_admission = by; }
  SendAdmission Admission() const { return m_admission; }

  // The whole-preset transfer it belongs to (0: none): what of a transfer a
  // closed link left unsent is read from the records of it still queued.
  void SetTransfer(unsigned transfer) { m_nTransfer = transfer; }
  unsigned GetTransfer() const { return m_nTransfer; }

private:
  std::vector<BYTE> m_frame;
  int m_nLength = 0;
  int m_nRetry = 0;
  int m_nProgressPos = 0;
  BOOL m_bLastInBatch = FALSE;
  BOOL m_bStepNotify = FALSE;
  int m_nCursor = 0;
  int m_nStepCmd = 0;
  BOOL m_bLongWait = FALSE;
  BOOL m_bResendRequested = FALSE;
  SendAdmission m_admission = SendAdmission::None;
  unsigned m_nTransfer = 0;
};

// A send record owning the finished frame of `header` and `payload`; null when
// the payload does not fit a frame.
std::unique_ptr<CSendData> MakeSendData(const FrameHeader& header, const BYTE* payload, int payloadLength);
