/*
 * Runs one output strip. It binds seven controls, gives them their images and number format, shows
 * its output's on, phase and gain from the model, and writes the user's edits back through that
 * output's setters. Each edit first asks MayEdit; a refused edit redraws the control from the
 * model instead. Selection, a new role and a paste can touch other strips or the page, so they are
 * posted to the host's parent window and not done here. The role menu is built from a snapshot of
 * the shared role-state bytes taken as if this output held no role. The copy source is a shared
 * object, so any strip can paste what another strip copied.
 */
#include "pages/OutRoute_Dlg.h"

#include "controls/NumFieldFormat.h"
#include "controls/KeyColourMask.h"
#include "model/DataDefine.h"
#include "model/KTV_Data.h"
#include "model/IShellServices.h"
#include "model/KTV_OutData.h"
#include "model/OutCopySource.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/Edit.h"
#include "platform/qt/InputMessage.h"
#include "platform/qt/ImageStore.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "platform/qt/ResourceScript.h"
#include "shell/QRB517App.h"
#include "shell/SharedObjects.h"
#include "model/LangText.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

#include <cstring>

namespace {

// Role names are string resources numbered from a base plus the role index, with one base per
// language: role 3 loads 6203 in English and 6303 in Chinese.
constexpr int kRoleNameEn = 6200;  // + role
constexpr int kRoleNameCn = 6300;
// Role button texts: light grey, the hover and pressed faces a light orange
// (legible on the darker face), the disabled face a paler grey.
constexpr COLORREF kRoleText = RGB(0xdc, 0xdc, 0xdc);
constexpr COLORREF kRoleTextHover = RGB(0xff, 0xc0, 0x80);
constexpr COLORREF kRoleTextDisabled = RGB(0xd2, 0xd2, 0xd2);

// Read on each call, so after a language switch the next caption, image set or menu text follows
// it.
bool Chinese() { return g_bChinese != 0; }

}  // namespace

COutRoute_Dlg::COutRoute_Dlg() = default;
COutRoute_Dlg::~COutRoute_Dlg() = default;

// The host and index are stored before the window is made. Without a host the strip is created
// with no parent.
BOOL COutRoute_Dlg::Create(IOutputStripHost* host, int output) {
  m_pHost = host;
  m_nIndex = output;
  return CDialogWindow::Create(IDD, host ? &host->StripParent() : nullptr);
}

// Notices go to the host's StripParent through Post, so the page acts on them outside the strip's
// handler. With no host the notice is dropped.
void COutRoute_Dlg::PostToHost(UINT msg, WPARAM wParam, LPARAM lParam) {
  if (m_pHost) m_pHost->StripParent().Post(msg, wParam, lParam);
}

// An invalid role gives an empty string, so the role button shows no caption. The language flag is
// also passed to LoadString.
std::string COutRoute_Dlg::RoleName(int role) {
  if (!IsValidRole(role)) return std::string();
  return CResourceScript::Instance().LoadString(Chinese() ? kRoleNameCn + role : kRoleNameEn + role, Chinese());
}

// Null until SetKTVData has given a model. Every handler that reaches the output checks for this
// and then does nothing.
CKTV_OutData* COutRoute_Dlg::Output() const { return m_pData ? m_pData->GetOutData(m_nIndex) : nullptr; }

// ---- Set-up ------------------------------------------------------------------------------

void COutRoute_Dlg::DoDataExchange() {
  BindControl(IDC_SELECT, m_select);
  BindControl(IDC_ROLE, m_role);
  BindControl(IDC_ON, m_on);
  BindControl(IDC_PHASE, m_phase);
  BindControl(IDC_LEVEL_EDIT, m_level);
  BindControl(IDC_LEVEL_SPIN, m_levelSpin);
  BindControl(IDC_FADER, m_fader);
}

