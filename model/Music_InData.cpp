/*
 * Holds one music input's parameters, EQ and curve, and moves them to and from that input's record
 * in g_CurPreset.abyMusic, selected by m_nChannelIndex. Setters take g_csModel and stamp their
 * item group with g_bOnlineEdit. Pack methods write one group at fixed offsets and can return a
 * write frame, while the Load methods read a group back without stamping. The EQ mode is pushed
 * into every band as a frequency lock both when it is set and when it is loaded.
 */
#include "model/Music_InData.h"

#include <algorithm>

#include "model/FrameBuilders.h"
#include "protocol/SendData.h"
#include "model/ChannelCurveState.h"
#include "model/ChannelTexts.h"
#include "model/CutPairRecord.h"
#include "model/Filter.h"
#include "model/Units.h"

namespace {
// Offsets of the parameter items in the music record; band b occupies b * ITEM_SIZE from the
// record start.
constexpr int MUSIC_BASIC_OFFSET = 248;
constexpr int MUSIC_XOVER_OFFSET = 256;
constexpr int MUSIC_NOISE_GATE_OFFSET = 264;
constexpr int MUSIC_EXTRA_OFFSET = 272;
constexpr int MUSIC_NAME_OFFSET = 280;
}  // namespace

CMusic_InData::CMusic_InData() = default;

void CMusic_InData::BuildEQ(int lastBand, int cutItem) {
  CCriticalSectionGuard lock(g_csModel);
  m_EQ.BuildMusicBands(lastBand, cutItem, FREQ_MAX_HZ);
}

BOOL CMusic_InData::SetName(const std::string& name) {
  CCriticalSectionGuard lock(g_csModel);
  if (!m_name.Set(name)) return FALSE;
  m_nNameStamp = g_bOnlineEdit;
  return TRUE;
}

void CMusic_InData::SetChannelIndex(int index) {
  // An index outside 0 to MUSIC_CHANNEL_COUNT - 1 is ignored and the previous index is kept.
  // Record() and ItemFrame both use this index.
  if (index < 0 || index >= MUSIC_CHANNEL_COUNT) return;
  m_nChannelIndex = index;
}

// ---- Parameters ---------------------------------------------------------------

void CMusic_InData::SetGain(int code) {
  CCriticalSectionGuard lock(g_csModel);
  m_nGain = code;
  // Gain, on and the EQ mode share m_nBasicStamp, because PackBasic writes them into one item.
  m_nBasicStamp = g_bOnlineEdit;
}

void CMusic_InData::SetOn(int on) {
  CCriticalSectionGuard lock(g_csModel);
  m_nOn = on;
  m_nBasicStamp = g_bOnlineEdit;
}

void CMusic_InData::SetEQMode(int mode) {
  CCriticalSectionGuard lock(g_csModel);
  m_nEQMode = mode;
  // The band locks are updated inside the same hold of g_csModel, before the stamp is set.
  PushEQModeToBands();
  m_nBasicStamp = g_bOnlineEdit;
}

void CMusic_InData::SetNoiseGate(int value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nNoiseGate = value;
  m_nNoiseGateStamp = g_bOnlineEdit;
}

void CMusic_InData::PushEQModeToBands() {
  // Any nonzero mode locks every band's frequency and 0 frees them, so modes 1 and 2 both lock.
  for (int i = 0; i < GetBandCount(); ++i) m_EQ.GetAt(i)->SetFreqLocked(m_nEQMode != 0);
}

// Bypass-all covers every one of the 31 bands.
void CMusic_InData::SetAllBypass(int on) {
  CCriticalSectionGuard lock(g_csModel);
  // Only the bands' bypass changes here; m_bAllBypass keeps its value until UpdateAllBypass runs.
  for (int i = 0; i < GetBandCount(); ++i) m_EQ.GetAt(i)->SetBypass(on);
}

BOOL CMusic_InData::UpdateAllBypass() {
  CCriticalSectionGuard lock(g_csModel);
  // The result is TRUE only with at least one band and every band off; with no bands it is FALSE.
  // It is also kept in m_bAllBypass.
  BOOL all = GetBandCount() > 0;
  for (int i = 0; i < GetBandCount(); ++i) {
    if (!m_EQ.GetAt(i)->IsOff()) all = FALSE;
  }
  m_bAllBypass = all;
  return all;
}

