// The output page's vehicle diagram (the shared component, configured by
// the page's position buttons), the phase of the current output and the
// button to the level/delay page.
#include "pages/OutputDlg.h"
#include "pages/PageDoor.h"

#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"

using namespace OutputDlgIds;

VehicleDiagramConfig COutputDlg::DiagramConfig() {
  VehicleDiagramConfig config;
  config.positionButtons = {0,    4605, 4604, 4603, 4606, 4607, 4608, 4611, 4610, 4609, 4612, 4613, 4614,
                            4616, 4615, 4619, 4618, 4617, 4620, 4601, 4600, 4602, 4621, 4622, 4623};
  // One face for the three units; each button's caption names its unit.
  const DiagramButtonImages unit{IDB_UNIT,         IDB_UNIT_HOVER,   IDB_UNIT_CHECKED,
                                 IDB_UNIT_CHECKED, IDB_UNIT_CHECKED, IDB_UNIT_CHECKED};
  config.unitImagesEn = {unit, unit, unit};
  config.unitImagesCn = {unit, unit, unit};
  return config;
}

void COutputDlg::InitDiagram() {
  m_vehicle.SetDisabledBitmaps(IDB_VEHICLE, IDB_VEHICLE);
  m_diagram.SetHooks(
      // A committed delay changes its own output only; nothing else follows here.
      [](int /*output*/) {}, [this](int buttonId, int output) { OnPositionButton(buttonId, output); },
      // The page shows no marks that a link or unit change would clear.
      [] {});
  m_diagram.SetEditGate([this] { return MayEditChannel(m_pServices); });
  m_diagram.Init();
}

void COutputDlg::RefreshDiagram() {
  m_diagram.Clear();
  // The outputs whose strips are shown; outputs 7 and 8 come only by a role change or a map.
  for (int output = 0; output < SHOWN_STRIPS; ++output) {
    m_diagram.PlaceRole(SpkRoleOf(output), output == g_nCurOutCh, output);
  }
  m_diagram.RefreshLinkToggles();
}

void COutputDlg::OnPositionButton(int buttonId, int output) {
  CWindow* button = GetDlgItem(buttonId);
  auto* png = dynamic_cast<CBtnPng*>(button);
  if (!png || output < 0 || output >= OUT_CHANNEL_COUNT) return;
  if (png->GetCheck() && output == g_nCurOutCh) return;
  m_diagram.MarkRole(SpkRoleOf(g_nCurOutCh), false);
  ClearLinkedHighlights(g_nCurOutCh);
  g_nCurOutCh = output;
  m_diagram.MarkRole(SpkRoleOf(output), true);
  RefreshChannel();
}

// Inverted polarity of the current output only: a phase is never copied to
// linked outputs. The click inverts what the model holds, whatever the
// button showed, and the output's strip shows it too. Refused by the door,
// the phase shows as the model holds it.
void COutputDlg::OnPhase() {
  if (!m_pOutData) return;
  if (MayEditChannel(m_pServices)) m_pOutData->SetPhase(m_pOutData->GetPhase() ? 0 : 1);
  ShowOutputPhase(g_nCurOutCh);
}

// Every view of the output's phase on this page shows the model: its strip,
// and the phase button and mark while it is the current output.
void COutputDlg::ShowOutputPhase(int output) {
  if (output < 0 || output >= STRIP_COUNT) return;
  m_strips[output].RefreshPhase();
  if (output != g_nCurOutCh || !m_pOutData) return;
  const BOOL inverted = m_pOutData->GetPhase() ? TRUE : FALSE;
  m_phase.SetCheck(inverted);
  ShowPhaseMark(inverted);
}

void COutputDlg::OnShowLevelPage() {
  if (m_pServices) m_pServices->ShowLevelPage();
}
