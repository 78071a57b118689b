// The input page's EQ: the band rows (the shared component, configured here
// by the page's ids and look) loaded from the current input, the PEQ and
// GEQ layouts, ALL BYPASS, the EQ reset and the PEQ/GEQ switch, which ask
// first and reach the device at once through the view, and the graph's
// notices.
#include "pages/InPutDlg.h"
#include "pages/PageDoor.h"

#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/LangText.h"
#include "model/Music_InData.h"
#include "model/ShellGlobals.h"
#include "pages/AllBypassSwitch.h"
#include "pages/EqQuestion.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/WindowStyles.h"
#include "shell/SharedObjects.h"

BandRowsConfig CInPutDlg::BandConfig() {
  BandRowsConfig config;
  config.ids = {IDC_LABEL,     IDC_FREQ_EDIT, IDC_FREQ_SPIN, IDC_Q_EDIT, IDC_Q_SPIN,
                IDC_GAIN_EDIT, IDC_GAIN_SPIN, IDC_FADER,     IDC_BYPASS};
  config.templateRows = ROW_COUNT;
  config.usedRows = SHOWN_ROWS;
  BandRowLook& look = config.look;
  look.peqChannels = {IDB_FADER_PEQ_FIRST, IDB_FADER_PEQ, IDB_FADER_PEQ_LAST};
  look.geqChannels = {IDB_FADER_GEQ_FIRST, IDB_FADER_GEQ, IDB_FADER_GEQ_LAST};
  look.thumb = IDB_FADER_THUMB;
  look.thumbActive = IDB_FADER_THUMB_ACTIVE;
  look.thumbDisabled = IDB_FADER_THUMB_DISABLED;
  look.faderLeftFirst = 0;
  look.faderLeftOthers = 15;
  look.SetBypassImages(IDB_BYPASS_OFF, IDB_BYPASS_OFF_HOVER, IDB_BYPASS_ON, IDB_BYPASS_ON_HOVER);
  look.label = LABEL_COLOUR;
  look.labelHighlight = LABEL_HIGHLIGHT;
  look.editFont = &g_fontArial14B;
  look.editLimit = 5;
  return config;
}

void CInPutDlg::InitBands() {
  m_bands.Init(&m_graph);
  m_bands.SetBandAccessor([this](int row) { return Band(row); });
  m_bands.SetAfterEdit([this](int row, CBandRows::Edit what) { AfterBandEdit(row, what); });
  m_bands.SetEditGate([this] { return MayEditChannel(m_pServices); });
  m_graph.SetEditGate([this] { return MayEditChannel(m_pServices); });
}

CFilter* CInPutDlg::Band(int row) const {
  if (!m_pMusicData || row < 0 || row >= CMusic_InData::BAND_COUNT) return nullptr;
  return m_pMusicData->GetEQBand(row);
}

// ---- Loading ---------------------------------------------------------------------------------

void CInPutDlg::RefreshChannel() {
  if (!m_pKTVData || !m_bInitialised) return;
  CMusic_InData* music = m_pKTVData->GetMusicData(g_nCurInCh);
  if (!music) return;
  m_pMusicData = music;
  m_allBypass.SetCheck(music->UpdateAllBypass());
  const BOOL geq = music->GetEQMode() ? TRUE : FALSE;
  m_eqMode.SetCheck(geq);
  ApplyEqLayout(geq);
  m_bands.LoadRows(SHOWN_ROWS);
  m_bands.HighlightLabel(-1, FALSE);
  m_bands.SetActiveField(nullptr);
  UpdateInputImage();
  UpdateSourceButton();
  m_graph.ShowMusicChannel(g_nCurInCh);
}

// In the GEQ layout the gain fields take the frequency fields' places, the
// faders start at the Q row and the dB label stands over the row labels.
void CInPutDlg::ApplyEqLayout(BOOL geq) {
  m_bands.ApplyLayout(SHOWN_ROWS, geq != FALSE);
  m_geqLabel.ShowWindow(geq ? SW_SHOW : SW_HIDE);
}

