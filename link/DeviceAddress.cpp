#include "link/DeviceAddress.h"

#include "platform/Network.h"

std::optional<DeviceAddress> ParseDeviceArgument(std::string_view text, int defaultPort) {
  const size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  if (!ParseDottedIpv4(host)) return std::nullopt;
  DeviceAddress address{std::string(host), defaultPort};
  if (colon == std::string_view::npos) return address;
  const std::string_view port = text.substr(colon + 1);
  if (port.empty() || port.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : port) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < 1 || value > 65535) return std::nullopt;
  address.port = value;
  return address;
}
