/*
 * Opens and drives one non-blocking IPv4 TCP connection. Connect accepts only a dotted address or
 * "localhost", checks the result with LoopbackGuard, then starts a non-blocking connect and uses
 * poll to wait for it to finish. Send and Receive retry their system calls and fall back to
 * WaitFor whenever the socket would block; each call has one deadline. Abort sets an atomic flag
 * and signals an eventfd that every wait polls next to the socket, so a blocked call on another
 * thread returns at once. Each failure goes through Fail, which sets the text that LastErrorText
 * reports.
 */
#include "TcpClient.h"

#include "LoopbackGuard.h"
#include "Network.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <optional>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
using SteadyClock = std::chrono::steady_clock;

// The result is clamped at 0 because a negative poll timeout would mean waiting forever. Once the
// deadline has passed, poll only checks the socket and returns at once.
int MsLeft(SteadyClock::time_point deadline) {
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - SteadyClock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

enum class WaitOutcome { Ready, Timeout, Aborted, Failed };

// Waits for `events` on fd, or for the abort eventfd.
WaitOutcome WaitFor(int fd, short events, int wakeFd, int timeoutMs) {
  // The deadline is fixed once, so a retry after EINTR waits only for the time still left. A
  // negative timeout becomes 0, which means a single check.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    pollfd fds[2] = {{fd, events, 0}, {wakeFd, POLLIN, 0}};
    // When the eventfd could not be created (wakeFd < 0), only the socket is polled, and Abort
    // cannot cut this wait short.
    int rc = ::poll(fds, wakeFd >= 0 ? 2 : 1, MsLeft(deadline));
    if (rc < 0) {
      if (errno == EINTR) continue;
      return WaitOutcome::Failed;
    }
    if (rc == 0) return WaitOutcome::Timeout;
    // An abort wins even when the socket is ready too. The eventfd is not read here, so it stays
    // readable and every later wait also ends Aborted until Connect drains it.
    if (wakeFd >= 0 && (fds[1].revents & POLLIN)) return WaitOutcome::Aborted;
    // Ready also covers POLLERR and POLLHUP, which poll reports even when they were not asked for;
    // the caller's next system call brings out the actual error.
    return WaitOutcome::Ready;
  }
}

// A dotted IPv4 address, or "localhost"; host order. Other names are not
// looked up: a lookup would itself send packets.
std::optional<std::uint32_t> Resolve(const std::string& host) {
  if (host == "localhost") return 0x7F000001u;
  return ParseDottedIpv4(host);
}

// Any errno not listed here becomes SystemError.
TcpError ConnectErrorFor(int error) {
  switch (error) {
    case ECONNREFUSED: return TcpError::ConnectRefused;
    case ENETUNREACH:
    case EHOSTUNREACH:
    case ENETDOWN:
    case EHOSTDOWN: return TcpError::Unreachable;
    case ETIMEDOUT: return TcpError::ConnectTimeout;
    default: return TcpError::SystemError;
  }
}
}  // namespace

const char* TcpErrorText(TcpError error) {
  switch (error) {
    case TcpError::None: return "no error";
    case TcpError::InvalidAddress: return "invalid address";
    case TcpError::RefusedByGuard: return "refused by the loopback guard";
    case TcpError::ConnectTimeout: return "connection timed out";
    case TcpError::ConnectRefused: return "connection refused";
    case TcpError::Unreachable: return "host unreachable";
    case TcpError::NotConnected: return "not connected";
    case TcpError::Timeout: return "timed out";
    case TcpError::Closed: return "connection closed by the peer";
    case TcpError::Aborted: return "aborted";
    case TcpError::SendFailed: return "send failed";
    case TcpError::ReceiveFailed: return "receive failed";
    case TcpError::SystemError: return "system error";
  }
  return "unknown error";
}

