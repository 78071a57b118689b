// The exit question (template 719): save the working preset to a file
// before leaving? Three answers, kept in the result member the caller reads
// once the dialog has ended: YES (button 1) 6, NO (button 2790) 7, and
// Cancel (button 2, Escape or the close box) 2, the answer that stays.
// Asked right after another answer, it reads first (ReadFirst).
#pragma once

#include "controls/BitButton.h"
#include "controls/TransparentStatic.h"
#include "platform/qt/DialogWindow.h"
#include "platform/qt/ReadFirstTime.h"

constexpr int IDD_SAVE_DATA = 719;
constexpr int IDC_SAVE_DATA_TEXT = 2774;
constexpr int IDC_SAVE_DATA_NO = 2790;

// The answers (the message box's IDYES, IDNO and IDCANCEL).
constexpr int SAVE_DATA_YES = 6;
constexpr int SAVE_DATA_NO = 7;
constexpr int SAVE_DATA_STAY = 2;

class CSaveData_Dlg : public CDialogWindow {
public:
  explicit CSaveData_Dlg(QWidget* parent = nullptr);

  // Before DoModal: for its first second (CReadFirstTime) the question
  // takes no key or click, and neither Escape nor its close box answers it.
  void ReadFirst() { m_bReadFirst = true; }
  bool IsTakingNoInput() const { return m_readFirst.IsTakingNoInput(); }

  // The answer once the dialog has ended (1 while it runs).
  int GetAnswer() const { return m_nResult; }

  CTransparentStatic& QuestionText() { return m_question; }
  CBitButton& YesButton() { return m_yes; }
  CBitButton& NoButton() { return m_no; }
  CBitButton& CancelButton() { return m_cancel; }

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  bool OnCommand(int id, UINT code) override;
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT id) override;
  void paintEvent(QPaintEvent* event) override;

private:
  // Ends the dialog with `answer` (the result member) and `ended` (what
  // the modal run returns), unless it is to be read first still.
  void Answer(int answer, int ended);

  CTransparentStatic m_question;
  CBitButton m_yes;
  CBitButton m_no;
  CBitButton m_cancel;
  int m_nResult = 1;
  bool m_bReadFirst = false;
  CReadFirstTime m_readFirst{*this};
};
