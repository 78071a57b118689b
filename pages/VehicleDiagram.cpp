/*
 * Draws an output page's car diagram: position buttons for roles 1 and up, delay fields with
 * spins, speaker-group link toggles and three delay-unit buttons. The page binds the controls,
 * gives three hooks, then calls Init; afterwards it places and removes roles output by output,
 * each placement noting in the output's slot which delay field it uses. OnCommand and OnMessage
 * carry edits into an output's delay in the model, then out through the hooks. Link state lives in
 * g_SpkGroupTable and the unit in g_nDelayUnit; a linked group's fields lock and follow each
 * other's spin steps.
 */
#include "pages/VehicleDiagram.h"

#include "controls/BitmapDraw.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerGroupTable.h"
#include "model/Units.h"
#include "platform/Messages.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/WindowStyles.h"
#include "shell/SharedObjects.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace {

constexpr int kOutputs = OUT_CHANNEL_COUNT;
// Roles 19-21 make up the centre band; role 21 has no field of its own and shares field 7 with
// role 20, as kFieldOfRole gives.
constexpr int kCentreTweeter = 19;
constexpr int kCentreWoofer = 20;
constexpr int kCentreFull = 21;
// The delay fields of roles 19 and 20 in kFieldOfRole; RecordCentre and RestoreCentre move them
// together with those roles' buttons.
constexpr int kCentreTweeterField = 6;
constexpr int kCentreWooferField = 7;
constexpr int kDelayValueKind = 2;  // the spins step distances by the unit's rule
// The most characters a delay field accepts.
constexpr int kDelayTextLimit = 10;

// The delay field of each role 0-24.
constexpr int kFieldOfRole[SPK_ROLE_COUNT] = {-1, 0, 1, 2,  1,  1,  1, 3, 4, 5,  4,  4, 4,
                                              8,  9, 9, 10, 11, 11, 6, 7, 7, 12, 13, 14};

// The first of the three images (normal, hover, pressed; the pressed one
// also shows every checked look) of each role's position button.
constexpr UINT kPositionImages[SPK_ROLE_COUNT] = {0,    7100, 7103, 7106, 7103, 7103, 7103, 7110, 7113,
                                                  7116, 7113, 7113, 7113, 7100, 7106, 7106, 7110, 7116,
                                                  7116, 7120, 7123, 7123, 585,  588,  582};

// The toggles by id (6800 + index): the first of their six images.
constexpr UINT kToggleImages[CVehicleDiagram::LINK_TOGGLE_COUNT] = {7340, 7400, 7390, 7410, 7350, 7430,
                                                                    7420, 7440, 7360, 7370, 7330, 7380};

// Offsets into g_SpkGroupTable for one group. state reads 1 when linked; members starts kOutputs
// entries that each name an output; kind picks the toggle shown, e.g. front left with kind 2 shows
// 6802 and a kind outside 1-4 shows none. kGroups is indexed by Group, so its rows must keep the
// enum's order.
struct GroupTable {
  int state;
  int members;
  int kind;        // offset of the kind in the table, -1 for a group without kinds
  int toggles[5];  // by kind 1-4 for the front groups; else [0]
};

// The group blocks of g_SpkGroupTable, as each group's toggles show them.
const GroupTable kGroups[CVehicleDiagram::GROUP_COUNT] = {
    {CSpeakerGroupTable::CENTER_STATE, CSpeakerGroupTable::CENTER_MEMBERS, -1, {6810}},
    {CSpeakerGroupTable::FRONT_LEFT_STATE,
     CSpeakerGroupTable::FRONT_LEFT_MEMBERS,
     CSpeakerGroupTable::FRONT_LEFT_KIND,
     {0, 6801, 6802, 6803, 6800}},
    {CSpeakerGroupTable::FRONT_RIGHT_STATE,
     CSpeakerGroupTable::FRONT_RIGHT_MEMBERS,
     CSpeakerGroupTable::FRONT_RIGHT_KIND,
     {0, 6805, 6806, 6807, 6804}},
    {CSpeakerGroupTable::REAR_LEFT_STATE, CSpeakerGroupTable::REAR_LEFT_MEMBERS, -1, {6808}},
    {CSpeakerGroupTable::REAR_RIGHT_STATE, CSpeakerGroupTable::REAR_RIGHT_MEMBERS, -1, {6809}},
    {CSpeakerGroupTable::SUB_STATE, CSpeakerGroupTable::SUB_MEMBERS, -1, {6811}},
};

