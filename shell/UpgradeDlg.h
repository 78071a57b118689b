// The firmware-update dialog (template 270): the firmware file with its
// Browse button, the status line, the progress bar with its percentage, and
// the Update and Quit buttons. What it does lives in CUpgradeFlow; this
// class gives the flow its controls and routes the commands. Enter and
// Escape close nothing; the close box is Quit. The main view opens it with
// RunFirmwareUpdateDialog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controls/BitButton.h"
#include "controls/ButtonRadio.h"
#include "controls/ComBoxBtn.h"
#include "controls/GradientProgressCtrl.h"
#include "controls/SxGroupBox.h"
#include "controls/TransparentStatic.h"
#include "link/UpgradeFlow.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Edit.h"

constexpr int IDD_UPGRADE = 270;
constexpr int IDC_UPDATE_FILE = 1882;
constexpr int IDC_UPDATE_STATUS = 1886;
constexpr int IDC_UPDATE_PROGRESS = 1414;
constexpr int IDC_UPDATE_FILE_GROUP = 1889;
constexpr int IDC_UPDATE_PORT_GROUP = 1890;
constexpr int IDC_UPDATE_FILE_LABEL = 1878;
constexpr int IDC_UPDATE_PORT_LABEL = 1887;
constexpr int IDC_UPDATE_USB = 1798;
constexpr int IDC_UPDATE_WIFI = 1880;
constexpr int IDC_UPDATE_COM = 1888;
constexpr int IDC_UPDATE_COM_LIST = 1898;
// The dialog's size once shown: the lower (interface) group is cut off.
constexpr int UPGRADE_DIALOG_WIDTH = 397;
constexpr int UPGRADE_DIALOG_HEIGHT = 160;

class CLinkView;

class CUpgradeDlg : public CDialogWindow, public CUpgradeFlow {
public:
  // `pass`: the door's for the update, kept for the update's link.
  CUpgradeDlg(CDoorPass pass, CLinkView& view, QWidget* parent = nullptr);
  ~CUpgradeDlg() override;

  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;
  bool OnCommand(int id, UINT code) override;
  // Enter and Escape only give the dialog the focus.
  BOOL PreTranslateMessage(MSG* pMsg) override;

  // ---- The controls (tests drive them).
  CEdit& FileEdit() { return m_fileEdit; }
  CBitButton& BrowseButton() { return m_browse; }
  CBitButton& UpdateButton() { return m_update; }
  CBitButton& QuitButton() { return m_quit; }
  CTransparentStatic& StatusLine() { return m_status; }
  CGradientProgressCtrl& ProgressBar() { return m_progress; }
  CComBoxBtn& ComList() { return m_comList; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  // The close box asks as Quit does.
  void OnClose() override;
  // Return and Escape end nothing.
  void OnOK() override {}
  void OnCancel() override {}
  void paintEvent(QPaintEvent* event) override;

  // ---- CUpgradeFlow's hooks.
  std::string GetFileText() const override;
  UINT TrackDeviceMenu(const std::vector<LinkMenuItem>& items) override;
  void ResetProgress(int upper) override;
  void ShowStatus(const std::string& text) override;
  int ShowFlowMessage(const std::string& text, UINT type, int displayCode) override;

private:
  void OnBrowse();
  void OnQuitButton();
  void StyleControls();
  void ShowNextStatusText();

  std::shared_ptr<CWindowHandle> m_handle;
  std::string m_strComPort;

  CSxGroupBox m_fileGroup;
  CEdit m_fileEdit;
  CBitButton m_browse;
  CTransparentStatic m_status;
  CGradientProgressCtrl m_progress;
  CBitButton m_update;
  CBitButton m_quit;
  CSxGroupBox m_portGroup;
  CTransparentStatic m_fileLabel;
  CTransparentStatic m_portLabel;
  CButtonRadio m_usbRadio;
  CButtonRadio m_wifiRadio;
  CButtonRadio m_comRadio;
  CComBoxBtn m_comList;
};

// The system menu's firmware update: runs the dialog modally over `owner`
// for `view`, then leaves no poll, no update flag and no progress or status
// output of the closed dialog behind. Returns the dialog's result.
int RunFirmwareUpdateDialog(CDoorPass pass, CLinkView& view, QWidget* owner);
