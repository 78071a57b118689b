// The input page's choices of what the device plays: the current music
// input (the page's buttons, the selector bar, the device's report, the
// level/delay page), the input mode, the mixer source and the Hi.Level
// mode, each written to system block 2 and sent as system item 2; the input
// buttons' slots by the availability byte; and the look of the device's
// input flag.
#include "pages/InPutDlg.h"

#include "model/DataDefine.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "pages/PageTargets.h"
#include "platform/qt/MenuBuilder.h"
#include "platform/qt/PopupMenuPresenter.h"
#include "platform/qt/WindowStyles.h"
#include "protocol/WireFrame.h"

#include <QMenu>

namespace {

const char* const kSourceItemsCn[] = {"数字", "高电平", "蓝牙"};
const char* const kSourceItemsEn[] = {"S/PDIF", "Hi.Level", "Phone"};
const char* const kSourceOffCn = "关闭";
const char* const kSourceOffEn = "OFF";

bool IsInput(int input) { return input >= 0 && input < CInPutDlg::INPUT_COUNT; }

// The button slots by the availability byte (bit 1: input 1 present, bit 0:
// input 3 present): each input's slot, -1 for a button that is not shown.
constexpr int kSlots[4][CInPutDlg::INPUT_COUNT] = {
    {-1, 0, -1, 1, 2, 3}, {-1, 0, 1, 2, 3, 4}, {0, 1, -1, 2, 3, 4}, {0, 1, 2, 3, 4, 5}};

// The input the current one becomes when the mode drops its button.
int InputInMode(int input, int mode) {
  if (mode == 1 && input == 5) return 3;
  if (mode == 2 && (input == 4 || input == 5)) return 3;
  return input;
}

}  // namespace

// ---- Helpers --------------------------------------------------------------------------------

void CInPutDlg::SendSystemItem(int subType) {
  if (m_pServices) m_pServices->SendSystemItem(subType, 0);
}

// The current input is `input` in the page's globals and in block-2 byte 0.
void CInPutDlg::MakeCurrent(int input) {
  g_nCurInCh = input;
  SetSysByte(SYS_CUR_INPUT, static_cast<BYTE>(input));
}

// After an input or mode choice: the source follows, the device hears the
// choice, the page and the main view's input buttons show it, and no status
// read before it can undo it.
void CInPutDlg::SendInputChoice() {
  UpdateInputSource(g_nCurInCh, g_nInMode);
  SendSystemItem(SYS_SUB_BLOCK_A);
  RefreshPage();
  if (m_pServices) m_pServices->InputChosen();
}

// The level/delay page hears of the choice with the input it replaces; a
// user's choice ends the device's input flag (item 5 goes before item 2).
void CInPutDlg::NotifyInputChange() {
  const BOOL flag = GetSysInputFlag();
  if (g_pLevelDelayDlg) g_pLevelDelayDlg->Post(WM_SYNC_INPUT_CH, flag ? 1 : 0, static_cast<LPARAM>(g_nCurInCh));
  if (!flag) return;
  SetSysInputFlag(FALSE);
  m_source.SetCheck(FALSE);
  SendSystemItem(SYS_SUB_BLOCK_B);
  ApplyInputFlag();
}

// ---- Input choice ---------------------------------------------------------------------------

void CInPutDlg::OnInputButton(int input) {
  if (!IsInput(input)) return;
  NotifyInputChange();
  if (input == g_nCurInCh) return;
  if (IsInput(g_nCurInCh)) InputButton(g_nCurInCh).SetCheck(FALSE);
  MakeCurrent(input);
  SendInputChoice();
}

// The bar's connector: the choice goes out again even for the current input.
void CInPutDlg::OnSelectInputCh(int input) {
  if (!IsInput(input)) return;
  NotifyInputChange();
  if (input != g_nCurInCh && IsInput(g_nCurInCh)) InputButton(g_nCurInCh).SetCheck(FALSE);
  MakeCurrent(input);
  SendInputChoice();
}