// Inclusive at both ends: InRange(5, 1, 5) is true.
bool InRange(int value, int lo, int hi) { return value >= lo && value <= hi; }

}  // namespace

// m_buttons[0] stays empty because role 0 means no role; every loop over position buttons starts
// at 1 and PositionButton refuses role 0.
CVehicleDiagram::CVehicleDiagram(const VehicleDiagramConfig& config) : m_config(config) {
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) m_buttons[role] = std::make_unique<CBtnPng>();
  for (auto& toggle : m_toggles) toggle = std::make_unique<CBtnPng>();
  for (int k = 0; k < DELAY_FIELD_COUNT; ++k) {
    m_fields[k] = std::make_unique<CNumEdit>();
    m_spins[k] = std::make_unique<CNumSpin>();
  }
  for (auto& unit : m_units) unit = std::make_unique<CBitButton>();
}

CVehicleDiagram::~CVehicleDiagram() = default;

// ---- Tables ----------------------------------------------------------------------------------

int CVehicleDiagram::DelayFieldOfRole(int role) { return IsValidRole(role) ? kFieldOfRole[role] : -1; }

// Unlike ToggleGroupOfRole, the last role of each band (6, 12, 15, 18, 21, 24) is in no link group
// here, so OnLinkedSpin never steps others from such an output; e.g. role 21 gives NO_GROUP here
// but CENTRE there. Role 0 and anything past 24 give NO_GROUP in both.
CVehicleDiagram::Group CVehicleDiagram::LinkGroupOfRole(int role) {
  if (InRange(role, 1, 5)) return FRONT_LEFT;
  if (InRange(role, 7, 11)) return FRONT_RIGHT;
  if (InRange(role, 13, 14)) return REAR_LEFT;
  if (InRange(role, 16, 17)) return REAR_RIGHT;
  if (InRange(role, 19, 20)) return CENTRE;
  if (InRange(role, 22, 23)) return SUBWOOFERS;
  return NO_GROUP;
}

CVehicleDiagram::Group CVehicleDiagram::ToggleGroupOfRole(int role) {
  if (InRange(role, 1, 6)) return FRONT_LEFT;
  if (InRange(role, 7, 12)) return FRONT_RIGHT;
  if (InRange(role, 13, 15)) return REAR_LEFT;
  if (InRange(role, 16, 18)) return REAR_RIGHT;
  if (InRange(role, 19, 21)) return CENTRE;
  if (InRange(role, 22, 24)) return SUBWOOFERS;
  return NO_GROUP;
}

// The ids follow kGroups' toggle columns: 6800-6803 are front left's toggles, 6804-6807 front
// right's, then one each for rear left, rear right, centre and subwoofers; any other id gives
// NO_GROUP, which GroupState answers with -1.
CVehicleDiagram::Group CVehicleDiagram::GroupOfToggle(int toggleId) {
  if (InRange(toggleId, 6800, 6803)) return FRONT_LEFT;
  if (InRange(toggleId, 6804, 6807)) return FRONT_RIGHT;
  switch (toggleId) {
    case 6808: return REAR_LEFT;
    case 6809: return REAR_RIGHT;
    case 6810: return CENTRE;
    case 6811: return SUBWOOFERS;
    default: return NO_GROUP;
  }
}

// -1 means no group; otherwise the table's value, where 1 counts as linked for RefreshLinkToggles,
// OnLinkedSpin and ToggleGroupLink.
int CVehicleDiagram::GroupState(Group group) {
  if (group == NO_GROUP) return -1;
  return g_SpkGroupTable.Get(kGroups[group].state);
}

