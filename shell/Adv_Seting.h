// The advanced settings (template 675): the input source, five system
// level and time values, the device's Wi-Fi address and port with the Wi-Fi
// factory reset, the limiter of one output at a time with its dynamics
// curve, the list of the eight outputs with their speaker roles and link
// marks, and the switch that lets the EQ graph draw the other outputs.
// Start-up removes its menu item; the view's OnAdvanced opens it and tells
// it what the device reports while it is open. The dialog reaches the view
// only through the view's services (IViewServices), as the pages do; while
// it is open it is g_pAdvDlg, the owner a Wi-Fi reset's transfer shows over.
//
// A system field writes its byte(s) only when the value changed, and asks
// the view to send the system item holding them. A limiter edit goes into
// the output (the sync pass sends it) once the door's channel-edit row let
// it in; refused, the fields and the curve show the output's limiter again. The address must be a
// dotted IPv4 address other than 0.0.0.0 and the port 1-65535 before Apply
// takes them; Apply is enabled only while either differs from what is in
// use. Return and Escape never close the dialog: Return and Tab walk the
// ring of its ten fields.
#pragma once

#include "controls/Adv_ComBox.h"
#include "controls/BitButton.h"
#include "controls/COM_EXT_LIMStatic.h"
#include "controls/FontStatic.h"
#include "controls/NumEdit.h"
#include "controls/NumFieldFormat.h"
#include "controls/NumSpin.h"
#include "grid/ListCtrlCl.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/FocusRing.h"
#include "platform/qt/IPAddressCtrl.h"

#include <array>
#include <memory>
#include <string>

class CKTV_Data;
class CKTV_OutData;
class IViewServices;
class QMenu;

constexpr int IDD_ADV_SETING = 675;
constexpr int IDC_ADV_SOURCE = 2729;
constexpr int IDC_ADV_SOURCE_COMBO = 2796;
constexpr int IDC_ADV_LEVEL_A = 2731;  // byte 5
constexpr int IDC_ADV_LEVEL_A_SPIN = 2732;
constexpr int IDC_ADV_LEVEL_B = 2791;  // byte 6
constexpr int IDC_ADV_LEVEL_B_SPIN = 2793;
constexpr int IDC_ADV_TIME_A = 2792;  // byte 7
constexpr int IDC_ADV_TIME_A_SPIN = 2794;
constexpr int IDC_ADV_TIME_B = 2734;  // byte 10
constexpr int IDC_ADV_TIME_B_SPIN = 2735;
constexpr int IDC_ADV_THRESHOLD = 2765;  // bytes 11 and 15
constexpr int IDC_ADV_THRESHOLD_SPIN = 2060;
constexpr int IDC_ADV_ADDRESS = 2739;
constexpr int IDC_ADV_PORT = 2741;
constexpr int IDC_ADV_APPLY = 2743;
constexpr int IDC_ADV_WIFI_RESET = 2790;
constexpr int IDC_ADV_LIM_THRESHOLD = 2758;
constexpr int IDC_ADV_LIM_THRESHOLD_SPIN = 2761;
constexpr int IDC_ADV_LIM_VOLTS = 2778;
constexpr int IDC_ADV_LIM_VOLTS_SPIN = 2780;
constexpr int IDC_ADV_LIM_ATTACK = 2759;
constexpr int IDC_ADV_LIM_ATTACK_SPIN = 2762;
constexpr int IDC_ADV_LIM_RELEASE = 2760;
constexpr int IDC_ADV_LIM_RELEASE_SPIN = 2763;
constexpr int IDC_ADV_CURVE = 2764;
constexpr int IDC_ADV_OUTPUTS = 2757;
constexpr int IDC_ADV_OTHER_CURVES = 2797;
constexpr int IDC_ADV_DESCRIPTION = 2805;
constexpr int IDR_SOURCE_MENU = 173;
constexpr UINT ID_SOURCE_FIRST = 174;  // 174-180: sources 0-6
constexpr UINT ID_SOURCE_LAST = 180;
// The list's columns.
constexpr int ADV_COLUMN_CHANNEL = 0;
constexpr int ADV_COLUMN_ROLE = 1;
constexpr int ADV_COLUMN_EDIT = 2;
constexpr int ADV_COLUMN_LINK = 3;

// One numeric field of the dialog: its edit and spin, how it shows the code
// and the byte it shows (system fields only).
struct AdvField {
  int edit;
  int spin;
  NumFieldFormat format;
  int sysByte;            // -1: a limiter field
  bool sentAsMasterItem;  // system item 5 (else item 2)
};
// Levels A and B, times A and B, the threshold (bytes 5, 6, 7, 10, 11).
const std::array<AdvField, 5>& SystemFields();
// Limiter threshold (two displays), attack and release.
const std::array<AdvField, 4>& LimiterFields();