BOOL COutRoute_Dlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  m_bSelected = false;
  m_on.SetBitmaps(529, 530, 531, 526, 527, 528);
  m_on.SetDisabledBitmaps(4376, 4377);
  SetUpNumField(m_level, m_levelSpin, {23, 0, LEVEL_MAX, 0.1, 60.0, "", 6});
  m_level.setFont(g_fontArial14A);
  // The field and the fader are made buddies both ways (see also SetBuddyEdit below), so a change
  // to either shows in the other.
  m_level.SetBuddySlider(&m_fader);
  m_fader.SetChannelBitmaps(539, 539, FALSE, CLR_KEY_FROM_PIXEL, 0, 0);
  m_fader.SetThumbBitmaps(538, 282, TRUE, CLR_KEY_FROM_PIXEL, 0, 0);
  m_fader.SetDisabledThumbBitmap(4410);
  m_fader.SetRange(0, LEVEL_MAX, FALSE);
  // The thumb centred on the slot of the level faders' shared art (the level/delay page's too).
  m_fader.SetMargin(35, 0, 1, 2);
  m_fader.SetBuddyEdit(&m_level);
  // With move notices on, the fader reports WM_SLIDER_MOVING while dragged and WM_SLIDER_MOVED at
  // release; OnMessage routes both to OnFader.
  m_fader.EnableMoveNotify(TRUE);
  m_role.SetBitmaps(594, 595, 596, 596, 596, 596);
  m_role.SetTextColors(kRoleText, kRoleTextHover, kRoleTextHover, kRoleText, kRoleText, kRoleText);
  m_role.SetDisabledBitmaps(641, 641);
  m_role.SetDisabledTextColor(kRoleTextDisabled);
  m_role.SetFonts(&g_fontArial14A, &g_fontArial14A, &g_fontArial14A);
  m_role.SetDisabledFont(&g_fontArial14A);
  m_role.m_bRightInset = TRUE;  // the name keeps clear of the face's arrow
  // The copy menu is loaded once, in the language in force here. OnRButtonDown sets its item texts
  // again each time it opens, so a later language switch still shows.
  m_copyMenu.reset(CreateMenuFromTemplate(IDR_COPY_MENU, Chinese()));
  SetLanguage();
  return TRUE;
}

void COutRoute_Dlg::SetBackgroundBitmaps(UINT normal, UINT hover, UINT /*ignored*/, UINT selected) {
  m_nNormalBitmap = normal;
  m_nHoverBitmap = hover;
  m_nSelectedBitmap = selected;
  update();
}

void COutRoute_Dlg::SetNameBitmaps(UINT first, UINT second) {
  m_anNameBitmaps[0] = first;
  m_anNameBitmaps[1] = second;
}

// Width and height come from the selected image, whatever face is painted at the moment.
int COutRoute_Dlg::GetWidth() const {
  return CImageStore::Instance().Size(static_cast<int>(m_nSelectedBitmap)).width();
}

int COutRoute_Dlg::GetHeight() const {
  return CImageStore::Instance().Size(static_cast<int>(m_nSelectedBitmap)).height();
}

// Two sets of phase images, one per language. SetLanguage calls this, so a switch swaps them.
void COutRoute_Dlg::SetPhaseImages() {
  if (Chinese()) {
    m_phase.SetBitmaps(4380, 4381, 4382, 4383, 4384, 4385);
    m_phase.SetDisabledBitmaps(4388, 4389);
  } else {
    m_phase.SetBitmaps(4370, 4371, 4372, 4373, 4374, 4375);
    m_phase.SetDisabledBitmaps(4378, 4379);
  }
}

// OnInitDialog calls this too, so the first faces and the role caption match the language at
// creation.
void COutRoute_Dlg::SetLanguage() {
  SetPhaseImages();
  m_level.RefreshText();
  RefreshRoleText();
}

// ---- Refresh ---------------------------------------------------------------------------------

void COutRoute_Dlg::RefreshFromModel() {
  const CKTV_OutData* out = Output();
  if (!out) return;
  m_on.SetCheck(out->GetOn() ? TRUE : FALSE);
  m_phase.SetCheck(out->GetPhase() ? TRUE : FALSE);
  // The clamp is for display only. A stored gain of 650 shows as 600, and the model keeps 650
  // until the user edits it.
  const int level = std::clamp<int>(out->GetGain(), 0, LEVEL_MAX);
  m_levelSpin.SetPos(level);
  m_fader.SetValue(level);
}