// ---- Band edits ----------------------------------------------------------------------------

void CInPutDlg::AfterBandEdit(int /*row*/, CBandRows::Edit what) {
  if (what != CBandRows::Edit::Freq && what != CBandRows::Edit::Q) RefreshAllBypass();
}

void CInPutDlg::RefreshAllBypass() {
  if (m_pMusicData) m_allBypass.SetCheck(m_pMusicData->UpdateAllBypass());
}

// ---- ALL BYPASS, reset, EQ mode ---------------------------------------------------------------

// The switch stamps no band: the whole input is sent. The answer may come
// after a read replaced the input: the switch goes to the input shown then.
void CInPutDlg::OnAllBypass() {
  if (!m_pMusicData) return;
  m_bands.HighlightLabel(-1, FALSE);
  m_bands.SetActiveField(nullptr);
  m_graph.ClearSelection();
  m_graph.Redraw(-1);
  std::optional<CAllBypassSwitch::Switch> made =
      CAllBypassSwitch::Confirm(m_allBypass.GetCheck(), m_pMusicData->AllOffOnceRestored(), m_pServices);
  if (made && m_pMusicData && made->Applies(m_pMusicData->AllOffOnceRestored())) {
    m_pMusicData->SetAllBypass(made->on);
    for (int row = 0; row < SHOWN_ROWS; ++row) m_bands.LoadRow(row);
    if (made->pass) m_pServices->SendMusicChannel(*made->pass, g_nCurInCh);
    m_graph.Redraw(-1);
  }
  RefreshAllBypass();
}

void CInPutDlg::OnResetEQ() {
  if (AskEqQuestion(LangText(Zh(g_strResetEqCN), En(g_strResetEqEN))) != IDYES) return;
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::ChannelReset);
  if (pass) m_pServices->ResetMusicEQ(*pass, g_nCurInCh);
}

void CInPutDlg::OnEqMode() {
  if (!m_pMusicData) return;
  const BOOL geq = m_eqMode.GetCheck() ? FALSE : TRUE;
  if ((geq ? AskEqQuestion(LangText(Zh(g_strToGeqCN), En(g_strToGeqEN)))
           : AskEqQuestion(LangText(Zh(g_strToPeqCN), En(g_strToPeqEN)))) != IDYES)
    return;
  // The answer may come while the device's data are read: the door decides.
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::ChannelReset);
  if (IsRefused(pass)) return;
  m_eqMode.SetCheck(geq);
  ApplyEqLayout(geq);
  {
    // The mode and the reset reach the device as one step: the sync pass
    // never sends the mode's item ahead of the reset's block. The door was
    // asked before the lock (its refusal shows a box).
    CCriticalSectionGuard guard(g_csSendQueue);
    m_pMusicData->SetEQMode(geq ? 1 : 0);
    if (pass) m_pServices->ResetMusicEQ(*pass, g_nCurInCh);
  }
  m_graph.Redraw(-1);
}

// ---- Graph notices -----------------------------------------------------------------------

// Only the current input's graph counts; the cut filters (31, 32) have no
// row. A notice the page does not show (a band without a row, a drag on an
// input no longer current, such as one a device read replaced) still ends
// the drag, or the graph would repeat it for ever.
void CInPutDlg::OnEqGraphChanged(int band, int channel) {
  if (channel == g_nCurInCh && band >= 0 && band < ROW_COUNT) m_bands.OnGraphBandChanged(band);
  m_bands.EndGraphDrag();
}

void CInPutDlg::OnEqGraphFocusBand(int band, int channel) {
  if (channel != g_nCurInCh || band < 0 || band >= ROW_COUNT) return;
  m_bands.HighlightLabel(band, TRUE);
  m_bands.SetActiveEdit(band, CBandRows::FIELD_GAIN, TRUE);
  if (CNumEdit* edit = m_bands.ActiveEdit()) edit->SetFocus();
}
