// The advanced settings' set-up, language, list of outputs, keyboard and the
// routing of its notices. The fields' handlers are in Adv_SetingFields.cpp.
#include "shell/Adv_Seting.h"

#include "controls/BitmapDraw.h"
#include "controls/ChangeNotice.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/KTV_OutData.h"
#include "model/ShellGlobals.h"
#include "model/SpeakerRoles.h"
#include "platform/qt/ImageGenerator.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/ResourceScript.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"
#include "shell/IViewServices.h"
#include "shell/SharedObjects.h"
#include "shell/TransferCover.h"
#include "model/LangText.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QPainter>

namespace {

// Background image ids. OnInitDialog sizes the dialog from the Chinese one, and paintEvent draws
// the one for the current language.
constexpr UINT kBackgroundEn = 788;
constexpr UINT kBackgroundCn = 789;
// Bases of the role-name strings: role r is string 6200 + r in English and 6300 + r in Chinese.
constexpr int kRoleNameEn = 6200;
constexpr int kRoleNameCn = 6300;
constexpr int kListRowHeight = 18;
constexpr COLORREF kListText = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kListTextBack = RGB(0xF7, 0xF7, 0xFF);
constexpr int kDescriptionSize = 15;

struct ColumnTitle {
  int width;
  const char* chinese;
  const char* english;
};
// Widths and titles in list order; InsertColumn numbers them 0 to 3, and the last column has no
// title.
constexpr ColumnTitle kColumns[] = {
    {58, "通道", "Channel"}, {100, "通道设置", "Channel Map"}, {36, "编辑", "Edit"}, {36, "", ""}};

// Images of a button by language: normal, hover, pressed, the checked three,
// and the two disabled ones (0: none).
struct ButtonLook {
  // Passed to SetBitmaps in this order. A 0 in disabled[0] skips SetDisabledBitmaps.
  UINT images[6];
  UINT disabled[2];
};

const char* const kDescriptionCn = "说明:\n        设置输出回声场点是否同时显示EQ频响曲线。";
const char* const kDescriptionEn =
    "Description:\n        Set the output echo sites also show whether EQ response curve.";

}  // namespace

// Built on the first call; the id order is the order RingNeighbour steps through.
const CFocusRing& CAdv_Seting::EditRing() {
  static const CFocusRing ring({IDC_ADV_LEVEL_A, IDC_ADV_LEVEL_B, IDC_ADV_TIME_A, IDC_ADV_TIME_B, IDC_ADV_THRESHOLD,
                                IDC_ADV_PORT, IDC_ADV_LIM_ATTACK, IDC_ADV_LIM_RELEASE, IDC_ADV_LIM_THRESHOLD,
                                IDC_ADV_LIM_VOLTS});
  return ring;
}

// Every field of the ring is always a stop.
int CAdv_Seting::RingNeighbour(int id, UINT key) {
  // Any key other than VK_LEFT steps forward.
  return EditRing().Step(id, key != VK_LEFT, [](int) { return true; });
}

CAdv_Seting::CAdv_Seting(QWidget* parent) : CDialogWindow(IDD_ADV_SETING, parent), m_port(nullptr, IDC_ADV_PORT) {
  setFocusPolicy(Qt::StrongFocus);
}

CAdv_Seting::~CAdv_Seting() {
  // Clears the global only while it still names this dialog, so a dialog registered later keeps
  // its pointer.
  if (g_pAdvDlg == this) g_pAdvDlg = nullptr;
}

