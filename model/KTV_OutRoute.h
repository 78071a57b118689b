// The output list of the model root: eight outputs, each with its name,
// curve colour, 31-band EQ with high-pass and low-pass, its speaker role's
// crossover and its channel index. Outputs take their roles from the role
// bytes, so the list is built after the device data defaults exist.
#pragma once

#include <memory>
#include <vector>

#include "model/KTV_OutData.h"
#include "platform/WinTypes.h"

class CKTV_OutRoute {
public:
  static constexpr int CHANNEL_COUNT = OUT_CHANNEL_COUNT;

  CKTV_OutRoute();
  CKTV_OutRoute(const CKTV_OutRoute&) = delete;
  CKTV_OutRoute& operator=(const CKTV_OutRoute&) = delete;

  int GetSize() const { return static_cast<int>(m_apChannels.size()); }
  // Null for an index outside the list (device and file bytes reach here).
  CKTV_OutData* GetAt(int i);
  const CKTV_OutData* GetAt(int i) const;

  // Unpacks channel i from its record bytes (no stamps).
  void LoadChannel(int i, const BYTE* record);
  void ResetStamps(int value);

private:
  void CreateChannels();

  std::vector<std::unique_ptr<CKTV_OutData>> m_apChannels;
};
