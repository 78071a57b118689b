/*
 * Serves the device over TCP: it listens on one IPv4 address, keeps at most one connection, and
 * runs a thread that polls a wake pipe, the listener and the connection. Refuse, accept and close
 * requests from other threads are queued as commands and run by that thread after a wake byte.
 * Bytes read go through the device, which returns action lists; Schedule turns them into timed
 * responder tasks tagged with the connection id, and SendTo writes them only while that connection
 * is current.
 */
#include "DevsimTcpServer.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Only the exact value "1" forces loopback-only; any other value, or no variable, leaves
// allowRemote in charge.
bool LoopbackOnlyForced() {
  const char* value = std::getenv("KTV_LOOPBACK_ONLY");
  return value && std::strcmp(value, "1") == 0;
}

// WriteSizes keeps this many of the newest send sizes, dropping the oldest first.
constexpr std::size_t kWriteSizesKept = 256;

// Linger on with a zero timeout makes the following close abort the connection with a reset
// instead of a FIN.
void SetLinger0(int fd) {
  linger option{};
  option.l_onoff = 1;
  option.l_linger = 0;
  ::setsockopt(fd, SOL_SOCKET, SO_LINGER, &option, sizeof option);
}

}  // namespace

CDevsimTcpServer::CDevsimTcpServer(CDevsimDevice& device) : m_device(device) {}

CDevsimTcpServer::~CDevsimTcpServer() { Stop(); }

bool CDevsimTcpServer::Start(const std::string& address, int port, bool allowRemote, std::string& error) {
  in_addr parsed{};
  if (::inet_pton(AF_INET, address.c_str(), &parsed) != 1) {
    error = "not an IPv4 address: " + address;
    return false;
  }
  const bool loopback = (ntohl(parsed.s_addr) >> 24) == 127;
  if (!loopback && (!allowRemote || LoopbackOnlyForced())) {
    error = "refusing to listen on non-loopback address " + address + (allowRemote ? " (KTV_LOOPBACK_ONLY=1)" : "");
    return false;
  }
  // Port 0 is allowed: OpenListener then stores the port the system picked.
  if (port < 0 || port > 65535) {
    error = "bad port " + std::to_string(port);
    return false;
  }
  m_address = address;
  m_port = port;
  if (!OpenListener(error)) return false;
  // The wake pipe lets other threads interrupt poll; non-blocking means a full pipe never blocks a
  // writer and draining never blocks the server thread. If it cannot be made, the listener opened
  // above is closed again.
  if (::pipe2(m_wakeFds, O_CLOEXEC | O_NONBLOCK) != 0) {
    error = std::string("pipe: ") + std::strerror(errno);
    ::close(m_listenFd);
    m_listenFd = -1;
    return false;
  }
  m_stopping = false;
  // The thread starts only once the listener and pipe exist, since Run polls both.
  m_thread = std::thread([this] { Run(); });
  return true;
}

bool CDevsimTcpServer::OpenListener(std::string& error) {
  // Non-blocking, so a stale readiness never parks the server thread in accept().
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) {
    error = std::string("socket: ") + std::strerror(errno);
    return false;
  }
  // SO_REUSEADDR lets a restart, or an Accept after Refuse, bind the port again while old
  // connections sit in TIME_WAIT.
  const int on = 1;
  ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in where{};
  where.sin_family = AF_INET;
  where.sin_port = htons(static_cast<std::uint16_t>(m_port.load()));
  ::inet_pton(AF_INET, m_address.c_str(), &where.sin_addr);
  if (::bind(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0 || ::listen(fd, 8) != 0) {
    error = "cannot listen on " + m_address + ":" + std::to_string(m_port.load()) + ": " + std::strerror(errno);
    ::close(fd);
    return false;
  }
  socklen_t length = sizeof where;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&where), &length);
  // Reads back the bound port, so after a bind to port 0 m_port holds the real port and a later
  // reopen binds that same port.
  m_port = ntohs(where.sin_port);
  m_listenFd = fd;
  return true;
}

