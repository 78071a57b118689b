// A count that other threads raise and a test waits for, asleep until it
// moves, where a test would otherwise spin on an atomic.
//
//   CPlatformCount taken;
//   std::thread worker([&] { DoOne(); taken.Add(); });
//   EXPECT_TRUE(taken.WaitFor(1));
#pragma once

#include <condition_variable>
#include <mutex>

class CPlatformCount {
public:
  // One more, waking the waiters.
  void Add();
  int Value() const;
  // Waits until the count has reached `atLeast`; false after a bound that
  // only catches a hang.
  bool WaitFor(int atLeast) const;

private:
  mutable std::mutex m_mutex;
  mutable std::condition_variable m_raised;
  int m_value = 0;
};
