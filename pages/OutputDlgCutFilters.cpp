// The output page's high-pass and low-pass: type, slope and frequency of the
// current output's cut filters, the rules between them (a tweeter's
// high-pass stays at 1000 Hz or above, the high-pass never above the
// low-pass, a 6 dB/Oct slope has no type) and the grey thumbs of GEQ bands
// outside the pass band. The output's cut-filter setters stamp the filters
// and copy each edit to the linked outputs (without their own limits); the
// sync pass sends the crossover items. An edit the door refuses leaves the
// filter as it is, and its controls show it again.
#include "pages/OutputDlg.h"
#include "pages/PageDoor.h"

#include "controls/DropListBox.h"
#include "controls/EqGraphLayout.h"
#include "model/DataDefine.h"
#include "model/Filter.h"
#include "model/KTVEQ.h"
#include "model/KTV_OutData.h"
#include "model/SpeakerRoles.h"
#include "platform/Messages.h"

using namespace OutputDlgIds;

namespace {

const char* const kCutSlopes[] = {"6dB/Oct", "12dB/Oct", "18dB/Oct", "24dB/Oct"};

int CutElement(bool highPass) { return highPass ? CEqGraphLayout::HIGH_PASS : CEqGraphLayout::LOW_PASS; }

// The list's choice, or -1 when it holds none of its items.
int ChosenItem(const CComBoxBtn& list, int count) {
  const int sel = list.GetCurSel();
  return sel >= 0 && sel < count ? sel : -1;
}

}  // namespace

LRESULT COutputDlg::OnDropListSelect(WPARAM nListId, LPARAM /*nIndex*/) {
  if (!m_pOutData) return 0;
  switch (static_cast<int>(nListId)) {
    case IDN_HP_TYPE: OnHighPassType(); break;
    case IDN_HP_SLOPE: OnHighPassSlope(); break;
    case IDN_LP_TYPE: OnLowPassType(); break;
    case IDN_LP_SLOPE: OnLowPassSlope(); break;
    case IDN_FIRST_SLOPE: OnShelfSlope(0, m_firstSlope); return 0;
    case IDN_LAST_SLOPE: OnShelfSlope(9, m_lastSlope); return 0;
    case IDN_SLOPE8: OnShelfSlope(7, m_slope8); return 0;
    default: return 0;
  }
  m_bands.HighlightLabel(-1, FALSE);
  return 0;
}

void COutputDlg::OnHighPassType() { OnCutType(m_hpType, true); }
void COutputDlg::OnLowPassType() { OnCutType(m_lpType, false); }
void COutputDlg::OnHighPassSlope() { OnCutSlope(m_hpSlope, m_hpType, true); }
void COutputDlg::OnLowPassSlope() { OnCutSlope(m_lpSlope, m_lpType, false); }

void COutputDlg::OnCutType(CComBoxBtn& list, bool highPass) {
  const int type = ChosenItem(list, CFilter::CUT_TYPE_MAX + 1);
  CFilter* filter = highPass ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
  if (type >= 0 && filter && type != filter->GetCutType()) {
    if (!MayEditChannel(m_pServices)) {
      LoadCutFilter(highPass);
      return;
    }
    m_pOutData->SetCutType(highPass, type);
  }
  m_graph.Redraw(CutElement(highPass));
}

void COutputDlg::OnCutSlope(CComBoxBtn& slopeList, CComBoxBtn& typeList, bool highPass) {
  // A list showing a slope it does not offer (a device's OFF, say) has no
  // choice to apply.
  const int slope = ChosenItem(slopeList, slopeList.GetListBox() ? slopeList.GetListBox()->GetCount() : 0);
  CFilter* filter = highPass ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
  if (slope >= 0 && filter && slope != filter->GetSlope()) {
    if (!MayEditChannel(m_pServices)) {
      LoadCutFilter(highPass);
      return;
    }
    m_pOutData->SetCutSlope(highPass, slope);
    EnableCutTypeList(slope, typeList);
    typeList.SetCurSel(filter->GetCutType());
    CutFreqField(highPass).SetSwitchedOff(filter->IsCutSwitchedOff());
  }
  m_graph.Redraw(CutElement(highPass));
}

