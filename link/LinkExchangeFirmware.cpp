// The firmware update's step exchanges: the step frames the I/O thread asks
// for whenever the queue runs empty, and the step exchanges over USB and TCP
// with a reply budget per step. Failures reach the view as WM_LINK_LOST (its
// handler reports the failed update); the end step's acknowledgement reaches
// it as WM_UPDATE_DONE through the reply parser.
#include "link/LinkExchange.h"

#include <algorithm>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/ProgressSink.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/Clock.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"

namespace {

const char* const kErasingCn = "擦除中......";
const char* const kErasingEn = "Erasing......";
const char* const kBeginCn = "固件更新开始 请勿中断";
const char* const kBeginEn = "Firmware update begins Do not interrupt";
const char* const kUsbCn = "连接Usb";
const char* const kUsbEn = "Connected Usb";
const char* const kNetCn = "连接网络";
const char* const kNetEn = "Connected NetWork";

constexpr int kPreambleReportGapMs = 5;

void FillPreambleReport(BYTE* report) {
  report[0] = 0;
  for (int i = 1; i < HID_REPORT_SIZE; i += 2) {
    report[i] = 0x43;
    report[i + 1] = 0x11;
  }
}

// The request-info step erases the flash and may be asked for again.
int MaxAttempts(int step) { return step == IAP_DSP_REQUEST_INFO ? 4 : 2; }

int UsbBudgetMs(int step) {
  const LinkTimings& t = GetLinkTimings();
  switch (step) {
    case HEXApply: return t.stepBudget6UsbMs;
    case HEXStart: return t.stepBudget7UsbMs;
    case HEXData: return t.stepBudget8UsbMs;
    case HEXEnd: return t.stepBudget9UsbMs;
    case IAP_DSP_REQUEST_INFO: return t.stepBudgetEraseUsbMs;
    case IAP_DSP_DATA: return t.stepBudgetEndUsbMs;
    default: return t.usbReportTimeoutMs;
  }
}

// The end step's verdict is read over TCP too, with the USB budget: a
// rejected checksum must never read as a finished update.
int NetBudgetMs(int step) {
  const LinkTimings& t = GetLinkTimings();
  switch (step) {
    case HEXApply: return t.stepBudget6NetMs;
    case HEXStart: return t.stepBudget7NetMs;
    case HEXData: return t.stepBudget8NetMs;
    case HEXEnd: return t.stepBudget9NetMs > 0 ? t.stepBudget9NetMs : t.stepBudget9UsbMs;
    case IAP_DSP_REQUEST_INFO: return t.stepBudgetEraseNetMs;
    case IAP_DSP_DATA: return t.stepBudgetEndNetMs;
    default: return t.netReceiveTimeoutMs;
  }
}

}  // namespace

// ---- Step generation (I/O thread) --------------------------------------------------

void CLinkExchange::QueueUpdateRecords(std::vector<std::unique_ptr<CSendData>>& records) {
  if (records.empty()) return;
  if (!LockSendQueue()) return;
  for (std::unique_ptr<CSendData>& record : records) {
    record->Admit(SendAdmission::Link);
    m_KTVCommand.AddSendData(std::move(record));
  }
  g_csSendQueue.Unlock();
}

int CLinkExchange::NextUpdateFrames() {
  std::vector<std::unique_ptr<CSendData>> records;
  const int count = m_FirmwareUpdate.NextFrames(records);
  QueueUpdateRecords(records);
  return count;
}

// ---- Shared helpers ------------------------------------------------------------------

void CLinkExchange::SetUpdateTip(const std::string& text) {
  if (g_bUpdateCancel.load()) return;
  if (IStatusTextSink* tip = g_pCurHexUpTip.load()) tip->SetText(text);
}

void CLinkExchange::FailUpdate(bool suspend, LinkError error) {
  if (suspend) g_hIoEvents[IO_EVENT_SUSPEND].Set();
  PostLinkLost(LINK_LOST_NO_REPLY, error);
}

// ---- USB -------------------------------------------------------------------------------

void CLinkExchange::UsbUpdateExchange() {
  m_nExchangeStart = GetClock().NowMs();
  if (UsbUpdateWrite()) UsbUpdateRead();
}

CSendData* CLinkExchange::NextUpdateAttempt() {
  if (m_KTVCommand.GetSendCount() == 0) NextUpdateFrames();
  CSendData* head = m_KTVCommand.GetHeadSendData();
  if (!head) {
    IoSleep(GetLinkTimings().notOpenSleepMs);  // no batch yet: do not spin
    return nullptr;
  }
  const int step = head->GetStepCmd();
  m_nCurStepCmd = step;
  g_nLastStepCmd = step;
  const int attempts = head->GetRetry() + 1;
  head->SetRetry(attempts);
  if (attempts > MaxAttempts(step)) {
    FailUpdate(true, head->IsResendRequested() ? LinkError::Refused : LinkError::Timeout);
    return nullptr;
  }
  return head;
}

