/*
 * Builds and owns CHANNEL_COUNT music channels, numbered from 1, each taking its colours by index.
 * GetAt returns null for an index outside the list, LoadChannel ignores a bad index or a null
 * record, and ResetStamps applies one value to every channel.
 */
#include "model/KTV_MusicRoute.h"

#include <string>

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"

namespace {
constexpr int MUSIC_LAST_BAND = EQ_BAND_COUNT - 1;
// Indexed by channel, so it needs one entry for each of the MUSIC_CHANNEL_COUNT channels.
constexpr COLORREF MUSIC_COLORS[MUSIC_CHANNEL_COUNT] = {RGB(0, 255, 255), RGB(223, 18, 123),  RGB(2, 123, 192),
                                                        RGB(255, 255, 0), RGB(255, 102, 102), RGB(153, 0, 153)};
}  // namespace

CKTV_MusicRoute::CKTV_MusicRoute() { CreateChannels(); }

void CKTV_MusicRoute::CreateChannels() {
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    auto music = std::make_unique<CMusic_InData>();
    music->SetName("Music " + std::to_string(i + 1));
    music->SetColor(MUSIC_COLORS[i]);
    music->SetCurveColor(g_clrMusic[i]);
    music->SetChannelIndex(i);
    music->BuildEQ(MUSIC_LAST_BAND, ITEM_CROSSOVER);
    // Only channel 0 gets FIRST_CHANNEL_GAIN; the others keep the gain a new CMusic_InData starts
    // with.
    if (i == 0) music->SetGain(FIRST_CHANNEL_GAIN);
    m_apChannels.push_back(std::move(music));
  }
}

CMusic_InData* CKTV_MusicRoute::GetAt(int i) { return (i >= 0 && i < GetSize()) ? m_apChannels[i].get() : nullptr; }

const CMusic_InData* CKTV_MusicRoute::GetAt(int i) const {
  return (i >= 0 && i < GetSize()) ? m_apChannels[i].get() : nullptr;
}

void CKTV_MusicRoute::LoadChannel(int i, const BYTE* record) {
  if (CMusic_InData* music = GetAt(i); music != nullptr && record != nullptr) music->LoadRecord(record);
}

void CKTV_MusicRoute::ResetStamps(int value) {
  for (auto& music : m_apChannels) music->ResetStamps(value);
}
