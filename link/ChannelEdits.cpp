// The whole-channel edits the pages ask of the view (EQ resets, paste, the
// left/right link copies, the output map's routing), each queued with its pass.
#include "link/ChannelEdits.h"

#include <stdexcept>

#include "link/DoorPass.h"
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

constexpr int kResetBands = 31;
constexpr int kResetMusicLowerBands = 15;

// Whole-channel edits (EQ resets, paste, L/R link) change the preset the
// device plays, whichever stored preset was loaded last: a block write to
// that stored preset's number would leave the sound as it was and rewrite
// the stored preset without a save. The name rule of the sync pass then
// marks the working preset as the user's own.
constexpr int kWorkingPreset = 0;

// A pass given for another action is a fault of the caller.
void ExpectAction(const CDoorPass& pass, UserSend action) {
  if (pass.Action() != action) throw std::logic_error("a channel edit made with the pass of another action");
}

}  // namespace

CChannelEdits::CChannelEdits(CLinkView& link) : m_link(link) {}

CKTV_Data* CChannelEdits::Model() const { return m_link.GetModelRoot(); }

void CChannelEdits::QueueOutputBlock(const CDoorPass& pass, CKTV_OutData& channel, int output) {
  if (!pass.Sends()) return;
  channel.PackRecord();
  m_link.Gate().QueueUserFrame(pass, BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_OUTPUT, output, TRUE, TRUE));
}

void CChannelEdits::SendOutputRouting(const CDoorPass& pass, int output, BOOL all) {
  ExpectAction(pass, UserSend::OutputRouting);
  CKTV_Data* model = Model();
  if (!model || pass.Refused()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  if (!all) {
    CKTV_OutData* channel = model->GetOutData(output);
    if (!channel) return;
    channel->SetSpeakerType(SpkRoleOf(output));
    m_link.Gate().SendMasterOn(pass, FALSE);
    m_link.Gate().QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_ROLES, 0));
    m_link.Gate().QueueUserFrame(pass, channel->SendCrossover());
    m_link.Gate().SendMasterOn(pass, TRUE);
    return;
  }
  if (!pass.Sends()) return;
  m_link.Gate().SendMasterOn(pass, FALSE);
  m_link.Gate().QueueUserFrame(pass, BuildSystemWriteFrame(SYS_SUB_ROLES, 0));
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (CKTV_OutData* channel = model->GetOutData(i)) m_link.Gate().QueueUserFrame(pass, channel->SendCrossover());
  }
  m_link.Gate().SendMasterOn(pass, TRUE);
}

int CChannelEdits::ApplyLinkLR(const CDoorPass& pass, int direction) {
  ExpectAction(pass, UserSend::LinkCopy);
  if (pass.Refused()) return 0;
  int result = 0;
  CCriticalSectionGuard guard(g_csSendQueue);
  // Master framing goes out only with something between it, which a pass
  // that does not send never queues.
  m_link.Gate().SendMasterOn(pass, FALSE);
  for (const SpkPair& pair : g_SpkLRPairs) {
    if (!pair.used) continue;
    const int source = direction == 0 ? pair.first : pair.second;
    const int target = direction == 0 ? pair.second : pair.first;
    if (target == g_nCurOutCh) result = 1;
    if (target >= 0 && target < OUT_CHANNEL_COUNT) g_nOutLinkGroup[target] = source;
    CopyOutputChannel(pass, source, target);
  }
  m_link.Gate().SendMasterOn(pass, TRUE);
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

void CChannelEdits::CopyOutputChannel(const CDoorPass& pass, int source, int target) {
  if (CKTV_OutData* to = CopyLinkedSettings(source, target)) QueueOutputBlock(pass, *to, target);
}

// The whole rewrite of the target happens under the send-queue lock, so the
// sync pass never packs a half-copied output.
void CChannelEdits::PasteOutputChannel(const CDoorPass& pass, int source, int target) {
  ExpectAction(pass, UserSend::Paste);
  if (pass.Refused()) return;
  CCriticalSectionGuard guard(g_csSendQueue);
  CKTV_OutData* to = CopyLinkedSettings(source, target);
  if (!to) return;
  if (IsTweeterRole(SpkRoleOf(target))) {
    CrossoverRecord xover = to->GetCrossover();
    if (RaiseTweeterCrossover(xover)) to->LoadCrossover(xover);
  }
  m_link.Gate().SendMasterOn(pass, FALSE);
  QueueOutputBlock(pass, *to, target);
  m_link.Gate().SendMasterOn(pass, TRUE);
}

void CChannelEdits::ResetLinks() {
  if (CKTV_Data* model = Model()) model->InitLinkTable();
  g_bLinkLR = 0;
}

bool CChannelEdits::ResetOutputGroupEQ(const CDoorPass& pass) {
  ExpectAction(pass, UserSend::ChannelReset);
  if (pass.Refused()) return false;
  CCriticalSectionGuard guard(g_csSendQueue);
  m_link.Gate().SendMasterOn(pass, FALSE);
  const int current = g_nCurOutCh;
  ResetOutputChannelEQ(pass, current);
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) {
    if (output != current && g_nOutLinkGroup[output] == g_nOutLinkGroup[current]) ResetOutputChannelEQ(pass, output);
  }
  m_link.Gate().SendMasterOn(pass, TRUE);
  return true;
}

void CChannelEdits::ResetOutputChannelEQ(const CDoorPass& pass, int output) {
  CKTV_Data* model = Model();
  CKTV_OutData* channel = model ? model->GetOutData(output) : nullptr;
  if (!channel) return;
  m_pLastResetOutput = channel;
  for (int band = 0; band < kResetBands; ++band) {
    if (CFilter* filter = channel->GetEQBand(band)) filter->ResetBand(CKTVEQ::s_anTableB[band]);
  }
  QueueOutputBlock(pass, *channel, output);
}

bool CChannelEdits::ResetMusicEQ(const CDoorPass& pass, int channelIndex) {
  ExpectAction(pass, UserSend::ChannelReset);
  CKTV_Data* model = Model();
  if (!model || !model->GetMusicData(channelIndex) || pass.Refused()) return false;
  CCriticalSectionGuard guard(g_csSendQueue);
  CMusic_InData* channel = model->GetMusicData(channelIndex);
  m_pLastResetMusic = channel;
  for (int band = 0; band < kResetBands; ++band) {
    const int hz = band < kResetMusicLowerBands ? CKTVEQ::s_anTableA[band] : CKTVEQ::s_anTableB[band];
    if (CFilter* filter = channel->GetEQBand(band)) filter->ResetBand(hz);
  }
  if (!pass.Sends()) return true;
  m_link.Gate().SendMasterOn(pass, FALSE);
  channel->PackRecord();
  m_link.Gate().QueueUserFrame(pass, BuildBlockWriteFrame(kWorkingPreset, FRAME_TYPE_MUSIC, channelIndex, TRUE, TRUE));
  m_link.Gate().SendMasterOn(pass, TRUE);
  return true;
}
