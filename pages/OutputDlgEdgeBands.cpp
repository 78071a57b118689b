// The output page's edge bands: the first band is a
// peaking band or a low shelf, the last one (band 8 on outputs 5 and 6,
// band 10 on the others) a peaking band or a high shelf; a shelf has a
// 6 or 12 dB slope list in its Q field's place. Giving a band a shelf shape
// moves it to the shelf's side of 2000 Hz; a frequency typed afterwards is
// taken as it is. The output's setters copy each edit to the same band of
// the linked outputs. A shape or slope the door refuses leaves the band as
// it is, and its buttons and list show it again.
#include "pages/OutputDlg.h"
#include "pages/PageDoor.h"

#include "model/Filter.h"
#include "model/KTV_OutData.h"

using namespace OutputDlgIds;

namespace {

constexpr int kShelfSplit = CFilter::SHELF_SPLIT_HZ;

}  // namespace

void COutputDlg::OnFirstBandPeaking() { ApplyEdgeBandShape(0, CFilter::TYPE_PEAK); }
void COutputDlg::OnFirstBandShelf() { ApplyEdgeBandShape(0, CFilter::TYPE_LOW_SHELF); }
void COutputDlg::OnLastBandPeaking() { ApplyEdgeBandShape(BandCount() - 1, CFilter::TYPE_PEAK); }
void COutputDlg::OnLastBandShelf() { ApplyEdgeBandShape(BandCount() - 1, CFilter::TYPE_HIGH_SHELF); }

void COutputDlg::ApplyEdgeBandShape(int nBand, int type) {
  CFilter* band = Band(nBand);
  if (!band || band->GetType() == type) return;
  if (!MayEditChannel(m_pServices)) {
    LoadEdgeBand(nBand, *band);
    return;
  }
  const int oldFreq = band->GetFreq();
  m_pOutData->SetBandShape(nBand, type);
  const bool first = nBand == 0;
  LoadEdgeBand(nBand, *band);
  if (type == CFilter::TYPE_PEAK) {
    m_bands.Row(nBand).qSpin.SetPos(band->GetBwCode());
  } else {
    // The shape moved the band to its side of the split; the field follows.
    const bool moved = first ? oldFreq > kShelfSplit : oldFreq < kShelfSplit;
    if (moved) m_bands.Row(nBand).freqSpin.SetPos(kShelfSplit);
  }
  LayoutBandRows();
  CComBoxBtn& slopes = ShelfSlopeList(nBand);
  if (first && type != CFilter::TYPE_PEAK && slopes.isVisible()) slopes.SetFocus();
  FinishShapeEdit(nBand);
}

void COutputDlg::OnShelfSlope(int nBand, CComBoxBtn& list) {
  CFilter* band = Band(nBand);
  const int count = 2;
  const int s = list.GetCurSel();
  if (band && s >= 0 && s < count && s != band->GetSlope()) {
    if (!MayEditChannel(m_pServices)) {
      LoadEdgeBand(nBand, *band);
      return;
    }
    m_pOutData->SetBandSlope(nBand, s);
  }
  FinishShapeEdit(nBand);
}

// The graph highlights the band, its label lights and no edit stays active.
void COutputDlg::FinishShapeEdit(int nBand) {
  m_graph.Redraw(nBand);
  m_bands.HighlightLabel(nBand, TRUE);
  m_bands.SetActiveField(nullptr);
}
