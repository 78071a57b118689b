// State and texts of the connection commands: the USB devices found, the
// devices the connect popup offers, the link texts in both languages and the
// firmware flags the USB removal handling reads.
#pragma once

#include <atomic>
#include <string>
#include <vector>

// Paths of the matching HID devices found by the last enumeration. The UI
// thread rebuilds it; the I/O thread (reconnect after a firmware restart)
// and the update dialog's thread read it too, so go through these two.
extern std::vector<std::string> g_astrUsbPaths;
std::vector<std::string> GetUsbPathList();
void SetUsbPathList(std::vector<std::string> paths);
// Free matching paths the connect popup offers; item 6600 + i is entry i.
extern std::vector<std::string> g_astrDeviceMenu;

// Step character of the last firmware frame written (0 before any; it keeps
// its value after an update has ended). '6' and the preamble change what a
// removal of the open device means.
extern std::atomic<int> g_nLastStepCmd;
constexpr int STEP_CMD_APPLY = '6';
constexpr int STEP_CMD_PREAMBLE = 0xFF;
// The update dialog is waiting for its device to come back.
extern std::atomic<int> g_bUpdatePolling;

// Connection texts (Chinese first).
extern const char* const g_strUsbFailCN;
extern const char* const g_strUsbFailEN;
extern const char* const g_strWifiFailCN;
extern const char* const g_strWifiFailEN;
extern const char* const g_strConnectedCN;
extern const char* const g_strConnectedEN;
extern const char* const g_strNotConnectedCN;
extern const char* const g_strNotConnectedEN;
extern const char* const g_strWifi;
