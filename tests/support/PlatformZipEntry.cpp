/*
 * Runs the unzip tool as a child process with a 60-second limit: -p writes one entry's bytes to
 * standard output, and -Z1 lists entry names one per line. A tool that cannot start adds a test
 * failure, and any unsuccessful run gives an empty string or list.
 */
#include "PlatformZipEntry.h"

#include "platform/ProcessRunner.h"

#include <sstream>

#include <gtest/gtest.h>

namespace {

ProcessResult Unzip(const std::vector<std::string>& arguments) {
  std::vector<std::string> argv{"unzip"};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  const ProcessResult result = RunProcess(argv, 60000);
  if (!result.started) ADD_FAILURE() << "unzip cannot be run (" << result.error << "): scripts/setup.sh installs it";
  return result;
}

}  // namespace

std::string ReadZipEntry(const std::string& archive, const std::string& entry) {
  const ProcessResult result = Unzip({"-p", archive, entry});
  return result.Succeeded() ? result.output : std::string();
}

std::vector<std::string> ZipEntries(const std::string& archive) {
  const ProcessResult result = Unzip({"-Z1", archive});
  std::vector<std::string> names;
  if (!result.Succeeded()) return names;
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    if (!line.empty()) names.push_back(line);
  }
  return names;
}
