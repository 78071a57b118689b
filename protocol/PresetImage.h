// One preset as the device keeps it: the image layout, its channel records
// and the 8-byte items inside them. Frames carry these bytes unchanged, so
// every offset here is part of the device protocol.
#pragma once

#include <cstddef>

#include "platform/WinTypes.h"

constexpr int ITEM_SIZE = 8;
constexpr int EQ_BAND_COUNT = 31;  // band items 0-30 of music and output records

constexpr int PRESET_IMAGE_SIZE = 4392;
constexpr int PRESET_NAME_OFFSET = 0;
constexpr int PRESET_NAME_SIZE = 16;
constexpr int PRESET_RESERVED_OFFSET = 16;
constexpr int PRESET_RESERVED_SIZE = 16;

constexpr int EFFECT_RECORD_OFFSET = 32;
constexpr int EFFECT_RECORD_SIZE = 152;
constexpr int EFFECT_ITEM_COUNT = 19;

constexpr int MIC_RECORD_OFFSET = 184;
constexpr int MIC_RECORD_SIZE = 112;
constexpr int MIC_ITEM_COUNT = 14;
constexpr int MIC_BAND_COUNT = 9;
constexpr int MIC_CROSSOVER_ITEM = 10;

constexpr int MUSIC_CHANNEL_COUNT = 6;
constexpr int MUSIC_RECORD_OFFSET = 296;
constexpr int MUSIC_RECORD_SIZE = 288;
constexpr int MUSIC_ITEM_COUNT = 36;

constexpr int OUT_CHANNEL_COUNT = 8;
constexpr int OUT_RECORD_OFFSET = 2024;
constexpr int OUT_RECORD_SIZE = 296;
constexpr int OUT_ITEM_COUNT = 37;

// Fixed items following the 31 bands (numbers travel in item frames).
constexpr int ITEM_BASIC = 31;
constexpr int ITEM_CROSSOVER = 32;
constexpr int OUT_ITEM_RESERVED = 33;
constexpr int OUT_ITEM_COMPRESSOR = 34;
constexpr int OUT_ITEM_LIMITER = 35;
constexpr int OUT_ITEM_NAME = 36;

// Record type numbers of item and block frames.
constexpr int RECORD_TYPE_MIC = 1;
constexpr int RECORD_TYPE_EFFECT = 2;
constexpr int RECORD_TYPE_MUSIC = 3;
constexpr int RECORD_TYPE_OUTPUT = 4;
// Whether a frame's type is one of a channel record's (the blocks a preset holds).
constexpr bool IsRecordType(int type) { return type >= RECORD_TYPE_MIC && type <= RECORD_TYPE_OUTPUT; }

constexpr int STORED_PRESET_COUNT = 6;

// Whether `preset` names one of the device's stored presets (1 to 6).
constexpr bool IsStoredPreset(int preset) { return preset >= 1 && preset <= STORED_PRESET_COUNT; }
constexpr int CHANNEL_NAME_SIZE = 8;

// Byte offset of item k of a channel record inside a preset image.
constexpr int MusicItemOffset(int channel, int item) {
  return MUSIC_RECORD_OFFSET + channel * MUSIC_RECORD_SIZE + item * ITEM_SIZE;
}
constexpr int OutItemOffset(int channel, int item) {
  return OUT_RECORD_OFFSET + channel * OUT_RECORD_SIZE + item * ITEM_SIZE;
}
constexpr int MicItemOffset(int item) { return MIC_RECORD_OFFSET + item * ITEM_SIZE; }
constexpr int EffectItemOffset(int item) { return EFFECT_RECORD_OFFSET + item * ITEM_SIZE; }

// Offset and size of a channel record by frame type; -1 / 0 for a type or
// channel that does not exist, so device bytes never index past the image.
int RecordOffset(int type, int channel);
int RecordSize(int type);
int RecordItemCount(int type);

// 4392 bytes, little-endian, no padding.
struct PresetImage {
  BYTE abyName[PRESET_NAME_SIZE];
  BYTE abyReserved[PRESET_RESERVED_SIZE];
  BYTE abyEffect[EFFECT_RECORD_SIZE];
  BYTE abyMic[MIC_RECORD_SIZE];
  BYTE abyMusic[MUSIC_CHANNEL_COUNT][MUSIC_RECORD_SIZE];
  BYTE abyOut[OUT_CHANNEL_COUNT][OUT_RECORD_SIZE];

  BYTE* Bytes() { return reinterpret_cast<BYTE*>(this); }
  const BYTE* Bytes() const { return reinterpret_cast<const BYTE*>(this); }

  // The record of a frame type and channel, or nullptr when out of range.
  BYTE* Record(int type, int channel);
  const BYTE* Record(int type, int channel) const;
  // Item k of that record, or nullptr when the item does not exist.
  BYTE* Item(int type, int channel, int item);
  const BYTE* Item(int type, int channel, int item) const;

  void Clear();
};
static_assert(sizeof(PresetImage) == PRESET_IMAGE_SIZE, "preset image must be byte exact");
static_assert(offsetof(PresetImage, abyEffect) == EFFECT_RECORD_OFFSET);
static_assert(offsetof(PresetImage, abyMic) == MIC_RECORD_OFFSET);
static_assert(offsetof(PresetImage, abyMusic) == MUSIC_RECORD_OFFSET);
static_assert(offsetof(PresetImage, abyOut) == OUT_RECORD_OFFSET);
