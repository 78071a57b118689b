// The send queue and the reply parser: frames checked, replies stored, notices posted.
#include "link/KTVCommand.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "platform/Messages.h"

#include "model/DataDefine.h"
#include "model/OutputLevelReadings.h"
#include "model/ShellGlobals.h"

#include "link/LinkGlobals.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "model/LangText.h"
#include "protocol/PresetImage.h"
#include "protocol/WireFrame.h"

namespace {

// Positions inside the frame buffer (wire position - 3).
constexpr int BUF_COMMAND = 1;
constexpr int BUF_PRESET = 3;
constexpr int BUF_TYPE = 4;
constexpr int BUF_CHANNEL = 5;
constexpr int BUF_FLAG = 6;
constexpr int BUF_LENGTH_LO = 9;
constexpr int BUF_LENGTH_HI = 10;

// Name bytes 13 and 14 are always cleared: names are at most 13 characters.
constexpr int NAME_STORED_CHARS = 13;

constexpr int VERSION_CHARS = 11;

constexpr int STEP_APPLY = '6';
constexpr int STEP_MCU_START = '7';
constexpr int STEP_MCU_DATA = '8';
constexpr int STEP_END = '9';
constexpr int STEP_DSP_INFO = ':';
constexpr int STEP_DSP_DATA = ';';

const char* const kTextBeginCn = "固件更新开始 请勿中断";
const char* const kTextBeginEn = "Firmware update begins Do not interrupt";
const char* const kTextProgrammingCn = "数据传输中 请勿中断";
const char* const kTextProgrammingEn = "Programming Do not interrupt";
const char* const kTextDoneCn = "更新完成";
const char* const kTextDoneEn = "Update successfully";

BYTE NameChar(BYTE c) { return (c < 0x20 || c > 0x7F) ? 0 : c; }

// Data for stored preset p comes with flag 0x77 and preset 1-6; anything
// else with preset 0-6 is for the current image.
PresetImage* ReplyTarget(int preset, int flag) {
  if (flag == FRAME_FLAG_STORED && IsStoredPreset(preset)) return &g_Presets[preset - 1];
  if (preset >= 0 && preset <= STORED_PRESET_COUNT) return &g_CurPreset;
  return nullptr;
}

}  // namespace

CKTVCommand::CKTVCommand() { ResetReceiver(); }

CKTVCommand::~CKTVCommand() {
  if (g_pKTVCommand == this) g_pKTVCommand = nullptr;
}

// ---- Entry points -----------------------------------------------------------

BOOL CKTVCommand::OnNetData(int count) {
  count = std::clamp(count, 0, std::min(RAW_INPUT_SIZE, NET_IN_SIZE));
  std::memcpy(m_abyRaw, g_abyNetIn, static_cast<size_t>(count));
  std::memset(g_abyNetIn, 0, static_cast<size_t>(count));
  return ParseInput(count);
}

BOOL CKTVCommand::OnUsbReport(int count) {
  if (!g_bUsbOpen || count <= 0) return TRUE;
  int data = std::min(count, HID_REPORT_SIZE) - 1;
  if (data <= 0) return FALSE;
  std::memcpy(m_abyRaw, g_abyUsbIn + 1, static_cast<size_t>(data));
  std::memset(g_abyUsbIn + 1, 0, static_cast<size_t>(data));
  return ParseInput(data);
}

BOOL CKTVCommand::OnSerialByte(BYTE byte) {
  m_abyRaw[0] = byte;
  return ParseInput(1);
}

// Every complete frame in the delivered bytes is handled, in order; bytes of
// a frame that is not complete yet wait for the next delivery.
BOOL CKTVCommand::ParseInput(int count) {
  count = std::clamp(count, 0, RAW_INPUT_SIZE);
  bool handled = false;
  for (int i = 0; i < count; ++i) {
    if (FeedByte(m_abyRaw[i]) == FeedResult::Handled) handled = true;
  }
  return handled ? TRUE : FALSE;
}

