/*
 * Simulates the device side of the wire protocol: raw bytes are cut into frames by a scanner, and
 * each frame is recorded, checked, answered from the shared state or firmware, then altered by any
 * matching planned fault and turned into a list of timed actions for the transport to carry out.
 * Respond dispatches on the command to the read, write, system-write and firmware-step handlers.
 * Each handler logs protocol violations to the recorder and returns an Answer holding the reply
 * bytes and any follow-up actions. Handle holds one mutex across answering and fault application,
 * so state, faults, firmware and the held-reply buffers change together. Coalesced replies wait
 * per transport for the next Send, and Hold replies wait until TakeHeldReplies or ConnectionEnded.
 */
#include "DevsimDevice.h"

#include <algorithm>
#include <cstring>

namespace {

// Uses only the low 8 bits of value and ignores the rest, so 0x1AB gives "AB".
std::string Hex2(int value) {
  static const char* digits = "0123456789ABCDEF";
  return std::string{digits[(value >> 4) & 0xF], digits[value & 0xF]};
}

// Channel types form one contiguous range, bounds included; the read and write paths test for the
// system type before calling this.
bool IsChannelType(int type) { return type >= kDevsimTypeMic && type <= kDevsimTypeOutput; }

}  // namespace

// Takes the same mutex Handle uses, so rules can be added or cleared from a test thread while
// transports are answering.
int CDevsimDevice::AddFault(const DevsimFaultRule& rule) {
  std::lock_guard lock(m_mutex);
  return m_faults.Add(rule);
}

void CDevsimDevice::ClearFaults() {
  std::lock_guard lock(m_mutex);
  m_faults.Clear();
}

int CDevsimDevice::FaultFired(int index) const {
  std::lock_guard lock(m_mutex);
  return m_faults.Fired(index);
}

// The copy is taken under the lock, so callers never see a write that is only half applied.
CDevsimState CDevsimDevice::State() const {
  std::lock_guard lock(m_mutex);
  return m_state;
}

// change runs while the non-recursive mutex is held, so it must not call any locking method of
// this device or it deadlocks.
void CDevsimDevice::ModifyState(const std::function<void(CDevsimState&)>& change) {
  std::lock_guard lock(m_mutex);
  change(m_state);
}

void CDevsimDevice::SetVersion(const std::string& version) {
  std::lock_guard lock(m_mutex);
  m_state.version = version;
}

void CDevsimDevice::SetNeedsFirmware(bool needs) {
  std::lock_guard lock(m_mutex);
  m_needsFirmware = needs;
}

// An index at or beyond kDevsimStatusSize is silently ignored.
void CDevsimDevice::SetStatusByte(std::size_t index, BYTE value) {
  std::lock_guard lock(m_mutex);
  if (index < kDevsimStatusSize) m_state.status[index] = value;
}

DevsimOptions CDevsimDevice::Options() const {
  std::lock_guard lock(m_mutex);
  return m_options;
}

void CDevsimDevice::SetOptions(const DevsimOptions& options) {
  std::lock_guard lock(m_mutex);
  m_options = options;
}

CDevsimFirmware CDevsimDevice::Firmware() const {
  std::lock_guard lock(m_mutex);
  return m_firmware;
}

int CDevsimDevice::FactoryResets() const {
  std::lock_guard lock(m_mutex);
  return m_factoryResets;
}

// Bad frames become recorder violations and produce no actions. A request whose actions come out
// empty (a NoReply fault, or a rejected request) adds no group, so there can be fewer groups than
// frames. The recorder is called here without taking m_mutex.
std::vector<std::vector<DevsimAction>> CDevsimDevice::HandleBytes(CDevsimFrameScanner& scanner, const BYTE* bytes,
                                                                  std::size_t count, DevsimTransport transport) {
  std::vector<DevsimScanned> scanned;
  scanner.Feed(bytes, count, scanned);
  std::vector<std::vector<DevsimAction>> groups;
  for (auto& item : scanned) {
    if (!item.ok) {
      m_recorder.AddViolation(transport, item.kind, item.detail, item.bytes);
      continue;
    }
    auto actions = Handle(item.frame, transport);
    if (!actions.empty()) groups.push_back(std::move(actions));
  }
  return groups;
}

