// The sync pass against batches that end while a channel edit is pending,
// with the window thread busy: it holds the model's lock for short random
// spells (as painting a response graph does) between the messages it runs.
// The link's thread judges the sync pass's row, waits for the model's lock
// to take the edit and checks its pass; the batch's end changes the phase
// on the window thread meanwhile. Every edit goes out in the phase whose row
// it goes out under, the program never ends on the interleaving, and the
// device ends up holding what the program holds.
#include <chrono>
#include <cstring>
#include <cstdint>
#include <random>
#include <thread>

#include <gtest/gtest.h>

#include "link/DoorPass.h"
#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "platform/LinkTimings.h"
#include "protocol/PresetImage.h"
#include "protocol/WireFrame.h"
#include "support/ConnectRig.h"

namespace KTV_SUITE_ID {

namespace {

constexpr int kBatches = 300;
constexpr int kLongestPaintUs = 2000;

class SyncPassAcrossBatches : public ::testing::TestWithParam<ConnectTransport> {
protected:
  // The link's thread goes on to the sync pass as soon as a batch's last
  // reply is in, as a device that answers at once lets it.
  SyncPassAcrossBatches() { GetLinkTimings().passSleepMs = 0; }

  // The window thread runs what the link posted, painting in between with
  // the model's lock held for a random spell; until the batch has ended.
  void RunBusyUntilTheBatchEnds(std::mt19937& random) {
    std::uniform_int_distribution<int> paint(0, kLongestPaintUs);
    ASSERT_TRUE(rig.view->PumpUntil([&] {
      {
        CCriticalSectionGuard model(g_csModel);
        std::this_thread::sleep_for(std::chrono::microseconds(paint(random)));
      }
      return rig.view->Session().Phase() == LinkPhase::Online;
    }));
  }

  // A band's gain on output `output`, as a page's fader changes it after
  // asking the door's channel-edit row.
  void EditGain(int output, int band, int code) {
    const CDoorPass pass = rig.view->Gate().PassDoor(UserSend::ChannelEdit);
    ASSERT_TRUE(pass.Sends());
    rig.doc.GetKTVData().GetOutData(output)->GetEQBand(band)->SetGainCode(code);
  }

  void ExpectTheDeviceHoldsTheProgramsChannels() {
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      rig.doc.GetKTVData().PackImage();
    }
    const DevsimImage device = rig.sim.Device().State().current;
    const BYTE* packed = g_CurPreset.Bytes();
    for (int channel = 0; channel < MUSIC_CHANNEL_COUNT; ++channel) {
      const int at = MusicItemOffset(channel, 0);
      EXPECT_EQ(0, std::memcmp(packed + at, device.data() + at, MUSIC_RECORD_SIZE)) << "music " << channel;
    }
    for (int channel = 0; channel < OUT_CHANNEL_COUNT; ++channel) {
      const int at = OutItemOffset(channel, 0);
      EXPECT_EQ(0, std::memcmp(packed + at, device.data() + at, OUT_RECORD_SIZE)) << "output " << channel;
    }
  }

  CConnectGlobalsScope globals;
  CConnectRig rig;
};

TEST_P(SyncPassAcrossBatches, AnEditPendingAsABatchEndsGoesOutAndTheProgramGoesOn) {
  ASSERT_TRUE(rig.Connect(GetParam()));
  ASSERT_TRUE(rig.WaitLoaded());
  std::mt19937 random(7411);
  std::uniform_int_distribution<int> output(0, OUT_CHANNEL_COUNT - 1);
  std::uniform_int_distribution<int> band(0, 9);
  std::uniform_int_distribution<int> gain(EQ_GAIN_CODE_MIN, EQ_GAIN_CODE_MAX);
  for (int batch = 0; batch < kBatches; ++batch) {
    rig.view->WritePresetToDevice(0, FALSE);
    ASSERT_EQ(rig.view->Session().Phase(), LinkPhase::Transferring);
    EditGain(output(random), band(random), gain(random));
    RunBusyUntilTheBatchEnds(random);
    ASSERT_TRUE(rig.view->IsConnected()) << "batch " << batch;
  }
  ASSERT_TRUE(rig.WaitQuiet());
  ExpectTheDeviceHoldsTheProgramsChannels();
  EXPECT_TRUE(rig.sim.Violations().empty()) << rig.sim.DescribeViolations();
}

INSTANTIATE_TEST_SUITE_P(Transports, SyncPassAcrossBatches,
                         ::testing::Values(ConnectTransport::Usb, ConnectTransport::Net), ConnectTransportTestName);

}  // namespace

}  // namespace KTV_SUITE_ID