BOOL CKTVCommand::ParseBytes(const BYTE* data, int count) {
  if (!data) return FALSE;
  bool handled = false;
  for (int done = 0; done < count;) {
    int chunk = std::min(RAW_INPUT_SIZE, count - done);
    std::memcpy(m_abyRaw, data + done, static_cast<size_t>(chunk));
    if (ParseInput(chunk)) handled = true;
    done += chunk;
  }
  return handled ? TRUE : FALSE;
}

void CKTVCommand::ResetReceiver() {
  m_nCollected = 0;
  m_nSyncCount = 0;
  m_nFrameLength = 0;
  m_bSynced = FALSE;
  std::memset(m_abyFrame, 0, sizeof(m_abyFrame));
}

// ---- Frame collection -------------------------------------------------------

// Sync is exactly three 0x6B then 0xEE; the frame is collected from the 0xEE on.
CKTVCommand::FeedResult CKTVCommand::FeedByte(BYTE byte) {
  if (!m_bSynced) {
    if (byte == FRAME_SYNC) {
      if (m_nSyncCount < 0xFFFF) ++m_nSyncCount;
    } else if (byte == FRAME_START && m_nSyncCount == 3) {
      m_bSynced = TRUE;
      m_nSyncCount = 0;
      m_abyFrame[0] = byte;
      m_nCollected = 1;
    } else {
      m_nSyncCount = 0;
    }
    return FeedResult::None;
  }

  m_abyFrame[m_nCollected++] = byte;
  if (m_nCollected < FRAME_MIN_LENGTH) return FeedResult::None;
  m_nFrameLength = (m_abyFrame[BUF_LENGTH_LO] | (m_abyFrame[BUF_LENGTH_HI] << 8)) + FRAME_MIN_LENGTH;
  if (m_nFrameLength > FRAME_BUFFER_SIZE) {
    // The peer claims more than any reply can be: drop it and wait for the next sync.
    DropBadFrame();
    return FeedResult::Rejected;
  }
  if (m_nCollected < m_nFrameLength) return FeedResult::None;

  g_abyLinkStatus[LINK_STATUS_FRAME_COMPLETE] = 1;
  ++m_nFrames;
  return CheckFrame() ? FeedResult::Handled : FeedResult::Rejected;
}

void CKTVCommand::DropBadFrame() {
  ResetReceiver();
  g_abyLinkStatus[LINK_STATUS_BAD_FRAME] = 1;
  ++m_nBadFrames;
}

// ---- Checking and dispatch --------------------------------------------------

BOOL CKTVCommand::CheckFrame() {
  const int length = m_nFrameLength;
  m_byCheck = 0;
  for (int i = 1; i <= length - 3; ++i) m_byCheck ^= m_abyFrame[i];
  if (m_abyFrame[length - 1] != FRAME_TRAILER || m_abyFrame[length - 2] != m_byCheck) {
    DropBadFrame();
    return FALSE;
  }

  UnpackHeader();
  BOOL result = TRUE;
  switch (m_nCommand) {
    case CMD_ACK: result = OnAcknowledge(); break;
    case CMD_RESEND: result = OnResendRequest(); break;
    case CMD_DATA: result = OnDataReply(); break;
    default: break;  // unknown command: dropped, the head stays
  }
  ResetReceiver();
  return result;
}

// Progress and the end of an update are reported only for frames the device
// accepted, never for a resend request.
BOOL CKTVCommand::OnAcknowledge() {
  if (!AwaitsAcknowledge()) {
    // A repeated or late acknowledge: nothing on the wire to release, or a
    // read that only its own data completes.
    ++m_nUnanswered;
    return FALSE;
  }
  NoteAcknowledged();
  if (m_awaited.cleared) return EndClearedRequest();
  OnUpdateStep();
  NotifyLongCommand(TRUE);
  CompleteRequest();
  return TRUE;
}

