/*
 * Holds the single microphone channel as an owned list: the constructor builds and sets it up,
 * GetAt checks indexes, LoadChannel unpacks record bytes into a valid channel, and ResetStamps
 * writes one stamp value into every channel.
 */
#include "model/KTV_MicRoute.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"

namespace {
constexpr int MIC_LAST_BAND = MIC_BAND_COUNT - 1;
}

CKTV_MicRoute::CKTV_MicRoute() { CreateChannels(); }

void CKTV_MicRoute::CreateChannels() {
  auto mic = std::make_unique<CMIC_InData>();
  mic->SetName("Mic 1");
  mic->SetColor(RGB(255, 128, 51));
  mic->SetCurveColor(g_clrMic1);
  mic->SetChannelIndex(0);
  // The EQ ends at the last mic band and uses the mic crossover item.
  mic->BuildEQ(MIC_LAST_BAND, MIC_CROSSOVER_ITEM);
  m_apChannels.push_back(std::move(mic));
}

CMIC_InData* CKTV_MicRoute::GetAt(int i) { return (i >= 0 && i < GetSize()) ? m_apChannels[i].get() : nullptr; }

const CMIC_InData* CKTV_MicRoute::GetAt(int i) const {
  return (i >= 0 && i < GetSize()) ? m_apChannels[i].get() : nullptr;
}

void CKTV_MicRoute::LoadChannel(int i, const BYTE* record) {
  if (CMIC_InData* mic = GetAt(i); mic != nullptr && record != nullptr) mic->LoadRecord(record);
}

void CKTV_MicRoute::ResetStamps(int value) {
  for (auto& mic : m_apChannels) mic->ResetStamps(value);
}