// Clearing both buffers means coalesced and Hold replies are lost with the connection and never
// reach a later one.
void CDevsimDevice::ConnectionEnded(DevsimTransport transport) {
  std::lock_guard lock(m_mutex);
  m_held.erase(transport);
  m_heldForRelease.erase(transport);
}

// operator[] creates the entry if it is missing, and swap leaves it empty, so a second call
// returns nothing until another Hold fault adds bytes.
std::vector<BYTE> CDevsimDevice::TakeHeldReplies(DevsimTransport transport) {
  std::lock_guard lock(m_mutex);
  std::vector<BYTE> replies;
  replies.swap(m_heldForRelease[transport]);
  return replies;
}

std::vector<DevsimAction> CDevsimDevice::Handle(const DevsimFrame& request, DevsimTransport transport) {
  // The frame is recorded before locking, so it is logged even when it is rejected or its reply is
  // withheld.
  m_recorder.AddFrame(transport, request);
  std::lock_guard lock(m_mutex);
  Answer answer = Respond(request, transport);
  // The fault is looked up only after Respond, so the request has already changed state and
  // firmware whatever fault is chosen.
  const auto fault = m_faults.Take(request, transport);
  std::vector<DevsimAction> actions;
  if (fault) {
    m_recorder.AddEvent(DevsimEventKind::Note,
                        std::string("fault: ") + DevsimFaultName(fault->fault) + " on " + DevsimDescribe(request));
    // A non-empty reply to an MCU data step means the firmware accepted the block. If the fault
    // withholds that acknowledgement, the block is rolled back so the firmware does not advance on
    // a step the program never saw answered. Faults that only delay or corrupt the reply keep the
    // block.
    const bool replyWithheld = fault->fault == DevsimFault::NoReply || fault->fault == DevsimFault::Resend ||
                               fault->fault == DevsimFault::DropFin || fault->fault == DevsimFault::DropRst ||
                               fault->fault == DevsimFault::Unplug;
    if (replyWithheld && request.Command() == kDevsimWrite && request.Type() == kDevsimTypeSystem &&
        request.Sub() == kDevsimStepMcuData && !answer.reply.empty())
      m_firmware.UndoLastMcuBlock();
    actions = ApplyFault(*fault, request, std::move(answer), transport);
  } else {
    // The reply goes first and the follow-up actions after it, because their delays count from the
    // action before them.
    if (!answer.reply.empty()) {
      DevsimAction send;
      send.bytes = std::move(answer.reply);
      actions.push_back(std::move(send));
    }
    actions.insert(actions.end(), answer.after.begin(), answer.after.end());
  }
  // A held (coalesced) reply goes out in front of the next one, in the same write.
  auto held = m_held.find(transport);
  // The held bytes go only in front of the first Send. If no Send is produced (NoReply, another
  // Coalesce, a close), they keep waiting. Example: reply A is coalesced, and the next request's
  // reply B goes out as A then B in one write.
  if (held != m_held.end() && !held->second.empty()) {
    for (auto& action : actions) {
      if (action.kind != DevsimAction::Kind::Send) continue;
      action.bytes.insert(action.bytes.begin(), held->second.begin(), held->second.end());
      held->second.clear();
      break;
    }
  }
  return actions;
}

