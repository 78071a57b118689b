// Hostile images through the model root: loads, packs and sync passes never
// read or write outside their buffers, every frame is well formed, and the
// glides always end.

#include <gtest/gtest.h>

#include <random>

#include "protocol/WireFrame.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "support/ChannelsFixtures.h"
#include "support/ModelRootFrames.h"

namespace {

// Every band of every sent channel gliding the whole range, plus the fixed
// items and the name rule, fits well within this many passes.
constexpr int PASS_LIMIT = 8000;

TEST(ModelRootFuzz, HostileImagesLoadPackAndSyncSafely) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE(seed);
    ModelRootWorld world;
    ChannelsRecordGen gen(seed);
    gen.RandomBytes(g_CurPreset.Bytes(), PRESET_IMAGE_SIZE);
    const int preset = static_cast<int>(seed % 9) - 1;  // -1 to 7
    world.LoadCurrentAndGoOnline(preset);
    world.Data().SetCurrentLoaded(TRUE);

    // Every band far from where the device has it.
    for (int j = 0; j < OUT_CHANNEL_COUNT; ++j) {
      for (int b = 0; b < 31; ++b) world.Data().GetOutData(j)->GetEQBand(b)->SetFreq(gen.Int(20, 20000), TRUE);
      world.Data().GetOutData(j)->GetHighPass()->SetFreq(gen.Int(20, 20000), TRUE);
      world.Data().GetOutData(j)->SetGain(static_cast<short>(gen.Int(0, 600)));
    }
    for (int i = 0; i < MUSIC_CHANNEL_COUNT; ++i) {
      for (int b = 0; b < 31; ++b) world.Data().GetMusicData(i)->GetEQBand(b)->SetFreq(gen.Int(20, 20000), TRUE);
    }
    g_bPresetDirty = 1;

    int passes = 0;
    for (; passes < PASS_LIMIT; ++passes) {
      ModelRootFrame f = world.Next();
      ASSERT_TRUE(f.wellFormed) << f.Describe();
      if (f.IsIdlePoll()) break;
      if (f.type == FRAME_TYPE_MUSIC || f.type == FRAME_TYPE_OUTPUT) {
        ASSERT_NE(g_CurPreset.Item(f.type, f.channel, f.item), nullptr) << f.Describe();
      }
    }
    ASSERT_LT(passes, PASS_LIMIT) << "the sync pass never ran dry";

    world.Data().PackImage(TRUE);
    world.Data().PackImage(FALSE);
    world.Data().GetOutCrossovers();
    world.Data().ResetChangeStamps(0);
    EXPECT_TRUE(world.Next().IsIdlePoll());
  }
}

}  // namespace