// A choice the device took even when a clear freed its record: a status
// block it gave before is no longer its input.
void CKTVCommand::NoteAcknowledged() {
  if (m_awaited.type == FRAME_TYPE_SYSTEM && m_awaited.sub == SYS_SUB_BLOCK_A)
    m_inputChoiceAcks.NoteChoiceAcknowledged();
}

// The request stays on the wire: a reply may still follow in this exchange.
BOOL CKTVCommand::OnResendRequest() {
  if (!m_awaited.pending) {
    ++m_nUnanswered;
    return FALSE;
  }
  if (m_awaited.cleared) return FALSE;  // its record is gone: nothing to send again
  ResetHeadCursor();
  NotifyLongCommand(FALSE);  // a long-wait record leaves the queue
  MarkHeadResend();
  return FALSE;
}

void CKTVCommand::CompleteRequest() {
  m_awaited.pending = false;
  RemoveHead();
}

// The reply of a request whose record a clear freed: its exchange is over,
// and nothing of it is stored, released or announced.
BOOL CKTVCommand::EndClearedRequest() {
  m_awaited = {};
  return TRUE;
}

void CKTVCommand::OnRequestWritten(const CSendData& request) {
  const std::vector<BYTE>& frame = request.GetFrame();
  ResetReceiver();
  m_awaited = {};
  if (static_cast<int>(frame.size()) < FRAME_POS_PAYLOAD) return;
  m_awaited.pending = true;
  m_awaited.command = frame[FRAME_POS_COMMAND];
  m_awaited.type = frame[FRAME_POS_TYPE];
  m_awaited.sub = frame[FRAME_POS_CHANNEL];
  m_awaited.preset = frame[FRAME_POS_PRESET];
  m_awaited.flag = frame[FRAME_POS_ITEM];
}

void CKTVCommand::UnpackHeader() {
  m_nCommand = m_abyFrame[BUF_COMMAND];
  m_nPreset = m_abyFrame[BUF_PRESET];
  m_nType = m_abyFrame[BUF_TYPE];
  m_nSubType = m_abyFrame[BUF_CHANNEL];
  m_nFlag = m_abyFrame[BUF_FLAG];
  m_nDataLength = m_abyFrame[BUF_LENGTH_LO] | (m_abyFrame[BUF_LENGTH_HI] << 8);
  m_nDataCursor = FRAME_DATA_START;
}

bool CKTVCommand::IsConnectTestReply() const {
  return m_nType == FRAME_TYPE_SYSTEM && m_nSubType == SYS_SUB_CONNECT_TEST && m_nDataLength == 1 && Data()[0] == 0;
}

bool CKTVCommand::IsAcceptedDataReply() const {
  if (g_bConnectTest) return IsConnectTestReply();
  if (m_nDataLength == 0) return false;
  switch (m_nType) {
    case FRAME_TYPE_MIC:
    case FRAME_TYPE_EFFECT:
    case FRAME_TYPE_MUSIC:
    case FRAME_TYPE_OUTPUT:
    case FRAME_TYPE_SYSTEM: return true;
    default: return false;
  }
}

bool CKTVCommand::AwaitsAcknowledge() const { return m_awaited.pending && m_awaited.command != CMD_READ; }

// Data for another request (an earlier read answered late, another channel,
// the current image instead of a stored preset) is never stored: the awaited
// read keeps waiting for its own.
bool CKTVCommand::AnswersAwaitedRead() const {
  if (!m_awaited.pending || m_awaited.command != CMD_READ || m_awaited.type != m_nType || m_awaited.sub != m_nSubType ||
      m_awaited.preset != m_nPreset)
    return false;
  // Channel data lands by its stored-preset flag too; system data by its preset alone.
  return !IsRecordType(m_nType) || ReplyTarget(m_nPreset, m_nFlag) == ReplyTarget(m_awaited.preset, m_awaited.flag);
}

