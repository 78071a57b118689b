// The output page's edge bands and band frequencies: the first band is a
// peaking band or a low shelf, the last one (band 8 on outputs 5 and 6,
// band 10 on the others) a peaking band or a high shelf; a shelf has a
// 6 or 12 dB slope list in its Q field's place. Giving a band a shelf shape
// moves it to the shelf's side of 2000 Hz; a frequency typed afterwards is
// taken as it is. Each edit reaches the same band of the linked outputs.
#include "pages/OutputDlg.h"

#include "model/Filter.h"
#include "model/KTV_OutData.h"

namespace {

constexpr int kShelfSplit = CFilter::SHELF_SPLIT_HZ;

}  // namespace

void COutputDlg::OnFirstBandPeaking() {
  m_nWorkType = CFilter::TYPE_PEAK;
  ApplyEdgeBandShape(0);
}

void COutputDlg::OnFirstBandShelf() {
  m_nWorkType = CFilter::TYPE_LOW_SHELF;
  ApplyEdgeBandShape(0);
}

void COutputDlg::OnLastBandPeaking() {
  m_nWorkType = CFilter::TYPE_PEAK;
  ApplyEdgeBandShape(BandCount() - 1);
}

void COutputDlg::OnLastBandShelf() {
  m_nWorkType = CFilter::TYPE_HIGH_SHELF;
  ApplyEdgeBandShape(BandCount() - 1);
}

void COutputDlg::ApplyEdgeBandShape(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const int t = m_nWorkType;
  m_nWorkFreq = band->GetFreq();
  m_nWorkBw = band->GetBwCode();
  m_nWorkSlope = band->GetSlope();
  if (band->GetType() == t) return;
  band->SetPeqShelfType(t);
  const bool first = nBand == 0;
  const size_t r = static_cast<size_t>(nBand);
  CBitButton& peak = first ? m_firstPeak : m_lastPeak;
  CBitButton& shelf = first ? m_firstShelf : m_lastShelf;
  peak.SetCheck(t == CFilter::TYPE_PEAK ? TRUE : FALSE);
  shelf.SetCheck(t == CFilter::TYPE_PEAK ? FALSE : TRUE);
  CComBoxBtn& slopes = first ? m_firstSlope : (BandCount() == 8 ? m_slope8 : m_lastSlope);
  if (t == CFilter::TYPE_PEAK) {
    m_qSpin[r].SetPos(m_nWorkBw);
  } else {
    ShowListChoice(slopes, m_nWorkSlope, band->GetShelfSlopeText());
    // The shape moved the band to its side of the split; the field follows.
    const bool moved = first ? m_nWorkFreq > kShelfSplit : m_nWorkFreq < kShelfSplit;
    if (moved) m_freqSpin[r].SetPos(kShelfSplit);
  }
  LayoutBandRows();
  if (first && t != CFilter::TYPE_PEAK && slopes.isVisible()) slopes.SetFocus();
  ForEachLinked([&](CKTV_OutData& other) {
    if (CFilter* same = other.GetEQBand(nBand)) same->SetPeqShelfType(t);
  });
  FinishShapeEdit(nBand);
}

void COutputDlg::OnShelfSlope(int nBand, CComBoxBtn& list) {
  CFilter* band = Band(nBand);
  const int count = 2;
  const int s = list.GetCurSel();
  if (band && s >= 0 && s < count && s != band->GetSlope()) {
    band->SetSlope(s, TRUE);
    ForEachLinked([&](CKTV_OutData& other) {
      if (CFilter* same = other.GetEQBand(nBand)) same->SetSlope(s, TRUE);
    });
  }
  FinishShapeEdit(nBand);
}

// The graph highlights the band, its label lights and no edit stays active.
void COutputDlg::FinishShapeEdit(int nBand) {
  m_graph.Redraw(nBand);
  HighlightBandLabel(nBand, TRUE);
  SetActiveEdit(0, 0, FALSE);
}

void COutputDlg::ApplyBandFreq(int nBand) {
  CFilter* band = Band(nBand);
  if (!band) return;
  const int f = m_freqSpin[static_cast<size_t>(Row(nBand))].GetPos();
  m_nWorkFreq = f;
  if (f != band->GetFreq()) {
    band->SetFreq(f, TRUE);
    ForEachLinked([&](CKTV_OutData& other) {
      if (CFilter* same = other.GetEQBand(nBand)) same->SetFreq(f, TRUE);
    });
  }
  m_graph.Redraw(nBand);
  HighlightBandLabel(nBand, TRUE);
  SetActiveEdit(nBand, 0, TRUE);
}