void COutRoute_Dlg::RefreshLevel() {
  const CKTV_OutData* out = Output();
  if (!out) return;
  const int level = std::clamp<int>(out->GetGain(), 0, LEVEL_MAX);
  m_level.SetValue(level);
  m_fader.SetValue(level);
}

void COutRoute_Dlg::RefreshPhase() {
  if (const CKTV_OutData* out = Output()) m_phase.SetCheck(out->GetPhase() ? TRUE : FALSE);
}

void COutRoute_Dlg::RefreshOn() {
  if (const CKTV_OutData* out = Output()) m_on.SetCheck(out->GetOn() ? TRUE : FALSE);
}

void COutRoute_Dlg::RefreshRoleText() { m_role.SetWindowText(RoleName(SpkRoleOf(m_nIndex))); }

// Repaints because CurrentBackground picks the selected face from m_bSelected.
void COutRoute_Dlg::SetSelected(BOOL selected) {
  m_bSelected = selected != FALSE;
  m_select.SetCheck(selected ? TRUE : FALSE);
  update();
}

void COutRoute_Dlg::EnableStrip(BOOL enable) {
  // With no role, every control and the strip window itself follow the flag, both ways.
  if (SpkRoleOf(m_nIndex) == SPK_ROLE_NONE) {
    for (CWindow* button : std::initializer_list<CWindow*>{&m_role, &m_on, &m_phase, &m_select}) {
      button->EnableWindow(enable);
    }
    m_level.EnableEdit(enable);
    m_fader.Enable(enable);
    update();
    EnableWindow(enable);
    return;
  }
  // With a role, disabling greys only the role button. The other controls and the window stay
  // enabled.
  if (!enable) {
    m_role.EnableWindow(FALSE);
    return;
  }
  // The other controls are re-enabled only when the on button is found disabled, as after a
  // disable made while the output had no role.
  if (!m_on.isEnabled()) {
    for (CWindow* button : std::initializer_list<CWindow*>{&m_on, &m_phase, &m_select}) button->EnableWindow(TRUE);
    m_level.EnableEdit(TRUE);
    m_fader.Enable(TRUE);
  }
  if (!m_role.isEnabled()) {
    m_role.EnableWindow(TRUE);
    update();
    EnableWindow(TRUE);
  }
}

// ---- Painting ---------------------------------------------------------------------------------

UINT COutRoute_Dlg::CurrentBackground() const {
  // Checked in order. Disabled wins. Next, while any strip's role menu is open (a shared flag),
  // this strip shows its normal face, so no selected highlight stays lit. Otherwise the face
  // follows m_bSelected.
  if (!isEnabled()) return m_nDisabledBitmap;
  if (g_bRoleMenuOpen) return m_nNormalBitmap;
  return m_bSelected ? m_nSelectedBitmap : m_nNormalBitmap;
}

void COutRoute_Dlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawPixmap(0, 0, CImageStore::Instance().Bitmap(static_cast<int>(CurrentBackground())));
}

void COutRoute_Dlg::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::RightButton) {
    // A right click opens the copy menu at the click point. Other buttons go to the base handling.
    OnRButtonDown(event->position().toPoint());
    return;
  }
  CDialogWindow::mousePressEvent(event);
}

// ---- Edits ------------------------------------------------------------------------------------------

void COutRoute_Dlg::OnSelect() {
  if (m_bSelected && m_nIndex == g_nCurOutCh) {
    m_select.SetCheck(TRUE);  // a click on the current strip keeps its mark
    return;
  }
  // Otherwise the page decides. m_bSelected changes only when the page calls SetSelected.
  PostToHost(WM_STRIP_SELECT, static_cast<WPARAM>(m_nIndex), 0);
}

bool COutRoute_Dlg::MayEdit() { return !m_pHost || m_pHost->AllowsChannelEdit(); }

void COutRoute_Dlg::OnOnOff() {
  CKTV_OutData* out = Output();
  if (!out) return;
  // When refused, the model is untouched and RefreshOn redraws the button from it, which undoes
  // the click's own toggle.
  if (MayEdit()) out->SetOn(out->GetOn() ? 0 : 1);
  RefreshOn();
}

