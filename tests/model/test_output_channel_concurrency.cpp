// Page edits of linked outputs on one thread while another packs and sends
// stamped items the way the sync pass does (g_csSendQueue, then the model
// lock): no data race, and the image ends holding every last edit.
#include <atomic>
#include <cstring>
#include <thread>

#include <gtest/gtest.h>

#include "model/Filter.h"
#include "support/ChannelsFixtures.h"

namespace KTV_SUITE_ID {

namespace {

// One pass of the I/O side: every stamped item of every output is cleared,
// packed and framed.
int SendStampedItems(ChannelsOutputSet& outs) {
  CCriticalSectionGuard queue(g_csSendQueue);
  CCriticalSectionGuard model(g_csModel);
  int frames = 0;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    CKTV_OutData& o = outs[i];
    if (o.GetNameStamp()) {
      o.SetNameStamp(0);
      frames += o.SendName() != nullptr;
    }
    if (o.GetBasicStamp()) {
      o.SetBasicStamp(0);
      frames += o.PackBasic(TRUE) != nullptr;
    }
    if (o.GlideCrossover()) frames += o.PackCrossover(TRUE) != nullptr;
    if (o.GetCompStamp()) {
      o.SetCompStamp(0);
      frames += o.PackCompressor(TRUE) != nullptr;
    }
    if (o.GetLimiterStamp()) {
      o.SetLimiterStamp(0);
      frames += o.PackLimiter(TRUE) != nullptr;
    }
    for (int b = 0; b < CKTV_OutData::BAND_COUNT; ++b) {
      CFilter* band = o.GetEQBand(b);
      if (!band->GetStamp()) continue;
      band->GlideDevFreq(0);
      frames += o.SendBand(b, band->GetItemId()) != nullptr;
    }
  }
  return frames;
}

TEST(OutputChannelConcurrency, EditsAndPacksNeverRaceAndTheLastEditIsPacked) {
  ChannelsResetGlobals();
  {
    ChannelsOutputSet outs;
    outs.Link({0, 2, 4});
    outs.Link({1, 3});
    g_bOnlineEdit = 1;
    std::atomic<bool> editing{true};
    std::thread io([&] {
      while (editing.load()) SendStampedItems(outs);
    });

    ChannelsRecordGen gen(2026);
    for (int round = 0; round < 3000; ++round) {
      const int ch = gen.Int(0, 7);
      CKTV_OutData& o = outs[ch];
      switch (gen.Int(0, 7)) {
        case 0: o.SetGain(static_cast<short>(gen.Int(0, 600))); break;
        case 1: o.SetLimThreshold(static_cast<short>(gen.Int(0, 420))); break;
        case 2: o.SetCompRatio(static_cast<BYTE>(gen.Int(1, 191))); break;
        case 3: o.SetDelay(static_cast<short>(gen.Int(0, 259))); break;
        case 4: o.SetEQMode(static_cast<BYTE>(gen.Int(0, 1))); break;
        case 5: o.SetSpeakerType(gen.Int(0, 24)); break;
        case 6: o.SetAllBypass(gen.Int(0, 1)); break;
        default: o.SetName(gen.Int(0, 1) ? "Left" : "Right"); break;
      }
    }
    editing.store(false);
    io.join();
    // Drain what the last passes left (glides take several).
    for (int pass = 0; pass < 20 && SendStampedItems(outs) > 0; ++pass) {
    }
    for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
      const BYTE* r = g_CurPreset.abyOut[i];
      EXPECT_EQ(ReadU16(r + 250), outs[i].GetGain()) << i;
      EXPECT_EQ(ReadU16(r + 252), outs[i].GetDelay()) << i;
      EXPECT_EQ(r[254], outs[i].GetEQMode()) << i;
      EXPECT_EQ(ReadU16(r + 280), outs[i].GetLimThreshold()) << i;
      EXPECT_EQ(r[278], outs[i].GetCompRatio()) << i;
      EXPECT_EQ(ReadU16(r + 256), outs[i].GetHighPass()->GetFreq()) << i;
      EXPECT_EQ(ReadU16(r + 260), outs[i].GetLowPass()->GetFreq()) << i;
    }
  }
  ChannelsResetGlobals();
}

}  // namespace

}  // namespace KTV_SUITE_ID
