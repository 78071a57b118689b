// The output page's key ring beyond the band rows: from the low-pass
// frequency to the level fields of the shown strips, the master level, the
// visible delay fields of the diagram and round to the first band's
// frequency (Return moves as Tab does there). The band rows walk their own
// fields and the cut-filter fields.
#include "pages/OutputDlg.h"

#include "platform/Messages.h"
#include "platform/qt/Edit.h"

#include <QCursor>

namespace {

constexpr int kFirstFreq = COutputDlg::IDC_FREQ_EDIT;

}  // namespace

// Where Tab (forward) or Shift+Tab goes from `id` when the page's own part
// of the ring decides it; 0 when the band rows' ring does.
CWindow* COutputDlg::NextRingField(int id, bool forward) {
  const bool delay = id >= CVehicleDiagram::IDC_DELAY_EDIT &&
                     id < CVehicleDiagram::IDC_DELAY_EDIT + CVehicleDiagram::DELAY_FIELD_COUNT;
  if (delay) {
    if (CWindow* next = NextDelayField(id - CVehicleDiagram::IDC_DELAY_EDIT, forward)) return next;
    return forward ? GetDlgItem(kFirstFreq) : static_cast<CWindow*>(&m_masterEdit);
  }
  if (id == IDC_MASTER_EDIT) {
    if (forward) {
      if (CWindow* first = NextDelayField(-1, true)) return first;
      return GetDlgItem(kFirstFreq);
    }
    return StripLevelOr(SHOWN_STRIPS, false, GetDlgItem(IDC_LP_FREQ));
  }
  if (id == IDC_LP_FREQ && forward) return StripLevelOr(-1, true, &m_masterEdit);
  if (id == COutRoute_Dlg::IDC_LEVEL_EDIT) {
    const int from = FocusedStrip();
    return forward ? StripLevelOr(from, true, &m_masterEdit) : StripLevelOr(from, false, GetDlgItem(IDC_LP_FREQ));
  }
  if (id == kFirstFreq && !forward) {
    if (CWindow* last = NextDelayField(CVehicleDiagram::DELAY_FIELD_COUNT, false)) return last;
    return &m_masterEdit;
  }
  return nullptr;
}

// The level field of the next (previous) strip that takes input after strip
// `from`; `otherwise` when none does.
CWindow* COutputDlg::StripLevelOr(int from, bool forward, CWindow* otherwise) {
  const int strip = NextEnabledStrip(from, forward);
  return strip >= 0 ? static_cast<CWindow*>(&m_strips[strip].LevelEdit()) : otherwise;
}

// The visible delay field after (before) field `k`; null when none.
CWindow* COutputDlg::NextDelayField(int k, bool forward) {
  for (int i = forward ? k + 1 : k - 1; i >= 0 && i < CVehicleDiagram::DELAY_FIELD_COUNT; i += forward ? 1 : -1) {
    CNumEdit& field = m_diagram.DelayField(i);
    if (field.isVisibleTo(this) && field.isEnabled()) return &field;
  }
  return nullptr;
}

bool COutputDlg::OnRingMove(int id, bool forward) {
  CWindow* next = NextRingField(id, forward);
  if (!next) return false;
  if (next->GetDlgCtrlID() == kFirstFreq) {
    m_bands.MarkBand(0);
  } else {
    m_bands.ClearMarks();
  }
  next->SetFocus();
  MovePointerOffGraph();
  return true;
}

bool COutputDlg::IsEditFocused() {
  for (QWidget* w = CWindow::GetFocus(); w; w = w->parentWidget()) {
    if (dynamic_cast<CEdit*>(w)) return true;
  }
  return false;
}

void COutputDlg::FocusFirstDelayEdit() {
  if (IsEditFocused()) return;
  if (CWindow* first = NextDelayField(-1, true)) {
    m_bands.ClearMarks();
    first->SetFocus();
    return;
  }
  m_bands.MarkBand(0);
  if (CWindow* freq = GetDlgItem(kFirstFreq)) freq->SetFocus();
}

// A keyboard move leaves the pointer off the graph.
void COutputDlg::MovePointerOffGraph() {
  const QRect graph(m_graph.mapToGlobal(QPoint(0, 0)), m_graph.size());
  if (graph.contains(QCursor::pos())) QCursor::setPos(graph.left() - 1, graph.bottom() + 1);
}