// The page shows the phase wherever it shows this output's.
void COutRoute_Dlg::OnPhase() {
  CKTV_OutData* out = Output();
  if (!out) return;
  if (MayEdit()) out->SetPhase(out->GetPhase() ? 0 : 1);
  if (m_pHost) {
    m_pHost->ShowOutputPhase(m_nIndex);
  } else {
    // With no host, the strip redraws only its own button.
    RefreshPhase();
  }
}

void COutRoute_Dlg::OnLevel() { ApplyLevel(m_levelSpin.GetPos()); }

void COutRoute_Dlg::OnFader(bool released) {
  const int level = m_fader.GetValue();
  // The spin takes the value first, so the field shows the dragged level even when ApplyLevel
  // returns early.
  m_levelSpin.SetPos(level);
  ApplyLevel(level);
  if (released) m_level.SetFocus();
}

// A raised level switches a muted output on; the model copies the gain to
// the output's link group, whose strips then show it. Refused, the strip
// shows the output's level again.
void COutRoute_Dlg::ApplyLevel(int level) {
  CKTV_OutData* out = Output();
  // An unchanged level returns at once, so a drag that stays on the same step writes nothing and
  // no linked strips are refreshed.
  if (!out || level == out->GetGain()) return;
  if (!MayEdit()) {
    // RefreshLevel puts the model's gain back into the field and the fader.
    RefreshLevel();
    return;
  }
  out->SetGain(static_cast<short>(level));
  if (!out->GetOn()) {
    out->SetOn(1);
    m_on.SetCheck(TRUE);
  }
  m_fader.SetValue(level);
  // The host redraws the strips of this output's link group, which the gain setter has just
  // updated in the model.
  if (m_pHost) m_pHost->RefreshLinkedStripLevels(m_nIndex);
}

// ---- The role menu --------------------------------------------------------------------------------

// The menu's states come from the role rules as they would stand if this
// output held no role; the rules' own bytes are put back exactly after.
void COutRoute_Dlg::TakeRoleSnapshot() {
  BYTE saved[SPK_ROLE_STATE_SIZE];
  std::memcpy(saved, g_SpkRoleState, sizeof saved);
  const int role = SpkRoleOf(m_nIndex);
  // These calls change the shared role bytes, so the whole block is saved first and copied back
  // after.
  SpkRoleRelease(role, m_nIndex);
  SpkRoleSetOutput(m_nIndex, SPK_ROLE_NONE);
  SpkRoleTake(SPK_ROLE_NONE, 0);
  // What is kept is the state as it stands with this output holding no role. That state decides
  // which roles the menu offers.
  std::memcpy(m_roleSnapshot, g_SpkRoleState, sizeof m_roleSnapshot);
  // Without this restore, merely opening the menu would strip the output of its role in the shared
  // rules.
  std::memcpy(g_SpkRoleState, saved, sizeof saved);
  // The per-output bytes follow the first SPK_ROLE_BYTES bytes. This puts the output's real role
  // back into its own entry in the snapshot.
  m_roleSnapshot[SPK_ROLE_BYTES + m_nIndex] = static_cast<BYTE>(role);
}

void COutRoute_Dlg::SetRoleMenuStates(QMenu& menu) {
  // Item SPK_ROLE_MENU_BASE (role 0, no role) is always enabled.
  EnableMenuItem(menu, SPK_ROLE_MENU_BASE, MF_BYCOMMAND | MF_ENABLED);
  const int own = SpkRoleOf(m_nIndex);
  // Own role: checked and enabled. Blocked: unchecked and greyed. Held by another output: checked
  // and greyed. Free: unchecked and enabled. Any other byte leaves the item as it was. For
  // example, role 2 held by another output shows checked and greyed.
  for (int role = 1; role < SPK_ROLE_COUNT; ++role) {
    const UINT id = static_cast<UINT>(SPK_ROLE_MENU_BASE + role);
    UINT check = MF_UNCHECKED, enable = MF_ENABLED;
    if (role == own) {
      check = MF_CHECKED;
    } else if (m_roleSnapshot[role] == SPK_BLOCKED) {
      enable = MF_GRAYED;
    } else if (m_roleSnapshot[role] == SPK_TAKEN) {
      check = MF_CHECKED;
      enable = MF_GRAYED;
    } else if (m_roleSnapshot[role] != SPK_FREE) {
      continue;
    }
    CheckMenuItem(menu, id, MF_BYCOMMAND | check);
    EnableMenuItem(menu, id, MF_BYCOMMAND | enable);
  }
}

