// The device address given on the command line ("--device HOST[:PORT]"):
// a strict dotted IPv4 address and an optional port 1-65535. Set it with
// SetDeviceAddress before the view is built, so the probe, which starts
// with the view, never aims anywhere else.
#pragma once

#include <optional>
#include <string>
#include <string_view>

constexpr const char* DEFAULT_DEVICE_IP = "10.10.100.254";
constexpr int DEFAULT_DEVICE_PORT = 8899;

struct DeviceAddress {
  std::string ip;
  int port = DEFAULT_DEVICE_PORT;
  bool operator==(const DeviceAddress&) const = default;
};

// Every way a device address comes in (this argument, the connection dialog,
// the advanced settings) takes it by IsUsableDeviceIp.
// Nothing for a host that is not a usable device address or a bad port.
std::optional<DeviceAddress> ParseDeviceArgument(std::string_view text, int defaultPort = DEFAULT_DEVICE_PORT);

// An address a user may give the device: a strict dotted IPv4 address, and
// never 0.0.0.0 (which would reach this machine instead).
bool IsUsableDeviceIp(std::string_view text);

// A port typed as decimal digits only, 1-65535.
std::optional<int> ParseDevicePort(std::string_view text);

// The address and port typed in the connection dialog, checked before
// anything is pinged or connected. Spaces around either are ignored.
enum class DeviceAddressError { None, Address, Port };
struct DeviceAddressCheck {
  std::optional<DeviceAddress> address;  // set when both are valid
  DeviceAddressError error = DeviceAddressError::None;
};
DeviceAddressCheck CheckDeviceAddress(std::string_view ip, std::string_view port);
// What the user is told about the field in error (empty for None).
std::string DeviceAddressErrorText(DeviceAddressError error, bool chinese);
