// Keeps test runs on this machine: when KTV_LOOPBACK_ONLY=1, connections and
// pings to anything but a loopback address (127.0.0.0/8, "localhost") are
// refused before a packet leaves.
#pragma once

#include <string>

namespace LoopbackGuard {
// True when the environment asks for loopback-only traffic.
bool Enabled();
// True when `address` may be contacted (always, unless Enabled()).
bool Allows(const std::string& address);
// The error text for a refused address.
std::string RefusalText(const std::string& address);
}  // namespace LoopbackGuard