void CAdv_Seting::DoDataExchange() {
  BindControl(IDC_ADV_DESCRIPTION, m_description);
  BindControl(IDC_ADV_OTHER_CURVES, m_showCurves);
  BindControl(IDC_ADV_SOURCE_COMBO, m_sourceCombo);
  // Each edit and its spin come from the same SystemFields entry, so the two arrays are bound
  // pairwise.
  for (size_t i = 0; i < m_sysEdit.size(); ++i) {
    BindControl(SystemFields()[i].edit, m_sysEdit[i]);
    BindControl(SystemFields()[i].spin, m_sysSpin[i]);
  }
  for (size_t i = 0; i < m_limEdit.size(); ++i) {
    BindControl(LimiterFields()[i].edit, m_limEdit[i]);
    BindControl(LimiterFields()[i].spin, m_limSpin[i]);
  }
  BindControl(IDC_ADV_WIFI_RESET, m_wifiReset);
  BindControl(IDC_ADV_APPLY, m_apply);
  BindControl(IDCANCEL, m_close);
  BindControl(IDC_ADV_SOURCE, m_source);
  BindControl(IDC_ADV_CURVE, m_curve);
  BindControl(IDC_ADV_OUTPUTS, m_list);
  BindControl(IDC_ADV_ADDRESS, m_ip);
  BindControl(IDC_ADV_PORT, m_port);
}

BOOL CAdv_Seting::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  // Registered before the set-up calls below run.
  g_pAdvDlg = this;
  const QSize background = CImageStore::Instance().Size(kBackgroundCn);
  // Both languages take the Chinese background's size. If that image is missing or empty, the size
  // is left as it is.
  if (background.isValid() && !background.isEmpty()) setFixedSize(background);
  ConfigureFields();
  ConfigureList();
  ConfigureCurve();
  StyleControls();
  // Wi-Fi reset starts enabled only while online editing is on; EnableFactoryReset changes it
  // later.
  m_wifiReset.EnableWindow(g_bOnlineEdit.load() ? TRUE : FALSE);
  // Inserts the columns, so it must run before the rows below are inserted and filled.
  SetListTexts();
  m_strDescription = LangText(Zh(kDescriptionCn), En(kDescriptionEn));
  m_description.SetTextParams(m_strDescription, kDescriptionSize, RefFromColor(CImageGenerator::Text()), 0);
  m_description.SetWordWrap(TRUE);
  // One row per output, CH1 to CH8.
  for (int i = 0; i < OUT_CHANNEL_COUNT; ++i) m_list.InsertItem(i, "CH" + std::to_string(i + 1));
  m_pSourceMenu.reset(CreateMenuFromTemplate(IDR_SOURCE_MENU, g_bChinese != 0));
  // Passing -1 selects row 0 without unmarking a previous row, since no row is marked yet.
  SelectChannel(-1);
  SetBitmaps();
  // Writes into the rows inserted above, so it comes after them.
  FillChannelMap();
  LoadSettings();
  return TRUE;
}

// ---- Set-up -----------------------------------------------------------------------

void CAdv_Seting::ConfigureFields() {
  for (size_t i = 0; i < m_sysEdit.size(); ++i) SetUpNumField(m_sysEdit[i], m_sysSpin[i], SystemFields()[i].format);
  for (size_t i = 0; i < m_limEdit.size(); ++i) {
    SetUpNumField(m_limEdit[i], m_limSpin[i], LimiterFields()[i].format);
    m_limEdit[i].setFont(g_fontArial14A);
  }
  // Ports 1 to 65535 fit in five digits.
  m_port.LimitText(5);
  m_port.SetMode(CNumValue::kScaledWhole);
  m_port.SetScale(1.0);
  m_port.SetRange(1, 65535);
}

// The address field and the source list in the program's dark look.
void CAdv_Seting::StyleControls() {
  StyleLinkDialogEdit(m_ip);
  const QColor panel = CImageGenerator::Panel();
  const QColor text = CImageGenerator::Text();
  m_sourceCombo.ComboBox()->setStyleSheet(
      QString("QComboBox { background: %1; color: %2; border: 1px solid #3a414c; border-radius: 3px; }")
          .arg(panel.name(), text.name()));
}

// A grey and a red dark enough for the list's white text to read at more
// than 4.5:1.
COLORREF CAdv_Seting::ListGround() { return RGB(0x5A, 0x5A, 0x5A); }
COLORREF CAdv_Seting::LinkGround() { return RGB(0xC0, 0, 0); }

