// The view's connection commands: the connect button and its popup, the
// network connect (also by itself when the probe finds the device), the
// close routines per transport, the link-loss and firmware notices, and the
// connects the firmware-update dialog asks for.
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <utility>

#include "link/ConnectGlobals.h"
#include "link/FirmwareUpdate.h"
#include "model/FrameBuilders.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/LinkView.h"
#include "link/StatusTextSink.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/InputSourceTable.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "model/LangText.h"
#include "platform/LinkTimings.h"
#include "platform/Messages.h"

namespace {

const char* const kNothingToOpenCn = "没有连接可以打开";
const char* const kNothingToOpenEn = "No connection can be opened";
const char* const kUpdateFailedCn = "固件更新失败";
const char* const kUpdateFailedEn = "The firmware update failed";
const char* const kUpdateFailedBangCn = "固件更新失败!";
const char* const kUpdateFailedBangEn = "The firmware update failed!";
const char* const kNeedFirmwareCn = "设备异常 请更新固件!";
const char* const kNeedFirmwareEn = "Please Update the Firmware!";
const char* const kUpdateDoneCn = "更新完成";
const char* const kUpdateDoneEn = "Update successfully";
const char* const kWaitUsbCn = "连接Usb";
const char* const kWaitUsbEn = "Connected Usb";
const char* const kWaitNetCn = "连接网络";
const char* const kWaitNetEn = "Connected NetWork";

constexpr UINT ID_SOURCE_MODE_1 = 2826;
constexpr UINT ID_SOURCE_MODE_2 = 2827;
constexpr UINT ID_SOURCE_MODE_3 = 2818;
constexpr WPARAM kUpdateDoneStep = '9';
const char* const kBinFilter = ".bin|*.bin||";
const char* const kBinExtension = "bin";

// The update takes the link over: its pass is the update's, and the door
// must not have refused it (no device is the update's own business).
bool IsUpdatePass(const CDoorPass& pass) {
  if (pass.Action() != UserSend::FirmwareUpdate)
    throw std::logic_error("the update's link opened with the pass of another action");
  return !pass.Refused();
}

}  // namespace

TargetHandle CLinkView::NoticeTarget() const {
  TargetHandle target = m_pLinkTarget.Get();
  return target ? target : g_pMainView.Get();
}

// ---- Dispatch ---------------------------------------------------------------

BOOL CLinkView::OnLinkMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_FIRST_CONNECT: OnFirstConnect(); return TRUE;
    case WM_NET_FOUND: OnNetFound(); return TRUE;
    case WM_STOP_PING: OnStopPing(); return TRUE;
    case WM_LINK_LOST: OnLinkLost(wParam); return TRUE;
    case WM_NEED_FIRMWARE: OnNeedFirmware(); return TRUE;
    case WM_UPDATE_DONE: OnUpdateDone(lParam); return TRUE;
    case WM_UPDATE_FAILED: OnUpdateFailed(); return TRUE;
    case WM_USB_REOPEN: ReopenUsb(); return TRUE;
    case WM_DEVICECHANGE: DrainHidNotices(); return TRUE;
    case WM_VERSION_CHECK: OnVersionCheck(); return TRUE;
    case WM_DATA_CURRENT: OnDataCurrent(static_cast<int>(wParam)); return TRUE;
    case WM_DATA_STORED: OnDataStored(); return TRUE;
    case WM_SYSTEM_DATA: OnSystemData(wParam); return TRUE;
    case WM_DEVICE_STATUS: OnDeviceStatus(COutputLevelReadings::Unpack(wParam), static_cast<int>(lParam)); return TRUE;
    case WM_QUEUE_PROGRESS: OnQueueIdle(); return TRUE;
    case WM_PRESET_CUSTOM: OnPresetCustom(wParam, lParam); return TRUE;
    case WM_TRANSFER_CUT: OnTransferCut(); return TRUE;
    case WM_LINK_CLOSE_DUE:
      if (wParam == m_nClosePause) FinishPendingClose();
      return TRUE;
    case WM_COMMAND: return OnLinkCommand(static_cast<UINT>(wParam & 0xFFFF));
    default: return FALSE;
  }
}

