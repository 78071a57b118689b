/*
 * Turns command-line fault text into rules and decides which rule, if any, a request triggers.
 * DevsimParseFault reads KIND, MATCH and occurrence, looking KIND up in kFaultWords, which also
 * supplies log names and the --help KIND lines. CDevsimFaultPlan stores added rules, each with a
 * seen and a fired counter. Take checks every rule against a request and its transport, counts
 * each match, and returns the first rule whose window covers that count. Fired reports a rule's
 * count by the index Add returned.
 */
#include "DevsimFaultPlan.h"

#include <cstdlib>
#include <iterator>
#include <sstream>
#include <string>

namespace {

// Every fault: its word on the command line, its name in logs and test
// traces, and what --help adds after the word (value, note).
struct FaultWord {
  const char* word;
  DevsimFault fault;
  const char* name;
  const char* help;
};

// Hold has no entry, so it can never be parsed from text. FaultKindLines prints the entries in
// this order.
const FaultWord kFaultWords[] = {
    {"no-reply", DevsimFault::NoReply, "no reply", ""},
    {"resend", DevsimFault::Resend, "resend", ""},
    {"resend-then-reply", DevsimFault::ResendThenAck, "resend then ack", "[=MS] (and the reply again MS later)"},
    {"bad-check", DevsimFault::BadCheckByte, "bad check byte", ""},
    {"bad-trailer", DevsimFault::BadTrailer, "bad trailer", ""},
    {"four-sync", DevsimFault::FourByteSync, "four-byte sync", ""},
    {"split", DevsimFault::Split, "split", "[=BYTES]"},
    {"coalesce", DevsimFault::Coalesce, "coalesce", ""},
    {"garbage", DevsimFault::GarbageBeforeSync, "garbage before sync", ""},
    {"delay", DevsimFault::Delay, "delay", "[=MS] (1000)"},
    {"drop", DevsimFault::DropFin, "drop (FIN)", " (close)"},
    {"reset", DevsimFault::DropRst, "drop (RST)", " (RST)"},
    {"zero-data", DevsimFault::ZeroLengthData, "zero-length data", ""},
    {"duplicate", DevsimFault::Duplicate, "duplicate", "[=MS] (the reply twice; the copy MS later)"},
    {"wrong-step-echo", DevsimFault::WrongStepEcho, "wrong step echo", ""},
    {"unplug", DevsimFault::Unplug, "unplug", " (HID)"},
    {"patch", DevsimFault::Patch, "patched reply",
     "=OFFSET/VALUE[,OFFSET/VALUE...] (reply bytes changed, check byte kept right)"},
};

}  // namespace

const char* DevsimFaultName(DevsimFault fault) {
  // Hold is named here because the table leaves it out.
  if (fault == DevsimFault::Hold) return "held until released";
  for (const FaultWord& entry : kFaultWords)
    if (entry.fault == fault) return entry.name;
  return "?";
}

bool DevsimMatch::Matches(const DevsimFrame& frame) const {
  // A field left at -1 matches any value. For example, IdlePoll sets only command, type and sub,
  // so any flag or preset passes.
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
  // Reached only for a mask value outside the three cases above.
  return false;
}

int CDevsimFaultPlan::Add(const DevsimFaultRule& rule) {
  m_entries.push_back({rule, 0, 0});
  // The index is the rule's position. Clear drops every rule, so an index taken before Clear no
  // longer names the same rule.
  return static_cast<int>(m_entries.size()) - 1;
}

void CDevsimFaultPlan::Clear() { m_entries.clear(); }

