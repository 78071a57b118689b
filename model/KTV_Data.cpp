#include "model/KTV_Data.h"

#include <algorithm>

#include "model/FrameBuilders.h"
#include "protocol/WireFrame.h"
#include "model/Filter.h"
#include "model/FixedText.h"
#include "model/KTVEQ.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"

namespace {

constexpr int EFFECT_PRESET_WORKING = 0;
constexpr int EFFECT_PRESET_LAST_STORED = STORED_PRESET_COUNT;

BOOL IsDevicePreset(int preset) { return preset >= 0 && preset <= STORED_PRESET_COUNT; }

// A band still gliding would stay stamped through a plain reset: it ends
// its glide here instead, and the device is read again before any write.
void EndGlides(CKTVEQ& eq) {
  for (int i = 0; i < eq.GetSize(); ++i) {
    CFilter* f = eq.GetAt(i);
    f->SetDevFreq(f->GetFreq());
  }
  eq.ClearStamps();
}

std::unique_ptr<CSendData> IdlePoll() { return BuildItemWriteFrame(FRAME_TYPE_IDLE_POLL, 0, 0); }

// The first stamped band of an EQ (bands only, never the cut filters); the
// sync pass holds g_csModel.
int FirstStampedBand(CKTVEQ& eq) {
  const int bands = std::min(EQ_BAND_COUNT, eq.GetBandCount());
  for (int b = 0; b < bands; ++b) {
    if (eq.GetAt(b)->GetStampHeld()) return b;
  }
  return -1;
}

}  // namespace

CKTV_Data::CKTV_Data() { InitLinkTable(); }

CKTV_Data::~CKTV_Data() {
  CCriticalSectionGuard lock(g_csModel);
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (g_pOutChannel[i] == m_OutRoute.GetAt(i)) g_pOutChannel[i] = nullptr;
  }
}

// ---- Image ------------------------------------------------------------------

void CKTV_Data::LoadImage(const PresetImage* image, int preset) {
  if (image == nullptr) return;
  CCriticalSectionGuard lock(g_csModel);
  if (preset == EFFECT_PRESET_WORKING || preset == EFFECT_PRESET_LAST_STORED) {
    m_EffectData.LoadFromDevice(image->abyEffect);
  }
  m_MicRoute.LoadChannel(0, image->abyMic);
  for (int i = 0; i < m_MusicRoute.GetSize(); ++i) m_MusicRoute.LoadChannel(i, image->abyMusic[i]);
  for (int j = 0; j < m_OutRoute.GetSize(); ++j) m_OutRoute.LoadChannel(j, image->abyOut[j]);
  if (IsDevicePreset(preset)) m_bCurrentLoaded = TRUE;
}

void CKTV_Data::PackImage(BOOL bDisplayedFreqs) {
  CCriticalSectionGuard lock(g_csModel);
  m_EffectData.StoreToDevice(bDisplayedFreqs);
  for (int i = 0; i < m_MicRoute.GetSize(); ++i) m_MicRoute.GetAt(i)->PackRecord(bDisplayedFreqs);
  for (int i = 0; i < m_MusicRoute.GetSize(); ++i) m_MusicRoute.GetAt(i)->PackRecord(bDisplayedFreqs);
  for (int j = 0; j < m_OutRoute.GetSize(); ++j) m_OutRoute.GetAt(j)->PackRecord(bDisplayedFreqs);
}

// ---- Link state -------------------------------------------------------------------

void CKTV_Data::ClearAllStamps() {
  EndGlides(m_EffectData.GetEQ());
  m_EffectData.ResetStamps(0);
  for (int i = 0; i < m_MicRoute.GetSize(); ++i) EndGlides(m_MicRoute.GetAt(i)->GetEQ());
  m_MicRoute.ResetStamps(0);
  for (int i = 0; i < m_MusicRoute.GetSize(); ++i) EndGlides(m_MusicRoute.GetAt(i)->GetEQ());
  m_MusicRoute.ResetStamps(0);
  for (int j = 0; j < m_OutRoute.GetSize(); ++j) EndGlides(m_OutRoute.GetAt(j)->GetEQ());
  m_OutRoute.ResetStamps(0);
}

void CKTV_Data::ResetChangeStamps(int masterPending) {
  CCriticalSectionGuard lock(g_csModel);
  ClearAllStamps();
  g_bMasterPending = masterPending;
  g_bModePending = 0;
  g_bPresetDirty = 0;
  g_bNameChanged = 0;
  m_bCurrentLoaded = FALSE;
}

void CKTV_Data::DropChannelEdits() {
  CCriticalSectionGuard lock(g_csModel);
  ClearAllStamps();
}

void CKTV_Data::SetCurrentLoaded(BOOL loaded) {
  CCriticalSectionGuard lock(g_csModel);
  m_bCurrentLoaded = loaded ? TRUE : FALSE;
}

BOOL CKTV_Data::IsCurrentLoaded() const {
  CCriticalSectionGuard lock(g_csModel);
  return m_bCurrentLoaded;
}

// ---- Output links and curves --------------------------------------------------------

void CKTV_Data::InitLinkTable() {
  CCriticalSectionGuard lock(g_csModel);
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    g_nOutLinkGroup[i] = i;
    g_pOutChannel[i] = m_OutRoute.GetAt(i);
  }
  g_bLinkLR = 0;
}

void CKTV_Data::SetOutCurveRect(const CRect& rect) {
  CCriticalSectionGuard lock(g_csModel);
  for (int j = 0; j < m_OutRoute.GetSize(); ++j) m_OutRoute.GetAt(j)->SetCurveRect(rect);
}

