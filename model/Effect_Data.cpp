/*
 * Keeps the effect block's parameters, EQ and curve, and moves them between the block and the
 * effect record of g_CurPreset. LoadFromDevice fills the block from a record; StoreToDevice writes
 * it back, unless the image changed since the block last matched it and the block was not edited
 * since, in which case the block loads the image instead. m_abySynced and m_bEditedSinceSync carry
 * that state: loads and stores refresh the snapshot and clear the flag, and each successful setter
 * sets the flag and stamps its group with g_bOnlineEdit.
 */
#include "model/Effect_Data.h"

#include <algorithm>
#include <cstring>

#include "model/ChannelCurveState.h"
#include "model/CutPairRecord.h"
#include "model/Filter.h"
#include "model/Units.h"

namespace {
// Band i sits at i * ITEM_SIZE from the record's start; the crossover and name items follow at
// these offsets.
constexpr int XOVER_OFFSET = 120;
constexpr int NAME_OFFSET = 144;

// Device bytes of the eleven parameters.
constexpr int BALANCE = 128;
constexpr int DELAY_A = 129;
constexpr int LEVEL_A1 = 130;
constexpr int LEVEL_A2 = 131;
constexpr int VALUE_A = 134;
constexpr int TIME_B = 136;
constexpr int LEVEL_B1 = 137;
constexpr int VALUE_B = 138;
constexpr int LEVEL_B2 = 139;
constexpr int LEVEL_B3 = 140;
constexpr int DELAY_B = 143;

std::string PercentText(int v) { return std::to_string(v) + "%"; }
}  // namespace

CEffect_Data::CEffect_Data() {
  m_EQ.BuildEffectBands(2, 8, FREQ_MAX_HZ);
  // The block starts from its own values; the image's record as it is now
  // is what a later pack may overwrite.
  RememberImage();
}

CFilter* CEffect_Data::GetFilter(int i) {
  // Out-of-range indexes give nullptr; GetHighPass and GetLowPass pass that on when the EQ has
  // fewer than five filters, and the cut-pair helpers then do nothing.
  if (i < 0 || i >= m_EQ.GetSize()) return nullptr;
  return m_EQ.GetAt(i);
}

// ---- Record -------------------------------------------------------------------

void CEffect_Data::LoadFromDevice(const BYTE* r) {
  CCriticalSectionGuard lock(g_csModel);
  m_name.LoadFirst(r + NAME_OFFSET);
  m_nBalance = r[BALANCE];
  m_nDelayA = r[DELAY_A];
  m_nLevelA1 = r[LEVEL_A1];
  m_nLevelA2 = r[LEVEL_A2];
  m_nValueA = r[VALUE_A];
  m_nTimeB = r[TIME_B];
  m_nLevelB1 = r[LEVEL_B1];
  m_nValueB = r[VALUE_B];
  m_nLevelB2 = r[LEVEL_B2];
  m_nLevelB3 = r[LEVEL_B3];
  m_nDelayB = r[DELAY_B];
  // Cut filters load before the bands; both stay untouched when either is missing.
  LoadCutFilters(r + XOVER_OFFSET);
  const int bands = m_EQ.GetBandCount();
  // Only the bands GetBandCount reports are read.
  for (int i = 0; i < bands; ++i) m_EQ.SetBandRecord(BandRecord::FromBytes(r + i * ITEM_SIZE), i);
  // The block now stands for what it loaded; the image as it is now is what
  // a later pack may overwrite.
  RememberImage();
  // Cleared after the snapshot, so the next StoreToDevice writes unless a file changes the image
  // first.
  m_bEditedSinceSync = false;
}

void CEffect_Data::LoadCutFilters(const BYTE* item) { LoadCutPair(GetHighPass(), GetLowPass(), item); }

void CEffect_Data::StoreCutFilters(BYTE* item, BOOL bDisplayedFreqs) {
  StoreCutPair(GetHighPass(), GetLowPass(), item, bDisplayedFreqs);
}

// Bytes the record does not name here, such as 132 and 133, keep what the image held.
void CEffect_Data::WriteRecord(BYTE* r, BOOL bDisplayedFreqs) {
  m_name.Pack(r + NAME_OFFSET);
  // Each value keeps only its low byte, so 256 is stored as 0.
  r[BALANCE] = static_cast<BYTE>(m_nBalance);
  r[DELAY_A] = static_cast<BYTE>(m_nDelayA);
  r[LEVEL_A1] = static_cast<BYTE>(m_nLevelA1);
  r[LEVEL_A2] = static_cast<BYTE>(m_nLevelA2);
  r[VALUE_A] = static_cast<BYTE>(m_nValueA);
  r[TIME_B] = static_cast<BYTE>(m_nTimeB);
  r[LEVEL_B1] = static_cast<BYTE>(m_nLevelB1);
  r[VALUE_B] = static_cast<BYTE>(m_nValueB);
  r[LEVEL_B2] = static_cast<BYTE>(m_nLevelB2);
  r[LEVEL_B3] = static_cast<BYTE>(m_nLevelB3);
  r[DELAY_B] = static_cast<BYTE>(m_nDelayB);
  const int bands = m_EQ.GetBandCount();
  for (int i = 0; i < bands; ++i)
    (bDisplayedFreqs ? m_EQ.GetDisplayedBandRecord(i) : m_EQ.GetBandRecord(i)).ToBytes(r + i * ITEM_SIZE);
  StoreCutFilters(r + XOVER_OFFSET, bDisplayedFreqs);
}

