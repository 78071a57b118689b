// The device's wire frame: sync 6B 6B 6B EE, command, address, preset, type,
// channel or sub-type, item or flag, link flag, a spare 0, u16 payload length
// (little-endian), the payload, an XOR check byte and the trailer AA. A frame
// is payload length + 16 bytes long.
#pragma once

#include "platform/WinTypes.h"

constexpr int FRAME_OVERHEAD = 16;
constexpr int FRAME_HEADER_SIZE = 14;   // bytes before the payload
constexpr int FRAME_CHECK_FIRST = 4;    // the check covers the command byte ...
constexpr int FRAME_MAX_PAYLOAD = 296;  // ... to the last payload byte

// Header positions.
constexpr int FRAME_POS_COMMAND = 4;
constexpr int FRAME_POS_ADDRESS = 5;
constexpr int FRAME_POS_PRESET = 6;
constexpr int FRAME_POS_TYPE = 7;
constexpr int FRAME_POS_CHANNEL = 8;  // channel, system sub-type or step character
constexpr int FRAME_POS_ITEM = 9;     // item index, or the 0x77 stored-preset flag
constexpr int FRAME_POS_LINK = 10;
constexpr int FRAME_POS_LENGTH = 12;
constexpr int FRAME_POS_PAYLOAD = 14;

constexpr BYTE FRAME_SYNC = 0x6B;
constexpr BYTE FRAME_START = 0xEE;
constexpr BYTE FRAME_TRAILER = 0xAA;

// Commands: requests from the program, replies from the device.
constexpr BYTE CMD_WRITE = 0xA1;
constexpr BYTE CMD_READ = 0xA2;
constexpr BYTE CMD_ACK = 0x51;
constexpr BYTE CMD_RESEND = 0x52;
constexpr BYTE CMD_DATA = 0x53;

// Frame types (1-4 are the record types of protocol/PresetImage.h).
constexpr BYTE FRAME_TYPE_MIC = 1;
constexpr BYTE FRAME_TYPE_EFFECT = 2;
constexpr BYTE FRAME_TYPE_MUSIC = 3;
constexpr BYTE FRAME_TYPE_OUTPUT = 4;
constexpr BYTE FRAME_TYPE_IDLE_POLL = 7;  // only as a builder argument: becomes a status read
constexpr BYTE FRAME_TYPE_SYSTEM = 9;

// Byte 9 of block reads and data replies: the data belongs to a stored preset.
constexpr BYTE FRAME_FLAG_STORED = 0x77;

// System sub-types (type 9).
constexpr BYTE SYS_SUB_PRESET_NAME = 0;
constexpr BYTE SYS_SUB_BLOCK_A = 2;
constexpr BYTE SYS_SUB_STATUS = 3;
constexpr BYTE SYS_SUB_VERSION = 4;
constexpr BYTE SYS_SUB_BLOCK_B = 5;
constexpr BYTE SYS_SUB_ROLES = 6;
constexpr BYTE SYS_SUB_CUR_PRESET = 52;
constexpr BYTE SYS_SUB_MODE_TABLE = 64;
constexpr BYTE SYS_SUB_WIFI_RESET = 65;
constexpr BYTE SYS_SUB_CONNECT_TEST = 0xCC;

// Payload sizes of the system writes.
constexpr int SYS_NAME_PAYLOAD = 16;
constexpr int SYS_BLOCK_PAYLOAD = 8;
constexpr int SYS_CUR_PRESET_PAYLOAD = 1;
constexpr int SYS_MODE_PAYLOAD = 66;
constexpr int READ_REQUEST_PAYLOAD = 8;
constexpr int ITEM_PAYLOAD = 8;
constexpr int EFFECT_BLOCK_PAYLOAD = 96;  // the first 96 bytes of the effect record

// Name bytes a preset-name frame carries (the 16th byte of the field is not sent).
constexpr int PRESET_NAME_CHARS = 15;

// A USB HID output or input report: report id 0, then 64 frame bytes.
constexpr int HID_REPORT_SIZE = 65;
constexpr int HID_REPORT_DATA = 64;
