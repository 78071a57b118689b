// A pseudo-terminal pair for the serial suites: the port opens the
// terminal end (slavePath), the test plays the device on the master end.
#pragma once

#include <string>
#include <vector>

#include "platform/WinTypes.h"

class CLinkPtyPair {
public:
  CLinkPtyPair();
  ~CLinkPtyPair();
  CLinkPtyPair(const CLinkPtyPair&) = delete;
  CLinkPtyPair& operator=(const CLinkPtyPair&) = delete;

  // Reads what the port wrote, until `count` bytes or the time-out (by
  // default one that only catches a hang).
  std::vector<BYTE> Read(size_t count, int timeoutMs = 30000);
  // Writes to the port; false when not all bytes went.
  bool Write(const std::vector<BYTE>& bytes);
  // Waits until at least `count` bytes wait to be read at the port's end.
  bool WaitPortInput(size_t count, int timeoutMs = 30000);

  int master = -1;
  int keeper = -1;
  std::string slavePath;
};
