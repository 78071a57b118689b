// The exchange with the device: the command object (send queue and reply
// parser), the transports of each kind of link, the I/O worker thread that
// runs one exchange after another over USB HID or TCP, and the firmware
// update's step exchanges. It owns the lock contract of g_csSendQueue on the
// I/O thread and never asks a person anything: what it has to say goes to
// the view as posted notices (WM_LINK_LOST, WM_LONG_CMD_DONE and the
// parser's). What the user's sends put in its queue comes through the send
// gate (link/SendGate.h), which also gives the sync pass's next record.
//
// The I/O thread waits on four manual-reset events (g_hIoEvents): end,
// suspend, firmware step and parameter I/O. While connected the parameter
// event stays set and the thread runs one exchange about every 5 ms. It holds
// g_csSendQueue only for short steps on the queue and the parser: to take
// the next record (telling the parser what it asked, or queuing the next
// changed item when the queue is empty), to put the parser back to waiting,
// and to store what a reply carries; never while it writes to the wire,
// drains stale input, reopens a device or waits for a reply, so the window
// thread never waits on the device. Every wait inside an exchange ends at
// once when the end event is set, and Stop joins the thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "link/ClientSocket.h"
#include "link/FirmwareUpdate.h"
#include "link/KTVCommand.h"
#include "link/LinkError.h"
#include "link/LinkGlobals.h"
#include "link/LinkTransport.h"
#include "link/Net_Socket.h"
#include "link/SerialCommandReceiver.h"
#include "link/SerialPort.h"
#include "link/UsbTransport.h"
#include "platform/CriticalSection.h"
#include "platform/Event.h"
#include "platform/HidBackend.h"
#include "platform/MessageTarget.h"
#include "platform/WinTypes.h"

// The I/O thread's events, in wait order (the lowest signalled index wins).
constexpr int IO_EVENT_END = 0;
constexpr int IO_EVENT_SUSPEND = 1;
constexpr int IO_EVENT_FIRMWARE = 2;
constexpr int IO_EVENT_PARAMETER = 3;
constexpr int IO_EVENT_COUNT = 4;
extern CEvent g_hIoEvents[IO_EVENT_COUNT];

// lParam of WM_LINK_LOST. Its wParam names the link whose I/O thread posted
// it (0: whichever link is open); the notice of a link closed since is ignored.
constexpr LPARAM LINK_LOST_NO_REPLY = 0;
constexpr LPARAM LINK_LOST_OFF_SUBNET = 2;

// What the exchange needs of the view that owns it: the USB claims and
// identity checks are the view's connection business.
class ILinkExchangeHost {
public:
  virtual ~ILinkExchangeHost() = default;
  // The USB device opened (again, when its handle was lost) at the current
  // path, its identity checked and its claim kept; TRUE on success. I/O
  // thread (a lost handle), with the lock free.
  virtual BOOL OpenUsb() = 0;
  // The device restarted after the update's apply step: its claim released,
  // it is found and opened again. I/O thread, with the lock free.
  virtual BOOL ReconnectUsbAfterRestart() = 0;
  // A device link is up, whatever it is doing.
  virtual bool IsLinkUp() const = 0;
  // Where the link's own notices go.
  virtual TargetHandle NoticeTarget() const = 0;
};

class CLinkExchange {
public:
  // The next record the sync pass may send when the queue runs empty (the
  // send gate's); the idle poll when none is set. Called with g_csSendQueue held.
  using ChangeSource = std::function<std::unique_ptr<CSendData>()>;

  explicit CLinkExchange(ILinkExchangeHost& host);
  ~CLinkExchange();
  CLinkExchange(const CLinkExchange&) = delete;
  CLinkExchange& operator=(const CLinkExchange&) = delete;

