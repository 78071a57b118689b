// The waits every device suite builds on, against the simulator over the
// in-process USB device and over TCP on 127.0.0.1: a reply held back as a
// simulator starved of the CPU holds it (a loaded machine) leaves the
// program on the device, and a program that loses its device ends the wait
// at once with the reason, instead of a bare time-out minutes later.
#include "shell/QRB517View.h"
#include "support/LinkViewTestAccess.h"
#include "support/QtTestApp.h"
#include "support/ShellOnDevice.h"

#include <string>

namespace KTV_SUITE_ID {

namespace {

// Longer than any reply bound the fault suites give the link, far inside a test's wait.
constexpr int kStarvedReplyMs = 1500;

class DeviceSuiteWaits : public ShellOnDevice, public ::testing::WithParamInterface<bool> {
protected:
  bool OverTcp() const override { return GetParam(); }
};

TEST_P(DeviceSuiteWaits, LateRepliesLeaveTheProgramOnTheDevice) {
  ASSERT_TRUE(WaitUntilQuiet());
  // The next three reads, idle polls or the preset's blocks, answered late.
  sim->Device().AddFault({DevsimMatch::BlockRead(-1), DevsimFault::Delay, 1, 3, kStarvedReplyMs});
  CLinkViewTestAccess::ReadWorkingPreset(View());
  ASSERT_TRUE(WaitOnline());
  ASSERT_TRUE(WaitUntilQuiet());
  EXPECT_TRUE(View().IsConnected());
  EXPECT_TRUE(rig->presenter.Texts().empty()) << rig->presenter.Texts().front();
}

INSTANTIATE_TEST_SUITE_P(Transports, DeviceSuiteWaits, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Tcp" : "Usb"; });

class DeviceSuiteLostLink : public ShellOnDevice {};

TEST_F(DeviceSuiteLostLink, TheWaitForQuietEndsAtOnceAndNamesTheLostLink) {
  ASSERT_TRUE(WaitUntilQuiet());
  sim->UnplugHid();
  const testing::AssertionResult quiet = WaitUntilQuiet();
  ASSERT_FALSE(quiet);
  EXPECT_NE(std::string(quiet.message()).find("went offline before it was quiet: link lost ("), std::string::npos)
      << quiet.message();
  EXPECT_EQ(LinkLostReason().rfind("link lost (", 0), 0u) << LinkLostReason();
}

}  // namespace

}  // namespace KTV_SUITE_ID
