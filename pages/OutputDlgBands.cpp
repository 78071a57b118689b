// The output page's band editing: frequency, Q, gain and bypass of each band row, by
// field, spin, fader and graph drag alike, each copied to the same band of
// the linked outputs; ALL BYPASS, the PEQ/GEQ switch and the EQ reset, which
// ask first and reach the device at once through the view; and the graph's
// and faders' notices.
#include "pages/OutputDlg.h"

#include "controls/EqGraphLayout.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/QRB517App.h"
#include "shell/SharedObjects.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int kRowFreq = 0;
constexpr int kRowQ = 1;
constexpr int kRowGain = 2;

}  // namespace

CFilter* COutputDlg::Band(int nBand) const {
  if (!m_pOutData || nBand < 0 || nBand >= CKTV_OutData::BAND_COUNT) return nullptr;
  return m_pOutData->GetEQBand(nBand);
}

int COutputDlg::Ask(const char* chinese, const char* english) const {
  const bool cn = g_bChinese != 0;
  return AppMessageBox(cn ? chinese : english, MB_YESNO, cn ? MSG_PROMPT_CN : MSG_PROMPT_EN);
}

// The graph highlights the band, its label lights and the row's edit becomes active.
void COutputDlg::FinishBand(int nBand, int nRow) {
  m_graph.Redraw(nBand);
  HighlightBandLabel(nBand, TRUE);
  SetActiveEdit(nBand, nRow, TRUE);
}

// ---- Frequency, Q, gain, bypass ----------------------------------------------------------

void COutputDlg::ApplyBandFreq(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const int f = m_freqSpin[static_cast<size_t>(Row(nBand))].GetPos();
  if (f != band->GetFreq()) {
    band->SetFreq(f, TRUE);
    m_pOutData->ForEachLinked([&](CKTV_OutData& other) { other.GetEQBand(nBand)->SetFreq(f, TRUE); });
  }
  FinishBand(nBand, kRowFreq);
}

void COutputDlg::ApplyBandQ(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const int code = m_qSpin[static_cast<size_t>(Row(nBand))].GetPos();
  if (code != band->GetBwCode()) {
    band->SetBwCode(code);
    m_pOutData->ForEachLinked([&](CKTV_OutData& other) { other.GetEQBand(nBand)->SetBwCode(code); });
  }
  FinishBand(nBand, kRowQ);
}

void COutputDlg::ApplyBandGain(int nBand) {
  const int code = m_gainSpin[static_cast<size_t>(Row(nBand))].GetPos();
  m_fader[static_cast<size_t>(Row(nBand))].SetValue(code);
  CommitBandGain(nBand, code);
}

void COutputDlg::ApplyBandFader(int nBand) {
  const int code = m_fader[static_cast<size_t>(Row(nBand))].GetValue();
  m_gainSpin[static_cast<size_t>(Row(nBand))].SetPos(code);
  CommitBandGain(nBand, code);
}

// A gain from the field or the fader: into the band and the linked bands.
void COutputDlg::CommitBandGain(int nBand, int code) {
  CFilter* band = Band(nBand);
  if (!band) return;
  if (code != band->GetGainCode()) {
    band->SetGainCode(code);
    ShowBandOff(band->IsOff(), nBand);
    m_pOutData->ForEachLinked([&](CKTV_OutData& other) { other.GetEQBand(nBand)->SetGainCode(code); });
    UpdateAllBypassButton();
  }
  FinishBand(nBand, kRowGain);
}

void COutputDlg::ToggleBandBypass(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  // The band keeps itself off at 0 dB whatever is asked.
  band->SetFlat(m_bypass[static_cast<size_t>(Row(nBand))].GetCheck() ? FALSE : TRUE);
  const BOOL off = band->IsOff();
  LoadBandRow(nBand);
  m_pOutData->ForEachLinked([&](CKTV_OutData& other) { other.GetEQBand(nBand)->SetFlat(off); });
  UpdateAllBypassButton();
  FinishBand(nBand, kRowGain);
  if (m_pActiveEdit) m_pActiveEdit->SetFocus();
}

void COutputDlg::UpdateAllBypassButton() { m_allBypass.SetCheck(m_pOutData ? m_pOutData->UpdateAllBypass() : FALSE); }

// The graph's drag changed every value of the band: the linked outputs take all three.
void COutputDlg::LinkBandAll(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const int freq = band->GetFreq();
  const int bw = band->GetBwCode();
  const int gain = band->IsOff() ? 200 : band->GetGainCode();
  m_pOutData->ForEachLinked([&](CKTV_OutData& other) {
    CFilter* same = other.GetEQBand(nBand);
    same->SetFreq(freq, TRUE);
    same->SetBwCode(bw);
    same->SetGainCode(gain);
  });
  m_graph.Redraw(nBand);
}

// ---- ALL BYPASS, EQ mode, reset ----------------------------------------------------------

