// The view's services to the pages (IViewServices): frames that must reach
// the device at once or as whole blocks, queued under g_csSendQueue and only
// while a device is connected, with bursts framed by master off and master
// on; and the routing of what the link and the file commands ask of the
// pages to the hooks of the pages' contract.
#include "shell/QRB517View.h"

#include "link/ConnectGlobals.h"
#include "link/DeviceAddress.h"
#include "model/FrameBuilders.h"
#include "link/Net_Socket.h"
#include "protocol/WireFrame.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerGroupTable.h"
#include "model/SpeakerRoles.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/Adv_Seting.h"
#include "shell/DisplayDlg.h"
#include "shell/QRB517App.h"
#include "shell/SharedObjects.h"
#include "shell/ViewPage.h"
#include "shell/ModalPage.h"

#include <QMetaObject>

namespace {

constexpr int kTweeterLowestHighPass = 1000;
constexpr int kWideLowPass = 20000;
constexpr int kResetOutputBands = 31;
constexpr int kResetMusicLowerBands = 15;

// Whole-channel edits (EQ resets, paste, L/R link) change the preset the
// device plays, whichever stored preset was loaded last: a block write to
// that stored preset's number would leave the sound as it was and rewrite
// the stored preset without a save. The name rule of the sync pass then
// marks the working preset as the user's own.
constexpr int kWorkingPreset = 0;

}  // namespace

void CQRB517View::SetMasterPending(BOOL flag) { g_bMasterPending = flag && IsConnected() ? 1 : 0; }

void CQRB517View::SetModePending(BOOL flag) { g_bModePending = flag && IsConnected() ? 1 : 0; }

void CQRB517View::SendOutputRouting(int output, BOOL all) {
  if (!m_pKTVData) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  const bool connected = IsConnected() != 0;
  if (!all) {
    CKTV_OutData* channel = m_pKTVData->GetOutData(output);
    if (!channel) return;
    channel->SetSpeakerType(SpkRoleOf(output));
    if (!connected) return;
    SendMasterOn(FALSE);
    Command().AddSendData(BuildSystemWriteFrame(SYS_SUB_ROLES, 0));
    Command().AddSendData(channel->SendCrossover());
    SendMasterOn(TRUE);
    return;
  }
  if (!connected) return;
  SendMasterOn(FALSE);
  Command().AddSendData(BuildSystemWriteFrame(SYS_SUB_ROLES, 0));
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (CKTV_OutData* channel = m_pKTVData->GetOutData(i)) Command().AddSendData(channel->SendCrossover());
  }
  SendMasterOn(TRUE);
}

void CQRB517View::FlushDeviceStatus() { RemovePendingMessages(WM_DEVICE_STATUS); }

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
  if (m_pKTVData) m_pKTVData->InitLinkTable();
  g_bLinkLR = 0;
  ForEachPage([](IViewPage& page) { page.OnLinksReset(); });
}

int CQRB517View::ApplyLinkLR(int direction) {
  int result = 0;
  CCriticalSectionGuard guard(g_csSendQueue);
  // Master framing only goes out with something between it: nothing is
  // queued while no device is connected.
  const bool connected = IsConnected() != 0;
  if (connected) SendMasterOn(FALSE);
  for (const SpkPair& pair : g_SpkLRPairs) {
    if (!pair.used) continue;
    const int source = direction == 0 ? pair.first : pair.second;
    const int target = direction == 0 ? pair.second : pair.first;
    if (target == g_nCurOutCh) result = 1;
    if (target >= 0 && target < OUT_CHANNEL_COUNT) g_nOutLinkGroup[target] = source;
    CopyOutputChannel(source, target);
  }
  if (connected) SendMasterOn(TRUE);
  return result;
}

void CQRB517View::CopyOutputChannel(int source, int target) {
  if (!m_pKTVData) return;
  CKTV_OutData* from = m_pKTVData->GetOutData(source);
  CKTV_OutData* to = m_pKTVData->GetOutData(target);
  if (!from || !to || from == to) return;
  to->CopyLinkedSettings(*from);
  if (!IsConnected()) return;
  to->PackRecord();
  Command().AddSendData(BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_OUTPUT, target, TRUE, TRUE));
}

// The whole rewrite of the target happens under the send-queue lock, so the
// sync pass never packs a half-copied output.
void CQRB517View::PasteOutputChannel(int source, int target) {
  if (!m_pKTVData) return;
  CKTV_OutData* from = m_pKTVData->GetOutData(source);
  CKTV_OutData* to = m_pKTVData->GetOutData(target);
  if (!from || !to || from == to) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  to->CopyLinkedSettings(*from);
  if (IsTweeterRole(SpkRoleOf(target))) {
    CrossoverRecord xover = to->GetCrossover();
    if (xover.wHighFreq < kTweeterLowestHighPass) {
      xover.wHighFreq = kTweeterLowestHighPass;
      if (xover.wLowFreq < xover.wHighFreq) xover.wLowFreq = kWideLowPass;
    }
    if (xover.byHighSlope == CUT_SLOPE_OFF) xover.byHighSlope = CUT_SLOPE_12DB;
    to->LoadCrossover(xover);
  }
  if (!IsConnected()) return;
  SendMasterOn(FALSE);
  to->PackRecord();
  Command().AddSendData(BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_OUTPUT, target, TRUE, TRUE));
  SendMasterOn(TRUE);
}

