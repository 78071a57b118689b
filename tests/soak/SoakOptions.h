// How a soak run is asked for: by ctest (a few short runs) or by hand, with
// a seed and a duration or a number of steps:
//
//   build/test_soak --seconds=1800 --seed=7     # half an hour from seed 7
//   build/test_soak --seed=7 --steps=412        # replays a failed run up to its step
//   build/test_soak --seed=7 --steps=412 --echo # the same, printing every step
//   build/test_soak --seconds=600 --keep-going   # goes on after a problem, to list them all
//   build/test_soak --steps=300 --shots=/tmp/s   # saves the main window at each quiet period
#pragma once

#include <cstdint>
#include <string>

struct SoakOptions {
  std::uint64_t seed = 1;
  long seconds = 0;  // > 0: run this long
  long steps = 0;    // > 0: stop after this many steps
  int periodSteps = 30;
  bool echo = false;
  bool keepGoing = false;  // report every problem and go on (to see them all at once)
  std::string shots;       // a folder: the main window is saved there after each quiet period

  // A run asked for on the command line.
  bool ByHand() const { return seconds > 0 || steps > 0; }
  // Takes one --name=value argument; false (with `error`) for an unknown or bad one.
  bool Take(const std::string& argument, std::string& error);

  // The options of this process (set by the program's main from its arguments).
  static SoakOptions& Process();
};
