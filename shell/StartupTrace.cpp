#include "shell/StartupTrace.h"

#include <mutex>

namespace {
std::mutex s_mutex;
std::vector<std::string> s_steps;
}  // namespace

void CStartupTrace::Record(const std::string& step) {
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
