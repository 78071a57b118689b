// The TCP link to the device and the network probe.
#include "link/Net_Socket.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "link/LinkGlobals.h"
#include "link/Ping_Net_Thread.h"
#include "model/ShellGlobals.h"
#include "platform/Clock.h"
#include "platform/LinkTimings.h"
#include "platform/LoopbackGuard.h"
#include "platform/Messages.h"
#include "platform/ProcessRunner.h"
#include "protocol/SendData.h"
#include "platform/Trace.h"

// Written only through SetDeviceAddress and read through the getters below. Both take
// g_deviceAddressLock, so the probe thread and the view never see a half-written address.
std::string g_strDeviceIP = "10.10.100.254";
int g_nDevicePort = 8899;

namespace {

// One lock covers both the address and the port, so a reader never pairs a new address with an old
// port.
std::mutex g_deviceAddressLock;

// kMaxPingCommandLength bounds the address before it reaches the ping program. kPingOutputSize
// caps the ping output kept for GetPingOutput. kReceiveSliceMs is the longest time a receive waits
// before it looks at the cancel event again.
constexpr size_t kMaxPingCommandLength = 80;
constexpr size_t kPingOutputSize = 1023;
constexpr int kReceiveSliceMs = 20;

// Takes the first of the two fixed paths that is executable. If neither is, it falls back to the
// bare program name.
std::string DefaultPingProgram() {
  for (const char* path : {"/usr/bin/ping", "/bin/ping"}) {
    if (access(path, X_OK) == 0) return path;
  }
  return "ping";
}

}  // namespace

void SetDeviceAddress(const std::string& ip, int port) {
  std::lock_guard<std::mutex> lock(g_deviceAddressLock);
  g_strDeviceIP = ip;
  g_nDevicePort = port;
}

std::string GetDeviceIP() {
  std::lock_guard<std::mutex> lock(g_deviceAddressLock);
  return g_strDeviceIP;
}

int GetDevicePort() {
  std::lock_guard<std::mutex> lock(g_deviceAddressLock);
  return g_nDevicePort;
}

CNet_Socket::CNet_Socket()
    : m_nSendTimeout(GetLinkTimings().netSendTimeoutMs),
      m_nRecvTimeout(GetLinkTimings().netReceiveTimeoutMs),
      m_pPingThread(std::make_unique<CPing_Net_Thread>()) {
  // The "%s" element is a placeholder that PingArgv swaps for the device address on each run.
  m_pingCommand = {DefaultPingProgram(), "-c", "1", "-W", "3", "%s"};
  m_pPingThread->SetOwner(this);
  m_pPingThread->Start();
}

CNet_Socket::~CNet_Socket() {
  // The probe thread is fully stopped first, not just its timer, so no probe tick runs against a
  // socket being torn down.
  StopPing(FALSE);
  Close();
}

// ---- Connection ------------------------------------------------------------

BOOL CNet_Socket::Connect() {
  // The reachable flag set by ProbeLink is checked first. A device the probe has not marked never
  // costs a ping, and a marked one must still answer a fresh ping now.
  if (!m_bReachable.load() || !Ping()) {
    Note(LinkError::Unreachable);
    return FALSE;
  }
  const std::string ip = GetDeviceIP();
  const int port = GetDevicePort();
  // Checked before the narrowing cast. A port of 70000, for example, would otherwise wrap to 4464.
  if (port <= 0 || port > 65535) {
    Note(LinkError::Unreachable);
    return FALSE;
  }
  // The timings are read again on each connect, so changed link timings apply from the next
  // connection on.
  m_nSendTimeout = GetLinkTimings().netSendTimeoutMs;
  m_nRecvTimeout = GetLinkTimings().netReceiveTimeoutMs;
  const TcpError error = m_tcp.Connect(ip, static_cast<std::uint16_t>(port), GetLinkTimings().netConnectTimeoutMs);
  // Success is recorded too (as None), so LastError stops reporting an earlier failure.
  Note(LinkErrorOfTcp(error));
  if (error != TcpError::None) {
    Trace(TraceLevel::Info, "net", "connect to " + ip + " failed: " + m_tcp.LastErrorText());
    m_tcp.Close();  // a failed connect keeps no descriptor
    return FALSE;
  }
  return TRUE;
}

BOOL CNet_Socket::Close() {
  m_tcp.Close();
  return TRUE;
}

BOOL CNet_Socket::Send(const BYTE* data, int length, int /*flags*/) {
  if (!data || length <= 0) return FALSE;
  // Note returns the error it records, so the stored error and the result always agree.
  const LinkError error = Note(LinkErrorOfTcp(m_tcp.Send(data, static_cast<size_t>(length), m_nSendTimeout)));
  return error == LinkError::None;
}

