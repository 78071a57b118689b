// A question answered by one of two radio buttons: its text, the two
// radios, OK and Cancel, in the look of the link's dialogs. A click on
// either radio takes the choice at once; OK answers IDOK with the radio
// index (0 the first radio, 1 the second), Cancel, Escape and the close box
// IDCANCEL. The L/R link and the pair-link questions are made of it; each
// gives its template's ids and sets its texts after OnInitDialog.
#pragma once

#include "controls/BitButton.h"
#include "controls/ButtonRadio.h"
#include "controls/TransparentStatic.h"
#include "platform/qt/DialogWindow.h"

#include <string>

class CRadioQuestionDlg : public CDialogWindow {
public:
  // The template's ids of the text and of the first and second radio.
  struct Ids {
    int text;
    int first;
    int second;
  };

  CRadioQuestionDlg(int templateId, const Ids& ids, QWidget* parent);

  // 0: the first radio, 1: the second.
  int GetRadioIndex() const { return m_nRadio; }
  void SetRadioIndex(int index) { m_nRadio = index == 1 ? 1 : 0; }

  bool OnCommand(int id, UINT code) override;

  CTransparentStatic& Question() { return m_text; }
  CButtonRadio& FirstRadio() { return m_first; }
  CButtonRadio& SecondRadio() { return m_second; }
  CBitButton& OkButton() { return m_ok; }
  CBitButton& CancelButton() { return m_cancel; }

protected:
  void DoDataExchange() override;
  // The look, and the radio of the index checked.
  BOOL OnInitDialog() override;
  void paintEvent(QPaintEvent* event) override;
  // The caption, as the window's text and its title.
  void SetCaption(const std::string& caption);

private:
  void ReadRadios();

  Ids m_ids;
  int m_nRadio = 0;
  CTransparentStatic m_text;
  CButtonRadio m_first;
  CButtonRadio m_second;
  CBitButton m_ok;
  CBitButton m_cancel;
};
