#include "link/LinkView.h"

#include <algorithm>

#include "model/FrameBuilders.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Clock.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"

CEvent g_hIoEvents[IO_EVENT_COUNT] = {CEvent(true), CEvent(true), CEvent(true), CEvent(true)};

namespace {
constexpr int kIoSliceMs = 20;  // longest blocking call between looks at the end event
constexpr int kMaxNetAttempts = 3;
// The link whose I/O thread this is (0 on every other thread).
thread_local WPARAM t_ioLinkId = 0;
}  // namespace

CLinkView::CLinkView() {
  // A network receive in progress ends with the I/O thread.
  m_NetSocket.SetCancelEvent(&g_hIoEvents[IO_EVENT_END]);
}

CLinkView::~CLinkView() {
  StopIoThread(FALSE);
  m_NetSocket.SetCancelEvent(nullptr);
}

// ---- Thread control -----------------------------------------------------------

void CLinkView::CreateIoThread() {
  for (CEvent& event : g_hIoEvents) event.Reset();
  m_resumeGate.Reset();
  m_bIoAlive = 1;
  m_bIoRunning = 0;
  const WPARAM linkId = ++m_nLinkCount;
  m_nLinkId = linkId;
  m_ioThread = std::thread([this, linkId] {
    t_ioLinkId = linkId;
    IoThreadProc();
  });
  m_ioThreadId = m_ioThread.get_id();
}

void CLinkView::ResumeIoThread() {
  if (!m_bIoRunning.load()) m_resumeGate.Set();
}

void CLinkView::SuspendIoThread() { g_hIoEvents[IO_EVENT_SUSPEND].Set(); }

BOOL CLinkView::StartIoThread() {
  g_bNeedFirmware = 0;
  // Set before the thread exists, so it never sees them change under it.
  g_bUsbOpen = 1;
  m_bConnected = 1;
  if (!m_ioThread.joinable()) {
    CreateIoThread();
    g_hIoEvents[g_bUpdating.load() ? IO_EVENT_FIRMWARE : IO_EVENT_PARAMETER].Set();
    ResumeIoThread();
  }
  EnableAdvFactoryReset(TRUE);
  return TRUE;
}

void CLinkView::StopIoThread(BOOL discard) {
  if (m_ioThread.joinable()) {
    g_hIoEvents[IO_EVENT_END].Set();
    m_resumeGate.Set();
    if (std::this_thread::get_id() == m_ioThreadId) {
      m_ioThread.detach();  // a thread cannot wait for itself; it ends at its next look
    } else {
      // A reconnect may sit in a TCP connect; every caller closes the link next.
      if (g_nLinkMode == LINK_MODE_NET) m_NetSocket.Abort();
      m_ioThread.join();
    }
  }
  m_bIoAlive = 0;
  m_nLinkId = 0;  // notices of the ended link are stale from now on
  if (!discard) return;
  m_bIoRunning = 1;
  for (CEvent& event : g_hIoEvents) event.Reset();
  g_bUsbOpen = 0;
  m_bConnected = 0;
  m_NetSocket.StartPing();
  EnableAdvFactoryReset(FALSE);
}

void CLinkView::IoThreadProc() {
  // Created held: wait for the first resume (or an early end).
  WaitForMultipleEvents({&g_hIoEvents[IO_EVENT_END], &m_resumeGate}, INFINITE);
  const std::vector<CEvent*> events = {&g_hIoEvents[IO_EVENT_END], &g_hIoEvents[IO_EVENT_SUSPEND],
                                       &g_hIoEvents[IO_EVENT_FIRMWARE], &g_hIoEvents[IO_EVENT_PARAMETER]};
  for (;;) {
    m_bIoAlive = 1;
    m_bIoRunning = 1;
    const DWORD result = WaitForMultipleEvents(events, static_cast<DWORD>(GetLinkTimings().ioEventWaitMs));
    if (result == WAIT_TIMEOUT) continue;
    switch (result - WAIT_OBJECT_0) {
      case IO_EVENT_END: m_bIoAlive = 0; return;
      case IO_EVENT_SUSPEND: SuspendSelf(); break;
      case IO_EVENT_FIRMWARE: FirmwareBranch(); break;
      case IO_EVENT_PARAMETER: ParameterBranch(); break;
      default:
        IoSleep(GetLinkTimings().notOpenSleepMs);  // a failed wait must not spin
        break;
    }
  }
}

