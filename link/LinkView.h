// The main view's link part, free of any window code: the link state, the
// command object, the transports and the I/O worker thread that performs
// every exchange with the device over USB HID and TCP. The Qt view derives
// from it and implements the virtual UI hooks; tests use a headless subclass.
//
// The I/O thread waits on four manual-reset events (g_hIoEvents): end,
// suspend, firmware step and parameter I/O. While connected the parameter
// event stays set and the thread runs one exchange about every 5 ms, holding
// g_csSendQueue for the exchange. Every wait inside an exchange ends at once
// when the end event is set, and StopIoThread joins the thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "link/ClientSocket.h"
#include "link/KTVCommand.h"
#include "link/Net_Socket.h"
#include "link/SerialCommandReceiver.h"
#include "link/SerialPort.h"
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

// lParam of WM_LINK_LOST.
constexpr LPARAM LINK_LOST_NO_REPLY = 0;
constexpr LPARAM LINK_LOST_OFF_SUBNET = 2;

// Link modes of g_nLinkMode.
constexpr int LINK_MODE_NONE = 0;
constexpr int LINK_MODE_USB = 1;
constexpr int LINK_MODE_NET = 2;
constexpr int LINK_MODE_COM = 3;

class CLinkView {
public:
  // The next record the sync pass wants sent: a stamped item, a system write
  // or the idle poll (the model root's GetNextChange).
  using ChangeSource = std::function<std::unique_ptr<CSendData>()>;

  CLinkView();
  virtual ~CLinkView();
  CLinkView(const CLinkView&) = delete;
  CLinkView& operator=(const CLinkView&) = delete;

  // ---- I/O thread.
  void CreateIoThread();
  void ResumeIoThread();
  void SuspendIoThread();
  BOOL StartIoThread();
  // Ends the thread and waits for it. With discard (every caller but the
  // exit) it also resets the events, clears g_bUsbOpen and the connected
  // flag and restarts the network probe.
  void StopIoThread(BOOL discard);
  BOOL IsIoThreadAlive() const { return m_bIoAlive.load(); }
  BOOL IsIoThreadRunning() const { return m_bIoRunning.load(); }
  BOOL HasIoThread() const { return m_ioThread.joinable(); }

  // One parameter exchange over USB or TCP (the thread runs them).
  void UsbExchange();
  void NetExchange();

  // ---- Firmware-step exchanges (the firmware update provides them).
  virtual void UsbUpdateExchange();
  virtual void NetUpdateExchange();

  // ---- USB device handle.
  // Reopens the device at the current USB path; TRUE on success.
  virtual BOOL OpenUsb();
  void SetUsbDevice(std::unique_ptr<CHidDevice> device);
  std::shared_ptr<CHidDevice> GetUsbDevice() const;
  void CloseUsbDevice();
  void SetUsbPath(const std::string& path);
  std::string GetUsbPath() const;

  // ---- Serial port (no path of the program chooses it; carried complete).
  // Opens g_strComPort at 57600 8N1 and starts its worker; sets the connected flag.
  BOOL OpenSerial();
  // Closes the port, clears the connected, online-edit and busy flags and the
  // change stamps, and lets the view clear its link displays.
  BOOL CloseSerial();

  // ---- Wiring.
  void SetChangeSource(ChangeSource source) { m_changeSource = std::move(source); }
  // Receiver of WM_LINK_LOST and WM_LONG_CMD_DONE (default g_pMainView).
  void SetLinkNotifyTarget(CMessageTarget* target) { m_pLinkTarget = target; }

  std::atomic<int> m_bConnected{0};
  CKTVCommand m_KTVCommand;
  CNet_Socket m_NetSocket;
  CClientSocket m_ClientSocket;
  CSerialPort m_SerialPort;

protected:
  // ---- UI hooks.
  // The advanced-settings dialog's factory-reset button, when the dialog is open.
  virtual void EnableAdvFactoryReset(BOOL /*enable*/) {}
  // The view's link displays after a close: progress bar to 0, status texts
  // emptied, its timer 1 killed.
  virtual void ClearLinkDisplays() {}
  // The model root's ResetChangeStamps(0).
  virtual void ResetModelChangeStamps() {}

private:
  void IoThreadProc();
  void SuspendSelf();
  void FirmwareBranch();
  void ParameterBranch();
  bool LockSendQueue();
  bool IsEnding() const;
  // Sleeps; true when the end event cut it short.
  bool IoSleep(int ms);
  std::int64_t ElapsedMs() const;
  void PostToView(UINT msg, LPARAM lParam);
  void QueueNextChange();

  BOOL UsbWrite();
  void UsbRead();
  HidReadResult ReadUsbReport(CHidDevice& device, BYTE* report, int timeoutMs);

  BOOL NetWrite();
  void NetRead();
  void NetLongWait();
  void NetReconnect();
  void NetLinkLost(LPARAM reason);

  std::thread m_ioThread;
  std::thread::id m_ioThreadId;
  std::atomic<int> m_bIoAlive{0};
  std::atomic<int> m_bIoRunning{0};
  CEvent m_resumeGate{true};
  std::int64_t m_nExchangeStart = 0;

  mutable std::mutex m_usbLock;
  std::shared_ptr<CHidDevice> m_pUsbDevice;
  std::string m_strUsbPath;

  CSerialCommandReceiver m_serialReceiver{m_KTVCommand};
  ChangeSource m_changeSource;
  std::atomic<CMessageTarget*> m_pLinkTarget{nullptr};
};
