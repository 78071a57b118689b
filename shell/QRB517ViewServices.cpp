// The view's services to the pages (IViewServices): the whole-channel edits
// are CChannelEdits' (link/ChannelEdits.h), and the view tells the pages
// what they changed; and the routing of what the link and the file commands
// ask of the pages to the hooks of the pages' contract.
#include "shell/QRB517View.h"

#include "link/ConnectGlobals.h"
#include "link/DeviceAddress.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/KTV_Data.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerGroupTable.h"
#include "model/SystemBytes.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/Adv_Seting.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517App.h"
#include "shell/SharedObjects.h"
#include "shell/ViewPage.h"
#include "shell/ModalPage.h"

#include <QMetaObject>

void CQRB517View::FlushDeviceStatus() { RemovePendingMessages(WM_DEVICE_STATUS); }

void CQRB517View::InputChosen() {
  FlushDeviceStatus();
  ShowCurrentInput();
}

void CQRB517View::ShowLevelPage() { Post(WM_SHOW_LEVEL_PAGE, 0, 0); }

// After every device read and file load: the pages show what arrived.
void CQRB517View::RebuildLinkGroups() {
  g_SpkGroupTable.Rebuild();
  ForEachPage([](IViewPage& page) { page.RefreshFromModel(); });
  if (m_pSystemPage && m_pSystemWindow) m_pSystemPage->RefreshFromModel();
}

void CQRB517View::RefreshOutputChannel() {
  const int current = g_nCurOutCh;
  ForEachPage([current](IViewPage& page) { page.ClearLinkedHighlights(current); });
  m_channelEdits.ResetLinks();
  ForEachPage([](IViewPage& page) { page.OnLinksReset(); });
}

// The model first, then the pages that show it.
void CQRB517View::ResetOutputEQ(const CDoorPass& pass) {
  if (!m_channelEdits.ResetOutputGroupEQ(pass)) return;
  ForEachPage([](IViewPage& page) { page.OnModelChanged(ModelChange::OutputEq); });
}

void CQRB517View::ResetMusicEQ(const CDoorPass& pass, int channel) {
  if (!m_channelEdits.ResetMusicEQ(pass, channel)) return;
  ForEachPage([](IViewPage& page) { page.OnModelChanged(ModelChange::MusicEq); });
}

void CQRB517View::RefreshInputSource() {
  if (IViewPage* page = ShownPage()) page->OnInputSourceChanged();
}

// ---- What the link and the file commands ask of the pages ----------------------------

void CQRB517View::ApplyMapLock() {
  ForEachPage([](IViewPage& page) { page.ApplyMapLock(); });
}

void CQRB517View::CheckMapLockAfterLoad() {
  ForEachPage([](IViewPage& page) { page.CheckMapLock(); });
}

void CQRB517View::RefreshInputSourceAfterLoad() {
  ForEachPage([](IViewPage& page) { page.RefreshInputSource(); });
}

void CQRB517View::UpdateOutputLamps(const COutputLevelReadings& readings) {
  if (IViewPage* page = ShownPage()) page->OnDeviceStatus(readings);
}

// Posted, in the contract's order, as the device's report reaches them after
// the status handler is done; a page closed meanwhile hears nothing, nor
// does one when the read the report came in was undone meanwhile (the
// program took back the input it held before) or when the program chose
// another input since (a file, a button): the report is older than that
// choice.
void CQRB517View::ShowDeviceInputChannel(int source, int channel) {
  const unsigned undone = ReadsUndone();
  for (int index : kInputChannelNoticeOrder) {
    IViewPage* page = BuiltPage(index);
    if (!page) continue;
    QMetaObject::invokeMethod(
        &page->PageWindow(),
        [this, page, source, channel, undone] {
          if (ReadsUndone() == undone && GetSysByte(SYS_CUR_INPUT) == channel)
            page->OnDeviceInputChannel(source, channel);
        },
        Qt::QueuedConnection);
  }
}

void CQRB517View::OnLongCommandDone(LPARAM result) {
  if (g_nLinkMode == LINK_MODE_USB) {
    OnQueueIdle();
    if (result) {
      if (m_pAdvanced) {
        SetDeviceAddress(DEFAULT_DEVICE_IP, DEFAULT_DEVICE_PORT);
        m_pAdvanced->RefreshIpPort();
      }
      AppMessageBox(LangText(Zh(g_strWifiResetOkCN), En(g_strWifiResetOkEN)), MB_OK, MSG_PROMPT_AUTO);
    } else {
      AppMessageBox(LangText(Zh(g_strWifiResetFailCN), En(g_strWifiResetFailEN)), MB_OK, MSG_PROMPT_AUTO);
    }
  } else if (g_nLinkMode == LINK_MODE_NET) {
    // The module forgets its address: the link is closed by its mode, and
    // only when it is still up (the connection popup must not open here).
    SetDeviceAddress(DEFAULT_DEVICE_IP, DEFAULT_DEVICE_PORT);
    if (IsConnected()) CloseCurrentLink();
    SetDeviceAddress(DEFAULT_DEVICE_IP, DEFAULT_DEVICE_PORT);
    AppMessageBox(LangText(Zh(g_strWifiFailCN), En(g_strWifiFailEN)), MB_OK, MSG_PROMPT_AUTO);
  }
}