// Held until resumed; an end request lets it go too.
void CLinkView::SuspendSelf() {
  m_resumeGate.Reset();
  m_bIoRunning = 0;
  WaitForMultipleEvents({&g_hIoEvents[IO_EVENT_END], &m_resumeGate}, INFINITE);
}

void CLinkView::FirmwareBranch() {
  if (g_bUpdateDone.load()) {
    g_hIoEvents[IO_EVENT_FIRMWARE].Reset();
    return;
  }
  const int notOpenMs = GetLinkTimings().notOpenSleepMs;
  if (g_nLinkMode == LINK_MODE_USB && g_bUsbOpen) {
    UsbUpdateExchange();
  } else if (g_nLinkMode == LINK_MODE_NET && g_bNetOpen) {
    NetUpdateExchange();
  } else {
    IoSleep(notOpenMs);  // no transport to step on: do not spin while the event stays set
  }
}

void CLinkView::ParameterBranch() {
  if (g_bUpdateCancel.load() || g_bNeedFirmware.load()) {
    g_hIoEvents[IO_EVENT_PARAMETER].Reset();
    return;
  }
  if (!LockSendQueue()) return;
  bool idle = false;
  if (g_nLinkMode == LINK_MODE_USB) {
    UsbExchange();
  } else if (g_nLinkMode == LINK_MODE_NET && g_bNetOpen) {
    NetExchange();
  } else {
    idle = g_nLinkMode == LINK_MODE_NET;
  }
  g_csSendQueue.Unlock();
  IoSleep(idle ? GetLinkTimings().notOpenSleepMs : GetLinkTimings().passSleepMs);
}

// The UI thread may hold the lock while it stops this thread: keep looking
// at the end event instead of blocking on the lock.
bool CLinkView::LockSendQueue() {
  while (!g_csSendQueue.TryLock()) {
    if (g_hIoEvents[IO_EVENT_END].Wait(1)) return false;
  }
  return true;
}

bool CLinkView::IsEnding() const { return g_hIoEvents[IO_EVENT_END].IsSet(); }

bool CLinkView::IoSleep(int ms) {
  if (ms <= 0) return IsEnding();
  return g_hIoEvents[IO_EVENT_END].Wait(static_cast<DWORD>(ms));
}

std::int64_t CLinkView::ElapsedMs() const { return GetClock().NowMs() - m_nExchangeStart; }

void CLinkView::PostToView(UINT msg, LPARAM lParam, WPARAM wParam) {
  CMessageTarget* target = m_pLinkTarget.load();
  PostMessage(target ? target : g_pMainView, msg, wParam, lParam);
}

void CLinkView::PostLinkLost(LPARAM reason) { PostToView(WM_LINK_LOST, reason, t_ioLinkId); }

bool CLinkView::IsStaleLinkNotice(WPARAM linkId) const { return linkId != 0 && linkId != m_nLinkId.load(); }

void CLinkView::QueueNextChange() {
  std::unique_ptr<CSendData> record =
      m_changeSource ? m_changeSource() : BuildItemWriteFrame(FRAME_TYPE_IDLE_POLL, 0, 0);
  if (record) m_KTVCommand.AddSendData(std::move(record));
}

// ---- Serial port ------------------------------------------------------------------

BOOL CLinkView::OpenSerial() {
  m_SerialPort.SetReceiver(&m_serialReceiver);
  if (!m_SerialPort.InitPort(nullptr, g_strComPort, 57600, 'N', 8, 1, EV_RXCHAR | EV_CTS, 512)) return FALSE;
  if (!m_SerialPort.StartMonitoring()) {
    m_SerialPort.ClosePort();
    return FALSE;
  }
  m_bConnected = 1;
  return TRUE;
}

