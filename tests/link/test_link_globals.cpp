// The link's globals: one reset returns every one to its program-start value,
// and the network close clears the network flag.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "link/ConnectGlobals.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "link/ProgressState.h"
#include "link/SerialPort.h"
#include "link/StatusTextSink.h"

namespace KTV_SUITE_ID {

namespace {

// Discards every text. It gives g_pCurHexUpTip a non-null target, so the reset has a pointer to
// clear.
class NullText : public IStatusTextSink {
public:
  void SetText(const std::string&) override {}
};

// Compares the bytes against a zero vector of the same size; a size of 0 counts as all zero.
bool AllZero(const BYTE* bytes, std::size_t size) {
  return std::vector<BYTE>(bytes, bytes + size) == std::vector<BYTE>(size, 0);
}

// Every global first gets a value other than its start value: buffers are filled with different
// bytes, flags are set, pointers aim at locals, lists are filled and events signalled. Any global
// the reset misses then fails its own check.
TEST(LinkGlobals, ResetReturnsEveryLinkGlobalToItsStartValue) {
  CKTVCommand command;
  CProgressState progress(0, 10);
  NullText text;
  CSendData record;
  g_nLinkMode = LINK_MODE_NET;
  g_bUsbOpen = 1;
  g_bNetOpen = 1;
  std::memset(g_abyUsbOut, 0x11, sizeof g_abyUsbOut);
  std::memset(g_abyUsbIn, 0x22, sizeof g_abyUsbIn);
  std::memset(g_abyNetIn, 0x33, sizeof g_abyNetIn);
  std::memset(g_abyLinkStatus, 0x44, sizeof g_abyLinkStatus);
  for (auto* flag :
       {&g_bConnectTest, &g_bNeedFirmware, &g_bUpdateCancel, &g_bUpdateDone, &g_bUpdatePolling, &g_bUpdating})
    *flag = 1;
  g_nLastStepCmd = STEP_CMD_APPLY;
  // These pointers aim at locals of this test. The reset must null them, or they would dangle into
  // later tests once the locals are gone.
  g_pKTVCommand = &command;
  g_pProgressCtrl = &progress;
  g_pUpdateProgress = &progress;
  g_pCurHexUpTip = &text;
  SetUsbPathList({"/dev/hidraw3"});
  g_astrDeviceMenu = {"/dev/hidraw3"};
  g_strUpdateFile = "/tmp/fw.bin";
  g_strUpdateFolder = "/tmp";
  g_nUpdateSteps = 9;
  g_bHasDspImage = 1;
  // Signals every I/O event, so the check after the reset shows each one was cleared.
  for (CEvent& event : g_hIoEvents) event.Set();
  g_pCurSendData = &record;
  g_hSerialFrameDone.Set();

  ResetLinkGlobals();

  EXPECT_EQ(g_nLinkMode, LINK_MODE_NONE);
  EXPECT_EQ(g_bUsbOpen, 0);
  EXPECT_EQ(g_bNetOpen, 0);
  EXPECT_TRUE(AllZero(g_abyUsbOut, sizeof g_abyUsbOut));
  EXPECT_TRUE(AllZero(g_abyUsbIn, sizeof g_abyUsbIn));
  EXPECT_TRUE(AllZero(g_abyNetIn, sizeof g_abyNetIn));
  EXPECT_TRUE(AllZero(g_abyLinkStatus, sizeof g_abyLinkStatus));
  for (auto* flag :
       {&g_bConnectTest, &g_bNeedFirmware, &g_bUpdateCancel, &g_bUpdateDone, &g_bUpdatePolling, &g_bUpdating})
    EXPECT_EQ(flag->load(), 0);
  EXPECT_EQ(g_nLastStepCmd, 0);
  EXPECT_EQ(g_pKTVCommand, nullptr);
  EXPECT_EQ(g_pProgressCtrl.load(), nullptr);
  EXPECT_EQ(g_pUpdateProgress.load(), nullptr);
  EXPECT_EQ(g_pCurHexUpTip.load(), nullptr);
  EXPECT_TRUE(GetUsbPathList().empty());
  EXPECT_TRUE(g_astrDeviceMenu.empty());
  EXPECT_EQ(g_strUpdateFile, "");
  EXPECT_EQ(g_strUpdateFolder, "");
  EXPECT_EQ(g_nUpdateSteps, 0);
  EXPECT_EQ(g_bHasDspImage, 0);
  for (CEvent& event : g_hIoEvents) EXPECT_FALSE(event.IsSet());
  EXPECT_EQ(g_pCurSendData.load(), nullptr);
  EXPECT_FALSE(g_hSerialFrameDone.IsSet());
}

TEST(LinkGlobals, NetworkCloseClearsOnlyTheNetworkFlag) {
  // Starting from a reset leaves only the two flags set below as non-zero.
  ResetLinkGlobals();
  g_bNetOpen = 1;
  g_bUsbOpen = 1;
  // The USB flag, set too, must come through untouched.
  ClearNetLinkFlags();
  EXPECT_EQ(g_bNetOpen, 0);
  EXPECT_EQ(g_bUsbOpen, 1);
  // A second reset keeps the USB flag set here from reaching later tests in the same process.
  ResetLinkGlobals();
}

}  // namespace

}  // namespace KTV_SUITE_ID
