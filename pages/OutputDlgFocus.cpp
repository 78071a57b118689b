// The output page's key ring, its order given here once: every band's
// frequency, Q and gain, the cut frequencies, the level fields of the shown
// strips, the master level and the diagram's delay fields, round to the
// first band's frequency. The band rows walk it (Return goes down a band's
// column there and moves as Tab does elsewhere); a field hidden, disabled,
// or a strip that takes no input, is never a stop.
#include "pages/OutputDlg.h"

#include "platform/Messages.h"
#include "platform/qt/Edit.h"

using namespace OutputDlgIds;

namespace {

// The strips' level fields share one id: the ring names them by strip.
constexpr int kStripLevelKey = 0x10000;  // + strip

}  // namespace

std::vector<int> COutputDlg::RingOrder() {
  std::vector<int> keys;
  for (int base : {IDC_FREQ_EDIT, IDC_Q_EDIT, IDC_GAIN_EDIT})
    keys = CFocusRing::Join(keys, CFocusRing::Run(base, MAX_BANDS));
  keys = CFocusRing::Join(keys, {IDC_HP_FREQ, IDC_LP_FREQ});
  keys = CFocusRing::Join(keys, CFocusRing::Run(kStripLevelKey, SHOWN_STRIPS));
  keys.push_back(IDC_MASTER_EDIT);
  return CFocusRing::Join(keys, CFocusRing::Run(CVehicleDiagram::IDC_DELAY_EDIT, CVehicleDiagram::DELAY_FIELD_COUNT));
}

void COutputDlg::InitFocusRing() {
  CBandRows::PageRing ring;
  ring.keys = RingOrder();
  ring.keyOf = [this](int id) { return id == COutRoute_Dlg::IDC_LEVEL_EDIT ? kStripLevelKey + FocusedStrip() : id; };
  ring.field = [this](int key) { return RingField(key); };
  ring.shown = [this](int key) { return IsRingFieldShown(key); };
  ring.onFocus = [this](int key) { OnExtraFieldFocus(key); };
  m_bands.SetPageRing(std::move(ring));
}

CWindow* COutputDlg::RingField(int key) {
  const int strip = key - kStripLevelKey;
  if (strip >= 0 && strip < SHOWN_STRIPS) return &m_strips[static_cast<size_t>(strip)].LevelEdit();
  return GetDlgItem(key);
}

// A strip's level field is a stop while its strip takes input.
bool COutputDlg::IsRingFieldShown(int key) {
  const int strip = key - kStripLevelKey;
  if (strip >= 0 && strip < SHOWN_STRIPS) {
    COutRoute_Dlg& s = m_strips[static_cast<size_t>(strip)];
    return s.isEnabled() && s.LevelEdit().IsEditEnabled();
  }
  const CWindow* field = GetDlgItem(key);
  return field && field->isVisibleTo(this) && field->isEnabled();
}

// The strip whose level field has the focus; -1 for none.
int COutputDlg::FocusedStrip() const {
  for (QWidget* w = CWindow::GetFocus(); w; w = w->parentWidget()) {
    for (int i = 0; i < STRIP_COUNT; ++i) {
      if (w == &m_strips[i]) return i;
    }
  }
  return -1;
}

bool COutputDlg::IsEditFocused() {
  for (QWidget* w = CWindow::GetFocus(); w; w = w->parentWidget()) {
    if (dynamic_cast<CEdit*>(w)) return true;
  }
  return false;
}

// Tab or Return with no field focused: the field after the master level.
void COutputDlg::FocusFirstDelayEdit() {
  if (!IsEditFocused()) m_bands.FocusAfter(IDC_MASTER_EDIT);
}