void COutRoute_Dlg::OnRoleButton() {
  // The role menu is shared by all strips and rebuilt by the page when the language changes.
  QMenu* menu = g_menuRole ? GetSubMenu(*g_menuRole, 0) : nullptr;
  if (!menu) return;
  const QRect button(m_role.mapToGlobal(QPoint(0, 0)), m_role.size());
  TakeRoleSnapshot();
  SetRoleMenuStates(*menu);
  // The flag is raised only while TrackPopupMenu runs; CurrentBackground reads it to drop the
  // selected face.
  g_bRoleMenuOpen = 1;
  update();
  // The menu opens 2 pixels below the role button's bottom-left corner, in screen coordinates.
  TrackPopupMenu(*menu, QPoint(button.left(), button.bottom() + 2), this, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
  g_bRoleMenuOpen = 0;
  update();
}

void COutRoute_Dlg::OnRoleItem(int role) {
  // Choosing the role already held sends nothing. Otherwise the page applies the new role: wParam
  // is the output, lParam the role.
  if (SpkRoleOf(m_nIndex) == role) return;
  PostToHost(WM_STRIP_ROLE, static_cast<WPARAM>(m_nIndex), static_cast<LPARAM>(role));
}

// ---- Copy and paste ---------------------------------------------------------------------------------

void COutRoute_Dlg::OnRButtonDown(const QPoint& at) {
  QMenu* menu = m_copyMenu ? GetSubMenu(*m_copyMenu, 0) : nullptr;
  if (!menu) return;
  SetMenuItemText(*menu, ID_COPY, MF_BYCOMMAND, LangText(Zh("复制"), En("Copy")));
  SetMenuItemText(*menu, ID_PASTE, MF_BYCOMMAND, LangText(Zh("粘贴"), En("Paste")));
  // Paste is greyed when no strip has copied yet (the source is negative).
  const UINT paste = g_OutCopySource.GetSource() < 0 ? MF_DISABLED : MF_ENABLED;
  // Paste is addressed by position 1 here, while its text is set by command id above.
  EnableMenuItem(*menu, 1, MF_BYPOSITION | paste);
  TrackPopupMenu(*menu, mapToGlobal(at), this, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
}

// Records only this output's index. No data is copied at this point.
void COutRoute_Dlg::OnCopy() { g_OutCopySource.SetSource(m_nIndex); }

void COutRoute_Dlg::OnPaste(bool selectStep) {
  // A linked output refuses any paste. The message names it by the role button's caption.
  if (SpkRoleIsOutputLinked(m_nIndex)) {
    const std::string caption = m_role.GetWindowText();
    AppMessageBox(
        LangText(Zh(caption + "已经联调,禁止通道拷贝"), En(caption + " is linked: channel copy is not allowed")), MB_OK,
        0);
    return;
  }
  const int source = g_OutCopySource.GetSource();
  // A missing or out-of-range source, or a paste onto the output itself, ends here silently.
  if (source < 0 || source >= OUT_CHANNEL_COUNT || source == m_nIndex) return;
  // The question is asked before the host check, so without a host a Yes still posts nothing.
  if (!AskCopy(source)) return;
  if (!m_pHost) return;
  PostToHost(WM_STRIP_PASTE, static_cast<WPARAM>(source), static_cast<LPARAM>(m_nIndex));
  // From the menu (selectStep true), the strip also asks to become current unless it already is;
  // the Ctrl+V path passes false.
  if (selectStep && !(m_bSelected && m_nIndex == g_nCurOutCh)) {
    PostToHost(WM_STRIP_SELECT, static_cast<WPARAM>(m_nIndex), 0);
  }
}

bool COutRoute_Dlg::AskCopy(int source) {
  // Both names come from the shared channel-name table, indexed by output.
  const std::string& from = g_strChName[source];
  const std::string& to = g_strChName[m_nIndex];
  const std::string text =
      LangText(Zh("是否拷贝" + from + "的数据到" + to), En("Whether copy " + from + " data to " + to));
  // Only Yes lets the paste go on; No, or any other answer, stops it.
  return AppMessageBox(text, MB_YESNO, LangPromptCode()) == IDYES;
}

// ---- Notices and keys ----------------------------------------------------------------------------------

LRESULT COutRoute_Dlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SLIDER_MOVING:
    case WM_SLIDER_MOVED:
      // The release comes as WM_SLIDER_MOVED, which OnFader takes as its released flag to move the
      // focus to the field.
      if (static_cast<int>(wParam) == IDC_FADER) OnFader(msg == WM_SLIDER_MOVED);
      return 0;
    case WM_STRIP_COPY: OnCopy(); return 0;
    case WM_STRIP_PASTE: OnPaste(false); return 0;
    // Tab in a field comes back as this notice and is passed up so the page can move the focus.
    case WM_EDIT_MOVE: PostToHost(msg, wParam, lParam); return 0;
    default: return CDialogWindow::OnMessage(msg, wParam, lParam);
  }
}

