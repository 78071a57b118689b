// The advanced settings' values: the system fields, the limiter of the
// selected output, the input source, the device address and port, and the
// other-curves switch, loaded from the model and written back on an edit.
#include "shell/Adv_Seting.h"

#include "link/ConnectGlobals.h"
#include "link/DeviceAddress.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/IShellServices.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "protocol/WireFrame.h"
#include "shell/QRB517App.h"
#include "shell/IViewServices.h"
#include "model/LangText.h"

#include <QLineEdit>
#include <QMenu>
#include <QRegularExpressionValidator>

namespace {

constexpr int kPortMax = 65535;
constexpr int kPortMin = 1;
constexpr int kSourceCount = 7;
constexpr int kSourceNone = 6;
constexpr int kPopupGap = 2;

const char* const kPortRangeCn = "请输入 1 到 65535 之间的整数。";
const char* const kPortRangeEn = "Please enter an integer between 1 and 65535.";

// Source popup items whose texts follow the language (the others keep the menu's).
struct SourceText {
  UINT id;
  const char* chinese;
  const char* english;
};
constexpr SourceText kSourceTexts[] = {
    {174, "数字", "S/PDIF"}, {175, "高电平", "Hi.Level"}, {176, "蓝牙", "Phone"}, {180, "关闭", "OFF"}};

// The port as typed: its leading digits (0 for none), at most 6 of them read.
int TypedPort(const std::string& text) {
  int value = 0;
  for (size_t i = 0; i < text.size() && i < 6 && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10 + (text[i] - '0');
  return value;
}

}  // namespace

const std::array<AdvField, 5>& SystemFields() {
  static const std::array<AdvField, 5> fields = {{
      {IDC_ADV_LEVEL_A, IDC_ADV_LEVEL_A_SPIN, {26, 0, 120, 1.0, 120.0, "", 8}, 5, false},
      {IDC_ADV_LEVEL_B, IDC_ADV_LEVEL_B_SPIN, {26, 0, 120, 1.0, 120.0, "dB", 8}, 6, false},
      {IDC_ADV_TIME_A, IDC_ADV_TIME_A_SPIN, {20, 2, 30, 1.0, 1.0, "s", 6}, 7, false},
      {IDC_ADV_TIME_B, IDC_ADV_TIME_B_SPIN, {14, 0, 100, 0.01, 100.0, "s", 6}, 10, true},
      {IDC_ADV_THRESHOLD, IDC_ADV_THRESHOLD_SPIN, {23, 0, 100, 1.0, 120.0, "dBu", 8}, 11, true},
  }};
  return fields;
}

const std::array<AdvField, 4>& LimiterFields() {
  static const std::array<AdvField, 4> fields = {{
      {IDC_ADV_LIM_THRESHOLD, IDC_ADV_LIM_THRESHOLD_SPIN, {30, 0, 420, 0.1, 30.0, "", 7}, -1, false},
      {IDC_ADV_LIM_VOLTS, IDC_ADV_LIM_VOLTS_SPIN, {32, 0, 420, 0.1, 30.0}, -1, false},
      {IDC_ADV_LIM_ATTACK, IDC_ADV_LIM_ATTACK_SPIN, {5, 0, 206, 0.0, 0.0, "", 7}, -1, false},
      {IDC_ADV_LIM_RELEASE, IDC_ADV_LIM_RELEASE_SPIN, {6, 50, 5000, 0.0, 0.0, "ms", 7}, -1, false},
  }};
  return fields;
}

// ---- The port field ---------------------------------------------------------------

void CPortEdit::OnUpdate() {
  CNumEdit::OnUpdate();
  NotifyParent(EN_CHANGE);
}

void CPortEdit::OnKillFocus(QWidget* newFocus) {
  // The lower bound first, so the field reads a port it can keep.
  NotifyParent(EN_KILLFOCUS);
  CNumEdit::OnKillFocus(newFocus);
}

void CAdv_Seting::OnPortChange() {
  if (TypedPort(m_port.GetWindowText()) > kPortMax) {
    m_port.SetWindowText(std::to_string(kPortMax));
    m_port.SetSel(6, 6);
  }
  EnableApplyForShownAddress();
}

void CAdv_Seting::OnPortKillFocus() {
  if (TypedPort(m_port.GetWindowText()) >= kPortMin) return;
  m_port.SetWindowText(std::to_string(kPortMin));
  m_port.SetSel(1, 1);
  EnableApplyForShownAddress();
}

void CAdv_Seting::OnAddressChange() {
  EnableApplyForShownAddress();
  MakeLimiterThresholdsInactive();
}

// Apply is offered exactly while the fields show an address or port other
// than the one in use.
void CAdv_Seting::EnableApplyForShownAddress() {
  const bool changed = TypedPort(m_port.GetWindowText()) != m_nPort || m_ip.GetAddress() != GetDeviceIP();
  m_apply.EnableWindow(changed ? TRUE : FALSE);
}

// The address reaches the link only as a checked dotted IPv4 address (it is
// later pinged and connected to), the port only within 1-65535; either
// refusal is said and keeps the dialog open.
void CAdv_Seting::ApplyAddress() {
  const std::optional<int> port = ParseDevicePort(m_port.GetWindowText());
  if (!port) {
    AppMessageBox(LangText(Zh(kPortRangeCn), En(kPortRangeEn)), MB_OK | MB_ICONWARNING, LangWarningCode());
    m_port.SetFocus();
    return;
  }
  const std::string address = m_ip.GetAddress();
  if (!IsUsableDeviceIp(address)) {
    AppMessageBox(DeviceAddressErrorText(DeviceAddressError::Address, g_bChinese != 0), MB_OK | MB_ICONWARNING,
                  LangWarningCode());
    m_ip.SetFocus();
    return;
  }
  m_nPort = *port;
  SetDeviceAddress(address, m_nPort);
  m_apply.EnableWindow(FALSE);
}

void CAdv_Seting::RefreshIpPort() {
  m_ip.SetAddress(GetDeviceIP());
  m_apply.EnableWindow(FALSE);
  m_nPort = GetDevicePort();
  m_port.SetValue(m_nPort);
}

// ---- Loading ----------------------------------------------------------------------

void CAdv_Seting::ShowInField(CNumSpin& spin, int value) {
  int lower = 0;
  int upper = 0;
  spin.GetRange32(lower, upper);
  spin.SetPos(std::clamp(value, lower, upper));
}

void CAdv_Seting::LoadSettings() {
  UpdateSourceBitmaps();
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    for (size_t i = 0; i < m_sysSpin.size(); ++i) ShowInField(m_sysSpin[i], g_SysData[SystemFields()[i].sysByte]);
  }
  m_port.LineEdit()->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,5}"), m_port.LineEdit()));
  RefreshIpPort();
  m_showCurves.SetCheck(g_bShowOtherCurves ? TRUE : FALSE);
}