BOOL CLinkView::OnLinkCommand(UINT id) {
  if (id == ID_CONNECT_BUTTON) {
    OnConnect();
  } else if (id == ID_MENU_USB) {
    OnUsbConnect();
  } else if (id == ID_MENU_NETWORK) {
    OnNetworkConnect();
  } else if (id >= ID_DEVICE_PICK_FIRST && id <= ID_DEVICE_PICK_LAST) {
    OnDevicePick(id);
  } else if (id == ID_SOURCE_MODE_1 || id == ID_SOURCE_MODE_2 || id == ID_SOURCE_MODE_3) {
    const int value = id == ID_SOURCE_MODE_1 ? 1 : id == ID_SOURCE_MODE_2 ? 2 : 3;
    if (GetSysByte(SYS_CUR_INPUT) != value) SelectSourceMode(value, TRUE);
  } else {
    return FALSE;
  }
  return TRUE;
}

// ---- Default hooks ----------------------------------------------------------

int CLinkView::ShowMsgBox(const std::string& text, UINT type, int displayCode) {
  return ShellMessageBox(text, type, displayCode);
}

void CLinkView::ApplyOutputRole(int output, int role) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT) return;
  if (CKTV_OutData* channel = g_pOutChannel[output]) channel->SetSpeakerTypeKeepCrossover(role);
}

void CLinkView::SetUpdateStatusText(const std::string& text) {
  if (IStatusTextSink* tip = g_pCurHexUpTip.load()) tip->SetText(text);
}

// ---- Connecting -------------------------------------------------------------

void CLinkView::BeginLinkRead() {
  m_exchange.Command().SetNotifyWnd(NoticeTarget());
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    m_exchange.Command().ClearSendQueue();
  }
  ResetModelChangeStamps();
  m_transfers.SetTransferCount(0);
  m_gate.Open(LinkPhase::Connecting);
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    KeepDataBeforeRead();
    QueueReadAll(FALSE);
  }
  std::memset(g_abyUsbIn, 0, sizeof g_abyUsbIn);
  ShowLinkState(TRUE);
  InitTransferProgress();
  ShowTransferProgress(FALSE);
  StartIoThread();
}

void CLinkView::InitLinkAtFirstDisplay() {
  RegisterHidNotification();
  m_UsbClaims.Open();
  g_pKTVCommand = &m_exchange.Command();
  m_exchange.Command().SetNotifyWnd(NoticeTarget());
  m_exchange.ClientSocket().SetCommand(&m_exchange.Command());
  PostMessage(NoticeTarget(), WM_FIRST_CONNECT);
}

void CLinkView::OnFirstConnect() {
  if (ConnectUsb()) BeginLinkRead();
  m_exchange.NetSocket().StartPing();
}

std::vector<LinkMenuItem> CLinkView::DeviceMenuItems(BOOL withNetwork) const {
  std::vector<LinkMenuItem> items;
  for (size_t i = 0; i < g_astrDeviceMenu.size(); ++i) {
    const UINT id = ID_DEVICE_PICK_FIRST + static_cast<UINT>(i);
    if (id > ID_DEVICE_PICK_LAST) break;
    items.push_back({id, "USB" + std::to_string(i + 1)});
  }
  if (withNetwork) items.push_back({ID_MENU_NETWORK, GetDeviceIP()});
  return items;
}