std::vector<DevsimAction> CDevsimDevice::ApplyFault(const DevsimFaultRule& rule, const DevsimFrame& request,
                                                    Answer answer, DevsimTransport transport) {
  // send starts as a copy of the real reply, and sendReply adds it only when non-empty, so most
  // faults add nothing for a request that got no reply. Cases that return early also drop
  // answer.after; for example, NoReply swallows a factory reset's delayed acknowledgement.
  std::vector<DevsimAction> actions;
  DevsimAction send;
  send.bytes = answer.reply;
  auto sendReply = [&] {
    if (!send.bytes.empty()) actions.push_back(send);
  };
  const bool hasReply = !answer.reply.empty();
  switch (rule.fault) {
    case DevsimFault::NoReply: return actions;
    case DevsimFault::Resend:
      // The resend acknowledgement replaces whatever was answered and is sent even when the
      // request got no reply.
      send.bytes = Ack(request, kDevsimResend);
      actions.push_back(send);
      return actions;
    // The resend acknowledgement and the real reply go out in the same group. With a positive
    // delayMs, a second copy of the reply follows delayMs after the first.
    case DevsimFault::ResendThenAck: {
      DevsimAction resend;
      resend.bytes = Ack(request, kDevsimResend);
      actions.push_back(resend);
      sendReply();
      // A device that answers both the copy it asked for and the first attempt.
      if (hasReply && rule.delayMs > 0) {
        DevsimAction again = send;
        again.delayMs = rule.delayMs;
        actions.push_back(again);
      }
      break;
    }
    case DevsimFault::BadCheckByte:
      // The byte before the trailer is the check byte, the same slot Patch refills. XOR with 0xFF
      // flips every bit, so the value always differs from the correct one.
      if (hasReply) send.bytes[send.bytes.size() - 2] ^= 0xFF;
      sendReply();
      break;
    case DevsimFault::BadTrailer:
      // Only the final byte changes; the check byte is left as it was.
      if (hasReply) send.bytes.back() = 0x55;
      sendReply();
      break;
    case DevsimFault::FourByteSync:
      // Puts one extra kDevsimSync ahead of the frame's own start.
      if (hasReply) send.bytes.insert(send.bytes.begin(), kDevsimSync);
      sendReply();
      break;
    case DevsimFault::Split:
      // Clamped to at least 1, so a rule with 0 or a negative size still splits the reply.
      send.splitBytes = std::max(1, rule.splitBytes);
      sendReply();
      break;
    case DevsimFault::Coalesce:
      // Nothing is sent now and answer.after is dropped. Handle later places these bytes in front
      // of the next Send on this transport.
      m_held[transport].insert(m_held[transport].end(), answer.reply.begin(), answer.reply.end());
      return actions;
    case DevsimFault::Hold:
      // Kept under this lock before the event, so a test that saw the event
      // and then releases always finds the reply.
      m_heldForRelease[transport].insert(m_heldForRelease[transport].end(), answer.reply.begin(), answer.reply.end());
      m_recorder.AddEvent(DevsimEventKind::ReplyHeld, "held " + DevsimDescribe(request));
      return actions;
    case DevsimFault::GarbageBeforeSync:
      if (hasReply) {
        // A fixed run of non-frame bytes goes ahead of the reply, and noisyPadding makes HID pad
        // the last report with non-zero bytes too.
        const std::vector<BYTE> garbage = {0x13, 0x6B, 0x6B, 0xEE, 0x6B, 0x6B, 0x6B, 0x6B, 0xEE, 0x42};
        send.bytes.insert(send.bytes.begin(), garbage.begin(), garbage.end());
        send.noisyPadding = true;
      }
      sendReply();
      break;
    case DevsimFault::Delay:
      send.delayMs = rule.delayMs;
      sendReply();
      break;
    case DevsimFault::DropFin:
    case DevsimFault::DropRst:
      // Only TCP gets the close. On HID the reply is still withheld and nothing else happens.
      if (transport == DevsimTransport::Tcp) {
        DevsimAction close;
        close.kind = rule.fault == DevsimFault::DropFin ? DevsimAction::Kind::CloseFin : DevsimAction::Kind::CloseRst;
        close.delayMs = rule.delayMs;
        actions.push_back(close);
      }
      return actions;
    case DevsimFault::Unplug:
      // Only HID gets the unplug. On TCP the fault just swallows the reply.
      if (transport == DevsimTransport::Hid) {
        DevsimAction unplug;
        unplug.kind = DevsimAction::Kind::Unplug;
        unplug.delayMs = rule.delayMs;
        actions.push_back(unplug);
      }
      return actions;
    case DevsimFault::ZeroLengthData:
      // The reply is replaced by a data reply with no data bytes, whether the original was an
      // acknowledgement or data.
      if (hasReply) send.bytes = DevsimEncodeReply(request, kDevsimData, {});
      sendReply();
      break;
    case DevsimFault::WrongStepEcho:
      if (hasReply) {
        // The reply is rebuilt with its sub-type swapped: an MCU data echo becomes MCU start, and
        // any other sub-type becomes MCU data. It is then re-encoded, so the frame is otherwise
        // well formed.
        DevsimFrame reply = DevsimMakeFrame(send.bytes);
        DevsimHeader header{
            reply.Command(),
            reply.Address(),
            reply.Preset(),
            reply.Type(),
            static_cast<BYTE>(reply.Sub() == kDevsimStepMcuData ? kDevsimStepMcuStart : kDevsimStepMcuData),
            reply.Flag(),
            0};
        send.bytes = DevsimEncodeFrame(header, reply.DataBytes());
      }
      sendReply();
      break;
    case DevsimFault::Duplicate:
      // With no delay, both copies go out in one Send. With a delay, the copy is a separate action
      // delayMs after the first, and break skips sendReply so the reply is not added a third time.
      if (hasReply && rule.delayMs <= 0) {
        send.bytes.insert(send.bytes.end(), answer.reply.begin(), answer.reply.end());
      } else if (hasReply) {
        DevsimAction copy;
        copy.delayMs = rule.delayMs;
        copy.bytes = answer.reply;
        actions.push_back(send);
        actions.push_back(copy);
        break;
      }
      sendReply();
      break;
    case DevsimFault::Patch:
      // Offsets below 4 and the last two bytes are never patched; for a 10-byte reply only offsets
      // 4 to 7 apply. The check byte is recomputed afterwards, so the patched frame still passes
      // the check.
      if (hasReply) {
        auto& bytes = send.bytes;
        for (const auto& [offset, value] : rule.patch)
          if (offset >= 4 && offset + 2 < bytes.size()) bytes[offset] = value;
        bytes[bytes.size() - 2] = DevsimCheckByte(bytes.data(), bytes.size());
      }
      sendReply();
      break;
  }
  // Only cases that break reach here, so their follow-up actions still come after the altered
  // reply.
  actions.insert(actions.end(), answer.after.begin(), answer.after.end());
  return actions;
}

