// The version check over many device versions: accepted exactly when the
// first eight characters are the supported ones, silent exactly when the
// family differs, and a refused version never leaves a read queued.
#include <cstring>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"
#include "support/ConnectRig.h"

namespace KTV_SUITE_ID {

namespace {

// Starts from the supported version and overwrites 0, 1 or 2 random positions with characters from
// the pool; two changes may land on the same position. `sizeof pool - 1` leaves the pool's
// terminating NUL out of the draw.
std::string MutatedVersion(std::mt19937& random) {
  std::string version = SUPPORTED_DEVICE_VERSION;
  const int changes = static_cast<int>(random() % 3);
  for (int i = 0; i < changes; ++i) {
    const size_t at = random() % version.size();
    const char pool[] = "DAZU-ZE0123456789.xX \x01\xff";
    version[at] = pool[random() % (sizeof pool - 1)];
  }
  return version;
}

TEST(StartupPropertyTest, VersionClassesFollowTheFirstSixAndEightCharacters) {
  CConnectGlobalsScope scope;
  GetLinkTimings().connectButtonPauseMs = 0;
  CHeadlessLinkView view;
  std::mt19937 random(20261212);
  int accepted = 0, silent = 0, told = 0;
  for (int round = 0; round < 600; ++round) {
    const std::string version = MutatedVersion(random);
    SCOPED_TRACE(version);
    // Zeroing the whole buffer first keeps a longer earlier version's bytes from lingering past
    // this one's length.
    std::memset(g_DevVersion, 0, DEV_VERSION_SIZE);
    std::memcpy(g_DevVersion, version.data(), version.size());
    view.ClearRecords();
    view.EnterPhaseForTests(LinkPhase::Connecting);
    view.OnLinkMessage(WM_VERSION_CHECK, 0, 0);
    // A version whose first eight characters match counts as accepted. Otherwise it counts as told
    // when the first six match, and as silent when they differ.
    const bool sameFamily = version.compare(0, 6, SUPPORTED_DEVICE_VERSION, 6) == 0;
    const bool sameMajor = version.compare(0, 8, SUPPORTED_DEVICE_VERSION, 8) == 0;
    if (sameMajor) {
      ++accepted;
      EXPECT_EQ(26, view.Command().GetSendCount());
      EXPECT_EQ(LinkPhase::ReadingDevice, view.Session().Phase());
      EXPECT_EQ(1, view.IsConnected());
      EXPECT_TRUE(view.MsgBoxes().empty());
      // Emptying the 26 queued reads under the send-queue lock lets the next round expect a send
      // count of 0 again.
      CCriticalSectionGuard guard(g_csSendQueue);
      view.Command().ClearSendQueue();
      continue;
    }
    EXPECT_EQ(0, view.Command().GetSendCount());
    EXPECT_EQ(0, view.IsConnected());
    // A refused version leaves the global blanked to spaces, not zeroed.
    EXPECT_EQ(0, std::memcmp(g_DevVersion, "            ", DEV_VERSION_SIZE));
    EXPECT_EQ(sameFamily ? 1u : 0u, view.MsgBoxes().size());
    if (sameFamily) {
      ++told;
      EXPECT_EQ(-5, view.MsgBoxes()[0].code);
    } else {
      ++silent;
    }
  }
  // The mutations reach every class.
  EXPECT_GT(accepted, 50);
  // The fixed seed makes these counts repeatable from run to run.
  EXPECT_GT(silent, 50);
  EXPECT_GT(told, 20);
}

}  // namespace

}  // namespace KTV_SUITE_ID
