// The L/R link question (template 369): before the left and right outputs
// are linked, which side gives its data to the other (radio 0 copies left
// to right, 1 right to left). Its texts follow the language in force.
#pragma once

#include "pages/RadioQuestionDlg.h"

constexpr int IDD_ALL_LINK = 369;
constexpr int IDC_ALL_LINK_TEXT = 2754;
constexpr int IDC_ALL_LINK_LEFT = 2251;
constexpr int IDC_ALL_LINK_RIGHT = 2252;

class CAll_Link_Dlg : public CRadioQuestionDlg {
public:
  explicit CAll_Link_Dlg(QWidget* parent = nullptr);

protected:
  BOOL OnInitDialog() override;
};
