// Connect-to-loaded time of the start-up read against the device simulator,
// over loopback TCP and over the in-process HID backend, next to the floor
// the protocol allows: every exchange of the read followed by the I/O
// thread's pass pause.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unistd.h>

#include "link/LinkView.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/QRB517Doc.h"
#include "platform/InProcessHidBackend.h"
#include "platform/LinkTimings.h"
#include "support/BenchHidDevice.h"
#include "support/BenchRig.h"
#include "support/BenchTcpServe.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimHidDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

namespace {

// Connect test and version, 11 system reads, 14 channel records.
constexpr int kStartupExchanges = 2 + 11 + 14;

// The view with its notices pumped on the benchmark's thread.
class BenchView : public CBenchRig {
public:
  using CBenchRig::CBenchRig;
  // Stops the rig's threads here, before this class's members are destroyed.
  ~BenchView() override { StopThreads(); }
  // True once LoadModelImage has run; false if timeoutMs passes first, with notices pumped on this
  // thread meanwhile.
  bool PumpUntilLoaded(int timeoutMs) {
    return PumpUntil([this] { return m_bLoaded; }, timeoutMs);
  }

protected:
  // The base load runs first, so the flag is set only once the model image is loaded.
  void LoadModelImage(int preset) override {
    CLinkView::LoadModelImage(preset);
    m_bLoaded = true;
  }
  // Answers every message box at once with 1, so no dialog stalls an iteration.
  int ShowMsgBox(const std::string&, UINT, int) override { return 1; }

private:
  bool m_bLoaded = false;
};

// One claim folder per process id under TMPDIR (or /tmp), removed once the benchmark ends.
std::string ClaimFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/ktv-bench-claims-" + std::to_string(::getpid());
}

// The floor is the exchange count times the pass pause: 27 exchanges at a 10 ms pause report 270
// ms.
void ReportFloor(benchmark::State& state) {
  const int passMs = GetLinkTimings().passSleepMs;
  state.counters["floor_ms"] = kStartupExchanges * passMs;
  state.counters["exchanges"] = kStartupExchanges;
}

void BM_StartupOverTcp(benchmark::State& state) {
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  InitDeviceData();
  CDevsimDevice device;
  device.ModifyState([](CDevsimState& s) { s.SeedNonDefault(3); });
  CDevsimTcpServer server(device);
  // Returns without timing anything when the server cannot serve.
  if (!BenchServeOverTcp(server, state)) return;
  // One document serves every iteration; each iteration builds a fresh view on it.
  CQRB517Doc doc;
  for (auto _ : state) {
    BenchView view(ClaimFolder());
    view.SetModelRoot(&doc.GetKTVData());
    view.NetSocket().m_bReachable = 1;
    const auto start = std::chrono::steady_clock::now();
    // The pump runs only after a successful connect; on failure the loop breaks, so cleanup and
    // counters below still run.
    if (!view.ConnectNet() || !view.PumpUntilLoaded(10000)) {
      state.SkipWithError("start-up read did not finish");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    view.OnConnect();  // disconnect
  }
  server.Stop();
  std::error_code ignored;
  std::filesystem::remove_all(ClaimFolder(), ignored);
  ReportFloor(state);
}
BENCHMARK(BM_StartupOverTcp)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StartupOverHid(benchmark::State& state) {
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  InitDeviceData();
  CDevsimDevice device;
  device.ModifyState([](CDevsimState& s) { s.SeedNonDefault(3); });
  CBenchHidDevice hid(device);
  {
    CQRB517Doc doc;
    for (auto _ : state) {
      BenchView view(ClaimFolder());
      view.SetModelRoot(&doc.GetKTVData());
      // /bin/false always exits with failure, so any ping the view runs fails.
      view.NetSocket().SetPingCommand({"/bin/false"});
      const auto start = std::chrono::steady_clock::now();
      view.OnFirstConnect();
      // The connect's outcome is read back through IsConnected before waiting for the load.
      if (!view.IsConnected() || !view.PumpUntilLoaded(10000)) {
        state.SkipWithError("start-up read did not finish");
        break;
      }
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      view.OnConnect();  // disconnect
    }
  }
  std::error_code ignored;
  // The claim folder goes only after the block has destroyed the document and every view.
  std::filesystem::remove_all(ClaimFolder(), ignored);
  ReportFloor(state);
}
BENCHMARK(BM_StartupOverHid)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