// Reads the member list by position, not by membership: entry `output` holds an output index,
// which callers range-check before use; -1 for NO_GROUP or a position outside 0 to kOutputs - 1.
int CVehicleDiagram::GroupMember(Group group, int output) {
  if (group == NO_GROUP || !InRange(output, 0, kOutputs - 1)) return -1;
  return g_SpkGroupTable.Get(kGroups[group].members + output);
}

// 0 means no toggle. A group without kinds always shows its single toggle; a front group shows the
// toggle of its current kind, e.g. front right with kind 4 shows 6804 and with kind 0 none.
int CVehicleDiagram::ShownToggle(Group group) {
  if (group == NO_GROUP) return 0;
  const GroupTable& g = kGroups[group];
  if (g.kind < 0) return g.toggles[0];
  const int kind = g_SpkGroupTable.Get(g.kind);
  return InRange(kind, 1, 4) ? g.toggles[kind] : 0;
}

// ---- Set-up -----------------------------------------------------------------------------------

void CVehicleDiagram::Bind(CDialogWindow& page) {
  // Init reads the bound controls' positions (RecordCentre) and this page's template
  // (SetUnitImages), so Bind comes first.
  m_page = &page;
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) page.BindControl(m_config.positionButtons[role], *m_buttons[role]);
  // Toggles, fields and spins take consecutive ids from their first id, the arithmetic OnCommand,
  // OnLinkedSpin and Toggle undo to find an index.
  for (int i = 0; i < LINK_TOGGLE_COUNT; ++i) page.BindControl(IDC_LINK_FIRST + i, *m_toggles[i]);
  for (int k = 0; k < DELAY_FIELD_COUNT; ++k) {
    page.BindControl(IDC_DELAY_EDIT + k, *m_fields[k]);
    page.BindControl(IDC_DELAY_SPIN + k, *m_spins[k]);
  }
  // The order ms, cm, inch matters: m_units[u] is unit u + 1 for UnitButton and OnCommand.
  const int units[] = {IDC_UNIT_MS, IDC_UNIT_CM, IDC_UNIT_INCH};
  for (int u = 0; u < 3; ++u) page.BindControl(units[u], *m_units[u]);
}

// Must run before Init, which refuses to start without all three hooks because the handlers call
// them without checking.
void CVehicleDiagram::SetHooks(DelayHook afterDelay, PositionHook onPosition, ChangeHook afterChange) {
  m_afterDelay = std::move(afterDelay);
  m_onPosition = std::move(onPosition);
  m_afterChange = std::move(afterChange);
}

void CVehicleDiagram::Init() {
  if (!m_afterDelay || !m_onPosition || !m_afterChange) {
    throw std::logic_error("CVehicleDiagram::Init: the page gave no hook for a delay, a position button or a change");
  }
  SetPositionImages();
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) m_buttons[role]->EnableMoveNotify(TRUE);
  for (int i = 0; i < LINK_TOGGLE_COUNT; ++i) {
    const UINT n = kToggleImages[i];
    // Six consecutive images per toggle: three unchecked looks from n, three checked from n + 3;
    // the first toggle uses 7340-7345.
    m_toggles[i]->SetImages(n, n + 1, n + 2);
    m_toggles[i]->SetCheckedImages(n + 3, n + 4, n + 5);
  }
  for (int k = 0; k < DELAY_FIELD_COUNT; ++k) SetUpDelayField(k);
  RecordCentre();
  for (auto& unit : m_units) {
    // The faces may carry no caption: the template's caption is drawn over them.
    unit->SetTextColors(RGB(0xd8, 0xde, 0xe9), RGB(0xff, 0xff, 0xff), RGB(0xff, 0xff, 0xff), RGB(0xff, 0xff, 0xff),
                        RGB(0xff, 0xff, 0xff), RGB(0xff, 0xff, 0xff));
    unit->SetFonts(&g_fontArial14B, &g_fontArial14B, &g_fontArial14B);
    unit->SetDisabledTextColor(RefFromColor(CImageGenerator::DisabledCaption()));
  }
  SetUnitImages();
  // If g_nDelayUnit lies outside the unit range, SelectDelayUnit ignores it and no unit button is
  // lit, while the fields keep the clamped mode SetUpDelayField gave them.
  SelectDelayUnit(g_nDelayUnit);
}

