// The suites on a real X server share one: a virtual server started once
// for the test program, and the program's window layer on it (Qt's xcb
// platform, not the offscreen one the other suites use).
#pragma once

#include <string>

class CXvfbDisplay;

// The session bus the window layer and the programs on the test's server
// are given: none. With no bus address the accessibility bridge forks a
// bus launcher from a process whose other threads are busy drawing; in a
// sanitized build the forked child can stop on an allocator lock one of
// them held, and the start waits for it for ever.
inline constexpr const char* kNoSessionBus = "disabled:";

// The server, started at first use (1280 x 800); null, with `error` set,
// when it could not start.
CXvfbDisplay* SharedXvfbDisplay(std::string& error);
// The server and the application on it; false (and `error`) when either
// is missing.
bool EnsureX11Application(std::string& error);