// The eventfd is non-blocking so that Connect's drain loop stops once it is empty. If it cannot be
// created, m_wakeFd stays -1 and Abort can only set the flag.
CTcpClient::CTcpClient() : m_wakeFd(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

CTcpClient::~CTcpClient() {
  Close();
  if (m_wakeFd >= 0) ::close(m_wakeFd);
}

// Example: Fail(TcpError::Timeout, "nothing received") stores "timed out: nothing received". An
// empty detail leaves just the fixed text.
TcpError CTcpClient::Fail(TcpError error, const std::string& detail) {
  m_lastErrorText = TcpErrorText(error);
  if (!detail.empty()) m_lastErrorText += ": " + detail;
  return error;
}

TcpError CTcpClient::Connect(const std::string& host, std::uint16_t port, int timeoutMs) {
  Close();
  // A fresh connection forgets an earlier Abort.
  std::uint64_t drained;
  // Reading an eventfd returns its counter and resets it to zero. The next read fails with EAGAIN,
  // which ends the loop.
  while (m_wakeFd >= 0 && ::read(m_wakeFd, &drained, sizeof drained) > 0) {
  }
  m_aborted = false;

  auto address = Resolve(host);
  if (!address) return Fail(TcpError::InvalidAddress, "\"" + host + "\"");
  const std::string dotted = FormatIpv4(*address);
  if (!LoopbackGuard::Allows(dotted)) return Fail(TcpError::RefusedByGuard, LoopbackGuard::RefusalText(dotted));

  int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return Fail(TcpError::SystemError, std::strerror(errno));
  // A failure to set TCP_NODELAY is ignored; the connection still goes ahead.
  int one = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);

  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = htonl(*address);
  // A non-blocking connect may succeed at once (rc == 0, often on loopback). Otherwise it reports
  // EINPROGRESS and finishes in the background.
  int rc = ::connect(fd, reinterpret_cast<const sockaddr*>(&peer), sizeof peer);
  if (rc != 0 && errno != EINPROGRESS) {
    int error = errno;
    ::close(fd);
    return Fail(ConnectErrorFor(error), dotted + ":" + std::to_string(port) + ": " + std::strerror(error));
  }
  if (rc != 0) {
    // POLLOUT on a connecting socket means the attempt has ended, whether it succeeded or failed;
    // SO_ERROR below tells which.
    WaitOutcome outcome = WaitFor(fd, POLLOUT, m_wakeFd, timeoutMs);
    if (outcome != WaitOutcome::Ready) {
      ::close(fd);
      if (outcome == WaitOutcome::Timeout) return Fail(TcpError::ConnectTimeout, dotted + ":" + std::to_string(port));
      return Fail(outcome == WaitOutcome::Aborted ? TcpError::Aborted : TcpError::SystemError);
    }
    int error = 0;
    socklen_t length = sizeof error;
    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
    if (error != 0) {
      ::close(fd);
      return Fail(ConnectErrorFor(error), dotted + ":" + std::to_string(port) + ": " + std::strerror(error));
    }
  }
  // The descriptor is stored only on success. Every failure path closes its own socket, so after
  // the Close above m_fd stays -1.
  m_fd = fd;
  m_lastErrorText.clear();
  return TcpError::None;
}

TcpError CTcpClient::Send(const void* data, std::size_t size, int timeoutMs) {
  if (m_fd < 0) return Fail(TcpError::NotConnected);
  const auto* bytes = static_cast<const char*>(data);
  // One deadline covers the whole buffer: timeoutMs limits the total time spent waiting for room,
  // not the wait per chunk.
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  std::size_t sent = 0;
  while (sent < size) {
    if (m_aborted) return Fail(TcpError::Aborted);
    // With MSG_NOSIGNAL, writing to a dropped peer returns EPIPE instead of raising SIGPIPE.
    ssize_t n = ::send(m_fd, bytes + sent, size - sent, MSG_NOSIGNAL);
    if (n > 0) {
      sent += static_cast<std::size_t>(n);
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      WaitOutcome outcome = WaitFor(m_fd, POLLOUT, m_wakeFd, MsLeft(deadline));
      if (outcome == WaitOutcome::Ready) continue;
      if (outcome == WaitOutcome::Timeout) return Fail(TcpError::Timeout, "no room to send");
      if (outcome == WaitOutcome::Aborted) return Fail(TcpError::Aborted);
    }
    int error = errno;
    if (error == EPIPE || error == ECONNRESET) return Fail(TcpError::Closed, std::strerror(error));
    return Fail(TcpError::SendFailed, std::strerror(error));
  }
  return TcpError::None;
}

TcpError CTcpClient::Receive(void* buffer, std::size_t capacity, int timeoutMs, std::size_t& received) {
  received = 0;
  if (m_fd < 0) return Fail(TcpError::NotConnected);
  // A zero capacity returns None with received = 0, and the socket is not touched.
  if (capacity == 0) return TcpError::None;
  const auto deadline = SteadyClock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs);
  for (;;) {
    if (m_aborted) return Fail(TcpError::Aborted);
    // recv returns whatever has arrived, possibly less than capacity. Receive returns after the
    // first read that yields data.
    ssize_t n = ::recv(m_fd, buffer, capacity, 0);
    if (n > 0) {
      received = static_cast<std::size_t>(n);
      return TcpError::None;
    }
    // A return of 0 means the peer shut the connection down in an orderly way.
    if (n == 0) return Fail(TcpError::Closed);
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      int error = errno;
      if (error == ECONNRESET) return Fail(TcpError::Closed, std::strerror(error));
      return Fail(TcpError::ReceiveFailed, std::strerror(error));
    }
    // Example: timeoutMs 200 and data arrives after 150 ms; recv runs again, and if it still finds
    // nothing, the next wait gets only the remaining 50 ms.
    WaitOutcome outcome = WaitFor(m_fd, POLLIN, m_wakeFd, MsLeft(deadline));
    if (outcome == WaitOutcome::Timeout) return Fail(TcpError::Timeout, "nothing received");
    if (outcome == WaitOutcome::Aborted) return Fail(TcpError::Aborted);
    if (outcome == WaitOutcome::Failed) return Fail(TcpError::ReceiveFailed, std::strerror(errno));
  }
}

// Calling Close more than once is harmless. It does not clear m_aborted; only Connect does.
void CTcpClient::Close() {
  if (m_fd >= 0) {
    ::close(m_fd);
    m_fd = -1;
  }
}

// The flag is set first, which catches a caller between waits, and the eventfd write wakes one
// already in poll. The counter stays nonzero until the next Connect drains it.
void CTcpClient::Abort() {
  m_aborted = true;
  if (m_wakeFd >= 0) {
    std::uint64_t one = 1;
    [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
  }
}