BOOL CKTVCommand::OnDataReply() {
  if (!AnswersAwaitedRead()) {
    ++m_nUnanswered;
    return FALSE;
  }
  if (m_awaited.cleared) return EndClearedRequest();
  if (!IsAcceptedDataReply()) {
    if (!g_bConnectTest && m_nDataLength == 0) {
      g_bNeedFirmware = 1;
      Notify(WM_NEED_FIRMWARE, 0, 0);
    }
    return TRUE;  // dropped; the head stays
  }
  OnUpdateStep();
  if (g_bConnectTest) {
    g_bConnectTest = 0;
    CompleteRequest();
    return TRUE;
  }
  switch (m_nType) {
    case FRAME_TYPE_MUSIC: OnMusicData(); break;
    case FRAME_TYPE_OUTPUT: OnOutputData(); break;
    case FRAME_TYPE_SYSTEM: OnSystemData(); break;
    default: break;  // microphone and effect data are not kept
  }
  CompleteRequest();
  return TRUE;
}

void CKTVCommand::OnMusicData() {
  PresetImage* image = ReplyTarget(m_nPreset, m_nFlag);
  BYTE* record = image ? image->Record(RECORD_TYPE_MUSIC, m_nSubType) : nullptr;
  if (!record) return;
  std::memcpy(record, Data(), static_cast<size_t>(std::min(m_nDataLength, MUSIC_RECORD_SIZE)));
}

void CKTVCommand::OnOutputData() {
  PresetImage* image = ReplyTarget(m_nPreset, m_nFlag);
  BYTE* record = image ? image->Record(RECORD_TYPE_OUTPUT, m_nSubType) : nullptr;
  if (!record) return;
  std::memcpy(record, Data(), static_cast<size_t>(std::min(m_nDataLength, OUT_RECORD_SIZE)));
  if (m_nSubType != OUT_CHANNEL_COUNT - 1) return;
  // The last output closes a preset read.
  if (image == &g_CurPreset)
    Notify(WM_DATA_CURRENT, static_cast<WPARAM>(m_nPreset), 0);
  else if (image == &g_Presets[STORED_PRESET_COUNT - 1])
    Notify(WM_DATA_STORED, STORED_PRESET_COUNT, 0);
}

void CKTVCommand::OnPresetName() {
  PresetImage* image = nullptr;
  if (m_nPreset == 0)
    image = &g_CurPreset;
  else if (IsStoredPreset(m_nPreset))
    image = &g_Presets[m_nPreset - 1];
  if (!image) return;
  // A short reply clears the rest rather than leaving an old name's tail.
  int received = std::min(m_nDataLength, NAME_STORED_CHARS);
  for (int i = 0; i < PRESET_NAME_CHARS; ++i) image->abyName[i] = i < received ? NameChar(Data()[i]) : 0;
}

// Fixed-size system blocks take what arrived, at most their size.
static void StoreBlock(BYTE* target, int size, const BYTE* data, int length) {
  std::memcpy(target, data, static_cast<size_t>(std::min(length, size)));
}

