// The version box (template 269), opened by the system popup's About: the
// device's firmware version as the start-up read received it and the
// program's own version, beside the program's picture, with a Quit button.
// Opening it clears the firmware-update flag (g_bUpdating). The hyperlink
// and the Help button are there but hidden. Escape and the close box end it
// as Cancel; nothing depends on how it ended.
#pragma once

#include "controls/BitButton.h"
#include "controls/HyLink.h"
#include "controls/TransparentStatic.h"
#include "platform/qt/DialogWindow.h"
#include "shell/BitmapStatic.h"

#include <string>

constexpr int IDD_VERSION = 269;
constexpr int IDC_VERSION_PICTURE = 2065;
constexpr int IDC_VERSION_LINK = 1895;
constexpr int IDC_VERSION_LINE = 1894;
constexpr int IDC_VERSION_HELP = 8802;
constexpr int IDC_VERSION_SOFTWARE = 1875;
constexpr int IDC_VERSION_DEVICE = 1877;
constexpr int IDC_VERSION_TOP = 1876;
constexpr int IDC_VERSION_QUIT = 1874;
// The picture beside the versions.
constexpr int IDB_VERSION_PICTURE = 275;

class CVersionDlg : public CDialogWindow {
public:
  explicit CVersionDlg(QWidget* parent = nullptr);
  ~CVersionDlg() override;

  // The lines the box shows, in the language of g_bChinese: the device's
  // version from the first 11 bytes of g_DevVersion, trimmed.
  static std::string DeviceVersionLine();
  static std::string SoftwareVersionLine();

  CTransparentStatic& DeviceVersion() { return m_device; }
  CTransparentStatic& SoftwareVersion() { return m_software; }
  CBitButton& QuitButton() { return m_quit; }
  CBitButton& HelpButton() { return m_help; }
  CHyLink& Link() { return m_link; }
  CBitmapStatic& Picture() { return m_picture; }

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  bool OnCommand(int id, UINT code) override;
  void paintEvent(QPaintEvent* event) override;

private:
  CBitmapStatic m_picture;
  CHyLink m_link;
  CTransparentStatic m_line;
  CBitButton m_help;
  CTransparentStatic m_software;
  CTransparentStatic m_device;
  CTransparentStatic m_top;
  CBitButton m_quit;
};
