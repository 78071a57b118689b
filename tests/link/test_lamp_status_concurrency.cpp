// The level lamps' path across threads: the I/O thread reads the device's
// status blocks (the simulator moves every lamp with every block) and posts
// each notice with its block's readings, while the window thread shows them.
// Each notice's readings are one whole block, never a mix with a later one,
// and the window thread never reads the status area the I/O thread writes
// (ThreadSanitizer runs this suite).
#include <gtest/gtest.h>

#include "link/LinkGlobals.h"
#include "model/OutputLevelReadings.h"
#include "support/ConnectRig.h"
#include "tools/devsim/DevsimDevice.h"

#include <string>

namespace KTV_SUITE_ID {

namespace {

constexpr size_t kNotices = 150;

// The simulator lights lamp i with (block number + i) mod 10.
bool IsOneBlock(const COutputLevelReadings& readings) {
  for (int output = 1; output < COutputLevelReadings::OUTPUT_COUNT; ++output) {
    if (readings.Reading(output) != (readings.Reading(0) + output) % 10) return false;
  }
  return true;
}

class LampStatusConcurrency : public ::testing::TestWithParam<ConnectTransport> {
protected:
  CConnectGlobalsScope globals;
};

TEST_P(LampStatusConcurrency, EveryStatusNoticeCarriesTheReadingsOfOneWholeBlock) {
  CConnectRig rig;
  DevsimOptions options = rig.sim.Device().Options();
  options.animateLamps = true;
  rig.sim.Device().SetOptions(options);
  ASSERT_TRUE(rig.Connect(GetParam()));
  ASSERT_TRUE(rig.WaitLoaded());
  ASSERT_TRUE(rig.view->PumpUntil([&] { return rig.view->LampReadings().size() >= kNotices; }, 60000));
  const auto shown = rig.view->LampReadings();
  int moves = 0;
  for (size_t i = 0; i < shown.size(); ++i) {
    ASSERT_TRUE(IsOneBlock(shown[i])) << "notice " << i;
    if (i > 0 && !(shown[i] == shown[i - 1])) ++moves;
  }
  EXPECT_GT(moves, 0) << "the lamps moved";
  rig.view->ShutdownLink();
}

INSTANTIATE_TEST_SUITE_P(Transports, LampStatusConcurrency,
                         ::testing::Values(ConnectTransport::Usb, ConnectTransport::Net), ConnectTransportTestName);

}  // namespace

}  // namespace KTV_SUITE_ID
