// Built only where the window layer is.
#if __has_include(<QApplication>)
#include "SoakFaultsArea.h"

#include "SoakSession.h"

#include "support/DevsimHarness.h"

namespace {

// One entry that Draw can pick. `weight` is its share among the table's weights, and `transports`
// is copied unchanged into the drawn rule.
struct FaultKind {
  DevsimFault fault;
  int weight;
  DevsimTransportMask transports;
};

// The weights sum to 96, so NoReply has 14 of 96 and each TCP-only or USB-only kind has 3 of 96.
const FaultKind kKinds[] = {
    {DevsimFault::NoReply, 14, DevsimTransportMask::Any},
    {DevsimFault::Delay, 14, DevsimTransportMask::Any},
    {DevsimFault::Duplicate, 12, DevsimTransportMask::Any},
    {DevsimFault::Resend, 8, DevsimTransportMask::Any},
    {DevsimFault::ResendThenAck, 8, DevsimTransportMask::Any},
    {DevsimFault::BadCheckByte, 6, DevsimTransportMask::Any},
    {DevsimFault::BadTrailer, 3, DevsimTransportMask::Any},
    {DevsimFault::FourByteSync, 3, DevsimTransportMask::Any},
    {DevsimFault::GarbageBeforeSync, 4, DevsimTransportMask::Any},
    {DevsimFault::Split, 5, DevsimTransportMask::Any},
    {DevsimFault::Coalesce, 4, DevsimTransportMask::Any},
    {DevsimFault::DropFin, 3, DevsimTransportMask::TcpOnly},
    {DevsimFault::DropRst, 3, DevsimTransportMask::TcpOnly},
    {DevsimFault::Unplug, 3, DevsimTransportMask::HidOnly},
};

// Gives the journal a label for a match, testing the most specific case first. That way the idle
// poll (a system status read) reads "poll", not "read", and anything else with neither command
// reads "any".
const char* MatchName(const DevsimMatch& m) {
  if (m.command == kDevsimRead && m.type == kDevsimTypeSystem && m.sub == kDevsimSubStatus) return "poll";
  if (m.command == kDevsimWrite && m.type == kDevsimTypeSystem) return "system write";
  if (m.command == kDevsimWrite) return "write";
  if (m.command == kDevsimRead) return "read";
  return "any";
}

}  // namespace

DevsimFaultRule CSoakFaultsArea::Draw() {
  CSoakRandom& random = Session().Random();
  std::vector<int> weights;
  for (const FaultKind& kind : kKinds) weights.push_back(kind.weight);
  const FaultKind& kind = kKinds[random.Weighted(weights)];
  DevsimFaultRule rule;
  rule.fault = kind.fault;
  rule.transports = kind.transports;
  // The five request targets match the weights on the next line in order: any request 25, idle
  // poll 25, any write 25, system write 10, any read 15, out of 100.
  static const DevsimMatch kMatches[] = {
      DevsimMatch::Any(), DevsimMatch::IdlePoll(), DevsimMatch{kDevsimWrite, -1, -1, -1, -1},
      DevsimMatch{kDevsimWrite, kDevsimTypeSystem, -1, -1, -1}, DevsimMatch{kDevsimRead, -1, -1, -1, -1}};
  rule.match = kMatches[random.Weighted({25, 25, 25, 10, 15})];
  // Describe prints these two as "#first+times", e.g. first 3 and times 2 give "#3+2".
  rule.first = random.Between(1, 6);
  rule.times = random.Between(1, 3);
  switch (kind.fault) {
    case DevsimFault::Delay:
      // Half the time a short delay of 20–400 ms, otherwise a long one of 600–1500 ms.
      rule.delayMs = random.Chance(50) ? random.Between(20, 400) : random.Between(600, 1500);
      break;
    // Half the time delayMs stays 0. Describe then prints no "ms" part, since it adds one only for
    // a nonzero delay.
    case DevsimFault::Duplicate: rule.delayMs = random.Chance(50) ? 0 : random.Between(10, 600); break;
    case DevsimFault::ResendThenAck: rule.delayMs = random.Chance(50) ? 0 : random.Between(10, 300); break;
    // Only Split sets splitBytes, and Describe prints it only for Split.
    case DevsimFault::Split: rule.splitBytes = random.Between(1, 9); break;
    default: break;
  }
  return rule;
}

// Example: Delay on a write, first 2, times 1, 300 ms reads "<fault name> on write #2+1 300 ms".
std::string CSoakFaultsArea::Describe(const DevsimFaultRule& rule) {
  std::string text = std::string(DevsimFaultName(rule.fault)) + " on " + MatchName(rule.match) + " #" +
                     std::to_string(rule.first) + "+" + std::to_string(rule.times);
  if (rule.delayMs) text += " " + std::to_string(rule.delayMs) + " ms";
  if (rule.fault == DevsimFault::Split) text += " by " + std::to_string(rule.splitBytes);
  return text;
}

// The rule joins the device's fault plan, and faultsPending marks that faults are active; the
// driver's CalmLink clears both. The "faults: " counter is what Summary sums for its fault count.
void CSoakFaultsArea::Act() {
  const DevsimFaultRule rule = Draw();
  Session().Sim().Device().AddFault(rule);
  Session().faultsPending = true;
  Session().Journal().Note(Describe(rule));
  Session().Journal().Count(std::string("faults: ") + DevsimFaultName(rule.fault));
}

#endif
