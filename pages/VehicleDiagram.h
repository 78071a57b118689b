// The vehicle diagram the output page and the level/delay page share: a
// car seen from above with a position button for each speaker role an
// output holds, beside it the delay field of that output (15 fields, 6000-
// 6014, each with its hidden spin 6020+k whose index names the output the
// field shows), the link toggles of the speaker groups (6800-6811) and the
// delay unit buttons (2683-2685, unit in g_nDelayUnit, shared by both pages).
//
// A page configures it with the position button of each role (its own ids)
// and the unit buttons' images, and wires it in its own methods:
//
//   DoDataExchange   m_diagram.Bind(*this)
//   OnInitDialog     m_diagram.SetKTVData(model); m_diagram.SetHooks(...); m_diagram.Init()
//   SetLanguage      m_diagram.SetLanguage()
//   refresh          m_diagram.Clear(); PlaceRole(...) for each output; RefreshLinkToggles()
//   OnCommand        if (m_diagram.OnCommand(id, code)) return true;
//   OnMessage        if (m_diagram.OnMessage(msg, wParam, lParam)) return 0;
//
// What differs between the pages goes through the hooks: what a position
// button does (the output page selects the output, the level/delay page
// marks it), what follows a committed delay and what follows a link or
// unit change. Every hook must be given (Init refuses to run without).
//
// Delays: a committed value changes its own output only. A step of a
// field's spin (arrow keys, wheel, the field's arrow button) is repeated on
// the other members of the output's speaker group while the group is
// linked, each member by the unit's own rule from its own value (whole
// centimetres or inches), clamped to the delay range. Before a delay
// changes, the page's edit gate is asked (the link's door): a refused
// delay stays as the model holds it, its field shows it again, and the
// linked members do not follow the refused step.
#pragma once

#include "controls/BitButton.h"
#include "controls/BtnPng.h"
#include "controls/NumEdit.h"
#include "controls/NumSpin.h"
#include "model/SpeakerRoles.h"
#include "pages/PageDoor.h"

#include <QPoint>

#include <array>
#include <functional>
#include <memory>

class CDialogWindow;
class CKTV_Data;

// Six images of a button: three unchecked (normal, hover, pressed), three checked.
struct DiagramButtonImages {
  UINT normal = 0, hover = 0, pressed = 0, checkedNormal = 0, checkedHover = 0, checkedPressed = 0;
};

struct VehicleDiagramConfig {
  // The position button of each role 1-24 (entry 0 unused).
  std::array<int, SPK_ROLE_COUNT> positionButtons{};
  // The unit buttons' images for units 1-3, in English and in Chinese.
  std::array<DiagramButtonImages, 3> unitImagesEn{};
  std::array<DiagramButtonImages, 3> unitImagesCn{};
};

class CVehicleDiagram {
public:
  static constexpr int DELAY_FIELD_COUNT = 15;
  static constexpr int IDC_DELAY_EDIT = 6000;    // + field index
  static constexpr int IDC_DELAY_SPIN = 6020;    // + field index
  static constexpr int IDC_DELAY_ARROWS = 5980;  // + field index: the field's arrow button
  static constexpr int IDC_UNIT_MS = 2683;
  static constexpr int IDC_UNIT_CM = 2684;
  static constexpr int IDC_UNIT_INCH = 2685;
  static constexpr int IDC_LINK_FIRST = 6800;
  static constexpr int LINK_TOGGLE_COUNT = 12;
  static constexpr int DELAY_MAX = 259;  // delay codes 0-259, 1/48 ms each
  // The arrow button's four faces.
  static constexpr UINT IDB_DELAY_ARROWS = 800;

  // The speaker groups, in the order their toggles are refreshed.
  enum Group { CENTRE, FRONT_LEFT, FRONT_RIGHT, REAR_LEFT, REAR_RIGHT, SUBWOOFERS, GROUP_COUNT, NO_GROUP = -1 };

  // What the diagram shows for one output: the delay field of its role and
  // the role's position button (none for an output without a role).
  struct Slot {
    int field = -1;  // 0-14
    int button = 0;  // control id
  };

  // After a committed delay of `output`.
  using DelayHook = std::function<void(int output)>;
  // A position button was clicked; `output` is the one whose role it shows (its tag).
  using PositionHook = std::function<void(int buttonId, int output)>;
  // After a group link or the unit changed.
  using ChangeHook = std::function<void()>;

  explicit CVehicleDiagram(const VehicleDiagramConfig& config);
  ~CVehicleDiagram();
  CVehicleDiagram(const CVehicleDiagram&) = delete;
  CVehicleDiagram& operator=(const CVehicleDiagram&) = delete;

