// A virtual X server for the suites that need a real one: Xvfb on a display
// number it picks itself, ready when Start returns; optionally a window
// manager (openbox) on it. Both end with this object, or with the test
// program should it die first.
#pragma once

#include <sys/types.h>

#include <string>

class CXvfbDisplay {
public:
  CXvfbDisplay() = default;
  ~CXvfbDisplay();
  CXvfbDisplay(const CXvfbDisplay&) = delete;
  CXvfbDisplay& operator=(const CXvfbDisplay&) = delete;

  // One screen of width x height at 24 bits; false (and `error`) when the
  // server did not come up within a bound that only catches a hang.
  bool Start(int width, int height, std::string& error);
  // ":N".
  const std::string& Name() const { return m_name; }
  // Starts openbox and waits until it manages the screen.
  bool StartWindowManager(std::string& error);
  // Ends the window manager; its windows go back to the root window.
  void StopWindowManager();
  bool HasWindowManager() const { return m_wm > 0; }

private:
  pid_t m_server = 0;
  pid_t m_wm = 0;
  std::string m_name;
};

// Starts `argv` with `display` as its DISPLAY, ended by SIGTERM should the
// test program die first; 0 when it could not start. `readyFd`, when not
// -1, is the pipe end the child keeps open as its file descriptor 3.
pid_t StartX11Helper(const char* const argv[], const std::string& display, int readyFd = -1);
// Ends a helper started above and reaps it.
void EndX11Helper(pid_t& pid);
