// Built only where the window layer is (the sanitizer builds have no Qt).
#if __has_include(<QApplication>)
#include "support/ShellModalTour.h"

#include "shell/ConnectDlg.h"
#include "shell/DataViewDlg.h"
#include "shell/MainFrame.h"
#include "shell/MessageBoxDialogPresenter.h"
#include "shell/ProgramDlg.h"
#include "shell/QRB517App.h"
#include "shell/QRB517View.h"
#include "shell/ReMap_Dlg.h"
#include "shell/UpgradeDlg.h"
#include "shell/WarnDlg.h"
#include "support/LinkViewTestAccess.h"
#include "support/ShellTestRig.h"

void OpenEveryModalWindowOf(CShellTestRig& rig) {
  CMessageBoxDialogPresenter boxes;
  // The message boxes shown during the tour go through this presenter for as long as this scope
  // lasts.
  CScopedPresenter realBoxes(&boxes);
  CMainFrame* frame = rig.App().GetMainFrame();
  CQRB517View& view = rig.View();
  // The exit command comes first and opens the exit question, as the order in the header lists it.
  view.Send(WM_COMMAND, IDC_EXIT, 0);
  AppMessageBox("A message", MB_OK, 0);
  view.OnHelp();
  rig.App().OnAppAbout();
  view.OnAbout();
  view.OnSaveMachinePreset();
  view.OnAdvanced();
  view.OnSystemDlg();
  // The window itself is looked at, whatever the door would say now.
  RunFirmwareUpdateDialog(CLinkViewTestAccess::Pass(UserSend::FirmwareUpdate, DoorVerdict::Offline), view, frame);
  RunConnectDialog(view, frame);
  RunDataViewDlg(view.GetKTVData(), frame);
  // The dialogs below are built on the stack over the main frame, and each DoModal returns once
  // the suite's presenter has answered it.
  CReMap_Dlg outputMap(frame);
  outputMap.DoModal();
  CWarnDlg notice(frame);
  notice.DoModal();
}

void OpenNameEntryFrom(CProgramDlg& manager) {
  // The action works on the focus cell, so the first preset's cell must hold the focus before the
  // command is sent.
  manager.Grid().SetFocusCell(1, 1);
  manager.Send(WM_COMMAND, IDC_PRESET_ACTION, 0);
}

#endif
