// The soak run: steps of random actions, each by an area drawn by its
// weight, and every few dozen steps a quiet period (faults cleared, the
// device plugged in, the link brought back up by the connect button and
// drained) after which every invariant is checked. The run stops at its
// step count or deadline, or at the first period that found a problem.
#pragma once

#include <chrono>
#include <string>
#include <vector>

class CSoakArea;
class CSoakChecks;
class CSoakLinkArea;
class CSoakMenus;
class CSoakSession;
class CSoakWatchdog;

struct SoakLimits {
  long steps = 0;  // 0: no limit
  std::chrono::steady_clock::time_point deadline = std::chrono::steady_clock::time_point::max();
  int periodSteps = 30;    // steps between quiet periods, on average
  bool keepGoing = false;  // a problem stops nothing; the run fails at its end
  std::string shots;       // where the main window is saved after each quiet period (empty: nowhere)
};

class CSoakDriver {
public:
  CSoakDriver(CSoakSession& session, std::vector<CSoakArea*> areas, CSoakChecks& checks, CSoakLinkArea& link,
              CSoakMenus& menus, CSoakWatchdog& watchdog);

  // False when a problem was found (the session holds them).
  bool Run(const SoakLimits& limits);
  // The faults cleared, the device plugged in, the link up and drained, then
  // every check; false when a problem was found.
  bool QuietPeriod();
  // Saves the main window as it looks now, when the run was asked to.
  void SaveShot(const std::string& folder) const;

  long Steps() const { return m_step; }
  long Periods() const { return m_periods; }
  // The counters of the run, and what to run to see it again.
  std::string Summary() const;
  std::string FailureReport() const;

private:
  void Step();
  void CalmLink();
  bool RestoreLink();
  bool WaitQuietOrDown();
  bool Stopped(const SoakLimits& limits) const;
  // The link's flags and the last requests, for a problem's text.
  std::string LinkState();
  void NoteLinkChange();
  void NoteFrames();

  CSoakSession& m_session;
  std::vector<CSoakArea*> m_areas;
  CSoakChecks& m_checks;
  CSoakLinkArea& m_link;
  CSoakMenus& m_menus;
  CSoakWatchdog& m_watchdog;
  long m_step = 0;
  long m_periods = 0;
  std::string m_linkShown;
  std::size_t m_framesNoted = 0;
  std::chrono::steady_clock::time_point m_started = std::chrono::steady_clock::now();
};
