// The program (or a benchmark's own binary in a program mode) run as a
// process of its own beside the simulator of the benchmark's process, for
// the benchmarks that measure what the running program costs: started with
// its standard output on a pipe, with a settings file, USB claims and home
// of its own in a scratch folder; its CPU time (every thread, the
// scheduler's own account) and resident memory sampled; its output read at
// its end. Header only, since benchmarks do not link the test support library.
#pragma once

#include "tools/devsim/DevsimDevice.h"

#include <dirent.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

struct BenchProcessSample {
  double cpuSeconds = 0;
  double residentMb = 0;
};

// CPU time of every thread of the process (far finer than the 10 ms ticks
// of /proc/PID/stat) and its resident memory.
inline BenchProcessSample BenchSampleProcess(pid_t pid) {
  BenchProcessSample sample;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  if (DIR* dir = opendir(tasks.c_str())) {
    while (const dirent* entry = readdir(dir)) {
      if (entry->d_name[0] == '.') continue;
      std::ifstream schedstat(tasks + "/" + entry->d_name + "/schedstat");
      double onCpuNs = 0;
      if (schedstat >> onCpuNs) sample.cpuSeconds += onCpuNs / 1e9;
    }
    closedir(dir);
  }
  std::ifstream statm("/proc/" + std::to_string(pid) + "/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  sample.residentMb = static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
  return sample;
}

class CBenchProgramProcess {
public:
  // Starts `argv` offscreen, loopback only, everything it keeps under `folder`.
  CBenchProgramProcess(std::vector<std::string> argv, const std::string& folder) {
    // The folder serves as XDG_RUNTIME_DIR too, which Qt wants private.
    std::system(("mkdir -p " + folder + " && chmod 700 " + folder).c_str());
    std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen",
                                    "KTV_LOOPBACK_ONLY=1",
                                    "KTV_SETTINGS_FILE=" + folder + "/settings.ini",
                                    "KTV_USB_CLAIM_DIR=" + folder + "/claims",
                                    "XDG_RUNTIME_DIR=" + folder,
                                    "HOME=" + folder,
                                    "PATH=/usr/bin:/bin"};
    int out[2];
    if (pipe(out) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> args, envp;
    for (std::string& a : argv) args.push_back(a.data());
    args.push_back(nullptr);
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    if (posix_spawn(&m_pid, args[0], &actions, nullptr, args.data(), envp.data()) != 0) m_pid = 0;
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    m_output = out[0];
  }
  ~CBenchProgramProcess() { Stop(); }
  CBenchProgramProcess(const CBenchProgramProcess&) = delete;
  CBenchProgramProcess& operator=(const CBenchProgramProcess&) = delete;

  bool Started() const { return m_pid > 0; }
  pid_t Pid() const { return m_pid; }
  BenchProcessSample Sample() const { return BenchSampleProcess(m_pid); }
  void Signal(int signal) const {
    if (m_pid > 0) ::kill(m_pid, signal);
  }
  // Ends the process (SIGTERM: the program closes its window) and returns
  // everything it printed.
  std::string Stop() {
    if (m_pid > 0) {
      ::kill(m_pid, SIGTERM);
      char buffer[4096];
      ssize_t n = 0;
      while ((n = read(m_output, buffer, sizeof buffer)) > 0) m_printed.append(buffer, static_cast<size_t>(n));
      ::waitpid(m_pid, nullptr, 0);
      m_pid = 0;
    }
    if (m_output >= 0) {
      close(m_output);
      m_output = -1;
    }
    return m_printed;
  }

private:
  pid_t m_pid = 0;
  int m_output = -1;
  std::string m_printed;
};

// The program has connected and read the device, and polls it: the last
// output block was asked for and `polls` idle polls followed.
inline bool BenchWaitConnectedAndPolling(CDevsimDevice& device, int polls = 20, int boundMs = 60000) {
  return device.Recorder().WaitUntil(
      [polls](const std::vector<DevsimRecord>& records) {
        int seen = 0;
        bool read = false;
        for (const DevsimRecord& r : records) {
          read = read || DevsimMatch::BlockRead(4, 7).Matches(r.frame);
          if (read && DevsimMatch::IdlePoll().Matches(r.frame)) ++seen;
        }
        return seen >= polls;
      },
      boundMs);
}
