// Small scripted host-side clients for talking to the simulator in tests:
// a blocking TCP client for 127.0.0.1 and helpers that move frames through
// a HID device as 65-byte reports.
#pragma once

#include "platform/HidBackend.h"
#include "tools/devsim/DevsimFrame.h"

#include <string>
#include <vector>

// A request frame with address 1 and data (8 zero bytes when omitted for reads).
std::vector<BYTE> DevsimRequest(BYTE command, BYTE type, BYTE sub, BYTE flag = 0, BYTE preset = 0,
                                std::vector<BYTE> data = std::vector<BYTE>(8, 0), BYTE link = 0);

// The default time-outs only catch a hang: replies on a busy machine can be late.
class CDevsimTcpClient {
public:
  enum class State { Open, ClosedByPeer, ResetByPeer, NotConnected };

  ~CDevsimTcpClient();
  // Connects to 127.0.0.1:port; false when refused or timed out.
  bool Connect(int port, int timeoutMs = 30000);
  bool Send(const std::vector<BYTE>& bytes);
  // Reads until `count` bytes came or timeoutMs passed; returns what came.
  std::vector<BYTE> Read(std::size_t count, int timeoutMs = 30000);
  // Each recv() result separately, until `count` bytes came or the time is up.
  std::vector<std::vector<BYTE>> ReadPieces(std::size_t count, int timeoutMs = 30000);
  // Everything that arrives within `ms`.
  std::vector<BYTE> ReadFor(int ms);
  // Waits for the peer to close; tells how.
  State WaitClosed(int timeoutMs = 30000);
  void Close();
  bool Connected() const { return m_fd >= 0; }

private:
  int m_fd = -1;
};

// Writes a frame as 65-byte output reports (report id 0, zero padding).
bool DevsimHidWriteFrame(CHidDevice& device, const std::vector<BYTE>& frame);
// Reads input reports until `count` reply bytes (bytes 1-64 of each) came or the time is up.
std::vector<BYTE> DevsimHidRead(CHidDevice& device, std::size_t count, int timeoutMs = 30000);
// Reads whole reports (65 bytes each) for `ms` or until `max` reports came.
std::vector<std::vector<BYTE>> DevsimHidReadReports(CHidDevice& device, int ms, std::size_t max = 64);
