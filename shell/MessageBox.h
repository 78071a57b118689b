// The program's message box (dialog 116): the text centred, one or two
// buttons labelled and answering by the box type, the caption and an
// optional self-closing timer (timer 300) by the display code. The answer
// is the result member, whatever ended the box.
#pragma once

#include "platform/qt/DialogWindow.h"
#include "platform/WinTypes.h"
#include "shell/MessageBoxRules.h"

#include <string>

class QEventLoop;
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
  ~CMessageBox() override;

  void SetParams(const std::string& text, UINT type, UINT spare, int displayCode);

  // Caption, texts, buttons and the timer; call once before showing.
  BOOL OnInitDialog();
  // Shows the box modally and returns the result member.
  int DoModal();

  void OnOK();
  void OnCancel();
  void OnTimer(UINT id) override;

  int GetResult() const { return m_nResult; }
  bool IsEnded() const { return m_bEnded; }
  std::string GetText() const { return m_strText; }
  std::string GetCaption() const { return m_strCaption; }
  QPushButton* FirstButton() const { return m_pFirst; }
  QPushButton* SecondButton() const { return m_pSecond; }
  QLabel* TextLabel() const { return m_pLabel; }

protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

private:
  void BuildControls();
  void SetButtonTexts();
  void LayoutButtons();
  void CenterButton(QPushButton* button);
  void EndDialog(MessageBoxAction action);

  std::string m_strText;
  UINT m_nType = 0;
  int m_nDisplayCode = 0;
  std::string m_strCaption;
  int m_nResult = 1;
  bool m_bEnded = false;
  QPushButton* m_pFirst = nullptr;
  QPushButton* m_pSecond = nullptr;
  QLabel* m_pLabel = nullptr;
  QEventLoop* m_pLoop = nullptr;
};