int CNet_Socket::Receive(int& count) { return ReceiveInto(g_abyNetIn, NET_IN_SIZE, m_nRecvTimeout, count); }

int CNet_Socket::ReceiveUpdate(int& count) {
  return ReceiveInto(g_abyNetIn, NET_UPDATE_IN_SIZE, m_nRecvTimeout, count);
}

LinkError CNet_Socket::Note(LinkError error) {
  m_lastError = error;
  return error;
}

// ---- The link's transport -----------------------------------------------------

int CNet_Socket::Mode() const { return LINK_MODE_NET; }

BOOL CNet_Socket::IsOpen() const { return g_bNetOpen.load(); }

LinkError CNet_Socket::OpenLink() { return Connect() ? LinkError::None : LastError(); }

LinkError CNet_Socket::WriteFrame(CSendData& record) {
  return Send(record.GetBuffer(), record.GetLength()) ? LinkError::None : LastError();
}

// ReceiveInto's socket code is dropped here. The LinkError its Note calls left behind is the
// result, and it is None on success.
LinkError CNet_Socket::ReadInput(BYTE* buffer, int capacity, int timeoutMs, int& count) {
  ReceiveInto(buffer, capacity, timeoutMs, count);
  return LastError();
}

// Reads with zero wait and throws the bytes away until a read reports anything but None. This
// empties whatever input is already queued.
void CNet_Socket::DiscardInput() {
  BYTE stale[NET_IN_SIZE];
  std::size_t received = 0;
  while (m_tcp.IsConnected() && m_tcp.Receive(stale, sizeof stale, 0, received) == TcpError::None) {
  }
}

// Waits in short slices so that the I/O thread's end event cuts it short.
int CNet_Socket::ReceiveInto(BYTE* buffer, int capacity, int timeoutMs, int& count) {
  // Zeroed first, so every failure path reports 0 bytes received.
  count = 0;
  if (!buffer || capacity <= 0 || !m_tcp.IsConnected()) {
    Note(LinkError::NotOpen);
    return WSAECONNABORTED;
  }
  const std::int64_t start = GetClock().NowMs();
  for (;;) {
    CEvent* cancel = m_pCancel.load();
    if (cancel && cancel->IsSet()) {
      Note(LinkError::Cancelled);
      return WSAECONNABORTED;
    }
    // The deadline is measured from the start of the call. For example, with timeoutMs 100 and 85
    // ms gone, left is 15 and the next slice waits 15 ms; with 60 ms left, the slice is capped at
    // 20.
    const std::int64_t left = timeoutMs - (GetClock().NowMs() - start);
    if (left <= 0) {
      Note(LinkError::Timeout);
      return WSAETIMEDOUT;
    }
    size_t received = 0;
    const int slice = static_cast<int>(std::min<std::int64_t>(left, kReceiveSliceMs));
    const TcpError error = m_tcp.Receive(buffer, static_cast<size_t>(capacity), slice, received);
    // A slice that times out is not an error. Only the overall deadline above ends the wait with
    // WSAETIMEDOUT.
    if (error == TcpError::Timeout) continue;
    Note(LinkErrorOfTcp(error));
    switch (error) {
      case TcpError::None: count = static_cast<int>(received); return 0;
      case TcpError::Closed:  // an orderly close ends the link like a reset
      case TcpError::ReceiveFailed: return WSAECONNRESET;
      default: return WSAECONNABORTED;
    }
  }
}

BOOL CNet_Socket::SetRecvTimeout(int ms) {
  // A non-positive timeout closes the connection and keeps the previous timeout value.
  if (ms <= 0) {
    Close();
    return FALSE;
  }
  m_nRecvTimeout = ms;
  return TRUE;
}

// ---- Reachability ------------------------------------------------------------

BOOL CNet_Socket::SameSubnet(const std::string& adapterAddress, const std::string& adapterMask,
                             const std::string& deviceAddress) {
  auto address = ParseDottedIpv4(adapterAddress);
  auto mask = ParseDottedIpv4(adapterMask);
  auto device = ParseDottedIpv4(deviceAddress);
  if (!address || !mask || !device) return FALSE;
  bool anyKept = false;
  for (int shift = 0; shift < 32; shift += 8) {
    if (((*mask >> shift) & 0xFF) != 0xFF) continue;
    anyKept = true;
    if (((*address >> shift) & 0xFF) != ((*device >> shift) & 0xFF)) return FALSE;
  }
  return anyKept ? TRUE : FALSE;
}

void CNet_Socket::SetAdapterSource(AdapterSource source) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_adapterSource = std::move(source);
}