  // ---- The I/O thread.
  void CreateIoThread();
  void ResumeIoThread();
  void SuspendIoThread();
  // Starts the thread when none runs, on the firmware steps or the
  // parameter exchanges.
  void Start(bool update);
  // Ends the thread and waits for it (detached when it ends itself);
  // notices of its link are stale from then on.
  void Stop();
  // After a stop that discards the link: the events reset, the thread
  // counted as not held.
  void ResetAfterStop();
  BOOL IsIoThreadAlive() const { return m_bIoAlive.load(); }
  BOOL IsIoThreadRunning() const { return m_bIoRunning.load(); }
  BOOL HasIoThread() const { return m_ioThread.joinable(); }
  // A notice of a link that has been closed since it was posted.
  bool IsStaleLinkNotice(WPARAM linkId) const;

  // One parameter exchange over USB or TCP (the thread runs them).
  void UsbExchange();
  void NetExchange();
  // One firmware-step exchange.
  void UsbUpdateExchange();
  void NetUpdateExchange();

  // ---- The command object: send queue and reply parser. What a user's
  // action queues comes through the send gate, never straight here.
  CKTVCommand& Command() { return m_KTVCommand; }
  const CKTVCommand& Command() const { return m_KTVCommand; }
  void SetChangeSource(ChangeSource source) { m_changeSource = std::move(source); }
  // The parser back to waiting for a frame, under g_csSendQueue, from any thread.
  void ResetReceiverHeld();

  // ---- Transports: the link of each mode, and the one in use.
  CUsbTransport& GetUsbTransport() { return m_UsbLink; }
  CNet_Socket& NetSocket() { return m_NetSocket; }
  CClientSocket& ClientSocket() { return m_ClientSocket; }
  CSerialPort& SerialPort() { return m_SerialPort; }
  // The transport of g_nLinkMode; null while no link mode is set.
  ILinkTransport* ActiveTransport() const;
  void SetUsbDevice(std::unique_ptr<CHidDevice> device);
  std::shared_ptr<CHidDevice> GetUsbDevice() const;
  void CloseUsbDevice();
  void SetUsbPath(const std::string& path);
  std::string GetUsbPath() const;
  // The serial port's replies go to the parser.
  void AttachSerialReceiver() { m_SerialPort.SetReceiver(&m_serialReceiver); }

  // ---- Why the link last failed (a connect refused, no reply, the device
  // removed, ...); None after a link opened.
  LinkError GetLinkError() const { return m_linkError.load(); }
  // Keeps the reason of a failure and traces it.
  void NoteLinkError(LinkError error);
  void ClearLinkError() { m_linkError = LinkError::None; }

  // ---- The firmware update's steps (loaded on the window thread before the
  // update's link opens; stepped on the I/O thread).
  const CFirmwareUpdate& GetFirmwareUpdate() const { return m_FirmwareUpdate; }
  CFirmwareUpdate& GetFirmwareUpdate() { return m_FirmwareUpdate; }
  int GetCurStepCmd() const { return m_nCurStepCmd.load(); }

private:
  // What the exchange does on each kind of link: the one place that looks
  // at the link mode. The parameter pass returns false when it found its
  // link closed (the branch then idles longer).
  struct Route {
    ILinkTransport* transport = nullptr;
    bool (CLinkExchange::*parameterPass)() = nullptr;
    void (CLinkExchange::*updateExchange)() = nullptr;
  };
  const Route* ActiveRoute() const;
  bool UsbParameterPass();
  bool NetParameterPass();

  void IoThreadProc();
  void SuspendSelf();
  void FirmwareBranch();
  void ParameterBranch();
  bool LockSendQueue();
  // LockSendQueue for one short step of an exchange, released at the end of
  // the scope; not owned when the thread was told to end first.
  std::unique_lock<CCriticalSection> HoldSendQueue();
  bool IsEnding() const;
  // Sleeps; true when the end event cut it short.
  bool IoSleep(int ms);
  std::int64_t ElapsedMs() const;
  void PostToView(UINT msg, LPARAM lParam, WPARAM wParam = 0);
  // WM_LINK_LOST naming the link of the calling I/O thread, with the reason kept.
  void PostLinkLost(LPARAM reason, LinkError error);
  // Caller holds g_csSendQueue.
  void QueueNextChange();
  // The idle poll, let in by the link.
  static std::unique_ptr<CSendData> IdlePoll();
  // An idle poll goes ahead of a head the exit holds (CKTVCommand::IsHeadHeld).
  // Caller holds g_csSendQueue.
  void PollAheadOfHeldTransfers();