// The device switched its input: the page shows it and sends nothing. An
// input the device cannot have is ignored.
void CInPutDlg::OnDeviceInputCh(int input) {
  if (!IsInput(input) || input == g_nCurInCh) return;
  if (IsInput(g_nCurInCh)) InputButton(g_nCurInCh).SetCheck(FALSE);
  MakeCurrent(input);
  RefreshPage();
}

// The level/delay page has made another input current already.
void CInPutDlg::OnSyncInputCh(BOOL flag, int previous) {
  if (flag) {
    m_source.SetCheck(FALSE);
    ApplyInputFlag();
  }
  if (previous == g_nCurInCh) return;
  if (IsInput(previous)) InputButton(previous).SetCheck(FALSE);
  RefreshPage();
}

// ---- Input mode ------------------------------------------------------------------------------

void CInPutDlg::SelectInputMode(int mode) {
  if (mode < 0 || mode >= MODE_COUNT) return;
  NotifyInputChange();
  if (mode == g_nInMode) return;
  const int input = InputInMode(g_nCurInCh, mode);
  if (IsInput(g_nCurInCh)) InputButton(g_nCurInCh).SetCheck(FALSE);
  g_nInMode = mode;
  SetSysByte(SYS_INPUT_MODE, static_cast<BYTE>(mode));
  MakeCurrent(input);
  SendInputChoice();
}

// Mode 1 has no input 6, mode 2 neither input 5 nor 6: their buttons leave
// the page, and come back in a mode that has them.
void CInPutDlg::ShowModeInputButtons() {
  InputButton(4).ShowWindow(g_nInMode == 2 ? SW_HIDE : SW_SHOW);
  InputButton(5).ShowWindow(g_nInMode == 1 || g_nInMode == 2 ? SW_HIDE : SW_SHOW);
}

// ---- Refresh -------------------------------------------------------------------------------

void CInPutDlg::ReloadFromModel() {
  if (!m_bInitialised) return;
  ArrangeInputButtons();
  RefreshPage();
}

void CInPutDlg::RefreshPage() {
  if (!m_bInitialised) return;
  UpdateInputImage();
  for (CBitButton& button : m_modes) button.SetCheck(FALSE);
  m_selector.ShowModeButtons();
  if (g_nInMode >= 0 && g_nInMode < MODE_COUNT) {
    ShowModeInputButtons();
    ModeButton(g_nInMode).SetCheck(TRUE);
  }
  m_selector.HighlightCurrent();
  for (int i = 0; i < INPUT_COUNT; ++i) InputButton(i).SetCheck(i == g_nCurInCh ? TRUE : FALSE);
  RefreshChannel();
  ApplyInputFlag();
}

// After an all-presets file: every button the mode hid is back and none is
// lit; the view then takes the file's input and mode and reloads the page.
void CInPutDlg::RefreshInputSource() {
  if (!m_bInitialised) return;
  SetSourceImages(g_InputSourceTable.GetCurrentSource());
  ShowHiLevel();
  ArrangeInputButtons();
  InputButton(4).ShowWindow(SW_SHOW);
  InputButton(5).ShowWindow(SW_SHOW);
  if (IsInput(g_nCurInCh)) InputButton(g_nCurInCh).SetCheck(FALSE);
  UpdateSourceButton();
}

void CInPutDlg::ArrangeInputButtons() {
  const int availability = GetSysByte(SYS_INPUT_ARRANGEMENT);
  if (availability < 0 || availability > 3) return;
  for (int i = 0; i < INPUT_COUNT; ++i) {
    const int slot = kSlots[availability][i];
    if (slot < 0) {
      InputButton(i).ShowWindow(SW_HIDE);
      continue;
    }
    if (InputButton(i).geometry() != InputSlot(slot)) InputButton(i).setGeometry(InputSlot(slot));
    if (i == 0 || i == 2) InputButton(i).ShowWindow(SW_SHOW);
  }
  m_selector.ShowInput1Connector(availability & 2 ? SW_SHOW : SW_HIDE);
  m_selector.ShowInput3Connector(availability & 1 ? SW_SHOW : SW_HIDE);
  // The mode's own hides still hold.
  if (g_nInMode >= 0 && g_nInMode < MODE_COUNT) ShowModeInputButtons();
}

// ---- Mixer source ---------------------------------------------------------------------------

