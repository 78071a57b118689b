/*
 * Decides whether an address may be contacted: with the guard on, only the literal "localhost" or
 * a strictly parsed 127.x.x.x address passes.
 */
#include "LoopbackGuard.h"

#include "Network.h"

#include <cstdlib>
#include <cstring>

namespace LoopbackGuard {

bool Enabled() {
  const char* value = std::getenv("KTV_LOOPBACK_ONLY");
  // An unset, empty or "0" value leaves the guard off, while "1", "yes" or even "00" turn it on.
  return value && std::strcmp(value, "0") != 0 && *value != '\0';
}

bool Allows(const std::string& address) {
  if (!Enabled()) return true;
  if (address == "localhost") return true;
  auto parsed = ParseDottedIpv4(address);
  return parsed && IsLoopbackIpv4(*parsed);
}

std::string RefusalText(const std::string& address) {
  return "refused by the loopback guard: " + address + " is not a loopback address (KTV_LOOPBACK_ONLY=1)";
}

}  // namespace LoopbackGuard
