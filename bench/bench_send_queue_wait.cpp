// The window thread's longest wait for the send-queue lock while the I/O
// thread's exchange waits on a reply the device holds back, as a reply lost
// or late on Wi-Fi keeps it waiting. Each iteration holds one status reply
// for kHoldMs; meanwhile the window thread queues an edit once and reads a
// system byte about every millisecond, as a click and a page refresh do. The
// time reported is the iteration's longest wait: a window that waits on the
// wire waits about kHoldMs, one that does not waits for a few short holds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <unistd.h>

#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/FrameBuilders.h"
#include "model/SystemBytes.h"
#include "platform/LinkTimings.h"
#include "support/LinkTestUtil.h"
#include "support/BenchHidDevice.h"
#include "support/BenchTcpServe.h"
#include "support/LinkBareView.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimHidDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr auto kHoldMs = 300ms;
constexpr int kHangBoundMs = 60000;

std::string ClaimFolder() {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/ktv-bench-queue-wait-" + std::to_string(::getpid());
}

// Long enough that the held reply never times out: the exchange waits for it.
void ReplyWaitsLongerThanTheHold() {
  LinkTimings& t = GetLinkTimings();
  t.usbReportTimeoutMs = t.usbExchangeLimitMs = kHangBoundMs;
  t.netReceiveTimeoutMs = t.netReplyLimitMs = kHangBoundMs;
}

Clock::duration Timed(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return Clock::now() - start;
}

// One held reply: the window thread's longest wait meanwhile.
Clock::duration LongestWaitDuringAHold(CKTVCommand& command, CDevsimDevice& device,
                                       const std::function<void()>& release, int round) {
  device.ClearFaults();
  device.AddFault({DevsimMatch::IdlePoll(), DevsimFault::Hold, 1, 1});
  if (!device.Recorder().WaitForEvent(DevsimEventKind::ReplyHeld, static_cast<std::size_t>(round), kHangBoundMs))
    return Clock::duration::max();
  std::atomic<bool> released{false};
  std::thread releaser([&] {
    std::this_thread::sleep_for(kHoldMs);
    released = true;
    release();
  });
  Clock::duration longest = Timed([&] {
    CCriticalSectionGuard guard(g_csSendQueue);
    command.AddSendData(LinkOwn(BuildItemWriteFrame(FRAME_TYPE_OUTPUT, 1, 1)));
  });
  while (!released.load()) {
    longest = std::max(longest, Timed([] { benchmark::DoNotOptimize(GetSysByte(SYS_CUR_INPUT)); }));
    std::this_thread::sleep_for(1ms);
  }
  releaser.join();
  // The edit goes out once the held exchange is over: the next round starts clean.
  const DevsimMatch edit = DevsimMatch::ItemWrite(FRAME_TYPE_OUTPUT, 1, 1);
  device.Recorder().WaitUntil(
      [&](const std::vector<DevsimRecord>& frames) {
        return std::count_if(frames.begin(), frames.end(),
                             [&](const DevsimRecord& r) { return edit.Matches(r.frame); }) >= round;
      },
      kHangBoundMs);
  return longest;
}

void RunRounds(benchmark::State& state, CBareLinkView& view, CDevsimDevice& device,
               const std::function<void()>& release) {
  view.StartIoThreadOnline();
  Clock::duration worst{};
  int round = 0;
  for (auto _ : state) {
    const Clock::duration longest = LongestWaitDuringAHold(view.Command(), device, release, ++round);
    if (longest == Clock::duration::max()) {
      state.SkipWithError("no reply was held");
      break;
    }
    worst = std::max(worst, longest);
    state.SetIterationTime(std::chrono::duration<double>(longest).count());
  }
  view.StopIoThread(TRUE);
  state.counters["longest_ms"] = std::chrono::duration<double, std::milli>(worst).count();
  state.counters["hold_ms"] = static_cast<double>(kHoldMs.count());
}

void BM_WindowWaitDuringAHeldReplyOverUsb(benchmark::State& state) {
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  InitDeviceData();
  ReplyWaitsLongerThanTheHold();
  CDevsimDevice device;
  CBenchHidDevice hid(device);
  {
    CBareLinkView view;
    view.GetUsbClaims().SetFolder(ClaimFolder());
    view.NetSocket().SetPingCommand({"/bin/false"});
    view.SetUsbPath(hid.Path());
    view.SetUsbDevice(GetHidBackend().Open(hid.Path()));
    g_nLinkMode = LINK_MODE_USB;
    RunRounds(state, view, device, [&] { hid.ReleaseHeldReplies(); });
    view.CloseUsbDevice();
    g_nLinkMode = LINK_MODE_NONE;
  }
  std::error_code ignored;
  std::filesystem::remove_all(ClaimFolder(), ignored);
}
BENCHMARK(BM_WindowWaitDuringAHeldReplyOverUsb)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

void BM_WindowWaitDuringAHeldReplyOverTcp(benchmark::State& state) {
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  InitDeviceData();
  ReplyWaitsLongerThanTheHold();
  CDevsimDevice device;
  CDevsimTcpServer server(device);
  if (!BenchServeOverTcp(server, state)) return;
  {
    CBareLinkView view;
    view.NetSocket().SetPingCommand({"/bin/true"});
    view.NetSocket().m_bReachable = 1;
    if (!view.NetSocket().Connect()) {
      state.SkipWithError("no TCP connection");
      return;
    }
    g_bNetOpen = 1;
    g_nLinkMode = LINK_MODE_NET;
    RunRounds(state, view, device, [&] { server.ReleaseHeldReplies(); });
    view.NetSocket().Close();
    g_bNetOpen = 0;
    g_nLinkMode = LINK_MODE_NONE;
  }
  server.Stop();
}
BENCHMARK(BM_WindowWaitDuringAHeldReplyOverTcp)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace

BENCHMARK_MAIN();
