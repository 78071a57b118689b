// The output page's channel selection and refresh: which output is shown,
// how every control is loaded from the model, and which band rows and
// edge-band controls are visible where (band count, PEQ/GEQ layout, shelf
// shapes). Nothing here writes the model.
#include "pages/OutputDlg.h"

#include "controls/EqGraphLayout.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "platform/qt/WindowStyles.h"

using namespace OutputDlgIds;

namespace {

constexpr int kLastButtonX[2] = {778, 863};  // 8 bands, 10 bands

void Show(CWindow& w, bool show) {
  if (w.isVisibleTo(w.parentWidget()) != show) w.ShowWindow(show ? SW_SHOW : SW_HIDE);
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
  m_diagram.MarkRole(SpkRoleOf(g_nCurOutCh), false);
  ClearLinkedHighlights(g_nCurOutCh);
  g_nCurOutCh = channel;
  m_diagram.MarkRole(SpkRoleOf(channel), true);
  RefreshChannel();
  return 0;
}

void COutputDlg::RefreshPage() {
  RefreshChannel();
  RefreshDiagram();
  m_diagram.ShowDelayUnit();
  m_linkLR.SetCheck(g_bLinkLR ? TRUE : FALSE);
  m_mapLock.SetCheck(g_bMapLock ? TRUE : FALSE);
  RefreshMasterLevel();
}

// ---- Refresh ---------------------------------------------------------------------------

void COutputDlg::RefreshChannel() {
  if (!m_pKTVData || !m_bInitialised) return;
  m_pOutData = m_pKTVData->GetOutData(g_nCurOutCh);
  if (!m_pOutData) return;
  SelectCurrentStrip();
  SetLinkedHighlights(g_nCurOutCh);
  m_nEQMode = m_pOutData->GetEQMode();
  LoadBands();
  LayoutBandRows();
  LoadCutFilter(true);
  LoadCutFilter(false);
  UpdateGainThumbs();
  m_bands.HighlightLabel(-1, FALSE);
  m_bands.SetActiveField(nullptr);
  const bool inverted = m_pOutData->GetPhase() != 0;
  m_phase.SetCheck(inverted ? TRUE : FALSE);
  ShowPhaseMark(inverted ? TRUE : FALSE);
  m_graph.ShowOutputChannel(g_nCurOutCh);
  ShowCurrentInputChannel();
  RefreshStrips();
  PlaceLastBandButtons();
}

// The bands' values, ALL BYPASS and the EQ-mode button.
void COutputDlg::LoadBands() {
  m_allBypass.SetCheck(m_pOutData->UpdateAllBypass());
  m_eqMode.SetCheck(m_nEQMode ? TRUE : FALSE);
  const int n = BandCount();
  for (int i : {0, n - 1}) {
    if (const CFilter* band = Band(i)) LoadEdgeBand(i, *band);
  }
  m_bands.LoadRows(n);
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

void COutputDlg::LayoutBandRows() {
  const int n = BandCount();
  const bool geq = IsGeqLayout();
  // An edge band made a shelf shows its slope list in its Q field's place.
  m_bands.ApplyLayout(n, geq, [this, n](int row) { return (row == 0 || row == n - 1) && IsShelf(row); });
  // Never over the GEQ faders.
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

void COutputDlg::ShowPhaseMark(BOOL bPhase) {
  Show(m_phaseMarkInverted, bPhase != FALSE);
  Show(m_phaseMark, bPhase == FALSE);
}
