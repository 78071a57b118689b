// The output page's band editing: Q, gain and bypass of each band row, by
// field, spin, fader and graph drag alike, each copied to the same band of
// the linked outputs; ALL BYPASS, the PEQ/GEQ switch and the EQ reset, which
// ask first and reach the device at once through the view; and the graph's
// and faders' notices.
#include "pages/OutputDlg.h"

#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/SharedObjects.h"

namespace {

constexpr int kHighPassElement = 31;
constexpr int kLowPassElement = 32;
constexpr int kRowQ = 1;
constexpr int kRowGain = 2;

}  // namespace

CFilter* COutputDlg::Band(int nBand) const {
  if (!m_pOutData || nBand < 0 || nBand >= CKTV_OutData::BAND_COUNT) return nullptr;
  return m_pOutData->GetEQBand(nBand);
}

void COutputDlg::ForEachLinked(const std::function<void(CKTV_OutData&)>& fn) const {
  const int current = g_nCurOutCh;
  if (current < 0 || current >= OUT_CHANNEL_COUNT) return;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (i == current || g_nOutLinkGroup[i] != g_nOutLinkGroup[current] || !g_pOutChannel[i]) continue;
    fn(*g_pOutChannel[i]);
  }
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

// ---- Q, gain, bypass ------------------------------------------------------------------

void COutputDlg::ApplyBandQ(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const int code = m_qSpin[static_cast<size_t>(Row(nBand))].GetPos();
  m_nWorkBw = code;
  if (code != band->GetBwCode()) {
    band->SetBwCode(code);
    ForEachLinked([&](CKTV_OutData& other) { other.GetEQBand(nBand)->SetBwCode(code); });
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
  m_nWorkGain = code;
  if (code != band->GetGainCode()) {
    band->SetGainCode(code);
    ShowBandOff(band->IsOff(), nBand);
    ForEachLinked([&](CKTV_OutData& other) { other.GetEQBand(nBand)->SetGainCode(code); });
    UpdateAllBypassButton();
  }
  FinishBand(nBand, kRowGain);
}

void COutputDlg::ToggleBandBypass(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const size_t r = static_cast<size_t>(Row(nBand));
  // The band keeps itself off at 0 dB whatever is asked.
  band->SetFlat(m_bypass[r].GetCheck() ? FALSE : TRUE);
  const BOOL off = band->IsOff();
  if (off) {
    ShowBandOff(TRUE, nBand);
  } else {
    m_gainSpin[r].SetPos(band->GetGainCode());
    m_fader[r].SetValue(band->GetGainCode());
    m_bypass[r].SetCheck(FALSE);
  }
  ForEachLinked([&](CKTV_OutData& other) { other.GetEQBand(nBand)->SetFlat(off); });
  UpdateAllBypassButton();
  FinishBand(nBand, kRowGain);
  if (m_pActiveEdit) m_pActiveEdit->SetFocus();
}

void COutputDlg::UpdateAllBypassButton() {
  m_bAllBypass = m_pOutData ? m_pOutData->UpdateAllBypass() : FALSE;
  m_allBypass.SetCheck(m_bAllBypass);
}

// The graph's drag changed every value of the band: the linked outputs take all three.
void COutputDlg::LinkBandAll(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const int freq = band->GetFreq();
  const int bw = band->GetBwCode();
  const int gain = band->IsOff() ? 200 : band->GetGainCode();
  ForEachLinked([&](CKTV_OutData& other) {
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
  for (int i = 0; i < MAX_BANDS; ++i) {
    CFilter* band = Band(i);
    if (!state) {
      m_gainSpin[static_cast<size_t>(i)].SetPos(std::clamp(band->GetGainCode(), 80, 320));
      m_fader[static_cast<size_t>(i)].SetValue(band->GetGainCode());
    }
    ShowBandOff(band->IsOff(), i);
  }
  m_bAllBypass = state;
  LinkAllBypass();
  m_allBypass.SetCheck(state);
  m_graph.Redraw(-1);
}

// Every output of the group, the current one included, in output order, is
// sent whole.
void COutputDlg::LinkAllBypass() {
  const int current = g_nCurOutCh;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (g_nOutLinkGroup[i] != g_nOutLinkGroup[current] || !g_pOutChannel[i]) continue;
    if (i != current) g_pOutChannel[i]->SetAllBypass(m_bAllBypass);
    if (m_pView) m_pView->SendOutputChannel(i);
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
  if (m_pView) m_pView->ResetOutputEQ();
  m_graph.Redraw(-1);
}

void COutputDlg::OnResetEq() {
  if (Ask(g_strResetEqCN, g_strResetEqEN) != IDYES) return;
  if (m_pView) m_pView->ResetOutputEQ();
  m_graph.Redraw(-1);
}

// ---- Graph and fader notices ---------------------------------------------------------

void COutputDlg::OnEqGraphChanged(int index) {
  if (!m_pOutData) return;
  if (index >= 0 && index < CKTV_OutData::BAND_COUNT) {
    CFilter* band = Band(index);
    const size_t r = static_cast<size_t>(Row(index));
    const bool off = band->IsOff() != FALSE;
    m_freqSpin[r].SetPos(std::clamp(band->GetFreq(), 20, 20000));
    m_qSpin[r].SetPos(band->GetBwCode());
    m_gainSpin[r].SetPos(std::clamp(band->GetGainCode(), 80, 320));
    m_fader[r].SetValue(band->GetGainCode());
    ShowBandOff(off ? TRUE : FALSE, index);
    LinkBandAll(index);
    UpdateAllBypassButton();
    HighlightBandLabel(index, TRUE);
    SetActiveEdit(index, kRowGain, TRUE);
  } else if (index == kHighPassElement || index == kLowPassElement) {
    OnEqGraphCutFilter(index == kHighPassElement);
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
  if (highPass) {
    LinkHighPassFreq();
  } else {
    LinkLowPassFreq();
  }
  UpdateGainThumbs();
  m_graph.Redraw(highPass ? kHighPassElement : kLowPassElement);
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
