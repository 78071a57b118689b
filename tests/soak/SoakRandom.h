// The soak's random numbers: a small generator of its own, so a seed gives
// the same choices on every machine and standard library. Each step of a run
// draws from a generator made from the run's seed and the step's number, so
// a step that finds nothing to do leaves the steps after it unchanged.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

class CSoakRandom {
public:
  explicit CSoakRandom(std::uint64_t seed);
  // The generator of step `step` of the run seeded with `runSeed`.
  static CSoakRandom ForStep(std::uint64_t runSeed, std::uint64_t step);

  std::uint64_t Next();
  // 0 .. n-1 (0 when n <= 0).
  int Below(int n);
  // lo .. hi, both included.
  int Between(int lo, int hi);
  bool Chance(int percent);
  // An index chosen with the given weights (0: never); -1 when all are 0.
  int Weighted(const std::vector<int>& weights);
  template <typename T>
  const T& Pick(const std::vector<T>& items) {
    return items[static_cast<std::size_t>(Below(static_cast<int>(items.size())))];
  }

private:
  std::uint64_t m_state;
};