void CLinkView::OnConnect() {
  g_bConnectTest = 0;
  // The button still reads DISCONNECT while its disconnect is under way.
  if (m_bClosePending) return;
  if (IsConnected()) {
    // Nothing more goes out; the link closes when the device's pause is
    // over, and the window thread goes on meanwhile.
    StopIoThread(TRUE);
    // The windows show at once what a read the close cut short gave back.
    if (std::exchange(m_bReadUndoneUnshown, false)) ShowDataAfterUndoneRead();
    m_bClosePending = true;
    const int pauseMs = GetLinkTimings().connectButtonPauseMs;
    if (pauseMs <= 0) return FinishPendingClose();
    m_closePause.Start(NoticeTarget(), pauseMs, WM_LINK_CLOSE_DUE, ++m_nClosePause);
    return;
  }
  EnumUsbDevices();
  g_astrDeviceMenu.clear();
  for (const std::string& path : GetUsbPathList()) {
    if (m_UsbClaims.IsFree(path)) g_astrDeviceMenu.push_back(path);
  }
  const bool reachable = m_exchange.NetSocket().m_bReachable.load() != 0;
  const size_t devices = g_astrDeviceMenu.size();
  if (devices == 0) {
    if (reachable) {
      ConnectNet();
    } else {
      ShowMsgBox(LangText(Zh(kNothingToOpenCn), En(kNothingToOpenEn)), MSGBOX_TYPE_OK, MSG_PROMPT_AUTO);
    }
    return;
  }
  if (devices == 1 && !reachable) {
    if (!ConnectUsbPath(g_astrDeviceMenu[0])) ShowUsbFailMessage();
    return;
  }
  std::vector<LinkMenuItem> items;
  if (devices == 1) {
    items = {{ID_MENU_USB, "USB"}, {ID_MENU_NETWORK, g_strWifi}};
  } else {
    items = DeviceMenuItems(reachable ? TRUE : FALSE);
  }
  const UINT chosen = TrackConnectMenu(items);
  if (chosen != 0) OnLinkCommand(chosen);
}

void CLinkView::FinishPendingClose() {
  if (!m_bClosePending) return;
  m_bClosePending = false;
  m_closePause.Cancel();
  CloseOpenLinks();
}

// A popup's choice is acted on against the link as it is now: a link that
// came up while the popup was open (a device plugged in connects by
// itself) is left as it is, never opened over.
bool CLinkView::IsLinkLeftAlone() {
  FinishPendingClose();
  return IsConnected() != FALSE;
}

void CLinkView::OnDevicePick(UINT id) {
  if (IsLinkLeftAlone()) return;
  const size_t index = id - ID_DEVICE_PICK_FIRST;
  if (index >= g_astrDeviceMenu.size()) return;
  if (!ConnectUsbPath(g_astrDeviceMenu[index])) ShowUsbFailMessage();
}

void CLinkView::OnUsbConnect() {
  if (IsLinkLeftAlone()) return;
  g_nLinkMode = LINK_MODE_USB;
  if (ConnectUsb()) {
    BeginLinkRead();
    return;
  }
  ShowUsbFailMessage();
  g_nLinkMode = LINK_MODE_NONE;
}

void CLinkView::OnNetworkConnect() { ConnectNet(); }

BOOL CLinkView::ConnectNet() {
  if (IsLinkLeftAlone() || g_nLinkMode != LINK_MODE_NONE) return FALSE;
  g_nLinkMode = LINK_MODE_NET;
  const bool onSubnet = m_exchange.NetSocket().IsOnDeviceSubnet();
  if (onSubnet && m_exchange.NetSocket().Connect()) {
    g_bNetOpen = 1;  // before the I/O thread starts, which reads it
    BeginLinkRead();
    return TRUE;
  }
  m_exchange.NoteLinkError(onSubnet ? m_exchange.NetSocket().LastError() : LinkError::Unreachable);
  m_exchange.NetSocket().Close();  // a failed connect leaves no socket behind
  ShowLinkFailMessage();
  g_nLinkMode = LINK_MODE_NONE;
  return FALSE;
}

// ---- Closing ----------------------------------------------------------------

void CLinkView::CloseNet() {
  if (HasIoThread()) StopIoThread(TRUE);  // never close under a running exchange
  m_exchange.ClientSocket().Close();
  m_exchange.NetSocket().Close();
  ResetLinkState();
  g_nLinkMode = LINK_MODE_NONE;
  ClearNetLinkFlags();
}

// Whatever the link mode says: a mode gone wrong must never leave a device
// open and claimed under a program that believes it closed.
void CLinkView::CloseOpenLinks() {
  if (const LinkRoute* route = ActiveRoute()) (this->*route->close)();
  if (m_exchange.GetUsbDevice()) CloseUsb();
  if (m_exchange.NetSocket().IsConnected()) CloseNet();
  if (m_exchange.SerialPort().IsOpen()) CloseSerialLink();
  if (IsConnected()) ResetLinkState();
}

void CLinkView::CloseSerialLink() {
  CloseSerial();
  g_nLinkMode = LINK_MODE_NONE;
}

