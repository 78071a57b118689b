/*
 * Test helpers for building and reading link frames by hand and for resetting and snapshotting the
 * globals the link writes. LinkReply assembles a reply frame and fills its check byte with
 * LinkCheckOf, so suites can feed frames built without the link's own code.
 */
#include "LinkTestUtil.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <stdexcept>

#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "protocol/FrameHeader.h"

LinkBytes LinkHex(const std::string& text) {
  LinkBytes out;
  std::string digits;
  for (char c : text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    // Any non-hex, non-space character or an odd count of digits throws invalid_argument; "6b 6B"
    // gives 0x6B 0x6B.
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("bad hex: " + text);
    digits += c;
  }
  if (digits.size() % 2) throw std::invalid_argument("odd hex: " + text);
  for (size_t i = 0; i < digits.size(); i += 2)
    out.push_back(static_cast<BYTE>(std::stoi(digits.substr(i, 2), nullptr, 16)));
  return out;
}

std::string LinkToHex(const LinkBytes& bytes) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    // Upper-case digit pairs joined by single spaces; an empty input gives "".
    std::snprintf(buf, sizeof buf, "%02X", bytes[i]);
    if (i) out += ' ';
    out += buf;
  }
  return out;
}

BYTE LinkCheckOf(const LinkBytes& frame) {
  BYTE check = 0;
  // Skips the four leading bytes and the last two (check and end byte); a frame of 6 bytes or
  // fewer gives 0.
  for (size_t i = 4; i + 2 < frame.size(); ++i) check ^= frame[i];
  return check;
}

LinkBytes LinkReply(BYTE command, BYTE preset, BYTE type, BYTE channel, BYTE flag, const LinkBytes& data) {
  const BYTE header[14] = {0x6B,
                           0x6B,
                           0x6B,
                           0xEE,
                           command,
                           0x01,
                           preset,
                           type,
                           channel,
                           flag,
                           0x00,
                           0x00,
                           static_cast<BYTE>(data.size() & 0xFF),
                           static_cast<BYTE>(data.size() >> 8)};
  // Data length goes little-endian in bytes 12-13, and the frame is the 14-byte header, the data,
  // check and 0xAA: 3 data bytes make 19 bytes with length 03 00.
  LinkBytes f(data.size() + 16, 0);
  std::memcpy(f.data(), header, sizeof header);
  if (!data.empty()) std::memcpy(f.data() + 14, data.data(), data.size());
  f[f.size() - 1] = 0xAA;
  f[f.size() - 2] = LinkCheckOf(f);
  return f;
}

void LinkResetGlobals() {
  ResetProtocolGlobals();
  ResetShellGlobals();
  ResetModelGlobals();
  ResetLinkGlobals();
}

LinkBytes LinkSnapshotImages() {
  LinkBytes out;
  auto add = [&out](const void* p, size_t n) {
    const BYTE* b = static_cast<const BYTE*>(p);
    out.insert(out.end(), b, b + n);
  };
  add(&g_CurPreset, sizeof g_CurPreset);
  add(g_Presets, sizeof g_Presets);
  add(g_SysData, sizeof g_SysData);
  add(g_ModeData, sizeof g_ModeData);
  add(g_DevVersion, sizeof g_DevVersion);
  add(g_anDeviceStatus, sizeof g_anDeviceStatus);
  // Each flag is appended as one byte after the images, in a fixed order, so two snapshots compare
  // byte for byte.
  out.push_back(static_cast<BYTE>(g_bConnectTest.load()));
  out.push_back(static_cast<BYTE>(g_bNeedFirmware.load()));
  out.push_back(static_cast<BYTE>(g_bUpdateDone.load()));
  return out;
}