BOOL CLinkView::CloseSerial() {
  m_SerialPort.ClosePort();
  m_bConnected = 0;
  g_bOnlineEdit = 0;
  g_bBusy = 0;
  ClearLinkDisplays();
  ResetModelChangeStamps();
  return TRUE;
}

// ---- Firmware steps: link/LinkViewFirmware.cpp -----------------------------------

// ---- USB ------------------------------------------------------------------------

// OpenUsb (identity check and claim) is in link/LinkViewUsb.cpp.

void CLinkView::SetUsbDevice(std::unique_ptr<CHidDevice> device) {
  std::lock_guard<std::mutex> lock(m_usbLock);
  m_pUsbDevice = std::move(device);
}

std::shared_ptr<CHidDevice> CLinkView::GetUsbDevice() const {
  std::lock_guard<std::mutex> lock(m_usbLock);
  return m_pUsbDevice;
}

void CLinkView::CloseUsbDevice() {
  std::shared_ptr<CHidDevice> device;
  {
    std::lock_guard<std::mutex> lock(m_usbLock);
    device = std::move(m_pUsbDevice);
  }
  if (device) device->Close();
}

void CLinkView::SetUsbPath(const std::string& path) {
  std::lock_guard<std::mutex> lock(m_usbLock);
  m_strUsbPath = path;
}

std::string CLinkView::GetUsbPath() const {
  std::lock_guard<std::mutex> lock(m_usbLock);
  return m_strUsbPath;
}

void CLinkView::UsbExchange() {
  m_nExchangeStart = GetClock().NowMs();
  if (UsbWrite()) UsbRead();
}

BOOL CLinkView::UsbWrite() {
  std::shared_ptr<CHidDevice> device = GetUsbDevice();
  if (!device) {
    if (OpenUsb()) {
      m_KTVCommand.ResetHeadCursor();
    } else {
      PostLinkLost(LINK_LOST_NO_REPLY);
    }
    return FALSE;
  }
  if (!g_bUsbOpen) return FALSE;
  if (m_KTVCommand.GetSendCount() == 0) {
    QueueNextChange();
    return FALSE;
  }
  CSendData* head = m_KTVCommand.GetHeadSendData();
  BYTE report[HID_REPORT_SIZE];
  while (head->NextUsbChunk(report)) {
    if (!g_bUsbOpen || IsEnding()) return FALSE;
    device->Write(report);  // a lost device shows at the read
  }
  return TRUE;
}

HidReadResult CLinkView::ReadUsbReport(CHidDevice& device, BYTE* report, int timeoutMs) {
  const std::int64_t start = GetClock().NowMs();
  for (;;) {
    const std::int64_t left = timeoutMs - (GetClock().NowMs() - start);
    if (left <= 0) return HidReadResult::Timeout;
    const HidReadResult result = device.Read(report, static_cast<int>(std::min<std::int64_t>(left, kIoSliceMs)));
    if (result != HidReadResult::Timeout) return result;
    if (IsEnding()) return HidReadResult::Timeout;
  }
}

void CLinkView::UsbRead() {
  const LinkTimings& t = GetLinkTimings();
  CSendData* head = m_KTVCommand.GetHeadSendData();
  const bool longWait = head && head->IsLongWait();
  const int reportTimeout = longWait ? t.usbReportTimeoutLongMs : t.usbReportTimeoutMs;
  const int exchangeLimit = longWait ? t.usbExchangeLimitLongMs : t.usbExchangeLimitMs;
  std::shared_ptr<CHidDevice> device = GetUsbDevice();
  if (!device) return;
  while (g_bUsbOpen) {
    const HidReadResult result = ReadUsbReport(*device, g_abyUsbIn, reportTimeout);
    if (IsEnding()) return;
    if (result != HidReadResult::Ok) {
      if (g_bUsbOpen || result == HidReadResult::Error) PostLinkLost(LINK_LOST_NO_REPLY);
      return;
    }
    if (m_KTVCommand.OnUsbReport(HID_REPORT_SIZE)) return;
    if (ElapsedMs() > exchangeLimit) {
      if (IoSleep(t.usbLostSleepMs)) return;
      if (g_bUsbOpen) PostLinkLost(LINK_LOST_NO_REPLY);
      return;
    }
  }
}

