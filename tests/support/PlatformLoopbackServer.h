// A TCP server on 127.0.0.1 for tests, on a port the system picks. One
// connection at a time is served on a background thread, in one of three
// modes: echo what arrives, stay silent, or close at once.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

class CPlatformLoopbackServer {
public:
  enum class Mode { Echo, Silent, CloseAtOnce };
  explicit CPlatformLoopbackServer(Mode mode);
  ~CPlatformLoopbackServer();
  CPlatformLoopbackServer(const CPlatformLoopbackServer&) = delete;
  CPlatformLoopbackServer& operator=(const CPlatformLoopbackServer&) = delete;

  std::uint16_t Port() const { return m_port; }
  int Accepted() const { return m_accepted.load(); }
  std::string Received() const;

private:
  void Serve();
  Mode m_mode;
  int m_listenFd = -1;
  int m_stopFd = -1;
  std::uint16_t m_port = 0;
  std::atomic<int> m_accepted{0};
  mutable std::mutex m_mutex;
  std::string m_received;
  std::thread m_thread;
};
