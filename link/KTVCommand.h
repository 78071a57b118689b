// The device-command object: owns the send queue and the receiver. Whatever
// transport delivers device bytes hands them to one of the entry points; the
// receiver assembles frames, checks them and dispatches them: acknowledges
// release the head of the queue, resend requests rewind it, data replies are
// written into the global images and announced to the notify window by
// posted messages. The parser never sends anything itself.
//
// One reply answers one request. The writers announce each request they put
// on the wire (OnRequestWritten); until then, and once a reply has answered
// it, replies are not acted on, so a repeated or late acknowledge never
// releases a record that was not sent. An acknowledge answers only a write.
// A data reply answers only a read of the same type, channel or sub-type and
// preset, and for channel data of the same image (a stored preset or the
// current one); any other is dropped and the read goes on waiting for its
// own data.
//
// Threads: callers hold g_csSendQueue around queue operations and parsing
// (the firmware steps, which run on the I/O thread alone, look at the head
// without it). The I/O thread takes the lock only for short steps: to take
// the head it writes (ShareHead keeps that record alive for it), to parse
// what came and to act on a missing reply; it writes and waits with the lock
// free. Meanwhile the window thread may queue, look at the queue and clear
// it. A clear frees every record but what the I/O thread shares, and the
// request on the wire keeps the wire until its reply or its time-out: that
// reply ends its exchange and does nothing else, so it never answers a
// record queued after the clear.
#pragma once

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/TargetSlot.h"
#include "platform/WinTypes.h"

#include "protocol/SendData.h"
#include "protocol/WireFrame.h"
#include "link/InputChoiceAcks.h"
#include "link/SendDataQueue.h"

class CKTVCommand {
public:
  // The frame buffer holds a frame from its 0xEE byte on: wire byte k is
  // buffer byte k-3. A frame of N data bytes takes N + 13 buffer bytes.
  static constexpr int FRAME_BUFFER_SIZE = 400;
  static constexpr int RAW_INPUT_SIZE = 400;
  static constexpr int FRAME_MIN_LENGTH = 13;
  static constexpr int FRAME_DATA_START = 11;

  CKTVCommand();
  virtual ~CKTVCommand();
  CKTVCommand(const CKTVCommand&) = delete;
  CKTVCommand& operator=(const CKTVCommand&) = delete;

  // Receives the reply notices (the main view).
  void SetNotifyWnd(TargetHandle wnd) { m_pNotifyWnd.Set(std::move(wnd)); }
  TargetHandle GetNotifyWnd() const { return m_pNotifyWnd.Get(); }

  // ---- Entry points. Each returns TRUE once a frame in the delivered bytes
  // was handled (the readers stop reading then), FALSE otherwise: nothing
  // complete yet, a resend request, or a frame that failed its checks.

  // `count` bytes of g_abyNetIn (zeroed as they are taken).
  BOOL OnNetData(int count);
  // Bytes 1-64 of the HID input report g_abyUsbIn (zeroed as they are taken);
  // TRUE at once when no HID device is open or `count` is 0.
  BOOL OnUsbReport(int count);
  // One byte from the COM port.
  BOOL OnSerialByte(BYTE byte);
  // `count` bytes of the raw input buffer (at most RAW_INPUT_SIZE).
  BOOL ParseInput(int count);
  // Any number of bytes from `data`, fed through the raw input buffer.
  BOOL ParseBytes(const BYTE* data, int count);

  // Back to waiting for a sync sequence; a partial frame is dropped.
  void ResetReceiver();

  // `request` is going on the wire now: it is the one the next reply may
  // answer. A partial frame received before it is dropped (the transport
  // discards its own buffered input first).
  void OnRequestWritten(const CSendData& request);
  // A written request still waits for its reply (one whose record a clear
  // freed too: its reply or time-out still ends its exchange).
  BOOL IsReplyAwaited() const { return m_awaited.pending ? TRUE : FALSE; }

