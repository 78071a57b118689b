/*
 * Sets up the one-button notice. It applies the link-dialog font and look, shows the text given
 * through SetText, and labels the IDOK button Quit in the current language. Painting draws the
 * shared dialog ground.
 */
#include "shell/WarnDlg.h"

#include "model/DataDefine.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"

#include <QPainter>

CWarnDlg::CWarnDlg(QWidget* parent) : CDialogWindow(IDD_WARN, parent) {}

void CWarnDlg::DoDataExchange() {
  BindControl(IDC_WARN_TEXT, m_text);
  BindControl(IDOK, m_quit);
}

BOOL CWarnDlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  StyleLinkDialogLabel(m_text);
  StyleLinkDialogButton(m_quit);
  m_text.SetText(m_strText);
  m_quit.SetWindowText(LangText(Zh("退出"), En("Quit")));
  return TRUE;
}

void CWarnDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
