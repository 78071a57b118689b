// The output page's band editing: the band rows (the shared component,
// configured here by the page's ids and look), whose edits go through the
// output's band edits, which copy each to the same band of the linked
// outputs; ALL BYPASS, the PEQ/GEQ switch and the EQ reset, which ask first
// and reach the device at once through the view; and the graph's notices.
#include "pages/OutputDlg.h"
#include "pages/PageDoor.h"

#include "controls/EqGraphLayout.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "pages/AllBypassSwitch.h"
#include "pages/EqQuestion.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/SharedObjects.h"

#include <algorithm>
#include <vector>

using namespace OutputDlgIds;

BandRowsConfig COutputDlg::BandConfig() {
  BandRowsConfig config;
  config.ids = {IDC_LABEL,     IDC_FREQ_EDIT, IDC_FREQ_SPIN, IDC_Q_EDIT, IDC_Q_SPIN,
                IDC_GAIN_EDIT, IDC_GAIN_SPIN, IDC_FADER,     IDC_BYPASS};
  config.templateRows = ROW_COUNT;
  config.usedRows = MAX_BANDS;
  BandRowLook& look = config.look;
  look.peqChannels = {IDB_FADER_PEQ_FIRST, IDB_FADER_PEQ, IDB_FADER_PEQ};
  look.geqChannels = {IDB_FADER_GEQ_FIRST, IDB_FADER_GEQ, IDB_FADER_GEQ};
  look.thumb = IDB_FADER_THUMB;
  look.thumbActive = IDB_FADER_THUMB_ACTIVE;
  look.faderLeftFirst = look.faderLeftOthers = 4;
  look.SetBypassImages(IDB_BYPASS_OFF, IDB_BYPASS_OFF_HOVER, IDB_BYPASS_ON, IDB_BYPASS_ON_HOVER);
  look.label = LABEL_COLOUR;
  look.labelHighlight = LABEL_HIGHLIGHT;
  look.editFont = &g_fontArial14B;
  return config;
}

void COutputDlg::InitBands() {
  m_bands.Init(&m_graph);
  m_bands.SetBandAccessor([this](int row) { return Band(row); });
  m_bands.SetBandEdits([this]() -> IBandEdits* { return m_pOutData; });
  m_bands.SetAfterEdit([this](int row, CBandRows::Edit what) { AfterBandEdit(row, what); });
  m_bands.SetEditGate([this] { return MayEditChannel(m_pServices); });
  m_graph.SetEditGate([this] { return MayEditChannel(m_pServices); });
  InitFocusRing();
}

CFilter* COutputDlg::Band(int nBand) const {
  if (!m_pOutData || nBand < 0 || nBand >= CKTV_OutData::BAND_COUNT) return nullptr;
  return m_pOutData->GetEQBand(nBand);
}

// ---- Frequency, Q, gain, bypass ----------------------------------------------------------

// ALL BYPASS follows the gains (the model has copied the edit to the linked outputs).
void COutputDlg::AfterBandEdit(int nBand, CBandRows::Edit what) {
  if (!Band(nBand)) return;
  switch (what) {
    case CBandRows::Edit::Freq:
    case CBandRows::Edit::Q: return;
    case CBandRows::Edit::Gain:
    case CBandRows::Edit::Bypass: break;
    // The graph's drag changed every value of the band.
    case CBandRows::Edit::Whole: m_graph.Redraw(nBand); break;
  }
  UpdateAllBypassButton();
}

void COutputDlg::UpdateAllBypassButton() { m_allBypass.SetCheck(m_pOutData ? m_pOutData->UpdateAllBypass() : FALSE); }

// ---- ALL BYPASS, EQ mode, reset ----------------------------------------------------------

