// The start-up steps in the order they ran, so the order can be checked
// (and read in a debugger). Cheap: a few names per run.
#pragma once

#include <string>
#include <vector>

class CStartupTrace {
public:
  static void Record(const std::string& step);
  static std::vector<std::string> Steps();
  static void Clear();
};