BOOL CLinkExchange::UsbUpdateWrite() {
  if (!GetUsbDevice() || !g_bUsbOpen) {
    IoSleep(GetLinkTimings().notOpenSleepMs);  // the branch loops at once: do not spin
    return FALSE;
  }
  CSendData* head = NextUpdateAttempt();
  if (!head) return FALSE;
  const int step = head->GetStepCmd();
  if (step == HEX_PREAMBLE) {
    UsbUpdatePreamble();
    return FALSE;  // nothing answers the preamble
  }
  // Every attempt writes the whole frame; a report the device did not take
  // shows as a lost device at the read.
  head->SetResendRequested(FALSE);
  head->ResetCursor();
  m_UsbLink.DiscardInput();
  if (!LockSendQueue()) return FALSE;
  AnnounceRequest(*head);
  g_csSendQueue.Unlock();
  const LinkError error = m_UsbLink.WriteFrame(*head);
  // The device restarts once it has the apply step, and its removal may be
  // handled before this write returns: the read still has to see it and
  // reconnect, or nothing would ever open the device again.
  if (step == HEXApply && error != LinkError::Cancelled) return TRUE;
  if (error != LinkError::None && error != LinkError::DeviceGone) return FALSE;
  return g_bUsbOpen ? TRUE : FALSE;
}

void CLinkExchange::UsbUpdatePreamble() {
  const int lengthMs = GetLinkTimings().updatePreambleUsbMs;
  BYTE report[HID_REPORT_SIZE];
  FillPreambleReport(report);
  SetUpdateTip(LangText(Zh(kUsbCn), En(kUsbEn)));
  while (g_bUsbOpen) {
    m_UsbLink.WriteReport(report);
    if (IoSleep(kPreambleReportGapMs)) return;
    if (ElapsedMs() > lengthMs) {
      if (!LockSendQueue()) return;
      m_KTVCommand.RemoveHead();
      g_csSendQueue.Unlock();
      return;
    }
  }
}

void CLinkExchange::UsbUpdateRead() {
  const LinkTimings& t = GetLinkTimings();
  const int step = m_nCurStepCmd.load();
  const int budget = UsbBudgetMs(step);
  if (!GetUsbDevice()) return;
  if (step == IAP_DSP_REQUEST_INFO) SetUpdateTip(LangText(Zh(kErasingCn), En(kErasingEn)));
  // The removal handling may have cleared g_bUsbOpen already: the apply step
  // must still reach its restart, so the loop looks at it after the read.
  for (;;) {
    const std::int64_t left = std::max<std::int64_t>(budget - ElapsedMs(), 1);
    int count = 0;
    const LinkError error = m_UsbLink.ReadInput(g_abyUsbIn, HID_REPORT_SIZE, static_cast<int>(left), count);
    if (IsEnding()) return;
    const bool removed = !g_bUsbOpen || error == LinkError::DeviceGone;
    if (removed && step == HEXApply) {
      // The device restarts after the apply step; when its removal comes
      // before (or instead of) the acknowledgement, the removal stands for
      // it, so the update goes on with the reconnect instead of waiting.
      if (LockSendQueue()) {
        CSendData* head = m_KTVCommand.GetHeadSendData();
        if (head && head->GetStepCmd() == HEXApply) {
          m_KTVCommand.RemoveHead();
          SetUpdateTip(LangText(Zh(kBeginCn), En(kBeginEn)));
        }
        g_csSendQueue.Unlock();
      }
      UsbRestartAfterApply();
      return;
    }
    if (!g_bUsbOpen) return;  // the removal handling reports the lost device
    if (error == LinkError::DeviceGone) {
      FailUpdate(true, error);
      return;
    }
    if (error != LinkError::None) {
      g_bUsbOpen = 0;
      FailUpdate(true, error);
      return;
    }
    if (g_bUpdateCancel.load()) return;

    bool done = false;
    if (g_abyUsbIn[1 + FRAME_POS_CHANNEL] == step) {
      if (!LockSendQueue()) return;
      done = m_KTVCommand.OnUsbReport(HID_REPORT_SIZE) != FALSE;
      g_csSendQueue.Unlock();
    }
    // Whatever answers the apply step, the device restarts after it.
    if (step == HEXApply) done = true;
    if (done) {
      if (step == HEXApply) UsbRestartAfterApply();
      return;
    }
    CSendData* head = m_KTVCommand.GetHeadSendData();
    if (head && head->GetStepCmd() == step && head->IsResendRequested()) {
      // Only the request-info step may be written again; a refused end
      // step (wrong checksum) or any other refusal ends the update.
      if (step != IAP_DSP_REQUEST_INFO) FailUpdate(true, LinkError::Refused);
      return;
    }
    if (ElapsedMs() > budget) {
      if (IoSleep(t.usbLostSleepMs)) return;
      if (g_bUsbOpen) FailUpdate(true, LinkError::Timeout);
      return;
    }
  }
}

void CLinkExchange::UsbRestartAfterApply() {
  if (IoSleep(GetLinkTimings().updateRestartMs)) return;
  if (m_host.ReconnectUsbAfterRestart()) {
    g_bUsbOpen = 1;
    return;
  }
  FailUpdate(true, LinkError::DeviceGone);  // it did not come back
}