void CVehicleDiagram::SetUpDelayField(int k) {
  CNumEdit& field = *m_fields[k];
  CNumSpin& spin = *m_spins[k];
  field.setFont(g_fontArial14B);
  field.CreateSpinButton(static_cast<UINT>(IDC_DELAY_ARROWS + k));
  field.SpinButton().SetBitmaps(IDB_DELAY_ARROWS, IDB_DELAY_ARROWS + 1, IDB_DELAY_ARROWS + 2, IDB_DELAY_ARROWS + 3);
  field.SetSpinTarget(IDC_DELAY_SPIN + k, &spin);
  // The mode is the unit, clamped into the unit range, minus one: the numbering StepOutputDelay
  // reads back (mode 1 cm, mode 2 inch).
  field.SetMode(std::clamp(g_nDelayUnit, DELAY_UNIT_MS, DELAY_UNIT_INCH) - 1);
  spin.SetBuddy(&field);
  // The spin holds raw delay codes, 0 to DELAY_MAX, whatever unit the field shows.
  spin.SetRange(0, DELAY_MAX);
  spin.SetValueKind(kDelayValueKind);
  field.LimitText(kDelayTextLimit);
  // Starts at 0; PlaceRole loads the output's real delay when a role shows the field.
  field.SetValue(0);
}

// Roles may share images: roles 2, 4, 5 and 6 all start at 7103.
void CVehicleDiagram::SetPositionImages() {
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) {
    const UINT n = kPositionImages[role];
    m_buttons[role]->SetImages(n, n + 1, n + 2);
    m_buttons[role]->SetCheckedImages(n + 2, n + 2, n + 2);
  }
}

// The unit buttons' faces, and the captions the page's template gives them
// in the language in force (faces that carry their names have none).
void CVehicleDiagram::SetUnitImages() {
  // Read at each call, so SetLanguage redraws the faces after g_bChinese changes.
  const auto& images = g_bChinese ? m_config.unitImagesCn : m_config.unitImagesEn;
  // Before Bind, or without a template, the faces are set but the captions stay as they were.
  const DialogTemplate* page = m_page ? m_page->Template() : nullptr;
  const int ids[] = {IDC_UNIT_MS, IDC_UNIT_CM, IDC_UNIT_INCH};
  for (int u = 0; u < 3; ++u) {
    const DiagramButtonImages& i = images[u];
    m_units[u]->SetBitmaps(i.normal, i.hover, i.pressed, i.checkedNormal, i.checkedHover, i.checkedPressed);
    const ControlTemplate* entry = page ? page->FindControl(ids[u]) : nullptr;
    if (!entry) continue;
    m_units[u]->SetWindowText(ScriptText(g_bChinese != 0, entry->captionZh, entry->caption));
  }
}

// Only images and captions change here; checks, visibility and values stay, and each field
// rewrites its text.
void CVehicleDiagram::SetLanguage() {
  SetPositionImages();
  for (int i = 0; i < LINK_TOGGLE_COUNT; ++i) {
    const UINT n = kToggleImages[i];
    m_toggles[i]->SetImages(n, n + 1, n + 2);
    m_toggles[i]->SetCheckedImages(n + 3, n + 4, n + 5);
  }
  SetUnitImages();
  for (auto& field : m_fields) field->RefreshText();
}

// The centre tweeter and woofer share their corner of the car with nothing
// else; their places as set up are where a centre role puts them back.
void CVehicleDiagram::RecordCentre() {
  // Entries 0-1 hold the buttons of roles 19 and 20, entries 2-3 their fields 6 and 7; RemoveRole
  // and RestoreCentre index them the same way.
  m_centre[0] = m_buttons[kCentreTweeter]->pos();
  m_centre[1] = m_buttons[kCentreWoofer]->pos();
  m_centre[2] = m_fields[kCentreTweeterField]->pos();
  m_centre[3] = m_fields[kCentreWooferField]->pos();
}

