/*
 * Keeps one pending wait under a mutex; Pass takes it out under the lock and runs it outside the
 * lock, so each Set's wait runs at most once.
 */
#include "platform/qt/FontGate.h"

#include <mutex>
#include <utility>

namespace {

std::mutex s_mutex;
std::function<void()> s_wait;

}  // namespace

void CFontGate::Set(std::function<void()> wait) {
  std::lock_guard<std::mutex> lock(s_mutex);
  s_wait = std::move(wait);
}

void CFontGate::Pass() {
  std::function<void()> wait;
  {
    std::lock_guard<std::mutex> lock(s_mutex);
    wait = std::exchange(s_wait, nullptr);
  }
  if (wait) wait();
}
