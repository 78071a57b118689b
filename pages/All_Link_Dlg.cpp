#include "pages/All_Link_Dlg.h"

#include "model/ShellGlobals.h"
#include "shell/SharedObjects.h"

CAll_Link_Dlg::CAll_Link_Dlg(QWidget* parent)
    : CRadioQuestionDlg(IDD_ALL_LINK, {IDC_ALL_LINK_TEXT, IDC_ALL_LINK_LEFT, IDC_ALL_LINK_RIGHT}, parent) {}

BOOL CAll_Link_Dlg::OnInitDialog() {
  CRadioQuestionDlg::OnInitDialog();
  const bool chinese = g_bChinese != 0;
  SetCaption(chinese ? g_strPromptCN : g_strPromptEN);
  Question().SetText(chinese ? "联调前需要同步左右通道的数据,\n请选择同步方式"
                             : "Need to synchronize the data transfer, \nplease select sync mode");
  FirstRadio().SetWindowText(chinese ? "从左复制到右" : "Copy from left to right");
  SecondRadio().SetWindowText(chinese ? "从右复制到左" : "Copy from right to left ");
  OkButton().SetWindowText(chinese ? "确定" : "OK");
  CancelButton().SetWindowText(chinese ? "取消" : "Cancel");
  return TRUE;
}
