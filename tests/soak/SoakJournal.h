// What a soak run did: the last actions (printed with the seed when the run
// fails, so it can be replayed and read), and counters of actions, faults,
// message boxes and quiet periods for the run's summary.
#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <string>

class CSoakJournal {
public:
  explicit CSoakJournal(std::size_t keep = 60);

  // A new step: its number and the area acting; Note adds to its line.
  void BeginStep(long step, const std::string& area);
  void Note(const std::string& what);
  // The line of the step under way (empty before the first).
  std::string CurrentLine() const;
  long CurrentStep() const { return m_step; }

  void Count(const std::string& counter, long n = 1);
  // Counters whose names start with `prefix`, summed.
  long CountedWithPrefix(const std::string& prefix) const;

  // The last `n` step lines, oldest first, one per line.
  std::string LastSteps(std::size_t n) const;
  // "name=count" of every counter, one per line, sorted by name.
  std::string Counters() const;

  // Echo each finished line to standard output as well.
  void SetEcho(bool echo) { m_echo = echo; }
  bool Echoes() const { return m_echo; }

private:
  void FinishLine();

  std::size_t m_keep;
  long m_step = -1;
  std::string m_line;
  std::deque<std::string> m_lines;
  std::map<std::string, long> m_counters;
  bool m_echo = false;
};
