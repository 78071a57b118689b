/*
 * The two-radio question: controls bound by the ids the caller gave, styled in the link-dialog
 * look, and the chosen index kept in m_nRadio, read from the radios on each radio click and again
 * on OK.
 */
#include "pages/RadioQuestionDlg.h"

#include "platform/qt/MessageBoxPresenter.h"
#include "shell/LinkDialogLook.h"

#include <QPainter>

CRadioQuestionDlg::CRadioQuestionDlg(int templateId, const Ids& ids, QWidget* parent)
    : CDialogWindow(templateId, parent), m_ids(ids) {}

void CRadioQuestionDlg::DoDataExchange() {
  BindControl(m_ids.text, m_text);
  BindControl(m_ids.first, m_first);
  BindControl(m_ids.second, m_second);
  BindControl(IDOK, m_ok);
  BindControl(IDCANCEL, m_cancel);
}

BOOL CRadioQuestionDlg::OnInitDialog() {
  setFont(LinkDialogFont(10));
  CDialogWindow::OnInitDialog();
  StyleLinkDialogLabel(m_text);
  StyleLinkDialogRadio(m_first);
  StyleLinkDialogRadio(m_second);
  StyleLinkDialogButton(m_ok);
  StyleLinkDialogButton(m_cancel);
  // The index set by SetRadioIndex before the dialog runs is the radio shown checked; it stays the
  // answer until a radio is clicked.
  m_first.SetCheck(m_nRadio == 0 ? TRUE : FALSE);
  m_second.SetCheck(m_nRadio == 1 ? TRUE : FALSE);
  return TRUE;
}

void CRadioQuestionDlg::SetCaption(const std::string& caption) {
  SetWindowText(caption);
  setWindowTitle(QString::fromStdString(caption));
}

// With neither radio checked the index keeps its last value; with both checked the second wins,
// being read last.
void CRadioQuestionDlg::ReadRadios() {
  if (m_first.GetCheck()) m_nRadio = 0;
  if (m_second.GetCheck()) m_nRadio = 1;
}

bool CRadioQuestionDlg::OnCommand(int id, UINT code) {
  // A radio click is handled here and not passed to the base class, so it never ends the dialog.
  if (id == m_ids.first || id == m_ids.second) {
    ReadRadios();
    return true;
  }
  // OK reads the radios once more before the base class handles it, so the answer matches the
  // radio checked at that moment.
  if (id == IDOK) ReadRadios();
  return CDialogWindow::OnCommand(id, code);
}

void CRadioQuestionDlg::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintLinkDialogGround(*this, painter);
}