void CDevsimTcpServer::Stop() {
  // Returns at once when Start never ran or Stop already did, so a second call and the
  // destructor's call do nothing.
  if (!m_thread.joinable()) return;
  m_stopping = true;
  const char wake = 1;
  [[maybe_unused]] auto written = ::write(m_wakeFds[1], &wake, 1);
  m_thread.join();
  // The server thread is joined first so no read schedules more replies, then the responder stops
  // so no queued send touches the socket, and only then is the connection closed; m_stopping keeps
  // that close out of the recorder.
  m_responder.Stop();
  CloseConnection(false, "server stopped");
  if (m_listenFd >= 0) ::close(m_listenFd);
  m_listenFd = -1;
  ::close(m_wakeFds[0]);
  ::close(m_wakeFds[1]);
  m_wakeFds[0] = m_wakeFds[1] = -1;
}

void CDevsimTcpServer::PostCommand(const Command& command) {
  {
    std::lock_guard lock(m_commandMutex);
    m_commands.push_back(command);
  }
  // While the pipe is closed (-1) no wake byte is written; the command stays queued until the
  // server thread next runs RunCommands.
  if (m_wakeFds[1] >= 0) {
    const char wake = 1;
    [[maybe_unused]] auto written = ::write(m_wakeFds[1], &wake, 1);
  }
}

void CDevsimTcpServer::SetRefuseConnections(bool refuse) {
  PostCommand({refuse ? Command::Kind::Refuse : Command::Kind::Accept, 0, false});
}

void CDevsimTcpServer::DropConnection(bool reset) { PostCommand({Command::Kind::Close, 0, reset}); }

void CDevsimTcpServer::ReleaseHeldReplies() {
  // The held bytes go out as one send to the connection that is current now, not necessarily the
  // one the requests came on.
  DevsimAction send;
  send.bytes = m_device.TakeHeldReplies(DevsimTransport::Tcp);
  if (send.bytes.empty()) return;
  std::uint64_t connection;
  {
    std::lock_guard lock(m_connMutex);
    connection = m_connId;
  }
  Schedule({send}, connection);
}

bool CDevsimTcpServer::HasConnection() const {
  std::lock_guard lock(m_connMutex);
  return m_connFd >= 0;
}

