/*
 * Pings one IPv4 address once with the system ping found at a fixed path, after checking the
 * address form and the loopback guard, and reports whether it was reached or why not.
 */
#include "Ping.h"

#include "LoopbackGuard.h"
#include "Network.h"
#include "ProcessRunner.h"

#include <unistd.h>

namespace {
// The system's ping by absolute path: never whatever a PATH entry or the
// current folder happens to hold.
std::string FindPing() {
  for (const char* candidate : {"/usr/bin/ping", "/bin/ping", "/usr/sbin/ping", "/sbin/ping"})
    if (::access(candidate, X_OK) == 0) return candidate;
  return {};
}
}  // namespace

PingResult PingHost(const std::string& address, int waitSeconds, int timeoutMs) {
  PingResult result;
  // Host names are rejected here, so only literal addresses reach the guard and the ping command
  // line.
  if (!ParseDottedIpv4(address)) {
    result.error = "not a dotted IPv4 address: \"" + address + "\"";
    return result;
  }
  if (!LoopbackGuard::Allows(address)) {
    result.error = LoopbackGuard::RefusalText(address);
    return result;
  }
  // Values below one become one second for ping's -W reply wait.
  if (waitSeconds < 1) waitSeconds = 1;
  const std::string ping = FindPing();
  if (ping.empty()) {
    result.error = "the ping program is not installed";
    return result;
  }
  ProcessResult run = RunProcess({ping, "-c", "1", "-W", std::to_string(waitSeconds), address}, timeoutMs);
  if (!run.started) {
    result.error = run.error;
    return result;
  }
  // The time-out only sets the error text; reached still comes from Succeeded.
  if (run.timedOut) result.error = "ping did not finish in time";
  result.reached = run.Succeeded();
  return result;
}