// ImageChangedSinceSync compares the image's effect record against this copy byte by byte.
void CEffect_Data::RememberImage() { std::memcpy(m_abySynced.data(), g_CurPreset.abyEffect, EFFECT_RECORD_SIZE); }

bool CEffect_Data::ImageChangedSinceSync() const {
  return std::memcmp(m_abySynced.data(), g_CurPreset.abyEffect, EFFECT_RECORD_SIZE) != 0;
}

// A preset file loaded since the block last matched the image brought its
// own effect record: the block takes it instead of overwriting it, so a
// file loaded and saved again keeps its effect record.
void CEffect_Data::StoreToDevice(BOOL bDisplayedFreqs) {
  CCriticalSectionGuard lock(g_csModel);
  // Example: a preset file replaced abyEffect and nothing was edited, so memcmp differs and the
  // block takes the file's record; after any edit the block's values overwrite it.
  if (!m_bEditedSinceSync && ImageChangedSinceSync()) {
    LoadFromDevice(g_CurPreset.abyEffect);
    return;
  }
  WriteRecord(g_CurPreset.abyEffect, bDisplayedFreqs);
  // The snapshot is taken after writing, so the next store compares against what the block itself
  // wrote.
  RememberImage();
  m_bEditedSinceSync = false;
}

// Each filter's GlideDevFreq(value) stamps value only when its device frequency already matches;
// otherwise it takes one glide step and stamps 1.
void CEffect_Data::ResetStamps(int value) {
  CCriticalSectionGuard lock(g_csModel);
  m_nNameStamp = value;
  m_nGroupAStamp = value;
  m_nGroupBStamp = value;
  for (int i = 0; i < m_EQ.GetSize(); ++i) m_EQ.GetAt(i)->GlideDevFreq(value);
}

// ---- Parameters ---------------------------------------------------------------

BOOL CEffect_Data::SetName(const std::string& name) {
  CCriticalSectionGuard lock(g_csModel);
  // A name that does not fit leaves the stamp and the edit flag as they were.
  if (!m_name.Set(name)) return FALSE;
  // The stamp copies g_bOnlineEdit as it is at the edit; the edit flag is set either way, so a
  // later StoreToDevice writes the block.
  m_nNameStamp = g_bOnlineEdit;
  m_bEditedSinceSync = true;
  return TRUE;
}

// Shared by the five group-A setters: any one of them stamps the whole group; values are stored as
// given.
void CEffect_Data::SetGroupA(int& field, int v) {
  CCriticalSectionGuard lock(g_csModel);
  field = v;
  m_nGroupAStamp = g_bOnlineEdit;
  m_bEditedSinceSync = true;
}

// The same for the six group-B setters.
void CEffect_Data::SetGroupB(int& field, int v) {
  CCriticalSectionGuard lock(g_csModel);
  field = v;
  m_nGroupBStamp = g_bOnlineEdit;
  m_bEditedSinceSync = true;
}

// ---- Curve --------------------------------------------------------------------

void CEffect_Data::UpdateResponse() {
  CCriticalSectionGuard lock(g_csModel);
  // The curve takes its response from the EQ's filters as they are now.
  m_curve.TakeResponse(m_EQ);
}

void CEffect_Data::SetGraphSize(const CRect& plot) {
  CCriticalSectionGuard lock(g_csModel);
  // After the resize the response is taken again for the new plot.
  m_curve.SetGraphSize(plot, m_EQ);
  UpdateResponse();
}

// ---- Texts --------------------------------------------------------------------

std::string CEffect_Data::GetBalanceText() const {
  // Example: 20 reads R_80%, 100 reads OFF, 150 reads L_50%; anything above 195 gives an empty
  // text.
  if (m_nBalance <= 99) return "R_" + PercentText(100 - m_nBalance);
  if (m_nBalance == 100) return "OFF";
  if (m_nBalance <= 195) return "L_" + PercentText(m_nBalance - 100);
  return std::string();
}

// Each step is 2 ms, so the start value 84 reads 168ms.
std::string CEffect_Data::GetDelayAText() const { return std::to_string(2 * m_nDelayA) + "ms"; }
std::string CEffect_Data::GetLevelA1Text() const { return PercentText(m_nLevelA1); }
std::string CEffect_Data::GetLevelA2Text() const { return PercentText(m_nLevelA2); }
std::string CEffect_Data::GetLevelB1Text() const { return PercentText(m_nLevelB1); }
std::string CEffect_Data::GetLevelB2Text() const { return PercentText(m_nLevelB2); }
std::string CEffect_Data::GetLevelB3Text() const { return PercentText(m_nLevelB3); }
std::string CEffect_Data::GetValueAText() const { return std::to_string(m_nValueA); }
std::string CEffect_Data::GetValueBText() const { return std::to_string(m_nValueB); }
// Tenths of a second: the start value 18 reads 1.8s.
std::string CEffect_Data::GetTimeBText() const { return FormatDecimal(m_nTimeB / 10.0, 1) + "s"; }
std::string CEffect_Data::GetDelayBText() const { return std::to_string(m_nDelayB) + "ms"; }
