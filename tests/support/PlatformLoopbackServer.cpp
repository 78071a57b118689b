#include "PlatformLoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

CPlatformLoopbackServer::CPlatformLoopbackServer(Mode mode) : m_mode(mode) {
  m_listenFd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int one = 1;
  ::setsockopt(m_listenFd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 asks the system for a free port; getsockname below reads which one it chose.
  address.sin_port = 0;
  if (::bind(m_listenFd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listenFd, 4) != 0)
    throw std::runtime_error("cannot listen on 127.0.0.1");
  socklen_t length = sizeof address;
  ::getsockname(m_listenFd, reinterpret_cast<sockaddr*>(&address), &length);
  m_port = ntohs(address.sin_port);
  // The eventfd lets the destructor wake a poll that would otherwise wait forever.
  m_stopFd = ::eventfd(0, EFD_CLOEXEC);
  m_thread = std::thread([this] { Serve(); });
}

CPlatformLoopbackServer::~CPlatformLoopbackServer() {
  std::uint64_t one = 1;
  [[maybe_unused]] ssize_t n = ::write(m_stopFd, &one, sizeof one);
  m_thread.join();
  ::close(m_listenFd);
  ::close(m_stopFd);
}

std::string CPlatformLoopbackServer::Received() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_received;
}

void CPlatformLoopbackServer::Serve() {
  int client = -1;
  for (;;) {
    // While a client is connected only that client is watched, so new connections wait in the
    // listen backlog of 4.
    pollfd fds[2] = {{m_stopFd, POLLIN, 0}, {client >= 0 ? client : m_listenFd, POLLIN, 0}};
    if (::poll(fds, 2, -1) < 0) continue;
    // Stop is checked first, so a stop wins even when data is waiting.
    if (fds[0].revents & POLLIN) break;
    // POLLHUP and POLLERR also lead to recv, which then returns 0 or an error, and the client is
    // closed.
    if (!(fds[1].revents & (POLLIN | POLLHUP | POLLERR))) continue;
    if (client < 0) {
      client = ::accept4(m_listenFd, nullptr, nullptr, SOCK_CLOEXEC);
      if (client < 0) continue;
      ++m_accepted;
      if (m_mode == Mode::CloseAtOnce) {
        ::close(client);
        client = -1;
      }
      continue;
    }
    char buffer[4096];
    ssize_t n = ::recv(client, buffer, sizeof buffer, 0);
    // Zero means the peer closed; once the client is closed, the loop goes back to accepting.
    if (n <= 0) {
      ::close(client);
      client = -1;
      continue;
    }
    {
      std::lock_guard<std::mutex> lock(m_mutex);
      m_received.append(buffer, static_cast<size_t>(n));
    }
    // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE in the test process.
    if (m_mode == Mode::Echo) ::send(client, buffer, static_cast<size_t>(n), MSG_NOSIGNAL);
  }
  if (client >= 0) ::close(client);
}
