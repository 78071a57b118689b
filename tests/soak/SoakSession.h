// What every part of a soak run shares: the running program and its
// simulator, the journal, the random generator of the step under way, the
// folder of the file commands, and the problems found so far. The fixture
// fills it in; the areas, presenters and checks act through it.
#pragma once

#include "SoakJournal.h"
#include "SoakRandom.h"

#include <functional>
#include <string>
#include <vector>

class CDevsimHarness;
class CQRB517View;
class CShellTestRig;

class CSoakSession {
public:
  CSoakSession(CQRB517View& view, CDevsimHarness& sim, CShellTestRig& rig, std::uint64_t seed);

  CQRB517View& View() { return m_view; }
  CDevsimHarness& Sim() { return m_sim; }
  CShellTestRig& Rig() { return m_rig; }
  CSoakJournal& Journal() { return m_journal; }
  std::uint64_t Seed() const { return m_seed; }

  // The generator of the step under way (set by the driver for each step).
  CSoakRandom& Random() { return m_random; }
  void SetRandom(const CSoakRandom& random) { m_random = random; }

  // Online, no transfer running and the windows enabled (the fixture's test).
  std::function<bool()> online;
  // The sync pass has nothing left to send (the fixture's wait).
  std::function<bool()> waitUntilQuiet;
  // A link fault or an unplug, as the driver makes them between actions
  // (a window that stays open meets them too).
  std::function<void()> disturb;
  // The faults are cleared and the device plugged in again.
  std::function<void()> calmLink;
  // The same, and the link brought up again by the connect button; false
  // when it did not come up.
  std::function<bool()> restoreLink;

  // A broken invariant or an unanswered window: the run fails with it.
  void Problem(const std::string& what);
  const std::vector<std::string>& Problems() const { return m_problems; }

  // Where the file commands read and write.
  std::string folder;
  // A fault or an unplug was made since the link was last calmed.
  bool faultsPending = false;

private:
  CQRB517View& m_view;
  CDevsimHarness& m_sim;
  CShellTestRig& m_rig;
  std::uint64_t m_seed;
  CSoakJournal m_journal;
  CSoakRandom m_random;
  std::vector<std::string> m_problems;
};