void CDevsimDevice::Violation(DevsimTransport transport, DevsimViolationKind kind, const std::string& detail,
                              const DevsimFrame& frame) {
  // Adds a description of the frame to the detail and stores the frame's raw bytes with it.
  m_recorder.AddViolation(transport, kind, detail + " in " + DevsimDescribe(frame), frame.bytes);
}

std::vector<BYTE> CDevsimDevice::Ack(const DevsimFrame& request, BYTE command) const {
  // The data is ackDataLength zero bytes. RespondStep and the Resend faults pass kDevsimResend in
  // place of the default acknowledgement command.
  return DevsimEncodeReply(request, command, std::vector<BYTE>(static_cast<std::size_t>(m_options.ackDataLength), 0));
}

std::vector<BYTE> CDevsimDevice::DataReply(const DevsimFrame& request, const std::vector<BYTE>& data) const {
  return DevsimEncodeReply(request, kDevsimData, data);
}

// Runs under Handle's lock. With animateLamps, each call advances the phase and writes status
// bytes 6 to 13 as (phase+lamp)%10 into m_state, so State() sees the last values. Example: phase 3
// gives 3,4,5,6,7,8,9,0.
std::vector<BYTE> CDevsimDevice::StatusBlock() {
  if (m_options.animateLamps) {
    ++m_lampPhase;
    for (std::size_t lamp = 0; lamp < 8; ++lamp)
      m_state.status[6 + lamp] = static_cast<BYTE>((m_lampPhase + lamp) % 10);
  }
  return {m_state.status.begin(), m_state.status.end()};
}

// Only records violations and never stops the request from being answered.
void CDevsimDevice::CheckCommonFields(const DevsimFrame& request, DevsimTransport transport) {
  if (request.Spare() != 0)
    Violation(transport, DevsimViolationKind::BadField, "byte 11 is " + Hex2(request.Spare()), request);
  if (request.Address() != m_options.address)
    Violation(transport, DevsimViolationKind::BadField, "address " + Hex2(request.Address()), request);
  const bool outputFrame = request.Type() == kDevsimTypeOutput && request.Command() == kDevsimWrite;
  if (!outputFrame && request.Link() != 0)
    Violation(transport, DevsimViolationKind::BadField, "link flag " + Hex2(request.Link()) + " on a non-output frame",
              request);
  // Output writes may carry link 0 or 1, except 8-byte item writes to item 31 or items 34 and
  // above, which need 0. Item 33 with link 1 passes; item 34 with link 1 is flagged.
  if (outputFrame) {
    const bool itemWrite = request.DataLength() == 8;
    const int item = request.Flag();
    const bool flagMustBeZero = itemWrite && (item == 31 || item >= 34);
    if (request.Link() > 1 || (flagMustBeZero && request.Link() != 0))
      Violation(transport, DevsimViolationKind::BadField,
                "link flag " + Hex2(request.Link()) + " on output item " + std::to_string(item), request);
  }
}