// ---- TCP ------------------------------------------------------------------------

void CLinkView::NetExchange() {
  m_nExchangeStart = GetClock().NowMs();
  if (NetWrite()) NetRead();
}

BOOL CLinkView::NetWrite() {
  if (m_KTVCommand.GetSendCount() == 0) {
    QueueNextChange();
    return FALSE;
  }
  CSendData* head = m_KTVCommand.GetHeadSendData();
  if (head->GetStepCmd() != 0) return FALSE;  // the firmware branch sends step records
  const int attempts = head->GetRetry() + 1;
  head->SetRetry(attempts);
  if (attempts == kMaxNetAttempts) {
    NetLinkLost(LINK_LOST_NO_REPLY);
    return FALSE;
  }
  if (attempts > kMaxNetAttempts) return FALSE;
  head->ResetCursor();
  if (!m_NetSocket.Send(head->GetBuffer(), head->GetLength())) {
    NetReconnect();
    return FALSE;
  }
  if (head->IsLongWait()) {
    NetLongWait();
    return FALSE;
  }
  return TRUE;
}

// The Wi-Fi factory reset answers late. Its reply is read for the whole wait;
// the record leaves the queue either way and is never sent again, and
// WM_LONG_CMD_DONE tells whether the device acknowledged it.
void CLinkView::NetLongWait() {
  const LinkTimings& t = GetLinkTimings();
  CSendData* record = m_KTVCommand.GetHeadSendData();
  const std::int64_t limit = static_cast<std::int64_t>(t.netLongWaitMs) + t.netLongWaitTailMs;
  bool answered = false;
  while (!answered && ElapsedMs() < limit) {
    int count = 0;
    const int error = m_NetSocket.Receive(count);
    if (IsEnding()) return;
    if (error == WSAETIMEDOUT) continue;
    if (error != 0) break;  // the module dropped the connection without answering
    if (count > 0) m_KTVCommand.OnNetData(count);
    // The parser removes the record and posts the notice when the reply comes.
    answered = m_KTVCommand.GetHeadSendData() != record;
  }
  g_bBusy = 0;
  if (answered) return;
  m_KTVCommand.RemoveHead();
  PostToView(WM_LONG_CMD_DONE, 0);
}

void CLinkView::NetRead() {
  const LinkTimings& t = GetLinkTimings();
  for (;;) {
    int count = 0;
    const int error = m_NetSocket.Receive(count);
    if (IsEnding()) return;
    if (error != 0) {
      // Silence, reset or a closed connection: reconnect while the device's
      // subnet is there, else the link is lost.
      if (m_NetSocket.IsOnDeviceSubnet()) {
        NetReconnect();
      } else {
        NetLinkLost(LINK_LOST_NO_REPLY);
      }
      return;
    }
    if (count > 0 && m_KTVCommand.OnNetData(count)) return;
    if (ElapsedMs() >= t.netReplyLimitMs) break;
  }
  if (!m_bConnected.load()) return;
  if (m_NetSocket.IsOnDeviceSubnet()) {
    NetReconnect();
  } else {
    NetLinkLost(LINK_LOST_OFF_SUBNET);
  }
}

void CLinkView::NetReconnect() {
  m_NetSocket.Close();
  if (IoSleep(GetLinkTimings().netReconnectPauseMs)) return;
  m_NetSocket.Connect();
  m_KTVCommand.ResetReceiver();  // a partial reply of the old connection is void
}

void CLinkView::NetLinkLost(LPARAM reason) {
  g_bNetOpen = 0;
  PostLinkLost(reason);
}
