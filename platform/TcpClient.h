// A TCP connection to the device: connect with a time-out, send all of a
// buffer, receive with a time-out. TCP_NODELAY is on (frames are small and
// must go at once); a write to a dropped peer fails instead of raising
// SIGPIPE. Every failure closes nothing behind the caller's back but leaks
// no descriptor either.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>

enum class TcpError {
  None,
  InvalidAddress,  // neither a dotted IPv4 address nor "localhost"
  RefusedByGuard,  // loopback-only run and the address is not loopback
  ConnectTimeout,
  ConnectRefused,
  Unreachable,
  NotConnected,
  Timeout,  // nothing received in time
  Closed,   // the peer closed the connection
  Aborted,  // Abort() was called
  SendFailed,
  ReceiveFailed,
  SystemError,
};

const char* TcpErrorText(TcpError error);

class CTcpClient {
public:
  CTcpClient();
  ~CTcpClient();
  CTcpClient(const CTcpClient&) = delete;
  CTcpClient& operator=(const CTcpClient&) = delete;

  // Closes any earlier connection first. `host` is a dotted IPv4 address or
  // "localhost" (no name lookups).
  TcpError Connect(const std::string& host, std::uint16_t port, int timeoutMs);
  // Sends every byte, waiting at most timeoutMs for room.
  TcpError Send(const void* data, std::size_t size, int timeoutMs = 5000);
  // Waits at most timeoutMs for data and reads what is there (at most
  // capacity bytes) into `buffer`; `received` is > 0 on None.
  TcpError Receive(void* buffer, std::size_t capacity, int timeoutMs, std::size_t& received);
  void Close();
  // Ends a wait in Connect/Send/Receive on another thread at once; the
  // connection is unusable afterwards (Close it).
  void Abort();

  bool IsConnected() const { return m_fd >= 0; }
  // The last error with its detail (e.g. the system's message).
  const std::string& LastErrorText() const { return m_lastErrorText; }

private:
  TcpError Fail(TcpError error, const std::string& detail = {});
  int m_fd = -1;
  std::atomic<bool> m_aborted{false};
  int m_wakeFd = -1;  // eventfd that Abort signals
  std::string m_lastErrorText;
};