// The answer may come after a read replaced the output: the switch goes to
// the output shown then.
void COutputDlg::OnAllBypass() {
  if (!m_pOutData) return;
  m_bands.HighlightLabel(-1, FALSE);
  m_bands.SetActiveField(nullptr);
  m_graph.ClearSelection();
  m_graph.Redraw(-1);
  std::optional<CAllBypassSwitch::Switch> made =
      CAllBypassSwitch::Confirm(m_allBypass.GetCheck(), m_pOutData->AllOffOnceRestored(), m_pServices);
  if (made && m_pOutData && made->Applies(m_pOutData->AllOffOnceRestored())) {
    m_pOutData->SetAllBypass(made->on);
    for (int i = 0; i < MAX_BANDS; ++i) m_bands.LoadRow(i);
    LinkAllBypass(made->pass, made->on);
    m_graph.Redraw(-1);
  }
  UpdateAllBypassButton();
}

// Every output of the group, the current one included, in output order, is
// sent whole.
void COutputDlg::LinkAllBypass(const std::optional<CDoorPass>& pass, BOOL state) {
  const std::vector<int> group = m_pOutData->CopyAllBypassToLinked(state);
  if (pass) m_pServices->SendOutputChannels(*pass, group);
}

void COutputDlg::OnEqMode() {
  if (!m_pOutData) return;
  const int mode = m_eqMode.GetCheck() ? 0 : 1;
  const int answer = mode ? AskEqQuestion(LangText(Zh(g_strToGeqCN), En(g_strToGeqEN)))
                          : AskEqQuestion(LangText(Zh(g_strToPeqCN), En(g_strToPeqEN)));
  if (answer != IDYES) return;
  // The answer may come while the device's data are read: the door decides.
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::ChannelReset);
  if (IsRefused(pass)) return;
  m_eqMode.SetCheck(mode ? TRUE : FALSE);
  ShowGeqLayout(mode ? TRUE : FALSE);
  m_pOutData->SetEQMode(static_cast<BYTE>(mode));
  UpdateGainThumbs();
  if (pass) m_pServices->ResetOutputEQ(*pass);
  m_graph.Redraw(-1);
}

void COutputDlg::OnResetEq() {
  if (AskEqQuestion(LangText(Zh(g_strResetEqCN), En(g_strResetEqEN))) != IDYES) return;
  const std::optional<CDoorPass> pass = AskPageDoor(m_pServices, UserSend::ChannelReset);
  if (pass) m_pServices->ResetOutputEQ(*pass);
  m_graph.Redraw(-1);
}

// ---- Graph notices -----------------------------------------------------------------------

void COutputDlg::OnEqGraphChanged(int index) {
  if (!m_pOutData) return;
  if (index >= 0 && index < CKTV_OutData::BAND_COUNT) {
    m_bands.OnGraphBandChanged(index);
  } else if (index == CEqGraphLayout::HIGH_PASS || index == CEqGraphLayout::LOW_PASS) {
    OnEqGraphCutFilter(index == CEqGraphLayout::HIGH_PASS);
  } else {
    return;
  }
  m_bands.EndGraphDrag();
}

void COutputDlg::OnEqGraphCutFilter(bool highPass) {
  m_bands.HighlightLabel(-1, FALSE);
  CFilter* filter = highPass ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
  (highPass ? m_hpSpin : m_lpSpin).SetPos(std::clamp(filter->GetFreq(), 20, 20000));
  UpdateGainThumbs();
  m_graph.Redraw(highPass ? CEqGraphLayout::HIGH_PASS : CEqGraphLayout::LOW_PASS);
  m_bands.SetActiveField(highPass ? &m_hpFreq : &m_lpFreq);
}

// The cut frequencies mark the filter on the graph; the page's other fields mark nothing.
void COutputDlg::OnExtraFieldFocus(int id) {
  if (id == IDC_HP_FREQ || id == IDC_LP_FREQ) {
    m_bands.HighlightLabel(-1, FALSE);
    m_graph.Redraw(id == IDC_HP_FREQ ? CEqGraphLayout::HIGH_PASS : CEqGraphLayout::LOW_PASS);
  } else {
    m_bands.ClearMarks();
  }
}
