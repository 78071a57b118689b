// The program's start-up step for a file-size limit: in a process that
// takes it, a write past the limit fails with "File too large" as a short
// write, leaves nothing, and the process goes on; in one that does not, the
// system ends the process. Each row runs in a child process that starts
// with the signal at its default action.
#include "platform/FileSizeLimitSignal.h"
#include "platform/PendingFile.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/resource.h>

namespace KTV_SUITE_ID {

namespace {

constexpr rlim_t kLimit = 1024;

// In the child: a save of 4 KiB into `folder` under the limit. Ends with 0
// when the save failed as a short write and left no file, else 1.
[[noreturn]] void SavePastTheLimit(const std::string& folder, bool programStart) {
  std::signal(SIGXFSZ, SIG_DFL);
  if (programStart && !IgnoreFileSizeLimitSignal()) std::_Exit(2);
  rlimit limit{};
  ::getrlimit(RLIMIT_FSIZE, &limit);
  limit.rlim_cur = kLimit;
  if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) std::_Exit(3);
  const std::string bytes(4096, 'x');
  bool failedShort = false;
  {
    CPendingFile file;
    failedShort = file.Create(folder + "/preset.qjas") && !file.Write(bytes.data(), bytes.size()) &&
                  file.Fault() == FileWriteFault::NotWhole && file.SystemError() == EFBIG;
  }
  std::_Exit(failedShort && std::filesystem::is_empty(folder) ? 0 : 1);
}

TEST(FileSizeLimitSignal, AWritePastTheLimitFailsAndTheProcessGoesOnOnlyAfterTheStartUpStep) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const struct {
    const char* what;
    bool programStart;
    std::function<bool(int)> ended;
  } cases[] = {
      {"with the program's start-up step", true, ::testing::ExitedWithCode(0)},
      {"as the system leaves a process", false, ::testing::KilledBySignal(SIGXFSZ)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CPlatformTempDir dir;
    EXPECT_EXIT(SavePastTheLimit(dir.Path(), c.programStart), c.ended, "");
  }
}

}  // namespace

}  // namespace KTV_SUITE_ID