  // ---- Set-up -------------------------------------------------------------------
  void Bind(CDialogWindow& page);
  void SetKTVData(CKTV_Data* data) { m_pData = data; }
  void SetHooks(DelayHook afterDelay, PositionHook onPosition, ChangeHook afterChange);
  // Asked before a delay changes (none: every delay goes in).
  void SetEditGate(ChannelEditGate gate) { m_editGate = std::move(gate); }
  // Images, the delay fields and their spins, the places of the centre
  // buttons and fields, the unit in force. Throws std::logic_error when a
  // hook is missing.
  void Init();
  // Images and texts of the language in force.
  void SetLanguage();

  // ---- The roles on the diagram ---------------------------------------------------
  // Every field hidden and unlocked, every position button hidden and
  // unchecked, every slot empty.
  void Clear();
  void HideDelayFields();
  // Shows role `role` of `output` (its button checked when `current`), the
  // field showing the output's delay; role 0 empties the output's slot, a
  // role outside 0-24 is placed nowhere.
  void PlaceRole(int role, bool current, int output);
  // Hides the role's button and the field of the output's slot.
  void RemoveRole(int role, int output);
  // The check of the role's position button (roles 1-24).
  void MarkRole(int role, bool on);
  const Slot& SlotOf(int output) const;

  // ---- Link toggles ---------------------------------------------------------------------
  // Each group's toggle (the front groups': the one of the group's kind)
  // shown unchecked while it can link, checked while linked, hidden
  // otherwise; a linked group's fields are locked. Nothing is unlocked.
  void RefreshLinkToggles();
  // After the groups were rebuilt (every group unlinked): every field
  // unlocked and every toggle refreshed.
  void RefreshAfterRebuild();
  // The fields of the group's members locked (read-only, arrow button shown) or unlocked.
  void LockGroupDelays(Group group, bool lock);
  // Links an unlinked group or unlinks a linked one.
  void ToggleGroupLink(int toggleId);

  // ---- Delays ------------------------------------------------------------------------------
  void SelectDelayUnit(int unit);
  // The shared unit (g_nDelayUnit), which the other page may have changed.
  void ShowDelayUnit();
  // The output's delay from its field's spin, when it differs.
  void ApplyDelay(int output);
  // One step of `output`'s delay by the unit's rule, clamped.
  void StepOutputDelay(int output, int step);
  // Spin `spinId` stepped by `step`: the other members of a linked group follow.
  void OnLinkedSpin(int spinId, int step);

  // ---- Notices (the page hands them here first; true when handled) -----------------
  bool OnCommand(int id, UINT code);
  bool OnMessage(UINT msg, WPARAM wParam, LPARAM lParam);

  // ---- The controls ------------------------------------------------------------------------
  CBtnPng* PositionButton(int role);
  CBtnPng& Toggle(int toggleId);
  CNumEdit& DelayField(int field);
  CNumSpin& DelaySpin(int field);
  CBitButton& UnitButton(int unit);
  bool IsFieldLocked(int field) const;
  // The toggle a group shows now (0: none).
  static int ShownToggle(Group group);
  const VehicleDiagramConfig& Config() const { return m_config; }

  // ---- The tables both pages share -----------------------------------------------------------
  // The delay field of a role (-1 for role 0 and roles outside 1-24).
  static int DelayFieldOfRole(int role);
  // The group whose link a delay step follows (none for full-range roles and the single subwoofer).
  static Group LinkGroupOfRole(int role);
  // The group a role's toggle belongs to (the full-range roles included).
  static Group ToggleGroupOfRole(int role);
  static Group GroupOfToggle(int toggleId);
  // The group's state in g_SpkGroupTable (-1 cannot link, 0 unlinked, 1 linked).
  static int GroupState(Group group);
  // The group's member output of entry `output` (-1: none).
  static int GroupMember(Group group, int output);

private:
  bool IsPositionButton(int id) const;
  void SetUpDelayField(int field);
  void SetUnitImages();
  void SetPositionImages();
  void RecordCentre();
  void RestoreCentre();
  void ShowToggle(int toggleId, bool show, bool checked);
  int DelayOf(int output) const;
  void OnUnitButton(int unit);

  VehicleDiagramConfig m_config;
  CDialogWindow* m_page = nullptr;
  CKTV_Data* m_pData = nullptr;
  std::array<std::unique_ptr<CBtnPng>, SPK_ROLE_COUNT> m_buttons;
  std::array<std::unique_ptr<CBtnPng>, LINK_TOGGLE_COUNT> m_toggles;
  std::array<std::unique_ptr<CNumEdit>, DELAY_FIELD_COUNT> m_fields;
  std::array<std::unique_ptr<CNumSpin>, DELAY_FIELD_COUNT> m_spins;
  std::array<std::unique_ptr<CBitButton>, 3> m_units;
  std::array<Slot, 8> m_slots{};
  // Where the centre buttons (tweeter, woofer) and their fields stand as set up.
  std::array<QPoint, 4> m_centre{};
  DelayHook m_afterDelay;
  PositionHook m_onPosition;
  ChangeHook m_afterChange;
  ChannelEditGate m_editGate;
  // The field whose step the gate refused, until its linked step is heard (-1: none).
  int m_refusedField = -1;
};
