// The output page's channel selection and refresh: which output is shown,
// how every control is loaded from the model, which band rows and edge-band
// controls are visible where (band count, PEQ/GEQ layout, shelf shapes), and
// the display helpers of a band row. Nothing here writes the model.
#include "pages/OutputDlg.h"

#include "controls/EqGraphLayout.h"
#include "controls/KeyColourMask.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "platform/qt/WindowStyles.h"

namespace {

constexpr int kLastButtonX[2] = {778, 863};  // 8 bands, 10 bands
constexpr UINT kPeqChannel = 610;
constexpr UINT kPeqFirstChannel = 615;
constexpr UINT kGeqChannel = 614;
constexpr UINT kGeqFirstChannel = 616;

void Show(CWindow& w, bool show) {
  if (w.isVisibleTo(w.parentWidget()) != show) w.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void Show(CNumEdit& edit, bool show) {
  if (edit.IsShown() != (show ? TRUE : FALSE)) edit.ShowEdit(show ? SW_SHOW : SW_HIDE);
}

}  // namespace

int COutputDlg::BandCount() const { return CEqGraphLayout::OutputBandCount(g_nCurOutCh); }

bool COutputDlg::IsShelf(int band) const {
  const CFilter* f = Band(band);
  return f && f->GetType() != CFilter::TYPE_PEAK;
}

// ---- Selection ------------------------------------------------------------------------

LRESULT COutputDlg::SelectChannel(WPARAM nChannel, LPARAM /*lParam*/) {
  const int channel = static_cast<int>(nChannel);
  if (channel < 0 || channel >= OUT_CHANNEL_COUNT || channel == g_nCurOutCh) return 0;
  g_nCurOutCh = channel;
  RefreshChannel();
  return 0;
}

void COutputDlg::RefreshPage() {
  RefreshChannel();
  RefreshMasterLevel();
}

void COutputDlg::OnLinksReset() { m_graph.Redraw(-1); }

// ---- Refresh ---------------------------------------------------------------------------

void COutputDlg::RefreshChannel() {
  if (!m_pKTVData || !m_bInitialised) return;
  m_pOutData = m_pKTVData->GetOutData(g_nCurOutCh);
  if (!m_pOutData) return;
  m_nEQMode = m_pOutData->GetEQMode();
  LoadBands();
  LayoutBandRows();
  LoadCutFilter(true);
  LoadCutFilter(false);
  UpdateGainThumbs();
  HighlightBandLabel(-1, FALSE);
  SetActiveEdit(0, 0, FALSE);
  const bool inverted = m_pOutData->GetPhase() != 0;
  m_phase.SetCheck(inverted ? TRUE : FALSE);
  ShowPhaseMark(inverted ? TRUE : FALSE);
  m_graph.ShowOutputChannel(g_nCurOutCh);
  ShowCurrentInputChannel();
  PlaceLastBandButtons();
}

// The bands' values, ALL BYPASS and the EQ-mode button.
void COutputDlg::LoadBands() {
  m_allBypass.SetCheck(m_pOutData->UpdateAllBypass());
  m_eqMode.SetCheck(m_nEQMode ? TRUE : FALSE);
  const int n = BandCount();
  for (int i = 0; i < n; ++i) {
    CFilter* band = Band(i);
    if (!band) continue;
    if (i == 0 || i == n - 1) LoadEdgeBand(i, *band);
    band->SetSlider(&m_fader[static_cast<size_t>(i)]);
    LoadBandRow(i);
  }
}

// One band's frequency, Q, gain, fader and bypass from the model.
void COutputDlg::LoadBandRow(int i) {
  const CFilter* band = Band(i);
  if (!band) return;
  const size_t r = static_cast<size_t>(Row(i));
  m_freqSpin[r].SetPos(std::clamp(band->GetFreq(), 20, 20000));
  m_qSpin[r].SetPos(band->GetBwCode());
  m_gainSpin[r].SetPos(std::clamp(band->GetGainCode(), 80, 320));
  m_fader[r].SetValue(band->GetGainCode());
  ShowBandOff(band->IsOff(), i);
}

CComBoxBtn& COutputDlg::ShelfSlopeList(int nBand) {
  if (nBand == 0) return m_firstSlope;
  return BandCount() == 8 ? m_slope8 : m_lastSlope;
}

// The shape buttons of the first or last band and its shelf slope list.
void COutputDlg::LoadEdgeBand(int i, const CFilter& band) {
  const bool shelf = band.GetType() != CFilter::TYPE_PEAK;
  (i == 0 ? m_firstPeak : m_lastPeak).SetCheck(shelf ? FALSE : TRUE);
  (i == 0 ? m_firstShelf : m_lastShelf).SetCheck(shelf ? TRUE : FALSE);
  if (shelf) ShowListChoice(ShelfSlopeList(i), band.GetSlope(), band.GetShelfSlopeText());
}

QRect COutputDlg::GainEditRect(int i, bool geq) const {
  const size_t r = static_cast<size_t>(i);
  // In the GEQ layout the gain takes the frequency's row and the fader
  // (taller) starts in the Q row.
  return geq ? m_freqEdit[r].geometry() : m_peqGainRect[r];
}

QRect COutputDlg::FaderRect(int i, bool geq) const {
  const size_t r = static_cast<size_t>(i);
  if (!geq) return m_peqFaderRect[r];
  QRect rect = m_peqFaderRect[r];
  rect.moveTop(m_qEdit[r].geometry().top());
  return rect;
}

void COutputDlg::LayoutBandRows() {
  const int n = BandCount();
  const bool geq = IsGeqLayout();
  for (int i = 0; i < MAX_BANDS; ++i) {
    const size_t r = static_cast<size_t>(i);
    const bool row = i < n;
    const bool edgeShelf = row && (i == 0 || i == n - 1) && IsShelf(i);
    Show(m_label[r], row);
    Show(m_bypass[r], row);
    Show(m_freqEdit[r], row && !geq);
    Show(m_qEdit[r], row && !geq && !edgeShelf);
    Show(m_gainEdit[r], row);
    Show(m_fader[r], row);
    // Gain edit and fader at their places for the layout.
    const QRect gainRect = GainEditRect(i, geq);
    if (m_gainEdit[r].geometry() != gainRect) m_gainEdit[r].setGeometry(gainRect);
    const UINT channel = geq ? (i == 0 ? kGeqFirstChannel : kGeqChannel) : (i == 0 ? kPeqFirstChannel : kPeqChannel);
    const QRect faderRect = FaderRect(i, geq);
    if (m_fader[r].pos() != faderRect.topLeft()) {
      m_fader[r].SetChannelBitmaps(channel, channel, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
      m_fader[r].move(faderRect.topLeft());
    }
  }
  // A shelf shows its slope list in its Q field's place (never over the GEQ faders).
  Show(m_firstSlope, !geq && IsShelf(0));
  Show(m_slope8, !geq && n == 8 && IsShelf(7));
  Show(m_lastSlope, !geq && n == 10 && IsShelf(9));
  Show(m_geqLabels, geq);
}

void COutputDlg::ShowGeqLayout(BOOL bGeq) {
  m_nEQMode = bGeq ? 1 : 0;
  LayoutBandRows();
}

void COutputDlg::PlaceLastBandButtons() {
  const int n = BandCount();
  const int x = kLastButtonX[n == 10 ? 1 : 0];
  if (m_lastPeak.x() != x) {
    m_lastPeak.move(x, m_lastPeak.y());
    m_lastShelf.move(x, m_lastShelf.y());
  }
  if (CEqGraphLayout::OutputBandCount(m_nPrevOutCh) != n) update();  // the background differs between the layouts
  m_nPrevOutCh = g_nCurOutCh;
}

// ---- Band row display helpers ----------------------------------------------------------

void COutputDlg::ShowBandOff(BOOL bOff, int nBand) {
  const size_t r = static_cast<size_t>(Row(nBand));
  m_bypass[r].SetCheck(bOff ? TRUE : FALSE);
  if (!bOff) return;
  m_gainSpin[r].SetPos(200);
  m_fader[r].SetValue(200);
}

void COutputDlg::HighlightBandLabel(int nBand, BOOL bOn) {
  if (m_pLabelHighlight) m_pLabelHighlight->SetTextParams(m_pLabelHighlight->GetWindowText(), 18, LABEL_COLOUR, 1);
  m_pLabelHighlight = nullptr;
  if (!bOn || nBand < 0 || nBand >= ROW_COUNT) return;
  CFontStatic& label = m_label[static_cast<size_t>(nBand)];
  label.SetTextParams(label.GetWindowText(), 18, LABEL_HIGHLIGHT, 1);
  m_pLabelHighlight = &label;
}

void COutputDlg::MarkBand(int nBand) {
  HighlightBandLabel(nBand, TRUE);
  m_graph.Redraw(nBand);
}

void COutputDlg::SetActiveEdit(int nBand, int nRow, BOOL bOn) {
  if (m_pActiveEdit) m_pActiveEdit->SetActive(FALSE);
  m_pActiveEdit = nullptr;
  if (!bOn || nBand < 0 || nBand >= ROW_COUNT) return;
  const size_t r = static_cast<size_t>(nBand);
  CNumEdit* edits[] = {&m_freqEdit[r], &m_qEdit[r], &m_gainEdit[r]};
  m_pActiveEdit = edits[std::clamp(nRow, 0, 2)];
  m_pActiveEdit->SetActive(TRUE);
}

void COutputDlg::ShowPhaseMark(BOOL bPhase) {
  Show(m_phaseMarkInverted, bPhase != FALSE);
  Show(m_phaseMark, bPhase == FALSE);
}
