#include "HidBackend.h"

#include "HidapiBackend.h"

#include <atomic>

namespace {
std::atomic<CHidBackend*> g_hidBackend{nullptr};

CHidBackend& DefaultHidBackend() {
  static CHidapiBackend backend;
  return backend;
}
}  // namespace

CHidBackend& GetHidBackend() {
  CHidBackend* backend = g_hidBackend.load(std::memory_order_acquire);
  return backend ? *backend : DefaultHidBackend();
}

void SetHidBackend(CHidBackend* backend) { g_hidBackend.store(backend, std::memory_order_release); }