void CKTV_Data::SetMusicCurveRect(const CRect& rect) {
  CCriticalSectionGuard lock(g_csModel);
  for (int i = 0; i < m_MusicRoute.GetSize(); ++i) m_MusicRoute.GetAt(i)->SetCurveRect(rect);
}

void CKTV_Data::GetOutCrossovers() {
  CCriticalSectionGuard lock(g_csModel);
  for (int j = 0; j < OUT_CHANNEL_COUNT && j < m_OutRoute.GetSize(); ++j) {
    g_OutXover[j] = m_OutRoute.GetAt(j)->GetDisplayedCrossover();
  }
}

// ---- Sync pass ------------------------------------------------------------------------

std::unique_ptr<CSendData> CKTV_Data::GetNextChange() {
  CCriticalSectionGuard lock(g_csModel);
  // Nothing is written to a device before its current preset has been read.
  if (!m_bCurrentLoaded) return IdlePoll();

  std::unique_ptr<CSendData> frame = NextSystemWrite();
  if (!frame) frame = NextNameWrite();
  for (int i = 0; !frame && i < m_MusicRoute.GetSize(); ++i) frame = NextMusicItem(*m_MusicRoute.GetAt(i));
  for (int j = 0; !frame && j < m_OutRoute.GetSize(); ++j) frame = NextOutputItem(*m_OutRoute.GetAt(j));
  if (!frame) frame = IdlePoll();
  return frame;
}

std::unique_ptr<CSendData> CKTV_Data::NextSystemWrite() {
  if (g_bMasterPending) {
    g_bMasterPending = 0;
    return BuildSystemWriteFrame(SYS_SUB_BLOCK_B, 0);
  }
  if (g_bModePending) {
    g_bModePending = 0;
    return BuildSystemWriteFrame(SYS_SUB_BLOCK_A, 0);
  }
  return nullptr;
}

std::unique_ptr<CSendData> CKTV_Data::PresetNameWrite() { return BuildSystemWriteFrame(SYS_SUB_PRESET_NAME, 0); }

void CKTV_Data::WriteCustomName() {
  // The I/O thread never shows a message: the plain field writer.
  WriteTextField(g_CurPreset.abyName, PRESET_NAME_SIZE, g_strDefaultPresetName);
}

// Once part of the image has been sent, the working preset is no longer the
// one that was loaded: it becomes "Custom" and the view is told (posted, so
// this thread never waits for the UI). Until the view has handled the notice
// (it sets g_bNameChanged) the notice and the name write repeat.
std::unique_ptr<CSendData> CKTV_Data::NextNameWrite() {
  if (g_bNameChanged) {
    g_SysData[SYS_CUR_PRESET] = 0;
    g_bNameChanged = 0;
    return PresetNameWrite();
  }
  if (!g_bPresetDirty) return nullptr;

  m_strLastPresetName = BytesToString(g_CurPreset.abyName, PRESET_NAME_SIZE);
  if (m_strLastPresetName != g_strDefaultPresetName) {
    WriteCustomName();
  } else if (g_SysData[SYS_CUR_PRESET] == 0) {
    if (g_strPresetName == g_strDefaultPresetName) return nullptr;
    g_strPresetName = g_strDefaultPresetName;
    WriteCustomName();
  }
  // With a stored preset's number still set, only the notice and the name
  // write repeat: the view's answer clears the number (above).
  PostMessage(g_pMainView, WM_PRESET_CUSTOM, 0, 0);
  return PresetNameWrite();
}

std::unique_ptr<CSendData> CKTV_Data::NextMusicItem(CMusic_InData& music) {
  if (music.GetBasicStamp()) {
    music.SetBasicStamp(0);
    g_bPresetDirty = 1;
    return music.PackBasic(TRUE);
  }
  if (music.GetNoiseGateStamp()) {
    music.SetNoiseGateStamp(0);
    g_bPresetDirty = 1;
    return music.PackNoiseGate(TRUE);
  }
  const int band = FirstStampedBand(music.GetEQ());
  if (band < 0) return nullptr;
  CFilter* f = music.GetEQ().GetAt(band);
  f->GlideDevFreq(0);
  g_bPresetDirty = 1;
  return music.PackBand(band, f->GetItemId());
}

std::unique_ptr<CSendData> CKTV_Data::NextOutputItem(CKTV_OutData& out) {
  if (out.GetNameStamp()) {
    out.SetNameStamp(0);
    g_bPresetDirty = 1;
    return out.SendName();
  }
  if (out.GetBasicStamp()) {
    out.SetBasicStamp(0);
    g_bPresetDirty = 1;
    return out.PackBasic(TRUE);
  }
  if (out.GlideCrossover()) {
    g_bPresetDirty = 1;
    return out.PackCrossover(TRUE);
  }
  if (out.GetCompStamp()) {
    g_bPresetDirty = 1;
    out.SetCompStamp(0);
    return out.PackCompressor(TRUE);
  }
  if (out.GetLimiterStamp()) {
    g_bPresetDirty = 1;
    out.SetLimiterStamp(0);
    return out.PackLimiter(TRUE);
  }
  const int band = FirstStampedBand(out.GetEQ());
  if (band < 0) return nullptr;
  CFilter* f = out.GetEQ().GetAt(band);
  f->GlideDevFreq(0);
  g_bPresetDirty = 1;
  return out.SendBand(band, f->GetItemId());
}

std::string CKTV_Data::GetLastPresetName() const {
  CCriticalSectionGuard lock(g_csModel);
  return m_strLastPresetName;
}
