// The microphone list of the model root: one channel, "Mic 1". The list
// creates its channel when it is built and owns it for its whole life.
#pragma once

#include <memory>
#include <vector>

#include "model/MIC_InData.h"
#include "platform/WinTypes.h"

class CKTV_MicRoute {
public:
  static constexpr int CHANNEL_COUNT = 1;

  CKTV_MicRoute();
  CKTV_MicRoute(const CKTV_MicRoute&) = delete;
  CKTV_MicRoute& operator=(const CKTV_MicRoute&) = delete;

  int GetSize() const { return static_cast<int>(m_apChannels.size()); }
  // Null for an index outside the list (device and file bytes reach here).
  CMIC_InData* GetAt(int i);
  const CMIC_InData* GetAt(int i) const;

  // Unpacks channel i from its record bytes (no stamps).
  void LoadChannel(int i, const BYTE* record);
  void ResetStamps(int value);

private:
  void CreateChannels();

  std::vector<std::unique_ptr<CMIC_InData>> m_apChannels;
};