void CKTVCommand::OnSystemData() {
  const BYTE* data = Data();
  const int length = m_nDataLength;
  switch (m_nSubType) {
    case SYS_SUB_PRESET_NAME: OnPresetName(); break;
    case SYS_SUB_BLOCK_A: StoreBlock(g_SysData + SYS_BLOCK2_OFFSET, SYS_BLOCK_SIZE, data, length); break;
    case SYS_SUB_STATUS: {
      int count = std::min(length, DEVICE_STATUS_SIZE);
      for (int i = 0; i < count; ++i) g_anDeviceStatus[i] = data[i];
      m_inputChoiceAcks.NoteStatusStored();
      // The notice carries the block's own readings: the window thread
      // shows them after this thread has stored the next blocks.
      Notify(WM_DEVICE_STATUS, COutputLevelReadings::FromStatus(g_anDeviceStatus).Pack(), count);
      break;
    }
    case SYS_SUB_VERSION: {
      // A short version is padded with spaces so no earlier text survives in it.
      int count = std::min(length, VERSION_CHARS);
      for (int i = 0; i < VERSION_CHARS; ++i) g_DevVersion[i] = i < count ? data[i] : ' ';
      g_DevVersion[VERSION_CHARS] = 0;
      Notify(WM_VERSION_CHECK, 0, 0);
      break;
    }
    case SYS_SUB_BLOCK_B:
      StoreBlock(g_SysData + SYS_BLOCK5_OFFSET, SYS_BLOCK_SIZE, data, length);
      g_SysData[SYS_BYTE11_COPY] = g_SysData[11];
      break;
    case SYS_SUB_ROLES:
      StoreBlock(g_SysData + SYS_BLOCK6_OFFSET, SYS_BLOCK_SIZE, data, length);
      g_SysData[SYS_OUT_ROLES + 6] = 0;
      g_SysData[SYS_OUT_ROLES + 7] = 0;
      // Posted: the handler queues frames under the lock this thread holds.
      Notify(WM_SYSTEM_DATA, 0, 0);
      break;
    case SYS_SUB_CUR_PRESET: {
      int preset = data[0];
      if (preset > STORED_PRESET_COUNT) break;  // no such preset: keep what we have
      if (IsStoredPreset(preset)) std::memcpy(g_CurPreset.abyName, g_Presets[preset - 1].abyName, PRESET_NAME_CHARS);
      g_SysData[SYS_CUR_PRESET] = static_cast<BYTE>(preset);
      break;
    }
    case SYS_SUB_MODE_TABLE:
      StoreBlock(g_ModeData, MODE_DATA_SIZE, data, length);
      // Only a whole table may be written back: a short one leaves part of
      // what the program held before, so it is no longer the device's.
      g_bWholeModeTableRead = length >= MODE_DATA_SIZE ? 1 : 0;
      Notify(WM_SYSTEM_DATA, SYS_SUB_MODE_TABLE, 0);
      break;
    default: break;
  }
}

// ---- Progress and firmware-step notices ------------------------------------

void CKTVCommand::OnUpdateStep() {
  CSendData* head = GetHeadSendData();
  if (!head || head->GetProgressPos() == 0) return;
  if (head->GetStepCmd() != 0) {
    OnFirmwareStep(*head);
    return;
  }
  if (IProgressSink* bar = g_pProgressCtrl.load()) bar->SetPos(head->GetProgressPos());
  if (head->IsStepNotify(g_nLinkMode)) Notify(WM_QUEUE_PROGRESS, 0, 1);
  if (head->IsLastInBatch(g_nLinkMode)) Notify(WM_QUEUE_PROGRESS, 0, 0);
}

void CKTVCommand::OnFirmwareStep(CSendData& head) {
  IProgressSink* bar = g_pUpdateProgress.load();
  const int upper = bar ? bar->GetUpper() : 0;
  int pos = (bar ? bar->GetPos() : 0) + 1;
  switch (head.GetStepCmd()) {
    case STEP_APPLY:
      ShowStepText(LangText(Zh(kTextBeginCn), En(kTextBeginEn)));
      m_bStepState = FALSE;
      break;
    case STEP_MCU_START: m_bStepState = FALSE; break;
    case STEP_MCU_DATA:
      if (!m_bStepState) {
        ShowStepText(LangText(Zh(kTextProgrammingCn), En(kTextProgrammingEn)));
        pos = std::min(pos, upper - 1);
      }
      m_bStepState = TRUE;
      break;
    case STEP_DSP_INFO:
      ShowStepText(LangText(Zh(kTextProgrammingCn), En(kTextProgrammingEn)));
      m_bStepState = TRUE;
      break;
    case STEP_DSP_DATA:
      ShowStepText(LangText(Zh(kTextProgrammingCn), En(kTextProgrammingEn)));
      m_bStepState = TRUE;
      pos = std::min(pos, upper - 1);
      break;
    case STEP_END:
      ShowStepText(LangText(Zh(kTextDoneCn), En(kTextDoneEn)));
      m_bStepState = FALSE;
      pos = upper;
      g_bUpdateDone = 1;
      Notify(WM_UPDATE_DONE, 0, STEP_END);  // even after a cancel
      break;
    default: break;
  }
  ++m_nStepCount;
  if (bar && !g_bUpdateCancel) bar->SetPos(pos);
}

