/*
 * Builds and checks request frames. MakeFrame lays the header fields and payload into a zeroed
 * buffer of payload + 16 bytes. FinishFrame then writes the sync and start bytes, the XOR check
 * and the trailer, and FrameWellFormed recomputes the same check over a received buffer.
 * RequestHeader reads the shared g_nDeviceAddr, so the address must be set before headers are
 * built; ResetProtocolGlobals puts it back to 1.
 */
#include "protocol/FrameHeader.h"

#include <cassert>
#include <cstring>

#include "protocol/ByteOrder.h"

int g_nDeviceAddr = 1;

void ResetProtocolGlobals() { g_nDeviceAddr = 1; }

FrameHeader RequestHeader(BYTE command, int preset, int type, int channel) {
  FrameHeader h;
  h.command = command;
  h.address = static_cast<BYTE>(g_nDeviceAddr);
  h.preset = static_cast<BYTE>(preset);
  h.type = static_cast<BYTE>(type);
  h.channel = static_cast<BYTE>(channel);
  return h;
}

BYTE FinishFrame(BYTE* frame, int length) {
  assert(frame != nullptr);
  // A frame shorter than the 16-byte overhead has no room for sync, header, check and trailer, so
  // nothing is written and 0 is returned.
  if (!frame || length < FRAME_OVERHEAD) return 0;
  frame[0] = frame[1] = frame[2] = FRAME_SYNC;
  frame[3] = FRAME_START;
  BYTE check = 0;
  // Example: a 24-byte frame XORs bytes 4 to 21, which are the header after the sync bytes plus
  // the payload. The check goes into byte 22 and the trailer into byte 23.
  for (int i = FRAME_CHECK_FIRST; i <= length - 3; ++i) check ^= frame[i];
  frame[length - 2] = check;
  frame[length - 1] = FRAME_TRAILER;
  return check;
}

bool FrameWellFormed(const std::vector<BYTE>& frame) {
  if (frame.size() < static_cast<size_t>(FRAME_OVERHEAD)) return false;
  const size_t payloadLength = ReadU16(&frame[FRAME_POS_LENGTH]);
  // The frame's own length field decides where the check sits. A field of 8 demands exactly 24
  // bytes, so a cut or padded buffer fails here before any check index is read.
  if (frame.size() != payloadLength + FRAME_OVERHEAD) return false;
  const size_t checkAt = FRAME_POS_PAYLOAD + payloadLength;
  BYTE check = 0;
  for (size_t i = FRAME_CHECK_FIRST; i < checkAt; ++i) check ^= frame[i];
  return frame[0] == FRAME_SYNC && frame[1] == FRAME_SYNC && frame[2] == FRAME_SYNC && frame[3] == FRAME_START &&
         frame[checkAt] == check && frame[checkAt + 1] == FRAME_TRAILER;
}

std::vector<BYTE> MakeFrame(const FrameHeader& header, const BYTE* payload, int payloadLength) {
  // Lengths the u16 field cannot hold give an empty vector, which MakeSendData turns into null.
  if (payloadLength < 0 || payloadLength > 0xFFFF) return {};
  std::vector<BYTE> frame(static_cast<size_t>(payloadLength) + FRAME_OVERHEAD, 0);
  frame[FRAME_POS_COMMAND] = header.command;
  frame[FRAME_POS_ADDRESS] = header.address;
  frame[FRAME_POS_PRESET] = header.preset;
  frame[FRAME_POS_TYPE] = header.type;
  frame[FRAME_POS_CHANNEL] = header.channel;
  frame[FRAME_POS_ITEM] = header.item;
  frame[FRAME_POS_LINK] = header.linkFlag;
  WriteU16(&frame[FRAME_POS_LENGTH], static_cast<unsigned>(payloadLength));
  if (payload && payloadLength > 0) std::memcpy(&frame[FRAME_POS_PAYLOAD], payload, static_cast<size_t>(payloadLength));
  // This call comes last so that the check covers the header and payload written above.
  FinishFrame(frame.data(), static_cast<int>(frame.size()));
  return frame;
}