// Every field shows what the device now holds (level A from byte 5, where
// its edits go), so no field keeps a value that an edit could send back.
void CAdv_Seting::RefreshFromDevice() {
  UpdateSourceBitmaps();
  bool levelAEditable = false;
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    levelAEditable = g_SysData[SYS_INPUT_FLAG] != 0;
    for (size_t i = 0; i < m_sysSpin.size(); ++i) ShowInField(m_sysSpin[i], g_SysData[SystemFields()[i].sysByte]);
  }
  m_sysEdit[0].EnableEdit(levelAEditable ? TRUE : FALSE);
  m_sysSpin[0].EnableWindow(levelAEditable ? TRUE : FALSE);
  RefreshIpPort();
  m_list.SetItemState(m_nSel, 0, LVIS_SELECTED);
  for (int row = 0; row < OUT_CHANNEL_COUNT; ++row) {
    m_list.SetItemText(row, ADV_COLUMN_EDIT, "");
    m_list.SetItemText(row, ADV_COLUMN_LINK, "");
    m_list.SetItemBkColor(ADV_COLUMN_LINK, row, ListGround());
  }
  SelectChannel(-1);
  FillChannelMap();
  update();
}

void CAdv_Seting::ReadLimiter() {
  m_pOut = m_pKTVData ? m_pKTVData->GetOutData(m_nSel) : nullptr;
  if (!m_pOut) return;
  m_nLimThreshold = m_pOut->GetLimThreshold();
  m_nLimAttack = m_pOut->GetLimAttack();
  // The release field shows milliseconds, as the limiter page does.
  m_nLimReleaseMs = CKTV_OutData::ReleaseCodeToMs(m_pOut->GetLimRelease());
  ShowInField(m_limSpin[0], m_nLimThreshold);
  ShowInField(m_limSpin[1], m_nLimThreshold);
  ShowInField(m_limSpin[2], m_nLimAttack);
  ShowInField(m_limSpin[3], m_nLimReleaseMs);
  m_curve.SelectChannel(m_nSel);
}

// ---- Edits ------------------------------------------------------------------------

bool CAdv_Seting::OnSystemField(int id) {
  for (size_t i = 0; i < m_sysEdit.size(); ++i) {
    const AdvField& field = SystemFields()[i];
    if (id != field.edit && id != field.spin) continue;
    const BYTE value = static_cast<BYTE>(m_sysSpin[i].GetPos());
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      // A click into a field or a value typed back unchanged sends nothing
      // (a byte outside the field's range shows as the nearest end).
      if (std::clamp<int>(g_SysData[field.sysByte], field.format.min, field.format.max) == value) return true;
    }
    // The door first, the byte after: a refused edit leaves the byte, and
    // the field shows it again.
    const UserSend action = field.sentAsMasterItem ? UserSend::MasterLevel : UserSend::InputMode;
    if (IsRefused(AskPageDoor(m_pServices, action))) {
      CCriticalSectionGuard guard(g_csSendQueue);
      ShowInField(m_sysSpin[i], g_SysData[field.sysByte]);
      return true;
    }
    {
      CCriticalSectionGuard guard(g_csSendQueue);
      g_SysData[field.sysByte] = value;
      if (field.sysByte == 11) g_SysData[SYS_BYTE11_COPY] = value;
    }
    if (!m_pServices) return true;
    if (field.sentAsMasterItem) {
      m_pServices->SetMasterPending(TRUE);
    } else {
      m_pServices->SetModePending(TRUE);
    }
    return true;
  }
  return false;
}

