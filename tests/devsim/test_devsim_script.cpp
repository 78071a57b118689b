// The probe script shipped with the simulator, run against a simulator on
// 127.0.0.1: it must get the connect test, the version and a status reply.
#include "platform/ProcessRunner.h"
#include "support/DevsimHarness.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace KTV_SUITE_ID {

namespace {

namespace fs = std::filesystem;

// The repository root, from this file's own path (relative to the build
// folder when the compiler was given a relative one).
fs::path SourceRoot() {
  fs::path file(__FILE__);
  if (file.is_relative()) file = fs::read_symlink("/proc/self/exe").parent_path() / file;
  return fs::weakly_canonical(file).parent_path().parent_path().parent_path();
}

TEST(DevsimScript, ProbeGetsTheConnectTestVersionAndStatusReplies) {
  const fs::path script = SourceRoot() / "tools" / "devsim" / "scripts" / "devsim_probe.py";
  ASSERT_TRUE(fs::exists(script)) << script;
  if (!RunProcess({"python3", "-c", "pass"}, 5000).Succeeded()) GTEST_SKIP() << "python3 is not installed here";

  CDevsimHarness sim;
  const ProcessResult run = RunProcess({"python3", script.string(), std::to_string(sim.Port())}, 10000);
  ASSERT_TRUE(run.Succeeded()) << run.error << run.output;
  const char* expected[] = {
      "connect test  6B 6B 6B EE 53 01 00 09 CC 00 00 00 01 00 00 96 AA",
      "version       6B 6B 6B EE 53 01 00 09 04 00 00 00 0B 00 44 41 5A 55 2D 5A 45 32 2E 30 30 70 AA",
      "\"DAZU-ZE2.00\"",
      "status        6B 6B 6B EE 53 01 00 09 03 00 00 00 10 00 00 00 00 00 00 00 35 35 35 35 35 35 35 35 01 FF B6 AA",
  };
  for (const char* line : expected) EXPECT_NE(run.output.find(line), std::string::npos) << line << "\n" << run.output;

  // The script's frames are well formed: three requests, no violation.
  const auto frames = sim.Recorder().Frames();
  ASSERT_EQ(frames.size(), 3u);
  for (const auto& f : frames) EXPECT_EQ(f.transport, DevsimTransport::Tcp);
  EXPECT_TRUE(sim.Violations().empty()) << sim.DescribeViolations();
}

}  // namespace

}  // namespace KTV_SUITE_ID
