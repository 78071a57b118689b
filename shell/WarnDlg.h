// A notice with one button (template 676): the text its creator gives,
// over the program's dialog ground, and a "Quit" button. The button answers
// IDOK; Escape and the close box answer IDCANCEL.
#pragma once

#include "controls/BitButton.h"
#include "controls/TransparentStatic.h"
#include "platform/qt/DialogWindow.h"

#include <string>

constexpr int IDD_WARN = 676;
constexpr int IDC_WARN_TEXT = 2753;

class CWarnDlg : public CDialogWindow {
public:
  explicit CWarnDlg(QWidget* parent = nullptr);

  // The notice's text; given before the dialog runs.
  void SetText(const std::string& text) { m_strText = text; }
  const std::string& GetText() const { return m_strText; }

  CTransparentStatic& TextLabel() { return m_text; }
  CBitButton& QuitButton() { return m_quit; }

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;

private:
  std::string m_strText;
  CTransparentStatic m_text;
  CBitButton m_quit;
};