BOOL CMusic_InData::AllOffOnceRestored() const {
  CCriticalSectionGuard lock(g_csModel);
  // The band-count test runs first, so with no bands the answer is FALSE and m_EQ is not asked.
  return GetBandCount() > 0 && m_EQ.AllOffOnceRestored(GetBandCount());
}

// ---- EQ access ----------------------------------------------------------------

CFilter* CMusic_InData::GetEQBand(int i) {
  if (i < 0 || i >= m_EQ.GetSize()) return nullptr;
  return m_EQ.GetAt(i);
}
CFilter* CMusic_InData::GetHighPass() { return GetEQBand(m_EQ.GetBandCount()); }
// The high-pass sits right after the bands and the low-pass is the last filter in m_EQ.
CFilter* CMusic_InData::GetLowPass() { return GetEQBand(m_EQ.GetSize() - 1); }

void CMusic_InData::SetBasicStamp(int v) {
  CCriticalSectionGuard lock(g_csModel);
  // Writes the stamp alone and changes no parameter.
  m_nBasicStamp = v;
}

void CMusic_InData::SetNoiseGateStamp(int v) {
  CCriticalSectionGuard lock(g_csModel);
  m_nNoiseGateStamp = v;
}

void CMusic_InData::ResetStamps(int value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nBasicStamp = value;
  m_nNameStamp = value;
  m_nNoiseGateStamp = value;
  m_nExtraStamp = value;
  // Every filter, the cut filters included, gets the same value through GlideDevFreq.
  for (int i = 0; i < m_EQ.GetSize(); ++i) m_EQ.GetAt(i)->GlideDevFreq(value);
}

// ---- Record -------------------------------------------------------------------

BYTE* CMusic_InData::Record() { return g_CurPreset.abyMusic[m_nChannelIndex]; }
BYTE* CMusic_InData::Item(int item) { return Record() + item * ITEM_SIZE; }

std::unique_ptr<CSendData> CMusic_InData::ItemFrame(int item) {
  return BuildItemWriteFrame(RECORD_TYPE_MUSIC, m_nChannelIndex, item);
}

std::unique_ptr<CSendData> CMusic_InData::PackBasic(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  // Byte 0 of the basic item is not written. Polarity, EQ mode and on take bytes 1 to 3, and delay
  // and gain are 16-bit values at 4 and 6; LoadBasic reads the same layout.
  BYTE* p = Record() + MUSIC_BASIC_OFFSET;
  p[1] = static_cast<BYTE>(m_nPolarity);
  p[2] = static_cast<BYTE>(m_nEQMode);
  p[3] = static_cast<BYTE>(m_nOn);
  WriteU16(p + 4, static_cast<WORD>(m_nDelay));
  WriteU16(p + 6, static_cast<WORD>(GetGain()));
  return bFrame ? ItemFrame(m_nBasicItem) : nullptr;
}

void CMusic_InData::WriteCrossover(BYTE* item, BOOL bDisplayedFreqs) {
  StoreCutPair(GetHighPass(), GetLowPass(), item, bDisplayedFreqs);
}

std::unique_ptr<CSendData> CMusic_InData::PackCrossover(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  WriteCrossover(Record() + MUSIC_XOVER_OFFSET, FALSE);
  // The crossover frame uses the fixed ITEM_CROSSOVER, while the other groups take their item
  // numbers from fields.
  return bFrame ? ItemFrame(ITEM_CROSSOVER) : nullptr;
}

std::unique_ptr<CSendData> CMusic_InData::PackNoiseGate(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  Record()[MUSIC_NOISE_GATE_OFFSET] = static_cast<BYTE>(m_nNoiseGate);
  return bFrame ? ItemFrame(m_nNoiseGateItem) : nullptr;
}

std::unique_ptr<CSendData> CMusic_InData::PackExtra(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  BYTE* p = Record() + MUSIC_EXTRA_OFFSET;
  WriteU16(p, static_cast<WORD>(m_nExtraValue));
  p[2] = static_cast<BYTE>(m_nExtraByte1);
  p[3] = static_cast<BYTE>(m_nExtraByte2);
  return bFrame ? ItemFrame(m_nExtraItem) : nullptr;
}