  // ---- Send queue.
  // With admission required (the view's queue), a record nobody admitted
  // (CSendData::Admit) is a fault: std::logic_error, nothing queued.
  void AddSendData(std::unique_ptr<CSendData> record);
  void RequireAdmission(bool required) { m_bAdmissionRequired = required; }
  int GetSendCount() const { return m_queue.GetCount(); }
  // The head; a const command (what the link lends outside) only looks at it.
  const CSendData* GetHeadSendData() const { return m_queue.GetHead(); }
  CSendData* GetHeadSendData() { return m_queue.GetHead(); }
  // The head, shared: the I/O thread keeps the record it has on the wire
  // alive through its unlocked writes and waits, whatever a clear does.
  std::shared_ptr<CSendData> ShareHead() { return m_queue.ShareHead(); }
  // `record` is still the head: no reply released it and no clear freed it
  // since it was shared (while the caller shares it, no new record can
  // have taken its address).
  BOOL IsHead(const CSendData* record) const { return record && m_queue.GetHead() == record ? TRUE : FALSE; }
  // A write (read) of system item `subType` waits in the queue or is on the wire.
  BOOL HoldsSystemWrite(int subType) const { return HoldsSystemFrame(CMD_WRITE, subType); }
  BOOL HoldsSystemRead(int subType) const { return HoldsSystemFrame(CMD_READ, subType); }
  // Every record queued from now on belongs to transfer `transfer` (0: to
  // none) until this is set again; the caller holds g_csSendQueue from the
  // first record of the transfer to its last, so no other record joins it.
  void SetQueuingTransfer(unsigned transfer) { m_nQueuingTransfer = transfer; }
  // The records of `transfer` still queued, the one on the wire (if any)
  // first; the pointers are good while the caller holds g_csSendQueue.
  std::vector<const CSendData*> QueuedOf(unsigned transfer) const;
  // Transfers 1 to `transfer` are held where they are (0: none is): no
  // record of theirs goes on the wire for the first time until they are let
  // go. A record already put on the wire may still be sent again to get its
  // answer. Records of later transfers and of none are not held.
  void HoldTransfersThrough(unsigned transfer) { m_nHeldThrough = transfer; }
  unsigned HeldThrough() const { return m_nHeldThrough; }
  // The head is a record of a held transfer not yet put on the wire: the
  // link sends none of it until the hold ends.
  bool IsHeadHeld() const;
  // `record`, a transfer's of none, goes ahead of a held head (nothing is
  // on the wire then); nothing otherwise. Admission as AddSendData.
  void AddSendDataAheadOfHeld(std::unique_ptr<CSendData> record);
  // Frees the head and clears the link status bytes; nothing on an empty queue.
  void RemoveHead();
  // Frees every record, clears the link status bytes and resets the receiver
  // (every connect, a lost link, a failed version check). A request on the
  // wire stays awaited: its reply ends its exchange and does nothing else.
  void ClearSendQueue();
  void ResetHeadCursor();
  void MarkHeadResend();
  // When the head waits long (Wi-Fi factory reset): removes it unless `ok`,
  // posts WM_LONG_CMD_DONE (0, ok) and returns TRUE. Otherwise FALSE.
  BOOL NotifyLongCommand(BOOL ok);

  // The end step went out over TCP, where its reply is not read: report the
  // update as done and remove the head.
  void FinishUpdate();

  // ---- Receiver state, for the readers and tests.
  BOOL IsSynchronised() const { return m_bSynced; }
  int GetCollected() const { return m_nCollected; }
  int GetStepCount() const { return m_nStepCount; }
  BOOL GetStepState() const { return m_bStepState; }
  // Complete frames seen, and those dropped for failing sync length, check or trailer.
  long GetFrameCount() const { return m_nFrames; }
  long GetBadFrameCount() const { return m_nBadFrames; }
  // Good frames dropped because they answered no request on the wire.
  long GetUnansweredFrameCount() const { return m_nUnanswered; }
  // The stored status block against the input choices the device acknowledged.
  const CInputChoiceAcks& InputChoiceAcks() const { return m_inputChoiceAcks; }

private:
  enum class FeedResult { None, Rejected, Handled };
  // A record nobody admitted, where admission is required: std::logic_error.
  void RequireAdmitted(const CSendData* record) const;
  BOOL HoldsSystemFrame(int command, int subType) const;
  // The header of the request on the wire whose reply is awaited.
  struct AwaitedRequest {
    bool pending = false;
    int command = 0;
    int type = 0;
    int sub = 0;
    int preset = 0;
    int flag = 0;          // item byte: the stored-preset flag of a block read
    bool cleared = false;  // its record was freed by a clear while it was on the wire
  };
  FeedResult FeedByte(BYTE byte);
  void DropBadFrame();
  BOOL CheckFrame();
  void UnpackHeader();
  BOOL OnAcknowledge();
  BOOL OnResendRequest();
  BOOL OnDataReply();
  bool AwaitsAcknowledge() const;
  void NoteAcknowledged();
  bool AnswersAwaitedRead() const;
  void CompleteRequest();
  BOOL EndClearedRequest();
  bool IsAcceptedDataReply() const;
  bool IsConnectTestReply() const;
  void OnMusicData();
  void OnOutputData();
  void OnSystemData();
  void OnPresetName();
  void OnUpdateStep();
  void OnFirmwareStep(CSendData& head);
  void ShowStepText(const std::string& text);
  void Notify(UINT msg, WPARAM wParam, LPARAM lParam);

  const BYTE* Data() const { return m_abyFrame + FRAME_DATA_START; }

  CTargetSlot m_pNotifyWnd;
  int m_nFrameLength = 0;
  BYTE m_abyFrame[FRAME_BUFFER_SIZE] = {};
  BYTE m_abyRaw[RAW_INPUT_SIZE] = {};
  CSendDataQueue m_queue;
  AwaitedRequest m_awaited;
  int m_nSyncCount = 0;
  int m_nCollected = 0;
  int m_nDataCursor = FRAME_DATA_START;
  int m_nDataLength = 0;
  int m_nCommand = 0;
  int m_nType = 0;
  int m_nPreset = 0;
  int m_nSubType = 0;
  int m_nFlag = 0;
  BYTE m_byCheck = 0;
  BOOL m_bSynced = FALSE;
  BOOL m_bStepState = FALSE;
  int m_nStepCount = 0;
  long m_nFrames = 0;
  long m_nBadFrames = 0;
  long m_nUnanswered = 0;
  bool m_bAdmissionRequired = false;
  unsigned m_nQueuingTransfer = 0;
  unsigned m_nHeldThrough = 0;
  CInputChoiceAcks m_inputChoiceAcks;
};
