// Connect-to-loaded time of the start-up read against the device simulator,
// over loopback TCP and over the in-process HID backend, next to the floor
// the protocol allows: every exchange of the read followed by the I/O
// thread's pass pause.
#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <memory>
#include <mutex>
#include <unistd.h>

#include "link/LinkView.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/QRB517Doc.h"
#include "platform/InProcessHidBackend.h"
#include "platform/LinkTimings.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimHidDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

namespace {

// Connect test and version, 11 system reads, 14 channel records.
constexpr int kStartupExchanges = 2 + 11 + 14;

// The view with its notices pumped on the benchmark's thread.
class BenchView : public CLinkView {
public:
  class Queue : public CMessageTarget {
  public:
    explicit Queue(BenchView& view) : m_view(view) {}
    BOOL Post(UINT msg, WPARAM wParam, LPARAM lParam) override {
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_posted.push_back({msg, wParam, lParam});
      }
      m_arrived.notify_one();
      return TRUE;
    }
    LRESULT Send(UINT msg, WPARAM wParam, LPARAM lParam) override {
      m_view.OnLinkMessage(msg, wParam, lParam);
      return 0;
    }
    void PumpOnce() {
      std::unique_lock<std::mutex> lock(m_mutex);
      m_arrived.wait_for(lock, std::chrono::milliseconds(2), [this] { return !m_posted.empty(); });
      while (!m_posted.empty()) {
        const Posted next = m_posted.front();
        m_posted.pop_front();
        lock.unlock();
        m_view.OnLinkMessage(next.msg, next.wParam, next.lParam);
        lock.lock();
      }
    }

  private:
    struct Posted {
      UINT msg;
      WPARAM wParam;
      LPARAM lParam;
    };
    BenchView& m_view;
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::deque<Posted> m_posted;
  };

  explicit BenchView(const std::string& claimFolder) : m_queue(*this) {
    GetUsbClaims().SetFolder(claimFolder);
    SetLinkNotifyTarget(&m_queue);
    m_KTVCommand.SetNotifyWnd(&m_queue);
    m_NetSocket.SetNotifyTarget(&m_queue);
    m_NetSocket.SetPingCommand({"/bin/true"});
  }
  ~BenchView() override {
    StopIoThread(FALSE);
    m_NetSocket.StopPing(FALSE);
  }
  bool PumpUntilLoaded(int timeoutMs) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!m_bLoaded) {
      if (std::chrono::steady_clock::now() > end) return false;
      m_queue.PumpOnce();
    }
    return true;
  }

protected:
  void LoadModelImage(int preset) override {
    CLinkView::LoadModelImage(preset);
    m_bLoaded = true;
  }
  int ShowMsgBox(const std::string&, UINT, int) override { return 1; }

private:
  Queue m_queue;
  bool m_bLoaded = false;
};

std::string ClaimFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/ktv-bench-claims-" + std::to_string(::getpid());
}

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
  std::string error;
  if (!server.Start("127.0.0.1", 0, false, error)) {
    state.SkipWithError(error.c_str());
    return;
  }
  SetDeviceAddress("127.0.0.1", server.Port());
  CQRB517Doc doc;
  for (auto _ : state) {
    BenchView view(ClaimFolder());
    view.SetModelRoot(&doc.GetKTVData());
    view.m_NetSocket.m_bReachable = 1;
    const auto start = std::chrono::steady_clock::now();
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
  CInProcessHidBackend backend;
  CHidBackend* previous = &GetHidBackend();
  SetHidBackend(&backend);
  auto hid = std::make_shared<CDevsimHidDevice>(device);
  hid->PlugInto(backend);
  SetDeviceAddress("127.0.0.1", 1);
  {
    CQRB517Doc doc;
    for (auto _ : state) {
      BenchView view(ClaimFolder());
      view.SetModelRoot(&doc.GetKTVData());
      view.m_NetSocket.SetPingCommand({"/bin/false"});
      const auto start = std::chrono::steady_clock::now();
      view.OnFirstConnect();
      if (!view.m_bConnected.load() || !view.PumpUntilLoaded(10000)) {
        state.SkipWithError("start-up read did not finish");
        break;
      }
      state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
      view.OnConnect();  // disconnect
    }
  }
  hid->Shutdown();
  SetHidBackend(previous);
  std::error_code ignored;
  std::filesystem::remove_all(ClaimFolder(), ignored);
  ReportFloor(state);
}
BENCHMARK(BM_StartupOverHid)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
