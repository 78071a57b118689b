/*
 * Sets up the about box. Its four controls are bound, and OnInitDialog sets the font before the
 * base initialisation. It then registers the shell art before the icon bitmap is set, styles the
 * labels and button, and writes the title in the current language and the fixed version text.
 * Painting only fills the dialog ground.
 */
#include "shell/AboutDlg.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"
#include "shell/ShellArt.h"

#include <QPainter>

CAboutDlg::CAboutDlg(QWidget* parent) : CDialogWindow(IDD_ABOUTBOX, parent) {}

void CAboutDlg::DoDataExchange() {
  BindControl(IDC_ABOUT_ICON, m_icon);
  BindControl(IDC_ABOUT_VERSION, m_version);
  BindControl(IDC_ABOUT_LINE, m_line);
  BindControl(IDOK, m_ok);
}

BOOL CAboutDlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  CShellArt::RegisterAll();
  m_icon.SetBitmap(IDI_ABOUT);
  StyleLinkDialogLabel(m_version);
  StyleLinkDialogLabel(m_line);
  StyleLinkDialogButton(m_ok);
  // "About" in both languages: the box tells about the program, not how to use it.
  const std::string title = LangText(Zh("关于"), En("About"));
  SetWindowText(title);
  setWindowTitle(QString::fromStdString(title));
  m_version.SetText(kVersionText);
  return TRUE;
}

void CAboutDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