std::unique_ptr<CSendData> CMusic_InData::PackBand(int band, int item) {
  CCriticalSectionGuard lock(g_csModel);
  // A band outside the EQ bands writes nothing and gives no frame. Otherwise the device
  // frequencies are packed, and the frame uses the caller's item number rather than the band
  // index.
  if (band < 0 || band >= GetBandCount()) return nullptr;
  m_EQ.GetBandRecord(band).ToBytes(Item(band));
  return ItemFrame(item);
}

void CMusic_InData::PackRecord(BOOL bDisplayedFreqs) {
  CCriticalSectionGuard lock(g_csModel);
  for (int b = 0; b < GetBandCount(); ++b)
    (bDisplayedFreqs ? m_EQ.GetDisplayedBandRecord(b) : m_EQ.GetBandRecord(b)).ToBytes(Item(b));
  m_name.Pack(Record() + MUSIC_NAME_OFFSET);
  PackBasic(FALSE);
  WriteCrossover(Record() + MUSIC_XOVER_OFFSET, bDisplayedFreqs);
  PackExtra(FALSE);
  PackNoiseGate(FALSE);
}

void CMusic_InData::LoadRecord(const BYTE* record) {
  CCriticalSectionGuard lock(g_csModel);
  for (int b = 0; b < GetBandCount(); ++b) m_EQ.SetBandRecord(BandRecord::FromBytes(record + b * ITEM_SIZE), b);
  m_name.LoadAll(record + MUSIC_NAME_OFFSET);
  // Each group loader reads the same offsets its packer writes, starting at that group's MUSIC_
  // offset.
  LoadBasic(record + MUSIC_BASIC_OFFSET);
  LoadCrossover(record + MUSIC_XOVER_OFFSET);
  LoadNoiseGate(record + MUSIC_NOISE_GATE_OFFSET);
  LoadExtra(record + MUSIC_EXTRA_OFFSET);
}

void CMusic_InData::LoadBasic(const BYTE* item) {
  CCriticalSectionGuard lock(g_csModel);
  m_nOn = item[3];
  m_nPolarity = item[1];
  m_nGain = ReadS16(item + 6);
  m_nDelay = ReadS16(item + 4);
  m_nEQMode = item[2];
  // The loaded mode reaches the bands as SetEQMode would send it, so a loaded record locks or
  // frees band frequencies, but no stamp is set.
  PushEQModeToBands();
}

void CMusic_InData::LoadCrossover(const BYTE* item) {
  CCriticalSectionGuard lock(g_csModel);
  // Both cut filters are filled from the one crossover item.
  LoadCutPair(GetHighPass(), GetLowPass(), item);
}

void CMusic_InData::LoadNoiseGate(const BYTE* item) {
  CCriticalSectionGuard lock(g_csModel);
  m_nNoiseGate = item[0];
}

void CMusic_InData::LoadExtra(const BYTE* item) {
  CCriticalSectionGuard lock(g_csModel);
  m_nExtraValue = ReadS16(item);
  m_nExtraByte1 = item[2];
  m_nExtraByte2 = item[3];
}

// ---- Curve --------------------------------------------------------------------

void CMusic_InData::SetCurveRect(const CRect& rect) {
  CCriticalSectionGuard lock(g_csModel);
  m_curve.SetGraphSize(rect, m_EQ);
  // The graph size is set first, so the recalculated curve is fitted to the new rectangle.
  RecalcCurve();
}

void CMusic_InData::RecalcCurve() {
  CCriticalSectionGuard lock(g_csModel);
  // The baseline is updated before the response is taken from the current EQ.
  m_curve.UpdateBaseline();
  m_curve.TakeResponse(m_EQ);
}

// ---- Texts --------------------------------------------------------------------

// 0.1 dB steps with 600 = 0 dB, as the level page shows the music gain.
std::string CMusic_InData::GetGainText() const { return FormatDecimal((GetGain() - 600) / 10.0, 1) + "dB"; }

// These texts come from the helpers the microphone also uses, so the same code reads the same way
// on both inputs.
std::string CMusic_InData::GetOnText() const { return OnOffText(m_nOn); }

std::string CMusic_InData::GetNoiseGateText() const { return NoiseGateText(m_nNoiseGate); }

std::string CMusic_InData::GetPolarityText() const { return PolarityText(m_nPolarity); }

std::string CMusic_InData::GetDelayText() const { return InputDelayText(m_nDelay); }

std::string CMusic_InData::GetExtraText() const { return ExtraText(m_nExtraValue); }
