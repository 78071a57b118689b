// Runs another program with an argument list (never through a shell),
// capturing what it prints, and kills it when it overruns its time.
#pragma once

#include <string>
#include <vector>

struct ProcessResult {
  bool started = false;   // false: could not be started (see error)
  bool timedOut = false;  // killed at its time-out
  int exitStatus = -1;    // exit code when it exited normally, else -1
  int termSignal = 0;     // signal that ended it, else 0
  std::string output;     // stdout and stderr, interleaved as written
  std::string error;      // why it could not be started
  bool Succeeded() const { return started && !timedOut && exitStatus == 0; }
};

// argv[0] is the program (looked up on PATH when it has no '/'). On time-out
// (on the process clock, platform/Clock.h) the whole process group is
// killed (SIGKILL) and reaped. timeoutMs <= 0 waits without limit.
ProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutMs);
