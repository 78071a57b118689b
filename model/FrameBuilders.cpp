/*
 * Assembles device write frames. Each builder makes a header with RequestHeader, takes its payload
 * from g_CurPreset, a stored g_Presets entry, g_SysData or g_ModeData, and passes both to
 * MakeSendData. Preset 0 means the current image; stored presets map to g_Presets[preset - 1].
 * Channel and preset values are checked against the header's byte range before any lookup. A
 * missing record, an unknown preset or an unhandled sub-type gives null.
 */
#include "model/FrameBuilders.h"

#include <cstring>

#include "model/DataDefine.h"
#include "model/SpeakerRoles.h"

namespace {

bool FitsByte(int v) { return v >= 0 && v <= 0xFF; }
bool IsPresetNumber(int preset) { return preset >= 0 && preset <= STORED_PRESET_COUNT; }

// Bytes a block write carries: the effect sends only the first 96 of its 152.
int BlockPayloadSize(int type) { return type == RECORD_TYPE_EFFECT ? EFFECT_BLOCK_PAYLOAD : RecordSize(type); }

// Anything other than 0 or a stored preset gives null, which BuildNameWrite passes on.
const PresetImage* ImageOf(int preset) {
  if (preset == 0) return &g_CurPreset;
  if (IsStoredPreset(preset)) return &g_Presets[preset - 1];
  return nullptr;
}

std::unique_ptr<CSendData> BuildNameWrite(int preset) {
  const PresetImage* image = ImageOf(preset);
  if (!image) return nullptr;
  BYTE payload[SYS_NAME_PAYLOAD] = {};
  std::memcpy(payload, image->abyName, PRESET_NAME_CHARS);  // byte 15 stays 0
  return MakeSendData(RequestHeader(CMD_WRITE, preset, FRAME_TYPE_SYSTEM, SYS_SUB_PRESET_NAME), payload,
                      SYS_NAME_PAYLOAD);
}

}  // namespace

BYTE OutputItemLinkFlag(int channel, int item) {
  // Only EQ bands, the crossover and the reserved item carry the flag; every other item sends 0.
  bool carriesLink = (item >= 0 && item < EQ_BAND_COUNT) || item == ITEM_CROSSOVER || item == OUT_ITEM_RESERVED;
  return carriesLink && IsOutputLinked(channel) ? 1 : 0;
}

std::unique_ptr<CSendData> BuildItemWriteFrame(int type, int channel, int item) {
  // The idle poll reads no record, so it skips the channel check.
  if (type == FRAME_TYPE_IDLE_POLL) return BuildIdlePollFrame();
  if (!FitsByte(channel)) return nullptr;
  const BYTE* slot = g_CurPreset.Item(type, channel, item);
  if (!slot) return nullptr;
  // Item writes always address preset 0, the current image.
  FrameHeader h = RequestHeader(CMD_WRITE, 0, type, channel);
  h.item = static_cast<BYTE>(item);
  if (type == RECORD_TYPE_OUTPUT) h.linkFlag = OutputItemLinkFlag(channel, item);
  return MakeSendData(h, slot, ITEM_PAYLOAD);
}

std::unique_ptr<CSendData> BuildBlockWriteFrame(int preset, int type, int channel, BOOL fromCurrent, BOOL fromStored) {
  if (!IsPresetNumber(preset) || !FitsByte(channel)) return nullptr;
  const PresetImage* source = nullptr;
  // fromCurrent wins over fromStored, and with neither set the result is null. The header still
  // carries `preset` when the payload comes from the current image.
  if (fromCurrent)
    source = &g_CurPreset;
  else if (fromStored && IsStoredPreset(preset))
    source = &g_Presets[preset - 1];
  if (!source) return nullptr;
  const BYTE* record = source->Record(type, channel);
  if (!record) return nullptr;

  FrameHeader h = RequestHeader(CMD_WRITE, preset, type, channel);
  if (type == RECORD_TYPE_OUTPUT) h.linkFlag = IsOutputLinked(channel) ? 1 : 0;
  auto frame = MakeSendData(h, record, BlockPayloadSize(type));
  // Dirty is set only after a frame exists, and only for music inputs and outputs taken from the
  // current image.
  if (frame && fromCurrent && (type == RECORD_TYPE_MUSIC || type == RECORD_TYPE_OUTPUT)) g_bPresetDirty = 1;
  return frame;
}

std::unique_ptr<CSendData> BuildSystemWriteFrame(int subType, int preset) {
  if (!FitsByte(preset)) return nullptr;
  FrameHeader h = RequestHeader(CMD_WRITE, preset, FRAME_TYPE_SYSTEM, subType);
  switch (subType) {
    case SYS_SUB_PRESET_NAME: return BuildNameWrite(preset);
    case SYS_SUB_BLOCK_A: return MakeSendData(h, g_SysData + SYS_BLOCK2_OFFSET, SYS_BLOCK_PAYLOAD);
    case SYS_SUB_BLOCK_B: {
      BYTE block[SYS_BLOCK_PAYLOAD];
      // A local copy, so the byte 11 mask below leaves g_SysData as it was.
      std::memcpy(block, g_SysData + SYS_BLOCK5_OFFSET, SYS_BLOCK_PAYLOAD);
      // The device takes byte 11 only while its copy (byte 15) is set.
      if (g_SysData[SYS_BYTE11_COPY] == 0) block[11 - SYS_BLOCK5_OFFSET] = 0;
      return MakeSendData(h, block, SYS_BLOCK_PAYLOAD);
    }
    case SYS_SUB_ROLES: return MakeSendData(h, g_SysData + SYS_BLOCK6_OFFSET, SYS_BLOCK_PAYLOAD);
    case SYS_SUB_CUR_PRESET: return MakeSendData(h, g_SysData + SYS_CUR_PRESET, SYS_CUR_PRESET_PAYLOAD);
    case SYS_SUB_MODE_TABLE: return MakeSendData(h, g_ModeData, SYS_MODE_PAYLOAD);
    case SYS_SUB_WIFI_RESET: {
      const BYTE zeros[SYS_BLOCK_PAYLOAD] = {};
      // This sub-type sends an all-zero payload and is flagged for a long wait.
      auto frame = MakeSendData(h, zeros, SYS_BLOCK_PAYLOAD);
      if (frame) frame->SetLongWait(TRUE);
      return frame;
    }
    default: return nullptr;  // status, version and connect test are read only
  }
}
