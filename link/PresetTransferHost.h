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
  virtual CKTV_Data* TransferModel() const = 0;
  // The view's own bar follows a batch of `count` records (range 0..count).
  virtual void SetTransferBar(int count) = 0;
  // The transfer dialog shows, owned by the open dialog if any.
  virtual void ShowTransferDialog() = 0;
  // An input choice was just queued: the status notices already posted were
  // read before the device heard it. Caller holds g_csSendQueue.
  virtual void DropPostedDeviceStatus() = 0;
  // No device: the link's failure message (nothing for a link never tried);
  // with `saying`, a box that no device is connected then.
  virtual void TellNoDevice(bool saying) = 0;
  // The program's box in its language (an answer for a question).
  virtual int AskPerson(const std::string& text, UINT type) = 0;
  // The all-presets file's path, asked (into g_strAllPresetsPath).
  virtual BOOL AskAllPresetsPath() = 0;
  // The working preset's name on the form.
  virtual void ShowWorkingName(const std::string& name) = 0;
  // A stored preset's read begins: what the program holds is kept aside,
  // the working preset takes `name` and the image waits for the read; then
  // the preset's block reads are queued, counted. Caller holds g_csSendQueue.
  virtual void BeginStoredPresetRead(int preset, const BYTE* name) = 0;
  virtual void QueueStoredPresetBlocks(int preset) = 0;
};
