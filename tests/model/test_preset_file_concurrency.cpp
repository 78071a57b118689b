// File loads and saves on the UI thread against an I/O thread that takes
// g_csSendQueue for each exchange and runs the sync pass: whenever the I/O
// side holds the lock, the image and the model hold one whole file, never
// part of one and part of another.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "model/PresetFileCommands.h"
#include "support/PresetFileFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// An image whose first music band and last output band both sit at `hz`.
PresetImage MarkedImage(int hz) {
  PresetImage image = g_CurPreset;
  for (int ch = 0; ch < MUSIC_CHANNEL_COUNT; ++ch) WriteU16(image.Bytes() + MusicItemOffset(ch, 0), hz);
  for (int ch = 0; ch < OUT_CHANNEL_COUNT; ++ch) WriteU16(image.Bytes() + OutItemOffset(ch, 30), hz);
  return image;
}

}  // namespace

TEST(PresetFileConcurrency, TheIoSideNeverSeesAHalfLoadedPreset) {
  PresetFileWorld world;
  CKTV_Data& data = world.Data();
  const std::string a = world.File("a.qjas");
  const std::string b = world.File("b.qjas");
  PresetFileWriteAll(a, EncodePresetFile(MarkedImage(1000)));
  PresetFileWriteAll(b, EncodePresetFile(MarkedImage(4000)));
  ASSERT_TRUE(world.View().LoadPresetFileFrom(a, "a"));

  std::atomic<bool> done{false};
  std::atomic<int> passes{0};
  std::atomic<int> torn{0};
  std::thread io([&] {
    while (!done.load()) {
      {
        CCriticalSectionGuard lock(g_csSendQueue);
        const int first = ReadU16(g_CurPreset.Bytes() + MusicItemOffset(0, 0));
        const int last = ReadU16(g_CurPreset.Bytes() + OutItemOffset(7, 30));
        const int modelFirst = data.GetMusicData(0)->GetEQBand(0)->GetFreq();
        const int modelLast = data.GetOutData(7)->GetEQBand(30)->GetFreq();
        if (first != last || modelFirst != modelLast || first != modelFirst) torn.fetch_add(1);
        data.GetNextChange();
      }
      passes.fetch_add(1);
      std::this_thread::yield();
    }
  });

  for (int round = 0; round < 60; ++round) {
    ASSERT_TRUE(world.View().LoadPresetFileFrom(round % 2 ? a : b, "x"));
    ASSERT_TRUE(world.View().SavePresetFileTo(world.File("s.qjas"), "s"));
    ASSERT_TRUE(world.View().SaveOutputMapFileTo(world.File("m.qjac")));
  }
  ASSERT_TRUE(world.View().WriteAllPresetsFileTo(world.File("all.qjaa")));
  ASSERT_TRUE(world.View().LoadAllPresetsFileFrom(world.File("all.qjaa")));
  done.store(true);
  io.join();

  EXPECT_EQ(torn.load(), 0);
  EXPECT_GT(passes.load(), 0);
  EXPECT_TRUE(world.View().boxes.empty());
}

}  // namespace KTV_SUITE_ID
