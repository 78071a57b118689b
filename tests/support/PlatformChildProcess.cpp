/*
 * Runs a program as a child process through posix_spawn, with the caller's argument list and full
 * environment, and can send its stdout and stderr to one file. Signal and WaitExit act only on a
 * child that started and has not been reaped. The destructor kills and reaps any child still left,
 * so none outlives the object.
 */
#include "support/PlatformChildProcess.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

namespace {

// The pointers point into `strings`, which must outlive them and must not be resized; a null ends
// the list, as exec expects.
std::vector<char*> Pointers(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& s : strings) pointers.push_back(s.data());
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

CPlatformChildProcess::CPlatformChildProcess(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                                             const std::string& outputFile) {
  // Copies are taken because the spawn calls need non-const char pointers.
  std::vector<std::string> args = argv, vars = env;
  std::vector<char*> argp = Pointers(args), envp = Pointers(vars);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (!outputFile.empty()) {
    // Descriptor 1 is opened on the file, created or truncated, and then 2 is made a copy of it,
    // so both streams land in the same file.
    posix_spawn_file_actions_addopen(&actions, 1, outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
  }
  // The file-size signal at its default action, as from a shell, whatever
  // the suite set for itself.
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t defaults;
  sigemptyset(&defaults);
  sigaddset(&defaults, SIGXFSZ);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
  // posix_spawn uses the path as given, with no PATH search; an empty argv leaves the process
  // unstarted.
  m_started = !args.empty() && posix_spawn(&m_pid, argp[0], &actions, &attributes, argp.data(), envp.data()) == 0;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
}

CPlatformChildProcess::~CPlatformChildProcess() {
  if (m_started && !m_reaped) {
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
}

void CPlatformChildProcess::Signal(int signal) {
  if (m_started && !m_reaped) ::kill(m_pid, signal);
}

// Checks with WNOHANG every 20 ms until the bound runs out; a child killed by signal 9 reports
// 137.
int CPlatformChildProcess::WaitExit(int timeoutMs) {
  if (!m_started) return -1;
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (std::chrono::steady_clock::now() < end) {
    int status = 0;
    if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
      m_reaped = true;
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}