// ---- TCP --------------------------------------------------------------------------------

void CLinkExchange::NetUpdateExchange() {
  if (!m_NetSocket.m_bReachable.load()) {
    IoSleep(100);
    return;
  }
  m_nExchangeStart = GetClock().NowMs();
  if (NetUpdateWrite()) NetUpdateRead();
}

void CLinkExchange::NetUpdateReconnect(int pauseMs) {
  m_NetSocket.Close();
  if (IoSleep(pauseMs)) return;
  m_NetSocket.Connect();
  ResetReceiverHeld();  // a partial reply of the old connection is void
}

// Whatever answers on a new connection may be a device that restarted: it
// holds none of the steps sent so far, and a step must never reach a device
// that has not accepted the steps before it. So the update starts over from
// its preamble (once; a second reconnect ends it with its failure).
void CLinkExchange::StartUpdateOver() {
  if (!LockSendQueue()) return;
  m_KTVCommand.ClearSendQueue();
  g_csSendQueue.Unlock();
  if (!m_FirmwareUpdate.StartOver()) {
    FailUpdate(true, LinkError::Timeout);
    return;
  }
  if (!g_bUpdateCancel.load()) {
    if (IProgressSink* bar = g_pUpdateProgress.load()) bar->SetPos(0);
  }
}

BOOL CLinkExchange::NetUpdateWrite() {
  const LinkTimings& t = GetLinkTimings();
  if (!m_NetSocket.m_bReachable.load()) return FALSE;
  CSendData* head = NextUpdateAttempt();
  if (!head) return FALSE;
  const int step = head->GetStepCmd();
  head->SetResendRequested(FALSE);
  head->ResetCursor();
  if (step == HEX_PREAMBLE) {
    NetUpdatePreamble();
    return FALSE;
  }
  m_NetSocket.DiscardInput();
  if (!LockSendQueue()) return FALSE;
  AnnounceRequest(*head);
  g_csSendQueue.Unlock();
  // The same 65-byte reports as over USB, one send each.
  BYTE report[HID_REPORT_SIZE];
  while (m_NetSocket.m_bReachable.load()) {
    if (IsEnding()) return FALSE;
    if (!head->NextUsbChunk(report)) return TRUE;
    if (m_NetSocket.Send(report, HID_REPORT_SIZE)) continue;
    m_NetSocket.Close();
    if (IoSleep(t.updateSendRetryPauseMs)) return FALSE;
    if (!m_NetSocket.m_bReachable.load()) {
      FailUpdate(true, LinkError::Unreachable);
      return FALSE;
    }
    NetUpdateReconnect(0);
    StartUpdateOver();
    return FALSE;
  }
  return FALSE;
}

void CLinkExchange::NetUpdatePreamble() {
  const LinkTimings& t = GetLinkTimings();
  BYTE report[HID_REPORT_SIZE];
  FillPreambleReport(report);
  SetUpdateTip(LangText(Zh(kNetCn), En(kNetEn)));
  while (m_NetSocket.m_bReachable.load()) {
    if (IsEnding()) return;
    if (!m_NetSocket.Send(report, HID_REPORT_SIZE)) NetUpdateReconnect(t.netReconnectPauseMs);
    if (ElapsedMs() > t.updatePreambleNetMs) {
      if (!LockSendQueue()) return;
      m_KTVCommand.RemoveHead();
      g_csSendQueue.Unlock();
      return;
    }
  }
}

void CLinkExchange::NetUpdateRead() {
  const LinkTimings& t = GetLinkTimings();
  const int step = m_nCurStepCmd.load();
  if (step == IAP_DSP_REQUEST_INFO) SetUpdateTip(LangText(Zh(kErasingCn), En(kErasingEn)));
  for (;;) {
    if (!m_NetSocket.m_bReachable.load()) return;
    m_NetSocket.SetRecvTimeout(NetBudgetMs(step));
    int count = 0;
    const int error = m_NetSocket.Receive(count);
    if (IsEnding()) return;
    if (error != 0) {
      // No verdict on the end step means the update did not succeed.
      if (step == HEXEnd) {
        FailUpdate(true, m_NetSocket.LastError());
        return;
      }
      // Reset or closed: wait first; then connect again while the device is
      // in reach, and start over on the new connection.
      if (error != WSAETIMEDOUT && IoSleep(t.netReconnectPauseMs)) return;
      if (!m_NetSocket.m_bReachable.load()) {
        FailUpdate(true, LinkError::Unreachable);
        return;
      }
      NetUpdateReconnect(0);
      StartUpdateOver();
      return;
    }
    if (count <= 0) return;
    if (!LockSendQueue()) return;
    const BOOL handled = m_KTVCommand.OnNetData(count);
    CSendData* head = m_KTVCommand.GetHeadSendData();
    const bool refused = !handled && head && head->GetStepCmd() == step && head->IsResendRequested();
    g_csSendQueue.Unlock();
    if (handled) return;
    if (refused) {
      if (step != IAP_DSP_REQUEST_INFO) FailUpdate(true, LinkError::Refused);
      return;
    }
  }
}