void CKTVCommand::ShowStepText(const std::string& text) {
  if (g_bUpdateCancel) return;
  if (IStatusTextSink* tip = g_pCurHexUpTip.load()) tip->SetText(text);
}

void CKTVCommand::FinishUpdate() {
  ShowStepText(LangText(Zh(kTextDoneCn), En(kTextDoneEn)));
  if (IProgressSink* bar = g_pUpdateProgress.load()) bar->SetPos(bar->GetUpper());
  m_bStepState = FALSE;
  g_bUpdateDone = 1;
  Notify(WM_UPDATE_DONE, 0, STEP_END);
  RemoveHead();
}

void CKTVCommand::Notify(UINT msg, WPARAM wParam, LPARAM lParam) { PostMessage(m_pNotifyWnd, msg, wParam, lParam); }

// ---- Send queue -------------------------------------------------------------

void CKTVCommand::RequireAdmitted(const CSendData* record) const {
  if (record && m_bAdmissionRequired && record->Admission() == SendAdmission::None)
    throw std::logic_error("a frame reached the send queue that neither the send gate nor the link let in");
}

void CKTVCommand::AddSendData(std::unique_ptr<CSendData> record) {
  RequireAdmitted(record.get());
  if (record && m_nQueuingTransfer != 0) record->SetTransfer(m_nQueuingTransfer);
  m_queue.Append(std::move(record));
}

void CKTVCommand::AddSendDataAheadOfHeld(std::unique_ptr<CSendData> record) {
  RequireAdmitted(record.get());
  if (IsHeadHeld()) m_queue.Prepend(std::move(record));
}

std::vector<const CSendData*> CKTVCommand::QueuedOf(unsigned transfer) const {
  std::vector<const CSendData*> records;
  if (transfer == 0) return records;
  for (int i = 0; i < m_queue.GetCount(); ++i) {
    const CSendData* record = m_queue.GetAt(i);
    if (record->GetTransfer() == transfer) records.push_back(record);
  }
  return records;
}

bool CKTVCommand::IsHeadHeld() const {
  const CSendData* head = m_queue.GetHead();
  if (!head || head->GetRetry() != 0) return false;
  const unsigned transfer = head->GetTransfer();
  return transfer != 0 && transfer <= m_nHeldThrough;
}

BOOL CKTVCommand::HoldsSystemFrame(int command, int subType) const {
  for (int i = 0; i < m_queue.GetCount(); ++i) {
    if (m_queue.GetAt(i)->IsSystemFrame(static_cast<BYTE>(command), static_cast<BYTE>(subType))) return TRUE;
  }
  return FALSE;
}

void CKTVCommand::RemoveHead() {
  if (m_queue.IsEmpty()) return;
  m_queue.RemoveHead();
  m_awaited.pending = false;  // the record on the wire is gone
  ClearLinkFlags();
}

// The request on the wire keeps the wire until its reply or its time-out
// (the I/O thread sends nothing else meanwhile), so its reply is known as
// its own and never taken for a record queued after the clear.
void CKTVCommand::ClearSendQueue() {
  m_queue.RemoveAll();
  m_awaited.cleared = m_awaited.pending;
  ClearLinkFlags();
  ResetReceiver();
}

void CKTVCommand::ResetHeadCursor() {
  if (CSendData* head = GetHeadSendData()) head->ResetCursor();
}

void CKTVCommand::MarkHeadResend() {
  if (CSendData* head = GetHeadSendData()) head->SetResendRequested(TRUE);
}

BOOL CKTVCommand::NotifyLongCommand(BOOL ok) {
  CSendData* head = GetHeadSendData();
  if (!head || !head->IsLongWait()) return FALSE;
  if (!ok) RemoveHead();
  Notify(WM_LONG_CMD_DONE, 0, ok ? 1 : 0);
  return TRUE;
}