void CAdv_Seting::ConfigureList() {
  m_list.SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_FULLROWSELECT);
  m_list.SetRowHeight(kListRowHeight);
  m_list.SetBkColor(ListGround());
  m_list.SetTextColor(kListText);
  m_list.SetTextBkColor(kListTextBack);
  m_list.SetFonts(g_fontSong12, g_fontArial14C);
}

void CAdv_Seting::ConfigureCurve() {
  m_curve.RecalcLayout();
  m_curve.SetScaleMode(3);
  m_curve.SetLimitBuddies(&m_limSpin[0], &m_limEdit[0]);
  m_curve.SetLimitBuddies2(&m_limSpin[1], &m_limEdit[1]);
  // The lambda captures this, so m_pServices is read each time the curve asks, not at set-up.
  m_curve.SetEditGate([this] { return MayEditChannel(m_pServices); });
  // The pointer is handed over as it stands at set-up.
  m_curve.SetKTVData(m_pKTVData);
}

void CAdv_Seting::SetListTexts() {
  const bool chinese = g_bChinese != 0;
  m_strLink = LangText(chinese, Zh("联调"), En("Link"));
  m_strEdit = LangText(chinese, Zh("编辑"), En("Edit"));
  int column = 0;
  for (const ColumnTitle& c : kColumns) {
    m_list.InsertColumn(column++, LangText(chinese, Zh(c.chinese), En(c.english)), LVCFMT_CENTER, c.width);
  }
}

void CAdv_Seting::SetBitmaps() {
  const bool chinese = g_bChinese != 0;
  const auto apply = [](CBitButton& button, const ButtonLook& look) {
    const UINT* i = look.images;
    button.SetBitmaps(i[0], i[1], i[2], i[3], i[4], i[5]);
    if (look.disabled[0]) button.SetDisabledBitmaps(look.disabled[0], look.disabled[1]);
  };
  // The English apply look and both close looks pass 0 for the three checked images. Only apply
  // and Wi-Fi reset get disabled images.
  apply(m_showCurves, chinese ? ButtonLook{{706, 706, 707, 707, 707, 706}, {0, 0}}
                              : ButtonLook{{704, 704, 705, 705, 705, 704}, {0, 0}});
  apply(m_apply, chinese ? ButtonLook{{7204, 7205, 7206, 7204, 7205, 7206}, {7207, 7207}}
                         : ButtonLook{{7200, 7201, 7202, 0, 0, 0}, {7203, 7203}});
  apply(m_wifiReset, chinese ? ButtonLook{{7214, 7215, 7216, 7216, 7216, 7216}, {7217, 7217}}
                             : ButtonLook{{7210, 7211, 7212, 7212, 7212, 7212}, {7213, 7213}});
  apply(m_close, chinese ? ButtonLook{{793, 795, 794, 0, 0, 0}, {0, 0}} : ButtonLook{{790, 792, 791, 0, 0, 0}, {0, 0}});
  setWindowTitle(QString::fromStdString(LangText(chinese, Zh("高级"), En("Advanced Setting"))));
  // The source button's images depend on the language too, so they are set here as well.
  UpdateSourceBitmaps();
}

void CAdv_Seting::UpdateSourceBitmaps() {
  // Clamped so the image id stays inside its language's range even for a source outside the table.
  const int source = std::clamp(g_InputSourceTable.GetCurrentSource(), 0, INPUT_SOURCE_COUNT - 1);
  const bool chinese = g_bChinese != 0;
  const UINT normal = static_cast<UINT>((chinese ? 3200 : 3220) + source);
  const UINT hover = static_cast<UINT>((chinese ? 3210 : 3230) + source);
  // Example: Chinese with source 2 gives normal 3202 and hover 3212; the hover image also serves
  // as the pressed one.
  m_source.SetBitmaps(normal, hover, hover);
}

