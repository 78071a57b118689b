/*
 * Owns the output channels in creation order and builds each one at construction: its EQ with a
 * high-pass range and start frequency, its name, colours, speaker role and channel index. Index
 * lookups give null outside the list, and loading and stamp resets pass through to each output.
 */
#include "model/KTV_OutRoute.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "model/Units.h"

namespace {
constexpr int OUT_LAST_BAND = EQ_BAND_COUNT - 1;
constexpr int OUT_HP_FREQ = 20;
// High-pass cut ranges given at build; the speaker role sets its own after.
constexpr int OUT_HP_RANGE[OUT_CHANNEL_COUNT] = {11, 10, 9, 11, 10, 9, 9, 9};
// An output whose entry here is empty keeps the name CKTV_OutData starts with, because
// CreateChannels skips SetName for it.
const char* const OUT_NAMES[OUT_CHANNEL_COUNT] = {"FL", "FR", "SL", "SR", "Center", "ULF", "", ""};
constexpr COLORREF OUT_COLORS[OUT_CHANNEL_COUNT] = {RGB(255, 0, 0),    RGB(0, 192, 0),   RGB(128, 128, 192),
                                                    RGB(255, 64, 255), RGB(0, 192, 192), RGB(192, 168, 0),
                                                    RGB(125, 128, 0),  RGB(0, 0, 255)};
}  // namespace

CKTV_OutRoute::CKTV_OutRoute() { CreateChannels(); }

void CKTV_OutRoute::CreateChannels() {
  for (int i = 0; i < CHANNEL_COUNT; ++i) {
    auto out = std::make_unique<CKTV_OutData>();
    out->BuildEQ(OUT_LAST_BAND, ITEM_CROSSOVER, OUT_HP_RANGE[i], OUT_HP_FREQ, FREQ_MAX_HZ);
    if (OUT_NAMES[i][0] != '\0') out->SetName(OUT_NAMES[i]);
    out->SetColor(OUT_COLORS[i]);
    out->SetCurveColor(g_clrOut[i]);
    // Entry i of every table, the role and the channel index all come from the loop index, so
    // output i is built entirely from position i.
    out->SetSpeakerType(SpkRoleOf(i));
    out->SetChannelIndex(static_cast<BYTE>(i));
    m_apChannels.push_back(std::move(out));
  }
}

CKTV_OutData* CKTV_OutRoute::GetAt(int i) { return (i >= 0 && i < GetSize()) ? m_apChannels[i].get() : nullptr; }

const CKTV_OutData* CKTV_OutRoute::GetAt(int i) const {
  return (i >= 0 && i < GetSize()) ? m_apChannels[i].get() : nullptr;
}

void CKTV_OutRoute::LoadChannel(int i, const BYTE* record) {
  // An index outside the list or a null record is ignored and nothing changes.
  if (CKTV_OutData* out = GetAt(i); out != nullptr && record != nullptr) out->LoadRecord(record);
}

void CKTV_OutRoute::ResetStamps(int value) {
  for (auto& out : m_apChannels) out->ResetStamps(value);
}
