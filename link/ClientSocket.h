// The view's second socket, kept beside CNet_Socket but never connected: its
// Close does nothing on an unopened socket, and its receive path would hand
// bytes to the command object as the TCP reader does.
#pragma once

#include <cstdint>

#include "platform/WinTypes.h"

class CKTVCommand;

class CClientSocket {
public:
  void SetCommand(CKTVCommand* command) { m_pCommand = command; }
  BOOL IsOpen() const { return FALSE; }
  void Close() {}

  // Data arrived: reads into g_abyNetIn and passes the count to the command
  // object. An unopened socket reads nothing.
  void OnReceive(int errorCode);

  // Blocking-call time-out: stamped by SetTimeOut, expired after one second.
  void SetTimeOut();
  void KillTimeOut();
  BOOL IsTimeOutExpired() const;

private:
  int Receive(BYTE* buffer, int capacity);

  CKTVCommand* m_pCommand = nullptr;
  BOOL m_bTimeOutActive = FALSE;
  std::int64_t m_nTimeOutStart = 0;
};
