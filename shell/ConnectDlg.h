// The connection dialog (template 144): USB, the network at an address and
// port, or a serial port from the list beside its radio button. Link checks
// the address and port (a dotted IPv4 address, a port 1-65535) and stays
// open with the reason shown when either is malformed, so nothing is ever
// pinged or connected at a bad address. The dialog only chooses; the caller
// connects (RunConnectDialog), so no link mode is set without a link.
#pragma once

#include <string>

#include "controls/BitButton.h"
#include "controls/ButtonRadio.h"
#include "controls/ComBoxBtn.h"
#include "controls/TransparentStatic.h"
#include "link/LinkView.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/Edit.h"

constexpr int IDD_CONNECT = 144;
constexpr int IDC_CONNECT_USB = 1798;
constexpr int IDC_CONNECT_WIFI = 1799;
constexpr int IDC_CONNECT_COM = 1888;
constexpr int IDC_CONNECT_COM_LIST = 1896;
constexpr int IDC_CONNECT_ADDRESS = 1900;
constexpr int IDC_CONNECT_PORT = 1901;
constexpr int IDC_CONNECT_ERROR = 1902;
constexpr int IDC_CONNECT_ADDRESS_LABEL = 1903;
constexpr int IDC_CONNECT_PORT_LABEL = 1904;

class CConnectDlg : public CDialogWindow {
public:
  explicit CConnectDlg(QWidget* parent = nullptr);

  // The mode chosen: 0 none, 1 USB, 2 network, 3 COM (radio k is mode k + 1).
  int GetChosenMode() const { return m_nMode; }
  // What the user chose, the address checked (after Link).
  LinkChoice GetChoice() const { return m_choice; }

  bool OnCommand(int id, UINT code) override;
  LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  // ---- The controls (tests drive them).
  CButtonRadio& UsbRadio() { return m_usb; }
  CButtonRadio& WifiRadio() { return m_wifi; }
  CButtonRadio& ComRadio() { return m_com; }
  CComBoxBtn& ComList() { return m_comList; }
  CEdit& AddressEdit() { return m_address; }
  CEdit& PortEdit() { return m_port; }
  CTransparentStatic& ErrorLine() { return m_error; }
  CBitButton& LinkButton() { return m_link; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  void OnOK() override;
  void paintEvent(QPaintEvent* event) override;

private:
  void OnUsb();
  void OnWifi();
  void OnCom();
  void OnSelChangeCom(int index);
  // The radios into the chosen mode.
  void ReadMode();
  // The radios, the port list and the address fields as the mode says.
  void ShowMode();
  void StyleControls();
  // The network choice's address and port; false (reason shown) when malformed.
  bool ReadAddress(DeviceAddress& address);

  int m_nMode = 0;
  std::string m_strComPort;
  LinkChoice m_choice;

  CButtonRadio m_usb;
  CButtonRadio m_wifi;
  CButtonRadio m_com;
  CComBoxBtn m_comList;
  CTransparentStatic m_addressLabel;
  CEdit m_address;
  CTransparentStatic m_portLabel;
  CEdit m_port;
  CTransparentStatic m_error;
  CBitButton m_link;
};

// Runs the connection dialog over `owner`; on Link the chosen link replaces
// the working one. TRUE when a link opened.
BOOL RunConnectDialog(CLinkView& view, QWidget* owner);
