// The device's network address: checked, kept and read back.
#include "link/DeviceAddress.h"

#include "model/LangText.h"
#include "platform/Network.h"

namespace {

// Strips only spaces and tabs at either end; any other whitespace stays and makes the parse that
// follows fail.
std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

}  // namespace

bool IsUsableDeviceIp(std::string_view text) {
  const std::optional<std::uint32_t> address = ParseDottedIpv4(text);
  return address && *address != 0;
}

std::optional<int> ParseDevicePort(std::string_view text) {
  // More than five characters is refused before any arithmetic, so the value stays within 99999
  // and cannot overflow; leading zeros pass, so "08899" gives 8899.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  // Digits alone are not enough: "0" and "65536" parse but fall outside 1-65535.
  if (value < 1 || value > 65535) return std::nullopt;
  return value;
}

std::optional<DeviceAddress> ParseDeviceArgument(std::string_view text, int defaultPort) {
  const size_t colon = text.find(':');
  const std::string_view host = text.substr(0, colon);
  if (!IsUsableDeviceIp(host)) return std::nullopt;
  DeviceAddress address{std::string(host), defaultPort};
  if (colon == std::string_view::npos) return address;
  const std::optional<int> port = ParseDevicePort(text.substr(colon + 1));
  if (!port) return std::nullopt;
  address.port = *port;
  return address;
}

DeviceAddressCheck CheckDeviceAddress(std::string_view ip, std::string_view port) {
  DeviceAddressCheck check;
  ip = TrimSpaces(ip);
  // The address is checked first, so when both fields are bad only Address is reported.
  if (!IsUsableDeviceIp(ip)) {
    check.error = DeviceAddressError::Address;
    return check;
  }
  const std::optional<int> number = ParseDevicePort(TrimSpaces(port));
  if (!number) {
    check.error = DeviceAddressError::Port;
    return check;
  }
  check.address = DeviceAddress{std::string(ip), *number};
  return check;
}

std::string DeviceAddressErrorText(DeviceAddressError error, bool chinese) {
  switch (error) {
    case DeviceAddressError::Address:
      return LangText(chinese, Zh("设备地址无效：请输入四个 0-255 的数字，以点分隔，例如 10.10.100.254"),
                      En("Invalid device address: enter four numbers 0-255 separated by dots, e.g. 10.10.100.254"));
    case DeviceAddressError::Port:
      return LangText(chinese, Zh("端口无效：请输入 1 到 65535 之间的数字"),
                      En("Invalid port: enter a number from 1 to 65535"));
    // None, and any other value, gives an empty text.
    default: return {};
  }
}
