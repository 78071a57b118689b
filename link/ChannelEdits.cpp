#include "link/ChannelEdits.h"

#include "link/LinkView.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/FrameBuilders.h"
#include "model/KTVEQ.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "protocol/WireFrame.h"

namespace {

constexpr int kTweeterLowestHighPass = 1000;
constexpr int kWideLowPass = 20000;
constexpr int kResetBands = 31;
constexpr int kResetMusicLowerBands = 15;

// Whole-channel edits (EQ resets, paste, L/R link) change the preset the
// device plays, whichever stored preset was loaded last: a block write to
// that stored preset's number would leave the sound as it was and rewrite
// the stored preset without a save. The name rule of the sync pass then
// marks the working preset as the user's own.
constexpr int kWorkingPreset = 0;

}  // namespace

CChannelEdits::CChannelEdits(CLinkView& link) : m_link(link) {}

CKTV_Data* CChannelEdits::Model() const { return m_link.GetModelRoot(); }

bool CChannelEdits::Connected() const { return m_link.IsConnected() != 0; }

void CChannelEdits::SetMasterPending(BOOL flag) { g_bMasterPending = flag && Connected() ? 1 : 0; }

void CChannelEdits::SetModePending(BOOL flag) { g_bModePending = flag && Connected() ? 1 : 0; }

void CChannelEdits::QueueOutputBlock(CKTV_OutData& channel, int output) {
  channel.PackRecord();
  m_link.Command().AddSendData(BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_OUTPUT, output, TRUE, TRUE));
}

void CChannelEdits::SendOutputRouting(int output, BOOL all) {
  CKTV_Data* model = Model();
  if (!model) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  const bool connected = Connected();
  if (!all) {
    CKTV_OutData* channel = model->GetOutData(output);
    if (!channel) return;
    channel->SetSpeakerType(SpkRoleOf(output));
    if (!connected) return;
    m_link.SendMasterOn(FALSE);
    m_link.Command().AddSendData(BuildSystemWriteFrame(SYS_SUB_ROLES, 0));
    m_link.Command().AddSendData(channel->SendCrossover());
    m_link.SendMasterOn(TRUE);
    return;
  }
  if (!connected) return;
  m_link.SendMasterOn(FALSE);
  m_link.Command().AddSendData(BuildSystemWriteFrame(SYS_SUB_ROLES, 0));
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (CKTV_OutData* channel = model->GetOutData(i)) m_link.Command().AddSendData(channel->SendCrossover());
  }
  m_link.SendMasterOn(TRUE);
}

int CChannelEdits::ApplyLinkLR(int direction) {
  int result = 0;
  CCriticalSectionGuard guard(g_csSendQueue);
  // Master framing only goes out with something between it: nothing is
  // queued while no device is connected.
  const bool connected = Connected();
  if (connected) m_link.SendMasterOn(FALSE);
  for (const SpkPair& pair : g_SpkLRPairs) {
    if (!pair.used) continue;
    const int source = direction == 0 ? pair.first : pair.second;
    const int target = direction == 0 ? pair.second : pair.first;
    if (target == g_nCurOutCh) result = 1;
    if (target >= 0 && target < OUT_CHANNEL_COUNT) g_nOutLinkGroup[target] = source;
    CopyOutputChannel(source, target);
  }
  if (connected) m_link.SendMasterOn(TRUE);
  return result;
}

CKTV_OutData* CChannelEdits::CopyLinkedSettings(int source, int target) {
  CKTV_Data* model = Model();
  if (!model) return nullptr;
  CKTV_OutData* from = model->GetOutData(source);
  CKTV_OutData* to = model->GetOutData(target);
  if (!from || !to || from == to) return nullptr;
  to->CopyLinkedSettings(*from);
  return to;
}

void CChannelEdits::CopyOutputChannel(int source, int target) {
  CKTV_OutData* to = CopyLinkedSettings(source, target);
  if (to && Connected()) QueueOutputBlock(*to, target);
}

// The whole rewrite of the target happens under the send-queue lock, so the
// sync pass never packs a half-copied output.
void CChannelEdits::PasteOutputChannel(int source, int target) {
  CCriticalSectionGuard guard(g_csSendQueue);
  CKTV_OutData* to = CopyLinkedSettings(source, target);
  if (!to) return;
  if (IsTweeterRole(SpkRoleOf(target))) {
    CrossoverRecord xover = to->GetCrossover();
    if (xover.wHighFreq < kTweeterLowestHighPass) {
      xover.wHighFreq = kTweeterLowestHighPass;
      if (xover.wLowFreq < xover.wHighFreq) xover.wLowFreq = kWideLowPass;
    }
    if (xover.byHighSlope == CUT_SLOPE_OFF) xover.byHighSlope = CUT_SLOPE_12DB;
    to->LoadCrossover(xover);
  }
  if (!Connected()) return;
  m_link.SendMasterOn(FALSE);
  QueueOutputBlock(*to, target);
  m_link.SendMasterOn(TRUE);
}

void CChannelEdits::ResetLinks() {
  if (CKTV_Data* model = Model()) model->InitLinkTable();
  g_bLinkLR = 0;
}

void CChannelEdits::ResetOutputGroupEQ() {
  CCriticalSectionGuard guard(g_csSendQueue);
  const bool connected = Connected();
  if (connected) m_link.SendMasterOn(FALSE);
  const int current = g_nCurOutCh;
  ResetOutputChannelEQ(current);
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) {
    if (output != current && g_nOutLinkGroup[output] == g_nOutLinkGroup[current]) ResetOutputChannelEQ(output);
  }
  if (connected) m_link.SendMasterOn(TRUE);
}

void CChannelEdits::ResetOutputChannelEQ(int output) {
  CKTV_Data* model = Model();
  CKTV_OutData* channel = model ? model->GetOutData(output) : nullptr;
  if (!channel) return;
  m_pLastResetOutput = channel;
  for (int band = 0; band < kResetBands; ++band) {
    if (CFilter* filter = channel->GetEQBand(band)) filter->ResetBand(CKTVEQ::s_anTableB[band]);
  }
  if (Connected()) QueueOutputBlock(*channel, output);
}

bool CChannelEdits::ResetMusicEQ(int channelIndex) {
  CKTV_Data* model = Model();
  if (!model) return false;
  CCriticalSectionGuard guard(g_csSendQueue);
  CMusic_InData* channel = model->GetMusicData(channelIndex);
  if (!channel) return false;
  m_pLastResetMusic = channel;
  for (int band = 0; band < kResetBands; ++band) {
    const int hz = band < kResetMusicLowerBands ? CKTVEQ::s_anTableA[band] : CKTVEQ::s_anTableB[band];
    if (CFilter* filter = channel->GetEQBand(band)) filter->ResetBand(hz);
  }
  if (Connected()) {
    m_link.SendMasterOn(FALSE);
    channel->PackRecord();
    m_link.Command().AddSendData(BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_MUSIC, channelIndex, TRUE, TRUE));
    m_link.SendMasterOn(TRUE);
  }
  return true;
}