bool COutRoute_Dlg::OnCommand(int id, UINT code) {
  // Menu item ids map to roles: SPK_ROLE_MENU_BASE + r chooses role r, and r = 0 means no role.
  if (id >= SPK_ROLE_MENU_BASE && id < SPK_ROLE_MENU_BASE + SPK_ROLE_COUNT) {
    OnRoleItem(id - SPK_ROLE_MENU_BASE);
    return true;
  }
  switch (id) {
    case IDC_SELECT: OnSelect(); return true;
    case IDC_ON: OnOnOff(); return true;
    case IDC_PHASE: OnPhase(); return true;
    case IDC_LEVEL_EDIT:
    case IDC_LEVEL_SPIN: OnLevel(); return true;
    case IDC_ROLE: OnRoleButton(); return true;
    case ID_COPY: OnCopy(); return true;
    case ID_PASTE: OnPaste(true); return true;
    // The strip never closes: OK and Cancel from the dialog manager do nothing.
    case IDOK:
    case IDCANCEL: return true;
    default: return CDialogWindow::OnCommand(id, code);
  }
}

BOOL COutRoute_Dlg::PreTranslateMessage(MSG* pMsg) {
  if (pMsg->message == WM_LBUTTONDOWN) {
    // A left click on any child takes the focus to the strip. The click itself is not consumed.
    if (pMsg->hwnd != this) SetFocus();
    return FALSE;
  }
  if (pMsg->message != WM_KEYDOWN) return CDialogWindow::PreTranslateMessage(pMsg);
  const bool ctrl = (pMsg->modifiers & Qt::ControlModifier) != 0;
  if (ctrl && (pMsg->wParam == 'C' || pMsg->wParam == 'V')) {
    // Ctrl+C and Ctrl+V are posted to the strip itself and handled later through OnMessage. The
    // key is not marked handled.
    Post(pMsg->wParam == 'C' ? WM_STRIP_COPY : WM_STRIP_PASTE, 0, 0);
    return FALSE;
  }
  CEdit* edit = nullptr;
  // The search walks up from the focused widget to the strip, so a focus inside a field's child
  // still finds the field.
  for (QWidget* w = CWindow::GetFocus(); w && w != this && !edit; w = w->parentWidget()) edit = dynamic_cast<CEdit*>(w);
  switch (pMsg->wParam) {
    case VK_RETURN:
      if (edit) PostToHost(WM_EDIT_ENTER, static_cast<WPARAM>(edit->GetDlgCtrlID()), 0);
      // Return is consumed even when no field has focus. With one, the page is told which field's
      // id.
      return TRUE;
    case VK_TAB:
      if (edit) PostToHost(WM_EDIT_MOVE, static_cast<WPARAM>(edit->GetDlgCtrlID()), VK_RIGHT);
      return TRUE;
    // Escape takes the focus to the strip, out of any field.
    case VK_ESCAPE: SetFocus(); return TRUE;
    default: return CDialogWindow::PreTranslateMessage(pMsg);
  }
}
