/*
 * Checks strict dotted IPv4 parsing and formatting, the IPv4 adapter list, and the loopback guard
 * switched by KTV_LOOPBACK_ONLY, which each guard test sets or clears through CPlatformScopedEnv.
 */
#include "platform/LoopbackGuard.h"
#include "platform/Network.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

namespace KTV_SUITE_ID {

TEST(Network, StrictDottedIpv4Parsing) {
  struct Case {
    const char* text;
    bool valid;
    std::uint32_t value;
  };
  const Case cases[] = {
      {"198.51.100.254", true, 0xC63364FE},
      {"127.0.0.1", true, 0x7F000001},
      {"0.0.0.0", true, 0},
      {"255.255.255.255", true, 0xFFFFFFFF},
      {"256.1.1.1", false, 0},
      {"1.2.3", false, 0},
      {"1.2.3.4.5", false, 0},
      {"1.2.3.", false, 0},
      {".1.2.3", false, 0},
      {"01.2.3.4", false, 0},
      {"1.2.3.0004", false, 0},
      {"1.2.3.1000", false, 0},
      {" 1.2.3.4", false, 0},
      {"1.2.3.4 ", false, 0},
      {"+1.2.3.4", false, 0},
      {"-1.2.3.4", false, 0},
      {"1..3.4", false, 0},
      {"0x7f.0.0.1", false, 0},
      {"", false, 0},
      {"localhost", false, 0},
      {"127.1", false, 0},
      {"1.2.3.4\n", false, 0},
  };
  for (const Case& c : cases) {
    auto parsed = ParseDottedIpv4(c.text);
    EXPECT_EQ(parsed.has_value(), c.valid) << c.text;
    if (c.valid && parsed) {
      EXPECT_EQ(*parsed, c.value) << c.text;
      // Formatting must give back the exact text, which works because accepted text has no leading
      // zeros.
      EXPECT_EQ(FormatIpv4(*parsed), c.text);
    }
  }
}

TEST(Network, AdaptersIncludeLoopbackWithItsMask) {
  auto adapters = GetIpv4Adapters();
  bool foundLoopback = false;
  for (const NetAdapter& adapter : adapters) {
    EXPECT_TRUE(ParseDottedIpv4(adapter.address).has_value());
    EXPECT_TRUE(ParseDottedIpv4(adapter.mask).has_value());
    if (adapter.address == "127.0.0.1") {
      foundLoopback = true;
      EXPECT_EQ(adapter.mask, "255.0.0.0");
      EXPECT_TRUE(adapter.isLoopback);
    }
  }
  EXPECT_TRUE(foundLoopback);
}

TEST(LoopbackGuard, AllowsOnlyLoopbackWhenEnabled) {
  CPlatformScopedEnv guard("KTV_LOOPBACK_ONLY", "1");
  EXPECT_TRUE(LoopbackGuard::Enabled());
  for (const char* ok : {"127.0.0.1", "127.255.0.9", "localhost"}) EXPECT_TRUE(LoopbackGuard::Allows(ok)) << ok;
  for (const char* refused : {"192.0.2.254", "198.51.100.1", "128.0.0.1", "0.0.0.0", "example.org", "127.0.0.1.", ""})
    EXPECT_FALSE(LoopbackGuard::Allows(refused)) << refused;
  EXPECT_NE(LoopbackGuard::RefusalText("192.0.2.254").find("192.0.2.254"), std::string::npos);
}

TEST(LoopbackGuard, OffUnlessAskedFor) {
  // Only "1" turns the guard on: "0", an empty value and an unset variable leave it off, and an
  // outside address is then allowed.
  for (const char* value : {"0", ""}) {
    CPlatformScopedEnv guard("KTV_LOOPBACK_ONLY", value);
    EXPECT_FALSE(LoopbackGuard::Enabled()) << value;
    EXPECT_TRUE(LoopbackGuard::Allows("192.0.2.254"));
  }
  CPlatformScopedEnv unset("KTV_LOOPBACK_ONLY", nullptr);
  EXPECT_FALSE(LoopbackGuard::Enabled());
}

}  // namespace KTV_SUITE_ID
