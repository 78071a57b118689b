// The --device argument: what is accepted as the device's address and port.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "link/DeviceAddress.h"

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

TEST(ConnectAddressTest, DefaultPortCanBeGiven) {
  EXPECT_EQ((DeviceAddress{"127.0.0.1", 1234}), ParseDeviceArgument("127.0.0.1", 1234));
}

}  // namespace
