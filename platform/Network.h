// IPv4 helpers: strict dotted-address parsing and the machine's adapters.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// "a.b.c.d" with four decimal parts 0..255, no signs, spaces, leading zeros
// or extra dots; the address in host byte order.
std::optional<std::uint32_t> ParseDottedIpv4(std::string_view text);
std::string FormatIpv4(std::uint32_t address);
bool IsLoopbackIpv4(std::uint32_t address);

struct NetAdapter {
  std::string name;                // interface name, e.g. "eth0"
  std::string address;             // dotted
  std::string mask;                // dotted
  std::uint32_t addressValue = 0;  // host byte order
  std::uint32_t maskValue = 0;
  bool isLoopback = false;
  bool isUp = false;
};

// Every interface that has an IPv4 address, in the system's order.
std::vector<NetAdapter> GetIpv4Adapters();
