// The connection commands' state: the USB devices found, the popup's devices, the link texts.
#include "link/ConnectGlobals.h"

#include <mutex>

#include "model/IShellServices.h"
#include "model/ShellGlobals.h"

std::vector<std::string> g_astrUsbPaths;

namespace {
std::mutex g_usbPathsMutex;
}

// Returns a copy made under the lock, so a caller on any thread can walk the paths without holding
// the lock while another thread replaces the list.
std::vector<std::string> GetUsbPathList() {
  std::lock_guard<std::mutex> lock(g_usbPathsMutex);
  return g_astrUsbPaths;
}

// Takes the list by value and moves it in, so the lock is held only for the move and not while the
// caller builds the list.
void SetUsbPathList(std::vector<std::string> paths) {
  std::lock_guard<std::mutex> lock(g_usbPathsMutex);
  g_astrUsbPaths = std::move(paths);
}
std::vector<std::string> g_astrDeviceMenu;

std::atomic<int> g_nLastStepCmd{0};
std::atomic<int> g_bUpdatePolling{0};

const char* const g_strUsbFailCN = "连接失败  请检查USB线缆是否插好或\n该设备已经连接上了另一软件!";
const char* const g_strUsbFailEN = "Connection failure!";
const char* const g_strWifiFailCN = "连接失败  请检查WIFI是否已连接到设备或\n该设备已经连接上了另一软件!";
const char* const g_strWifiFailEN = "Connection failure!";
const char* const g_strConnectedCN = "已连接设备";
const char* const g_strConnectedEN = "Connected device";
const char* const g_strNotConnectedCN = "未连接设备";
const char* const g_strNotConnectedEN = "Not connected devices";
// One text serves both languages, unlike the pairs above.
const char* const g_strWifi = "WIFI";