CDevsimDevice::Answer CDevsimDevice::Respond(const DevsimFrame& request, DevsimTransport transport) {
  CheckCommonFields(request, transport);
  switch (request.Command()) {
    case kDevsimRead: return RespondRead(request, transport);
    case kDevsimWrite: return RespondWrite(request, transport);
    default:
      Violation(transport, DevsimViolationKind::UnknownCommand, "command " + Hex2(request.Command()), request);
      // An empty Answer sends nothing, unless a fault such as Resend adds its own reply.
      return {};
  }
}

CDevsimDevice::Answer CDevsimDevice::RespondRead(const DevsimFrame& request, DevsimTransport transport) {
  Answer answer;
  answer.isData = true;
  // A wrong length is only logged, and the read still goes ahead. A preset above 6 gets no reply
  // at all.
  if (request.DataLength() != 8)
    Violation(transport, DevsimViolationKind::BadLength,
              "read request with " + std::to_string(request.DataLength()) + " bytes", request);
  const int preset = request.Preset();
  if (preset > 6) {
    Violation(transport, DevsimViolationKind::OutOfRange, "preset " + std::to_string(preset), request);
    return {};
  }
  if (request.Type() == kDevsimTypeSystem) {
    const BYTE sub = request.Sub();
    // Only name reads use the preset, to choose whose name; any other system read with a non-zero
    // preset is logged and answered anyway.
    if (sub != kDevsimSubName && preset != 0)
      Violation(transport, DevsimViolationKind::BadField, "preset " + std::to_string(preset) + " on a system read",
                request);
    std::vector<BYTE> data;
    switch (sub) {
      case kDevsimSubConnectTest: data = {0}; break;
      case kDevsimSubVersion:
        // With m_needsFirmware set, this is still a data reply, just with no data, not silence.
        if (!m_needsFirmware) data.assign(m_state.version.begin(), m_state.version.end());
        break;
      case kDevsimSubName: data = m_state.Name(preset); break;
      // sys holds block A in bytes 0-7, block B in 8-15, roles in 16-23 and the current preset in
      // byte 24.
      case kDevsimSubCurrentPreset: data = {m_state.sys[24]}; break;
      case kDevsimSubBlockA: data.assign(m_state.sys.begin(), m_state.sys.begin() + 8); break;
      case kDevsimSubBlockB: data.assign(m_state.sys.begin() + 8, m_state.sys.begin() + 16); break;
      case kDevsimSubRoles: data.assign(m_state.sys.begin() + 16, m_state.sys.begin() + 24); break;
      case kDevsimSubStatus: data = StatusBlock(); break;
      case kDevsimSubModeTable: data.assign(m_state.mode.begin(), m_state.mode.end()); break;
      default:
        Violation(transport, DevsimViolationKind::UnknownRequest, "system read of sub-type " + Hex2(sub), request);
        return {};
    }
    answer.reply = DataReply(request, data);
    return answer;
  }
  if (!IsChannelType(request.Type())) {
    Violation(transport, DevsimViolationKind::UnknownRequest, "read of type " + std::to_string(request.Type()),
              request);
    return {};
  }
  const int type = request.Type();
  const int channel = request.Sub();
  if (channel >= CDevsimState::ChannelCount(type)) {
    Violation(transport, DevsimViolationKind::OutOfRange, "channel " + std::to_string(channel), request);
    return {};
  }
  // Any flag other than 0 or kDevsimStoredFlag is refused with no reply.
  if (request.Flag() != 0 && request.Flag() != kDevsimStoredFlag) {
    Violation(transport, DevsimViolationKind::BadField, "block read flag " + Hex2(request.Flag()), request);
    return {};
  }
  // Flag 0 with a stored preset loads that preset's record into the current image.
  if (preset != 0 && request.Flag() == 0) {
    const auto record = m_state.Record(preset, type, channel);
    m_state.SetRecord(0, type, channel, record.data(), record.size());
  }
  // A stored-flag read returns the preset's own record and leaves the current image alone. Flag 0
  // always replies from image 0, which for a non-zero preset was just loaded from that preset, so
  // the bytes match.
  const int source = (preset != 0 && request.Flag() == kDevsimStoredFlag) ? preset : 0;
  answer.reply = DataReply(request, m_state.Record(source, type, channel));
  return answer;
}