BOOL CNet_Socket::IsOnDeviceSubnet() {
  AdapterSource source;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    source = m_adapterSource;
  }
  const std::vector<NetAdapter> adapters = source ? source() : GetIpv4Adapters();
  const std::string device = GetDeviceIP();
  for (const NetAdapter& adapter : adapters) {
    if (SameSubnet(adapter.address, adapter.mask, device)) return TRUE;
  }
  return FALSE;
}

void CNet_Socket::SetPingCommand(std::vector<std::string> argv) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_pingCommand = std::move(argv);
}

std::vector<std::string> CNet_Socket::GetPingCommand() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_pingCommand;
}

std::vector<std::string> CNet_Socket::PingArgv(const std::string& address) const {
  std::lock_guard<std::mutex> lock(m_mutex);
  std::vector<std::string> argv = m_pingCommand;
  // Only an element equal to "%s" is replaced; a "%s" inside a longer argument stays as it is.
  for (std::string& arg : argv) {
    if (arg == "%s") arg = address;
  }
  return argv;
}

std::string CNet_Socket::GetPingOutput() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_strPingOutput;
}

// Only a strict dotted IPv4 address reaches the ping program, as one argument.
BOOL CNet_Socket::Ping() {
  const std::string address = GetDeviceIP();
  if (address.empty()) {
    Trace(TraceLevel::Warning, "net", "Target Is NULL");
    return FALSE;
  }
  // Each check refuses before any process starts. The address is therefore always a short dotted
  // IPv4 address that LoopbackGuard accepts, passed as a single argument.
  if (address.size() > kMaxPingCommandLength) {
    Trace(TraceLevel::Warning, "net", "Target Is Too Long");
    return FALSE;
  }
  if (!ParseDottedIpv4(address)) {
    Trace(TraceLevel::Warning, "net", "Target Is Not A Dotted IPv4 Address");
    return FALSE;
  }
  if (!LoopbackGuard::Allows(address)) {
    Trace(TraceLevel::Warning, "net", LoopbackGuard::RefusalText(address));
    return FALSE;
  }
  const std::vector<std::string> argv = PingArgv(address);
  if (argv.empty()) return FALSE;
  // Counted before the run, so failed runs are included in GetPingRuns.
  ++m_nPingRuns;
  ProcessResult result = RunProcess(argv, GetLinkTimings().pingTimeoutMs);
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_strPingOutput = result.output.substr(0, kPingOutputSize);
  }
  m_nLastPing = result.Succeeded() ? 1 : 0;
  return m_nLastPing;
}

// A null `running` waits the full time; otherwise the pause ends as soon as `running` drops to 0.
// Each sleep lasts at most 10 ms, so a stop is noticed within that time.
void CNet_Socket::PauseWhileRunning(int ms, const std::atomic<int>* running) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < end) {
    if (running && !running->load()) return;
    const auto left = end - std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(left, std::chrono::milliseconds(10)));
  }
}

BOOL CNet_Socket::ProbeLink(const std::atomic<int>* running) {
  const LinkTimings& t = GetLinkTimings();
  if (!IsOnDeviceSubnet()) {
    // Leaving the subnet clears reachability, so the next Connect refuses without pinging.
    m_bReachable = 0;
    PauseWhileRunning(t.probeSleepMs, running);
    return FALSE;
  }
  // Once the device is marked reachable, ticks only pause. The ping runs only while the device is
  // unreachable.
  if (m_bReachable.load()) {
    PauseWhileRunning(t.probeSleepMs, running);
    return TRUE;
  }
  const BOOL reached = Ping();
  if (reached) {
    // The device restarts after an update: give it time before connecting.
    if (g_bUpdateDone.load()) PauseWhileRunning(t.probeAfterUpdateMs, running);
    // Cleared only after a successful ping, so the extra wait after an update applies once, to the
    // first ping that answers.
    g_bUpdateDone = 0;
  }
  // Stored before the announcement: the view connects on hearing it, and the
  // connect refuses a device not marked reachable.
  m_bReachable = reached;
  if (reached) {
    TargetHandle target = m_pNotify.Get();
    // Without a set notify target, the announcement goes to the main view.
    PostMessage(target ? target : g_pMainView.Get(), WM_NET_FOUND, 0, 0);
  }
  PauseWhileRunning(t.probeSleepMs, running);
  return reached;
}

void CNet_Socket::StartPing() {
  // Restarts the thread if an earlier StopPing(FALSE) ended it, then rebinds the owner and rearms
  // the timer.
  if (!m_pPingThread->IsRunning()) m_pPingThread->Start();
  m_pPingThread->SetOwner(this);
  m_pPingThread->StartTimer(static_cast<UINT>(GetLinkTimings().probeTickMs));
}

void CNet_Socket::StopPing(BOOL keepThread) {
  // With keepThread, only the timer stops and the thread stays ready for the next StartPing.
  m_pPingThread->StopTimer();
  if (!keepThread) m_pPingThread->Stop();
}
