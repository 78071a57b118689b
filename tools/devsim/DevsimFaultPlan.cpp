#include "DevsimFaultPlan.h"

const char* DevsimFaultName(DevsimFault fault) {
  switch (fault) {
    case DevsimFault::NoReply: return "no reply";
    case DevsimFault::Resend: return "resend";
    case DevsimFault::ResendThenAck: return "resend then ack";
    case DevsimFault::BadCheckByte: return "bad check byte";
    case DevsimFault::BadTrailer: return "bad trailer";
    case DevsimFault::FourByteSync: return "four-byte sync";
    case DevsimFault::Split: return "split";
    case DevsimFault::Coalesce: return "coalesce";
    case DevsimFault::GarbageBeforeSync: return "garbage before sync";
    case DevsimFault::Delay: return "delay";
    case DevsimFault::DropFin: return "drop (FIN)";
    case DevsimFault::DropRst: return "drop (RST)";
    case DevsimFault::Unplug: return "unplug";
    case DevsimFault::ZeroLengthData: return "zero-length data";
    case DevsimFault::WrongStepEcho: return "wrong step echo";
    case DevsimFault::Patch: return "patched reply";
    case DevsimFault::Duplicate: return "duplicate";
  }
  return "?";
}

bool DevsimMatch::Matches(const DevsimFrame& frame) const {
  return (command < 0 || command == frame.Command()) && (type < 0 || type == frame.Type()) &&
         (sub < 0 || sub == frame.Sub()) && (flag < 0 || flag == frame.Flag()) &&
         (preset < 0 || preset == frame.Preset());
}

static bool TransportAllowed(DevsimTransportMask mask, DevsimTransport transport) {
  switch (mask) {
    case DevsimTransportMask::Any: return true;
    case DevsimTransportMask::TcpOnly: return transport == DevsimTransport::Tcp;
    case DevsimTransportMask::HidOnly: return transport == DevsimTransport::Hid;
  }
  return false;
}

int CDevsimFaultPlan::Add(const DevsimFaultRule& rule) {
  m_entries.push_back({rule, 0, 0});
  return static_cast<int>(m_entries.size()) - 1;
}

void CDevsimFaultPlan::Clear() { m_entries.clear(); }

std::optional<DevsimFaultRule> CDevsimFaultPlan::Take(const DevsimFrame& request, DevsimTransport transport) {
  std::optional<DevsimFaultRule> chosen;
  for (auto& entry : m_entries) {
    if (!TransportAllowed(entry.rule.transports, transport) || !entry.rule.match.Matches(request)) continue;
    ++entry.seen;
    const bool inWindow =
        entry.seen >= entry.rule.first && (entry.rule.times == 0 || entry.seen < entry.rule.first + entry.rule.times);
    if (inWindow && !chosen) {
      ++entry.fired;
      chosen = entry.rule;
    }
  }
  return chosen;
}

int CDevsimFaultPlan::Fired(int index) const {
  if (index < 0 || static_cast<std::size_t>(index) >= m_entries.size()) return 0;
  return m_entries[static_cast<std::size_t>(index)].fired;
}