CDevsimDevice::Answer CDevsimDevice::RespondWrite(const DevsimFrame& request, DevsimTransport transport) {
  if (request.Type() == kDevsimTypeSystem) return RespondSystemWrite(request, transport);
  if (!IsChannelType(request.Type())) {
    Violation(transport, DevsimViolationKind::UnknownRequest, "write of type " + std::to_string(request.Type()),
              request);
    return {};
  }
  const int type = request.Type();
  const int channel = request.Sub();
  const int preset = request.Preset();
  if (channel >= CDevsimState::ChannelCount(type)) {
    Violation(transport, DevsimViolationKind::OutOfRange, "channel " + std::to_string(channel), request);
    return {};
  }
  if (preset > 6) {
    Violation(transport, DevsimViolationKind::OutOfRange, "preset " + std::to_string(preset), request);
    return {};
  }
  const std::size_t recordSize = CDevsimState::RecordSize(type);
  const std::size_t blockSize = type == kDevsimTypeEffect ? kDevsimEffectWriteSize : recordSize;
  Answer answer;
  // A data length of 8 is always taken as an item write, even for a type whose block size is also
  // 8. Item writes go only to the current image, with the item index in Flag.
  if (request.DataLength() == 8) {
    const std::size_t item = request.Flag();
    if (preset != 0) {
      Violation(transport, DevsimViolationKind::BadField, "item write to preset " + std::to_string(preset), request);
      return {};
    }
    // Item index plus one times 8 must fit in the record; a 48-byte record allows items 0 to 5.
    if ((item + 1) * 8 > recordSize) {
      Violation(transport, DevsimViolationKind::OutOfRange, "item " + std::to_string(item), request);
      return {};
    }
    std::memcpy(m_state.current.data() + CDevsimState::RecordOffset(type, channel) + item * 8, request.Data(), 8);
  } else if (request.DataLength() == blockSize) {
    if (request.Flag() != 0)
      Violation(transport, DevsimViolationKind::BadField, "block write flag " + Hex2(request.Flag()), request);
    m_state.SetRecord(preset, type, channel, request.Data(), blockSize);
  } else {
    Violation(transport, DevsimViolationKind::BadLength, "write of " + std::to_string(request.DataLength()) + " bytes",
              request);
    return {};
  }
  // Only a write that was stored reaches here; every rejected write returns without a reply.
  answer.reply = Ack(request);
  return answer;
}

