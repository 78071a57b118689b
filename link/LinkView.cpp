// The view's own part of a link: the routes it closes and connects an
// update by, the I/O thread of a link that opens or closes, the serial port
// and the reset a closed link leaves. The exchanges themselves are the
// exchange's (link/LinkExchange.cpp).
#include "link/LinkView.h"

#include "link/ConnectGlobals.h"
#include "link/IoThreadFlags.h"
#include "link/LinkGlobals.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "platform/Messages.h"

#include <cstring>
#include <utility>

CLinkView::CLinkView() {
  m_exchange.Command().RequireAdmission(true);
  // What the sync pass may send when the queue runs empty is the gate's to say.
  m_exchange.SetChangeSource([this] { return m_gate.NextSyncRecord(); });
  m_routes[LINK_MODE_USB] = {&CLinkView::CloseUsb, &CLinkView::ConnectUsbForUpdate, g_strUsbFailCN, g_strUsbFailEN};
  m_routes[LINK_MODE_NET] = {&CLinkView::CloseNet, &CLinkView::ConnectNetForUpdate, g_strWifiFailCN, g_strWifiFailEN};
  m_routes[LINK_MODE_COM] = {&CLinkView::CloseSerialLink, &CLinkView::ConnectSerialForUpdate, nullptr, nullptr};
  // The firmware dialog's folder is the remembered folder of kind 4.
  ShareFirmwareFolder(&g_strUpdateFolder);
}

CLinkView::~CLinkView() { StopIoThread(FALSE); }

const CLinkView::LinkRoute* CLinkView::ActiveRoute() const {
  const int mode = g_nLinkMode;
  if (mode < LINK_MODE_USB || mode > LINK_MODE_COM) return nullptr;
  return &m_routes[mode];
}

// ---- The I/O thread of a link ----------------------------------------------------

BOOL CLinkView::StartIoThread() {
  g_bNeedFirmware = 0;
  // Set before the thread exists, so it never sees them change under it.
  g_bUsbOpen = 1;
  const bool update = g_bUpdating.load() != 0;
  m_gate.Open(update ? LinkPhase::Updating : LinkPhase::Connecting);
  m_exchange.Start(update);
  EnableAdvFactoryReset(TRUE);
  return TRUE;
}

void CLinkView::StopIoThread(BOOL discard) {
  m_exchange.Stop();
  if (!discard) return;
  m_exchange.ResetAfterStop();
  g_bUsbOpen = 0;
  CloseLinkPhase();
  m_exchange.NetSocket().StartPing();
  EnableAdvFactoryReset(FALSE);
}

// ---- What the exchange and the gate ask of the view --------------------------------

BOOL CLinkView::ReconnectUsbAfterRestart() {
  ReleaseUsbClaim();
  return ReconnectUsb();
}

void CLinkView::ShowGateRefusal(const std::string& text) { ShowMsgBox(text, MSGBOX_TYPE_OK, LangPromptCode()); }

// The advanced settings' own reset: its dialog is the one covered.
void CLinkView::ShowFactoryResetStarted() {
  SetFactoryResetProgress();
  ShowTransferProgress(TRUE);
}

// ---- Serial port ------------------------------------------------------------------

BOOL CLinkView::OpenSerial() {
  m_exchange.AttachSerialReceiver();
  const LinkError error = m_exchange.SerialPort().OpenLink();
  if (error != LinkError::None) {
    m_exchange.NoteLinkError(error);
    return FALSE;
  }
  m_gate.Open(g_bUpdating.load() ? LinkPhase::Updating : LinkPhase::Connecting);
  return TRUE;
}

BOOL CLinkView::CloseSerial() {
  m_exchange.SerialPort().ClosePort();
  ResetLinkState();
  return TRUE;
}

// The one reset of a closed link, whatever its kind.
void CLinkView::ResetLinkState() {
  CloseLinkPhase();
  ClearLinkDisplays();
  ResetModelChangeStamps();
  g_bWholeModeTableRead = 0;
  ShowLinkState(FALSE);
  EndTransferProgress();
  if (std::exchange(m_bReadUndoneUnshown, false)) ShowDataAfterUndoneRead();
  // The cut's notice is posted once the link is reset, so the windows
  // already show it closed: the link's own failure message, shown before the
  // reset, comes first, and its box's wait cannot open the notice in the
  // middle of the close.
  if (m_transfers.HasCutNotice()) PostMessage(NoticeTarget(), WM_TRANSFER_CUT);
}

void CLinkView::CloseLinkPhase() {
  const bool reading = m_pReadSnapshot != nullptr;
  UndoUnfinishedRead();
  if (IsConnected()) m_transfers.NoteLinkClosing(reading);
  m_gate.Close();
}

// ---- A transfer cut short ------------------------------------------------------------

// Read first: it opens a moment after the link's failure box, which closes
// itself, and a key or click meant for that box must not dismiss it unread.
void CLinkView::OnTransferCut() {
  const std::string text = m_transfers.TakeCutNotice(g_bChinese != 0);
  if (!text.empty()) ShowMsgBox(text, MSGBOX_TYPE_OK | MSGBOX_READ_FIRST, LangPromptCode());
}

// ---- What the transfers ask of the view -------------------------------------------------

void CLinkView::TellNoDevice(bool saying) {
  const LinkRoute* route = ActiveRoute();
  if (route && route->failEn) {
    ShowLinkFailMessage();
  } else if (saying) {
    ShowMsgBox(LangText(Zh(g_strNotConnectedCN), En(g_strNotConnectedEN)), MSGBOX_TYPE_OK, LangPromptCode());
  }
}

int CLinkView::AskPerson(const std::string& text, UINT type) { return ShowMsgBox(text, type, LangPromptCode()); }

void CLinkView::BeginStoredPresetRead(int preset, const BYTE* name) {
  KeepDataBeforeRead();
  std::memcpy(g_CurPreset.abyName, name, PRESET_NAME_SIZE);
  BeginPresetReadOf(preset);
}

// ---- A read that does not end --------------------------------------------------------

void CLinkView::KeepDataBeforeRead() {
  if (!m_pReadSnapshot) m_pReadSnapshot = std::make_unique<CDeviceReadSnapshot>();
  m_pReadSnapshot->Take();
  m_nSourceModeBeforeRead = m_nSourceModeShown;
}

void CLinkView::UndoUnfinishedRead() {
  CCriticalSectionGuard guard(g_csSendQueue);
  if (!m_pReadSnapshot) return;
  m_pReadSnapshot->Restore();
  m_pReadSnapshot.reset();
  // The roles the read brought were applied as they came: the outputs take
  // the program's own again.
  SpkRoleReloadFromSysData();
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) ApplyOutputRole(output, GetOutputRole(output));
  SpkRoleApplyAll();
  ++m_nReadsUndone;
  m_bReadUndoneUnshown = true;
}

// The windows show the program's own data again as after a file load.
void CLinkView::ShowDataAfterUndoneRead() {
  ApplyMapLock();
  ShowSourceModeOf(m_nSourceModeBeforeRead);
  ShowCurrentMode();
  RefreshPresetName();
  RefreshInputSourceAfterLoad();
  RefreshOutputsAfterLoad();
  RebuildLinkGroupsAfterLoad();
  RefreshAdvancedSettings();
  RefreshPresetManager();
}
