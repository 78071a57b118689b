/*
 * Each step gets one line, which Note extends until the next BeginStep finishes it. Finished lines
 * go into a deque capped at the last `keep` lines, while named counters add up in a map sorted by
 * name. When echo is on, each finished line is also printed. LastSteps appends the unfinished line
 * marked "under way".
 */
#include "SoakJournal.h"

#include <cstdio>

CSoakJournal::CSoakJournal(std::size_t keep) : m_keep(keep) {}

void CSoakJournal::BeginStep(long step, const std::string& area) {
  FinishLine();
  m_step = step;
  m_line = "#" + std::to_string(step) + " " + area + ":";
}

void CSoakJournal::Note(const std::string& what) {
  // The 600-character cap is checked before appending, so the last note may push a line past it.
  // An echoed line is never capped, since it is printed whole.
  if (m_echo || m_line.size() < 600) m_line += " " + what;
}

std::string CSoakJournal::CurrentLine() const { return m_line; }

void CSoakJournal::FinishLine() {
  if (m_line.empty()) return;
  if (m_echo) {
    std::printf("%s\n", m_line.c_str());
    std::fflush(stdout);
  }
  m_lines.push_back(m_line);
  while (m_lines.size() > m_keep) m_lines.pop_front();
  m_line.clear();
}

void CSoakJournal::Count(const std::string& counter, long n) { m_counters[counter] += n; }

// compare(0, prefix.size(), prefix) tests the start of each name. A name shorter than the prefix
// compares unequal. Summary adds up every "actions: <area>" counter this way.
long CSoakJournal::CountedWithPrefix(const std::string& prefix) const {
  long total = 0;
  for (const auto& [name, count] : m_counters) {
    if (name.compare(0, prefix.size(), prefix) == 0) total += count;
  }
  return total;
}

std::string CSoakJournal::LastSteps(std::size_t n) const {
  std::string text;
  const std::size_t from = m_lines.size() > n ? m_lines.size() - n : 0;
  for (std::size_t i = from; i < m_lines.size(); ++i) text += m_lines[i] + "\n";
  if (!m_line.empty()) text += m_line + "   <- under way\n";
  return text;
}

std::string CSoakJournal::Counters() const {
  std::string text;
  for (const auto& [name, count] : m_counters) text += "  " + name + "=" + std::to_string(count) + "\n";
  return text;
}
