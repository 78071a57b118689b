// The TCP client of the device's Wi-Fi module and the network reachability
// probe. Connect refuses unless the probe found the device and a ping
// answers now; Send puts a whole frame on the wire; Receive reads into
// g_abyNetIn and reports the socket errors the readers act on. The probe runs
// on its own thread (CPing_Net_Thread) every 500 ms while no network link is
// open, and posts WM_NET_FOUND to the main view when the device comes within
// reach.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/TargetSlot.h"
#include "platform/Network.h"
#include "platform/TcpClient.h"
#include "platform/WinTypes.h"

#include "link/LinkTransport.h"

class CPing_Net_Thread;

// The device's address and port (default 10.10.100.254:8899). Set them
// through SetDeviceAddress, which the probe thread reads safely.
extern std::string g_strDeviceIP;
extern int g_nDevicePort;
void SetDeviceAddress(const std::string& ip, int port);
std::string GetDeviceIP();
int GetDevicePort();

// Socket error codes Receive reports (the readers act on them).
constexpr int WSAEWOULDBLOCK = 10035;
constexpr int WSAECONNABORTED = 10053;
constexpr int WSAECONNRESET = 10054;
constexpr int WSAETIMEDOUT = 10060;

constexpr int NET_UPDATE_IN_SIZE = 16;  // a firmware-step reply

// The TCP link of the view's transports (ILinkTransport): OpenLink is
// Connect, CloseLink is Close, WriteFrame one Send of the whole frame.
class CNet_Socket : public ILinkTransport {
public:
  using AdapterSource = std::function<std::vector<NetAdapter>()>;

  // Starts the probe thread (its timer waits for StartPing).
  CNet_Socket();
  ~CNet_Socket();
  CNet_Socket(const CNet_Socket&) = delete;
  CNet_Socket& operator=(const CNet_Socket&) = delete;

  // Refuses unless the device is reachable, pings and accepts the
  // connection; LastError() says which step failed.
  BOOL Connect();
  BOOL Close();
  BOOL Send(const BYTE* data, int length, int flags = 0);
  // Up to 400 bytes into g_abyNetIn; `count` gets what came. Returns 0, or
  // the socket error: WSAETIMEDOUT when nothing came in time, WSAECONNRESET
  // when the peer reset or closed the connection, WSAECONNABORTED when no
  // connection is open or the wait was cancelled.
  int Receive(int& count);
  // The same with at most 16 bytes (firmware-step replies).
  int ReceiveUpdate(int& count);

  // ---- The link's transport.
  int Mode() const override;
  const char* Name() const override { return "TCP"; }
  BOOL IsOpen() const override;  // g_bNetOpen
  LinkError OpenLink() override;
  void CloseLink() override { Close(); }
  LinkError WriteFrame(CSendData& record) override;
  LinkError ReadInput(BYTE* buffer, int capacity, int timeoutMs, int& count) override;
  void DiscardInput() override;
  // The reason of the last failed Connect, Send or receive.
  LinkError LastError() const override { return m_lastError.load(); }
  BOOL SetRecvTimeout(int ms);
  BOOL IsConnected() const { return m_tcp.IsConnected(); }
  // Ends a connect, send or receive in progress on another thread at once;
  // the connection must be closed afterwards.
  void Abort() override { m_tcp.Abort(); }

  BOOL IsOnDeviceSubnet();
  // Every octet the mask keeps (255) must match; at least one must be kept.
  static BOOL SameSubnet(const std::string& adapterAddress, const std::string& adapterMask,
                         const std::string& deviceAddress);
  // One echo request to the device through the ping program.
  BOOL Ping();
  // One probe tick; `running` drops when the probe is stopped, which cuts its pauses short.
  BOOL ProbeLink(const std::atomic<int>* running);

  void StartPing();
  void StopPing(BOOL keepThread);
  CPing_Net_Thread* GetPingThread() const { return m_pPingThread.get(); }

  std::atomic<int> m_bReachable{0};

  // ---- Hooks for tests and the program's start-up.
  // Adapter list (default: the machine's IPv4 adapters).
  void SetAdapterSource(AdapterSource source);
  // The ping program's argument list; an element "%s" becomes the address.
  // Default: ping -c 1 -W 3 %s.
  void SetPingCommand(std::vector<std::string> argv);
  std::vector<std::string> GetPingCommand() const;
  // Receiver of WM_NET_FOUND (default g_pMainView).
  void SetNotifyTarget(TargetHandle target) { m_pNotify.Set(std::move(target)); }
  // An event that ends a Receive wait at once (the I/O thread's end event).
  void SetCancelEvent(CEvent* cancel) { m_pCancel = cancel; }
  // What the last ping printed, and how many ping programs ran.
  std::string GetPingOutput() const;
  int GetPingRuns() const { return m_nPingRuns.load(); }

private:
  int ReceiveInto(BYTE* buffer, int capacity, int timeoutMs, int& count);
  LinkError Note(LinkError error);
  void PauseWhileRunning(int ms, const std::atomic<int>* running);
  std::vector<std::string> PingArgv(const std::string& address) const;

  CTcpClient m_tcp;
  int m_nSendTimeout;
  int m_nRecvTimeout;
  std::unique_ptr<CPing_Net_Thread> m_pPingThread;
  mutable std::mutex m_mutex;  // guards the hooks and the ping output
  AdapterSource m_adapterSource;
  std::vector<std::string> m_pingCommand;
  std::string m_strPingOutput;
  std::atomic<int> m_nPingRuns{0};
  CTargetSlot m_pNotify;
  std::atomic<CEvent*> m_pCancel{nullptr};
  int m_nLastPing = 0;
  std::atomic<LinkError> m_lastError{LinkError::None};
};
