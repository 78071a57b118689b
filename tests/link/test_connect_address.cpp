// The --device argument: what is accepted as the device's address and port.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "link/DeviceAddress.h"

namespace KTV_SUITE_ID {

namespace {

TEST(ConnectAddressTest, HostAndOptionalPort) {
  struct Case {
    const char* text;
    std::optional<DeviceAddress> expected;
  };
  const Case cases[] = {
      {"127.0.0.1", DeviceAddress{"127.0.0.1", 8899}},
      {"127.0.0.1:9000", DeviceAddress{"127.0.0.1", 9000}},
      {"127.0.0.1:1", DeviceAddress{"127.0.0.1", 1}},
      {"127.0.0.1:65535", DeviceAddress{"127.0.0.1", 65535}},
      {"127.0.0.1:65536", std::nullopt},
      {"127.0.0.1:0", std::nullopt},
      {"127.0.0.1:", std::nullopt},
      {"127.0.0.1:80a", std::nullopt},
      {"127.0.0.1:-80", std::nullopt},
      {"127.0.0.1:0000080", std::nullopt},
      {"localhost:8899", std::nullopt},
      {"127.0.0", std::nullopt},
      {"127.0.0.256", std::nullopt},
      {"", std::nullopt},
      {":8899", std::nullopt},
      {"127.0.0.1; rm -rf /", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, ParseDeviceArgument(c.text)) << '"' << c.text << '"';
  }
}

// One rule for a device address, whichever way it comes in: the --device
// argument, the connection dialog and the advanced settings take and refuse
// the same addresses. The device's own default (not loopback) is only
// checked here, never connected to.
TEST(ConnectAddressTest, EveryWayInTakesTheSameAddresses) {
  struct Case {
    const char* ip;
    bool usable;
  };
  const Case cases[] = {
      {"127.0.0.1", true}, {DEFAULT_DEVICE_IP, true}, {"127.255.255.255", true}, {"127.0.0.0", true},
      {"0.0.0.0", false},  {"00.0.0.0", false},       {"127.0.0", false},        {"127.0.0.256", false},
      {"01.2.3.4", false}, {"1..2.3", false},         {"localhost", false},      {"", false},
      {"-1.2.3.4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.ip + "'");
    EXPECT_EQ(c.usable, IsUsableDeviceIp(c.ip)) << "advanced settings";
    EXPECT_EQ(c.usable, ParseDeviceArgument(std::string(c.ip) + ":8899").has_value()) << "--device";
    EXPECT_EQ(c.usable, CheckDeviceAddress(c.ip, "8899").address.has_value()) << "connection dialog";
  }
}

TEST(ConnectAddressTest, DefaultPortCanBeGiven) {
  EXPECT_EQ((DeviceAddress{"127.0.0.1", 1234}), ParseDeviceArgument("127.0.0.1", 1234));
}

}  // namespace

}  // namespace KTV_SUITE_ID
