// Hostile images through the model root: loads, packs and sync passes never
// read or write outside their buffers, every frame is well formed, and the
// glides always end.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "protocol/WireFrame.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "support/ChannelsFixtures.h"
#include "support/ModelRootFrames.h"
#include "support/PlatformFuzzSeeds.h"

namespace KTV_SUITE_ID {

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

// Seeds of fuzz_device_image (a preset selector byte, then an image): the
// fresh model's own image, images of valid records, and hostile ones, each
// loaded as the current preset, a stored one and a file.
TEST(ModelRootFuzzSeeds, WrittenWhenAsked) {
  const std::optional<std::string> folder = FuzzSeedFolder("fuzz_device_image");
  if (!folder) GTEST_SKIP() << "KTV_FUZZ_SEEDS names no folder";
  auto seed = [&](const std::string& name, int preset, const BYTE* image) {
    std::vector<BYTE> bytes(1 + PRESET_IMAGE_SIZE);
    bytes[0] = static_cast<BYTE>(preset + 1);
    std::copy(image, image + PRESET_IMAGE_SIZE, bytes.begin() + 1);
    EXPECT_TRUE(WriteFuzzSeed(*folder, name, bytes)) << name;
  };
  {
    ModelRootWorld world;
    CCriticalSectionGuard lock(g_csSendQueue);
    world.Data().PackImage(FALSE);
    seed("fresh-current", 0, g_CurPreset.Bytes());
  }
  ChannelsRecordGen gen(99);
  for (int n = 0; n < 3; ++n) {
    PresetImage image{};
    for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) {
      const std::vector<BYTE> record = gen.ValidMusicRecord();
      std::memcpy(image.abyMusic[ch], record.data(), record.size());
    }
    for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) {
      const std::vector<BYTE> record = gen.ValidOutRecord();
      std::memcpy(image.abyOut[ch], record.data(), record.size());
    }
    const std::vector<BYTE> mic = gen.ValidMicRecord();
    std::memcpy(image.abyMic, mic.data(), mic.size());
    const std::vector<BYTE> effect = gen.ValidEffectRecord();
    std::memcpy(image.abyEffect, effect.data(), effect.size());
    const int presets[] = {0, 3, CKTV_Data::PRESET_NONE};
    seed("valid-" + std::to_string(n), presets[n], image.Bytes());
  }
  const std::vector<BYTE> hostile = gen.Hostile(PRESET_IMAGE_SIZE);
  seed("hostile-current", 0, hostile.data());
  seed("hostile-sixth", 6, hostile.data());
}

}  // namespace

}  // namespace KTV_SUITE_ID
