// The sync pass behind the view's I/O thread, against the device simulator
// on 127.0.0.1: nothing reaches a freshly connected device before its
// current preset has been loaded, then online edits arrive step by step.

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "link/LinkView.h"
#include "support/LinkBareView.h"
#include "link/Net_Socket.h"
#include "protocol/WireFrame.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "platform/RecordingTarget.h"
#include "support/DevsimHarness.h"
#include "support/LinkGlobalsScope.h"
#include "support/LinkTestUtil.h"
#include "support/ModelRootFrames.h"

namespace KTV_SUITE_ID {

namespace {

class ModelLinkView : public CBareLinkView {
public:
  explicit ModelLinkView(CKTV_Data& data) : m_data(data) { SetChangeSource(data.MakeChangeSource()); }

protected:
  void ResetModelChangeStamps() override { m_data.ResetChangeStamps(0); }

private:
  CKTV_Data& m_data;
};

class SyncPassIo : public ::testing::Test {
protected:
  void TearDown() override { view.reset(); }

  // The connect routine's model part, then the TCP link and the I/O thread.
  bool Connect() {
    SetDeviceAddress("127.0.0.1", sim.Port());
    view = std::make_unique<ModelLinkView>(world.Data());
    view->SetLinkNotifyTarget(UnownedTarget(ui));
    view->Command().SetNotifyWnd(UnownedTarget(ui));
    view->NetSocket().SetPingCommand({"/bin/true"});
    view->NetSocket().SetNotifyTarget(UnownedTarget(ui));
    {
      CCriticalSectionGuard lock(g_csSendQueue);
      world.Data().ResetChangeStamps(0);
    }
    view->NetSocket().m_bReachable = 1;
    if (!view->NetSocket().Connect()) return false;
    g_bNetOpen = 1;
    g_nLinkMode = LINK_MODE_NET;
    view->StartIoThread();
    return true;
  }

  std::vector<int> BandFreqsReceived(int channel, int item) const {
    std::vector<int> freqs;
    for (const DevsimFrame& f : sim.Requests(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, channel, item))) {
      freqs.push_back(ReadU16(f.Data()));
    }
    return freqs;
  }

  LinkGlobalsScope globals;
  ModelRootWorld world;
  CDevsimHarness sim;
  CRecordingTarget ui;
  std::unique_ptr<ModelLinkView> view;
};

TEST_F(SyncPassIo, StaleEditsNeverReachAFreshDeviceAndNewEditsGlideIn) {
  // The previous session left a band gliding and a name write pending.
  world.LoadCurrentAndGoOnline();
  world.Data().GetOutData(0)->GetEQBand(5)->SetFreq(16000, TRUE);
  g_bNameChanged = 1;

  ASSERT_TRUE(Connect());
  ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::IdlePoll(), 15));
  EXPECT_TRUE(sim.Requests(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT)).empty());
  EXPECT_TRUE(sim.Requests(DevsimMatch::SystemWrite(SYS_SUB_PRESET_NAME)).empty());

  // The current preset arrived: the view loads it under the send-queue lock
  // and the link is online.
  world.LoadCurrentAndGoOnline(0);
  view->EnterPhaseForTests(LinkPhase::Online);
  world.Data().GetOutData(0)->GetEQBand(5)->SetFreq(1000, FALSE);
  world.Data().GetOutData(0)->GetEQBand(5)->SetFreq(5000, TRUE);
  ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 0, 5), 4));
  const size_t polls = sim.Requests(DevsimMatch::IdlePoll()).size();
  ASSERT_TRUE(sim.WaitForRequest(DevsimMatch::IdlePoll(), polls + 3));
  EXPECT_EQ(BandFreqsReceived(0, 5), (std::vector<int>{2000, 4000, 5000, 5000}));
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
  view->StopIoThread(TRUE);
}

}  // namespace

}  // namespace KTV_SUITE_ID
