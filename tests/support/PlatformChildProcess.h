// A program of the build run as a child process for a test: its arguments
// and whole environment given, its output (stdout and stderr) into a file
// when one is named; the file-size signal (SIGXFSZ) at its default action.
// Killed and reaped with the object unless it ended.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

class CPlatformChildProcess {
public:
  // `argv[0]` is the program's path.
  CPlatformChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                        const std::string& outputFile = {});
  ~CPlatformChildProcess();
  CPlatformChildProcess(const CPlatformChildProcess&) = delete;
  CPlatformChildProcess& operator=(const CPlatformChildProcess&) = delete;

  bool Started() const { return m_started; }
  pid_t Pid() const { return m_pid; }
  void Signal(int signal);
  // The exit status (128 + the signal's number when a signal ended it), or
  // -1 when it did not end within the bound.
  int WaitExit(int timeoutMs);

private:
  pid_t m_pid = 0;
  bool m_started = false;
  bool m_reaped = false;
};
