/*
 * Asks whether to empty the output map, restore its default or do neither, and keeps the choice in
 * m_nResult for the caller to read through GetResult once DoModal returns. The Emptied button is
 * bound as IDOK and Cancel as IDCANCEL, so the base dialog routes them to OnOK and OnCancel.
 * Default has its own id, so OnCommand catches it.
 */
#include "shell/ReMap_Dlg.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"
#include "shell/SharedObjects.h"

#include <QPainter>

CReMap_Dlg::CReMap_Dlg(QWidget* parent) : CDialogWindow(IDD_REMAP, parent) {}

void CReMap_Dlg::DoDataExchange() {
  BindControl(IDC_REMAP_TEXT, m_text);
  BindControl(IDOK, m_empty);
  BindControl(IDC_REMAP_DEFAULT, m_default);
  BindControl(IDCANCEL, m_cancel);
}

BOOL CReMap_Dlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  // The result is reset at each opening, so a reused dialog starts again from Emptied.
  m_nResult = RESULT_EMPTY;
  StyleLinkDialogLabel(m_text);
  for (CBitButton* button : {&m_empty, &m_default, &m_cancel}) StyleLinkDialogButton(*button);
  const bool chinese = g_bChinese != 0;
  const std::string caption = LangText(chinese, Zh(g_strPromptCN), En(g_strPromptEN));
  SetWindowText(caption);
  setWindowTitle(QString::fromStdString(caption));
  m_text.SetText(LangText(chinese, Zh("输出配置清空或恢复默认"), En("The output map emptied or restore default")));
  m_empty.SetWindowText(LangText(chinese, Zh("清空"), En("Emptied")));
  m_default.SetWindowText(LangText(chinese, Zh("默认"), En("Default")));
  m_cancel.SetWindowText(LangText(chinese, Zh("取消"), En("Cancel")));
  return TRUE;
}

bool CReMap_Dlg::OnCommand(int id, UINT code) {
  // Default ends with IDOK like Emptied, so only GetResult tells the two apart.
  if (id == IDC_REMAP_DEFAULT) {
    m_nResult = RESULT_DEFAULT;
    EndDialog(IDOK);
    return true;
  }
  return CDialogWindow::OnCommand(id, code);
}

void CReMap_Dlg::OnOK() {
  m_nResult = RESULT_EMPTY;
  EndDialog(IDOK);
}

void CReMap_Dlg::OnCancel() {
  m_nResult = RESULT_NONE;
  EndDialog(IDCANCEL);
}

void CReMap_Dlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