void CDevsimTcpServer::Run() {
  while (!m_stopping) {
    pollfd fds[3];
    int count = 0;
    fds[count++] = {m_wakeFds[0], POLLIN, 0};
    // Slot 0 is always the wake pipe; listener and connection slots exist only while their
    // descriptors are open, and their indexes are -1 otherwise.
    const int listenIndex = m_listenFd >= 0 ? count : -1;
    if (m_listenFd >= 0) fds[count++] = {m_listenFd, POLLIN, 0};
    int connFd;
    {
      std::lock_guard lock(m_connMutex);
      connFd = m_connFd;
    }
    const int connIndex = connFd >= 0 ? count : -1;
    if (connFd >= 0) fds[count++] = {connFd, POLLIN, 0};
    // The 200 ms timeout lets the loop see m_stopping even without a wake byte; any poll error
    // other than EINTR ends the thread.
    if (::poll(fds, static_cast<nfds_t>(count), 200) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (fds[0].revents & POLLIN) {
      char drain[64];
      // Drains every wake byte so one pass handles all commands posted so far.
      while (::read(m_wakeFds[0], drain, sizeof drain) > 0) {
      }
      RunCommands();
    }
    if (m_stopping) break;
    if (connIndex >= 0 && (fds[connIndex].revents & (POLLIN | POLLHUP | POLLERR))) ReadConnection();
    // m_listenFd is checked again because a Refuse command in this pass may have closed the
    // listener after poll reported it.
    if (listenIndex >= 0 && m_listenFd >= 0 && (fds[listenIndex].revents & POLLIN)) AcceptOne();
  }
}

void CDevsimTcpServer::RunCommands() {
  std::vector<Command> commands;
  {
    std::lock_guard lock(m_commandMutex);
    // Swapping the queue out lets PostCommand keep adding while these commands run.
    commands.swap(m_commands);
  }
  for (const auto& command : commands) {
    switch (command.kind) {
      case Command::Kind::Close: {
        bool current;
        {
          std::lock_guard lock(m_connMutex);
          // Connection 0 means whatever connection is open; a nonzero id closes only if that
          // connection is still current, so a delayed close for an old connection leaves a newer
          // one alone.
          current = m_connFd >= 0 && (command.connection == 0 || command.connection == m_connId);
        }
        if (current) CloseConnection(command.reset, command.reset ? "reset by the device" : "closed by the device");
        break;
      }
      case Command::Kind::Refuse:
        // With the listener closed, new connection attempts fail until an Accept command opens it
        // again on the same port.
        if (m_listenFd >= 0) ::close(m_listenFd);
        m_listenFd = -1;
        m_device.Recorder().AddEvent(DevsimEventKind::Note, "tcp refusing connections");
        break;
      case Command::Kind::Accept:
        if (m_listenFd < 0) {
          std::string error;
          if (!OpenListener(error))
            m_device.Recorder().AddEvent(DevsimEventKind::Note, "tcp listen again failed: " + error);
        }
        break;
    }
  }
}

void CDevsimTcpServer::AcceptOne() {
  const int fd = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return;
  const int on = 1;
  ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  // A host that stops reading must not wedge the responder inside send().
  timeval limit{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
  bool replaced;
  {
    std::lock_guard lock(m_connMutex);
    replaced = m_connFd >= 0;
  }
  if (replaced) {
    // Only one connection is served: a new one closes the old with a FIN before taking its place.
    CloseConnection(false, "replaced by a new connection");
    m_device.Recorder().AddEvent(DevsimEventKind::TcpReplaced, "tcp connection replaced");
  }
  {
    std::lock_guard lock(m_connMutex);
    m_connFd = fd;
    // Each connection gets a fresh id; replies scheduled for an older id are dropped in SendTo
    // unless repliesFollowConnection is set.
    m_connId = m_nextConnId++;
  }
  // Resetting the scanner keeps a partial frame from the old connection from being joined to bytes
  // of the new one.
  m_scanner.Reset();
  m_device.ConnectionEnded(DevsimTransport::Tcp);  // nothing of an earlier connection goes out on this one
  ++m_accepted;
  m_device.Recorder().AddEvent(DevsimEventKind::TcpAccepted, "tcp accepted");
}

void CDevsimTcpServer::ReadConnection() {
  int fd;
  std::uint64_t id;
  {
    std::lock_guard lock(m_connMutex);
    fd = m_connFd;
    id = m_connId;
  }
  if (fd < 0) return;
  BYTE buffer[4096];
  // MSG_DONTWAIT keeps a spurious readiness from blocking the server thread.
  const ssize_t got = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
  if (got > 0) {
    // Each action list is scheduled for the connection id read above, so its replies are tied to
    // the connection the request came on.
    for (auto& actions : m_device.HandleBytes(m_scanner, buffer, static_cast<std::size_t>(got), DevsimTransport::Tcp))
      Schedule(std::move(actions), id);
    return;
  }
  // A return of 0 means the peer closed; any error other than a retryable one is treated as a
  // reset.
  if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
  {
    std::lock_guard lock(m_connMutex);
    // Closes only if the descriptor is still the one that was read, so a connection accepted in
    // the meantime stays open.
    if (m_connFd == fd) {
      ::close(m_connFd);
      m_connFd = -1;
    }
  }
  m_device.Recorder().AddEvent(DevsimEventKind::TcpClosedByPeer, got == 0 ? "tcp closed by peer" : "tcp reset by peer");
}

void CDevsimTcpServer::CloseConnection(bool reset, const char* why) {
  bool closed = false;
  {
    std::lock_guard lock(m_connMutex);
    if (m_connFd >= 0) {
      // A reset aborts with RST through SetLinger0; otherwise the write side is shut first so the
      // peer sees a FIN.
      if (reset)
        SetLinger0(m_connFd);
      else
        ::shutdown(m_connFd, SHUT_WR);
      ::close(m_connFd);
      m_connFd = -1;
      closed = true;
    }
  }
  if (closed && !m_stopping) m_device.Recorder().AddEvent(DevsimEventKind::TcpClosedBySim, why);
}

void CDevsimTcpServer::Schedule(std::vector<DevsimAction> actions, std::uint64_t connection) {
  // Delays add up through the list: delays of 10 and 20 ms send the first action at now + 10 ms
  // and the second at now + 30 ms.
  auto due = CDevsimResponder::Clock::now();
  for (auto& action : actions) {
    due += std::chrono::milliseconds(action.delayMs);
    switch (action.kind) {
      case DevsimAction::Kind::Send:
        if (action.splitBytes > 0) {
          // Example: 8 bytes with splitBytes 3 go out as 3, 3 and 2 bytes at due, due + 5 ms and
          // due + 10 ms, and later actions count from due + 15 ms.
          const std::size_t piece = static_cast<std::size_t>(action.splitBytes);
          for (std::size_t at = 0; at < action.bytes.size(); at += piece) {
            std::vector<BYTE> part(
                action.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                action.bytes.begin() + static_cast<std::ptrdiff_t>(std::min(at + piece, action.bytes.size())));
            m_responder.PostAt(due, [this, connection, part] { SendTo(connection, part); });
            due += std::chrono::milliseconds(5);
          }
        } else {
          m_responder.PostAt(due, [this, connection, bytes = action.bytes] { SendTo(connection, bytes); });
        }
        break;
      case DevsimAction::Kind::CloseFin:
      case DevsimAction::Kind::CloseRst: {
        const bool reset = action.kind == DevsimAction::Kind::CloseRst;
        // The close goes through the command queue, so the server thread checks it against the
        // connection id like any other Close.
        m_responder.PostAt(due, [this, connection, reset] { PostCommand({Command::Kind::Close, connection, reset}); });
        break;
      }
      case DevsimAction::Kind::Unplug:
      case DevsimAction::Kind::Replug: break;  // no meaning over TCP
    }
  }
}

void CDevsimTcpServer::SendTo(std::uint64_t connection, const std::vector<BYTE>& bytes) {
  // With repliesFollowConnection set, a reply goes to whatever connection is open, even one
  // accepted after the request.
  const bool anyConnection = m_device.Options().repliesFollowConnection;
  // The lock is held through the whole send, so the connection cannot be closed or replaced
  // between the checks and the writes.
  std::lock_guard lock(m_connMutex);
  if (m_connFd < 0) return;
  if (m_connId != connection && !anyConnection) return;  // that connection is gone: the reply is lost with it
  // The size is recorded before sending, so it is counted even when the send then fails.
  if (m_writeSizes.size() == kWriteSizesKept) m_writeSizes.pop_front();
  m_writeSizes.push_back(bytes.size());
  std::size_t sent = 0;
  while (sent < bytes.size()) {
    const ssize_t n = ::send(m_connFd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    // On an error, or once the one-second send timeout expires, the rest of the reply is dropped;
    // EINTR retries.
    if (n <= 0) {
      if (n < 0 && errno == EINTR) continue;
      return;
    }
    sent += static_cast<std::size_t>(n);
  }
}

std::vector<std::size_t> CDevsimTcpServer::WriteSizes() const {
  std::lock_guard lock(m_connMutex);
  return {m_writeSizes.begin(), m_writeSizes.end()};
}
