/*
 * Builds, checks and prints device frames. Encoding lays out the 14-byte header, the data, the
 * check byte and the 0xAA trailer, and the well-formed check recomputes the same check byte over a
 * received frame. The hex helpers turn frames into text and back.
 */
#include "DevsimFrame.h"

#include <cstdio>
#include <stdexcept>

BYTE DevsimCheckByte(const BYTE* frame, std::size_t length) {
  BYTE check = 0;
  // The condition i + 2 < length stops before the check byte and the trailer; for a 16-byte frame
  // with no data, that covers bytes 4 to 13.
  for (std::size_t i = 4; i + 2 < length; ++i) check ^= frame[i];
  return check;
}

std::vector<BYTE> DevsimEncodeFrame(const DevsimHeader& header, const std::vector<BYTE>& data) {
  std::vector<BYTE> frame(data.size() + kDevsimFrameOverhead, 0);
  frame[0] = frame[1] = frame[2] = kDevsimSync;
  frame[3] = kDevsimSyncEnd;
  frame[4] = header.command;
  frame[5] = header.address;
  frame[6] = header.preset;
  frame[7] = header.type;
  frame[8] = header.sub;
  frame[9] = header.flag;
  frame[10] = header.link;
  frame[11] = 0;
  frame[12] = static_cast<BYTE>(data.size() & 0xFF);
  // The length is little-endian: 296 data bytes give 28 and then 01.
  frame[13] = static_cast<BYTE>((data.size() >> 8) & 0xFF);
  std::copy(data.begin(), data.end(), frame.begin() + kDevsimHeaderSize);
  // The check byte is computed only after the data is in place, because it covers the data.
  frame[frame.size() - 2] = DevsimCheckByte(frame.data(), frame.size());
  frame[frame.size() - 1] = kDevsimTrailer;
  return frame;
}

std::vector<BYTE> DevsimEncodeReply(const DevsimFrame& request, BYTE command, const std::vector<BYTE>& data) {
  DevsimHeader header;
  header.command = command;
  header.address = request.Address();
  header.preset = request.Preset();
  header.type = request.Type();
  header.sub = request.Sub();
  header.flag = request.Flag();
  // Bytes 10 and 11 are zero in a reply, whatever the request carried.
  header.link = 0;
  return DevsimEncodeFrame(header, data);
}

DevsimFrame DevsimMakeFrame(std::vector<BYTE> bytes) {
  DevsimFrame frame;
  frame.bytes = std::move(bytes);
  return frame;
}

bool DevsimIsWellFormed(const std::vector<BYTE>& bytes) {
  if (bytes.size() < kDevsimFrameOverhead) return false;
  if (bytes[0] != kDevsimSync || bytes[1] != kDevsimSync || bytes[2] != kDevsimSync || bytes[3] != kDevsimSyncEnd)
    return false;
  const std::size_t length =
      (static_cast<std::size_t>(bytes[12]) | (static_cast<std::size_t>(bytes[13]) << 8)) + kDevsimFrameOverhead;
  // A length field that disagrees with the vector size rejects the frame, and so do extra bytes
  // after the trailer.
  if (length != bytes.size()) return false;
  return bytes[length - 1] == kDevsimTrailer && bytes[length - 2] == DevsimCheckByte(bytes.data(), length);
}

std::string DevsimHex(const std::vector<BYTE>& bytes) {
  std::string text;
  // The buffer holds two hex digits and the terminator.
  char cell[4];
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(cell, sizeof cell, "%02X", bytes[i]);
    if (i) text += ' ';
    text += cell;
  }
  return text;
}

static int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::vector<BYTE> DevsimParseHex(std::string_view text) {
  std::vector<BYTE> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ' || text[i] == '\n' || text[i] == '\t') {
      ++i;
      continue;
    }
    // Digits must come in adjacent pairs: '6B6B' gives two bytes, while an odd digit or a carriage
    // return throws.
    if (i + 1 >= text.size() || HexDigit(text[i]) < 0 || HexDigit(text[i + 1]) < 0)
      throw std::invalid_argument("bad hex text: " + std::string(text));
    bytes.push_back(static_cast<BYTE>(HexDigit(text[i]) * 16 + HexDigit(text[i + 1])));
    i += 2;
  }
  return bytes;
}

std::string DevsimDescribe(const DevsimFrame& frame) {
  char text[96];
  std::snprintf(text, sizeof text, "%02X %u/%02X p%u f%02X l%u len %zu", frame.Command(), frame.Type(), frame.Sub(),
                frame.Preset(), frame.Flag(), frame.Link(), frame.DataLength());
  return text;
}
