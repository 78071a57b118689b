// The Volume page's focus ring: the master level, the music levels, the
// delay fields and the output levels, each key step going to the next or
// previous field shown; the output a step lands on is marked.
#include "pages/Level_Delay_Dlg.h"

#include "platform/Messages.h"
#include "platform/qt/Edit.h"

namespace {

std::vector<int> RingIds() {
  std::vector<int> ids{CLevel_Delay_Dlg::IDC_MASTER_EDIT};
  for (int i = 0; i < CLevel_Delay_Dlg::INPUT_COUNT; ++i) ids.push_back(CLevel_Delay_Dlg::IDC_MUSIC_EDIT + i);
  for (int k = 0; k < CLevel_Delay_Dlg::DELAY_FIELD_COUNT; ++k) ids.push_back(CLevel_Delay_Dlg::IDC_DELAY_EDIT + k);
  for (int o = 0; o < CLevel_Delay_Dlg::OUTPUT_COUNT; ++o) ids.push_back(CLevel_Delay_Dlg::IDC_OUT_EDIT + o);
  return ids;
}

}  // namespace

const CFocusRing& CLevel_Delay_Dlg::FocusRing() {
  static const CFocusRing ring(RingIds());
  return ring;
}

bool CLevel_Delay_Dlg::IsFieldShown(int fieldId) const {
  const CWindow* field = GetDlgItem(fieldId);
  return field && field->isVisibleTo(this);
}

int CLevel_Delay_Dlg::FocusedFieldId() const {
  for (QWidget* w = CWindow::GetFocus(); w && w != this; w = w->parentWidget()) {
    if (auto* edit = dynamic_cast<CEdit*>(w)) return edit->GetDlgCtrlID();
  }
  return 0;
}

// Left and Right move along the ring; the field's other keys stay its own.
void CLevel_Delay_Dlg::OnEditMove(int fieldId, UINT key) {
  if (key != VK_LEFT && key != VK_RIGHT) return;
  const auto shown = [this](int id) { return IsFieldShown(id); };
  const int next = key == VK_LEFT ? FocusRing().Previous(fieldId, shown) : FocusRing().Next(fieldId, shown);
  CWindow* field = GetDlgItem(next);
  if (!field) return;
  field->SetFocus();
  AfterFocusMove(next);
}

// An output level field marks its output (its link group mirrored), a delay
// field the output it shows; any other field clears the checks.
void CLevel_Delay_Dlg::AfterFocusMove(int fieldId) {
  if (fieldId >= IDC_OUT_EDIT && fieldId < IDC_OUT_EDIT + OUTPUT_COUNT) {
    MarkLinkedOutputs(fieldId - IDC_OUT_EDIT);
    return;
  }
  if (fieldId >= IDC_DELAY_EDIT && fieldId < IDC_DELAY_EDIT + DELAY_FIELD_COUNT) {
    MarkOutput(DelayFieldOwner(fieldId - IDC_DELAY_EDIT));
    return;
  }
  MarkOutput(-1);
}
