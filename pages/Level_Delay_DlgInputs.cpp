// The Volume page's choice of the current music input: its six buttons, the
// device's input flag shown on them, and the input page kept in step both
// ways (WM_SYNC_INPUT_CH carries the input as it was before the choice).
#include "pages/Level_Delay_Dlg.h"

#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "model/SystemBytes.h"
#include "pages/InPutDlg.h"
#include "pages/PageTargets.h"
#include "platform/Messages.h"
#include "protocol/WireFrame.h"

namespace {

bool IsVolumePageInput(int input) { return input >= 0 && input < CLevel_Delay_Dlg::INPUT_COUNT; }

}  // namespace

void CLevel_Delay_Dlg::NotifyInputPage(BOOL flag, int previous) {
  if (g_pInPutDlg) g_pInPutDlg->Post(WM_SYNC_INPUT_CH, flag ? 1 : 0, static_cast<LPARAM>(previous));
}

// The input page works the source out and shows it. Without it (this page
// on its own) the source is still worked out, so item 2 never carries a
// source the new input cannot take.
void CLevel_Delay_Dlg::UpdateInputSource(int input, int mode) {
  if (g_pInPutDlg) {
    g_pInPutDlg->UpdateInputSource(input, mode);
  } else if (!g_InputSourceTable.SelectChannel(input, mode)) {
    SetSysByte(SYS_INPUT_SOURCE, SYS_SOURCE_NONE);
  }
}

void CLevel_Delay_Dlg::SendSystemItem(int subType) {
  if (m_pServices) m_pServices->SendSystemItem(subType, 0);
}

// A user's choice ends the device's input flag (item 5 goes before item 2);
// choosing the current input sends no item 2. After a change the status
// blocks the view has not handled yet are dropped, so one read before the
// choice cannot switch the input back, and the main view's input buttons
// show the change.
void CLevel_Delay_Dlg::OnMusicChannel(int input) {
  if (!IsVolumePageInput(input)) return;
  const BOOL flag = GetSysInputFlag();
  NotifyInputPage(flag, g_nCurInCh);
  if (flag) {
    SetSysInputFlag(FALSE);
    SendSystemItem(SYS_SUB_BLOCK_B);
    SetInputButtonImages();
  }
  if (input != g_nCurInCh) {
    CheckInputButton(input);
    g_nCurInCh = input;
    SetSysByte(SYS_CUR_INPUT, static_cast<BYTE>(input));
    UpdateInputSource(input, g_nInMode);
    SendSystemItem(SYS_SUB_BLOCK_A);
    if (m_pServices) m_pServices->InputChosen();
  }
  MarkOutput(-1);
}

// The input page has made the reported input current before this runs; an
// input the device cannot have changes nothing.
void CLevel_Delay_Dlg::OnDeviceInputCh(int input) {
  if (!IsVolumePageInput(input) || input != g_nCurInCh) return;
  CheckInputButton(g_nCurInCh);
}

// The input page chose: `flag` the input flag and `previous` the input
// current before its choice.
void CLevel_Delay_Dlg::OnSyncInputCh(BOOL flag, int previous) {
  if ((flag != FALSE) != (GetSysInputFlag() != FALSE)) SetInputButtonImages();
  if (previous != g_nCurInCh) CheckInputButton(g_nCurInCh);
}

// Normal, hover and pressed faces; the checked faces are the pressed one,
// or the dark flag look while the device's input flag is set.
void CLevel_Delay_Dlg::SetInputButtonImages() {
  const UINT base = g_bChinese ? IDB_INPUT_CN : IDB_INPUT_EN;
  const UINT checked = GetSysInputFlag() ? 30 : 20;
  for (int i = 0; i < INPUT_COUNT; ++i) {
    const UINT n = base + static_cast<UINT>(i);
    m_inputButton[i].SetBitmaps(n, n + 10, n + 20, n + checked, n + checked, n + checked);
  }
}

// Exactly the button of `input` checked (none for an input outside 0-5).
void CLevel_Delay_Dlg::CheckInputButton(int input) {
  for (int i = 0; i < INPUT_COUNT; ++i) m_inputButton[i].SetCheck(i == input ? TRUE : FALSE);
}
