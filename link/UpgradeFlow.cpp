// The firmware update dialog's flow, without its window.
#include "link/UpgradeFlow.h"

#include "link/ConnectGlobals.h"
#include "link/FirmwareUpdate.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "platform/LinkTimings.h"

namespace {

const char* const kNothingToOpenCn = "没有连接可以打开";
const char* const kNothingToOpenEn = "No connection can be opened";
const char* const kUpdateFailedCn = "固件更新失败";
const char* const kUpdateFailedEn = "The firmware update failed";
const char* const kQuitQuestionCn = "更新未完成，强行退出会损坏设备，是否退出?";
const char* const kQuitQuestionEn =
    "Update is not completed, will be forced to exit the damaged equipment, whether to exit?";

}  // namespace

CUpgradeFlow::CUpgradeFlow(CDoorPass pass, CLinkView& view)
    : m_view(view), m_pass(std::move(pass)), m_pThread(std::make_unique<CUpData_Thread>()) {
  // The connector runs on the reconnect thread and calls back into this object, so it reads m_view
  // and m_pass from that thread while a poll is running.
  m_pThread->SetConnector([this](BOOL quiet) { return m_view.ConnectForUpdate(m_pass, quiet); });
}

// End stops the timer, waiting for any attempt in progress, and then stops the thread before the
// members go, so the connector never runs on a destroyed flow.
CUpgradeFlow::~CUpgradeFlow() { End(); }

void CUpgradeFlow::Begin(TargetHandle owner) {
  m_pThread->SetOwner(std::move(owner));
  m_pThread->Start();
  // A newly opened dialog starts with no poll marked, so the first start is not refused as if a
  // poll were running.
  g_bUpdatePolling = 0;
}

void CUpgradeFlow::End() {
  m_pThread->StopTimer();
  m_pThread->Stop();
}

BOOL CUpgradeFlow::OnFlowCommand(UINT id) {
  if (id == IDC_UPDATE_START) {
    OnUpdate();
  } else if (id == ID_MENU_USB) {
    OnUsbItem();
  } else if (id == ID_MENU_NETWORK) {
    OnNetItem();
  } else if (id >= ID_DEVICE_PICK_FIRST && id <= ID_DEVICE_PICK_LAST) {
    OnDevicePick(id);
  } else {
    return FALSE;
  }
  return TRUE;
}

// ---- Start -----------------------------------------------------------------------

void CUpgradeFlow::OnUpdate() {
  g_bConnectTest = 0;
  // A start is ignored while an update runs or a reconnect poll is pending, because both would use
  // the same link.
  if (g_bUpdating.load() || g_bUpdatePolling.load()) return;
  if (!MayStartNow()) return;
  // A file that cannot be updated from is refused (with its message) while
  // the working link is still open.
  g_strUpdateFile = GetFileText();
  if (!m_view.LoadUpdateFile(0)) return;
  m_view.CloseCurrentLink();
  m_view.EnumUsbDevices();
  // The list is kept in a global so that the popup items chosen later, through OnUsbItem and
  // OnDevicePick, index the same paths the menu was built from.
  g_astrDeviceMenu = GetUsbPathList();

  const bool reachable = m_view.Exchange().NetSocket().m_bReachable.load() != 0;
  const size_t devices = g_astrDeviceMenu.size();
  // With no devices, the network is used if it is reachable, otherwise a message is shown. With
  // one device and no network, that device is used directly. With one device and the network, a
  // two-item popup offers both. With two or more devices, the view builds the popup and adds the
  // network only when it is reachable.
  if (devices == 0) {
    if (reachable) {
      StartWifiUpdate();
    } else {
      ShowFlowMessage(LangText(Zh(kNothingToOpenCn), En(kNothingToOpenEn)), MSGBOX_TYPE_OK, MSG_PROMPT_AUTO);
    }
    return;
  }
  if (devices == 1 && !reachable) {
    StartUsbUpdate(g_astrDeviceMenu[0]);
    return;
  }
  std::vector<LinkMenuItem> items;
  if (devices == 1) {
    items = {{ID_MENU_USB, "USB"}, {ID_MENU_NETWORK, GetDeviceIP()}};
  } else {
    items = m_view.DeviceMenuItems(reachable ? TRUE : FALSE);
  }
  const UINT chosen = TrackDeviceMenu(items);
  // A dismissed popup gives 0 and starts nothing; a chosen id goes back through the same dispatch
  // as the dialog's commands.
  if (chosen != 0) OnFlowCommand(chosen);
}

void CUpgradeFlow::OnUsbItem() {
  if (!g_astrDeviceMenu.empty()) StartUsbUpdate(g_astrDeviceMenu[0]);
}