void CInPutDlg::UpdateInputSource(int input, int mode) {
  if (g_InputSourceTable.SelectChannel(input, mode)) return;
  SetSourceImages(INPUT_SOURCE_NONE);
  SetSysByte(SYS_INPUT_SOURCE, SYS_SOURCE_NONE);
}

void CInPutDlg::UpdateSourceButton() {
  SetSourceImages(g_InputSourceTable.GetCurrentSource());
  ShowHiLevel();
}

void CInPutDlg::SetSourceImages(int source) {
  if (source < 0 || source > INPUT_SOURCE_NONE) source = INPUT_SOURCE_NONE;
  const UINT normal = static_cast<UINT>((g_bChinese ? 3100 : 3120) + source);
  const UINT hover = normal + 10;
  m_source.SetBitmaps(normal, hover, hover);
}

void CInPutDlg::OnSourceButton() {
  if (!m_pSourceMenu) return;
  const bool chinese = g_bChinese != 0;
  for (int s = 0; s < 3; ++s) {
    SetMenuItemText(*m_pSourceMenu, static_cast<UINT>(ID_SOURCE_ITEM + s), MF_BYCOMMAND,
                    LangText(chinese, Zh(kSourceItemsCn[s]), En(kSourceItemsEn[s])));
  }
  SetMenuItemText(*m_pSourceMenu, static_cast<UINT>(ID_SOURCE_ITEM + INPUT_SOURCE_NONE), MF_BYCOMMAND,
                  LangText(chinese, Zh(kSourceOffCn), En(kSourceOffEn)));
  for (int s = 0; s < INPUT_SOURCE_COUNT; ++s) {
    EnableMenuItem(*m_pSourceMenu, static_cast<UINT>(s),
                   MF_BYPOSITION | (g_InputSourceTable.IsAvailable(s) ? MF_ENABLED : MF_GRAYED));
  }
  const QPoint at = m_source.mapToGlobal(QPoint(0, m_source.height() + 2));
  TrackPopupMenu(*m_pSourceMenu, at, this, TPM_LEFTALIGN | TPM_RIGHTBUTTON);
}

// A source the current input cannot take is never chosen, and choosing the
// current one sends nothing.
void CInPutDlg::SelectSource(int source) {
  if (source < 0 || source > INPUT_SOURCE_NONE) return;
  if (source == g_InputSourceTable.GetCurrentSource() || !g_InputSourceTable.IsAvailable(source)) return;
  g_InputSourceTable.SetCurrentSource(source);
  SetSysByte(SYS_INPUT_SOURCE, source == INPUT_SOURCE_NONE ? SYS_SOURCE_NONE : static_cast<BYTE>(source));
  UpdateSourceButton();
  SendSystemItem(SYS_SUB_BLOCK_A);
}

// ---- Hi.Level --------------------------------------------------------------------------------

void CInPutDlg::ShowHiLevel() {
  const int value = GetSysByte(SYS_INPUT_OPTION);
  m_hiLevel1.SetCheck(value == 0 ? TRUE : FALSE);
  m_hiLevel2.SetCheck(value == 1 ? TRUE : FALSE);
}

void CInPutDlg::SetHiLevel(int value) {
  if (GetSysByte(SYS_INPUT_OPTION) == value) return;
  SetSysByte(SYS_INPUT_OPTION, static_cast<BYTE>(value));
  ShowHiLevel();
  SendSystemItem(SYS_SUB_BLOCK_A);
}

void CInPutDlg::OnHiLevel1Way() { SetHiLevel(0); }

void CInPutDlg::OnHiLevel2Way() { SetHiLevel(1); }

// ---- The device's input flag --------------------------------------------------------------

void CInPutDlg::ApplyInputFlag() {
  const BOOL locked = GetSysInputFlag();
  const BOOL enable = locked ? FALSE : TRUE;
  for (CBitButton* button : {&m_allBypass, &m_eqMode, &m_resetEq}) button->EnableWindow(enable);
  m_bands.SetRowsEditable(enable);
  SetInputButtonImages();
  if (locked) m_bands.ClearMarks();
  if (m_graph.isEnabled() != (enable != FALSE)) m_graph.Enable(enable);
}
