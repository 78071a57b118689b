// Serves a simulated device on loopback TCP for a benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <string>

#include "link/Net_Socket.h"
#include "tools/devsim/DevsimTcpServer.h"

// Listens on a free loopback port and points the link at it; when it cannot,
// the benchmark is marked skipped and false comes back.
inline bool BenchServeOverTcp(CDevsimTcpServer& server, benchmark::State& state) {
  std::string error;
  if (!server.Start("127.0.0.1", 0, false, error)) {
    state.SkipWithError(error.c_str());
    return false;
  }
  SetDeviceAddress("127.0.0.1", server.Port());
  return true;
}