void CAdv_Seting::FillChannelMap() {
  const bool chinese = g_bChinese != 0;
  for (int output = 0; output < OUT_CHANNEL_COUNT; ++output) {
    const int role = SpkRoleOf(output);
    // An invalid role gets an empty cell with no string lookup. Example: English role 3 loads
    // string 6203.
    const std::string name = IsValidRole(role) ? CResourceScript::Instance().LoadString(
                                                     (chinese ? kRoleNameCn : kRoleNameEn) + role, chinese)
                                               : std::string();
    m_list.SetItemText(output, ADV_COLUMN_ROLE, name);
  }
}

// ---- The list of outputs ------------------------------------------------------------

void CAdv_Seting::MarkChannel(int output, bool set) {
  // Rows outside the eight outputs are ignored.
  if (output < 0 || output >= OUT_CHANNEL_COUNT) return;
  m_list.SetItemText(output, ADV_COLUMN_EDIT, set ? m_strEdit : "");
  // Unmarking clears this row's link cell too; marking leaves it alone, since the row itself is
  // not shown as linked.
  if (!set) m_list.SetItemText(output, ADV_COLUMN_LINK, "");
  // Without L/R linking only the output itself is marked.
  if (!g_bLinkLR) return;
  for (int other = 0; other < OUT_CHANNEL_COUNT; ++other) {
    // Other outputs in the same link group get the edit text, the link text and the red ground,
    // and unmarking gives them back the grey. SetItemBkColor takes the column first, then the row.
    if (other == output || g_nOutLinkGroup[other] != g_nOutLinkGroup[output]) continue;
    m_list.SetItemText(other, ADV_COLUMN_EDIT, set ? m_strEdit : "");
    m_list.SetItemText(other, ADV_COLUMN_LINK, set ? m_strLink : "");
    m_list.SetItemBkColor(ADV_COLUMN_LINK, other, set ? LinkGround() : ListGround());
  }
}

void CAdv_Seting::SelectChannel(int output) {
  // A negative output resets to row 0 without unmarking. Otherwise the old row is unmarked first,
  // and a row past the end is clamped, so 9 becomes 7.
  if (output < 0) {
    m_nSel = 0;
  } else {
    MarkChannel(m_nSel, false);
    m_nSel = std::min(output, OUT_CHANNEL_COUNT - 1);
  }
  MarkChannel(m_nSel, true);
  m_list.SetItemState(m_nSel, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  m_list.EnsureVisible(m_nSel, FALSE);
  m_list.update();
  // Runs after every selection change.
  ReadLimiter();
}

void CAdv_Seting::OnListClick(int row) {
  // A click on empty space (row -1) or on the selected row keeps the selection, but the limiter
  // thresholds are still made inactive.
  if (row >= 0 && row != m_nSel) SelectChannel(row);
  MakeLimiterThresholdsInactive();
}

// ---- Calls from the view ----------------------------------------------------------

void CAdv_Seting::EnableFactoryReset(BOOL enable) { m_wifiReset.EnableWindow(enable); }

// ---- Messages ---------------------------------------------------------------------

LRESULT CAdv_Seting::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_NOTIFY: {
      const auto* notice = reinterpret_cast<const NMHDR*>(lParam);
      if (!notice) break;
      if (notice->idFrom == IDC_ADV_OUTPUTS && notice->code == NM_CLICK) {
        // The notice is read as NMITEMACTIVATE only for the list's click, which carries iItem.
        OnListClick(reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem);
        return 0;
      }
      if (notice->idFrom == IDC_ADV_ADDRESS && notice->code == IPN_FIELDCHANGED) {
        OnAddressChange();
        return 0;
      }
      break;
    }
    // wParam carries the field id and lParam the key.
    case WM_EDIT_MOVE: OnEditMove(static_cast<int>(wParam), static_cast<UINT>(lParam)); return 0;
    case WM_CTRL_MOUSEMOVE: OnCtrlMouseMove(static_cast<int>(lParam)); return 0;
    case WM_SLIDER_MOVING:
    // Slider moves are answered with 1 and do not reach the base handler.
    case WM_SLIDER_MOVED: return 1;
    default: break;
  }
  return CDialogWindow::OnMessage(msg, wParam, lParam);
}

