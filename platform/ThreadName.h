// Names for the program's own threads, so top, ps and a debugger tell the
// I/O thread from the ping thread. Linux keeps at most 15 characters of a
// name: longer ones are cut there.
#pragma once

#include <string>

// Names the calling thread.
void NameThisThread(const std::string& name);
// The calling thread's name as the system holds it.
std::string ThisThreadName();
