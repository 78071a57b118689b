/*
 * Turns the program's arguments into a CommandLine in one pass that stops at the first error. Both
 * the spaced and the equals form of --device go through TakeDevice.
 */
#include "shell/CommandLine.h"

namespace {

// The value of --device, or why there is none.
void TakeDevice(const std::string& value, CommandLine& line) {
  // Length is checked before parsing, so an overlong value is reported by its size and never
  // copied into the message.
  if (value.size() > DEVICE_ARGUMENT_MAX) {
    line.error = "--device value of " + std::to_string(value.size()) + " characters: an address has at most " +
                 std::to_string(DEVICE_ARGUMENT_MAX) + " (dotted IPv4, optional port 1-65535)";
    return;
  }
  line.device = ParseDeviceArgument(value);
  if (!line.device) line.error = "not a device address (dotted IPv4, optional port 1-65535): " + value;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& args) {
  CommandLine line;
  const std::string equals = "--device=";
  // Index 0 is the program name, and unknown arguments are passed over. A second valid --device
  // replaces the first.
  for (std::size_t i = 1; i < args.size() && line.error.empty(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--demo") {
      line.demo = true;
    } else if (arg == "--help" || arg == "-h") {
      line.help = true;
    } else if (arg == "--device") {
      if (i + 1 >= args.size()) {
        line.error = "--device needs HOST[:PORT]";
      } else {
        TakeDevice(args[++i], line);
      }
    } else if (arg.compare(0, equals.size(), equals) == 0) {
      TakeDevice(arg.substr(equals.size()), line);
    }
  }
  return line;
}