// A typed or stepped cut frequency: a tweeter's high-pass stays at 1000 Hz or
// above, and the high-pass never passes the low-pass (nor the low-pass the
// high-pass).
void COutputDlg::OnCutFreq(bool highPass) {
  if (!m_pOutData) return;
  CFilter* filter = highPass ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
  const int other = (highPass ? m_pOutData->GetLowPass() : m_pOutData->GetHighPass())->GetFreq();
  CNumSpin& spin = highPass ? m_hpSpin : m_lpSpin;
  int f = spin.GetPos();
  if (highPass && IsTweeterRole(SpkRoleOf(g_nCurOutCh)) && f < TWEETER_LOWEST_HIGH_PASS) {
    f = TWEETER_LOWEST_HIGH_PASS;
    spin.SetPos(f);
  }
  if (f != filter->GetFreq() && (highPass ? f > other : f < other)) {
    f = other;
    spin.SetPos(f);
  }
  // A value pulled back to where the filter already is changes nothing.
  if (f != filter->GetFreq()) {
    if (!MayEditChannel(m_pServices)) {
      LoadCutFilter(highPass);
      return;
    }
    m_pOutData->SetCutFreq(highPass, f);
    UpdateGainThumbs();
  }
  m_graph.Redraw(CutElement(highPass));
  m_bands.HighlightLabel(-1, FALSE);
}

// A typed OFF stands in a cut frequency field only while its filter is
// switched off, as the filter's label on the graph then says OFF too.
CNumEdit& COutputDlg::CutFreqField(bool highPass) { return highPass ? m_hpFreq : m_lpFreq; }

void COutputDlg::FillCutSlopeList(CComBoxBtn& list) {
  list.ResetItems();
  const int count = BandCount() == 8 ? 4 : 2;
  for (int s = 0; s < count; ++s) list.AddItem(kCutSlopes[s]);
}

// A choice the list does not offer leaves it without one, showing `text`;
// closing its popup unchosen comes back to no choice, not to a stale one.
void COutputDlg::ShowListChoice(CComBoxBtn& list, int index, const std::string& text) {
  CDropListBox* items = list.GetListBox();
  if (items && index >= 0 && index < items->GetCount()) {
    list.SetCurSel(index);
    return;
  }
  if (items) {
    items->SetCurSel(-1);
    items->SetRemembered(-1);
  }
  list.SetWindowText(text);
}

void COutputDlg::EnableCutTypeList(int nSlope, CComBoxBtn& list) { list.EnableWindow(nSlope != 0 ? TRUE : FALSE); }

// One cut filter into its three controls; its slope list is rebuilt for the
// output's slope count. A slope the list does not offer (a device's 24 dB/Oct
// on a two-slope output, say) shows the filter's own slope text.
void COutputDlg::LoadCutFilter(bool highPass) {
  CFilter* filter = highPass ? m_pOutData->GetHighPass() : m_pOutData->GetLowPass();
  CComBoxBtn& slopes = highPass ? m_hpSlope : m_lpSlope;
  CComBoxBtn& types = highPass ? m_hpType : m_lpType;
  CNumSpin& spin = highPass ? m_hpSpin : m_lpSpin;
  if (!filter) return;
  const int slope = filter->GetSlope();
  const int type = std::clamp(filter->GetCutType(), 0, static_cast<int>(CFilter::CUT_TYPE_MAX));
  const int freq = std::clamp(filter->GetFreq(), 20, 20000);
  FillCutSlopeList(slopes);
  ShowListChoice(slopes, slope, filter->GetCutSlopeText());
  spin.SetPos(freq);
  CutFreqField(highPass).SetSwitchedOff(filter->IsCutSwitchedOff());
  EnableCutTypeList(slope, types);
  types.SetCurSel(type);
}

// GEQ bands outside the pass band get a grey thumb.
void COutputDlg::UpdateGainThumbs() {
  if (!m_pOutData) return;
  const bool geq = m_pOutData->GetEQMode() != 0;
  const int hp = m_pOutData->GetHighPass()->GetFreq();
  const int lp = m_pOutData->GetLowPass()->GetFreq();
  for (int i = 0; i < MAX_BANDS; ++i) {
    const int f = CKTVEQ::s_anTableB[i];
    if (geq && (f < hp || f > lp)) {
      m_bands.SetThumb(i, IDB_FADER_THUMB_OUTSIDE, IDB_FADER_THUMB_OUTSIDE);
    } else {
      m_bands.SetThumb(i, IDB_FADER_THUMB, IDB_FADER_THUMB_ACTIVE);
    }
  }
}
