// UI-thread edits against the I/O thread's sync pass: no data race, and the
// last value of every edit reaches the device.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <random>
#include <thread>

#include "protocol/WireFrame.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "support/ModelRootFrames.h"
#include "support/PlatformCount.h"

namespace KTV_SUITE_ID {

namespace {

// The device side: applies every item write of the current image.
class FakeDevice {
public:
  explicit FakeDevice(const PresetImage& start) : m_image(start) {}

  void Apply(const ModelRootFrame& f) {
    ASSERT_TRUE(f.wellFormed) << f.Describe();
    if (f.command != CMD_WRITE || f.preset != 0 || f.type == FRAME_TYPE_SYSTEM) return;
    BYTE* slot = m_image.Item(f.type, f.channel, f.item);
    ASSERT_NE(slot, nullptr) << f.Describe();
    ASSERT_EQ(f.payload.size(), static_cast<size_t>(ITEM_SIZE));
    std::memcpy(slot, f.payload.data(), ITEM_SIZE);
    ++m_nItems;
  }
  const PresetImage& Image() const { return m_image; }
  int Items() const { return m_nItems; }

private:
  PresetImage m_image;
  int m_nItems = 0;
};

// The I/O thread's side: one pass at a time under the send-queue lock.
ModelRootFrame OnePass(CKTV_Data& data) {
  CCriticalSectionGuard lock(g_csSendQueue);
  std::unique_ptr<CSendData> frame = data.GetNextChange();
  return ModelRootDecode(frame.get());
}

void RandomEdit(CKTV_Data& data, std::mt19937& rng) {
  auto pick = [&rng](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  CKTV_OutData* out = data.GetOutData(pick(0, OUT_CHANNEL_COUNT - 1));
  CMusic_InData* music = data.GetMusicData(pick(0, MUSIC_CHANNEL_COUNT - 1));
  switch (pick(0, 10)) {
    case 0: out->GetEQBand(pick(0, 30))->SetFreq(pick(20, 20000), TRUE); break;
    case 1: out->GetEQBand(pick(0, 30))->SetGainCode(pick(0, 400)); break;
    case 2: out->SetGain(static_cast<short>(pick(0, 600))); break;
    case 3: out->SetDelay(static_cast<short>(pick(0, 259))); break;
    case 4: out->SetLimThreshold(static_cast<short>(pick(0, 420))); break;
    case 5: out->SetCompRatio(static_cast<BYTE>(pick(1, 10))); break;
    case 6: out->GetHighPass()->SetFreq(pick(20, 20000), TRUE); break;
    case 7: music->GetEQBand(pick(0, 30))->SetFreq(pick(20, 20000), TRUE); break;
    case 8: music->GetEQBand(pick(0, 30))->SetGainCode(pick(0, 400)); break;
    case 9: music->SetGain(pick(0, 600)); break;
    default: music->SetNoiseGate(pick(0, 90)); break;
  }
}

int FirstDifference(const BYTE* a, const BYTE* b, int n) {
  for (int i = 0; i < n; ++i) {
    if (a[i] != b[i]) return i;
  }
  return -1;
}

TEST(SyncPassConcurrency, EveryLastEditReachesTheDevice) {
  ModelRootWorld world;
  world.LoadCurrentAndGoOnline();
  g_nOutLinkGroup[1] = 0;  // outputs 1 and 2 linked: edits reach both
  CKTV_Data& data = world.Data();
  data.PackImage();
  FakeDevice device(g_CurPreset);

  std::atomic<bool> uiDone{false};
  std::thread io([&] {
    while (!uiDone.load()) device.Apply(OnePass(data));
    // The queue keeps running empty after the last edit: the rest glides out.
    for (int i = 0; i < 20000; ++i) {
      ModelRootFrame f = OnePass(data);
      if (f.IsIdlePoll()) break;
      device.Apply(f);
    }
  });

  std::mt19937 rng(1234);
  for (int round = 0; round < 6000; ++round) {
    RandomEdit(data, rng);
    if (round % 64 == 0) std::this_thread::yield();
  }
  uiDone = true;
  io.join();

  EXPECT_GT(device.Items(), 100);
  EXPECT_TRUE(OnePass(data).IsIdlePoll());
  // What the model holds now, packed, is exactly what the device got.
  data.PackImage();
  for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) {
    EXPECT_EQ(FirstDifference(device.Image().abyMusic[i], g_CurPreset.abyMusic[i], MUSIC_RECORD_SIZE), -1)
        << "music " << i;
  }
  for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
    EXPECT_EQ(FirstDifference(device.Image().abyOut[j], g_CurPreset.abyOut[j], OUT_RECORD_SIZE), -1) << "output " << j;
  }
}

TEST(SyncPassConcurrency, ConnectsLoadsAndSavesWhileThePassRuns) {
  ModelRootWorld world;
  world.LoadCurrentAndGoOnline();
  CKTV_Data& data = world.Data();

  std::atomic<bool> uiDone{false};
  CPlatformCount passes;
  std::thread io([&] {
    while (!uiDone.load()) {
      ModelRootFrame f = OnePass(data);
      ASSERT_TRUE(f.wellFormed);
      passes.Add();
    }
  });

  // The edits below race the pass only once the pass runs: on a busy machine
  // the thread may start late.
  if (!passes.WaitFor(1)) {
    uiDone = true;
    io.join();
    FAIL() << "the pass never ran";
  }
  std::mt19937 rng(99);
  for (int round = 0; round < 1500; ++round) {
    RandomEdit(data, rng);
    switch (round % 100) {
      case 10: {
        CCriticalSectionGuard lock(g_csSendQueue);
        data.ResetChangeStamps(0);  // a connect
        break;
      }
      case 40: {
        CCriticalSectionGuard lock(g_csSendQueue);
        data.LoadImage(&g_CurPreset, 0);  // the current preset arrived
        break;
      }
      case 70: data.PackImage(TRUE); break;  // a file save
      case 80: data.GetOutCrossovers(); break;
      default: break;
    }
  }
  uiDone = true;
  io.join();
}

}  // namespace

}  // namespace KTV_SUITE_ID
