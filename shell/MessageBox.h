// The program's message box (dialog 116): the text centred, one or two
// buttons labelled and answering by the box type, the caption and an
// optional self-closing timer (timer 300) by the display code. It runs as
// every dialog does (DoModal through the modal presenter, the dialog
// manager's Return and Escape, the close box as Cancel); the answer is the
// dialog's result, whatever ended the box.
#pragma once

#include "platform/qt/DialogWindow.h"
#include "platform/qt/ReadFirstTime.h"
#include "platform/WinTypes.h"
#include "shell/MessageBoxRules.h"

#include <string>

class QLabel;
class QPushButton;

constexpr int IDD_MESSAGE_BOX = 116;
constexpr int IDC_MESSAGE_TEXT = 1001;

class CMessageBox : public CDialogWindow {
public:
  CMessageBox(const std::string& text, UINT type, const std::string& caption, int displayCode,
              QWidget* owner = nullptr);
  // The input page's form: SetParams follows, with the device name as caption.
  explicit CMessageBox(QWidget* owner);

  void SetParams(const std::string& text, UINT type, UINT spare, int displayCode);

  // Caption, texts, buttons and the timer. DoModal runs it before the box
  // shows; a test may call it to look at a box it never runs.
  BOOL OnInitDialog() override;

  // Button 1 (or Return on a box that shows it), button 2 (or Escape, or
  // the close box): the box ends with the type's answer.
  void OnOK() override;
  void OnCancel() override;
  void OnTimer(UINT id) override;

  int GetResult() const { return Result(); }
  // A box that only informs: every way of ending it gives the one answer (OK).
  bool IsNotice() const;
  // A box to be read first that takes no input yet.
  bool IsTakingNoInput() const { return m_readFirst.IsTakingNoInput(); }
  std::string GetText() const { return m_strText; }
  std::string GetCaption() const { return m_strCaption; }
  QPushButton* FirstButton() const { return m_pFirst; }
  QPushButton* SecondButton() const { return m_pSecond; }
  QLabel* TextLabel() const { return m_pLabel; }

protected:
  void paintEvent(QPaintEvent* event) override;

private:
  void BuildControls();
  void FitText();
  void SetButtonTexts();
  void LayoutButtons();
  void CenterButton(QPushButton* button);
  void EndWith(MessageBoxAction action);
  // The button Return presses: the first, or the only one shown.
  QPushButton* DefaultButton() const;

  std::string m_strText;
  UINT m_nType = 0;
  int m_nDisplayCode = 0;
  std::string m_strCaption;
  QPushButton* m_pFirst = nullptr;
  QPushButton* m_pSecond = nullptr;
  QLabel* m_pLabel = nullptr;
  // The buttons, and every way of ending the box but its own timer, wait
  // for it (MB_READ_FIRST).
  CReadFirstTime m_readFirst{*this};
};