void CUpgradeFlow::OnNetItem() { StartWifiUpdate(); }

void CUpgradeFlow::OnDevicePick(UINT id) {
  // For example, ID_DEVICE_PICK_FIRST + 2 picks the third saved path; an index past the list's end
  // starts nothing.
  const size_t index = id - ID_DEVICE_PICK_FIRST;
  if (index < g_astrDeviceMenu.size()) StartUsbUpdate(g_astrDeviceMenu[index]);
}

BOOL CUpgradeFlow::StartUsbUpdate(const std::string& path) { return StartUpdate(LINK_MODE_USB, path); }

BOOL CUpgradeFlow::StartWifiUpdate() { return StartUpdate(LINK_MODE_NET, std::string()); }

BOOL CUpgradeFlow::StartUpdate(int mode, const std::string& path) {
  // The same checks are repeated here, because this is also reached from popup items after
  // OnUpdate has returned.
  if (g_bUpdating.load() || g_bUpdatePolling.load()) return FALSE;
  // The popup may have been open across a phase change too.
  if (!MayStartNow()) return FALSE;
  // The cancel flag is cleared before the new attempt, so a cancel left over from an earlier quit
  // does not stop it.
  g_bUpdateCancel = 0;
  g_bUpdatePolling = 0;
  g_strUpdateFile = GetFileText();
  if (!m_view.LoadUpdateFile(0)) return FALSE;
  m_view.CloseCurrentLink();
  // The mode is recorded before the open and stays set during the poll; ForgetModeWithoutLink puts
  // it back to none once a try ends without a link.
  g_nLinkMode = mode;
  const BOOL opened = mode == LINK_MODE_USB ? m_view.OpenUsbForUpdate(m_pass, path) : m_view.OpenNetForUpdate(m_pass);
  if (opened) {
    // On an immediate open, the progress bar is reset to 0..g_nUpdateSteps and no poll starts.
    ResetProgress(g_nUpdateSteps);
    return TRUE;
  }
  // The device may be restarting or the network coming up: try again
  // every tick on the reconnect thread.
  g_bUpdatePolling = 1;
  m_pThread->StartTimer(static_cast<UINT>(GetLinkTimings().updateReconnectTickMs));
  return FALSE;
}

bool CUpgradeFlow::MayStartNow() {
  CSendGate& gate = m_view.Gate();
  // This is compared before Rejudge, because Rejudge replaces m_pass and its serial.
  const bool judgedNow = m_pass.Serial() == gate.Session().Serial();
  m_pass = gate.Rejudge(std::move(m_pass));
  // A refusal of this very phase was said before: it is said again.
  if (m_pass.Refused() && judgedNow) gate.ShowRefusal(m_pass.Refusal());
  return !m_pass.Refused();
}

// ---- Reconnect result -----------------------------------------------------------

void CUpgradeFlow::OnUpdateResult(LPARAM result) {
  // Nonzero means a try connected, so the timer is stopped and progress starts over. Zero is the
  // thread's report that its last try failed, which ends without a link. In both cases the poll is
  // over and a new start is allowed.
  if (result != 0) {
    ResetProgress(g_nUpdateSteps);
    m_pThread->StopTimer();
  } else {
    ShowStatus(LangText(Zh(kUpdateFailedCn), En(kUpdateFailedEn)));
    ForgetModeWithoutLink();
  }
  g_bUpdatePolling = 0;
}

void CUpgradeFlow::ForgetModeWithoutLink() {
  if (!m_view.IsConnected()) g_nLinkMode = LINK_MODE_NONE;
}

// ---- Quit ------------------------------------------------------------------------------

BOOL CUpgradeFlow::OnQuit() {
  if (g_bUpdatePolling.load()) {
    // Once the poll has stopped no attempt runs any more; one that got
    // through in the meantime counts as a running update.
    m_pThread->StopTimer();
    g_bUpdatePolling = 0;
    if (!g_bUpdating.load()) ForgetModeWithoutLink();
  }
  // Without a running update the dialog closes with no question asked.
  if (!g_bUpdating.load()) return TRUE;
  const int answer =
      ShowFlowMessage(LangText(Zh(kQuitQuestionCn), En(kQuitQuestionEn)), MSGBOX_TYPE_YESNO, LangWarningCode());
  if (answer != MSGBOX_ANSWER_YES) return FALSE;
  // The cancel flag is raised only around AbortUpdate and cleared afterwards, so a later start is
  // not seen as cancelled.
  g_bUpdateCancel = 1;
  m_view.AbortUpdate();
  g_bUpdateCancel = 0;
  return TRUE;
}
