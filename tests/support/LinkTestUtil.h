// Helpers for the link suites: byte strings from hex text, reply frames built
// independently of the link's own builders, and a clean set of device globals.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/WinTypes.h"
#include "protocol/SendData.h"

using LinkBytes = std::vector<BYTE>;

// "6B 6B 6B EE ..." -> bytes (whitespace ignored).
LinkBytes LinkHex(const std::string& text);
std::string LinkToHex(const LinkBytes& bytes);

// A reply frame as the device sends it: sync, header, data, XOR check, AA.
LinkBytes LinkReply(BYTE command, BYTE preset, BYTE type, BYTE channel, BYTE flag, const LinkBytes& data);

// XOR of bytes 4 .. size-3 (what the check byte must be).
BYTE LinkCheckOf(const LinkBytes& frame);

// A record a suite queues straight into a link view's queue, as the link's
// own (the view's queue takes no record nobody let in).
inline std::unique_ptr<CSendData> LinkOwn(std::unique_ptr<CSendData> record) {
  if (record) record->Admit(SendAdmission::Link);
  return record;
}

// Every layer's globals at their start values (protocol, shell, model, link).
void LinkResetGlobals();

// Every image and block the dispatcher can write, as one byte string, so a
// test can tell whether anything changed.
LinkBytes LinkSnapshotImages();