void CLinkView::StopAndCloseOpenLinks() {
  StopIoThread(TRUE);
  CloseOpenLinks();
}

void CLinkView::ShutdownLink() {
  // The program does not wait for a disconnect's pause.
  FinishPendingClose();
  StopIoThread(FALSE);
  ReleaseUsbClaim();
  m_exchange.NetSocket().StopPing(FALSE);
}

// ---- Link-state notices -----------------------------------------------------

void CLinkView::OnNetFound() {
  if (ConnectNet()) PostMessage(NoticeTarget(), WM_STOP_PING);
}

void CLinkView::OnStopPing() { m_exchange.NetSocket().StopPing(TRUE); }

void CLinkView::OnLinkLost(WPARAM linkId) {
  if (!IsConnected()) return;  // the link was closed already
  // A quick unplug and re-plug: the old link's thread reported its dead
  // device after the new link had opened. That notice is not this link's.
  if (m_exchange.IsStaleLinkNotice(linkId)) return;
  StopIoThread(TRUE);
  if (g_bUpdating.load()) {
    g_bUpdating = 0;
    ShowMsgBox(LangText(Zh(kUpdateFailedCn), En(kUpdateFailedEn)), MSGBOX_TYPE_OK, MSG_WARNING_AUTO);
    SetUpdateStatusText(LangText(Zh(kUpdateFailedCn), En(kUpdateFailedEn)));
  }
  ShowLinkFailMessage();
  CloseOpenLinks();
  CCriticalSectionGuard guard(g_csSendQueue);
  m_exchange.Command().ClearSendQueue();
}

void CLinkView::OnNeedFirmware() {
  if (IsConnected()) {
    StopIoThread(TRUE);
    const int mode = g_nLinkMode;
    CloseOpenLinks();
    if (mode == LINK_MODE_NET) CloseSerial();
  }
  ShowMsgBox(LangText(Zh(kNeedFirmwareCn), En(kNeedFirmwareEn)), MSGBOX_TYPE_OK, MSG_WARNING_AUTO);
}

void CLinkView::OnUpdateDone(LPARAM step) {
  if (static_cast<WPARAM>(step) != kUpdateDoneStep) return;
  StopIoThread(TRUE);
  g_bUpdating = 0;
  CloseOpenLinks();
  ShowMsgBox(LangText(Zh(kUpdateDoneCn), En(kUpdateDoneEn)), MSGBOX_TYPE_OK, MSG_PROMPT_AUTO);
}

void CLinkView::OnUpdateFailed() {
  ShowLinkFailMessage();
  ShowMsgBox(LangText(Zh(kUpdateFailedCn), En(kUpdateFailedEn)), MSGBOX_TYPE_OK, MSG_WARNING_AUTO);
}

void CLinkView::OnDeviceLost() {
  if (IsConnected()) StopAndCloseOpenLinks();
  if (g_bUpdating.load()) {
    ShowMsgBox(LangText(Zh(kUpdateFailedCn), En(kUpdateFailedEn)), MSGBOX_TYPE_OK, MSG_WARNING_AUTO);
    SetUpdateStatusText(LangText(Zh(kUpdateFailedCn), En(kUpdateFailedEn)));
  }
}

void CLinkView::ShowUsbFailMessage() {
  ShowMsgBox(LangText(Zh(g_strUsbFailCN), En(g_strUsbFailEN)), MSGBOX_TYPE_OK, MSG_PROMPT_AUTO);
  if (m_exchange.GetLinkError() != LinkError::None) ShowLinkError(m_exchange.GetLinkError());
}

void CLinkView::ShowLinkFailMessage() {
  const LinkRoute* route = ActiveRoute();
  if (!route || !route->failEn) return;
  ShowMsgBox(LangText(Zh(route->failCn), En(route->failEn)), MSGBOX_TYPE_OK, MSG_PROMPT_AUTO);
  if (m_exchange.GetLinkError() != LinkError::None) ShowLinkError(m_exchange.GetLinkError());
}

