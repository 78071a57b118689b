/*
 * Shows the name entry for saving machine preset m_nNumber. The edit is filled with the start name
 * if one was set, and otherwise with the name stored in that preset slot; the label shows the
 * slot's number. Only OK copies the edit's text into m_strName. Cancel is left to the base dialog
 * and leaves the name as it was.
 */
#include "shell/SaveDlg.h"

#include "model/DataDefine.h"
#include "model/FixedText.h"
#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"

CSaveDlg::CSaveDlg(QWidget* parent) : CGroundDialog(IDD_SAVE_DLG, parent) {}

void CSaveDlg::DoDataExchange() {
  BindControl(IDOK, m_ok);
  BindControl(IDCANCEL, m_cancel);
  BindControl(IDC_SAVE_NAME, m_edit);
  BindControl(IDC_SAVE_NUMBER, m_label);
}

BOOL CSaveDlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  for (CBitButton* button : {&m_ok, &m_cancel}) StyleLinkDialogButton(*button);
  StyleLinkDialogEdit(m_edit);
  StyleLinkDialogLabel(m_label);
  m_edit.LimitText(PRESET_ENTRY_CHARS);
  m_edit.AllowDoubleByte(FALSE);
  std::string stored;
  // Numbers are 1-based: number 3 reads g_Presets[2]. A number outside 1 to STORED_PRESET_COUNT
  // leaves the stored name empty. The read holds g_csSendQueue.
  if (m_nNumber >= 1 && m_nNumber <= STORED_PRESET_COUNT) {
    CCriticalSectionGuard guard(g_csSendQueue);
    stored = BytesToString(g_Presets[m_nNumber - 1].abyName, PRESET_NAME_SIZE);
  }
  m_edit.SetWindowText(m_strStart.empty() ? stored : m_strStart);
  SetTexts();
  m_edit.SetFocus();
  // Selecting the whole text lets typing replace the proposed name.
  m_edit.SetSel(0, -1);
  return FALSE;
}

void CSaveDlg::SetTexts() {
  const bool chinese = g_bChinese != 0;
  const std::string number = std::to_string(m_nNumber);
  m_strLabel = LangText(chinese, Zh("序号:" + number), En("No." + number));
  m_label.SetWindowText(m_strLabel);
  m_ok.SetWindowText(LangText(chinese, Zh("确定"), En("OK")));
  m_cancel.SetWindowText(LangText(chinese, Zh("取消"), En("Cancel")));
  setWindowTitle(QString::fromStdString(LangText(chinese, Zh("请输入场景名"), En("Please enter the preset name"))));
}

void CSaveDlg::OnOK() {
  m_strName = m_edit.GetWindowText();
  EndDialog(IDOK);
}
