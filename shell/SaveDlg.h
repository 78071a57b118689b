// The name entry of a machine-preset save (template 666): the slot's number
// and an edit that starts with the slot's stored name (or with a name typed
// for a save that did not happen) and takes at most 13
// single-byte characters (the device's 16-byte name field holds them with
// room to spare; nothing outside the code page's single-byte range gets
// in). OK takes the edit's text as the name.
#pragma once

#include "controls/BitButton.h"
#include "controls/ChEnEdit.h"
#include "controls/TransparentStatic.h"
#include "shell/GroundDialog.h"

#include <string>

constexpr int IDD_SAVE_DLG = 666;
constexpr int IDC_SAVE_NUMBER = 2725;
constexpr int IDC_SAVE_NAME = 2726;
// Characters the name entry takes.
constexpr int PRESET_ENTRY_CHARS = 13;

class CSaveDlg : public CGroundDialog {
public:
  explicit CSaveDlg(QWidget* parent = nullptr);

  void SetPresetNumber(int number) { m_nNumber = number; }
  // The edit starts with `name` instead of the slot's stored name.
  void SetStartName(const std::string& name) { m_strStart = name; }
  int GetPresetNumber() const { return m_nNumber; }
  // The name entered (after OK).
  const std::string& GetName() const { return m_strName; }

  CChEnEdit& NameEdit() { return m_edit; }
  CTransparentStatic& NumberLabel() { return m_label; }
  CBitButton& OkButton() { return m_ok; }
  CBitButton& CancelButton() { return m_cancel; }

protected:
  BOOL OnInitDialog() override;
  void DoDataExchange() override;
  void OnOK() override;

private:
  void SetTexts();

  int m_nNumber = 1;
  std::string m_strName;
  std::string m_strStart;
  std::string m_strLabel;
  CBitButton m_ok;
  CBitButton m_cancel;
  CChEnEdit m_edit;
  CTransparentStatic m_label;
};
