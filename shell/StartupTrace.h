// The start-up steps in the order they ran, so the order can be checked
// (and read in a debugger). Cheap: a few names per run. With KTV_TRACE_TIMES
// set in the environment each step is also printed with its time.
#pragma once

#include <string>
#include <vector>

class CStartupTrace {
public:
  static void Record(const std::string& step);
  static std::vector<std::string> Steps();
  static void Clear();
};
