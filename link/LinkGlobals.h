// State the link's parts share: the link mode and which transport is open,
// the HID report buffers, the network receive buffer, the link status bytes,
// the reply flags of the start-up read and the firmware update, and the
// progress outputs the reply parser moves.
#pragma once

#include <atomic>

#include "model/ModeTableRead.h"

#include "platform/WinTypes.h"

#include "protocol/WireFrame.h"

class CKTVCommand;
class IProgressSink;
class IStatusTextSink;

// Link modes of g_nLinkMode.
constexpr int LINK_MODE_NONE = 0;
constexpr int LINK_MODE_USB = 1;
constexpr int LINK_MODE_NET = 2;
constexpr int LINK_MODE_COM = 3;

// Read by the I/O and probe threads while the UI thread connects and closes.
extern std::atomic<int> g_nLinkMode;  // 0 none, 1 USB, 2 TCP, 3 COM
// The USB side may exchange (device opened or thread started).
extern std::atomic<int> g_bUsbOpen;
// The TCP side may exchange.
extern std::atomic<int> g_bNetOpen;
// The network close's part: g_bNetOpen cleared.
void ClearNetLinkFlags();

// The shared 65-byte HID reports (report id, 64 data bytes).
extern BYTE g_abyUsbOut[HID_REPORT_SIZE];
extern BYTE g_abyUsbIn[HID_REPORT_SIZE];

// Bytes received from the TCP socket, handed to CKTVCommand::OnNetData.
constexpr int NET_IN_SIZE = 400;
extern BYTE g_abyNetIn[NET_IN_SIZE];

// Link status bytes, shared by the reply parser and the serial reader.
constexpr int LINK_STATUS_SIZE = 14;
constexpr int LINK_STATUS_FRAME_COMPLETE = 1;
constexpr int LINK_STATUS_BAD_FRAME = 5;
extern BYTE g_abyLinkStatus[LINK_STATUS_SIZE];
void ClearLinkFlags();

// Start-up read: only the connect-test reply is accepted while set.
extern std::atomic<int> g_bConnectTest;
// A zero-length data reply came: the device needs new firmware.
extern std::atomic<int> g_bNeedFirmware;
// Firmware update: the user cancelled / the end step was acknowledged.
extern std::atomic<int> g_bUpdateCancel;
extern std::atomic<int> g_bUpdateDone;

// The main view's command object (the serial reader feeds it).
extern CKTVCommand* g_pKTVCommand;

// Every global of the link as at program start: no link, transport flags,
// buffers, reply and update flags, progress outputs, the USB device lists,
// the firmware-update state and the I/O and serial events cleared. The device
// address is configuration (the command line sets it) and stays.
void ResetLinkGlobals();

// Progress outputs moved by replies: the transfer dialog's bar, the update
// dialog's bar and its status text. Null when not shown. The objects behind
// them are callable from the I/O thread (they post to the UI thread).
extern std::atomic<IProgressSink*> g_pProgressCtrl;
extern std::atomic<IProgressSink*> g_pUpdateProgress;
extern std::atomic<IStatusTextSink*> g_pCurHexUpTip;