bool CAdv_Seting::OnLimiterField(int id) {
  const auto is = [id](size_t i) { return id == LimiterFields()[i].edit || id == LimiterFields()[i].spin; };
  size_t field = 0;
  while (field < m_limEdit.size() && !is(field)) ++field;
  if (field == m_limEdit.size()) return false;
  if (!m_pOut) return true;
  const int value = m_limSpin[field].GetPos();
  const NumFieldFormat& format = LimiterFields()[field].format;
  const int shown = field < 2 ? m_nLimThreshold : (field == 2 ? m_nLimAttack : m_nLimReleaseMs);
  // A click or a value typed back unchanged sends nothing.
  if (std::clamp(shown, format.min, format.max) == value) return true;
  // Refused by the door, the fields and the curve show the output's limiter again.
  if (!MayEditChannel(m_pServices)) {
    ReadLimiter();
    return true;
  }
  switch (field) {
    case 0:
    case 1: {
      // The two displays of the threshold show the same value.
      const size_t other = field == 0 ? 1 : 0;
      ShowInField(m_limSpin[other], value);
      m_limEdit[other].SetActive(FALSE);
      m_nLimThreshold = value;
      m_pOut->SetLimThreshold(static_cast<short>(value));
      m_curve.Refresh();
      break;
    }
    case 2:
      m_nLimAttack = value;
      m_pOut->SetLimAttack(static_cast<short>(value));
      MakeLimiterThresholdsInactive();
      break;
    default:
      m_nLimReleaseMs = value;
      m_pOut->SetLimRelease(static_cast<short>(CKTV_OutData::ReleaseMsToCode(value)));
      MakeLimiterThresholdsInactive();
      break;
  }
  return true;
}

void CAdv_Seting::MakeLimiterThresholdsInactive() {
  m_limEdit[0].SetActive(FALSE);
  m_limEdit[1].SetActive(FALSE);
}

void CAdv_Seting::OnOtherCurves() {
  g_bShowOtherCurves = m_showCurves.GetCheck() ? FALSE : TRUE;
  m_showCurves.SetCheck(g_bShowOtherCurves);
  if (m_pServices) m_pServices->SaveLineSetting();
}

// ---- The input source ---------------------------------------------------------------

QMenu* CAdv_Seting::SourceMenu() const { return m_pSourceMenu ? GetSubMenu(*m_pSourceMenu, 0) : nullptr; }

void CAdv_Seting::OnSourceButton() {
  QMenu* menu = SourceMenu();
  if (!menu) return;
  const bool chinese = g_bChinese != 0;
  for (const SourceText& text : kSourceTexts) {
    SetMenuItemText(*menu, text.id, MF_BYCOMMAND, LangText(chinese, Zh(text.chinese), En(text.english)));
  }
  for (int source = 0; source < kSourceCount; ++source) {
    const UINT state = g_InputSourceTable.IsAvailable(source) ? MF_ENABLED : MF_GRAYED;
    EnableMenuItem(*menu, static_cast<UINT>(source), MF_BYPOSITION | state);
  }
  const QPoint at = m_source.mapToGlobal(QPoint(0, m_source.height() + kPopupGap));
  TrackPopupMenu(*menu, at, this, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
}

void CAdv_Seting::SelectSource(int source) {
  if (source < 0 || source >= kSourceCount || source == g_InputSourceTable.GetCurrentSource()) return;
  g_InputSourceTable.SetCurrentSource(source);
  {
    CCriticalSectionGuard guard(g_csSendQueue);
    g_SysData[SYS_INPUT_SOURCE] = source < kSourceNone ? static_cast<BYTE>(source) : SYS_SOURCE_NONE;
  }
  UpdateSourceBitmaps();
  if (!m_pServices) return;
  m_pServices->SendSystemItem(SYS_SUB_BLOCK_A, 0);
  m_pServices->RefreshInputSource();
}

// ---- Controls by id -----------------------------------------------------------------

CNumEdit& CAdv_Seting::Edit(int id) {
  if (id == IDC_ADV_PORT) return m_port;
  for (size_t i = 0; i < m_sysEdit.size(); ++i) {
    if (SystemFields()[i].edit == id) return m_sysEdit[i];
  }
  for (size_t i = 0; i < m_limEdit.size(); ++i) {
    if (LimiterFields()[i].edit == id) return m_limEdit[i];
  }
  throw std::out_of_range("no numeric field " + std::to_string(id));
}

CNumSpin& CAdv_Seting::Spin(int editId) {
  for (size_t i = 0; i < m_sysEdit.size(); ++i) {
    if (SystemFields()[i].edit == editId) return m_sysSpin[i];
  }
  for (size_t i = 0; i < m_limEdit.size(); ++i) {
    if (LimiterFields()[i].edit == editId) return m_limSpin[i];
  }
  throw std::out_of_range("no spin for field " + std::to_string(editId));
}
