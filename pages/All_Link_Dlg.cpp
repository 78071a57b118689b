/*
 * Puts the L/R link question on the shared radio-question dialog. The constructor gives the base
 * the template and its text and radio ids. OnInitDialog runs the base's set-up and then fills the
 * caption, question, both radios and both buttons with Chinese or English text.
 */
#include "pages/All_Link_Dlg.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "shell/SharedObjects.h"

CAll_Link_Dlg::CAll_Link_Dlg(QWidget* parent)
    : CRadioQuestionDlg(IDD_ALL_LINK, {IDC_ALL_LINK_TEXT, IDC_ALL_LINK_LEFT, IDC_ALL_LINK_RIGHT}, parent) {}

BOOL CAll_Link_Dlg::OnInitDialog() {
  CRadioQuestionDlg::OnInitDialog();
  // The language is read once, so every text set below uses the same one even if g_bChinese
  // changes meanwhile.
  const bool chinese = g_bChinese != 0;
  SetCaption(LangText(chinese, Zh(g_strPromptCN), En(g_strPromptEN)));
  Question().SetText(LangText(chinese, Zh("联调前需要同步左右通道的数据,\n请选择同步方式"),
                              En("Need to synchronize the data transfer, \nplease select sync mode")));
  FirstRadio().SetWindowText(LangText(chinese, Zh("从左复制到右"), En("Copy from left to right")));
  SecondRadio().SetWindowText(LangText(chinese, Zh("从右复制到左"), En("Copy from right to left ")));
  OkButton().SetWindowText(LangText(chinese, Zh("确定"), En("OK")));
  CancelButton().SetWindowText(LangText(chinese, Zh("取消"), En("Cancel")));
  return TRUE;
}
