// The output page's eight strips: made and placed at set-up (six shown),
// reloaded with the page, selected with the current output and the outputs
// linked to it, and the levels of a link group redrawn together.
#include "pages/OutputDlg.h"
#include "pages/PageDoor.h"

#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "platform/qt/WindowStyles.h"

using namespace OutputDlgIds;

namespace {

constexpr UINT kStripBackground = 390;
constexpr UINT kStripName = 2770;             // + strip
constexpr UINT kStripNameAlt = 2780;          // + strip
constexpr UINT kSelectNormal = 400;           // + strip
constexpr UINT kSelectChecked = 410;          // + strip
constexpr UINT kSelectHover = 420;            // + strip
constexpr UINT kSelectDisabled = 430;         // + strip: the channel's name, greyed
constexpr UINT kSelectCheckedDisabled = 440;  // + strip
constexpr int kFirstStripX = 3;
constexpr int kFirstStripY = 423;
constexpr int kStripY = 425;
constexpr int kStripGap = 6;

}  // namespace

void COutputDlg::InitStrips() {
  for (int i = 0; i < STRIP_COUNT; ++i) {
    COutRoute_Dlg& strip = m_strips[i];
    strip.Create(this, i);
    strip.SetNameBitmaps(kStripName + i, kStripNameAlt + i);
    strip.SetBackgroundBitmaps(kStripBackground, kStripBackground, kStripBackground, kStripBackground);
    strip.SetDisabledBitmap(kStripBackground);
    const UINT select = static_cast<UINT>(i);
    strip.SelectButton().SetBitmaps(kSelectNormal + select, kSelectHover + select, kSelectHover + select,
                                    kSelectChecked + select, kSelectChecked + select, kSelectChecked + select);
    strip.SelectButton().SetDisabledBitmaps(kSelectDisabled + select, kSelectCheckedDisabled + select);
    const int w = strip.GetWidth();
    const int h = strip.GetHeight();
    strip.resize(w, h);
    if (i == 0) {
      strip.move(kFirstStripX, kFirstStripY);
    } else {
      strip.move(i * (w + kStripGap) + kStripGap, kStripY);
    }
    strip.ShowWindow(i < SHOWN_STRIPS ? SW_SHOW : SW_HIDE);
  }
}

void COutputDlg::SetStripsData(CKTV_Data* data) {
  for (COutRoute_Dlg& strip : m_strips) strip.SetKTVData(data);
}

// Every strip shows its output's values.
void COutputDlg::RefreshStrips() {
  for (COutRoute_Dlg& strip : m_strips) strip.RefreshFromModel();
}

// The current output's strip selected, every other deselected, every role name redrawn.
void COutputDlg::SelectCurrentStrip() {
  for (int i = 0; i < STRIP_COUNT; ++i) {
    COutRoute_Dlg& strip = m_strips[i];
    if (i == g_nCurOutCh) {
      if (!strip.IsSelected()) strip.SetSelected(TRUE);
    } else if (strip.IsSelected()) {
      strip.SetSelected(FALSE);
    }
    strip.RefreshRoleText();
  }
}

// The other outputs of `output`'s link group: their strips selected (or
// not), the link marks, their roles marked on the diagram.
void COutputDlg::ShowLinkedHighlights(int output, bool on) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT || !IsOutputLinked(output)) return;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (i == output || g_nOutLinkGroup[i] != g_nOutLinkGroup[output]) continue;
    m_strips[i].SetSelected(on ? TRUE : FALSE);
    m_diagram.MarkRole(SpkRoleOf(i), on);
  }
  ShowLinkMarks(on);
  m_graph.Redraw(-1);
}

void COutputDlg::SetLinkedHighlights(int output) { ShowLinkedHighlights(output, true); }

void COutputDlg::ClearLinkedHighlights(int output) { ShowLinkedHighlights(output, false); }

void COutputDlg::ShowLinkMarks(bool show) {
  for (CBitButton* mark : {&m_linkMarks[0], &m_linkMarks[1], &m_linkMarks[2]})
    mark->ShowWindow(show ? SW_SHOW : SW_HIDE);
}

void COutputDlg::RefreshLinkedStripLevels(int output) {
  if (output < 0 || output >= OUT_CHANNEL_COUNT) return;
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) {
    if (i != output && g_nOutLinkGroup[i] == g_nOutLinkGroup[output]) m_strips[i].RefreshLevel();
  }
}

bool COutputDlg::AllowsChannelEdit() { return MayEditChannel(m_pServices); }
