// The state the link's parts share: the link mode, the open flags, the buffers, the reply flags.
#include "link/LinkGlobals.h"

#include <cstring>

#include "link/ConnectGlobals.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkView.h"
#include "link/SerialPort.h"

// Each of these is read and written across threads, so all are atomics. g_nLinkMode holds one of
// the LINK_MODE_* values, and the two open flags hold 0 or 1.
std::atomic<int> g_nLinkMode{0};
std::atomic<int> g_bUsbOpen{0};
std::atomic<int> g_bNetOpen{0};

// These buffers are plain arrays with no lock or atomic of their own. As globals they start
// zeroed.
BYTE g_abyUsbOut[HID_REPORT_SIZE];
BYTE g_abyUsbIn[HID_REPORT_SIZE];
BYTE g_abyNetIn[NET_IN_SIZE];
BYTE g_abyLinkStatus[LINK_STATUS_SIZE];

std::atomic<int> g_bConnectTest{0};
std::atomic<int> g_bNeedFirmware{0};
std::atomic<int> g_bUpdateCancel{0};
std::atomic<int> g_bUpdateDone{0};

CKTVCommand* g_pKTVCommand = nullptr;

std::atomic<IProgressSink*> g_pProgressCtrl{nullptr};
std::atomic<IProgressSink*> g_pUpdateProgress{nullptr};
std::atomic<IStatusTextSink*> g_pCurHexUpTip{nullptr};

// This zeroes all LINK_STATUS_SIZE (14) status bytes, including the frame-complete and bad-frame
// slots.
void ClearLinkFlags() { std::memset(g_abyLinkStatus, 0, sizeof(g_abyLinkStatus)); }

void ClearNetLinkFlags() { g_bNetOpen = 0; }

// The reset also covers globals declared in other headers: the mode-table flag, the USB device
// lists, and the firmware-update state.
void ResetLinkGlobals() {
  g_nLinkMode = LINK_MODE_NONE;
  g_bUsbOpen = 0;
  g_bNetOpen = 0;
  std::memset(g_abyUsbOut, 0, sizeof g_abyUsbOut);
  std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
  std::memset(g_abyNetIn, 0, sizeof g_abyNetIn);
  ClearLinkFlags();
  g_bConnectTest = 0;
  g_bNeedFirmware = 0;
  g_bWholeModeTableRead = 0;
  g_bUpdateCancel = 0;
  g_bUpdateDone = 0;
  // Only the pointers are cleared here. The command object and the progress outputs they pointed
  // to are not deleted.
  g_pKTVCommand = nullptr;
  g_pProgressCtrl = nullptr;
  g_pUpdateProgress = nullptr;
  g_pCurHexUpTip = nullptr;

  SetUsbPathList({});
  g_astrDeviceMenu.clear();
  g_nLastStepCmd = 0;
  g_bUpdatePolling = 0;
  g_bUpdating = 0;
  g_strUpdateFile.clear();
  g_strUpdateFolder.clear();
  g_nUpdateSteps = 0;
  g_bHasDspImage = 0;

  // Every I/O event is reset, and so is the serial frame-done event. The current send pointer is
  // also dropped.
  for (CEvent& event : g_hIoEvents) event.Reset();
  g_pCurSendData = nullptr;
  g_hSerialFrameDone.Reset();
}
