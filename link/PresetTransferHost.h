// What the whole-preset transfers ask of the view that owns them: the model
// they pack, the displays a batch shows, the program's boxes, and the
// program's side of a stored preset's read. Window thread; never under
// g_csSendQueue unless a method says so.
#pragma once

#include <string>

#include "platform/WinTypes.h"

class CKTV_Data;

class IPresetTransferHost {
public:
  virtual ~IPresetTransferHost() = default;
  // The model root the transfers pack and switch (null before one is set).
  virtual CKTV_Data* GetModelRoot() const = 0;
  // The view's own progress bar: range 0..upper, position 0 (a transfer's
  // batch of `upper` records, or a loaded update file's steps).
  virtual void SetViewProgressRange(int upper) = 0;
  // The transfer-progress dialog, owned by the open dialog (TRUE: if any)
  // or by the view.
  virtual void ShowTransferProgress(BOOL ownedByDialog) = 0;
  // An input choice was just queued: the status notices already posted were
  // read before the device heard it and are dropped. Caller may hold
  // g_csSendQueue.
  virtual void FlushDeviceStatus() = 0;
  // No device: the link's failure message (nothing for a link never tried);
  // with `saying`, a box that no device is connected then.
  virtual void TellNoDevice(bool saying) = 0;
  // The program's box in its language (an answer for a question).
  virtual int AskPerson(const std::string& text, UINT type) = 0;
  // The all-presets file's path, asked (into g_strAllPresetsPath).
  virtual BOOL AskAllPresetsPath() = 0;
  // The working preset's name on the form.
  virtual void ShowPresetNameText(const std::string& display) = 0;
  // A stored preset's read begins: what the program holds is kept aside,
  // the working preset takes `name` and the image waits for the read; then
  // the preset's block reads are queued, counted (the last one ends the
  // read). Caller holds g_csSendQueue.
  virtual void BeginStoredPresetRead(int preset, const BYTE* name) = 0;
  virtual void QueueBlockReads(int preset) = 0;
};
