// The output map's reset question (template 711): empty the map, restore
// the default map, or neither. The answer is the result member the caller
// reads after the dialog ended (1 at initialisation): "Emptied" 1 and
// "Default" 2 end the dialog as OK does, Cancel, Escape and the close box 0.
#pragma once

#include "controls/BitButton.h"
#include "controls/TransparentStatic.h"
#include "platform/qt/DialogWindow.h"

constexpr int IDD_REMAP = 711;
constexpr int IDC_REMAP_TEXT = 2769;
constexpr int IDC_REMAP_DEFAULT = 2768;

class CReMap_Dlg : public CDialogWindow {
public:
  static constexpr int RESULT_NONE = 0;
  static constexpr int RESULT_EMPTY = 1;
  static constexpr int RESULT_DEFAULT = 2;

  explicit CReMap_Dlg(QWidget* parent = nullptr);

  int GetResult() const { return m_nResult; }

  bool OnCommand(int id, UINT code) override;

  CTransparentStatic& Question() { return m_text; }
  CBitButton& EmptyButton() { return m_empty; }
  CBitButton& DefaultButton() { return m_default; }
  CBitButton& CancelButton() { return m_cancel; }

protected:
  void DoDataExchange() override;
  BOOL OnInitDialog() override;
  void OnOK() override;
  void OnCancel() override;
  void paintEvent(QPaintEvent* event) override;

private:
  int m_nResult = RESULT_EMPTY;
  CTransparentStatic m_text;
  CBitButton m_empty;
  CBitButton m_default;
  CBitButton m_cancel;
};
