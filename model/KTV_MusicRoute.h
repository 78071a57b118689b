// The music list of the model root: "Music 1" to "Music 6", each with its
// curve colour and a 31-band EQ. The list creates its channels when it is
// built and owns them for its whole life.
#pragma once

#include <memory>
#include <vector>

#include "model/Music_InData.h"
#include "platform/WinTypes.h"

class CKTV_MusicRoute {
public:
  static constexpr int CHANNEL_COUNT = MUSIC_CHANNEL_COUNT;
  static constexpr int FIRST_CHANNEL_GAIN = 450;  // "Music 1" starts louder

  CKTV_MusicRoute();
  CKTV_MusicRoute(const CKTV_MusicRoute&) = delete;
  CKTV_MusicRoute& operator=(const CKTV_MusicRoute&) = delete;

  int GetSize() const { return static_cast<int>(m_apChannels.size()); }
  // Null for an index outside the list (device and file bytes reach here).
  CMusic_InData* GetAt(int i);
  const CMusic_InData* GetAt(int i) const;

  // Unpacks channel i from its record bytes (no stamps).
  void LoadChannel(int i, const BYTE* record);
  void ResetStamps(int value);

private:
  void CreateChannels();

  std::vector<std::unique_ptr<CMusic_InData>> m_apChannels;
};