void CVehicleDiagram::RestoreCentre() {
  m_buttons[kCentreTweeter]->move(m_centre[0]);
  m_buttons[kCentreWoofer]->move(m_centre[1]);
  m_fields[kCentreTweeterField]->move(m_centre[2]);
  m_fields[kCentreWooferField]->move(m_centre[3]);
}

// ---- Roles on the diagram -------------------------------------------------------------------

void CVehicleDiagram::Clear() {
  // Nothing outside the diagram changes: roles and the group table stay as they are, while every
  // slot goes back to its default.
  HideDelayFields();
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) {
    m_buttons[role]->SetCheck(FALSE);
    m_buttons[role]->ShowWindow(SW_HIDE);
  }
  m_slots.fill(Slot{});
}

// Spin mode goes off as well, so a field shown later starts unlocked; LockGroupDelays treats spin
// mode on as locked.
void CVehicleDiagram::HideDelayFields() {
  for (auto& field : m_fields) {
    field->ShowEdit(SW_HIDE);
    field->SetSpinMode(FALSE);
  }
}

// Gives 0 when there is no model or no record for the output.
int CVehicleDiagram::DelayOf(int output) const {
  const CKTV_OutData* channel = m_pData ? m_pData->GetOutData(output) : nullptr;
  return channel ? channel->GetDelay() : 0;
}

// Role 0 only empties the slot, leaving buttons and fields to RemoveRole; an output or role out of
// range does nothing. The button's tag and the spin's index record the output so a click can be
// traced back to it.
void CVehicleDiagram::PlaceRole(int role, bool current, int output) {
  if (!InRange(output, 0, kOutputs - 1) || !IsValidRole(role)) return;
  if (role == SPK_ROLE_NONE) {
    m_slots[output] = Slot{};
    return;
  }
  CBtnPng& button = *m_buttons[role];
  button.SetCheck(current ? TRUE : FALSE);
  button.SetTag(output);
  button.ShowWindow(SW_SHOW);
  // Several roles share one field (roles 2, 4, 5 and 6 all use field 1), so a shared field answers
  // to the output placed last: its spin index is overwritten, and OnCommand applies an edit only
  // to the output whose slot still names that field.
  const int k = kFieldOfRole[role];
  m_spins[k]->SetIndex(output);
  m_fields[k]->ShowEdit(SW_SHOW);
  m_slots[output] = Slot{k, m_config.positionButtons[role]};
  // A code above the range shows as the range's end; the model keeps it until edited.
  m_spins[k]->SetPos(std::clamp(DelayOf(output), 0, DELAY_MAX));
  // Any centre role puts the centre controls back at their set-up places, undoing moves made by
  // RemoveRole.
  if (role == kCentreTweeter || role == kCentreWoofer || role == kCentreFull) RestoreCentre();
}

void CVehicleDiagram::RemoveRole(int role, int output) {
  if (!InRange(output, 0, kOutputs - 1) || !IsValidRole(role) || role == SPK_ROLE_NONE) return;
  m_buttons[role]->ShowWindow(SW_HIDE);
  // When one centre role leaves and the other is still shown, the other goes back to its set-up
  // place; e.g. removing role 19 while role 20 shows moves button 20 to m_centre[1].
  if (role == kCentreTweeter || role == kCentreWoofer) {
    const int other = role == kCentreTweeter ? kCentreWoofer : kCentreTweeter;
    if (m_buttons[other]->isVisibleTo(m_page)) m_buttons[other]->move(m_centre[other == kCentreTweeter ? 0 : 1]);
  }
  // The field comes from the output's slot, not the role table, so it is the one PlaceRole noted
  // for this output.
  const int k = m_slots[output].field;
  if (k >= 0) {
    // A field the next role shows starts unlocked.
    m_fields[k]->ShowEdit(SW_HIDE);
    m_fields[k]->SetSpinMode(FALSE);
  }
  m_slots[output] = Slot{};
}

