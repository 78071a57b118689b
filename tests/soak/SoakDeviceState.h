// The device a soak run meets: seeded records, names and system bytes (a
// state of its own for each seed), made into one the program takes as it
// is, so that every later difference between the device and the model is
// the program's: the microphone's and the effect block's cut filters (never
// seeded) and each tweeter's high-pass inside the program's ranges, the
// dynamics thresholds inside the limiter window's, the bands in the shapes
// the pages offer and those no page shows flat, as a real device holds them.
#pragma once

#include <cstdint>

class CDevsimState;

class CSoakDeviceState {
public:
  static void Prepare(CDevsimState& state, std::uint64_t seed);

private:
  static void FixCutFilters(unsigned char* image);
  static void FixOutput(unsigned char* image, int output, int role);
  static void ShapeBands(unsigned char* first, int count);
  static void ShapeAllBands(unsigned char* image);
};
