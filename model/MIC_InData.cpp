/*
 * Holds the microphone input's parameters, EQ bands and curve, and moves them to and from the
 * microphone record in g_CurPreset. Each setter takes g_csModel, changes its field and stamps its
 * item group with g_bOnlineEdit. The Pack methods write one group's bytes at fixed offsets and,
 * when bFrame is set, return a write frame for that item. PackRecord writes every group, and
 * LoadRecord reads every group back without setting any stamp. The curve is refitted from the EQ
 * when the graph size changes or RecalcCurve is called.
 */
#include "model/MIC_InData.h"

#include "model/FrameBuilders.h"
#include "protocol/SendData.h"
#include "model/ChannelCurveState.h"
#include "model/ChannelTexts.h"
#include "model/CutCrossover.h"
#include "model/CutPairRecord.h"
#include "model/Filter.h"
#include "model/Units.h"
#include "model/LangText.h"

namespace {
// Byte offsets in the microphone record. Delay, gain and the extra value are 16-bit fields
// (ReadS16 to read, WriteU16 to write); the extra value's two companion bytes follow it, and the
// rest are single bytes.
constexpr int MIC_LEVEL_OFFSET = 72;
constexpr int MIC_POLARITY_OFFSET = 73;
constexpr int MIC_MODE_OFFSET = 74;
constexpr int MIC_ON_OFFSET = 75;
constexpr int MIC_DELAY_OFFSET = 76;
constexpr int MIC_GAIN_OFFSET = 78;
constexpr int MIC_XOVER_OFFSET = 80;
constexpr int MIC_NOISE_GATE_OFFSET = 88;
constexpr int MIC_EXTRA_OFFSET = 96;
constexpr int MIC_NAME_OFFSET = 104;
}  // namespace

CMIC_InData::CMIC_InData() = default;

void CMIC_InData::BuildEQ(int lastBand, int cutItem) {
  CCriticalSectionGuard lock(g_csModel);
  m_EQ.BuildMicBands(lastBand, cutItem, FREQ_MAX_HZ);
}

BOOL CMIC_InData::SetName(const std::string& name) {
  CCriticalSectionGuard lock(g_csModel);
  // The stamp moves only when m_name.Set accepts the name, so a refused name leaves the name stamp
  // as it was.
  if (!m_name.Set(name)) return FALSE;
  m_nNameStamp = g_bOnlineEdit;
  return TRUE;
}

// The image holds one microphone record.
void CMIC_InData::SetChannelIndex(int index) {
  // Any nonzero index is dropped and the field keeps its value; ItemFrame puts this index into
  // every frame it builds.
  if (index != 0) return;
  m_nChannelIndex = index;
}

// ---- Parameters ---------------------------------------------------------------

void CMIC_InData::SetLevel(int level) {
  CCriticalSectionGuard lock(g_csModel);
  m_nLevel = level;
  // Level, on, mode, polarity, delay and gain share m_nBasicStamp, because PackBasic writes all
  // six into one item.
  m_nBasicStamp = g_bOnlineEdit;
}

void CMIC_InData::SetOn(int on) {
  CCriticalSectionGuard lock(g_csModel);
  m_nOn = on;
  m_nBasicStamp = g_bOnlineEdit;
}

void CMIC_InData::SetMode(int mode) {
  CCriticalSectionGuard lock(g_csModel);
  m_nMode = mode;
  m_nBasicStamp = g_bOnlineEdit;
}

void CMIC_InData::SetPolarity(int polarity) {
  CCriticalSectionGuard lock(g_csModel);
  m_nPolarity = polarity;
  m_nBasicStamp = g_bOnlineEdit;
}

void CMIC_InData::SetDelay(int code) {
  CCriticalSectionGuard lock(g_csModel);
  m_nDelay = code;
  m_nBasicStamp = g_bOnlineEdit;
}

void CMIC_InData::SetGain(int code) {
  CCriticalSectionGuard lock(g_csModel);
  m_nGain = code;
  // A code of 0 switches gain-off on and any other code switches it off. While it is on, GetGain
  // reports 0.
  m_bGainOff = (code == 0);
  m_nBasicStamp = g_bOnlineEdit;
}

void CMIC_InData::SetGainOff(BOOL off) {
  CCriticalSectionGuard lock(g_csModel);
  // Only the flag changes and m_nGain keeps its code. For example, with m_nGain at 400,
  // SetGainOff(TRUE) makes GetGain 0, and SetGainOff(FALSE) brings back 400.
  m_bGainOff = off;
  m_nBasicStamp = g_bOnlineEdit;
}

void CMIC_InData::SetNoiseGate(int value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nNoiseGate = value;
  m_nNoiseGateStamp = g_bOnlineEdit;
}