std::optional<DevsimFaultRule> CDevsimFaultPlan::Take(const DevsimFrame& request, DevsimTransport transport) {
  std::optional<DevsimFaultRule> chosen;
  for (auto& entry : m_entries) {
    // Only requests that fit both the transport mask and the match advance this rule's count.
    if (!TransportAllowed(entry.rule.transports, transport) || !entry.rule.match.Matches(request)) continue;
    ++entry.seen;
    // With first 20 and times 1, only the 20th match fires: at seen 21 the test 21 < 21 fails.
    // With times 0, every match from the 20th on fires.
    const bool inWindow =
        entry.seen >= entry.rule.first && (entry.rule.times == 0 || entry.seen < entry.rule.first + entry.rule.times);
    // Later rules keep counting after one is chosen, so their windows advance even while an
    // earlier rule fires.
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

// ---- Fault rules from the command line ----------------------------------------

namespace {

// A whole decimal or 0x-hex number in [0, limit].
bool ParseNumber(const std::string& text, long limit, long& value) {
  if (text.empty()) return false;
  // Plain "0x" is not treated as hex, and it then fails the decimal digit check.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") != std::string::npos)
    return false;
  // Nine digits keep the text short. A hex value too large for long comes back from strtol as
  // LONG_MAX, which exceeds every limit passed here.
  if (digits.size() > 9) return false;
  value = std::strtol(digits.c_str(), nullptr, hex ? 16 : 10);
  return value <= limit;
}

std::vector<std::string> SplitText(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  std::istringstream in(text);
  while (std::getline(in, part, separator)) parts.push_back(part);
  // getline drops a trailing empty field, so it is added back. "1/2/" gives three parts, and the
  // empty one then fails ParseNumber. Empty text gives no parts.
  if (!text.empty() && text.back() == separator) parts.emplace_back();
  return parts;
}

bool ParseHeaderMatch(const std::string& text, DevsimMatch& match) {
  const std::vector<std::string> fields = SplitText(text, '/');
  // CMD and TYPE are required, and the fields fill command, type, sub, flag and preset in that
  // order.
  if (fields.size() < 2 || fields.size() > 5) return false;
  int* targets[] = {&match.command, &match.type, &match.sub, &match.flag, &match.preset};
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // "-" leaves the field unchanged; DevsimParseFault starts it at -1.
    if (fields[i] == "-") continue;
    long value = 0;
    if (!ParseNumber(fields[i], 255, value)) return false;
    *targets[i] = static_cast<int>(value);
  }
  return true;
}

bool ParseMatch(const std::string& text, DevsimMatch& match) {
  if (text == "any")
    match = DevsimMatch::Any();
  else if (text == "poll")
    match = DevsimMatch::IdlePoll();
  else if (text == "connect")
    match = DevsimMatch::ConnectTest();
  else if (text == "version")
    match = DevsimMatch::Version();
  else if (text == "read")
    match = {kDevsimRead, -1, -1, -1, -1};
  else if (text == "write")
    match = {kDevsimWrite, -1, -1, -1, -1};
  else if (text == "step")
    match = {kDevsimWrite, kDevsimTypeSystem, -1, -1, -1};
  else if (text.rfind("step=", 0) == 0 && text.size() == 6)
    match = DevsimMatch::Step(text[5]);
  else
    return ParseHeaderMatch(text, match);
  return true;
}

bool ParseOccurrence(const std::string& text, DevsimFaultRule& rule) {
  const auto plus = text.find('+');
  long first = 0, count = 0;
  // FIRST must be at least 1.
  if (!ParseNumber(text.substr(0, plus), 1000000, first) || first < 1) return false;
  rule.first = static_cast<int>(first);
  rule.times = 0;
  // Without "+COUNT", times stays 0, so every match from FIRST on is hit. "20+1" gives first 20
  // and times 1.
  if (plus == std::string::npos) return true;
  if (!ParseNumber(text.substr(plus + 1), 1000000, count)) return false;
  rule.times = static_cast<int>(count);
  return true;
}

bool ParsePatch(const std::string& text, DevsimFaultRule& rule) {
  // Empty text yields no pairs and is rejected by the empty check below. Pairs add to any already
  // in rule.patch.
  for (const std::string& pair : SplitText(text, ',')) {
    const auto slash = pair.find('/');
    long offset = 0, value = 0;
    if (slash == std::string::npos || !ParseNumber(pair.substr(0, slash), 400, offset) ||
        !ParseNumber(pair.substr(slash + 1), 255, value))
      return false;
    rule.patch.emplace_back(static_cast<std::size_t>(offset), static_cast<BYTE>(value));
  }
  return !rule.patch.empty();
}

bool ParseKind(const std::string& text, DevsimFaultRule& rule, std::string& error) {
  const auto equals = text.find('=');
  const std::string word = text.substr(0, equals);
  const std::string value = equals == std::string::npos ? std::string() : text.substr(equals + 1);
  const FaultWord* found = nullptr;
  for (const FaultWord& entry : kFaultWords)
    if (word == entry.word) found = &entry;
  if (!found) {
    error = "unknown fault \"" + word + "\"";
    return false;
  }
  rule.fault = found->fault;
  // Defaults for every kind: 4-byte split pieces, and 1000 ms only for Delay.
  rule.splitBytes = 4;
  rule.delayMs = rule.fault == DevsimFault::Delay ? 1000 : 0;
  long number = 0;
  switch (rule.fault) {
    case DevsimFault::Split:
    case DevsimFault::Delay:
    case DevsimFault::Duplicate:
    case DevsimFault::ResendThenAck:
      // For these four kinds the value is optional.
      if (equals == std::string::npos) return true;
      // Split takes 1-400 bytes. Delay, Duplicate and ResendThenAck take up to 600000 ms, which
      // goes to delayMs.
      if (!ParseNumber(value, rule.fault == DevsimFault::Split ? 400 : 600000, number) ||
          (rule.fault == DevsimFault::Split && number < 1)) {
        error = "bad value \"" + value + "\" for " + word;
        return false;
      }
      (rule.fault == DevsimFault::Split ? rule.splitBytes : rule.delayMs) = static_cast<int>(number);
      return true;
    case DevsimFault::Patch:
      // Without "=", value is empty, so a bare "patch" fails here.
      if (ParsePatch(value, rule)) return true;
      error = "patch needs OFFSET/VALUE pairs, not \"" + value + "\"";
      return false;
    default:
      if (equals == std::string::npos) return true;
      error = word + " takes no value";
      return false;
  }
}

}  // namespace

bool DevsimParseFault(const std::string& text, DevsimFaultRule& rule, std::string& error) {
  // Parsing goes into a local, so `rule` is untouched on failure.
  DevsimFaultRule parsed;
  // Overrides the struct default of 1, so a rule without "@" hits every matching request.
  parsed.times = 0;
  const auto colon = text.find(':');
  if (!ParseKind(text.substr(0, colon), parsed, error)) return false;
  if (colon != std::string::npos) {
    const std::string rest = text.substr(colon + 1);
    const auto at = rest.find('@');
    const std::string what = rest.substr(0, at);
    if (!ParseMatch(what, parsed.match)) {
      error = "unknown request \"" + what + "\"";
      return false;
    }
    // Without "@", first keeps its default of 1.
    if (at != std::string::npos && !ParseOccurrence(rest.substr(at + 1), parsed)) {
      error = "bad occurrence \"" + rest.substr(at + 1) + "\" (FIRST[+COUNT], FIRST from 1)";
      return false;
    }
  }
  rule = parsed;
  return true;
}

namespace {

// The KIND lines of --help, from the table, wrapped at 100 columns.
std::string FaultKindLines() {
  const std::string first = "      KIND   ", indent(first.size(), ' ');
  std::string lines, line = first;
  for (std::size_t i = 0; i < std::size(kFaultWords); ++i) {
    std::string item = std::string(kFaultWords[i].word) + kFaultWords[i].help;
    if (i + 1 < std::size(kFaultWords)) item += ",";
    // A line breaks only when it already holds an item, so an item wider than the limit sits alone
    // on an over-long line.
    if (line.size() > indent.size() && line.size() + 1 + item.size() > 100) {
      lines += line + "\n";
      line = indent;
    }
    // No space follows the indent; items after the first on a line get one.
    line += (line.size() > indent.size() ? " " : "") + item;
  }
  return lines + line + "\n";
}

}  // namespace

const char* DevsimFaultHelp() {
  // Built on first call; the returned pointer stays valid for the rest of the program.
  static const std::string help =
      "  --fault KIND[:MATCH]  answer the requests MATCH names wrongly (repeatable; the first rule that\n"
      "                  fits a request decides)\n" +
      FaultKindLines() +
      "      MATCH  any (default), poll, connect, version, read, write, step[=CHAR], or a header\n"
      "             CMD/TYPE[/SUB[/ITEM[/PRESET]]] ('-' for any, numbers decimal or 0x-hex),\n"
      "             then @FIRST[+COUNT]: from the FIRST-th such request, COUNT of them (0: all)\n"
      "      e.g.   --fault no-reply:poll@20+1   --fault patch=8/3:0xa2/3/2   --fault delay=3000:read\n";
  return help.c_str();
}