// The sync pass packs the system bytes on the I/O thread: they change
// under the send-queue lock. The mixer source follows the new input (one
// the input cannot take is dropped), and the pages show the input as they
// show one the device switched to. A choice the door refuses changes
// nothing, and the buttons show the input that still holds.
void CLinkView::SelectSourceMode(int value, BOOL send) {
  if (!send) {
    ShowSourceModeOf(value);
    return;
  }
  const CDoorPass pass = m_gate.PassDoor(UserSend::SourceButton);
  if (pass.Refused()) {
    ShowSourceModeOf(GetSysByte(SYS_CUR_INPUT));
    return;
  }
  ShowSourceModeOf(value);
  CCriticalSectionGuard guard(g_csSendQueue);
  g_SysData[SYS_CUR_INPUT] = static_cast<BYTE>(value);
  if (!g_InputSourceTable.SelectChannel(value, g_nInMode)) g_SysData[SYS_INPUT_SOURCE] = SYS_SOURCE_NONE;
  if (g_SysData[SYS_INPUT_FLAG] != 0) {
    g_SysData[SYS_INPUT_FLAG] = 0;
    m_gate.DeliverSystemItem(pass, SYS_SUB_BLOCK_B);
  }
  m_gate.DeliverSystemItem(pass, SYS_SUB_BLOCK_A);
  ShowDeviceInputChannel(g_SysData[SYS_INPUT_SOURCE], value);
}

void CLinkView::ShowSourceModeOf(int value) {
  m_nSourceModeShown = value;
  ShowSourceMode(value);
}

void CLinkView::ShowCurrentInput() { ShowSourceModeOf(GetSysByte(SYS_CUR_INPUT)); }

// ---- Connects of the firmware update ----------------------------------------

void CLinkView::CloseCurrentLink() {
  FinishPendingClose();
  if (IsConnected()) StopAndCloseOpenLinks();
}

BOOL CLinkView::OpenUsbForUpdate(const CDoorPass& pass, const std::string& path) {
  if (!IsUpdatePass(pass) || path.empty() || !m_UsbClaims.IsFree(path)) return FALSE;
  m_exchange.SetUsbPath(path);
  if (!OpenUsb()) return FALSE;
  g_nLinkMode = LINK_MODE_USB;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    m_exchange.Command().ClearSendQueue();
  }
  g_bUpdating = 1;
  StartIoThread();
  return TRUE;
}

BOOL CLinkView::OpenNetForUpdate(const CDoorPass& pass) {
  if (!IsUpdatePass(pass)) return FALSE;
  const bool reachable = m_exchange.NetSocket().m_bReachable.load();
  if (!reachable || !m_exchange.NetSocket().Connect()) {
    m_exchange.NoteLinkError(reachable ? m_exchange.NetSocket().LastError() : LinkError::Unreachable);
    m_exchange.NetSocket().Close();
    return FALSE;
  }
  g_nLinkMode = LINK_MODE_NET;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    m_exchange.Command().ClearSendQueue();
  }
  g_bUpdating = 1;
  g_bNetOpen = 1;
  StartIoThread();
  return TRUE;
}

// Runs on the update dialog's reconnect thread: its messages go through the
// shell's message box, which hands them to the UI thread.
BOOL CLinkView::ConnectForUpdate(const CDoorPass& pass, BOOL quiet) {
  if (!IsUpdatePass(pass)) return FALSE;
  const LinkRoute* route = ActiveRoute();
  return route ? (this->*route->connectForUpdate)(pass, quiet) : FALSE;
}

BOOL CLinkView::ConnectUsbForUpdate(const CDoorPass& /*pass*/, BOOL quiet) {
  if (ConnectUsb()) {
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      m_exchange.Command().ClearSendQueue();
    }
    g_bUpdating = 1;
    StartIoThread();
    return TRUE;
  }
  if (quiet) {
    SetUpdateStatusText(LangText(Zh(kWaitUsbCn), En(kWaitUsbEn)));
    ReleaseUsbClaim();
    return FALSE;
  }
  g_bUpdating = 0;
  ShowLinkFailMessage();
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    m_exchange.Command().ClearSendQueue();
  }
  if (g_pCurHexUpTip.load()) {
    ShowMsgBox(LangText(Zh(kUpdateFailedBangCn), En(kUpdateFailedBangEn)), MSGBOX_TYPE_OK, MSG_WARNING_AUTO);
  }
  return FALSE;
}