void CMIC_InData::SetExtraValue(short value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nExtraValue = value;
  // The value and the two extra bytes share m_nExtraStamp, since PackExtra writes them into one
  // item.
  m_nExtraStamp = g_bOnlineEdit;
}

void CMIC_InData::SetExtraByte1(int value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nExtraByte1 = value;
  m_nExtraStamp = g_bOnlineEdit;
}

void CMIC_InData::SetExtraByte2(int value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nExtraByte2 = value;
  m_nExtraStamp = g_bOnlineEdit;
}

BOOL CMIC_InData::UpdateAllBypass() {
  CCriticalSectionGuard lock(g_csModel);
  const int bands = m_EQ.GetBandCount();
  // The result is TRUE only when there is at least one band and every band reports IsOff; with no
  // bands it is FALSE. It is also kept in m_bAllBypass for IsAllBypassed.
  BOOL all = bands > 0;
  for (int i = 0; i < bands; ++i) {
    if (!m_EQ.GetAt(i)->IsOff()) all = FALSE;
  }
  m_bAllBypass = all;
  return all;
}

// ---- EQ access ----------------------------------------------------------------

CFilter* CMIC_InData::GetEQBand(int i) {
  if (i < 0 || i >= m_EQ.GetSize()) return nullptr;
  return m_EQ.GetAt(i);
}
// Cut filters follow the bands in m_EQ: the high-pass sits at GetBandCount() and the low-pass is
// last. With 9 bands and a size of 11, index 9 is the high-pass and index 10 the low-pass.
CFilter* CMIC_InData::GetHighPass() { return GetEQBand(m_EQ.GetBandCount()); }
CFilter* CMIC_InData::GetLowPass() { return GetEQBand(m_EQ.GetSize() - 1); }

void CMIC_InData::ResetStamps(int value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nBasicStamp = value;
  m_nNameStamp = value;
  m_nNoiseGateStamp = value;
  m_nExtraStamp = value;
  // Every filter, the cut filters included, gets the same value through GlideDevFreq.
  for (int i = 0; i < m_EQ.GetSize(); ++i) m_EQ.GetAt(i)->GlideDevFreq(value);
}

// ---- Record -------------------------------------------------------------------

BYTE* CMIC_InData::Record() { return g_CurPreset.abyMic; }

std::unique_ptr<CSendData> CMIC_InData::ItemFrame(int item) {
  return BuildItemWriteFrame(RECORD_TYPE_MIC, m_nChannelIndex, item);
}

std::unique_ptr<CSendData> CMIC_InData::PackBasic(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  BYTE* r = Record();
  r[MIC_LEVEL_OFFSET] = static_cast<BYTE>(m_nLevel);
  r[MIC_MODE_OFFSET] = static_cast<BYTE>(m_nMode);
  r[MIC_ON_OFFSET] = static_cast<BYTE>(m_nOn);
  r[MIC_POLARITY_OFFSET] = static_cast<BYTE>(m_nPolarity);
  WriteU16(r + MIC_DELAY_OFFSET, static_cast<WORD>(m_nDelay));
  // GetGain is written rather than m_nGain, so while gain-off is set the record holds 0.
  WriteU16(r + MIC_GAIN_OFFSET, static_cast<WORD>(GetGain()));
  // With bFrame FALSE only the record bytes change, which is how PackRecord uses it.
  return bFrame ? ItemFrame(m_nBasicItem) : nullptr;
}

void CMIC_InData::WriteCrossover(BYTE* item, BOOL bDisplayedFreqs) {
  StoreCutPair(GetHighPass(), GetLowPass(), item, bDisplayedFreqs);
}

std::unique_ptr<CSendData> CMIC_InData::PackCrossover(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  // Frames always carry the device frequencies; only PackRecord may ask for the displayed ones.
  WriteCrossover(Record() + MIC_XOVER_OFFSET, FALSE);
  return bFrame ? ItemFrame(MIC_CROSSOVER_ITEM) : nullptr;
}

std::unique_ptr<CSendData> CMIC_InData::PackNoiseGate(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  Record()[MIC_NOISE_GATE_OFFSET] = static_cast<BYTE>(m_nNoiseGate);
  return bFrame ? ItemFrame(m_nNoiseGateItem) : nullptr;
}

std::unique_ptr<CSendData> CMIC_InData::PackExtra(BOOL bFrame) {
  CCriticalSectionGuard lock(g_csModel);
  BYTE* p = Record() + MIC_EXTRA_OFFSET;
  WriteU16(p, static_cast<WORD>(m_nExtraValue));
  p[2] = static_cast<BYTE>(m_nExtraByte1);
  p[3] = static_cast<BYTE>(m_nExtraByte2);
  return bFrame ? ItemFrame(m_nExtraItem) : nullptr;
}

