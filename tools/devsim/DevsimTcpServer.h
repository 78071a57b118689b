// The device's Wi-Fi side: a TCP server on 127.0.0.1 that serves one client
// at a time. A newer connection replaces an older one; after every close it
// accepts the next. Reads continuously, so the host's sends never block on
// a reply that is being delayed.
#pragma once

#include "DevsimDevice.h"
#include "DevsimFrameScanner.h"
#include "DevsimResponder.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class CDevsimTcpServer {
public:
  explicit CDevsimTcpServer(CDevsimDevice& device);
  ~CDevsimTcpServer();
  CDevsimTcpServer(const CDevsimTcpServer&) = delete;
  CDevsimTcpServer& operator=(const CDevsimTcpServer&) = delete;

  // Listens on `address`:`port` (0 = an ephemeral port). A non-loopback
  // address is refused unless allowRemote is set; with KTV_LOOPBACK_ONLY=1
  // it is refused always. False with `error` set on failure.
  bool Start(const std::string& address, int port, bool allowRemote, std::string& error);
  void Stop();
  int Port() const { return m_port; }
  bool Running() const { return m_thread.joinable(); }

  // While set, connection attempts are refused (the listening socket is closed).
  void SetRefuseConnections(bool refuse);
  // Closes the current connection now (RST when `reset`, else an orderly close).
  void DropConnection(bool reset);
  // The replies a Hold fault kept go out now, in order, on the current connection.
  void ReleaseHeldReplies();
  bool HasConnection() const;
  int Accepted() const { return m_accepted.load(); }
  // Sizes of the last writes to a connection, oldest first: how a reply went
  // out, whatever a slow reader later receives coalesced.
  std::vector<std::size_t> WriteSizes() const;

private:
  struct Command {
    enum class Kind { Close, Refuse, Accept };
    Kind kind;
    std::uint64_t connection = 0;  // 0 = whichever is current
    bool reset = false;
  };

  void Run();
  bool OpenListener(std::string& error);
  void AcceptOne();
  void ReadConnection();
  void CloseConnection(bool reset, const char* why);
  void RunCommands();
  void PostCommand(const Command& command);
  void Schedule(std::vector<DevsimAction> actions, std::uint64_t connection);
  void SendTo(std::uint64_t connection, const std::vector<BYTE>& bytes);

  CDevsimDevice& m_device;
  CDevsimResponder m_responder;
  CDevsimFrameScanner m_scanner;
  std::string m_address;
  std::atomic<int> m_port{0};  // re-read by OpenListener after a refusal ends
  int m_listenFd = -1;
  int m_wakeFds[2] = {-1, -1};
  std::atomic<bool> m_stopping{false};
  std::atomic<int> m_accepted{0};
  std::thread m_thread;

  mutable std::mutex m_connMutex;  // guards the connection fd and id against the responder's sends
  int m_connFd = -1;
  std::uint64_t m_connId = 0;
  std::uint64_t m_nextConnId = 1;
  std::deque<std::size_t> m_writeSizes;  // guarded by m_connMutex

  std::mutex m_commandMutex;
  std::vector<Command> m_commands;
};