void CVehicleDiagram::MarkRole(int role, bool on) {
  // Only the check changes; a hidden button stays hidden.
  if (IsValidRole(role) && role != SPK_ROLE_NONE) m_buttons[role]->SetCheck(on ? TRUE : FALSE);
}

const CVehicleDiagram::Slot& CVehicleDiagram::SlotOf(int output) const {
  // An output out of range reads a shared default slot, so ApplyDelay and StepOutputDelay can read
  // .field without a range check.
  static const Slot none;
  return InRange(output, 0, kOutputs - 1) ? m_slots[output] : none;
}

// ---- Link toggles -------------------------------------------------------------------------------

void CVehicleDiagram::ShowToggle(int toggleId, bool show, bool checked) {
  // Toggle clamps the id, so an id outside the toggle range acts on the first or last toggle.
  CBtnPng& toggle = Toggle(toggleId);
  toggle.SetCheck(checked ? TRUE : FALSE);
  toggle.ShowWindow(show ? SW_SHOW : SW_HIDE);
}

// Each group's toggles are all hidden first, then only the one for its current kind is shown,
// checked when the state is 1; e.g. front left with kind 3 and state 1 shows 6803 checked and
// locks the front-left members' fields.
void CVehicleDiagram::RefreshLinkToggles() {
  for (int g = 0; g < GROUP_COUNT; ++g) {
    const Group group = static_cast<Group>(g);
    for (int toggle : kGroups[g].toggles) {
      if (toggle) ShowToggle(toggle, false, false);
    }
    const int state = GroupState(group);
    const int shown = ShownToggle(group);
    // A group whose state is negative, or that has no toggle for its kind, keeps every toggle
    // hidden.
    if (state < 0 || !shown) continue;
    ShowToggle(shown, true, state == 1);
    // This only ever locks; an unlinked group's fields are unlocked by RefreshAfterRebuild or
    // ToggleGroupLink, not here.
    if (state == 1) LockGroupDelays(group, true);
  }
}

void CVehicleDiagram::RefreshAfterRebuild() {
  // Every field is unlocked first, so after a rebuild only the fields of groups still linked end
  // locked.
  for (auto& field : m_fields) field->SetSpinMode(FALSE);
  RefreshLinkToggles();
}

void CVehicleDiagram::LockGroupDelays(Group group, bool lock) {
  for (int output = 0; output < kOutputs; ++output) {
    const int member = GroupMember(group, output);
    // Entries outside the output range are skipped, as are members whose role shows no field on
    // the diagram.
    if (member < 0 || member >= kOutputs) continue;
    const int k = m_slots[member].field;
    if (k >= 0) m_fields[k]->SetSpinMode(lock ? TRUE : FALSE);
  }
}

void CVehicleDiagram::ToggleGroupLink(int toggleId) {
  const Group group = GroupOfToggle(toggleId);
  const int state = GroupState(group);
  if (state < 0) return;  // a group that cannot link shows no toggle
  // Any state other than 0 flips to 0, so a toggle always leaves the table at 0 or 1.
  const int linked = state == 0 ? 1 : 0;
  // Written straight into the shared table; the afterChange hook then runs on every toggle.
  g_SpkGroupTable[kGroups[group].state] = linked;
  LockGroupDelays(group, linked != 0);
  if (const int shown = ShownToggle(group)) Toggle(shown).SetCheck(linked ? TRUE : FALSE);
  m_afterChange();
}

// ---- Delays -----------------------------------------------------------------------------------------

// The unit is shared with the other page's diagram: whatever this one
// showed before, exactly the unit's button is lit and every field converts.
void CVehicleDiagram::SelectDelayUnit(int unit) {
  // A unit outside the range changes nothing, not even g_nDelayUnit.
  if (!InRange(unit, DELAY_UNIT_MS, DELAY_UNIT_INCH)) return;
  g_nDelayUnit = unit;
  for (int u = DELAY_UNIT_MS; u <= DELAY_UNIT_INCH; ++u) UnitButton(u).SetCheck(u == unit ? TRUE : FALSE);
  for (auto& field : m_fields) field->SetMode(unit - 1);
}

