/*
 * Parses soak command-line arguments one at a time into SoakOptions and holds the single instance
 * the process shares.
 */
#include "SoakOptions.h"

#include <cstdlib>

namespace {

// All of the text must parse as a non-negative base-10 number. For example, "12x" fails at the
// trailing character, "-3" fails the sign check and "" fails at once.
bool ReadNumber(const std::string& text, long long& value) {
  if (text.empty()) return false;
  char* end = nullptr;
  value = std::strtoll(text.c_str(), &end, 10);
  return end && *end == '\0' && value >= 0;
}

}  // namespace

// `--shots` takes any text after '=', even an empty one. `--echo=1` reaches the number path and is
// reported as unknown. `--period=0` is rejected, while `--seconds=0` and `--steps=0` are accepted.
bool SoakOptions::Take(const std::string& argument, std::string& error) {
  if (argument == "--echo" || argument == "--keep-going") {
    (argument == "--echo" ? echo : keepGoing) = true;
    return true;
  }
  const std::size_t equals = argument.find('=');
  const std::string name = argument.substr(0, equals);
  if (name == "--shots" && equals != std::string::npos) {
    shots = argument.substr(equals + 1);
    return true;
  }
  long long value = 0;
  if (equals == std::string::npos || !ReadNumber(argument.substr(equals + 1), value)) {
    error = "soak: expected --seed=N, --seconds=N, --steps=N, --period=N, --shots=DIR, --echo or --keep-going, not \"" +
            argument + "\"";
    return false;
  }
  if (name == "--seed") {
    seed = static_cast<std::uint64_t>(value);
  } else if (name == "--seconds") {
    seconds = static_cast<long>(value);
  } else if (name == "--steps") {
    steps = static_cast<long>(value);
  } else if (name == "--period" && value > 0) {
    periodSteps = static_cast<int>(value);
  } else {
    error = "soak: unknown option \"" + argument + "\"";
    return false;
  }
  return true;
}

SoakOptions& SoakOptions::Process() {
  // A function-local static, built on the first call and returned by every call after it.
  static SoakOptions options;
  return options;
}
