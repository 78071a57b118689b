/*
 * A test-side client for the device simulator: it builds request frames, talks to the simulator
 * over loopback TCP, and writes and reads frames through an HID device in fixed-size reports.
 * Every timed read fixes its deadline once on entry, and RemainingMs turns that deadline into each
 * poll timeout, so a silent peer costs at most the given time in total. The TCP client holds one
 * descriptor: Connect closes any earlier one, and Close and the destructor release it.
 */
#include "DevsimClient.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Clamps to 0 once the deadline has passed, because poll with a negative timeout would wait
// indefinitely.
int RemainingMs(Clock::time_point deadline) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

// The address is fixed at 1 and every other header field comes from the arguments.
// DevsimEncodeFrame turns the header and data into the bytes that go on the wire.
std::vector<BYTE> DevsimRequest(BYTE command, BYTE type, BYTE sub, BYTE flag, BYTE preset, std::vector<BYTE> data,
                                BYTE link) {
  DevsimHeader header;
  header.command = command;
  header.address = 1;
  header.preset = preset;
  header.type = type;
  header.sub = sub;
  header.flag = flag;
  header.link = link;
  return DevsimEncodeFrame(header, data);
}

CDevsimTcpClient::~CDevsimTcpClient() { Close(); }

bool CDevsimTcpClient::Connect(int port, int timeoutMs) {
  Close();
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return false;
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(port));
  ::inet_pton(AF_INET, "127.0.0.1", &where.sin_addr);
  int rc = ::connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where);
  // The socket is non-blocking, so connect usually reports EINPROGRESS. Writability within
  // timeoutMs ends the wait, and SO_ERROR then tells success from failure. If the poll times out,
  // rc stays non-zero and the socket is closed.
  if (rc != 0 && errno == EINPROGRESS) {
    pollfd p{fd, POLLOUT, 0};
    if (::poll(&p, 1, timeoutMs) == 1) {
      int error = 0;
      socklen_t length = sizeof error;
      ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
      rc = error == 0 ? 0 : -1;
    }
  }
  if (rc != 0) {
    ::close(fd);
    return false;
  }
  // TCP_NODELAY sends each small frame at once instead of holding it for Nagle coalescing.
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  m_fd = fd;
  return true;
}

bool CDevsimTcpClient::Send(const std::vector<BYTE>& bytes) {
  if (m_fd < 0) return false;
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // Because the socket is non-blocking, a full send buffer gives EAGAIN; the loop waits up to
    // 100 ms for room and tries again. MSG_NOSIGNAL turns a closed peer into an error return
    // instead of a SIGPIPE.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
      pollfd p{m_fd, POLLOUT, 0};
      ::poll(&p, 1, 100);
      continue;
    }
    if (n <= 0) return false;
    sent += static_cast<std::size_t>(n);
  }
  return true;
}

// Each recv is capped at the bytes still owed, so the pieces never sum to more than count, and
// each piece is exactly what one recv returned. The result can fall short on a timeout, on end of
// stream or on an error, so callers compare its size with count.
std::vector<std::vector<BYTE>> CDevsimTcpClient::ReadPieces(std::size_t count, int timeoutMs) {
  std::vector<std::vector<BYTE>> pieces;
  if (m_fd < 0) return pieces;
  std::size_t total = 0;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (total < count) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, RemainingMs(deadline)) != 1) break;
    BYTE buffer[4096];
    const ssize_t n = ::recv(m_fd, buffer, std::min(sizeof buffer, count - total), 0);
    if (n <= 0) break;
    pieces.emplace_back(buffer, buffer + n);
    total += static_cast<std::size_t>(n);
  }
  return pieces;
}

std::vector<BYTE> CDevsimTcpClient::Read(std::size_t count, int timeoutMs) {
  std::vector<BYTE> bytes;
  for (const auto& piece : ReadPieces(count, timeoutMs)) bytes.insert(bytes.end(), piece.begin(), piece.end());
  return bytes;
}

// Collects everything that arrives within `ms`, however much that is. It stops early only when the
// peer closes or recv fails.
std::vector<BYTE> CDevsimTcpClient::ReadFor(int ms) {
  std::vector<BYTE> bytes;
  if (m_fd < 0) return bytes;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    const int left = RemainingMs(deadline);
    if (left == 0) break;
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, left) != 1) break;
    BYTE buffer[4096];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    bytes.insert(bytes.end(), buffer, buffer + n);
  }
  return bytes;
}

// Reads and discards incoming data until recv returns 0 (an orderly close) or fails with
// ECONNRESET. No readiness before the deadline, or any other error, counts as Open.
CDevsimTcpClient::State CDevsimTcpClient::WaitClosed(int timeoutMs) {
  if (m_fd < 0) return State::NotConnected;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    pollfd p{m_fd, POLLIN, 0};
    if (::poll(&p, 1, RemainingMs(deadline)) != 1) return State::Open;
    BYTE buffer[256];
    const ssize_t n = ::recv(m_fd, buffer, sizeof buffer, 0);
    if (n == 0) return State::ClosedByPeer;
    if (n < 0) return errno == ECONNRESET ? State::ResetByPeer : State::Open;
  }
}

void CDevsimTcpClient::Close() {
  if (m_fd >= 0) ::close(m_fd);
  m_fd = -1;
}

// The first byte of each report stays 0, and each report carries up to kHidReportSize - 1 frame
// bytes, zero-padded. A frame of 2 * (kHidReportSize - 1) + 1 bytes therefore takes three reports,
// and an empty frame writes none.
bool DevsimHidWriteFrame(CHidDevice& device, const std::vector<BYTE>& frame) {
  for (std::size_t at = 0; at < frame.size(); at += kHidReportSize - 1) {
    std::uint8_t report[kHidReportSize] = {};
    const std::size_t count = std::min<std::size_t>(kHidReportSize - 1, frame.size() - at);
    std::memcpy(report + 1, frame.data() + at, count);
    if (!device.Write(report)) return false;
  }
  return true;
}

std::vector<BYTE> DevsimHidRead(CHidDevice& device, std::size_t count, int timeoutMs) {
  std::vector<BYTE> bytes;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
  while (bytes.size() < count) {
    std::uint8_t report[kHidReportSize];
    // The timeout is never below 1 ms, so a read is still attempted once the deadline has passed.
    // Each report adds its bytes after the first, whole reports at a time, and the surplus is
    // trimmed to count below.
    if (device.Read(report, std::max(1, RemainingMs(deadline))) != HidReadResult::Ok) break;
    bytes.insert(bytes.end(), report + 1, report + kHidReportSize);
  }
  if (bytes.size() > count) bytes.resize(count);
  return bytes;
}

// Unlike DevsimHidRead, this keeps whole reports, first byte included. It stops at `max` reports,
// at the deadline, or at the first read that is not Ok.
std::vector<std::vector<BYTE>> DevsimHidReadReports(CHidDevice& device, int ms, std::size_t max) {
  std::vector<std::vector<BYTE>> reports;
  const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
  while (reports.size() < max) {
    const int left = RemainingMs(deadline);
    if (left == 0) break;
    std::uint8_t report[kHidReportSize];
    if (device.Read(report, left) != HidReadResult::Ok) break;
    reports.emplace_back(report, report + kHidReportSize);
  }
  return reports;
}
