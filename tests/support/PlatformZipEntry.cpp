#include "PlatformZipEntry.h"

#include "platform/ProcessRunner.h"

#include <sstream>

std::string ReadZipEntry(const std::string& archive, const std::string& entry) {
  const ProcessResult result = RunProcess({"unzip", "-p", archive, entry}, 60000);
  return result.Succeeded() ? result.output : std::string();
}

std::vector<std::string> ZipEntries(const std::string& archive) {
  const ProcessResult result = RunProcess({"unzip", "-Z1", archive}, 60000);
  std::vector<std::string> names;
  if (!result.Succeeded()) return names;
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}
