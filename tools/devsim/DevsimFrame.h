// The device's wire frame as the simulator sees it: building replies and
// reading the fields of a request. Kept apart from the program's own frame
// code on purpose, so the two sides check each other.
//
//   6B 6B 6B EE | cmd | addr | preset | type | sub | flag | link | 00 | len(u16 LE) | data | XOR | AA
//
// The check byte is the XOR of bytes 4 .. 13+N.
#pragma once

#include "platform/WinTypes.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

constexpr BYTE kDevsimSync = 0x6B;
constexpr BYTE kDevsimSyncEnd = 0xEE;
constexpr BYTE kDevsimTrailer = 0xAA;
constexpr std::size_t kDevsimHeaderSize = 14;
constexpr std::size_t kDevsimFrameOverhead = 16;  // header + check byte + trailer

constexpr BYTE kDevsimWrite = 0xA1;
constexpr BYTE kDevsimRead = 0xA2;
constexpr BYTE kDevsimAck = 0x51;
constexpr BYTE kDevsimResend = 0x52;
constexpr BYTE kDevsimData = 0x53;

constexpr BYTE kDevsimTypeMic = 1;
constexpr BYTE kDevsimTypeEffect = 2;
constexpr BYTE kDevsimTypeMusic = 3;
constexpr BYTE kDevsimTypeOutput = 4;
constexpr BYTE kDevsimTypeSystem = 9;

constexpr BYTE kDevsimSubName = 0;
constexpr BYTE kDevsimSubBlockA = 2;
constexpr BYTE kDevsimSubStatus = 3;
constexpr BYTE kDevsimSubVersion = 4;
constexpr BYTE kDevsimSubBlockB = 5;
constexpr BYTE kDevsimSubRoles = 6;
constexpr BYTE kDevsimSubCurrentPreset = 0x34;
constexpr BYTE kDevsimSubModeTable = 0x40;
constexpr BYTE kDevsimSubFactoryReset = 0x41;
constexpr BYTE kDevsimSubConnectTest = 0xCC;

constexpr BYTE kDevsimStoredFlag = 0x77;

// Firmware step characters (byte 8 of a type-9 write).
constexpr BYTE kDevsimStepApply = '6';
constexpr BYTE kDevsimStepMcuStart = '7';
constexpr BYTE kDevsimStepMcuData = '8';
constexpr BYTE kDevsimStepEnd = '9';
constexpr BYTE kDevsimStepDspInfo = ':';
constexpr BYTE kDevsimStepDspData = ';';

// Header fields of a frame to build (bytes 4-10).
struct DevsimHeader {
  BYTE command = 0;
  BYTE address = 1;
  BYTE preset = 0;
  BYTE type = 0;
  BYTE sub = 0;
  BYTE flag = 0;
  BYTE link = 0;
};

// One complete frame as received, with accessors for its fields. Only built
// by the scanner (or by hand in tests) from bytes that passed the checks.
struct DevsimFrame {
  std::vector<BYTE> bytes;

  BYTE Command() const { return bytes[4]; }
  BYTE Address() const { return bytes[5]; }
  BYTE Preset() const { return bytes[6]; }
  BYTE Type() const { return bytes[7]; }
  BYTE Sub() const { return bytes[8]; }
  BYTE Flag() const { return bytes[9]; }
  BYTE Link() const { return bytes[10]; }
  BYTE Spare() const { return bytes[11]; }
  std::size_t DataLength() const {
    return static_cast<std::size_t>(bytes[12]) | (static_cast<std::size_t>(bytes[13]) << 8);
  }
  const BYTE* Data() const { return bytes.data() + kDevsimHeaderSize; }
  std::vector<BYTE> DataBytes() const { return {Data(), Data() + DataLength()}; }
};

// XOR of bytes 4 .. length-3 of a frame of `length` bytes.
BYTE DevsimCheckByte(const BYTE* frame, std::size_t length);
// A finished frame with the given header and data.
std::vector<BYTE> DevsimEncodeFrame(const DevsimHeader& header, const std::vector<BYTE>& data);
// A reply to `request`: bytes 5-9 echoed, bytes 10-11 zero.
std::vector<BYTE> DevsimEncodeReply(const DevsimFrame& request, BYTE command, const std::vector<BYTE>& data);
// Wraps finished bytes (already checked) as a frame.
DevsimFrame DevsimMakeFrame(std::vector<BYTE> bytes);
// Checks sync, length, check byte and trailer of one whole frame.
bool DevsimIsWellFormed(const std::vector<BYTE>& bytes);

// "6B 6B 6B EE ..." (upper case, one space between bytes).
std::string DevsimHex(const std::vector<BYTE>& bytes);
// Reads hex bytes separated by spaces; "..." and other text are not allowed.
std::vector<BYTE> DevsimParseHex(std::string_view text);
// A short description of a request for logs: "A2 9/04 p0 f00 len 8".
std::string DevsimDescribe(const DevsimFrame& frame);