BOOL CLinkView::ConnectNetForUpdate(const CDoorPass& pass, BOOL quiet) {
  if (OpenNetForUpdate(pass)) return TRUE;
  if (quiet) {
    SetUpdateStatusText(LangText(Zh(kWaitNetCn), En(kWaitNetEn)));
    return FALSE;
  }
  g_bUpdating = 0;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    m_exchange.Command().ClearSendQueue();
  }
  SetUpdateStatusText(LangText(Zh(kUpdateFailedCn), En(kUpdateFailedEn)));
  PostMessage(NoticeTarget(), WM_UPDATE_FAILED);
  return FALSE;
}

BOOL CLinkView::ConnectSerialForUpdate(const CDoorPass& /*pass*/, BOOL quiet) {
  if (!quiet && !OpenSerial()) {
    g_bUpdating = 0;
    ShowLinkFailMessage();
    CCriticalSectionGuard guard(g_csSendQueue);
    m_exchange.Command().ClearSendQueue();
    return FALSE;
  }
  g_bUpdating = 1;
  StartIoThread();
  return TRUE;
}

void CLinkView::AbortUpdate() {
  if (IsConnected()) StopAndCloseOpenLinks();
  g_bUpdating = 0;
  ShowMsgBox(LangText(Zh(kUpdateFailedBangCn), En(kUpdateFailedBangEn)), MSGBOX_TYPE_OK, MSG_WARNING_AUTO);
}

BOOL CLinkView::BrowseUpdateFile() {
  PresetFileDialogRequest request;
  request.kind = FILE_KIND_FIRMWARE;
  request.folder = g_strUpdateFolder;
  request.filter = kBinFilter;
  request.extension = kBinExtension;
  const std::optional<std::string> chosen = ChoosePresetFile(request);
  if (!chosen) return FALSE;
  g_strUpdateFile = *chosen;
  const std::filesystem::path path(*chosen);
  if (path.extension().string() != std::string(".") + kBinExtension) return FALSE;
  g_strUpdateFolder = path.parent_path().string();
  SaveUpdateFileSettings();
  return TRUE;
}

// ---- The connection dialog's choice -----------------------------------------

namespace {
const char* const kComFailCn = "连接失败  请检查COM口是否可用或\n该端口已被另一软件打开!";
const char* const kComFailEn = "Connection failure!";
}  // namespace

BOOL CLinkView::ConnectChosenLink(const LinkChoice& choice) {
  CloseCurrentLink();
  if (!IsConnected()) g_nLinkMode = LINK_MODE_NONE;
  switch (choice.mode) {
    case LINK_MODE_USB: OnUsbConnect(); break;
    case LINK_MODE_NET: {
      // Only a checked address is ever pinged or connected.
      if (!CheckDeviceAddress(choice.address.ip, std::to_string(choice.address.port)).address) return FALSE;
      if (choice.address.ip != GetDeviceIP() || choice.address.port != GetDevicePort()) {
        SetDeviceAddress(choice.address.ip, choice.address.port);
        m_exchange.NetSocket().m_bReachable = 0;  // what the probe knew was of the old address
      }
      // The user asked for this address now: look for it at once instead of
      // waiting for the probe's next tick.
      if (!m_exchange.NetSocket().m_bReachable.load() && m_exchange.NetSocket().IsOnDeviceSubnet() &&
          m_exchange.NetSocket().Ping()) {
        m_exchange.NetSocket().m_bReachable = 1;
      }
      if (ConnectNet()) PostMessage(NoticeTarget(), WM_STOP_PING);
      break;
    }
    case LINK_MODE_COM:
      g_strComPort = choice.comPort;
      g_nLinkMode = LINK_MODE_COM;
      if (OpenSerial()) {
        ShowLinkState(TRUE);
      } else {
        ShowMsgBox(LangText(Zh(kComFailCn), En(kComFailEn)), MSGBOX_TYPE_OK, MSG_PROMPT_AUTO);
        g_nLinkMode = LINK_MODE_NONE;
      }
      break;
    default: break;
  }
  return IsConnected();
}
