/*
 * Parses and formats IPv4 addresses as 32-bit values in host byte order, and lists the machine's
 * IPv4 interfaces from getifaddrs, turning each address and mask from network order so the same
 * helpers format and test them.
 */
#include "Network.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::optional<std::uint32_t> ParseDottedIpv4(std::string_view text) {
  std::uint32_t address = 0;
  size_t pos = 0;
  for (int part = 0; part < 4; ++part) {
    if (part > 0) {
      if (pos >= text.size() || text[pos] != '.') return std::nullopt;
      ++pos;
    }
    size_t start = pos;
    unsigned value = 0;
    // The three-digit cap makes the loop stop early, so an overlong part is caught by the
    // following-digit check: "1234" reads 123, then the fourth digit rejects it.
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9' && pos - start < 3) {
      value = value * 10 + static_cast<unsigned>(text[pos] - '0');
      ++pos;
    }
    size_t digits = pos - start;
    if (digits == 0 || value > 255) return std::nullopt;
    if (digits > 1 && text[start] == '0') return std::nullopt;  // "010" would read as octal elsewhere
    if (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') return std::nullopt;  // 4+ digits
    address = (address << 8) | value;
  }
  if (pos != text.size()) return std::nullopt;
  return address;
}

std::string FormatIpv4(std::uint32_t address) {
  return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
         std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

bool IsLoopbackIpv4(std::uint32_t address) { return (address >> 24) == 127; }

std::vector<NetAdapter> GetIpv4Adapters() {
  std::vector<NetAdapter> adapters;
  ifaddrs* list = nullptr;
  if (::getifaddrs(&list) != 0) return adapters;
  for (ifaddrs* it = list; it; it = it->ifa_next) {
    // Skips entries with no address and IPv6 or link-layer entries; an interface holding two IPv4
    // addresses yields two adapters.
    if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET) continue;
    NetAdapter adapter;
    adapter.name = it->ifa_name ? it->ifa_name : "";
    adapter.addressValue = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_addr)->sin_addr.s_addr);
    if (it->ifa_netmask)
      adapter.maskValue = ntohl(reinterpret_cast<const sockaddr_in*>(it->ifa_netmask)->sin_addr.s_addr);
    adapter.address = FormatIpv4(adapter.addressValue);
    adapter.mask = FormatIpv4(adapter.maskValue);
    adapter.isLoopback = (it->ifa_flags & IFF_LOOPBACK) != 0 || IsLoopbackIpv4(adapter.addressValue);
    adapter.isUp = (it->ifa_flags & IFF_UP) != 0;
    adapters.push_back(std::move(adapter));
  }
  ::freeifaddrs(list);
  return adapters;
}
