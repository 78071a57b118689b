// The output page's own focus order for its numeric fields: Tab (posted as
// WM_EDIT_MOVE with VK_RIGHT) and the Right and Left keys walk one ring -
// band frequencies, band Qs, band gains, high-pass and low-pass frequency,
// the master level - and Return goes down a band's column
// (frequency, Q, gain) before it moves to the next band. A field that is not
// shown (rows 9 and 10 of outputs 5 and 6, a shelf's Q, the PEQ fields in
// the GEQ layout) is never a stop, so typing
// can only reach what the page shows.
#include "pages/OutputDlg.h"

#include "controls/EqGraphLayout.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"

#include <QCursor>

#include <vector>

namespace {

// The fields of the ring in Tab order.
const std::vector<int>& Ring() {
  static const std::vector<int> ring = [] {
    std::vector<int> ids;
    for (int base : {COutputDlg::IDC_FREQ_EDIT, COutputDlg::IDC_Q_EDIT, COutputDlg::IDC_GAIN_EDIT}) {
      for (int i = 0; i < COutputDlg::MAX_BANDS; ++i) ids.push_back(base + i);
    }
    ids.push_back(COutputDlg::IDC_HP_FREQ);
    ids.push_back(COutputDlg::IDC_LP_FREQ);
    ids.push_back(COutputDlg::IDC_MASTER_EDIT);
    return ids;
  }();
  return ring;
}

// The band row of a band field, -1 for any other field.
int BandOfField(int id) {
  for (int base : {COutputDlg::IDC_FREQ_EDIT, COutputDlg::IDC_Q_EDIT, COutputDlg::IDC_GAIN_EDIT}) {
    if (id >= base && id < base + COutputDlg::MAX_BANDS) return id - base;
  }
  return -1;
}

}  // namespace

bool COutputDlg::IsFieldShown(int id) const {
  const CWindow* field = GetDlgItem(id);
  return field && field->isVisibleTo(this) && field->isEnabled();
}

int COutputDlg::NextFieldRaw(int id, bool forward) const {
  const std::vector<int>& ring = Ring();
  auto it = std::find(ring.begin(), ring.end(), id);
  if (it == ring.end()) return forward ? id + 1 : id - 1;  // a field outside the ring: the next id
  const int n = static_cast<int>(ring.size());
  const int at = static_cast<int>(it - ring.begin());
  return ring[static_cast<size_t>((at + (forward ? 1 : n - 1)) % n)];
}

int COutputDlg::NextField(int id, bool forward) const {
  const int n = static_cast<int>(Ring().size());
  int next = id;
  for (int step = 0; step < n; ++step) {
    next = NextFieldRaw(next, forward);
    if (IsFieldShown(next)) return next;
    if (std::find(Ring().begin(), Ring().end(), next) == Ring().end()) return 0;
  }
  return 0;
}

// Return goes down a band's column (frequency, Q, gain) and from a gain to
// the next band's frequency; elsewhere, and where that field is not shown,
// it moves as Tab does.
int COutputDlg::EnterTarget(int id) const {
  int target = 0;
  if (id >= IDC_FREQ_EDIT && id < IDC_FREQ_EDIT + MAX_BANDS) {
    target = IDC_Q_EDIT + (id - IDC_FREQ_EDIT);
  } else if (id >= IDC_Q_EDIT && id < IDC_Q_EDIT + MAX_BANDS) {
    target = IDC_GAIN_EDIT + (id - IDC_Q_EDIT);
  } else if (id >= IDC_GAIN_EDIT && id < IDC_GAIN_EDIT + MAX_BANDS - 1) {
    target = IDC_FREQ_EDIT + (id - IDC_GAIN_EDIT) + 1;
  }
  return target && IsFieldShown(target) ? target : NextField(id, true);
}

void COutputDlg::FocusField(int id) {
  CWindow* field = id ? GetDlgItem(id) : nullptr;
  if (!field) return;
  const int band = BandOfField(id);
  if (band >= 0) {
    MarkBand(band);
  } else if (id == IDC_HP_FREQ || id == IDC_LP_FREQ) {
    HighlightBandLabel(-1, FALSE);
    m_graph.Redraw(id == IDC_HP_FREQ ? CEqGraphLayout::HIGH_PASS : CEqGraphLayout::LOW_PASS);
  } else {
    ClearBandMark();
  }
  field->SetFocus();
}

void COutputDlg::ClearBandMark() {
  HighlightBandLabel(-1, FALSE);
  SetActiveEdit(0, 0, FALSE);
  m_graph.Redraw(-1);
}

LRESULT COutputDlg::OnEditMove(WPARAM id, LPARAM key) {
  if (key != VK_RIGHT && key != VK_LEFT) return 0;
  FocusField(NextField(static_cast<int>(id), key == VK_RIGHT));
  MovePointerOffGraph();
  return 0;
}

LRESULT COutputDlg::OnEditEnter(WPARAM id) {
  FocusField(EnterTarget(static_cast<int>(id)));
  return 0;
}

// A keyboard move leaves the pointer off the graph, so no handle lights
// under a pointer the user is not using.
void COutputDlg::MovePointerOffGraph() {
  const QRect graph(m_graph.mapToGlobal(QPoint(0, 0)), m_graph.size());
  if (graph.contains(QCursor::pos())) QCursor::setPos(graph.left() - 1, graph.bottom() + 1);
}
