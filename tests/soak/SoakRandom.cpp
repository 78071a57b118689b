/*
 * Deterministic random numbers from a splitmix64 step, with helpers that map the 64-bit outputs
 * onto ranges, percentages and weighted choices.
 */
#include "SoakRandom.h"

namespace {

// splitmix64: every seed, 0 included, gives a full-period sequence.
std::uint64_t Mix(std::uint64_t& state) {
  std::uint64_t z = (state += 0x9E3779B97F4A7C15ULL);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

}  // namespace

CSoakRandom::CSoakRandom(std::uint64_t seed) : m_state(seed) {}

// The run seed is mixed once, then the step number times an odd constant is XORed in. A step's
// generator therefore depends only on seed and step, not on earlier draws.
CSoakRandom CSoakRandom::ForStep(std::uint64_t runSeed, std::uint64_t step) {
  std::uint64_t state = runSeed;
  const std::uint64_t a = Mix(state);
  return CSoakRandom(a ^ (step * 0xD1B54A32D192ED03ULL));
}

std::uint64_t CSoakRandom::Next() { return Mix(m_state); }

int CSoakRandom::Below(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(Next() % static_cast<std::uint64_t>(n));
}

// When hi <= lo, lo is returned without a draw. For example, Between(-80, 80) is -80 + Below(161).
int CSoakRandom::Between(int lo, int hi) { return hi <= lo ? lo : lo + Below(hi - lo + 1); }

// Always draws. Chance(45) is true when the draw falls in 0..44, and Chance(0) is never true.
bool CSoakRandom::Chance(int percent) { return Below(100) < percent; }

// Non-positive weights count as 0. For example, {15,15,6,14,5} totals 55. A draw of 20 passes
// index 0 (20-15 leaves 5), then 5 < 15 gives index 1.
int CSoakRandom::Weighted(const std::vector<int>& weights) {
  int total = 0;
  for (int w : weights) total += w > 0 ? w : 0;
  if (total == 0) return -1;
  int at = Below(total);
  for (std::size_t i = 0; i < weights.size(); ++i) {
    if (weights[i] <= 0) continue;
    if (at < weights[i]) return static_cast<int>(i);
    at -= weights[i];
  }
  return -1;
}
