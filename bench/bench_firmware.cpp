// Time of a whole firmware update (a full DSP image and an MCU image)
// against the device simulator, over loopback TCP and over the in-process HID
// backend, next to the floor the step pacing allows: the preamble's fixed
// length, and over USB the wait for the device's restart after step '6'.
// Every other step is one exchange without any pause of its own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

#include "link/FirmwareFile.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkView.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "platform/InProcessHidBackend.h"
#include "platform/LinkTimings.h"
#include "support/BenchHidDevice.h"
#include "support/BenchRig.h"
#include "support/BenchTcpServe.h"
#include "tools/devsim/DevsimDevice.h"
#include "tools/devsim/DevsimHidDevice.h"
#include "tools/devsim/DevsimTcpServer.h"

namespace {

// Sets the MCU image's length and so its block count: StepCount gives (65536 - 4 + 47) / 48 = 1366
// MCU data steps.
constexpr std::size_t kMcuBytes = 64 * 1024;

// The run's rig: each message box it is asked to show is taken as a possible end of the update,
// and PumpUntilEnded waits for the first.
class BenchView : public CBenchRig {
public:
  using CBenchRig::CBenchRig;
  // Threads are stopped here, while m_result and the ShowMsgBox override still exist.
  ~BenchView() override { StopThreads(); }
  // True when the update succeeded within the time.
  bool PumpUntilEnded(int timeoutMs) {
    // Any first message ends the wait, but only the exact success text returns true; a failure
    // text or the timeout gives false.
    return PumpUntil([this] { return !m_result.empty(); }, timeoutMs) && m_result == "Update successfully";
  }

protected:
  // Keeps the first text only, so a later box cannot hide the result; every box gets 1 as its
  // answer.
  int ShowMsgBox(const std::string& text, UINT, int) override {
    if (m_result.empty()) m_result = text;
    return 1;
  }

private:
  std::string m_result;
};

// The process id keeps concurrent runs apart: with no TMPDIR and pid 4242, "claims" gives
// /tmp/ktv-bench-fw-claims-4242.
std::string TempName(const char* what) {
  const char* tmp = std::getenv("TMPDIR");
  return std::string(tmp ? tmp : "/tmp") + "/ktv-bench-fw-" + what + "-" + std::to_string(::getpid());
}

// A DSP image and an MCU image with changing bytes.
std::string WriteFirmwareFile() {
  // One buffer holds both images; the MCU part runs kMcuBytes past MCU_IMAGE_OFFSET.
  std::vector<BYTE> file(CFirmwareFile::MCU_IMAGE_OFFSET + kMcuBytes);
  // A fill that changes from byte to byte, truncated to a byte: i = 600 gives 22200 + 1 = 22201,
  // stored as 185.
  for (std::size_t i = 0; i < file.size(); ++i) file[i] = static_cast<BYTE>(i * 37 + (i >> 9));
  const BYTE dsp[4] = {'W', 'D', 'S', 'P'};
  const BYTE mcu[4] = {'W', 'M', 'C', 'U'};
  // The two four-byte marks are written over the fill, at the start and at MCU_MARK_OFFSET.
  std::copy(dsp, dsp + 4, file.begin());
  std::copy(mcu, mcu + 4, file.begin() + CFirmwareFile::MCU_MARK_OFFSET);
  const std::string path = TempName("file") + ".bin";
  // The stream closes at the end of this function, so the file is complete before the caller uses
  // the path.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  return path;
}

int StepCount() {
  // DSP blocks of 44 bytes and MCU blocks of 48 bytes, each rounded up; the MCU count leaves out
  // four bytes of the image.
  const int dspBlocks = static_cast<int>((CFirmwareFile::DSP_IMAGE_SIZE + 43) / 44);
  const int mcuBlocks = static_cast<int>((kMcuBytes - 4 + 47) / 48);
  return 2 + dspBlocks + 1 + mcuBlocks + 1;  // apply, info, DSP data, start, MCU data, end
}

void Report(benchmark::State& state, int floorMs) {
  state.counters["floor_ms"] = floorMs;
  state.counters["steps"] = StepCount();
}

void Cleanup(const std::string& file) {
  std::error_code ignored;
  // Errors are ignored; the claims folder has one name for every iteration, so it is removed once,
  // here.
  std::filesystem::remove(file, ignored);
  std::filesystem::remove_all(TempName("claims"), ignored);
}

void BM_FirmwareUpdateOverTcp(benchmark::State& state) {
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  InitDeviceData();
  const std::string file = WriteFirmwareFile();
  CDevsimDevice device;
  CDevsimTcpServer server(device);
  if (!BenchServeOverTcp(server, state)) return;
  for (auto _ : state) {
    // A fresh view for each iteration, so no update begins with state left by the one before.
    BenchView view(TempName("claims"));
    g_strUpdateFile = file;
    if (!view.LoadUpdateFile(0)) {
      state.SkipWithError("firmware file refused");
      break;
    }
    view.NetSocket().m_bReachable = 1;
    // The clock starts after the file is loaded, so only the update itself is timed.
    const auto start = std::chrono::steady_clock::now();
    // Pumping runs only if the link opened; the update gets up to 120000 ms.
    if (!view.OpenNetForUpdate(view.PassDoor(UserSend::FirmwareUpdate)) || !view.PumpUntilEnded(120000)) {
      state.SkipWithError("update did not finish");
      break;
    }
    // Manual time: building and destroying the view stay out of the figure.
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  server.Stop();
  Cleanup(file);
  // Over TCP the floor is the preamble alone.
  Report(state, GetLinkTimings().updatePreambleNetMs);
}
BENCHMARK(BM_FirmwareUpdateOverTcp)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_FirmwareUpdateOverHid(benchmark::State& state) {
  setenv("KTV_LOOPBACK_ONLY", "1", 1);
  InitDeviceData();
  const std::string file = WriteFirmwareFile();
  CDevsimDevice device;
  CBenchHidDevice hid(device);
  for (auto _ : state) {
    BenchView view(TempName("claims"));
    // /bin/false always exits non-zero, so each ping this view runs fails.
    view.NetSocket().SetPingCommand({"/bin/false"});
    g_strUpdateFile = file;
    if (!view.LoadUpdateFile(0)) {
      state.SkipWithError("firmware file refused");
      break;
    }
    const auto start = std::chrono::steady_clock::now();
    if (!view.OpenUsbForUpdate(view.PassDoor(UserSend::FirmwareUpdate), hid.Path()) || !view.PumpUntilEnded(120000)) {
      state.SkipWithError("update did not finish");
      break;
    }
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  Cleanup(file);
  const LinkTimings& t = GetLinkTimings();
  // Over USB the floor adds the restart wait to the USB preamble.
  Report(state, t.updatePreambleUsbMs + t.updateRestartMs);
}
BENCHMARK(BM_FirmwareUpdateOverHid)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
