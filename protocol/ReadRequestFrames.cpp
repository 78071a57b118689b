/*
 * Builds read requests through RequestHeader and MakeSendData, each with an 8-byte zero payload.
 * Every frame is therefore 24 bytes long and carries the current g_nDeviceAddr.
 */
#include "protocol/ReadRequestFrames.h"

#include "protocol/FrameHeader.h"
#include "protocol/PresetImage.h"

namespace {

bool FitsByte(int v) { return v >= 0 && v <= 0xFF; }
// Admits preset 0 as well as the stored presets 1-6.
bool IsPresetNumber(int preset) { return preset >= 0 && preset <= STORED_PRESET_COUNT; }

std::unique_ptr<CSendData> ReadRequest(const FrameHeader& header) {
  const BYTE zeros[READ_REQUEST_PAYLOAD] = {};
  return MakeSendData(header, zeros, READ_REQUEST_PAYLOAD);
}

}  // namespace

std::unique_ptr<CSendData> BuildIdlePollFrame() {
  return ReadRequest(RequestHeader(CMD_READ, 0, FRAME_TYPE_SYSTEM, SYS_SUB_STATUS));
}

std::unique_ptr<CSendData> BuildBlockReadFrame(int preset, int type, int channel, BOOL intoCurrent, BOOL /*stored*/) {
  // RecordOffset ignores the channel for the effect type, so FitsByte is what keeps that channel
  // within its header byte.
  if (!IsPresetNumber(preset) || RecordOffset(type, channel) < 0 || !FitsByte(channel)) return nullptr;
  FrameHeader h = RequestHeader(CMD_READ, preset, type, channel);
  // Preset 0 with intoCurrent set still gets the 0x77 flag, because only 1-6 pass IsStoredPreset.
  h.item = (intoCurrent && IsStoredPreset(preset)) ? 0 : FRAME_FLAG_STORED;
  return ReadRequest(h);
}

std::unique_ptr<CSendData> BuildSystemReadFrame(int subType, int preset) {
  if (!FitsByte(subType) || !FitsByte(preset)) return nullptr;
  return ReadRequest(RequestHeader(CMD_READ, preset, FRAME_TYPE_SYSTEM, subType));
}
