#include "link/LinkGlobals.h"

#include <cstring>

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

void ClearLinkFlags() { std::memset(g_abyLinkStatus, 0, sizeof(g_abyLinkStatus)); }
