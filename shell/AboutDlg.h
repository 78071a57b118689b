// The about box (dialog 100): the program's icon, its version line, one
// more line and OK. The application shows it on command 57664 (OnAppAbout).
#pragma once

#include "controls/BitButton.h"
#include "controls/TransparentStatic.h"
#include "platform/qt/DialogWindow.h"
#include "shell/BitmapStatic.h"

constexpr int IDD_ABOUTBOX = 100;
constexpr int IDC_ABOUT_ICON = 1866;
constexpr int IDC_ABOUT_VERSION = 1867;
constexpr int IDC_ABOUT_LINE = 1868;
constexpr UINT ID_APP_ABOUT = 57664;

class CAboutDlg : public CDialogWindow {
public:
  static constexpr const char* kVersionText = "LV-250 Version 1.0";

  explicit CAboutDlg(QWidget* parent = nullptr);

  CBitmapStatic& Icon() { return m_icon; }
  CTransparentStatic& VersionLine() { return m_version; }
  CTransparentStatic& SecondLine() { return m_line; }
  CBitButton& OkButton() { return m_ok; }

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;

private:
  CBitmapStatic m_icon;
  CTransparentStatic m_version;
  CTransparentStatic m_line;
  CBitButton m_ok;
};
