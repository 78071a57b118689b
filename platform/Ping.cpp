#include "Ping.h"

#include "LoopbackGuard.h"
#include "Network.h"
#include "ProcessRunner.h"

PingResult PingHost(const std::string& address, int waitSeconds, int timeoutMs) {
  PingResult result;
  if (!ParseDottedIpv4(address)) {
    result.error = "not a dotted IPv4 address: \"" + address + "\"";
    return result;
  }
  if (!LoopbackGuard::Allows(address)) {
    result.error = LoopbackGuard::RefusalText(address);
    return result;
  }
  if (waitSeconds < 1) waitSeconds = 1;
  ProcessResult run = RunProcess({"ping", "-c", "1", "-W", std::to_string(waitSeconds), address}, timeoutMs);
  if (!run.started) {
    result.error = run.error;
    return result;
  }
  if (run.timedOut) result.error = "ping did not finish in time";
  result.reached = run.Succeeded();
  return result;
}