bool CAdv_Seting::OnCommand(int id, UINT code) {
  if (id >= static_cast<int>(ID_SOURCE_FIRST) && id <= static_cast<int>(ID_SOURCE_LAST)) {
    // Menu ids map to source indexes counted from ID_SOURCE_FIRST.
    SelectSource(id - static_cast<int>(ID_SOURCE_FIRST));
    return true;
  }
  // Port notices are consumed whatever their code, but only change and focus loss act on them.
  if (id == IDC_ADV_PORT) {
    if (code == EN_CHANGE) OnPortChange();
    if (code == EN_KILLFOCUS) OnPortKillFocus();
    return true;
  }
  switch (id) {
    case IDC_ADV_SOURCE: OnSourceButton(); return true;
    case IDC_ADV_APPLY: ApplyAddress(); return true;
    case IDC_ADV_WIFI_RESET:
      // Sends the Wi-Fi reset item with value 0. Without services the click does nothing.
      if (m_pServices) m_pServices->SendSystemItem(SYS_SUB_WIFI_RESET, 0);
      return true;
    case IDC_ADV_OTHER_CURVES: OnOtherCurves(); return true;
    default: break;
  }
  // The field handlers run only after the fixed ids; ids none of them claims go to the base.
  if (OnSystemField(id) || OnLimiterField(id)) return true;
  return CDialogWindow::OnCommand(id, code);
}

BOOL CAdv_Seting::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message != WM_KEYDOWN) return CDialogWindow::PreTranslateMessage(pMsg);
  const UINT key = static_cast<UINT>(pMsg->wParam);
  // Escape moves focus to the dialog itself and is swallowed instead of reaching the base handler.
  if (key == VK_ESCAPE) {
    SetFocus();
    return TRUE;
  }
  if (key != VK_RETURN && key != VK_TAB) return CDialogWindow::PreTranslateMessage(pMsg);
  const CNumEdit* field = nullptr;
  // Walks up from the focused widget so that focus on a field's child still finds the number
  // field.
  for (QWidget* w = QApplication::focusWidget(); w && w != this && !field; w = w->parentWidget()) {
    field = dynamic_cast<const CNumEdit*>(w);
  }
  if (field) {
    // Enter or Tab from the threshold field goes to the address field. From the address field it
    // goes to the threshold's ring neighbour, so the address sits between threshold and port in
    // this order though it is not in the ring.
    if (field->GetDlgCtrlID() == IDC_ADV_THRESHOLD) {
      m_ip.SetFocus();
    } else {
      Send(WM_EDIT_MOVE, static_cast<WPARAM>(field->GetDlgCtrlID()), VK_RIGHT);
    }
  } else if (m_ip.isAncestorOf(QApplication::focusWidget())) {
    Send(WM_EDIT_MOVE, IDC_ADV_THRESHOLD, VK_RIGHT);
  } else {
    // With focus outside every field, the chain starts at the first ring field.
    FocusRingEdit(IDC_ADV_LEVEL_A);
  }
  // Every Enter and Tab is swallowed here, so the base never sees them.
  return TRUE;
}

void CAdv_Seting::OnEditMove(int id, UINT key) {
  // Only left and right move focus.
  if (key != VK_LEFT && key != VK_RIGHT) return;
  FocusRingEdit(RingNeighbour(id, key));
}

// An id outside the ring focuses the ring's first field.
void CAdv_Seting::OnCtrlMouseMove(int id) { FocusRingEdit(EditRing().Contains(id) ? id : EditRing().Ids().front()); }

void CAdv_Seting::FocusRingEdit(int id) {
  // Ids with no child window are ignored.
  if (CWindow* field = GetDlgItem(id)) field->SetFocus();
}

void CAdv_Seting::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Drawn unscaled at 0,0, while the fixed size came from the Chinese image.
  painter.drawPixmap(0, 0, CImageStore::Instance().Bitmap(g_bChinese ? kBackgroundCn : kBackgroundEn));
}
