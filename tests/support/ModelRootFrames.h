// Helpers of the model-root suites: a fixture that builds the model root on
// fresh device data, and a decoder of the frames the sync pass returns.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "protocol/SendData.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "platform/RecordingTarget.h"

// One request frame taken apart.
struct ModelRootFrame {
  BYTE command = 0;
  BYTE preset = 0;
  BYTE type = 0;
  BYTE channel = 0;  // or system sub-type
  BYTE item = 0;
  BYTE link = 0;
  std::vector<BYTE> payload;
  bool wellFormed = false;  // sync, length, check byte and trailer agree

  bool IsIdlePoll() const;
  bool IsSystemWrite(int subType) const;
  bool IsItem(int type, int channel, int item) const;
  // Device frequency of a band item (payload bytes 0-1).
  int BandFreq() const;
  int BandGainField() const;
  std::string Describe() const;
};

ModelRootFrame ModelRootDecode(const CSendData* data);

// Fresh device data, a recording main view and a new model root. The image
// name reads "Custom" as the working preset's, so the name rule stays quiet
// unless a test changes that.
class ModelRootWorld {
public:
  ModelRootWorld();
  ~ModelRootWorld();
  ModelRootWorld(const ModelRootWorld&) = delete;
  ModelRootWorld& operator=(const ModelRootWorld&) = delete;

  CKTV_Data& Data() { return *m_pData; }
  CRecordingTarget& View() { return m_view; }

  // The device's current preset as the view loads it after a read, then
  // online editing as the view sets it.
  void LoadCurrentAndGoOnline(int preset = 0);
  void SetImageName(const std::string& name);

  ModelRootFrame Next();
  // Frames up to (not including) the first idle poll; at most `limit`.
  std::vector<ModelRootFrame> DrainToIdle(int limit = 400);

private:
  CRecordingTarget m_view;
  std::unique_ptr<CKTV_Data> m_pData;
};

// Resets every global the sync pass reads.
void ModelRootResetGlobals();
