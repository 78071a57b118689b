// The I/O thread and its parameter exchanges over USB and TCP; the
// firmware steps are in link/LinkExchangeFirmware.cpp.
#include "link/LinkExchange.h"

#include <algorithm>

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/ShellGlobals.h"
#include "platform/Clock.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "platform/ThreadName.h"
#include "platform/Trace.h"
#include "protocol/WireFrame.h"

CEvent g_hIoEvents[IO_EVENT_COUNT] = {CEvent(true), CEvent(true), CEvent(true), CEvent(true)};

namespace {
constexpr int kMaxNetAttempts = 3;
// An optional read goes out at most this often before the link goes on without it.
constexpr int kOptionalReadSends = 2;
// The link whose I/O thread this is (0 on every other thread).
thread_local WPARAM t_ioLinkId = 0;

// `request` is an optional read this exchange did not get (refused with a
// resend request, or, unless `refusedOnly`, left unanswered): the exchange
// ends on the same link, the read goes out once more on the next pass and
// after its last send leaves the queue (unless a clear took it already).
// False for any other request. Caller holds g_csSendQueue.
bool EndOptionalExchange(CKTVCommand& command, CSendData& request, bool refusedOnly) {
  // The mode-table read: older or busy devices do not give the table, and
  // the link goes on without it.
  if (!request.IsSystemFrame(CMD_READ, SYS_SUB_MODE_TABLE)) return false;
  if (refusedOnly && !request.IsResendRequested()) return false;
  if (!command.IsHead(&request)) return true;
  if (request.GetRetry() >= kOptionalReadSends) {
    command.RemoveHead();
  } else {
    request.SetResendRequested(FALSE);
    request.ResetCursor();
  }
  return true;
}
}  // namespace

// ---- Thread control -----------------------------------------------------------

void CLinkExchange::CreateIoThread() {
  for (CEvent& event : g_hIoEvents) event.Reset();
  m_resumeGate.Reset();
  m_bIoAlive = 1;
  m_bIoRunning = 0;
  const WPARAM linkId = ++m_nLinkCount;
  m_nLinkId = linkId;
  m_linkError = LinkError::None;
  m_ioThread = std::thread([this, linkId] {
    t_ioLinkId = linkId;
    NameThisThread("ktv-io");
    IoThreadProc();
  });
  m_ioThreadId = m_ioThread.get_id();
}

void CLinkExchange::ResumeIoThread() {
  if (!m_bIoRunning.load()) m_resumeGate.Set();
}

void CLinkExchange::SuspendIoThread() { g_hIoEvents[IO_EVENT_SUSPEND].Set(); }

CLinkExchange::CLinkExchange(ILinkExchangeHost& host) : m_host(host) {
  // A network receive in progress ends with the I/O thread.
  m_NetSocket.SetCancelEvent(&g_hIoEvents[IO_EVENT_END]);
  // The I/O thread serves USB and TCP only; the serial link is opened and
  // closed but never exchanged on by it.
  m_routes[LINK_MODE_USB] = {&m_UsbLink, &CLinkExchange::UsbParameterPass, &CLinkExchange::UsbUpdateExchange};
  m_routes[LINK_MODE_NET] = {&m_NetSocket, &CLinkExchange::NetParameterPass, &CLinkExchange::NetUpdateExchange};
  m_routes[LINK_MODE_COM] = {&m_SerialPort, nullptr, nullptr};
}

CLinkExchange::~CLinkExchange() {
  Stop();
  m_NetSocket.SetCancelEvent(nullptr);
}

void CLinkExchange::Start(bool update) {
  if (m_ioThread.joinable()) return;
  CreateIoThread();
  g_hIoEvents[update ? IO_EVENT_FIRMWARE : IO_EVENT_PARAMETER].Set();
  ResumeIoThread();
}

