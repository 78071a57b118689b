// The program's own options:
//
//   ktvedit [--device HOST[:PORT]] [--demo] [--help]
//
// --device replaces the device's network address for this run; --demo runs
// a simulated device on 127.0.0.1 inside the program. Anything else (the
// registration switches among it) is left to the application object.
#pragma once

#include "link/DeviceAddress.h"

#include <optional>
#include <string>
#include <vector>

struct CommandLine {
  std::optional<DeviceAddress> device;
  bool demo = false;
  bool help = false;
  std::string error;  // why the line was refused; empty when it was not
};

// The longest device address there is: "255.255.255.255:65535".
constexpr std::size_t DEVICE_ARGUMENT_MAX = 21;

// One pass over the arguments after the program name. A bad --device value
// is refused with a clear reason; one longer than any address is not
// echoed, since it may be anything at all.
CommandLine ParseCommandLine(const std::vector<std::string>& args);
