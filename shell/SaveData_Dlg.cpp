/*
 * Asks whether to save the working preset before the program leaves, and keeps the answer in
 * m_nResult. Every answer goes through Answer, which ignores it while m_readFirst reports that the
 * dialog takes no input. That state arises only when ReadFirst was called before DoModal, and the
 * timer events that OnTimer passes on are what end it. NO and Cancel both end the modal run with
 * IDCANCEL, so only GetAnswer tells them apart.
 */
#include "shell/SaveData_Dlg.h"

#include "model/LangText.h"
#include "model/ShellGlobals.h"
#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"
#include "shell/SharedObjects.h"
#include "shell/TransferCover.h"

#include <QPainter>

// A person can always leave: the question stays usable while the device's
// data are read (YES then saves nothing the read has not brought).
CSaveData_Dlg::CSaveData_Dlg(QWidget* parent) : CDialogWindow(IDD_SAVE_DATA, parent) {
  setProperty(kUsableDuringTransfers, true);
}

void CSaveData_Dlg::DoDataExchange() {
  BindControl(IDC_SAVE_DATA_TEXT, m_question);
  BindControl(IDOK, m_yes);
  BindControl(IDC_SAVE_DATA_NO, m_no);
  BindControl(IDCANCEL, m_cancel);
}

BOOL CSaveData_Dlg::OnInitDialog() {
  CDialogWindow::OnInitDialog();
  const bool chinese = g_bChinese != 0;
  setWindowTitle(QString::fromStdString(LangText(chinese, Zh(g_strPromptCN), En(g_strPromptEN))));
  StyleLinkDialogLabel(m_question);
  for (CBitButton* button : {&m_yes, &m_no, &m_cancel}) StyleLinkDialogButton(*button);
  m_question.SetText(LangText(chinese, Zh("是否保存当前场景文件?"), En("Whether to save the current Presets file?")));
  m_yes.SetWindowText(LangText(chinese, Zh("是"), En("YES")));
  m_no.SetWindowText(LangText(chinese, Zh("否"), En("NO")));
  m_cancel.SetWindowText(LangText(chinese, Zh("取消"), En("Cancel")));
  // 1 is none of the answers 6, 7 or 2; it stays until an answer is accepted.
  m_nResult = 1;
  if (m_bReadFirst) m_readFirst.Begin({&m_yes, &m_no, &m_cancel}, &m_yes);
  return TRUE;
}

bool CSaveData_Dlg::OnCommand(int id, UINT code) {
  if (id == IDC_SAVE_DATA_NO) {
    Answer(SAVE_DATA_NO, IDCANCEL);
    return true;
  }
  return CDialogWindow::OnCommand(id, code);
}

void CSaveData_Dlg::OnOK() { Answer(SAVE_DATA_YES, IDOK); }

void CSaveData_Dlg::OnCancel() { Answer(SAVE_DATA_STAY, IDCANCEL); }

void CSaveData_Dlg::OnTimer(UINT id) { m_readFirst.OnTimer(id); }

void CSaveData_Dlg::Answer(int answer, int ended) {
  // An answer dropped here leaves the dialog open and the result unchanged, so the person must
  // answer again once the read-first time is over.
  if (IsTakingNoInput()) return;
  m_nResult = answer;
  EndDialog(ended);
}

void CSaveData_Dlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