// Clamps first, so an out-of-range stored unit becomes the nearer end of the range and
// SelectDelayUnit writes it back.
void CVehicleDiagram::ShowDelayUnit() { SelectDelayUnit(std::clamp(g_nDelayUnit, DELAY_UNIT_MS, DELAY_UNIT_INCH)); }

void CVehicleDiagram::OnUnitButton(int unit) {
  // Compared before SelectDelayUnit overwrites g_nDelayUnit; clicking the lit unit relights it
  // without calling the afterChange hook.
  const bool changed = unit != g_nDelayUnit;
  SelectDelayUnit(unit);
  if (changed) m_afterChange();
}

// Runs for an edit or spin of the output's field; only a real change asks the gate, and a refusal
// puts the spin back to the model's value without calling afterDelay.
void CVehicleDiagram::ApplyDelay(int output) {
  const int k = SlotOf(output).field;
  CKTV_OutData* channel = m_pData ? m_pData->GetOutData(output) : nullptr;
  if (k < 0 || !channel) return;
  const int value = m_spins[k]->GetPos();
  // Cleared on each apply, so only the latest refused edit can hold back a linked step.
  m_refusedField = -1;
  if (value != channel->GetDelay()) {
    if (!MayEdit(m_editGate)) {
      // Noted so the WM_LINKED_SPIN for this same step finds this field in OnLinkedSpin and the
      // group does not follow.
      m_refusedField = k;
      m_spins[k]->SetPos(std::clamp(DelayOf(output), 0, DELAY_MAX));
      return;
    }
    channel->SetDelay(static_cast<short>(value));
  }
  // Runs also when the value was unchanged, with no gate asked.
  m_afterDelay(output);
}

// Writes the model and the spin directly, without the gate or afterDelay; OnLinkedSpin asks the
// gate once for the whole group. In ms the step adds to the code as it is; cm and inch step from
// the current code by their own rule.
void CVehicleDiagram::StepOutputDelay(int output, int step) {
  const int k = SlotOf(output).field;
  CKTV_OutData* channel = m_pData ? m_pData->GetOutData(output) : nullptr;
  if (k < 0 || !channel) return;
  CNumSpin& spin = *m_spins[k];
  const int code = spin.GetPos();
  int next = code + step;
  switch (spin.GetBuddyMode()) {
    case 1: next = StepDelayCm(code, step); break;
    case 2: next = StepDelayInch(code, step); break;
    default: break;
  }
  // Kept within 0 to DELAY_MAX; e.g. a member at DELAY_MAX stepping +1 stays there and, with the
  // model there too, nothing is written.
  next = std::clamp(next, 0, DELAY_MAX);
  if (next == channel->GetDelay()) return;
  channel->SetDelay(static_cast<short>(next));
  spin.SetPos(next);
}

// The members follow a step their field's own output took, or one that
// left it as it was (at an end of the range), the gate asked for them then.
void CVehicleDiagram::OnLinkedSpin(int spinId, int step) {
  // The spin id maps back to its field through the consecutive ids Bind gave.
  const int k = spinId - IDC_DELAY_SPIN;
  if (!InRange(k, 0, DELAY_FIELD_COUNT - 1)) return;
  // Reads and clears the refusal mark in one step: if ApplyDelay just refused this field's own
  // step, the members must not follow it.
  if (std::exchange(m_refusedField, -1) == k) return;
  const int output = m_spins[k]->GetIndex();
  const Group group = LinkGroupOfRole(SpkRoleOf(output));
  // Only an output whose role has a link group, and only while that group's state is 1.
  if (group == NO_GROUP || GroupState(group) != 1) return;
  // The gate is asked once for all members, not once per member.
  if (!MayEdit(m_editGate)) return;
  for (int entry = 0; entry < kOutputs; ++entry) {
    const int member = GroupMember(group, entry);
    // The field's own output is skipped: it already took the step through ApplyDelay.
    if (member >= 0 && member != output) StepOutputDelay(member, step);
  }
}

