// The version window reads the device's version while the I/O thread stores
// the device's version replies: it takes each reply whole, never a mix of
// two, and never reads the bytes the I/O thread is writing (ThreadSanitizer
// runs this suite).
#include <gtest/gtest.h>

#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/ShellGlobals.h"
#include "support/ConnectRig.h"
#include "support/LinkTestUtil.h"
#include "shell/VersionDlg.h"

#include <string>

namespace KTV_SUITE_ID {

namespace {

// Reads of the window thread while the link answers version requests one
// after another; between them the window thread takes no lock the link
// takes, so only the reads' own locking orders them against the link's
// stores.
constexpr int kReads = 20000;

TEST(DeviceVersionConcurrency, TheVersionWindowReadsWholeRepliesWhileTheLinkStoresThem) {
  CConnectGlobalsScope globals;
  g_bChinese = 0;
  CConnectRig rig;
  ASSERT_TRUE(rig.Connect(ConnectTransport::Usb));
  ASSERT_TRUE(rig.WaitLoaded());
  const std::string version = "Device version " + rig.sim.Device().State().version;
  const size_t before = rig.sim.Requests(DevsimMatch::Version()).size();
  {
    // Every pass of the sync pass now asks the device's version.
    CCriticalSectionGuard guard(g_csSendQueue);
    rig.view->SetChangeSource([] { return LinkOwn(BuildSystemReadFrame(SYS_SUB_VERSION, 0)); });
  }
  ASSERT_TRUE(rig.sim.WaitForRequest(DevsimMatch::Version(), before + 2));
  int whole = 0;
  for (int i = 0; i < kReads; ++i) whole += CVersionDlg::DeviceVersionLine() == version ? 1 : 0;
  EXPECT_EQ(whole, kReads) << "the window showed another version";
  const size_t during = rig.sim.Requests(DevsimMatch::Version()).size();
  ASSERT_TRUE(rig.sim.WaitForRequest(DevsimMatch::Version(), during + 1)) << "the link stopped asking";
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    rig.view->SetChangeSource(rig.doc.GetKTVData().MakeChangeSource());
  }
  rig.view->ShutdownLink();
}

}  // namespace

}  // namespace KTV_SUITE_ID