CDevsimDevice::Answer CDevsimDevice::RespondSystemWrite(const DevsimFrame& request, DevsimTransport transport) {
  const BYTE sub = request.Sub();
  // Firmware step sub-types go to RespondStep before the preset and length checks below.
  if (CDevsimFirmware::IsStep(sub)) return RespondStep(request, transport);
  const int preset = request.Preset();
  if (sub != kDevsimSubName && preset != 0)
    Violation(transport, DevsimViolationKind::BadField, "preset " + std::to_string(preset) + " on a system write",
              request);
  // A length mismatch is logged and the write is refused with no reply.
  auto expect = [&](std::size_t length) {
    if (request.DataLength() == length) return true;
    Violation(transport, DevsimViolationKind::BadLength,
              "system write of " + std::to_string(request.DataLength()) + " bytes, expected " + std::to_string(length),
              request);
    return false;
  };
  const BYTE* data = request.Data();
  Answer answer;
  switch (sub) {
    case kDevsimSubName:
      if (!expect(kDevsimNameSize)) return {};
      if (preset > 6) {
        Violation(transport, DevsimViolationKind::OutOfRange, "preset " + std::to_string(preset), request);
        return {};
      }
      // A non-zero byte 16 is only logged, and the name is still stored.
      if (data[15] != 0) Violation(transport, DevsimViolationKind::BadField, "name byte 16 is not 0", request);
      std::memcpy(m_state.Image(preset).data(), data, kDevsimNameSize);
      break;
    case kDevsimSubBlockA:
      if (!expect(8)) return {};
      std::memcpy(m_state.sys.data(), data, 8);
      // Bytes 0 and 4 of block A are copied into status bytes 14 and 15, so a later status read
      // shows them.
      m_state.status[14] = m_state.sys[0];
      m_state.status[15] = m_state.sys[4];
      break;
    case kDevsimSubBlockB:
      if (!expect(8)) return {};
      std::memcpy(m_state.sys.data() + 8, data, 8);
      break;
    case kDevsimSubRoles:
      if (!expect(8)) return {};
      // Roles above 24 are logged but still stored.
      for (std::size_t i = 0; i < 8; ++i)
        if (data[i] > 24)
          Violation(transport, DevsimViolationKind::OutOfRange, "role " + std::to_string(data[i]), request);
      std::memcpy(m_state.sys.data() + 16, data, 8);
      break;
    case kDevsimSubCurrentPreset:
      if (!expect(1)) return {};
      if (data[0] > 6) {
        Violation(transport, DevsimViolationKind::OutOfRange, "current preset " + std::to_string(data[0]), request);
        return {};
      }
      m_state.sys[24] = data[0];
      break;
    case kDevsimSubModeTable:
      if (!expect(kDevsimModeSize)) return {};
      std::memcpy(m_state.mode.data(), data, kDevsimModeSize);
      break;
    case kDevsimSubFactoryReset: {
      if (!expect(8)) return {};
      // Counted before any reply. With the TCP option, only a delayed FIN close follows and no
      // acknowledgement is sent. Otherwise the acknowledgement travels in answer.after with the
      // delay. Either way answer.reply stays empty, so faults that alter the reply never touch
      // this acknowledgement.
      ++m_factoryResets;
      if (transport == DevsimTransport::Tcp && m_options.factoryResetClosesTcp) {
        DevsimAction close;
        close.kind = DevsimAction::Kind::CloseFin;
        close.delayMs = m_options.factoryResetDelayMs;
        answer.after.push_back(close);
        return answer;
      }
      DevsimAction ack;
      ack.delayMs = m_options.factoryResetDelayMs;
      ack.bytes = Ack(request);
      answer.after.push_back(ack);
      return answer;
    }
    default:
      Violation(transport, DevsimViolationKind::UnknownRequest, "system write of sub-type " + Hex2(sub), request);
      return {};
  }
  answer.reply = Ack(request);
  return answer;
}

CDevsimDevice::Answer CDevsimDevice::RespondStep(const DevsimFrame& request, DevsimTransport transport) {
  // Step frames must use address 1 whatever m_options.address says; a mismatch here, or a set
  // preset or flag, is only logged.
  if (request.Address() != 1)
    Violation(transport, DevsimViolationKind::BadField, "step frame with address " + Hex2(request.Address()), request);
  if (request.Flag() != 0 || request.Preset() != 0)
    Violation(transport, DevsimViolationKind::BadField, "step frame with preset or flag set", request);
  const auto result = m_firmware.Step(request);
  Answer answer;
  // An out-of-order step is logged and answered with a resend request. A checksum mismatch is only
  // noted, and gets a resend request unless silentOnBadChecksum is set.
  if (!result.violation.empty()) {
    Violation(transport, DevsimViolationKind::FirmwareOrder, result.violation, request);
    answer.reply = Ack(request, kDevsimResend);
    return answer;
  }
  if (!result.ok) {
    m_recorder.AddEvent(DevsimEventKind::Note, "firmware checksum mismatch");
    if (!m_options.silentOnBadChecksum) answer.reply = Ack(request, kDevsimResend);
    return answer;
  }
  answer.reply = Ack(request);
  // A good apply step with restartAfterApply, or a good end step with rebootAfterEnd, adds unplug
  // then replug, but only on HID. Their delays chain, so the replug comes reattachDelayMs after
  // the detach. On TCP only the acknowledgement is sent.
  const bool restart = (request.Sub() == kDevsimStepApply && m_options.restartAfterApply) ||
                       (request.Sub() == kDevsimStepEnd && m_options.rebootAfterEnd);
  if (restart && transport == DevsimTransport::Hid) {
    DevsimAction unplug;
    unplug.kind = DevsimAction::Kind::Unplug;
    unplug.delayMs = m_options.detachDelayMs;
    DevsimAction replug;
    replug.kind = DevsimAction::Kind::Replug;
    replug.delayMs = m_options.reattachDelayMs;
    answer.after = {unplug, replug};
  }
  return answer;
}