// ---- Notices ------------------------------------------------------------------------------------------

bool CVehicleDiagram::IsPositionButton(int id) const {
  // Starts at index 1: entry 0 belongs to role 0, which has no button.
  return std::find(m_config.positionButtons.begin() + 1, m_config.positionButtons.end(), id) !=
         m_config.positionButtons.end();
}

// Delay ids are checked first, then units, toggles and position buttons; false leaves any other id
// to the page.
bool CVehicleDiagram::OnCommand(int id, UINT /*code*/) {
  if (InRange(id, IDC_DELAY_EDIT, IDC_DELAY_EDIT + DELAY_FIELD_COUNT - 1) ||
      InRange(id, IDC_DELAY_SPIN, IDC_DELAY_SPIN + DELAY_FIELD_COUNT - 1)) {
    // A spin id is told from an edit id by lying at or above IDC_DELAY_SPIN, which needs the spin
    // ids above the edit ids.
    const int k = id >= IDC_DELAY_SPIN ? id - IDC_DELAY_SPIN : id - IDC_DELAY_EDIT;
    const int output = m_spins[k]->GetIndex();
    // Only when the field still belongs to that output, since a shared field may have been taken
    // over by another output's role.
    if (InRange(output, 0, kOutputs - 1) && m_slots[output].field == k) ApplyDelay(output);
    return true;
  }
  if (InRange(id, IDC_UNIT_MS, IDC_UNIT_INCH)) {
    // Ids ms, cm, inch give units 1, 2, 3.
    OnUnitButton(id - IDC_UNIT_MS + 1);
    return true;
  }
  if (InRange(id, IDC_LINK_FIRST, IDC_LINK_FIRST + LINK_TOGGLE_COUNT - 1)) {
    ToggleGroupLink(id);
    return true;
  }
  if (IsPositionButton(id)) {
    if (CWindow* button = m_page ? m_page->GetDlgItem(id) : nullptr) {
      // Reports the button's control id and the output PlaceRole stored in its tag.
      m_onPosition(id, static_cast<CBtnPng*>(button)->GetTag());
    }
    return true;
  }
  return false;
}

bool CVehicleDiagram::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // wParam carries the spin's id and lParam the step; any other message goes back to the caller
  // unhandled.
  if (msg != WM_LINKED_SPIN) return false;
  OnLinkedSpin(static_cast<int>(wParam), static_cast<int>(lParam));
  return true;
}

// ---- Controls ------------------------------------------------------------------------------------------

CBtnPng* CVehicleDiagram::PositionButton(int role) {
  // Null for role 0 or a role out of range.
  return IsValidRole(role) && role != SPK_ROLE_NONE ? m_buttons[role].get() : nullptr;
}

CBtnPng& CVehicleDiagram::Toggle(int toggleId) {
  // Clamped, so any id maps to some toggle: ids below the range give the first, ids above it the
  // last.
  return *m_toggles[std::clamp(toggleId - IDC_LINK_FIRST, 0, LINK_TOGGLE_COUNT - 1)];
}

CNumEdit& CVehicleDiagram::DelayField(int field) { return *m_fields[std::clamp(field, 0, DELAY_FIELD_COUNT - 1)]; }

CNumSpin& CVehicleDiagram::DelaySpin(int field) { return *m_spins[std::clamp(field, 0, DELAY_FIELD_COUNT - 1)]; }

// Units 1-3 map to m_units[0-2]; other values clamp to the ms or inch button.
CBitButton& CVehicleDiagram::UnitButton(int unit) { return *m_units[std::clamp(unit, 1, 3) - 1]; }

bool CVehicleDiagram::IsFieldLocked(int field) const {
  const CNumEdit& edit = *m_fields[std::clamp(field, 0, DELAY_FIELD_COUNT - 1)];
  // A field counts as locked when it is read-only.
  return edit.IsReadOnly() != FALSE;
}