void CLinkExchange::Stop() {
  if (m_ioThread.joinable()) {
    g_hIoEvents[IO_EVENT_END].Set();
    m_resumeGate.Set();
    if (std::this_thread::get_id() == m_ioThreadId) {
      m_ioThread.detach();  // a thread cannot wait for itself; it ends at its next look
    } else {
      // A reconnect may sit in a TCP connect; every caller closes the link next.
      if (ILinkTransport* transport = ActiveTransport()) transport->Abort();
      m_ioThread.join();
    }
  }
  m_bIoAlive = 0;
  m_nLinkId = 0;  // notices of the ended link are stale from now on
}

void CLinkExchange::ResetAfterStop() {
  m_bIoRunning = 1;
  for (CEvent& event : g_hIoEvents) event.Reset();
}

void CLinkExchange::IoThreadProc() {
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
void CLinkExchange::SuspendSelf() {
  m_resumeGate.Reset();
  m_bIoRunning = 0;
  WaitForMultipleEvents({&g_hIoEvents[IO_EVENT_END], &m_resumeGate}, INFINITE);
}

void CLinkExchange::FirmwareBranch() {
  if (g_bUpdateDone.load()) {
    g_hIoEvents[IO_EVENT_FIRMWARE].Reset();
    return;
  }
  const Route* route = ActiveRoute();
  if (route && route->updateExchange && route->transport->IsOpen()) {
    (this->*route->updateExchange)();
  } else {
    IoSleep(GetLinkTimings().notOpenSleepMs);  // no transport to step on: do not spin while the event stays set
  }
}

// The pass takes g_csSendQueue only for its short steps (see UsbExchange).
void CLinkExchange::ParameterBranch() {
  if (g_bUpdateCancel.load() || g_bNeedFirmware.load()) {
    g_hIoEvents[IO_EVENT_PARAMETER].Reset();
    return;
  }
  const Route* route = ActiveRoute();
  const bool idle = route && route->parameterPass && !(this->*route->parameterPass)();
  IoSleep(idle ? GetLinkTimings().notOpenSleepMs : GetLinkTimings().passSleepMs);
}

// USB exchanges even while its flag is down: the exchange reopens a device
// whose handle is gone.
bool CLinkExchange::UsbParameterPass() {
  UsbExchange();
  return true;
}

bool CLinkExchange::NetParameterPass() {
  if (!g_bNetOpen) return false;
  NetExchange();
  return true;
}

const CLinkExchange::Route* CLinkExchange::ActiveRoute() const {
  const int mode = g_nLinkMode;
  if (mode < LINK_MODE_USB || mode > LINK_MODE_COM) return nullptr;
  return &m_routes[mode];
}

ILinkTransport* CLinkExchange::ActiveTransport() const {
  const Route* route = ActiveRoute();
  return route ? route->transport : nullptr;
}

void CLinkExchange::NoteLinkError(LinkError error) {
  m_linkError = error;
  if (error == LinkError::None) return;
  const ILinkTransport* transport = ActiveTransport();
  Trace(TraceLevel::Info, transport ? transport->Name() : "link", LinkErrorName(error));
}

// The UI thread may hold the lock while it stops this thread: keep looking
// at the end event instead of blocking on the lock.
bool CLinkExchange::LockSendQueue() {
  while (!g_csSendQueue.TryLock()) {
    if (g_hIoEvents[IO_EVENT_END].Wait(1)) return false;
  }
  return true;
}

std::unique_lock<CCriticalSection> CLinkExchange::HoldSendQueue() {
  if (!LockSendQueue()) return {};
  return std::unique_lock<CCriticalSection>(g_csSendQueue, std::adopt_lock);
}

// The I/O thread never blocks on the lock (the window thread may hold it
// while it stops the thread); any other thread takes it for this one step.
void CLinkExchange::ResetReceiverHeld() {
  if (t_ioLinkId != 0) {
    std::unique_lock<CCriticalSection> hold = HoldSendQueue();
    if (hold) m_KTVCommand.ResetReceiver();
    return;
  }
  CCriticalSectionGuard guard(g_csSendQueue);
  m_KTVCommand.ResetReceiver();
}

bool CLinkExchange::IsEnding() const { return g_hIoEvents[IO_EVENT_END].IsSet(); }

bool CLinkExchange::IoSleep(int ms) {
  if (ms <= 0) return IsEnding();
  return g_hIoEvents[IO_EVENT_END].Wait(static_cast<DWORD>(ms));
}

std::int64_t CLinkExchange::ElapsedMs() const { return GetClock().NowMs() - m_nExchangeStart; }

void CLinkExchange::PostToView(UINT msg, LPARAM lParam, WPARAM wParam) {
  PostMessage(m_host.NoticeTarget(), msg, wParam, lParam);
}

void CLinkExchange::PostLinkLost(LPARAM reason, LinkError error) {
  NoteLinkError(error);
  PostToView(WM_LINK_LOST, reason, t_ioLinkId);
}

bool CLinkExchange::IsStaleLinkNotice(WPARAM linkId) const { return linkId != 0 && linkId != m_nLinkId.load(); }

// The sync pass packs the change from the model, as the send gate lets it:
// under g_csSendQueue, which the caller holds.
void CLinkExchange::QueueNextChange() {
  std::unique_ptr<CSendData> record = m_changeSource ? m_changeSource() : nullptr;
  if (!record) record = IdlePoll();
  if (record) m_KTVCommand.AddSendData(std::move(record));
}

std::unique_ptr<CSendData> CLinkExchange::IdlePoll() {
  std::unique_ptr<CSendData> poll = BuildItemWriteFrame(FRAME_TYPE_IDLE_POLL, 0, 0);
  if (poll) poll->Admit(SendAdmission::Link);
  return poll;
}

// The link polls as it does when idle: it stays watched (a device gone is
// noticed), and the sync pass's changes, which would change the device
// beside the held transfers, wait behind them.
void CLinkExchange::PollAheadOfHeldTransfers() {
  if (m_KTVCommand.IsHeadHeld()) m_KTVCommand.AddSendDataAheadOfHeld(IdlePoll());
}

void CLinkExchange::SetUsbDevice(std::unique_ptr<CHidDevice> device) { m_UsbLink.SetDevice(std::move(device)); }

std::shared_ptr<CHidDevice> CLinkExchange::GetUsbDevice() const { return m_UsbLink.Device(); }

void CLinkExchange::CloseUsbDevice() { m_UsbLink.CloseLink(); }

void CLinkExchange::SetUsbPath(const std::string& path) { m_UsbLink.SetPath(path); }

std::string CLinkExchange::GetUsbPath() const { return m_UsbLink.Path(); }

void CLinkExchange::AnnounceRequest(const CSendData& request) { m_KTVCommand.OnRequestWritten(request); }

bool CLinkExchange::EndOptionalRead(CSendData& request, bool refusedOnly) {
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  return !hold || EndOptionalExchange(m_KTVCommand, request, refusedOnly);
}

// The record is shared for the whole exchange: a clear meanwhile frees it
// from the queue, not from under the write or the wait.
void CLinkExchange::UsbExchange() {
  m_nExchangeStart = GetClock().NowMs();
  if (std::shared_ptr<CSendData> request = UsbWrite()) UsbRead(*request);
}

std::shared_ptr<CSendData> CLinkExchange::TakeUsbRequest(bool& fresh) {
  fresh = false;
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  if (!hold || !g_bUsbOpen) return nullptr;
  if (m_KTVCommand.GetSendCount() == 0) {
    QueueNextChange();
    return nullptr;
  }
  PollAheadOfHeldTransfers();
  std::shared_ptr<CSendData> head = m_KTVCommand.ShareHead();
  if (head->GetCursor() == 0) {
    head->SetRetry(head->GetRetry() + 1);  // times put on the wire
    AnnounceRequest(*head);
    fresh = true;
  }
  return head;
}

// The handle was lost under a live link: the device is opened again (its
// identity checked, the claim kept) with the lock free, and the head then
// goes out whole again to a parser that starts clean.
void CLinkExchange::ReopenLostUsb() {
  if (IsEnding()) return;
  if (!m_host.OpenUsb()) {
    PostLinkLost(LINK_LOST_NO_REPLY, LinkError::DeviceGone);
    return;
  }
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  if (hold) m_KTVCommand.ResetHeadCursor();
}

std::shared_ptr<CSendData> CLinkExchange::UsbWrite() {
  if (!GetUsbDevice()) {
    ReopenLostUsb();
    return nullptr;
  }
  bool fresh = false;
  std::shared_ptr<CSendData> request = TakeUsbRequest(fresh);
  if (!request) return nullptr;
  // Input that came before the request answers nothing it asks.
  if (fresh) m_UsbLink.DiscardInput();
  // A report the device did not take shows as a lost device at the read.
  const LinkError error = m_UsbLink.WriteFrame(*request);
  if (error != LinkError::None && error != LinkError::DeviceGone) return nullptr;
  return request;
}

void CLinkExchange::UsbRead(CSendData& request) {
  const LinkTimings& t = GetLinkTimings();
  const bool longWait = request.IsLongWait();
  const int reportTimeout = longWait ? t.usbReportTimeoutLongMs : t.usbReportTimeoutMs;
  const int exchangeLimit = longWait ? t.usbExchangeLimitLongMs : t.usbExchangeLimitMs;
  if (!GetUsbDevice()) return;
  while (g_bUsbOpen) {
    int count = 0;
    const LinkError error = m_UsbLink.ReadInput(g_abyUsbIn, HID_REPORT_SIZE, reportTimeout, count);
    if (IsEnding()) return;
    std::unique_lock<CCriticalSection> hold = HoldSendQueue();
    if (!hold) return;
    if (error != LinkError::None) {
      if (error == LinkError::Timeout && EndOptionalExchange(m_KTVCommand, request, false)) return;
      if (g_bUsbOpen || error == LinkError::DeviceGone) PostLinkLost(LINK_LOST_NO_REPLY, error);
      return;
    }
    if (m_KTVCommand.OnUsbReport(HID_REPORT_SIZE)) return;
    if (EndOptionalExchange(m_KTVCommand, request, true)) return;
    if (ElapsedMs() > exchangeLimit) {
      hold.unlock();
      UsbReplyOverdue(request);
      return;
    }
  }
}

// The reply did not complete within the exchange's time.
void CLinkExchange::UsbReplyOverdue(CSendData& request) {
  if (IoSleep(GetLinkTimings().usbLostSleepMs)) return;
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  if (!hold || EndOptionalExchange(m_KTVCommand, request, false)) return;
  if (g_bUsbOpen) PostLinkLost(LINK_LOST_NO_REPLY, LinkError::Timeout);
}

// ---- TCP ------------------------------------------------------------------------

// As UsbExchange: the record stays shared for the whole exchange.
void CLinkExchange::NetExchange() {
  m_nExchangeStart = GetClock().NowMs();
  if (std::shared_ptr<CSendData> request = NetWrite()) NetRead(*request);
}

std::shared_ptr<CSendData> CLinkExchange::TakeNetRequest() {
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  if (!hold) return nullptr;
  if (m_KTVCommand.GetSendCount() == 0) {
    QueueNextChange();
    return nullptr;
  }
  PollAheadOfHeldTransfers();
  std::shared_ptr<CSendData> head = m_KTVCommand.ShareHead();
  if (head->GetStepCmd() != 0) return nullptr;  // the firmware branch sends step records
  const int attempts = head->GetRetry() + 1;
  head->SetRetry(attempts);
  if (attempts == kMaxNetAttempts) {
    NetLinkLost(LINK_LOST_NO_REPLY, LinkError::Timeout);
    return nullptr;
  }
  if (attempts > kMaxNetAttempts) return nullptr;
  head->ResetCursor();
  AnnounceRequest(*head);
  return head;
}

std::shared_ptr<CSendData> CLinkExchange::NetWrite() {
  std::shared_ptr<CSendData> request = TakeNetRequest();
  if (!request) return nullptr;
  // Input that came before the request answers nothing it asks.
  m_NetSocket.DiscardInput();
  if (m_NetSocket.WriteFrame(*request) != LinkError::None) {
    NetReconnect();
    return nullptr;
  }
  if (request->IsLongWait()) {
    NetLongWait(*request);
    return nullptr;
  }
  return request;
}

// The Wi-Fi factory reset answers late. Its reply is read for the whole wait;
// the record leaves the queue either way and is never sent again, and
// WM_LONG_CMD_DONE tells whether the device acknowledged it.
void CLinkExchange::NetLongWait(const CSendData& record) {
  const LinkTimings& t = GetLinkTimings();
  const std::int64_t limit = static_cast<std::int64_t>(t.netLongWaitMs) + t.netLongWaitTailMs;
  bool answered = false;
  while (!answered && ElapsedMs() < limit) {
    int count = 0;
    const int error = m_NetSocket.Receive(count);
    if (IsEnding()) return;
    if (error == WSAETIMEDOUT) continue;
    if (error != 0) break;  // the module dropped the connection without answering
    std::unique_lock<CCriticalSection> hold = HoldSendQueue();
    if (!hold) return;
    if (count > 0) m_KTVCommand.OnNetData(count);
    // The parser removes the record and posts the notice when the reply comes.
    answered = !m_KTVCommand.IsReplyAwaited();
  }
  if (answered) return;
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  // A record a clear freed meanwhile has nobody waiting for its notice.
  if (!hold || !m_KTVCommand.IsHead(&record)) return;
  m_KTVCommand.RemoveHead();
  PostToView(WM_LONG_CMD_DONE, 0);
}

void CLinkExchange::NetRead(CSendData& request) {
  const LinkTimings& t = GetLinkTimings();
  for (;;) {
    int count = 0;
    const int error = m_NetSocket.Receive(count);
    if (IsEnding()) return;
    if (error != 0) {
      // Silence on a connection that is still up: an optional read is
      // simply not known to the device.
      if (error == WSAETIMEDOUT && EndOptionalRead(request, false)) return;
      // Silence, reset or a closed connection: reconnect while the device's
      // subnet is there, else the link is lost.
      if (m_NetSocket.IsOnDeviceSubnet()) {
        NetReconnect();
      } else {
        NetLinkLost(LINK_LOST_NO_REPLY, m_NetSocket.LastError());
      }
      return;
    }
    if (TakeNetData(request, count)) return;
    if (ElapsedMs() >= t.netReplyLimitMs) break;
  }
  if (!m_host.IsLinkUp()) return;
  if (EndOptionalRead(request, false)) return;
  if (m_NetSocket.IsOnDeviceSubnet()) {
    NetReconnect();
  } else {
    NetLinkLost(LINK_LOST_OFF_SUBNET, LinkError::Unreachable);
  }
}

bool CLinkExchange::TakeNetData(CSendData& request, int count) {
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  if (!hold) return true;
  if (count > 0 && m_KTVCommand.OnNetData(count)) return true;
  return EndOptionalExchange(m_KTVCommand, request, true);
}

void CLinkExchange::NetReconnect() {
  m_NetSocket.Close();
  if (IoSleep(GetLinkTimings().netReconnectPauseMs)) return;
  m_NetSocket.Connect();
  std::unique_lock<CCriticalSection> hold = HoldSendQueue();
  if (hold) m_KTVCommand.ResetReceiver();  // a partial reply of the old connection is void
}

void CLinkExchange::NetLinkLost(LPARAM reason, LinkError error) {
  g_bNetOpen = 0;
  PostLinkLost(reason, error);
}