  // ---- Parameter exchanges (I/O thread). Each step that touches the queue,
  // the parser or what replies store takes g_csSendQueue for that step
  // alone (HoldSendQueue); the writes, reads, pauses and reconnects run with
  // it free. The record on the wire is shared from the queue (ShareHead) for
  // the whole exchange: the window thread may queue, read and clear
  // meanwhile, and a clear frees the record only once the exchange lets go.
  // `request` goes on the wire now: the parser takes the replies as its
  // answer. Caller holds g_csSendQueue; the transport's stale input is
  // thrown away with the lock free, before the write.
  void AnnounceRequest(const CSendData& request);
  // Takes its own hold: EndOptionalExchange of LinkExchange.cpp; true as
  // well when the thread is told to end.
  bool EndOptionalRead(CSendData& request, bool refusedOnly);
  // Under a hold: the head, counted and announced to the parser (`fresh`:
  // its first report goes out now), or null when the pass writes nothing
  // (the sync pass queued the next change).
  std::shared_ptr<CSendData> TakeUsbRequest(bool& fresh);
  // With the lock free: the lost handle opened again, or the link lost.
  void ReopenLostUsb();
  // The request written, or null when the pass ends here.
  std::shared_ptr<CSendData> UsbWrite();
  void UsbRead(CSendData& request);
  void UsbReplyOverdue(CSendData& request);

  // Under a hold: the head counted as one more attempt and announced, or
  // null (the sync pass queued the next change, a firmware step, the
  // attempts spent).
  std::shared_ptr<CSendData> TakeNetRequest();
  std::shared_ptr<CSendData> NetWrite();
  void NetRead(CSendData& request);
  // Under a hold: `count` bytes parsed; true when they ended the exchange.
  bool TakeNetData(CSendData& request, int count);
  void NetLongWait(const CSendData& record);
  void NetReconnect();
  void NetLinkLost(LPARAM reason, LinkError error);

  // ---- Firmware steps (link/LinkExchangeFirmware.cpp).
  // Queues the next batch of the update's own step frames; the count queued.
  int NextUpdateFrames();
  void QueueUpdateRecords(std::vector<std::unique_ptr<CSendData>>& records);
  // The head step counted as one more attempt; null when there is none yet or
  // its attempts are spent (the update has then failed).
  CSendData* NextUpdateAttempt();
  BOOL UsbUpdateWrite();
  void UsbUpdateRead();
  void UsbUpdatePreamble();
  void UsbRestartAfterApply();
  BOOL NetUpdateWrite();
  void NetUpdateRead();
  void NetUpdatePreamble();
  void NetUpdateReconnect(int pauseMs);
  void StartUpdateOver();
  // The update cannot go on: the view hears WM_LINK_LOST; with `suspend`
  // the thread holds until the view stops it.
  void FailUpdate(bool suspend, LinkError error);
  void SetUpdateTip(const std::string& text);

  ILinkExchangeHost& m_host;
  CKTVCommand m_KTVCommand;
  CNet_Socket m_NetSocket;
  CClientSocket m_ClientSocket;
  CSerialPort m_SerialPort;
  CSerialCommandReceiver m_serialReceiver{m_KTVCommand};
  CUsbTransport m_UsbLink{&g_hIoEvents[IO_EVENT_END]};
  Route m_routes[LINK_MODE_COM + 1];
  std::atomic<LinkError> m_linkError{LinkError::None};
  ChangeSource m_changeSource;

  std::thread m_ioThread;
  std::thread::id m_ioThreadId;
  std::atomic<int> m_bIoAlive{0};
  std::atomic<int> m_bIoRunning{0};
  // Each I/O thread serves one link; the id of the open one (0: none).
  std::atomic<WPARAM> m_nLinkCount{0};
  std::atomic<WPARAM> m_nLinkId{0};
  CEvent m_resumeGate{true};
  std::int64_t m_nExchangeStart = 0;

  CFirmwareUpdate m_FirmwareUpdate;
  std::atomic<int> m_nCurStepCmd{0};
};