void CMIC_InData::PackRecord(BOOL bDisplayedFreqs) {
  CCriticalSectionGuard lock(g_csModel);
  const int bands = m_EQ.GetBandCount();
  // Band b is stored b * ITEM_SIZE from the record start. With bDisplayedFreqs the displayed
  // frequencies go in instead of the device ones.
  for (int b = 0; b < bands; ++b)
    (bDisplayedFreqs ? m_EQ.GetDisplayedBandRecord(b) : m_EQ.GetBandRecord(b)).ToBytes(Record() + b * ITEM_SIZE);
  m_name.Pack(Record() + MIC_NAME_OFFSET);
  // Each group packer gets FALSE, so it fills bytes and builds no frame.
  PackBasic(FALSE);
  WriteCrossover(Record() + MIC_XOVER_OFFSET, bDisplayedFreqs);
  PackExtra(FALSE);
  PackNoiseGate(FALSE);
}

void CMIC_InData::LoadRecord(const BYTE* record) {
  CCriticalSectionGuard lock(g_csModel);
  const int bands = m_EQ.GetBandCount();
  for (int b = 0; b < bands; ++b) m_EQ.SetBandRecord(BandRecord::FromBytes(record + b * ITEM_SIZE), b);
  m_name.LoadRaw(record + MIC_NAME_OFFSET);
  m_nLevel = record[MIC_LEVEL_OFFSET];
  m_nPolarity = record[MIC_POLARITY_OFFSET];
  m_nOn = record[MIC_ON_OFFSET];
  m_nMode = record[MIC_MODE_OFFSET];
  m_nDelay = ReadS16(record + MIC_DELAY_OFFSET);
  m_nGain = ReadS16(record + MIC_GAIN_OFFSET);
  // Gain-off is derived from the loaded code the same way SetGain does it, so a stored 0 reads as
  // off.
  m_bGainOff = (m_nGain == 0);
  m_nNoiseGate = record[MIC_NOISE_GATE_OFFSET];
  m_nExtraValue = ReadS16(record + MIC_EXTRA_OFFSET);
  m_nExtraByte1 = record[MIC_EXTRA_OFFSET + 2];
  m_nExtraByte2 = record[MIC_EXTRA_OFFSET + 3];
  CFilter* hp = GetHighPass();
  CFilter* lp = GetLowPass();
  // Without both cut filters the crossover bytes are skipped, although bands, name and parameters
  // are already loaded.
  if (hp == nullptr || lp == nullptr) return;
  const CrossoverRecord x = CrossoverRecord::FromBytes(record + MIC_XOVER_OFFSET);
  const struct {
    CFilter* filter;
    int hz, type, slope;
  } cuts[] = {{hp, x.wHighFreq, x.byHighType, x.byHighSlope}, {lp, x.wLowFreq, x.byLowType, x.byLowSlope}};
  for (const auto& c : cuts) {
    c.filter->SetFreq(c.hz, TRUE);
    c.filter->SetDevFreq(c.hz);
    c.filter->SetCutType(c.type, TRUE);
    c.filter->SetSlope(c.slope, TRUE);
    c.filter->GlideDevFreq(0);
  }
}

// ---- Curve --------------------------------------------------------------------

void CMIC_InData::SetCurveRect(const CRect& rect) {
  CCriticalSectionGuard lock(g_csModel);
  m_curve.SetGraphSize(rect, m_EQ);
  // The graph size is set first, so the recalculated curve is fitted to the new rectangle.
  RecalcCurve();
}

void CMIC_InData::RecalcCurve() {
  CCriticalSectionGuard lock(g_csModel);
  // The baseline is updated before the response is taken from the current EQ.
  m_curve.UpdateBaseline();
  m_curve.TakeResponse(m_EQ);
}

// ---- Texts --------------------------------------------------------------------

std::string CMIC_InData::GetLevelText() const {
  // Level 0 reads as off. Any other level is a space, the number and the word, so 3 gives "
  // 3Level" in English.
  if (m_nLevel == 0) return LangText(Zh(" 关 "), En(" OFF "));
  return " " + std::to_string(m_nLevel) + LangText(Zh("级"), En("Level"));
}

// No scale is fixed for the microphone gain; 0.1 dB steps with the default
// 400 as 0 dB, the way the music gain reads around its own default.
std::string CMIC_InData::GetGainText() const { return FormatDecimal((GetGain() - 400) / 10.0, 1) + "dB"; }

// These texts come from the shared helpers the music input also uses, so the same code reads the
// same way on both inputs.
std::string CMIC_InData::GetOnText() const { return OnOffText(m_nOn); }

std::string CMIC_InData::GetNoiseGateText() const { return NoiseGateText(m_nNoiseGate); }

std::string CMIC_InData::GetPolarityText() const { return PolarityText(m_nPolarity); }

std::string CMIC_InData::GetDelayText() const { return InputDelayText(m_nDelay); }

std::string CMIC_InData::GetExtraText() const { return ExtraText(m_nExtraValue); }