// The port field: its own checks as the user types and when it loses the focus.
class CPortEdit : public CNumEdit {
public:
  using CNumEdit::CNumEdit;

protected:
  void OnUpdate() override;
  void OnKillFocus(QWidget* newFocus) override;
};

class CAdv_Seting : public CDialogWindow {
public:
  // The fields Return, Tab and the Left and Right keys walk, in order.
  static const CFocusRing& EditRing();
  // The field after (key VK_RIGHT) or before (VK_LEFT) `id` in the ring; an
  // id outside the ring counts as the first field.
  static int RingNeighbour(int id, UINT key);

  explicit CAdv_Seting(QWidget* parent = nullptr);
  ~CAdv_Seting() override;

  // The view's services, which send at once (null: nothing is sent).
  void SetViewServices(IViewServices* services) { m_pServices = services; }
  void SetKTVData(CKTV_Data* data) { m_pKTVData = data; }

  // ---- Calls from the view while the dialog is open.
  void RefreshFromDevice();
  void UpdateSourceBitmaps();
  void EnableFactoryReset(BOOL enable);
  void RefreshIpPort();

  // ---- Actions (the controls' handlers; tests may call them).
  void SelectChannel(int output);
  void SelectSource(int source);
  void OnSourceButton();
  void ApplyAddress();
  int GetSelectedOutput() const { return m_nSel; }
  int GetPortValue() const { return m_nPort; }
  const std::string& LinkText() const { return m_strLink; }
  const std::string& EditText() const { return m_strEdit; }

  // ---- Controls (tests drive them).
  CNumEdit& Edit(int id);
  CNumSpin& Spin(int editId);
  CPortEdit& PortEdit() { return m_port; }
  CIPAddressCtrl& AddressEdit() { return m_ip; }
  CBitButton& ApplyButton() { return m_apply; }
  CBitButton& FactoryResetButton() { return m_wifiReset; }
  CBitButton& SourceButton() { return m_source; }
  CAdv_ComBox& SourceCombo() { return m_sourceCombo; }
  CBitButton& OtherCurvesButton() { return m_showCurves; }
  CBitButton& CloseButton() { return m_close; }
  CListCtrlCl& OutputList() { return m_list; }
  // The list's ground and the ground of a linked output's mark.
  static COLORREF ListGround();
  static COLORREF LinkGround();
  CCOM_EXT_LIMStatic& Curve() { return m_curve; }
  CFontStatic& Description() { return m_description; }
  QMenu* SourceMenu() const;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // The port field's checks.
  void OnPortChange();
  void OnPortKillFocus();

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  // Neither Return nor Escape closes the dialog: only Close and the close box.
  void OnOK() override {}
  void paintEvent(QPaintEvent* event) override;

private:
  struct FieldPair {
    CNumEdit* edit;
    CNumSpin* spin;
  };
  void ConfigureFields();
  void ConfigureList();
  void ConfigureCurve();
  void StyleControls();
  void SetBitmaps();
  void FillChannelMap();
  void LoadSettings();
  void SetListTexts();
  // Marks of `output` and its linked outputs: set (Edit, Link in red) or cleared (grey).
  void MarkChannel(int output, bool set);
  void ReadLimiter();
  // Shows a device value in a field, held to the field's range.
  static void ShowInField(CNumSpin& spin, int value);

  // Handlers.
  bool OnSystemField(int id);
  bool OnLimiterField(int id);
  void OnAddressChange();
  void EnableApplyForShownAddress();
  void OnListClick(int row);
  void OnOtherCurves();
  void OnEditMove(int id, UINT key);
  void OnCtrlMouseMove(int id);
  void FocusRingEdit(int id);
  void MakeLimiterThresholdsInactive();

  IViewServices* m_pServices = nullptr;
  CKTV_Data* m_pKTVData = nullptr;
  CKTV_OutData* m_pOut = nullptr;

  CFontStatic m_description;
  CBitButton m_showCurves;
  CAdv_ComBox m_sourceCombo;
  std::array<CNumEdit, 5> m_sysEdit;
  std::array<CNumSpin, 5> m_sysSpin;
  std::array<CNumEdit, 4> m_limEdit;
  std::array<CNumSpin, 4> m_limSpin;
  CBitButton m_wifiReset;
  CBitButton m_apply;
  CBitButton m_close;
  CBitButton m_source;
  CCOM_EXT_LIMStatic m_curve;
  CListCtrlCl m_list;
  CIPAddressCtrl m_ip;
  CPortEdit m_port;
  int m_nPort = 10;

  std::string m_strLink;
  std::string m_strEdit;
  std::unique_ptr<QMenu> m_pSourceMenu;
  std::string m_strDescription;

  int m_nSel = 0;
  int m_nLimThreshold = 0;
  int m_nLimAttack = 0;
  int m_nLimReleaseMs = 0;
};
