/*
 * Lets the user choose a link mode and its details without connecting. OnInitDialog loads the
 * current mode, COM port and device address from the shared globals. Each radio handler runs
 * ReadMode and then ShowMode, so the mode and the enabled fields stay in step. OnOK checks the
 * network address, stores a LinkChoice and ends the dialog. RunConnectDialog then hands that
 * choice to the view.
 */
#include "shell/ConnectDlg.h"

#include <QLineEdit>
#include <QPainter>

#include "controls/DropListBox.h"
#include "link/DeviceAddress.h"
#include "link/Net_Socket.h"
#include "model/DataDefine.h"
#include "model/ShellGlobals.h"
#include "platform/Messages.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "platform/qt/WindowHandle.h"
#include "shell/LinkDialogLook.h"

CConnectDlg::CConnectDlg(QWidget* parent) : CDialogWindow(IDD_CONNECT, parent) {}

void CConnectDlg::DoDataExchange() {
  BindControl(IDC_CONNECT_USB, m_usb);
  BindControl(IDC_CONNECT_WIFI, m_wifi);
  BindControl(IDC_CONNECT_ADDRESS_LABEL, m_addressLabel);
  BindControl(IDC_CONNECT_ADDRESS, m_address);
  BindControl(IDC_CONNECT_PORT_LABEL, m_portLabel);
  BindControl(IDC_CONNECT_PORT, m_port);
  BindControl(IDC_CONNECT_COM, m_com);
  BindControl(IDC_CONNECT_COM_LIST, m_comList);
  BindControl(IDC_CONNECT_ERROR, m_error);
  BindControl(IDOK, m_link);
}

BOOL CConnectDlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  StyleControls();
  // The dialog works on copies: nothing here writes g_nLinkMode or g_strComPort, so Cancel leaves
  // them as they were.
  m_nMode = g_nLinkMode.load();
  m_strComPort = g_strComPort;
  FillLinkDialogPortList(m_comList, GetHandle().get(), IDC_CONNECT_COM_LIST, m_strComPort);
  m_address.SetWindowText(GetDeviceIP());
  m_port.SetWindowText(std::to_string(GetDevicePort()));
  ShowMode();
  return TRUE;
}

void CConnectDlg::StyleControls() {
  for (CButtonRadio* radio : {&m_usb, &m_wifi, &m_com}) StyleLinkDialogRadio(*radio);
  for (CTransparentStatic* label : {&m_addressLabel, &m_portLabel}) StyleLinkDialogLabel(*label);
  for (CEdit* edit : {&m_address, &m_port}) StyleLinkDialogEdit(*edit);
  // Five characters hold the highest port, 65535. The range itself is checked by ReadAddress.
  m_port.LimitText(5);
  StyleLinkDialogList(m_comList);
  StyleLinkDialogButton(m_link);
  m_error.SetTextColor(LINK_DLG_STATUS_RED);
}

// With no mode yet, no radio is checked and the lists keep the template's state.
void CConnectDlg::ShowMode() {
  m_usb.SetCheck(m_nMode == LINK_MODE_USB ? TRUE : FALSE);
  m_wifi.SetCheck(m_nMode == LINK_MODE_NET ? TRUE : FALSE);
  m_com.SetCheck(m_nMode == LINK_MODE_COM ? TRUE : FALSE);
  if (m_nMode == LINK_MODE_NONE) return;
  m_comList.EnableWindow(m_nMode == LINK_MODE_COM ? TRUE : FALSE);
  m_address.EnableWindow(m_nMode == LINK_MODE_NET ? TRUE : FALSE);
  m_port.EnableWindow(m_nMode == LINK_MODE_NET ? TRUE : FALSE);
}

void CConnectDlg::ReadMode() {
  // With no radio checked, m_nMode keeps its previous value, so it stays LINK_MODE_NONE until one
  // is picked.
  if (m_usb.GetCheck()) {
    m_nMode = LINK_MODE_USB;
  } else if (m_wifi.GetCheck()) {
    m_nMode = LINK_MODE_NET;
  } else if (m_com.GetCheck()) {
    m_nMode = LINK_MODE_COM;
  }
}

void CConnectDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}

// ---- Commands ---------------------------------------------------------------------

bool CConnectDlg::OnCommand(int id, UINT code) {
  switch (id) {
    case IDC_CONNECT_USB: OnUsb(); return true;
    case IDC_CONNECT_WIFI: OnWifi(); return true;
    case IDC_CONNECT_COM: OnCom(); return true;
    default: return CDialogWindow::OnCommand(id, code);
  }
}

LRESULT CConnectDlg::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
  // The drop list reports a selection with its control id in wParam and the chosen row's index in
  // lParam.
  if (msg == WM_DROPLIST_SELECT && wParam == IDC_CONNECT_COM_LIST) {
    OnSelChangeCom(static_cast<int>(lParam));
    return 0;
  }
  return CDialogWindow::OnMessage(msg, wParam, lParam);
}

void CConnectDlg::OnUsb() {
  ReadMode();
  ShowMode();
}

void CConnectDlg::OnWifi() {
  ReadMode();
  ShowMode();
  m_address.SetFocus();
}

void CConnectDlg::OnCom() {
  ReadMode();
  ShowMode();
}

void CConnectDlg::OnSelChangeCom(int index) {
  const CDropListBox* list = m_comList.GetListBox();
  const std::string chosen = list ? list->GetText(index) : std::string();
  // A missing list or a blank row keeps the port chosen before.
  if (!chosen.empty()) m_strComPort = chosen;
}

bool CConnectDlg::ReadAddress(DeviceAddress& address) {
  const DeviceAddressCheck check = CheckDeviceAddress(m_address.GetWindowText(), m_port.GetWindowText());
  if (check.address) {
    address = *check.address;
    return true;
  }
  m_error.SetText(DeviceAddressErrorText(check.error, g_bChinese != 0));
  // The field the reason refers to takes the focus with its whole text selected, so the user can
  // retype it at once.
  CEdit& wrong = check.error == DeviceAddressError::Address ? m_address : m_port;
  wrong.SetFocus();
  wrong.SetSel(0, -1);
  return false;
}

void CConnectDlg::OnOK() {
  ReadMode();
  LinkChoice choice;
  choice.mode = m_nMode;
  // A malformed address returns before m_choice is set, so the dialog stays open with the reason
  // shown. The other modes need no check.
  if (m_nMode == LINK_MODE_NET && !ReadAddress(choice.address)) return;
  if (m_nMode == LINK_MODE_COM) choice.comPort = m_strComPort;
  m_error.SetText(std::string());
  // m_choice is written only on a successful Link. After a cancel, GetChoice returns whatever it
  // held before.
  m_choice = choice;
  EndDialog(IDOK);
}

// ---- Entry ----------------------------------------------------------------------------

BOOL RunConnectDialog(CLinkView& view, QWidget* owner) {
  CConnectDlg dialog(owner);
  if (dialog.DoModal() != IDOK) return FALSE;
  const LinkChoice choice = dialog.GetChoice();
  // Link pressed with no radio checked still ends the dialog with IDOK, so this check is what
  // keeps it from connecting.
  if (choice.mode == LINK_MODE_NONE) return FALSE;
  return view.ConnectChosenLink(choice);
}
