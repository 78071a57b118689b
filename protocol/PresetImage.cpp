/*
 * Maps a frame's record type and channel to byte positions inside a preset image. RecordOffset and
 * RecordSize give the layout, and Record and Item turn it into pointers after range checks.
 * Anything out of range yields null, so numbers taken from the device can be passed straight in.
 */
#include "protocol/PresetImage.h"

#include <cstring>

int RecordOffset(int type, int channel) {
  switch (type) {
    case RECORD_TYPE_MIC: return channel == 0 ? MIC_RECORD_OFFSET : -1;
    case RECORD_TYPE_EFFECT: return EFFECT_RECORD_OFFSET;  // one effect block; the channel is not used
    case RECORD_TYPE_MUSIC:
      // Example: music channel 2 starts at 296 + 2*288 = 872, while channel 6 or -1 gives -1.
      return (channel >= 0 && channel < MUSIC_CHANNEL_COUNT) ? MUSIC_RECORD_OFFSET + channel * MUSIC_RECORD_SIZE : -1;
    case RECORD_TYPE_OUTPUT:
      return (channel >= 0 && channel < OUT_CHANNEL_COUNT) ? OUT_RECORD_OFFSET + channel * OUT_RECORD_SIZE : -1;
    default: return -1;
  }
}

int RecordSize(int type) {
  switch (type) {
    case RECORD_TYPE_MIC: return MIC_RECORD_SIZE;
    case RECORD_TYPE_EFFECT: return EFFECT_RECORD_SIZE;
    case RECORD_TYPE_MUSIC: return MUSIC_RECORD_SIZE;
    case RECORD_TYPE_OUTPUT: return OUT_RECORD_SIZE;
    default: return 0;
  }
}

// Items are whole 8-byte pieces: music 288/8 = 36, output 37, mic 14, effect 19. An unknown type
// gives 0, so every item index fails for it.
int RecordItemCount(int type) { return RecordSize(type) / ITEM_SIZE; }

BYTE* PresetImage::Record(int type, int channel) {
  int offset = RecordOffset(type, channel);
  return offset < 0 ? nullptr : Bytes() + offset;
}

const BYTE* PresetImage::Record(int type, int channel) const {
  int offset = RecordOffset(type, channel);
  return offset < 0 ? nullptr : Bytes() + offset;
}

BYTE* PresetImage::Item(int type, int channel, int item) {
  BYTE* record = Record(type, channel);
  // The item limit depends on the type alone, so item 36 exists for an output record but not for a
  // music record.
  if (!record || item < 0 || item >= RecordItemCount(type)) return nullptr;
  return record + item * ITEM_SIZE;
}

const BYTE* PresetImage::Item(int type, int channel, int item) const {
  const BYTE* record = Record(type, channel);
  if (!record || item < 0 || item >= RecordItemCount(type)) return nullptr;
  return record + item * ITEM_SIZE;
}

// Zeroes all 4392 bytes, the name included.
void PresetImage::Clear() { std::memset(Bytes(), 0, PRESET_IMAGE_SIZE); }
