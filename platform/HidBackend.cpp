#include "HidBackend.h"

#include "HidapiBackend.h"
#include "InProcessHidBackend.h"
#include "LoopbackGuard.h"

#include <atomic>

namespace {
std::atomic<CHidBackend*> g_hidBackend{nullptr};

// Test runs (loopback only) never reach real hardware, even by mistake: their
// default is an empty in-process backend.
CHidBackend& DefaultHidBackend() {
  if (LoopbackGuard::Enabled()) {
    static CInProcessHidBackend nothingPlugged;
    return nothingPlugged;
  }
  static CHidapiBackend backend;
  return backend;
}
}  // namespace

CHidBackend& GetHidBackend() {
  CHidBackend* backend = g_hidBackend.load(std::memory_order_acquire);
  return backend ? *backend : DefaultHidBackend();
}

void SetHidBackend(CHidBackend* backend) { g_hidBackend.store(backend, std::memory_order_release); }