void CQRB517View::ResetOutputEQ() { ResetOutputGroupEQ(); }

void CQRB517View::ResetOutputGroupEQ() {
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    const bool connected = IsConnected() != 0;
    if (connected) SendMasterOn(FALSE);
    const int current = g_nCurOutCh;
    ResetOutputChannelEQ(current);
    for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) {
      if (output != current && g_nOutLinkGroup[output] == g_nOutLinkGroup[current]) ResetOutputChannelEQ(output);
    }
    if (connected) SendMasterOn(TRUE);
  }
  if (IViewPage* page = BuiltPage(PAGE_OUTPUT)) page->RefreshFromModel();
}

void CQRB517View::ResetOutputChannelEQ(int output) {
  if (!m_pKTVData) return;
  CKTV_OutData* channel = m_pKTVData->GetOutData(output);
  if (!channel) return;
  m_pLastResetOutput = channel;
  for (int band = 0; band < kResetOutputBands; ++band) {
    if (CFilter* filter = channel->GetEQBand(band)) filter->ResetBand(CKTVEQ::s_anTableB[band]);
  }
  if (!IsConnected()) return;
  channel->PackRecord();
  Command().AddSendData(BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_OUTPUT, output, TRUE, TRUE));
}

void CQRB517View::ResetMusicEQ(int channelIndex) {
  if (!m_pKTVData) return;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    CMusic_InData* channel = m_pKTVData->GetMusicData(channelIndex);
    if (!channel) return;
    m_pLastResetMusic = channel;
    for (int band = 0; band < kResetOutputBands; ++band) {
      const int hz = band < kResetMusicLowerBands ? CKTVEQ::s_anTableA[band] : CKTVEQ::s_anTableB[band];
      if (CFilter* filter = channel->GetEQBand(band)) filter->ResetBand(hz);
    }
    if (IsConnected()) {
      SendMasterOn(FALSE);
      channel->PackRecord();
      Command().AddSendData(BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_MUSIC, channelIndex, TRUE, TRUE));
      SendMasterOn(TRUE);
    }
  }
  if (IViewPage* page = BuiltPage(PAGE_INPUT)) page->RefreshFromModel();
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

void CQRB517View::ClearOutputLamps() {
  ForEachPage([](IViewPage& page) { page.OnLinkClosed(); });
}

// Posted, input page first and then the level/delay page, as the device's
// report reaches them after the status handler is done; a page closed
// meanwhile hears nothing.
void CQRB517View::ShowDeviceInputChannel(int source, int channel) {
  for (int index : {PAGE_INPUT, PAGE_LEVEL, PAGE_OUTPUT}) {
    IViewPage* page = BuiltPage(index);
    if (!page) continue;
    QMetaObject::invokeMethod(
        &page->PageWindow(), [page, source, channel] { page->OnDeviceInputChannel(source, channel); },
        Qt::QueuedConnection);
  }
}

void CQRB517View::OnLongCommandDone(LPARAM result) {
  if (g_nLinkMode == LINK_MODE_USB) {
    g_bBusy = 0;
    if (result) {
      if (m_pAdvanced) {
        SetDeviceAddress(DEFAULT_DEVICE_IP, DEFAULT_DEVICE_PORT);
        m_pAdvanced->RefreshIpPort();
      }
      AppMessageBox(LangText(g_strWifiResetOkCN, g_strWifiResetOkEN), MB_OK, MSG_PROMPT_AUTO);
    } else {
      AppMessageBox(LangText(g_strWifiResetFailCN, g_strWifiResetFailEN), MB_OK, MSG_PROMPT_AUTO);
    }
  } else if (g_nLinkMode == LINK_MODE_NET) {
    // The module forgets its address: the link is closed by its mode, and
    // only when it is still up (the connection popup must not open here).
    SetDeviceAddress(DEFAULT_DEVICE_IP, DEFAULT_DEVICE_PORT);
    if (IsConnected()) CloseCurrentLink();
    SetDeviceAddress(DEFAULT_DEVICE_IP, DEFAULT_DEVICE_PORT);
    AppMessageBox(LangText(g_strWifiFailCN, g_strWifiFailEN), MB_OK, MSG_PROMPT_AUTO);
  }
}
