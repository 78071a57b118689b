#include "shell/StartupTrace.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <sys/resource.h>

namespace {

std::mutex s_mutex;
std::vector<std::string> s_steps;

// With KTV_TRACE_TIMES set, each step also goes to standard error with the
// milliseconds since the first step and the page faults of the process so
// far (each a page of memory touched for the first time, which costs time
// too): where start-up spends its time.
void PrintWithTime(const std::string& step) {
  static const bool print = std::getenv("KTV_TRACE_TIMES") != nullptr;
  if (!print) return;
  static const auto first = std::chrono::steady_clock::now();
  const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - first).count();
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  std::fprintf(stderr, "%9.2f ms %7ld faults  %s\n", ms, usage.ru_minflt + usage.ru_majflt, step.c_str());
}

}  // namespace

void CStartupTrace::Record(const std::string& step) {
  PrintWithTime(step);
  std::lock_guard<std::mutex> lock(s_mutex);
  s_steps.push_back(step);
}

std::vector<std::string> CStartupTrace::Steps() {
  std::lock_guard<std::mutex> lock(s_mutex);
  return s_steps;
}

void CStartupTrace::Clear() {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_steps.clear();
}
