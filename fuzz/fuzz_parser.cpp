// libFuzzer target: arbitrary device bytes through the reply parser's entry
// points, with a written queue head of varying kind so every dispatch path runs.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "model/DataDefine.h"

#include "model/FrameBuilders.h"
#include "link/KTVCommand.h"
#include "link/LinkGlobals.h"
#include "link/ProgressState.h"
#include "link/StatusTextSink.h"

namespace {

struct DropTarget : CMessageTarget {
  BOOL Post(UINT, WPARAM, LPARAM) override { return TRUE; }
  LRESULT Send(UINT, WPARAM, LPARAM) override { return 0; }
};

struct DropText : IStatusTextSink {
  void SetText(const std::string&) override {}
};

void QueueHead(CKTVCommand& cmd, uint8_t shape) {
  static const int steps[] = {0, '6', '7', '8', '9', ':', ';', 0xFF};
  auto head = BuildSystemReadFrame(3, 0);
  head->SetStepCmd(steps[shape & 7]);
  head->SetProgressPos((shape >> 3) & 3);
  head->SetLongWait((shape >> 5) & 1);
  head->SetLastInBatch((shape >> 6) & 1);
  head->SetStepNotify((shape >> 7) & 1);
  cmd.OnRequestWritten(*head);
  cmd.AddSendData(std::move(head));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool initialised = false;
  static DropTarget target;
  static DropText text;
  static CProgressState transfer(0, 30), update(0, 100);
  if (!initialised) {
    InitDeviceData();
    g_pProgressCtrl = &transfer;
    g_pUpdateProgress = &update;
    g_pCurHexUpTip = &text;
    initialised = true;
  }
  if (size < 2) return 0;

  CKTVCommand cmd;
  cmd.SetNotifyWnd(UnownedTarget(target));
  g_bConnectTest = data[0] & 1;
  g_nLinkMode = (data[0] >> 1) & 3;
  const int route = (data[0] >> 3) & 3;
  QueueHead(cmd, data[1]);
  data += 2;
  size -= 2;

  // Cut the rest into deliveries of the route's size; refill the head as replies release it.
  const size_t piece = route == 1 ? 64 : route == 2 ? 1 : 57;
  for (size_t at = 0; at < size; at += piece) {
    size_t n = size - at < piece ? size - at : piece;
    switch (route) {
      case 0:
        std::memcpy(g_abyNetIn, data + at, n);
        cmd.OnNetData(static_cast<int>(n));
        break;
      case 1:
        g_bUsbOpen = 1;
        std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
        std::memcpy(g_abyUsbIn + 1, data + at, n);
        cmd.OnUsbReport(HID_REPORT_SIZE);
        break;
      case 2: cmd.OnSerialByte(data[at]); break;
      default: cmd.ParseBytes(data + at, static_cast<int>(n)); break;
    }
    if (cmd.GetSendCount() == 0) QueueHead(cmd, static_cast<uint8_t>(at));
    if (cmd.GetCollected() > CKTVCommand::FRAME_BUFFER_SIZE) __builtin_trap();
  }
  return 0;
}
