// The network probe: one echo request to a dotted IPv4 address through the
// system's ping program (argument list, no shell), refused by the loopback
// guard before it runs.
#pragma once

#include <string>

struct PingResult {
  bool reached = false;  // ping exited with status 0
  std::string error;     // refused, malformed address, or could not run
};

// Runs "ping -c 1 -W waitSeconds ADDRESS" (ping found by absolute path,
// never through PATH or the current folder); the process is killed after
// timeoutMs. Only strict dotted IPv4 addresses are accepted.
PingResult PingHost(const std::string& address, int waitSeconds = 3, int timeoutMs = 6000);
