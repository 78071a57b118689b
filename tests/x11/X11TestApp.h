// The suites on a real X server share one: a virtual server started once
// for the test program, and the program's window layer on it (Qt's xcb
// platform, not the offscreen one the other suites use).
#pragma once

#include <string>

class CXvfbDisplay;

// The server, started at first use (1280 x 800); null, with `error` set,
// when it could not start.
CXvfbDisplay* SharedXvfbDisplay(std::string& error);
// The server and the application on it; false (and `error`) when either
// is missing.
bool EnsureX11Application(std::string& error);
