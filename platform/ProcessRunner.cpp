/*
 * Starts a program with posix_spawnp and sends its stdout and stderr into one non-blocking pipe,
 * then loops: it polls the pipe and checks for the child's exit until the child ends or the
 * deadline on the process clock passes. CPipe owns both descriptors and closes them on every
 * return path. Drain appends whatever output is readable, and Reap stores the exit state in the
 * result through RecordExit. On time-out the child's whole process group is killed, the remaining
 * output is read and the child is reaped.
 */
#include "ProcessRunner.h"

#include "Clock.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {
class CPipe {
public:
  ~CPipe() { CloseBoth(); }
  // O_CLOEXEC keeps both ends out of the child, except where dup2 places the write end on
  // descriptors 1 and 2.
  bool Open() { return ::pipe2(m_fds, O_CLOEXEC) == 0; }
  int ReadEnd() const { return m_fds[0]; }
  int WriteEnd() const { return m_fds[1]; }
  void CloseWriteEnd() { CloseOne(1); }
  void CloseBoth() {
    CloseOne(0);
    CloseOne(1);
  }

private:
  void CloseOne(int i) {
    if (m_fds[i] >= 0) ::close(m_fds[i]);
    m_fds[i] = -1;
  }
  int m_fds[2] = {-1, -1};
};

// A child ended by a signal leaves exitStatus at -1 and sets termSignal instead.
void RecordExit(int status, ProcessResult& result) {
  if (WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.termSignal = WTERMSIG(status);
}

// Reads what is there; false at end of file or on an error.
bool Drain(int fd, std::string& output) {
  char buffer[4096];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      output.append(buffer, static_cast<size_t>(n));
      // A short read is taken to mean the pipe is empty for now, so no further read is tried.
      if (static_cast<size_t>(n) < sizeof buffer) return true;
      continue;
    }
    if (n < 0 && (errno == EINTR)) continue;
    if (n < 0 && errno == EAGAIN) return true;
    return false;
  }
}

bool Reap(pid_t pid, int flags, ProcessResult& result) {
  int status = 0;
  pid_t rc;
  do {
    rc = ::waitpid(pid, &status, flags);
  } while (rc < 0 && errno == EINTR);
  if (rc == pid) {
    RecordExit(status, result);
    return true;
  }
  // waitpid failing, for example with ECHILD, counts as exited so the loop ends; 0 under WNOHANG
  // means the child is still running.
  return rc < 0;  // nothing left to wait for
}
}  // namespace

ProcessResult RunProcess(const std::vector<std::string>& argv, int timeoutMs) {
  ProcessResult result;
  if (argv.empty() || argv[0].empty()) {
    result.error = "no program given";
    return result;
  }
  CPipe output;
  if (!output.Open()) {
    result.error = std::string("cannot make a pipe: ") + std::strerror(errno);
    return result;
  }
  ::fcntl(output.ReadEnd(), F_SETFL, O_NONBLOCK);

  std::vector<char*> args;
  for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
  args.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // stdin reads /dev/null, so a program that waits for input sees end of file at once.
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&actions, output.WriteEnd(), 1);
  posix_spawn_file_actions_adddup2(&actions, output.WriteEnd(), 2);
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 34))
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);  // nothing of ours leaks into it
#endif
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // Own process group, so a time-out kills whatever it started too; default
  // signal handling and mask, whatever ours are.
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attributes, &none);
  posix_spawnattr_setsigdefault(&attributes, &all);
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

  pid_t pid = -1;
  int rc = ::posix_spawnp(&pid, args[0], &actions, &attributes, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  // The parent's copy of the write end must close, or the read end would never report end of file
  // while the parent itself still holds a writer.
  output.CloseWriteEnd();
  if (rc != 0) {
    result.error = "cannot run " + argv[0] + ": " + std::strerror(rc);
    return result;
  }
  result.started = true;

  // The time-out counts on the process clock, which a test may hold until
  // the child has started.
  const bool limited = timeoutMs > 0;
  // Computed even without a limit, but only read when limited is true.
  const std::int64_t deadline = GetClock().NowMs() + timeoutMs;
  bool open = true;
  bool exited = false;
  while (!exited) {
    int waitMs = 50;  // also look for an exit while a grandchild holds the pipe
    if (limited) {
      const std::int64_t left = deadline - GetClock().NowMs();
      if (left <= 0) {
        ::kill(-pid, SIGKILL);
        // Collects output already in the pipe; exitStatus is then set to -1 even if Reap recorded
        // a value.
        Drain(output.ReadEnd(), result.output);
        Reap(pid, 0, result);
        result.timedOut = true;
        result.exitStatus = -1;
        return result;
      }
      // Shortens the poll so the deadline is not overshot; for example 20 ms left polls for 20 ms.
      if (left < waitMs) waitMs = static_cast<int>(left);
    }
    if (open) {
      pollfd pfd{output.ReadEnd(), POLLIN, 0};
      int ready = ::poll(&pfd, 1, waitMs);
      // Once Drain reports end of file or an error, the pipe is no longer polled, and the loop
      // sleeps up to 10 ms between exit checks.
      if (ready > 0) open = Drain(output.ReadEnd(), result.output);
    } else {
      ::usleep(static_cast<useconds_t>(std::min(waitMs, 10)) * 1000);
    }
    exited = Reap(pid, WNOHANG, result);
  }
  // Picks up output written between the last poll and the exit.
  if (open) Drain(output.ReadEnd(), result.output);
  return result;
}
