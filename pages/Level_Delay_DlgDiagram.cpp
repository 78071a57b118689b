// The Volume page's vehicle diagram: the shared component configured with
// this page's position buttons (6040-6063) and unit images. Here a position
// button marks the output that holds the role, a committed delay marks its
// output, and a link or unit change clears the marks; every output, 1 to 8,
// is placed.
#include "pages/Level_Delay_Dlg.h"
#include "pages/PageDoor.h"

#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"

VehicleDiagramConfig CLevel_Delay_Dlg::DiagramConfig() {
  VehicleDiagramConfig config;
  // Roles 1-24: front left 1-6, front right 7-12, rear left 13-15 and right
  // 16-18 (after the centre's three), centre 19-21, subwoofers 22-24.
  config.positionButtons = {0,    6040, 6041, 6042, 6043, 6044, 6045, 6046, 6047, 6048, 6049, 6050, 6051,
                            6055, 6056, 6057, 6058, 6059, 6060, 6052, 6053, 6054, 6061, 6062, 6063};
  // The pressed image of each unit is its checked image too.
  for (int unit = 0; unit < 3; ++unit) {
    const auto images = [unit](UINT base) {
      const UINT n = base + 3 * static_cast<UINT>(unit);
      return DiagramButtonImages{n, n + 1, n + 2, n + 2, n + 2, n + 2};
    };
    config.unitImagesEn[unit] = images(IDB_UNIT_EN);
    config.unitImagesCn[unit] = images(IDB_UNIT_CN);
  }
  return config;
}

void CLevel_Delay_Dlg::SetKTVData(CKTV_Data* data) {
  m_pKTVData = data;
  m_diagram.SetKTVData(data);
}

void CLevel_Delay_Dlg::InitDiagram() {
  m_vehicle.SetDisabledBitmaps(IDB_VEHICLE, IDB_VEHICLE);
  m_diagram.SetHooks([this](int output) { MarkOutput(output); },
                     [this](int /*buttonId*/, int output) { OnPositionButton(output); }, [this] { MarkOutput(-1); });
  m_diagram.SetEditGate([this] { return MayEditChannel(m_pServices); });
  m_diagram.Init();
}

// Every field hidden and unlocked, every button hidden and unchecked, then
// each output's role placed with its delay; a role the device cannot have
// is placed nowhere. Two outputs on one slot: the later one's delay shows.
void CLevel_Delay_Dlg::RefreshDiagram() {
  m_diagram.Clear();
  for (int output = 0; output < OUTPUT_COUNT; ++output) m_diagram.PlaceRole(SpkRoleOf(output), false, output);
  m_diagram.RefreshLinkToggles();
  m_diagram.ShowDelayUnit();
}

int CLevel_Delay_Dlg::DelayFieldOwner(int field) {
  if (field < 0 || field >= DELAY_FIELD_COUNT) return -1;
  const int output = m_diagram.DelaySpin(field).GetIndex();
  return output >= 0 && output < OUTPUT_COUNT ? output : -1;
}

// The slot's field shows the output its spin names: that one is marked and
// its field takes the focus.
void CLevel_Delay_Dlg::OnPositionButton(int output) {
  const int field = m_diagram.SlotOf(output).field;
  if (field < 0) return;
  MarkOutput(DelayFieldOwner(field));
  m_diagram.DelayField(field).SetFocus();
}

void CLevel_Delay_Dlg::CheckOutputPosition(int output, bool checked) { m_diagram.MarkRole(SpkRoleOf(output), checked); }
