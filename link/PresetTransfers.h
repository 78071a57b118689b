// Whole-preset transfers between the program and the device, each queued as
// one batch under g_csSendQueue with progress positions and the pass of the
// action that sends it (a file load, a store, a stored preset's read, the
// stored presets read for an all-presets file, a channel sent whole), and
// the preset manager's device side. The view owns one; message boxes are
// shown only after the lock is released.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "link/DoorPass.h"
#include "platform/WinTypes.h"

class CLinkView;
class CSendData;

class CPresetTransfers {
public:
  explicit CPresetTransfers(CLinkView& view);
  CPresetTransfers(const CPresetTransfers&) = delete;
  CPresetTransfers& operator=(const CPresetTransfers&) = delete;

  // Every stored preset read from the device for an all-presets file (its
  // path asked first); FALSE when nothing was queued.
  BOOL ReadAllPresetsToFile();
  // One music input, or some outputs, as whole blocks, each switched off
  // meanwhile, with the pass of the action that sends them whole.
  void SendMusicChannel(const CDoorPass& pass, int channel);
  void SendOutputChannels(const CDoorPass& pass, const std::vector<int>& channels);

  // The preset manager's device side (machine presets 1-6).
  // Load: the stored name becomes the working one and the preset is read.
  void LoadMachinePreset(int preset);
  // Save as: checks the name (messages shown), then, only while a device is
  // connected (else the connection-failure message) and its data are in
  // (else a message that they are being read), stores it and writes
  // the working preset as stored preset `preset`. TRUE when the name was taken.
  BOOL StoreMachinePreset(int preset, const std::string& name);
  // Delete: with `ask`, the Yes/No question first; TRUE when the name was cleared.
  BOOL DeleteMachinePreset(int preset, BOOL ask);

  // After a file load, holding g_csSendQueue: the transfer of what was
  // loaded (single preset: the working preset; all presets: everything).
  void SendLoadedPresetData(const CDoorPass& pass, int kind);
  // A stored preset read into the working one, which takes `name`, in the
  // hold that queues the read, so no sync pass sees the new name on an
  // image still dirty. Framed by the master switch; the name then goes to
  // the working preset.
  void ReadStoredPreset(const CDoorPass& pass, int preset, const BYTE* name);
  // A whole-preset batch with progress positions: a `packed` write stores
  // the working preset as stored preset `preset`, which stays the current
  // one (its batch sends the working name too). Takes g_csSendQueue, so a
  // caller may change the names in the same hold.
  void QueuePresetWrite(const CDoorPass& pass, int preset, BOOL packed);
  // Every preset of an all-presets file, the system blocks with them.
  void QueueAllPresetsWrite(const CDoorPass& pass);
  // The name of `preset`, the working preset made current (0) and the
  // current preset number.
  void QueuePresetName(const CDoorPass& pass, int preset);

private:
  // Gives the record the next progress position and queues it.
  void QueueCounted(const CDoorPass& pass, std::unique_ptr<CSendData> record);
  void StartTransferDisplay();
  // Output `channel` as one block, switched off meanwhile; caller holds g_csSendQueue.
  void QueueOutputChannel(const CDoorPass& pass, int channel);

  CLinkView& m_view;
};
