#include "platform/Clock.h"
#include "platform/LoopbackGuard.h"
#include "platform/Ping.h"
#include "platform/ProcessRunner.h"
#include "support/PlatformFakeClock.h"
#include "support/PlatformTempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <dirent.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>

namespace KTV_SUITE_ID {

namespace {

// The process clock for a run whose child announces its start by writing a
// line to `mark`: time stands still until the line is there, then runs, so
// the run's time-out counts from the child's start however long a busy
// machine takes to start it.
class CClockFromTheChildsStart : public CClock {
public:
  explicit CClockFromTheChildsStart(std::string mark) : m_mark(std::move(mark)) {}
  std::int64_t NowMs() override {
    if (!m_startedAt) {
      if (!Announced()) return 0;
      m_startedAt = m_real.NowMs();
    }
    return m_real.NowMs() - *m_startedAt;
  }
  void SleepMs(std::int64_t ms) override { m_real.SleepMs(ms); }

private:
  bool Announced() const {
    std::ifstream in(m_mark);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !text.empty() && text.back() == '\n';
  }

  std::string m_mark;
  CSystemClock m_real;
  std::optional<std::int64_t> m_startedAt;
};

int OpenDescriptors() {
  int count = 0;
  for (auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    (void)entry;
    ++count;
  }
  return count;
}
}  // namespace

TEST(ProcessRunner, ShellTextArrivesAsOneLiteralArgument) {
  CPlatformTempDir dir;
  const std::string victim = dir.File("x");
  std::ofstream(victim) << "keep";
  const std::string hostile = "192.0.2.1; rm -rf " + victim + " $(touch " + dir.File("y") + ") `id`";
  ProcessResult run = RunProcess({"printf", "[%s]\n", hostile, "second"}, 5000);
  ASSERT_TRUE(run.started) << run.error;
  EXPECT_EQ(run.exitStatus, 0);
  EXPECT_EQ(run.output, "[" + hostile + "]\n[second]\n");
  EXPECT_TRUE(std::filesystem::exists(victim));
  EXPECT_FALSE(std::filesystem::exists(dir.File("y")));
}

TEST(ProcessRunner, ReportsExitStatusAndCapturesBothStreams) {
  ProcessResult run = RunProcess({"/bin/sh", "-c", "echo out; echo err >&2; exit 3"}, 5000);
  ASSERT_TRUE(run.started);
  EXPECT_EQ(run.exitStatus, 3);
  EXPECT_FALSE(run.Succeeded());
  EXPECT_NE(run.output.find("out\n"), std::string::npos);
  EXPECT_NE(run.output.find("err\n"), std::string::npos);
}

TEST(ProcessRunner, LargeOutputIsCapturedWhole) {
  ProcessResult run = RunProcess({"head", "-c", "300000", "/dev/zero"}, 5000);
  ASSERT_TRUE(run.Succeeded());
  EXPECT_EQ(run.output.size(), 300000u);
}

TEST(ProcessRunner, HangingChildIsKilledAtItsTimeOut) {
  auto start = std::chrono::steady_clock::now();
  ProcessResult run = RunProcess({"sleep", "30"}, 200);
  auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
  EXPECT_TRUE(run.started);
  EXPECT_TRUE(run.timedOut);
  EXPECT_FALSE(run.Succeeded());
  EXPECT_GE(elapsed.count(), 190);
  EXPECT_LT(elapsed.count(), 20000) << "the child ran to its end";
}

TEST(ProcessRunner, TimeOutKillsWhatTheChildStartedToo) {
  CPlatformTempDir dir;
  const std::string pidFile = dir.File("grandchild");
  // The child starts a grandchild that would outlive it, then hangs; the
  // time-out counts from the grandchild's start.
  CClockFromTheChildsStart clock(pidFile);
  ProcessResult run;
  {
    CPlatformFakeClockScope timed(clock);
    run = RunProcess({"/bin/sh", "-c", "sleep 30 & echo $! > \"$0\"; wait", pidFile}, 300);
  }
  EXPECT_TRUE(run.timedOut);
  std::ifstream in(pidFile);
  int grandchild = 0;
  ASSERT_TRUE(in >> grandchild);
  // Killed, it is dead or a zombie once the kernel has run its exit (the
  // bound only catches one that lives on: it would sleep 30 s).
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  bool gone = false;
  while (!gone && std::chrono::steady_clock::now() < deadline) {
    std::ifstream stat("/proc/" + std::to_string(grandchild) + "/stat");
    std::string pid, comm, state;
    gone = !(stat >> pid >> comm >> state) || state == "Z";
    if (!gone) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_TRUE(gone) << "the grandchild outlived the time-out";
}

TEST(ProcessRunner, MissingProgramIsNotStarted) {
  ProcessResult run = RunProcess({"/nonexistent/program"}, 1000);
  EXPECT_FALSE(run.started);
  EXPECT_FALSE(run.error.empty());
  EXPECT_FALSE(RunProcess({}, 1000).started);
}

TEST(ProcessRunner, LeaksNoDescriptorsAndPassesNoneToTheChild) {
  int before = OpenDescriptors();
  for (int i = 0; i < 20; ++i) RunProcess({"true"}, 1000);
  RunProcess({"sleep", "5"}, 50);
  RunProcess({"/nonexistent"}, 50);
  EXPECT_EQ(OpenDescriptors(), before);
  // The child sees only 0, 1 and 2 (ls itself opens one for the listing).
  ProcessResult run = RunProcess({"ls", "/proc/self/fd"}, 5000);
  ASSERT_TRUE(run.Succeeded());
  EXPECT_EQ(run.output, "0\n1\n2\n3\n");
}

TEST(ProcessRunner, PingIsRefusedByTheGuardBeforeItRuns) {
  CPlatformScopedEnv guard("KTV_LOOPBACK_ONLY", "1");
  PingResult ping = PingHost("192.0.2.254", 1, 3000);
  EXPECT_FALSE(ping.reached);
  EXPECT_NE(ping.error.find("loopback guard"), std::string::npos) << ping.error;
}

TEST(ProcessRunner, PingOfLoopbackIsAllowedByTheGuard) {
  CPlatformScopedEnv guard("KTV_LOOPBACK_ONLY", "1");
  PingResult ping = PingHost("127.0.0.1", 1, 5000);
  EXPECT_EQ(ping.error.find("loopback guard"), std::string::npos) << ping.error;
  // Where ping is installed and may send (not every container allows it),
  // loopback answers.
  if (!ping.reached) GTEST_SKIP() << "ping unavailable here: " << ping.error;
  EXPECT_TRUE(ping.error.empty());
}

TEST(ProcessRunner, PingTakesOnlyStrictDottedAddresses) {
  for (const char* bad : {"-f", "127.0.0.1 -f", "localhost", "127.1", "127.0.0.01", "", "127.0.0.1;id"}) {
    PingResult ping = PingHost(bad, 1, 3000);
    EXPECT_FALSE(ping.reached) << bad;
    EXPECT_NE(ping.error.find("not a dotted IPv4 address"), std::string::npos) << bad;
  }
}

}  // namespace KTV_SUITE_ID
