#include "support/PlatformCount.h"

#include <chrono>

namespace {

// Far beyond what a machine busy three times over its cores needs.
constexpr auto kHangBound = std::chrono::minutes(2);

}  // namespace

void CPlatformCount::Add() {
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    ++m_value;
  }
  m_raised.notify_all();
}

int CPlatformCount::Value() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_value;
}

bool CPlatformCount::WaitFor(int atLeast) const {
  std::unique_lock<std::mutex> lock(m_mutex);
  return m_raised.wait_for(lock, kHangBound, [&] { return m_value >= atLeast; });
}
