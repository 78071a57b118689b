// The link's phase and its transitions.
#include "link/LinkSession.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"

// Each phase maps to a readable name. A value outside the enum falls through to "?".
const char* LinkPhaseName(LinkPhase phase) {
  switch (phase) {
    case LinkPhase::Closed: return "closed";
    case LinkPhase::Connecting: return "connecting";
    case LinkPhase::ReadingDevice: return "reading the device";
    case LinkPhase::ReadingPreset: return "reading a preset";
    case LinkPhase::Online: return "online";
    case LinkPhase::Transferring: return "transferring";
    case LinkPhase::FactoryReset: return "factory reset";
    case LinkPhase::Updating: return "updating";
  }
  return "?";
}

namespace {

// These are the three phases between the link coming up and the device's data being in.
bool IsAwaitingPhase(LinkPhase phase) {
  return phase == LinkPhase::Connecting || phase == LinkPhase::ReadingDevice || phase == LinkPhase::ReadingPreset;
}

// Transferring and FactoryReset count as online. Because of this, BeginPresetRead or BeginTransfer
// called during a transfer still enters its phase.
bool IsOnlinePhase(LinkPhase phase) {
  return phase == LinkPhase::Online || phase == LinkPhase::Transferring || phase == LinkPhase::FactoryReset;
}

// Online, Closed and Updating are not busy. Busy covers the awaiting phases plus a transfer or
// factory reset.
bool IsBusyPhase(LinkPhase phase) {
  return IsAwaitingPhase(phase) || phase == LinkPhase::Transferring || phase == LinkPhase::FactoryReset;
}

}  // namespace

bool CLinkSession::IsAwaitingDeviceData() const { return IsAwaitingPhase(Phase()); }

bool CLinkSession::IsReadingDeviceData() const {
  const LinkPhase phase = Phase();
  return phase == LinkPhase::ReadingDevice || phase == LinkPhase::ReadingPreset;
}

bool CLinkSession::IsOnline() const { return IsOnlinePhase(Phase()); }

bool CLinkSession::IsBusy() const { return IsBusyPhase(Phase()); }

// Only Closed can open. Any first phase other than Updating becomes Connecting; for example,
// Open(Online) enters Connecting.
void CLinkSession::Open(LinkPhase first) {
  if (Phase() != LinkPhase::Closed) return;
  Enter(first == LinkPhase::Updating ? LinkPhase::Updating : LinkPhase::Connecting);
}

void CLinkSession::BeginDeviceRead() {
  if (Phase() == LinkPhase::Connecting) Enter(LinkPhase::ReadingDevice);
}

void CLinkSession::BeginPresetRead() {
  if (IsOnline()) Enter(LinkPhase::ReadingPreset);
}

// Both read phases end in Online. In any other phase nothing changes and the caller learns the
// data came too late.
bool CLinkSession::TakeDeviceData() {
  if (!IsReadingDeviceData()) return false;
  Enter(LinkPhase::Online);
  return true;
}

// Calling this while already Transferring enters Transferring again, which still bumps the serial.
void CLinkSession::BeginTransfer() {
  if (IsOnline()) Enter(LinkPhase::Transferring);
}

void CLinkSession::BeginFactoryReset() {
  if (IsOnline()) Enter(LinkPhase::FactoryReset);
}

void CLinkSession::EndTransfer() {
  const LinkPhase phase = Phase();
  if (phase == LinkPhase::Transferring || phase == LinkPhase::FactoryReset) Enter(LinkPhase::Online);
}

// Closing a closed link changes nothing: a pass given since stays good.
void CLinkSession::Close() {
  if (Phase() != LinkPhase::Closed) Enter(LinkPhase::Closed);
}

// The views follow before the phase is published: a reader that sees the
// new phase never sees the old views with it.
void CLinkSession::Enter(LinkPhase phase) {
  // Updating is neither online nor busy, so during an update both views read 0.
  g_bOnlineEdit = IsOnlinePhase(phase) ? 1 : 0;
  g_bBusy = IsBusyPhase(phase) ? 1 : 0;
  m_phase = phase;
  // The serial rises on every Enter, even into the same phase. Any pass judged at an earlier
  // serial then differs from the current one.
  ++m_serial;
}