void COutputDlg::OnAllBypass() {
  if (!m_pOutData) return;
  HighlightBandLabel(0, FALSE);
  SetActiveEdit(0, 0, FALSE);
  m_graph.ClearSelection();
  m_graph.Redraw(-1);
  const BOOL wanted = m_allBypass.GetCheck() ? FALSE : TRUE;
  m_pOutData->SetAllBypass(wanted);
  if (!wanted && m_pOutData->UpdateAllBypass()) {
    // Every band is off by itself: there is nothing to restore.
    m_pOutData->SetAllBypass(TRUE);
    m_allBypass.SetCheck(TRUE);
    return;
  }
  const BOOL state = m_pOutData->UpdateAllBypass();
  const int answer = state ? Ask(g_strBypassEqCN, g_strBypassEqEN) : Ask(g_strRestoreEqCN, g_strRestoreEqEN);
  if (answer != IDYES) {
    m_pOutData->SetAllBypass(state ? FALSE : TRUE);
    m_allBypass.SetCheck(state ? FALSE : TRUE);
    return;
  }
  for (int i = 0; i < MAX_BANDS; ++i) LoadBandRow(i);
  LinkAllBypass(state);
  m_allBypass.SetCheck(state);
  m_graph.Redraw(-1);
}

// Every output of the group, the current one included, in output order, is
// sent whole.
void COutputDlg::LinkAllBypass(BOOL state) {
  std::vector<int> group{m_pOutData->GetChannelIndex()};
  m_pOutData->ForEachLinked([&](CKTV_OutData& other) {
    other.SetAllBypass(state);
    group.push_back(other.GetChannelIndex());
  });
  std::sort(group.begin(), group.end());
  if (m_pServices) {
    for (int i : group) m_pServices->SendOutputChannel(i);
  }
}

void COutputDlg::OnEqMode() {
  if (!m_pOutData) return;
  const int mode = m_eqMode.GetCheck() ? 0 : 1;
  const int answer = mode ? Ask(g_strToGeqCN, g_strToGeqEN) : Ask(g_strToPeqCN, g_strToPeqEN);
  if (answer != IDYES) return;
  m_eqMode.SetCheck(mode ? TRUE : FALSE);
  ShowGeqLayout(mode ? TRUE : FALSE);
  m_pOutData->SetEQMode(static_cast<BYTE>(mode));
  UpdateGainThumbs();
  if (m_pServices) m_pServices->ResetOutputEQ();
  m_graph.Redraw(-1);
}

void COutputDlg::OnResetEq() {
  if (Ask(g_strResetEqCN, g_strResetEqEN) != IDYES) return;
  if (m_pServices) m_pServices->ResetOutputEQ();
  m_graph.Redraw(-1);
}

// ---- Graph and fader notices ---------------------------------------------------------

void COutputDlg::OnEqGraphChanged(int index) {
  if (!m_pOutData) return;
  if (index >= 0 && index < CKTV_OutData::BAND_COUNT) {
    LoadBandRow(index);
    LinkBandAll(index);
    UpdateAllBypassButton();
    HighlightBandLabel(index, TRUE);
    SetActiveEdit(index, kRowGain, TRUE);
  } else if (index == CEqGraphLayout::HIGH_PASS || index == CEqGraphLayout::LOW_PASS) {
    OnEqGraphCutFilter(index == CEqGraphLayout::HIGH_PASS);
  } else {
    return;
  }
  if (m_graph.m_bReleased) {
    m_graph.m_bReleased = FALSE;
    if (m_pActiveEdit) m_pActiveEdit->SetFocus();
  }
}

void COutputDlg::OnEqGraphCutFilter(bool highPass) {
  HighlightBandLabel(-1, FALSE);
  CFilter* filter = highPass ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
  (highPass ? m_hpSpin : m_lpSpin).SetPos(std::clamp(filter->GetFreq(), 20, 20000));
  LinkCutFreq(highPass);
  UpdateGainThumbs();
  m_graph.Redraw(highPass ? CEqGraphLayout::HIGH_PASS : CEqGraphLayout::LOW_PASS);
  SetActiveEdit(0, 0, FALSE);
  m_pActiveEdit = highPass ? &m_hpFreq : &m_lpFreq;
  m_pActiveEdit->SetActive(TRUE);
}

void COutputDlg::OnSliderMoving(int id) {
  if (id == IDC_MASTER_FADER) {
    ApplyMasterFader();
  } else if (id >= IDC_FADER && id < IDC_FADER + CKTV_OutData::BAND_COUNT) {
    ApplyBandFader(id - IDC_FADER);
  }
}

void COutputDlg::OnSliderMoved(int id) {
  OnSliderMoving(id);
  if (id == IDC_MASTER_FADER) {
    m_masterEdit.SetFocus();
  } else if (id >= IDC_FADER && id < IDC_FADER + CKTV_OutData::BAND_COUNT && m_pActiveEdit) {
    m_pActiveEdit->SetFocus();
  }
}
