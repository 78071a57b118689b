// The root of the parameter model: the effect block and the microphone,
// music and output lists. It unpacks the current preset image into every
// channel, packs them all back, and runs the sync pass (GetNextChange) that
// the I/O thread calls whenever its send queue is empty: one pending system
// write or stamped item per call, as a ready frame, else the idle poll.
//
// Threads: the sync pass runs on the I/O thread with g_csSendQueue held and
// takes g_csModel for its whole pass; every other method takes g_csModel
// too, so UI-thread edits and the pass never interleave. Lock order is
// g_csSendQueue, then g_csModel. Nothing here waits on another thread:
// notices to the view are posted. The pass reads and clears the pending
// flags (g_bMasterPending, g_bModePending, g_bNameChanged, g_bPresetDirty)
// and writes g_strPresetName, g_SysData byte 24 and the image name with
// g_csSendQueue held: UI code sets those under g_csSendQueue too.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "protocol/SendData.h"
#include "model/DataDefine.h"
#include "model/Effect_Data.h"
#include "model/GraphTypes.h"
#include "model/KTV_MicRoute.h"
#include "model/KTV_MusicRoute.h"
#include "model/KTV_OutRoute.h"
#include "platform/WinTypes.h"

class CKTV_Data {
public:
  // Presets whose data carries the effect record (the working preset and the
  // sixth stored one); -1 is what file loads pass.
  static constexpr int PRESET_NONE = -1;

  // Builds the effect block and all channels, then InitLinkTable. Runs after
  // InitDeviceData: the outputs take their roles from the role bytes.
  CKTV_Data();
  // Unregisters the outputs from g_pOutChannel.
  ~CKTV_Data();
  CKTV_Data(const CKTV_Data&) = delete;
  CKTV_Data& operator=(const CKTV_Data&) = delete;

  // ---- Channels (null for an index outside the list) ----------------------
  CEffect_Data* GetEffectData() { return &m_EffectData; }
  CMIC_InData* GetMicData(int i) { return m_MicRoute.GetAt(i); }
  CMusic_InData* GetMusicData(int i) { return m_MusicRoute.GetAt(i); }
  CKTV_OutData* GetOutData(int i) { return m_OutRoute.GetAt(i); }
  CKTV_MicRoute& GetMicRoute() { return m_MicRoute; }
  CKTV_MusicRoute& GetMusicRoute() { return m_MusicRoute; }
  CKTV_OutRoute& GetOutRoute() { return m_OutRoute; }

  // ---- Image ----------------------------------------------------------------
  // Unpacks an image into the model without stamping. The effect block is
  // loaded only for preset 0 or 6 (device data of the working preset or of
  // the sixth stored one); file loads pass PRESET_NONE and keep the effect
  // block. Preset 0-6 means the device's current preset has been read: the
  // sync pass may send from then on (SetCurrentLoaded). Bytes the channels
  // only carry stay where they are in g_CurPreset, so callers load from it.
  void LoadImage(const PresetImage* image, int preset);
  // Packs every channel into g_CurPreset; sends nothing. Saves pass TRUE so
  // files keep the displayed frequencies rather than a glide step.
  void PackImage(BOOL bDisplayedFreqs = FALSE);

  // ---- Link state -------------------------------------------------------------
  // Every connect and close: clears every change stamp (a band still gliding
  // included: its device frequency takes the displayed one, since the device
  // is read again before anything is written), g_bPresetDirty,
  // g_bNameChanged and g_bModePending; g_bMasterPending = masterPending.
  // Until the current preset has been loaded again the sync pass yields only
  // the idle poll, so nothing stale reaches a freshly connected device.
  void ResetChangeStamps(int masterPending);
  // A read of a preset is about to replace the channels: their change
  // stamps (a band still gliding included) are dropped, so no edit of the
  // preset the read replaces goes out after it. The pending system flags stay.
  void DropChannelEdits();
  // The gate of the sync pass. LoadImage with device data opens it; a view
  // that queues a preset read may close it until the data is loaded.
  void SetCurrentLoaded(BOOL loaded);
  BOOL IsCurrentLoaded() const;

  // ---- Output links and curves ------------------------------------------------
  // Every output alone in its group, registered in g_pOutChannel; g_bLinkLR = 0.
  void InitLinkTable();
  void SetOutCurveRect(const CRect& rect);
  void SetMusicCurveRect(const CRect& rect);
  // The crossovers of the eight outputs into g_OutXover for the output-map
  // file: the displayed frequencies the user set, not a glide step.
  void GetOutCrossovers();

  // ---- Sync pass --------------------------------------------------------------
  // The next frame to send (the caller's send queue owns it); never null.
  // Order: master block, mode block, a changed preset name, the "Custom"
  // name rule while the image is dirty, music channels 0-5 (basic, noise
  // gate, first stamped band), outputs 0-7 (name, basic, crossover,
  // compressor, limiter, first stamped band), else the idle poll.
  std::unique_ptr<CSendData> GetNextChange();
  // The sync pass in the form the view's I/O thread takes it.
  std::function<std::unique_ptr<CSendData>()> MakeChangeSource() {
    return [this] { return GetNextChange(); };
  }
  // The image name the name rule read last.
  std::string GetLastPresetName() const;

private:
  void ClearAllStamps();
  std::unique_ptr<CSendData> NextSystemWrite();
  std::unique_ptr<CSendData> NextNameWrite();
  std::unique_ptr<CSendData> NextMusicItem(CMusic_InData& music);
  std::unique_ptr<CSendData> NextOutputItem(CKTV_OutData& out);
  std::unique_ptr<CSendData> PresetNameWrite();
  void WriteCustomName();

  CEffect_Data m_EffectData;
  CKTV_MicRoute m_MicRoute;
  CKTV_MusicRoute m_MusicRoute;
  CKTV_OutRoute m_OutRoute;
  std::string m_strLastPresetName;
  BOOL m_bCurrentLoaded = FALSE;
};
