// Cost of the waits the link threads make: a wait on events already set, a
// wake of a thread blocked in a wait on several events, and a message posted
// to a worker thread and answered.
#include <benchmark/benchmark.h>

#include <thread>

#include "platform/Event.h"
#include "platform/Messages.h"
#include "platform/WorkerThread.h"

namespace {

void BM_WaitOnSetEvents(benchmark::State& state) {
  CEvent end(true), data(false);
  for (auto _ : state) {
    data.Set();
    benchmark::DoNotOptimize(WaitForMultipleEvents({&end, &data}, 0));
  }
}
BENCHMARK(BM_WaitOnSetEvents);

// One round trip: this thread sets `ping`, the other wakes and sets `pong`.
void BM_CrossThreadWake(benchmark::State& state) {
  CEvent ping(false), pong(false), end(true);
  std::thread other([&] {
    while (WaitForMultipleEvents({&end, &ping}, INFINITE) == WAIT_OBJECT_0 + 1) pong.Set();
  });
  for (auto _ : state) {
    ping.Set();
    pong.Wait(INFINITE);
  }
  end.Set();
  other.join();
}
BENCHMARK(BM_CrossThreadWake)->UseRealTime();

void BM_WorkerThreadRoundTrip(benchmark::State& state) {
  CEvent answered(false);
  CWorkerThread worker([&](UINT, WPARAM, LPARAM) { answered.Set(); });
  worker.Start();
  for (auto _ : state) {
    worker.PostThreadMessage(WM_USER);
    answered.Wait(INFINITE);
  }
  worker.Stop();
}
BENCHMARK(BM_WorkerThreadRoundTrip)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
