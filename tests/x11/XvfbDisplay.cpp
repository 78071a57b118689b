/*
 * Starts and ends the helper programs of the X test server. StartX11Helper forks and execs a
 * program with its own DISPLAY, an optional ready descriptor at fd 3 and stdio on /dev/null, and
 * the child dies with its parent. EndX11Helper stops and reaps a helper. Start runs Xvfb and reads
 * the display number it reports, then StartWindowManager runs openbox and waits until openbox
 * manages windows.
 */
#include "XvfbDisplay.h"

#include "XcbSession.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace {

// What a hang looks like: a server or window manager not up by then.
constexpr int kStartBoundMs = 60000;

// The line the server writes to its -displayfd once it accepts clients.
bool ReadDisplayNumber(int fd, std::string& number) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStartBoundMs);
  char c = 0;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
    if (left.count() <= 0) return false;
    pollfd ready{fd, POLLIN, 0};
    // Each poll waits only for what is left of the one 60 s bound; a timeout, EOF or empty line
    // fails, and "1\n" gives "1".
    if (::poll(&ready, 1, static_cast<int>(left.count())) <= 0) return false;
    if (::read(fd, &c, 1) != 1) return false;
    if (c == '\n') return !number.empty();
    number += c;
  }
}

}  // namespace

pid_t StartX11Helper(const char* const argv[], const std::string& display, int readyFd) {
  // The environment is made before the fork: the child only makes calls
  // that are safe between fork and exec.
  std::vector<std::string> variables;
  for (char** variable = environ; *variable; ++variable) {
    // Drops any inherited DISPLAY, so the child sees exactly the one given, or none when `display`
    // is empty.
    if (std::string(*variable).rfind("DISPLAY=", 0) != 0) variables.emplace_back(*variable);
  }
  if (!display.empty()) variables.push_back("DISPLAY=" + display);
  std::vector<char*> envp;
  for (std::string& variable : variables) envp.push_back(variable.data());
  envp.push_back(nullptr);
  const pid_t parent = ::getpid();
  const pid_t pid = ::fork();
  // The parent gets the child's pid, or 0 when fork failed, so callers test for <= 0.
  if (pid != 0) return pid < 0 ? 0 : pid;
  ::prctl(PR_SET_PDEATHSIG, SIGTERM);
  // Catches a parent that died before the death signal was set.
  if (::getppid() != parent) ::_exit(127);
  if (readyFd >= 0) {
    // dup2 onto itself would keep close-on-exec, so a descriptor already at 3 has the flag cleared
    // instead.
    if (readyFd == 3) {
      ::fcntl(3, F_SETFD, 0);
    } else {
      ::dup2(readyFd, 3);
    }
  }
  const int devNull = ::open("/dev/null", O_RDWR);
  if (devNull >= 0) {
    ::dup2(devNull, 0);
    ::dup2(devNull, 1);
    ::dup2(devNull, 2);
  }
  ::execvpe(argv[0], const_cast<char* const*>(argv), envp.data());
  ::_exit(127);
}

// pid is zeroed afterwards, so a second call does nothing.
void EndX11Helper(pid_t& pid) {
  if (pid <= 0) return;
  ::kill(pid, SIGTERM);
  ::waitpid(pid, nullptr, 0);
  pid = 0;
}

CXvfbDisplay::~CXvfbDisplay() {
  StopWindowManager();
  EndX11Helper(m_server);
}

bool CXvfbDisplay::Start(int width, int height, std::string& error) {
  int ready[2];
  // Both ends are close-on-exec; only the child's copy at fd 3 survives into Xvfb.
  if (::pipe2(ready, O_CLOEXEC) != 0) {
    error = "no pipe for the display number";
    return false;
  }
  // Depth 24, which Grab requires.
  const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
  const char* const argv[] = {"Xvfb",         "-displayfd", "3",   "-screen",  "0",
                              screen.c_str(), "-nolisten",  "tcp", "-noreset", nullptr};
  // The child's copy of the write end loses its close-on-exec as fd 3.
  m_server = StartX11Helper(argv, "", ready[1]);
  ::close(ready[1]);
  std::string number;
  // Closing the write end before this makes an early exit of Xvfb show up as EOF rather than a
  // full timeout.
  const bool up = m_server > 0 && ReadDisplayNumber(ready[0], number);
  ::close(ready[0]);
  if (!up) {
    error = "Xvfb did not start (scripts/setup.sh installs it)";
    EndX11Helper(m_server);
    return false;
  }
  m_name = ":" + number;
  return true;
}

bool CXvfbDisplay::StartWindowManager(std::string& error) {
  CXcbSession session;
  if (!session.Open(m_name)) {
    error = "no connection to " + m_name;
    return false;
  }
  const char* const argv[] = {"openbox", "--sm-disable", nullptr};
  // The session is opened before openbox starts, so the waits below can watch it take the screen.
  m_wm = StartX11Helper(argv, m_name);
  if (m_wm <= 0 || !session.WaitForWindowManager(kStartBoundMs) ||
      !session.WaitForWindowManagerToManage(kStartBoundMs)) {
    error = "openbox did not take the screen (scripts/setup.sh installs it)";
    EndX11Helper(m_wm);
    return false;
  }
  return true;
}

void CXvfbDisplay::StopWindowManager() { EndX11Helper(m_wm); }
